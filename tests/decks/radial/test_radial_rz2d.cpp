// The radial case of test_radial.cpp with its mesh made by the mesh maker:
// RZ2D rings with boundaries R_j = 0.1 * 1.2^j m (j = 0..20) and a last ring
// of zero size, the inactive element that holds 2e5 Pa at R_20. The nodes
// are the geometric means of the boundaries, so every full ring carries the
// same drop C ln(1.2) (1 + cell) and the half ring from node 20 to R_20 the
// drop C (1 - 1/sqrt(1.2)) (distance R_20 - node over the area 2 pi R_20 h).
// MESH keeps four digits of distances and areas: the drops agree to 2e-4.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

std::string rz2d_deck() {
  std::string radii;
  const int n = 22;
  for (int j = 0; j < n; ++j) {
    char f[16];
    std::snprintf(f, sizeof f, "%10.7f", 0.1 * std::pow(1.2, j < 21 ? j : 20));
    radii += f;
    if (j % 8 == 7 || j == n - 1) radii += "\n";
  }
  return "VORTAN/MIRTAL MEMORY ALLOCATION\n"
         "       100       200 5\n"
         "        10       100\n"
         "         5\n"
         "         0\n"
         "Steady radial flow to a well on a mesh made by RZ2D\n"
         "MESHM\n"
         "RZ2D\n"
         "RADII\n"
         "   22\n" +
         radii +
         "LAYER\n"
         "    1\n"
         "    1.0000\n"
         "\n"
         "ROCKS\n"
         "SAND1    12650.     0.35      1.E-12    1.E-12    1.E-12\n"
         "\n"
         "REFCO    01.E5      15.       1000.     1.E-3     1.E-20\n"
         "\n"
         "PARAM\n"
         "20 1 100   0 100000000000000000000000000\n"
         "0.        0.        1.E8      0.                  0.\n"
         "1.E-5\n"
         "2.E5\n"
         "START\n"
         "GENER\n"
         "A00 0WEL 1                         MASS 1.E-2     1.E5\n"
         "\n"
         "INCON\n"
         "A0020          0.35\n"
         "2.E5\n"
         "\n"
         "ENDCY\n";
}

std::string ring(int i) {  // RZ2D's name of ring i in layer 1
  char name[8];
  std::snprintf(name, sizeof name, "A00%2d", i - 1);
  return name;
}

TEST(RadialRz2d, GeneratedMeshGivesPressureLinearInLogRadius) {
  const double Q = 1.0e-2, pout = 2.0e5, rho = 1000.0, mu = 1.0e-3, k = 1.0e-12, h = 1.0;
  const double C = Q * mu / (2.0 * std::numbers::pi * k * h * rho);
  const double x = std::log(1.2);
  const double full = C * x * (std::sinh(x / 2) / (x / 2));
  const double half = C * (1.0 - 1.0 / std::sqrt(1.2));
  const std::string deck = rz2d_deck();
  for (int solver : kSolverChoices) {
    const FlowResult r = run_flow_deck(deck, solver);
    ASSERT_EQ(r.run.status, 0) << "MOP(21) = " << solver << "\n" << r.run.err;
    ASSERT_EQ(r.order.size(), 21u);
    EXPECT_EQ(r.X1.at(ring(21)), pout);
    for (int i = 1; i <= 19; ++i)
      EXPECT_NEAR(r.X1.at(ring(i)) - r.X1.at(ring(i + 1)), full, 2e-4 * full) << i;
    EXPECT_NEAR(r.X1.at(ring(20)) - pout, half, 2e-4 * half);
    // Everything injected leaves through the boundary ring.
    ASSERT_FALSE(r.FLO.empty());
    EXPECT_NEAR(std::fabs(r.FLO.back()), Q, 1e-6 * Q);
  }
}

}  // namespace
}  // namespace mirtal::deck_test
