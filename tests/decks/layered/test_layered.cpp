// A horizontal column of 5 sand cells (k1 = 1e-12 m2) and 5 clay cells
// (k2 = 1e-14 m2), 1 m each, between boundary elements at 3e5 Pa (in sand,
// centre at x = -0.5) and 2e5 Pa (in clay, centre at x = 10.5), with the
// harmonic interface permeability (MOP(11) = 2). Flow in series through
// 5.5 m of each: q = rho A (p_L - p_R) / (mu (5.5/k1 + 5.5/k2)), and the
// pressure is linear within each layer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

const double pL = 3.0e5, pR = 2.0e5, rho = 1000.0, mu = 1.0e-3, k1 = 1.0e-12, k2 = 1.0e-14;

TEST(Layered, FluxesInSeriesWithEverySolver) {
  const std::string deck = read_source_file("tests/decks/layered/layered.deck");
  const double q = rho * (pL - pR) / (mu * (5.5 / k1 + 5.5 / k2));
  for (int solver : kSolverChoices) {
    const FlowResult r = run_flow_deck(deck, solver);
    ASSERT_EQ(r.run.status, 0) << "MOP(21) = " << solver << "\n" << r.run.err;
    for (int i = 1; i <= 10; ++i) {
      const double x = i - 0.5;
      const double p = x < 5.0 ? pL - q * mu / (rho * k1) * (x + 0.5)
                               : pR + q * mu / (rho * k2) * (10.5 - x);
      char name[8];
      std::snprintf(name, sizeof name, "CEL%2d", i);
      EXPECT_NEAR(r.X1.at(name), p, 1.0e-6) << name << ", MOP(21) = " << solver;
    }
    ASSERT_EQ(r.FLO.size(), 11u);
    for (double f : r.FLO) EXPECT_NEAR(f, -q, 1.0e-9 * q) << "MOP(21) = " << solver;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
