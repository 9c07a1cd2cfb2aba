// A true colloid (diameter 1 micrometre, 2500 kg/m3) enters a saturated
// column of 30 cells of 1 m from an inlet held at C0 and is filtered by
// linear kinetic filtration (model 9 with the rate model 2: the gain
// s k+ X per unit time, s = rho (1 - phi) rho_s, and the release rate k-),
// in a flow declared steady with steps of Dt = 1e8 s (Courant number 0.5).
// The colloid disperses (aL = 0.5 m) and diffuses with its Stokes-Einstein
// coefficient k_B T / (3 pi mu d) at 15 deg C; the rock's tortuosity factor
// is 1 and the colloid reaches every pore (accessibility 1).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decks/column_deck.h"
#include "decks/held_phase_column.h"

namespace mirtal::deck_test {
namespace {

// The column of the decks' defaults: cells of 1 m and 1 m2, porosity 0.25,
// grains of 2000 kg/m3.
constexpr int kCells = 30;
constexpr double kDx = 1.0, kA = 1.0, kPhi = 0.25, kGrains = 2000.0, kRho = 1000.0, kAL = 0.5;
constexpr double kDt = 1.0e8, kC0 = 1.0e-6, kV = 5.0e-9;
const double kS = kRho * (1.0 - kPhi) * kGrains;
// The colloid's diffusion coefficient, with the temperature as the program
// holds it (273.16 in single precision).
const double kD0 = 1.38e-23 * (15.0 + 273.1600036621094) / (9.42477796076938 * 1.0e-3 * 1.0e-6);

struct Filtered {
  TracerResult result;
  double q = 0;  // mass flow
};

Filtered run_colloid(double k_plus, double k_minus, int IDFACT, int steps) {
  ColumnDeck col;
  col.title = "Colloid filtration in a column";
  col.cells = kCells;
  col.pore_diameter = 1.0e-5;
  col.flow_at(kV);
  col.steps_of(kDt, steps);
  col.inlet_XTR = {kC0};
  col.outlet_XTR = {0.0};
  col.tracr = "TRACR\n    1 9999    5    steady0\n0 0 " + std::to_string(IDFACT) +
              " 9 0 5.        0.1       CT C\n"
              "COLL TCN  1  0  0  0  0  0    0.        0.        1.        1.E-6\n" +
              e10(1.0e-6) + e10(2500.0) + " 0\n  1 90   0" + e10(k_plus) + e10(k_minus) + e10(0.0) +
              "\n" + e10(kAL) + e10(0.0) + e10(1.0) + e10(1.0) + e10(0.0) + e10(1.0) + " 2\n";
  Filtered f;
  f.result = run_tracer_deck(col.deck(), 1);
  EXPECT_EQ(f.result.run().status, 0) << f.result.run().err;
  EXPECT_EQ(f.result.time, steps * kDt);
  EXPECT_EQ(f.result.FLO.size(), static_cast<size_t>(kCells + 1));
  if (!f.result.FLO.empty()) f.q = std::fabs(f.result.FLO[0]);
  EXPECT_NEAR(f.q / (kRho * kPhi * kA), kV, 1.0e-5 * kV);
  return f;
}

// Reversible filtration against the scheme (held_phase_column.h) solved in
// the test: the gain g = Dt s k+, the release h = Dt k-, the dispersive
// conductance c = (rho A phi D0 + aL q)/dx. The program's flow is uniform
// to 1e-7: its solution agrees to 1e-8.
TEST(ColloidFiltration, KineticFiltrationFollowsTheScheme) {
  const double k_plus = 2.0e-13, k_minus = 1.0e-9;
  const int steps = 30;
  for (int IDFACT : {0, 1}) {
    const Filtered f = run_colloid(k_plus, k_minus, IDFACT, steps);
    const double we = IDFACT == 1 ? 0.5 : 0.0;
    HeldPhaseColumn scheme{.cells = kCells,
                           .steps = steps,
                           .C0 = kC0,
                           .a = kRho * kPhi,
                           .f = kDt / (kA * kDx),
                           .q = f.q,
                           .c = (kRho * kA * kPhi * kD0 + kAL * f.q) / kDx,
                           .g = kDt * kS * k_plus,
                           .h = kDt * k_minus,
                           .we = we,
                           .wi = 1.0 - we};
    std::vector<double> X, S;
    scheme.run(X, S);
    // Filtration holds back a good part of what the flow brings.
    EXPECT_GT(S[1], 0.3 * kS * k_plus / k_minus * kC0);
    for (int i = 1; i <= kCells; ++i) {
      const TracerValues& e = f.result.at.at(cell_name(i));
      EXPECT_NEAR(e.XTR[0], X[i], 1.0e-8 * kC0) << cell_name(i) << ", IDFACT " << IDFACT;
      EXPECT_NEAR(e.SORB1[0], S[i], 1.0e-8 * S[1]) << cell_name(i) << ", IDFACT " << IDFACT;
    }
  }
}

// Irreversible filtration (k- = 0) at its steady state, against the
// analytic profile of v C' = D C'' - kf C, C(0) = C0, kf = s k+ / (rho phi):
//   C = C0 exp(b x), b = (v - sqrt(v2 + 4 D kf)) / 2D.
// In the steady state the time step leaves no error; the upwind scheme's
// numerical dispersion v dx/2 does: with D* = D + v dx/2 the profile is met
// within its second-order remainder, less than 0.1 % per cell (over 1 %
// per cell with D alone). The outlet held at 0 lies beyond the cells
// compared (its effect there is below 1e-6).
TEST(ColloidFiltration, IrreversibleFiltrationSettlesOnTheExponentialProfile) {
  const double k_plus = 1.0e-9 * kRho * kPhi / kS;  // kf = 1e-9 1/s
  const Filtered f = run_colloid(k_plus, 0.0, 0, 200);
  const double v = f.q / (kRho * kPhi * kA), kf = kS * k_plus / (kRho * kPhi);
  auto profile = [&](double D, double x) {
    return kC0 * std::exp((v - std::sqrt(v * v + 4.0 * D * kf)) / (2.0 * D) * x);
  };
  const double D = kAL * v + kD0, D_star = D + v * kDx / 2.0;
  for (int i = 1; i <= 20; ++i) {
    const double X = f.result.at.at(cell_name(i)).XTR[0], x = i * kDx;
    EXPECT_NEAR(X / profile(D_star, x), 1.0, 1.0e-3 * i) << cell_name(i);
    EXPECT_GT(std::fabs(X / profile(D, x) - 1.0), 1.0e-2 * i) << cell_name(i);
    // The filtered amount keeps growing at s k+ X a second.
    EXPECT_GT(f.result.at.at(cell_name(i)).SORB1[0], 0.5 * 200 * kDt * kS * k_plus * X);
  }
}

}  // namespace
}  // namespace mirtal::deck_test
