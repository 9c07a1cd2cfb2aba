// Water injected at Q = 1e-3 kg/s into the first of 10 cells (1 m each,
// area 1 m2, k = 1e-12 m2) of a column closed at that end; it leaves
// through a boundary element held at 2e5 Pa whose centre is at x = 10.5.
// At steady state every connection carries Q toward the boundary and the
// pressure rises linearly from it: p(x) = p_B + Q mu (10.5 - x) / (rho k A).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

const double Q = 1.0e-3, pB = 2.0e5, rho = 1000.0, mu = 1.0e-3, k = 1.0e-12;

TEST(Injection, PressureProfileAndMassBalanceWithEverySolver) {
  const std::string deck = read_source_file("tests/decks/injection/injection.deck");
  for (int solver : kSolverChoices) {
    const FlowResult r = run_flow_deck(deck, solver);
    ASSERT_EQ(r.run.status, 0) << "MOP(21) = " << solver << "\n" << r.run.err;
    for (int i = 1; i <= 10; ++i) {
      const double x = i - 0.5;
      char name[8];
      std::snprintf(name, sizeof name, "CEL%2d", i);
      EXPECT_NEAR(r.X1.at(name), pB + Q * mu * (10.5 - x) / (rho * k), 1.0e-6)
          << name << ", MOP(21) = " << solver;
    }
    // Everything injected crosses every connection on its way out.
    ASSERT_EQ(r.FLO.size(), 10u);
    for (double f : r.FLO) EXPECT_NEAR(f, -Q, 1.0e-9 * Q) << "MOP(21) = " << solver;
    // The source table of the last flow printout: CEL 1, source INJ 1, the rate and enthalpy.
    EXPECT_NE(r.run.out.find("\n  CEL 1   INJ 1    1           0.10000E-02    0.10000E+06\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace mirtal::deck_test
