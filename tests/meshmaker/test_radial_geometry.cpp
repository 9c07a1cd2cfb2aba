// Geometry of the radial mesh: the increment factor of logarithmic spacing
// and the identities the ring and layer tables must satisfy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meshmaker/meshm.h"

namespace mirtal {
namespace {

// Root of x + x^2 + ... + x^n = e by Newton's method in long double, an
// independent solution of the same equation.
long double newton_factor(int n, long double e) {
  long double x = e > n ? 1.5L : 0.5L;
  for (int it = 0; it < 200; ++it) {
    long double s = 0, ds = 0, p = 1;
    for (int k = 1; k <= n; ++k) {
      ds += k * p;  // d/dx x^k = k x^(k-1)
      p *= x;
      s += p;
    }
    x -= (s - e) / ds;
  }
  return x;
}

TEST(LogarFactor, GeometricIncrementsReachTheOuterRadius) {
  struct Case { int n; double r0, rmax, dr; };
  const Case cases[] = {
      {10, 0.1, 100.0, 0.1},      // growing
      {40, 1.0, 1000.0, 0.05},    // growing strongly
      {5, 2.0, 2.3, 0.1},         // shrinking: 0.3 over 5 increments from 0.1
      {1, 0.0, 7.0, 2.0},         // one increment: the factor is e
      {200, 0.3, 1.0e4, 1.0e-3},
  };
  for (const auto& c : cases) {
    const double e = (c.rmax - c.r0) / c.dr;
    const LogarFactor f = logar_factor(c.n, e);
    ASSERT_TRUE(f.ok);
    EXPECT_GT(f.count, 0);
    EXPECT_LT(f.count, 1000);
    EXPECT_NEAR(f.fac, static_cast<double>(newton_factor(c.n, e)), 1e-9 * f.fac) << c.n;
    // The radii as the generator lays them out.
    std::vector<double> r{c.r0};
    for (int k = 1; k <= c.n; ++k) r.push_back(r.back() + c.dr * integer_power(f.fac, k));
    // Within 1e-10 of the factor, the sum of n increments is within n * 1e-10
    // of the distance to cover.
    EXPECT_NEAR(r.back(), c.rmax, c.n * 1e-10 * (c.rmax - c.r0) + 1e-13 * c.rmax) << c.n;
    for (int k = 2; k <= c.n; ++k)
      EXPECT_NEAR((r[k] - r[k - 1]) / (r[k - 1] - r[k - 2]), f.fac, 1e-9 * f.fac) << k;
  }
}

TEST(LogarFactor, EqualIncrementsNeedNoIteration) {
  // RMAX - R = n * DR (3 - 1 = 8 * 0.25): the factor is exactly 1 after 0 iterations.
  const LogarFactor f = logar_factor(8, (3.0 - 1.0) / 0.25);
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.count, 0);
  EXPECT_EQ(f.fac, 1.0);
}

TEST(IntegerPower, MatchesRepeatedProductsOnExactValues) {
  EXPECT_EQ(integer_power(2.0, 10), 1024.0);
  EXPECT_EQ(integer_power(0.5, 3), 0.125);
  EXPECT_EQ(integer_power(3.0, 0), 1.0);
  EXPECT_EQ(integer_power(-2.0, 5), -32.0);
  EXPECT_EQ(integer_power(2.0, -2), 0.25);
}

RadialMesh mesh_of(std::vector<double> radii, std::vector<double> layers) {
  RadialMesh m;
  m.RC.insert(m.RC.end(), radii.begin(), radii.end());
  m.NLAY = static_cast<int64_t>(layers.size());
  m.D.assign(1, 0.0);
  m.D.insert(m.D.end(), layers.begin(), layers.end());
  ring_geometry(m);
  return m;
}

TEST(RingGeometry, IdentitiesOfALargeMesh) {
  // 200 rings from 0.1 m to 1000 m, logarithmically, and 30 layers.
  std::vector<double> radii{0.1};
  for (int i = 1; i <= 200; ++i) radii.push_back(0.1 * std::pow(1e4, i / 200.0));
  std::vector<double> layers;
  for (int k = 1; k <= 30; ++k) layers.push_back(0.5 + 0.1 * k);
  const RadialMesh m = mesh_of(radii, layers);
  ASSERT_EQ(m.NR, 200);
  const double r = radii.front(), R = radii.back();
  double h = 0.0;
  for (double d : layers) h += d;

  double volume = 0.0;
  for (int64_t i = 1; i <= m.NR; ++i)
    for (int64_t k = 1; k <= m.NLAY; ++k) volume += m.V[i] * m.D[k];
  EXPECT_NEAR(volume, kPiSingle * (R * R - r * r) * h, 1e-11 * volume);

  for (int64_t i = 1; i <= m.NR; ++i) {
    const double r1 = m.RC[i], r2 = m.RC[i + 1];
    EXPECT_NEAR(m.A[i], 2.0 * kPiSingle * r2, 1e-14 * m.A[i]);  // outer face for 1 m
    EXPECT_NEAR(m.D1[i] + m.D2[i], r2 - r1, 1e-12 * (r2 - r1));
    EXPECT_NEAR(m.REL[i] * m.REL[i], r1 * r2, 1e-12 * r1 * r2);
    EXPECT_GE(m.D1[i], 0.0);
    EXPECT_GE(m.D2[i], 0.0);
    if (i < m.NR) {  // distances across an interface add up to the spacing of the nodes
      const double spacing = m.REL[i + 1] - m.REL[i];
      EXPECT_NEAR(m.D2[i] + m.D1[i + 1], spacing, 1e-12 * spacing);
    }
  }
  EXPECT_EQ(m.Z[1], -layers[0] / 2.0);
  for (int64_t k = 1; k < m.NLAY; ++k)
    EXPECT_NEAR(m.Z[k] - m.Z[k + 1], (m.D[k] + m.D[k + 1]) / 2.0, 1e-12);
  EXPECT_NEAR(m.Z[m.NLAY] - m.D[m.NLAY] / 2.0, -h, 1e-12);
}

TEST(RingGeometry, RingAtTheAxisAndZeroSizeLastRing) {
  const RadialMesh m = mesh_of({0.0, 1.0, 2.0, 2.0}, {1.0});
  ASSERT_EQ(m.NR, 3);
  EXPECT_EQ(m.REL[1], 0.0);
  EXPECT_EQ(m.D1[1], 0.0);
  EXPECT_EQ(m.D2[1], 1.0);
  EXPECT_EQ(m.V[1], kPiSingle);
  // The last ring has no volume: an inactive boundary element at r = 2.
  EXPECT_EQ(m.REL[3], 2.0);
  EXPECT_EQ(m.V[3], 0.0);
  EXPECT_EQ(m.D1[3], 0.0);
  EXPECT_EQ(m.D2[3], 0.0);
  EXPECT_EQ(m.A[3], 4.0 * kPiSingle);
}

}  // namespace
}  // namespace mirtal
