// Steady radial flow: Q = 1e-2 kg/s injected into the innermost of 20 rings
// (boundaries R_j = 0.1 * 1.2^j m, nodes at the geometric means, height
// h = 1 m, k = 1e-12 m2) flows out through a 21st ring held at 2e5 Pa. The
// mesh is the MESH file of the case (interface areas 2 pi R_j h, distances
// from the nodes to the ring boundaries, eight digits).
//
// Thiem: p(r) = p_out + Q mu / (2 pi k h rho) ln(r_out / r). The cells
// replace ln(r_{i+1}/r_i) by (r_{i+1} - r_i)/R_i, larger by the factor
// sinh(x/2)/(x/2) = 1 + x^2/24 + ... with x = ln 1.2: the pressure is exactly
// linear in ln r, with a slope off Thiem's by that factor of the cell size.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

const double Q = 1.0e-2, pout = 2.0e5, rho = 1000.0, mu = 1.0e-3, k = 1.0e-12, h = 1.0;
const double R0 = 0.1, ratio = 1.2;
const int N = 20;

double node(int i) { return R0 * std::pow(ratio, i - 0.5); }  // sqrt(R_{i-1} R_i)

TEST(Radial, PressureLinearInLogRadiusWithEverySolver) {
  const std::string deck = read_source_file("tests/decks/radial/radial.deck");
  const std::string mesh = read_source_file("tests/decks/radial/MESH");
  const double C = Q * mu / (2.0 * std::numbers::pi * k * h * rho);
  const double x = std::log(ratio);
  const double cell = std::sinh(x / 2) / (x / 2) - 1.0;  // 1.385e-3
  for (int solver : kSolverChoices) {
    const FlowResult r = run_flow_deck(deck, solver, {{"MESH", mesh}});
    ASSERT_EQ(r.run.status, 0) << "MOP(21) = " << solver << "\n" << r.run.err;
    ASSERT_EQ(r.order.size(), 21u);
    auto p = [&](int i) {
      char name[8];
      std::snprintf(name, sizeof name, "RAD%2d", i);
      return r.X1.at(name);
    };
    EXPECT_EQ(p(21), pout);
    const double step = p(20) - p(21);  // one ring: the same drop everywhere
    for (int i = 1; i <= N; ++i) {
      const double thiem = C * std::log(node(N + 1) / node(i));
      EXPECT_NEAR(p(i) - pout, (N + 1 - i) * step, 1.0e-6 * (p(i) - pout)) << i;
      EXPECT_NEAR(p(i) - pout, thiem * (1.0 + cell), 1.0e-6 * thiem) << i;
      EXPECT_NEAR(p(i) - pout, thiem, 1.1 * cell * thiem) << i;
    }
    ASSERT_EQ(r.FLO.size(), 20u);
    for (double f : r.FLO) EXPECT_NEAR(f, -Q, 1.0e-9 * Q) << "MOP(21) = " << solver;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
