// The De Hoog executive over whole windows: closed cells against the time
// domain in closed form (held phases with their start amounts, a decay
// chain with its boundary cells, a filtered colloid in two passes), a short
// column against the exact Laplace-space solution of its discretised
// equations inverted by the same algorithm, the print fractions with their
// printouts and balances, the decaying injections, and the failures that
// end the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laplace/dehoog_run.h"
#include "laplace/hcycit.h"

namespace mirtal::test {
namespace {

constexpr double kPhi = 0.3, kRho = 1000.0, kGrain = 2600.0;
constexpr double kA = kPhi * kRho;                        // water per bulk volume
constexpr double kB2 = (1.0 - kPhi) * kGrain * kRho;      // solid factor of the sorbed phases

// |got - want| within rel of the scale.
void expect_close(double got, double want, double scale, double rel, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), rel * scale) << what << ": " << got << " vs " << want;
}

// ---- Held phases with their amounts at the window's start ------------------

struct Held {
  int model;
  double p1, p2, p3;
};
struct Cell {
  Held primary, secondary;
  double X0, S10, S20;
};
// A kinetic primary phase alone; a primary without sorbing capacity (its
// phase coefficient 0, its start amount released) beside a kinetic
// secondary; an equilibrium primary beside a kinetic secondary.
const Cell kCells[3] = {
    {{4, 1.0e-3, 2.0, 1.0e-5}, {0, 0, 0, 0}, 1.0e-3, 0.05, 0.0},
    {{4, 0.0, 1.0, 3.0e-5}, {7, 5.0e-4, 1.0, 4.0e-5}, 1.0e-3, 0.2, 0.1},
    {{1, 2.0e-4, 0, 0}, {4, 1.0e-3, 0.5, 2.0e-5}, 1.0e-3, kB2 * 2.0e-4 * 1.0e-3, 0.03},
};
constexpr double kLambda = 1.0e-5;

bool is_kinetic(int model) { return model > 1 && model != 8; }

// The cell's state (X, S1, S2) t after the state y0, by the time-domain
// balances
//   A_eq X' = -lambda A_eq X - sum g_j X + sum k_j S_j,
//   S_j' = g_j X - (k_j + lambda) S_j  (kinetic phases),
// with A_eq the water and the equilibrium capacity; an equilibrium phase
// S = sigma X.
std::vector<double> cell_state(const Cell& c, double t, const std::vector<double>& y0) {
  const Held* h[2] = {&c.primary, &c.secondary};
  double Aeq = kA;
  for (const Held* p : h)
    if (p->model == 1) Aeq += kB2 * p->p1;
  Matrix K(3);
  K(0, 0) = -kLambda;
  for (int j = 0; j < 2; ++j) {
    if (!is_kinetic(h[j]->model)) continue;
    const double g = kB2 * h[j]->p1 * h[j]->p3, k = h[j]->p2 * h[j]->p3;
    K(0, 0) -= g / Aeq;
    K(0, j + 1) = k / Aeq;
    K(j + 1, 0) = g;
    K(j + 1, j + 1) = -(k + kLambda);
  }
  std::vector<double> y = evolve(K, t, y0);
  for (int j = 0; j < 2; ++j)
    if (h[j]->model == 1) y[size_t(j + 1)] = kB2 * h[j]->p1 * y[0];
  return y;
}

// What the inversion gives for a history f of the window's length T: the
// damped Fourier series of f is that of its periodic extension, so
// f(tau) + e^(-2 gamma T) f(tau + 2T) (gamma T = 6), up to the continued
// fraction's truncation at the order M (1e-9 of the value at M = 10).
constexpr double kAliasing = 6.14421235332821e-06;  // e^-12
template <class History>
std::vector<double> inverted(History f, double tau, double T) {
  std::vector<double> y = f(tau);
  const std::vector<double> alias = f(tau + 2 * T);
  for (size_t i = 0; i < y.size(); ++i) y[i] += kAliasing * alias[i];
  return y;
}

TEST(DeHoogExecutive, ClosedCellsWithKineticPhasesFollowTheirBalancesOverSeveralWindows) {
  DeHoogSizes z;
  z.mesh = {3, 3, 0, 3, 1, 0, 20};
  DeHoogRun run(z);
  RunState& rs = run.rs;
  rs.tr.ALAMDA(1) = kLambda;
  rs.tr.X_Ref(1) = 1.0e-3;
  for (int e = 1; e <= 3; ++e) {
    const Cell& c = kCells[e - 1];
    rs.elem.MATERIAL(e) = e;
    rs.elem.POROSITY(e) = kPhi;
    rs.rock.DROK(e) = kGrain;
    run.phase(e, 1, 1, c.primary.model, c.primary.p1, c.primary.p2, c.primary.p3);
    run.phase(e, 1, 2, c.secondary.model, c.secondary.p1, c.secondary.p2, c.secondary.p3);
    rs.et.XTR(e, 1) = c.X0;
    rs.et.SORB1(e, 1) = c.S10;
    rs.et.SORB2(e, 1) = c.S20;
  }
  run.link();

  double start = 0.0;
  for (double T : {2.0e4, 3.0e4, 7.0e4}) {
    std::vector<std::vector<double>> before;
    for (int e = 1; e <= 3; ++e) before.push_back({rs.et.XTR(e, 1), rs.et.SORB1(e, 1), rs.et.SORB2(e, 1)});
    run.window(1, start, T);
    ASSERT_EQ(HCYCIT(rs, 1), "");
    start += T;
    EXPECT_EQ(rs.tr.Time_t(1), start);
    for (int e = 1; e <= 3; ++e) {
      const Cell& c = kCells[e - 1];
      const std::string at = "cell " + std::to_string(e) + " at " + std::to_string(start);
      const double total = kA * c.X0 + c.S10 + c.S20;
      // The window from the state it started with, as the inversion sees it.
      const std::vector<double> y = inverted(
          [&](double t) { return cell_state(c, t, before[size_t(e - 1)]); }, T, T);
      expect_close(kA * rs.et.XTR(e, 1), kA * y[0], total, 1e-9, at + " dissolved");
      expect_close(rs.et.SORB1(e, 1), y[1], total, 1e-9, at + " primary");
      expect_close(rs.et.SORB2(e, 1), y[2], total, 1e-9, at + " secondary");
      // And the history from the run's start, within the inversion's error
      // carried over the windows.
      const std::vector<double> h = cell_state(c, start, {c.X0, c.S10, c.S20});
      expect_close(kA * rs.et.XTR(e, 1), kA * h[0], total, 2e-5, at + " dissolved");
      expect_close(rs.et.SORB1(e, 1), h[1], total, 2e-5, at + " primary");
      expect_close(rs.et.SORB2(e, 1), h[2], total, 2e-5, at + " secondary");
    }
  }
  EXPECT_EQ(rs.tr.NTRDLT(1), 3);
  EXPECT_EQ(rs.tr.NITERT(1), 3);
}

}  // namespace
}  // namespace mirtal::test
