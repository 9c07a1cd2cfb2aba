// A pseudo-colloid carries a decaying chain irreversibly sorbed on it: the
// colloid (1 micrometre, velocity factor 1.2, reversible kinetic filtration)
// enters a saturated column of ten cells of 1 m from an inlet held at C0;
// on it ride Am-241 (half-life 2e9 s, 1e-3 kg per kg of colloid at the
// start) and its daughter Np-237 (1e9 s), solutes of kind "SI" that are
// not transported themselves. Twenty steps of 1e8 s in a flow declared
// steady.
// - The carrier moves with 1.2 times the water: its advection and the
//   velocity of its dispersion carry the factor (the scheme of
//   held_phase_column.h with the flow 1.2 q, solved in the test).
// - The carried chain decays as Bateman says, the daughter's mass ratio in
//   growing from the parent's with the ratio of the molecular weights; the
//   carrier's steps compose the analytic decay exactly.
// - The carried nuclides' masses in place (in the liquid, on the filtered
//   colloid) are the carrier's, scaled by their mass ratio at that time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decks/column_deck.h"
#include "decks/held_phase_column.h"

namespace mirtal::deck_test {
namespace {

TEST(PseudoColloid, CarriedChainFollowsItsCarrierAndBateman) {
  const int cells = 10, steps = 20;
  const double rho = 1000.0, aL = 0.5;
  const double Dt = 1.0e8, C0 = 1.0e-6, v = 5.0e-9, factor = 1.2;
  const double k_plus = 2.0e-13, k_minus = 1.0e-9, R0 = 1.0e-3;
  const double l[2] = {std::log(2.0) / 2.0e9, std::log(2.0) / 1.0e9}, M[2] = {241.0, 237.0};
  ColumnDeck col;
  col.title = "A pseudo-colloid carrying a decay chain";
  col.cells = cells;
  const double dx = col.dx, A = col.area, phi = col.porosity, grains = col.grain_density;
  col.pore_diameter = 1.0e-5;
  col.flow_at(v);
  col.steps_of(Dt, steps);
  col.inlet_XTR = {C0, R0, 0.0};
  col.outlet_XTR = {0.0, R0, 0.0};
  col.MCYPR = 1;
  col.dimension_tracers = 3;
  col.tracr =
      "TRACR\n    3 9999    5    steady0\n0 0 0 9 0 5.        0.1       CT C\n"
      "COLL PCS  1  0  0  0  0  0    0.        0.        1.        1.E-6\n" +
      e10(1.0e-6) + e10(2500.0) + " 0\n  1 90   0" + e10(k_plus) + e10(k_minus) + e10(0.0) + "\n" +
      e10(aL) + e10(0.0) + e10(1.0) + e10(factor) + e10(0.0) + e10(1.0) +
      " 2\n"
      "AM241SIP  0  0  1  1  2  0    0.        2.E9      241.      1.E-3\n"
      "NP237SID  0  0  0  1  2  1    0.        1.E9      237.      0.\n";
  const TracerResult r = run_tracer_deck(col.deck(), 3);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  ASSERT_EQ(r.time, steps * Dt);
  const double q = std::fabs(r.FLO.at(0));

  // The carrier.
  const double D0 = 1.38e-23 * (15.0 + 273.1600036621094) / (9.42477796076938 * 1.0e-3 * 1.0e-6);
  HeldPhaseColumn scheme{.cells = cells,
                         .steps = steps,
                         .C0 = C0,
                         .a = rho * phi,
                         .f = Dt / (A * dx),
                         .q = factor * q,
                         .c = (rho * A * phi * D0 + aL * factor * q) / dx,
                         .g = Dt * rho * (1.0 - phi) * grains * k_plus,
                         .h = Dt * k_minus};
  std::vector<double> X, S;
  scheme.run(X, S);
  for (int i = 1; i <= cells; ++i) {
    const TracerValues& e = r.at.at(cell_name(i));
    EXPECT_NEAR(e.XTR[0], X[i], 1.0e-8 * C0) << cell_name(i);
    EXPECT_NEAR(e.SORB1[0], S[i], 1.0e-8 * S[1]) << cell_name(i);
  }

  // The carried chain, everywhere its reference value.
  auto ratio = [&](int k, double t) {
    if (k == 0) return R0 * std::exp(-l[0] * t);
    return R0 * M[1] / M[0] * l[0] * (std::exp(-l[0] * t) - std::exp(-l[1] * t)) / (l[1] - l[0]);
  };
  for (const std::string& name : r.order)
    for (int k = 0; k < 2; ++k)
      EXPECT_NEAR(r.at.at(name).XTR[k + 1], ratio(k, steps * Dt), 1.0e-12 * R0) << name;

  // Every balance: the carried masses are the carrier's times their ratio.
  const std::vector<std::string> out = lines(r.run().out);
  int balances = 0;
  double t = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const std::string& s = out[i];
    if (s.find("[KCYC,ITER]") != std::string::npos)
      t = Dt * std::round(std::stod(s.substr(s.find("THE TIME IS ") + 12, 12)) / Dt);
    if (s != " TRACER MASS IN PLACE" && s != " TRACER MASS IN THE LAYER ABOVE THE BOTTOM BOUNDARY")
      continue;
    if (s == " TRACER MASS IN PLACE") ++balances;
    // Per tracer three records: total and liquid, primary, secondary.
    auto value = [&](int tracer, int record, int col) {
      return std::stod(out.at(i + 1 + 3 * tracer + record).substr(col - 1, 20));
    };
    for (int k = 0; k < 2; ++k) {
      const double R = t == 0.0 ? 0.0 : ratio(k, t);
      for (auto [record, col] : {std::pair{0, 25}, {0, 51}, {1, 51}, {2, 51}}) {
        const double carrier = value(0, record, col);
        EXPECT_NEAR(value(k + 1, record, col), R * carrier,
                    1.0e-13 * std::fabs(R * carrier) + 1e-300)
            << "tracer " << k + 2 << " at " << t << " s, line " << i + 1;
      }
    }
  }
  EXPECT_EQ(balances, steps + 2);

  // The last printout of the carried parent: its decay fraction and its mass ratio.
  size_t last = 0;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].find("Tracer # 2: AM241(S)") != std::string::npos) last = i;
  ASSERT_GT(last, 0u);
  size_t row = last;
  while (row < out.size() && out[row].rfind("  C00 1", 0) != 0) ++row;
  ASSERT_LT(row, out.size());
  EXPECT_NEAR(std::stod(out[row].substr(18, 15)), ratio(0, steps * Dt) / R0, 1.0e-8);
  EXPECT_NEAR(std::stod(out[row].substr(36, 15)), ratio(0, steps * Dt), 1.0e-8 * R0);
}

}  // namespace
}  // namespace mirtal::deck_test
