// Steady infiltration of q = 9.81e-7 m/s (a tenth of the saturated
// conductivity k rho g / mu) into the top of a 3 m soil column of 60 cells
// (dz = 0.05 m) above a water table held at the gas pressure (Pc = 0).
// Van Genuchten soil: lambda = m = 0.5, residual saturation 0.1, alpha =
// 1e-4 1/Pa, Mualem relative permeability; k = 1e-12 m2, gravity 9.81.
//
// Darcy-Buckingham, z upward from the water table: the downward flux is
// q = (k kr(S) / mu) (dPc/dz + rho g), so dPc/dz = q mu / (k kr(S(Pc))) - rho g
// with Pc(0) = 0. The test integrates this with RK4 (h = 1 mm) and the
// soil curves as the input defines them (the capillary pressure is
// scaled to zero linearly above S = 0.999). The cells take kr from the
// cell above each interface (upstream), which moves the profile by up to
// half a cell: the tolerance on S is (dz/2) max |dS/dz|.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

const double lam = 0.5, Sr = 0.1, alpha = 1.0e-4, Pmax = 1.0e7;
const double k = 1.0e-12, mu = 1.0e-3, rho = 1000.0, g = 9.81;
const double Q = 9.81e-4, A = 1.0, q = Q / (rho * A);
const double dz = 0.05;
const int N = 60;
const double kRamp = 0.9990000128746033;  // 0.999 as the curve definition stores it

double capillary(double S) {
  if (S >= 1.0) return 0.0;
  const double Se = (S - Sr) / (1.0 - Sr);
  double Pc = -(1.0 / alpha) * std::pow(std::pow(Se, -1.0 / lam) - 1.0, 1.0 - lam);
  Pc = std::max(Pc, -Pmax);
  if (S > kRamp) Pc = Pc * (1.0 - S) / 0.001;
  return Pc;
}
// Capillary pressure is increasing in S: bisection for S(Pc).
double saturation(double Pc) {
  if (Pc >= 0.0) return 1.0;
  double a = Sr, b = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double m = 0.5 * (a + b);
    (capillary(m) < Pc ? a : b) = m;
  }
  return 0.5 * (a + b);
}
double krel(double S) {
  if (S >= 1.0) return 1.0;
  const double SS = (S - Sr) / (1.0 - Sr);
  if (SS <= 0.0) return 0.0;
  const double f = 1.0 - std::pow(1.0 - std::pow(SS, 1.0 / lam), lam);
  return std::sqrt(SS) * f * f;
}
double slope(double Pc) { return q * mu / (k * krel(saturation(Pc))) - rho * g; }

// Saturation at the cell centres z_i = i dz, i = 1..N.
std::vector<double> exact_profile() {
  const double h = 1.0e-3;
  const int per_cell = static_cast<int>(std::lround(dz / h));
  std::vector<double> S;
  double P = 0.0;
  for (int i = 1; i <= N; ++i) {
    for (int s = 0; s < per_cell; ++s) {
      const double k1 = slope(P), k2 = slope(P + 0.5 * h * k1), k3 = slope(P + 0.5 * h * k2),
                   k4 = slope(P + h * k3);
      P += h / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
    }
    S.push_back(saturation(P));
  }
  return S;
}

TEST(Unsaturated, SteadyInfiltrationProfileWithEverySolver) {
  const std::string deck = read_source_file("tests/decks/unsaturated/unsaturated.deck");
  const std::vector<double> S = exact_profile();
  double steepest = 0.0;
  for (int i = 1; i < N; ++i) steepest = std::max(steepest, std::abs(S[i] - S[i - 1]) / dz);
  const double tol = 0.5 * dz * steepest;  // about 5e-3
  // Far above the water table the flow is driven by gravity alone: kr = q / K_s.
  EXPECT_NEAR(krel(S[N - 1]), q * mu / (k * rho * g), 2.0e-3);
  for (int solver : kSolverChoices) {
    const FlowResult r = run_flow_deck(deck, solver);
    ASSERT_EQ(r.run.status, 0) << "MOP(21) = " << solver << "\n" << r.run.err;
    for (int i = 1; i <= N; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "SOI%2d", i);
      EXPECT_NEAR(r.X1.at(name), S[i - 1], tol) << name << ", MOP(21) = " << solver;
    }
    EXPECT_EQ(r.X1.at("WTB 1"), 1.0e5);
    // Everything infiltrated crosses every interface down to the water table.
    ASSERT_EQ(r.FLO.size(), static_cast<size_t>(N));
    for (double f : r.FLO) EXPECT_NEAR(f, -Q, 1.0e-9 * Q) << "MOP(21) = " << solver;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
