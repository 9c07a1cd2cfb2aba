// A vertical column of 10 cells (1 m each) above a bottom element held at
// 3e5 Pa, closed at the top, gravity 9.81 m/s2, starting from a uniform
// 3e5 Pa. Water of reference density 1000 kg/m3 at 1e5 Pa and
// compressibility 4.5e-10 1/Pa: rho = rho_R exp(c (p - p_R)). At rest,
// dp/dz = -rho(p) g, whose solution is
//   exp(-c (p - p_R)) = exp(-c (p_b - p_R)) + c g rho_R (z - z_b).
// The cells average the densities of neighbours (a trapezoidal rule), off
// the exact profile by 10 g D^3 rho''/12 < 1e-6 Pa with rho'' = 2 c^2 rho^3 g^2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

const double c = 4.5e-10, g = 9.81, rhoR = 1000.0, pR = 1.0e5, pb = 3.0e5, zb = -10.5;

double hydrostatic(double z) {
  return pR - std::log1p(std::expm1(-c * (pb - pR)) + c * g * rhoR * (z - zb)) / c;
}

TEST(Hydrostatic, PressureAtRestAndNoFlowWithEverySolver) {
  const std::string deck = read_source_file("tests/decks/hydrostatic/hydrostatic.deck");
  for (int solver : kSolverChoices) {
    const FlowResult r = run_flow_deck(deck, solver);
    ASSERT_EQ(r.run.status, 0) << "MOP(21) = " << solver << "\n" << r.run.err;
    for (int i = 1; i <= 10; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "CEL%2d", i);
      const double z = -0.5 - (i - 1);
      EXPECT_NEAR(r.X1.at(name), hydrostatic(z), 1.0e-6) << name << ", MOP(21) = " << solver;
    }
    ASSERT_EQ(r.FLO.size(), 10u);
    // Without equilibrium the top connection alone would carry ~0.1 kg/s.
    for (double f : r.FLO) EXPECT_LT(std::abs(f), 1.0e-12) << "MOP(21) = " << solver;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
