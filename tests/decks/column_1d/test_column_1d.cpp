// A 1-D saturated column of 10 cells (1 m each, area 1 m2, k = 1e-12 m2)
// between two fixed-pressure boundary elements (3e5 and 2e5 Pa, 11 m apart
// centre to centre), no gravity, water of density 1000 kg/m3, viscosity
// 1e-3 Pa s and no compressibility to speak of. Darcy: the pressure is
// linear between the boundary centres and every connection carries
// q = rho k A (p_L - p_R) / (mu L).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

const double pL = 3.0e5, pR = 2.0e5, L = 11.0, rho = 1000.0, mu = 1.0e-3, k = 1.0e-12;

TEST(Column1D, LinearPressureAndDarcyFluxWithEverySolver) {
  const std::string deck = read_source_file("tests/decks/column_1d/column_1d.deck");
  const double q = rho * k * (pL - pR) / (mu * L);
  for (int solver : kSolverChoices) {
    const FlowResult r = run_flow_deck(deck, solver);
    ASSERT_EQ(r.run.status, 0) << "MOP(21) = " << solver << "\n" << r.run.err;
    ASSERT_EQ(r.order.size(), 12u);
    for (int i = 1; i <= 10; ++i) {
      // Cell i is i m from the left boundary's centre.
      const double p = pL + (pR - pL) * i / L;
      char name[8];
      std::snprintf(name, sizeof name, "CEL%2d", i);
      EXPECT_NEAR(r.X1.at(name), p, 1.0e-6) << name << ", MOP(21) = " << solver;
    }
    EXPECT_EQ(r.X1.at("BDL 1"), pL);
    EXPECT_EQ(r.X1.at("BDR 1"), pR);
    ASSERT_EQ(r.FLO.size(), 11u);
    // FLO is positive from the second element into the first: here negative.
    for (double f : r.FLO) EXPECT_NEAR(f, -q, 1.0e-12) << "MOP(21) = " << solver;
    // The run ends by the ten-step rule: step 1 converges, ten more on their first iteration.
    EXPECT_NE(r.run.out.find(" +++++++++ FOR 10 CONSECUTIVE TIME STEPS HAVE CONVERGENCE ON ITER = 1"),
              std::string::npos);
    EXPECT_EQ(r.KCYC, 11);
  }
}

}  // namespace
}  // namespace mirtal::deck_test
