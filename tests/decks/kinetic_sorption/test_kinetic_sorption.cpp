// A solute with linear kinetic sorption (model 4: Kd 1e-4 m3/kg, rate
// k = 1e-8 1/s, del 1) enters a saturated column of 30 cells of 1 m from an
// inlet held at C0 and leaves into an outlet held at 0; 30 steps of
// Dt = 1e8 s in a flow declared steady, with the time weights of IDFACT 0
// (implicit) and 1 (trapezoidal). The scheme (held_phase_column.h) is
// solved in the test with the gain g = Dt s k Kd (s = rho (1 - phi) rho_s)
// and the release h = Dt k, the mass flow q and the dispersive conductance
// c = aL q / dx (no molecular diffusion). The program's flow is uniform to
// 1e-7: its solution agrees to 1e-8.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decks/column_deck.h"
#include "decks/held_phase_column.h"

namespace mirtal::deck_test {
namespace {

TEST(KineticSorption, ColumnFollowsTheKineticSchemeForBothTimeWeights) {
  const int cells = 30, steps = 30;
  const double rho = 1000.0, aL = 0.5;
  const double Kd = 1.0e-4, k = 1.0e-8, Dt = 1.0e8, C0 = 1.0e-6, v = 5.0e-9;
  ColumnDeck col;
  col.title = "Kinetic sorption in a column";
  col.cells = cells;
  const double dx = col.dx, A = col.area, phi = col.porosity, grains = col.grain_density;
  col.flow_at(v);
  col.steps_of(Dt, steps);
  col.inlet_XTR = {C0};
  col.outlet_XTR = {0.0};
  for (int IDFACT : {0, 1}) {
    col.tracr = "TRACR\n    1 9999    5    steady0\n0 0 " + std::to_string(IDFACT) +
                " 9 0 5.        0.1       CT C\n"
                "SOLUTSON  1  0  0  0  0  0    0.        0.        1.        1.E-6\n"
                "  1 40   0" +
                e10(Kd) + e10(1.0) + e10(k) + "\n" + e10(aL) + e10(0.0) + e10(1.0) + "\n";
    const TracerResult r = run_tracer_deck(col.deck(), 1);
    ASSERT_EQ(r.run().status, 0) << r.run().err;
    ASSERT_EQ(r.time, steps * Dt);
    ASSERT_EQ(r.FLO.size(), static_cast<size_t>(cells + 1));
    const double q = std::fabs(r.FLO[0]);
    EXPECT_NEAR(q / (rho * phi * A), v, 1.0e-5 * v);

    const double s = rho * (1.0 - phi) * grains, we = IDFACT == 1 ? 0.5 : 0.0;
    const HeldPhaseColumn scheme{.cells = cells,
                                 .steps = steps,
                                 .C0 = C0,
                                 .a = rho * phi,
                                 .f = Dt / (A * dx),
                                 .q = q,
                                 .c = aL * q / dx,
                                 .g = Dt * s * k * Kd,
                                 .h = Dt * k,
                                 .we = we,
                                 .wi = 1.0 - we};
    std::vector<double> X, S;
    scheme.run(X, S);
    // The front has reached the middle of the column, and the sorbed amount
    // at the inlet is on its way to the equilibrium s Kd C0.
    EXPECT_GT(X[15], 0.05 * C0);
    EXPECT_LT(S[1], s * Kd * C0);
    EXPECT_GT(S[1], 0.5 * s * Kd * C0);
    for (int i = 1; i <= cells; ++i) {
      const TracerValues& e = r.at.at(cell_name(i));
      EXPECT_NEAR(e.XTR[0], X[i], 1.0e-8 * C0) << cell_name(i) << ", IDFACT " << IDFACT;
      EXPECT_NEAR(e.SORB1[0], S[i], 1.0e-8 * s * Kd * C0) << cell_name(i) << ", IDFACT " << IDFACT;
      EXPECT_EQ(e.SORB2[0], 0.0);
    }
  }
}

}  // namespace
}  // namespace mirtal::deck_test
