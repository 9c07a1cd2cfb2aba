// The De Hoog executive over whole windows: closed cells against the time
// domain in closed form (held phases with their start amounts, a decay
// chain with its boundary cells, a filtered colloid in two passes), a short
// column against the exact Laplace-space solution of its discretised
// equations inverted by the same algorithm, the print fractions with their
// printouts and balances, the decaying injections, and the failures that
// end the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "laplace/balance.h"
#include "laplace/dehoog_inversion.h"
#include "laplace/dehoog_run.h"
#include "laplace/hcycit.h"
#include "support/printout_state.h"
#include "support/record_text.h"

namespace mirtal::test {
namespace {

using cplx_vector = std::vector<cplx>;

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
  DeHoogRun run(LaplaceSizes{3, 3, 0, 3, 1, 0, 20});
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

// ---- A decay chain -----------------------------------------------------------

// A parent and its daughter, each with a kinetic sorbed phase, in a closed
// cell E1 and in the inactive E2. The parent decays wherever it is: its
// sorbed amount feeds the daughter's liquid as its dissolved one does, each
// once, and nothing of it goes to the daughter's sorbed phase.
constexpr double kLambdaP = 2.0e-5, kLambdaD = 5.0e-6, kMolP = 238.0, kMolD = 234.0;
constexpr double kG = kB2 * 1.0e-3 * 1.0e-5, kK = 2.0 * 1.0e-5;   // the parent's phase
constexpr double kGD = kB2 * 5.0e-4 * 2.0e-5, kKD = 1.0 * 2.0e-5;  // the daughter's

// (X_P, S_P, X_D, S_D) of the closed cell.
std::vector<double> chain_cell(double t, const std::vector<double>& y0) {
  const double r = kMolD / kMolP;
  Matrix K(4);
  K(0, 0) = -kLambdaP - kG / kA;
  K(0, 1) = kK / kA;
  K(1, 0) = kG;
  K(1, 1) = -(kK + kLambdaP);
  K(2, 0) = kLambdaP * r;
  K(2, 1) = kLambdaP * r / kA;
  K(2, 2) = -kLambdaD - kGD / kA;
  K(2, 3) = kKD / kA;
  K(3, 2) = kGD;
  K(3, 3) = -(kKD + kLambdaD);
  return evolve(K, t, y0);
}

// (X_P, X_D) of an inactive element that decays as a chain member.
std::vector<double> chain_boundary(double t, const std::vector<double>& y0) {
  Matrix K(2);
  K(0, 0) = -kLambdaP;
  K(1, 0) = kLambdaP * kMolD / kMolP;
  K(1, 1) = -kLambdaD;
  return evolve(K, t, y0);
}

class Chain : public ::testing::TestWithParam<const char*> {};

TEST_P(Chain, ParentAndDaughterFollowTheirBalancesAndBoundaryCellsDecayByTheRule) {
  const std::string boundary = GetParam();
  DeHoogRun run(LaplaceSizes{2, 1, 0, 1, 2, 0, 20});
  RunState& rs = run.rs;
  rs.trc.BoundB = boundary;
  run.chain(kLambdaP, kLambdaD, kMolP, kMolD);
  TracerTable& T = rs.tr;
  T.X_Ref(1) = 1.0e-3;
  T.X_Ref(2) = 1.0e-4;
  rs.rock.DROK(1) = kGrain;
  run.phase(1, 1, 1, 4, 1.0e-3, 2.0, 1.0e-5);
  run.phase(1, 2, 1, 4, 5.0e-4, 1.0, 2.0e-5);
  ElementTracerTable& ET = rs.et;
  ET.XTR(1, 1) = 1.0e-3, ET.SORB1(1, 1) = 0.05;
  ET.XTR(1, 2) = 2.0e-4, ET.SORB1(1, 2) = 0.01;
  ET.XTR(2, 1) = 5.0e-4, ET.XTR(2, 2) = 1.0e-4;
  run.link();

  double start = 0.0;
  std::vector<double> edge0;
  for (double W : {3.0e4, 5.0e4}) {
    const std::vector<double> cell0 = {ET.XTR(1, 1), ET.SORB1(1, 1), ET.XTR(1, 2), ET.SORB1(1, 2)};
    edge0 = {ET.XTR(2, 1), ET.XTR(2, 2)};
    for (int n = 1; n <= 2; ++n) {
      run.window(n, start, W);
      ASSERT_EQ(HCYCIT(rs, n), "") << n;
    }
    start += W;
    const std::string at = boundary + " at " + std::to_string(start);
    const std::vector<double> c =
        inverted([&](double t) { return chain_cell(t, cell0); }, W, W);
    const double parent = kA * 1.0e-3 + 0.05, daughter = kA * c[2] + c[3];
    expect_close(kA * ET.XTR(1, 1), kA * c[0], parent, 1e-9, at + " parent");
    expect_close(ET.SORB1(1, 1), c[1], parent, 1e-9, at + " parent sorbed");
    expect_close(kA * ET.XTR(1, 2), kA * c[2], daughter, 1e-9, at + " daughter");
    expect_close(ET.SORB1(1, 2), c[3], daughter, 1e-9, at + " daughter sorbed");
    if (boundary == "DT") {
      const std::vector<double> b =
          inverted([&](double t) { return chain_boundary(t, edge0); }, W, W);
      expect_close(ET.XTR(2, 1), b[0], b[0], 1e-9, at + " boundary parent");
      expect_close(ET.XTR(2, 2), b[1], b[1], 1e-9, at + " boundary daughter");
    } else {
      EXPECT_EQ(ET.XTR(2, 1), 5.0e-4) << at;
      EXPECT_EQ(ET.XTR(2, 2), 1.0e-4) << at;
    }
  }
  // A daughter of the daughter would read its transforms at the boundary
  // cell, the value its assembly held it at: decaying from the parent's, or
  // constant.
  const double gamma = 6.0 / 5.0e4;
  const double held = boundary == "DT" ? (edge0[1] + kLambdaP * kMolD / kMolP * edge0[0] /
                                                         (gamma + kLambdaP)) /
                                             (gamma + kLambdaD)
                                       : edge0[1] / gamma;
  EXPECT_NEAR(rs.lap.FLAP2(2, 0).real(), held, 1e-13 * held);
}

INSTANTIATE_TEST_SUITE_P(BoundaryRules, Chain, ::testing::Values("DT", "CT"));

// ---- Elements held at a known value ----------------------------------------

// A fixed-state inlet E1 (its volume) feeds the cell E2 through the flow q,
// which goes on into E3, fixed-state by its name and holding an injection
// source; E4 holds no water. In the cell A V X2' = q X1 - (q + lambda A V) X2.
// What the known elements hold does not move: they keep their state exactly,
// the source in E3 included; under the boundary decay the fixed-state ones
// decay as the inverse of their transforms X/(p + lambda), the dry one keeps
// its value.
class KnownElements : public ::testing::TestWithParam<const char*> {};

TEST_P(KnownElements, HoldTheirStateOrDecayAsTheirTransform) {
  const std::string boundary = GetParam();
  const bool decaying = boundary == "DT";
  DeHoogRun run(LaplaceSizes{4, 4, 2, 1, 1, 1, 20});
  RunState& rs = run.rs;
  rs.trc.BoundB = boundary;
  rs.tr.PCTYPE.set(1, "P");
  rs.tr.ALAMDA(1) = kLambda;
  rs.tr.X_Ref(1) = 1.0e-6;
  rs.elem.VOLUME(1) = 1.0e21;
  rs.elem.ELEM.set(3, "E*003");
  rs.elem.SLOLD(4) = 0.0;
  const double q = 6.0e-3, V = 2.0;
  run.connect(1, 2, 1, 0.5, 0.5, 1.0, q, 0.0);
  run.connect(2, 3, 2, 0.5, 0.5, 1.0, q, 0.0);
  rs.conn.UPWT.fill(0.0);  // each connection carries its second element's value
  run.source(1, 3, 1.0, 'C', {5.0e-6});
  const std::vector<double> known0 = {1.0e-6, 2.0e-6, 3.0e-6};
  rs.et.XTR(1, 1) = known0[0];
  rs.et.XTR(3, 1) = known0[1];
  rs.et.XTR(4, 1) = known0[2];
  rs.et.XTR(2, 1) = 4.0e-7;
  run.link();

  const double r = q / (kA * V);
  Matrix K(2);  // (X1, X2)
  K(0, 0) = decaying ? -kLambda : 0.0;
  K(1, 0) = r;
  K(1, 1) = -(r + kLambda);
  auto decay = [&](double t) { return std::vector<double>{decaying ? std::exp(-kLambda * t) : 1.0}; };
  double start = 0.0;
  std::vector<double> fraction = {1.0};  // of the known elements' start values
  for (double W : {4.0e4, 1.0e5, 6.0e4}) {
    const std::vector<double> y0 = {rs.et.XTR(1, 1), rs.et.XTR(2, 1)};
    run.window(1, start, W);
    ASSERT_EQ(HCYCIT(rs, 1), "");
    start += W;
    const std::string at = boundary + " at " + std::to_string(start);
    if (decaying) {
      fraction[0] *= inverted(decay, W, W)[0];
      expect_close(rs.et.XTR(1, 1), known0[0] * fraction[0], known0[0], 1e-9, at + " inlet");
      expect_close(rs.et.XTR(3, 1), known0[1] * fraction[0], known0[1], 1e-9, at + " outlet");
    } else {
      EXPECT_EQ(rs.et.XTR(1, 1), known0[0]) << at;
      EXPECT_EQ(rs.et.XTR(3, 1), known0[1]) << at;
    }
    EXPECT_EQ(rs.et.XTR(4, 1), known0[2]) << at;
    const std::vector<double> y = inverted([&](double t) { return evolve(K, t, y0); }, W, W);
    expect_close(rs.et.XTR(2, 1), y[1], known0[0], 1e-9, at + " cell");
  }
}

INSTANTIATE_TEST_SUITE_P(BoundaryRules, KnownElements, ::testing::Values("CT", "DT"));

// ---- A filtered colloid ------------------------------------------------------

// Kinetic filtration (model 9, rates given: KCOMOD 2) in a closed cell:
// C' = -lambda C - g C/A + k S/A, S' = g C - (k + lambda) S.
TEST(DeHoogExecutive, ColloidSolvedInTwoPassesOverTheSameWindow) {
  DeHoogRun run(LaplaceSizes{1, 1, 0, 1, 1, 1, 20});
  RunState& rs = run.rs;
  TracerTable& T = rs.tr;
  T.TRTYPE.set(1, "TC");
  T.PCTYPE.set(1, "P");
  T.ALAMDA(1) = kLambda;
  T.X_Ref(1) = 1.0e-6;
  rs.rock.DROK(1) = kGrain;
  rs.rock.PORDIA(1) = 1.0e-4;
  const double attach = 1.0e-8, release = 1.0e-5;
  run.phase(1, 1, 1, 9, attach, release, 0.0, 2);
  rs.et.XTR(1, 1) = 1.0e-6;
  rs.et.SORB1(1, 1) = 2.0e-4;
  // A decaying injection without water: its fraction is carried over the
  // window once, however many passes the colloid takes.
  run.source(1, 1, 0.0, 'D', {1.0e-6});
  run.link();

  const double g = kB2 * attach;
  Matrix K(2);
  K(0, 0) = -kLambda - g / kA;
  K(0, 1) = release / kA;
  K(1, 0) = g;
  K(1, 1) = -(release + kLambda);
  double start = 0.0;
  int windows = 0;
  for (double W : {2.0e4, 4.0e4}) {
    const std::vector<double> y0 = {rs.et.XTR(1, 1), rs.et.SORB1(1, 1)};
    const double injected = rs.gen.QTRAC(1, 1);
    run.window(1, start, W);
    ASSERT_EQ(HCYCIT(rs, 1), "");
    start += W;
    ++windows;
    EXPECT_EQ(T.Time_t(1), start);
    EXPECT_EQ(T.NTRDLT(1), 2 * windows);
    EXPECT_EQ(T.NITERT(1), 2 * windows);
    const std::vector<double> y = inverted([&](double t) { return evolve(K, t, y0); }, W, W);
    const double total = kA * y0[0] + y0[1];
    expect_close(kA * rs.et.XTR(1, 1), kA * y[0], total, 1e-9, "colloid");
    expect_close(rs.et.SORB1(1, 1), y[1], total, 1e-9, "filtered");
    // The first pass's dissolved value: the same closed system.
    EXPECT_EQ(rs.elem.DXTR(1), rs.et.XTR(1, 1));
    const double decayed = injected * std::exp(-kLambda * W) * (1 + kAliasing * std::exp(-2 * kLambda * W));
    expect_close(rs.gen.QTRAC(1, 1), decayed, decayed, 1e-9, "injected fraction");
  }
}

// A decaying colloid and its daughter colloid in a closed cell: the
// daughter's two passes both grow it from its parent's transforms, which
// its own first pass must leave where they are.
TEST(DeHoogExecutive, DaughterColloidGrowsFromItsParentInBothPasses) {
  DeHoogRun run(LaplaceSizes{1, 1, 0, 1, 2, 0, 20});
  RunState& rs = run.rs;
  TracerTable& T = rs.tr;
  T.TRTYPE.fill("TC");
  run.chain(kLambdaP, kLambdaD, kMolP, kMolD);
  T.X_Ref(1) = T.X_Ref(2) = 1.0e-6;
  rs.rock.PORDIA(1) = 1.0e-4;
  for (int n = 1; n <= 2; ++n) run.phase(1, n, 1, 8, 0.0, 0, 0);
  rs.et.XTR(1, 1) = 1.0e-6;
  rs.et.XTR(1, 2) = 2.0e-7;
  run.link();
  Matrix K(2);
  K(0, 0) = -kLambdaP;
  K(1, 0) = kLambdaP * kMolD / kMolP;
  K(1, 1) = -kLambdaD;
  const double W = 4.0e4;
  const std::vector<double> y0 = {1.0e-6, 2.0e-7};
  for (int n = 1; n <= 2; ++n) {
    run.window(n, 0.0, W);
    ASSERT_EQ(HCYCIT(rs, n), "") << n;
  }
  const std::vector<double> y = inverted([&](double t) { return evolve(K, t, y0); }, W, W);
  expect_close(rs.et.XTR(1, 1), y[0], y[0], 1e-9, "parent");
  expect_close(rs.et.XTR(1, 2), y[1], y[1], 1e-9, "daughter");
  EXPECT_EQ(T.NTRDLT(2), 2);
}

// ---- A short column against its exact Laplace-space solution ---------------

// E4 (inactive, the inlet) -> E1 -> E2 -> E3 -> E5 (inactive, the outlet),
// a residence time of about 6e4 s in each element,
// E1 and E2 of rock 1 (equilibrium sorption or filtration), E3 of rock 2
// (none); an injection of water with tracer into E2. A colloid enters rock
// 2 with the accessibility factor 0.6.
constexpr double kQ = 1.0e-2, kDisp = 5.0e-6, kDecay = 1.0e-6, kKd = 1.0e-5, kFc = 0.6;
constexpr double kInlet = 1.0e-3, kInjRate = 2.0e-5, kInjected = 5.0e-4;
const double kVol[5] = {2.0, 3.0, 2.5, 1.0, 1.0};
const double kPor[5] = {0.3, 0.3, 0.25, 0.3, 0.3};
const double kDen[5] = {1000.0, 1010.0, 1000.0, 1000.0, 1000.0};
const int kRock[5] = {1, 1, 2, 1, 2};
const int kLink[4][2] = {{4, 1}, {1, 2}, {2, 3}, {3, 5}};

void column(DeHoogRun& run, bool colloid) {
  RunState& rs = run.rs;
  for (int e = 1; e <= 5; ++e) {
    rs.elem.VOLUME(e) = kVol[e - 1];
    rs.elem.POROSITY(e) = kPor[e - 1];
    rs.elem.MATERIAL(e) = kRock[e - 1];
    run.density(e, kDen[e - 1]);
  }
  run.mesh.element(4, -1.0, 0, 0);
  run.mesh.element(5, 3.0, 0, 0);
  for (int c = 1; c <= 4; ++c) run.connect(c, kLink[c - 1][0], kLink[c - 1][1], 0.5, 0.5, 1.0, -kQ, kDisp);
  rs.rock.DROK.fill(kGrain);
  rs.rock.PORDIA.fill(1.0e-4);
  // The dispersion tensor the executive forms: no velocity, a tortuosity
  // of 1 and the rocks' porosity 0.3, so that D0 * 0.3 is the dispersion.
  rs.rock.POR.fill(0.3);
  rs.rock.TAUFAC.fill(1.0);
  rs.tr.D0(1) = kDisp / 0.3;
  TracerTable& T = rs.tr;
  T.TRTYPE.set(1, colloid ? "TC" : "SO");
  T.PCTYPE.set(1, "P");
  T.ALAMDA(1) = kDecay;
  T.X_Ref(1) = 1.0e-3;
  run.phase(1, 1, 1, colloid ? 8 : 1, kKd, 0, 0);
  run.phase(2, 1, 1, colloid ? 8 : 1, 0.0, 0, 0);
  if (colloid) rs.rt.F_C(2, 1) = kFc;
  rs.et.XTR(4, 1) = kInlet;
  run.source(1, 2, kInjRate, 'C', {kInjected});
  run.link();
}

// The column's balances at p, from the state at the window's start (its
// equilibrium held amounts included), with the colloid's weights: the
// advection into rock 2 by the rock it enters, in the second pass the
// dispersion between the rocks by the end its flux enters (`enters`).
cplx_vector column_transforms(const RunState& rs, cplx p, bool colloid, int pass, int enters) {
  Balance<cplx> B(3, std::vector<double>(kVol, kVol + 5));
  for (int e : {4, 5}) B.set_value(e, rs.et.XTR(e, 1) / p);
  for (int e = 1; e <= 3; ++e) {
    const double A = kPor[e - 1] * kDen[e - 1];
    const double b2 = (1 - kPor[e - 1]) * kGrain * kDen[e - 1];
    const double sigma = kRock[e - 1] == 1 ? b2 * kKd : 0.0;
    B.storage(e, (p + kDecay) * (A + sigma));
    B.constant(e, -A * rs.et.XTR(e, 1) - rs.et.SORB1(e, 1));
  }
  for (int c = 0; c < 4; ++c) {
    const int a = kLink[c][0], b = kLink[c][1];
    const double d = 1.0 * kDisp * (kDen[a - 1] + kDen[b - 1]) / 2 / 1.0;
    double F = -kQ, Da = -d, Db = d;
    if (colloid && kRock[a - 1] != kRock[b - 1]) {
      F *= kFc;  // the flow enters b, of rock 2
      if (pass == 2) (enters == b ? Da : Db) *= enters == b ? kFc : 1.0;
    }
    B.flux(a, b, F + Da, Db);
  }
  B.inflow(2, kInjRate * kInjected / p);
  B.close();
  return B.solve();
}

// Each active element's value at the window's end, inverted from the exact
// transforms.
std::vector<double> column_end(RunState& rs, double T, bool colloid, int pass, int enters) {
  const int M = rs.trc.NITR, count = 2 * M;
  const double gamma = 6.0 / T;
  std::vector<cplx_vector> x;
  for (int k = 0; k <= count; ++k)
    x.push_back(column_transforms(rs, cplx(gamma, k * std::numbers::pi / T), colloid, pass, enters));
  std::vector<double> end;
  for (int e = 1; e <= 3; ++e) {
    std::vector<cplx> a;
    for (int k = 0; k <= count; ++k) a.push_back(x[size_t(k)][size_t(e - 1)]);
    a[0] *= 0.5;
    HQDALG(rs, a, count);
    double f = 0;
    EXPECT_TRUE(HINVRT(rs, T, T, count, gamma, 1.0e-3, f));
    end.push_back(f);
  }
  return end;
}

struct ColumnCase {
  const char* name;
  bool colloid;
  int solver;  // MOP(21)
  double rel;
  double slug = 0.0;  // E3's mass fraction at the start
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class Column : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(Column, EndOfEachWindowIsTheInverseOfTheExactTransforms) {
  const ColumnCase k = GetParam();
  DeHoogRun run(LaplaceSizes{5, 3, 4, 2, 1, 1, 20});
  RunState& rs = run.rs;
  rs.par.MOP(21) = k.solver;
  rs.trc.CRLAPL = 1.0e-14;
  column(run, k.colloid);
  rs.et.XTR(3, 1) = k.slug;

  double start = 0.0;
  for (double W : {5.0e4, 7.0e4}) {
    // The test's inversions use the same tables as the run's.
    std::vector<double> first(3, 0.0);
    int enters = 0;
    if (k.colloid) {
      first = column_end(rs, W, true, 1, 0);
      // The dispersive flux between the rocks, from E2 into E3 when E3
      // holds less.
      enters = first[2] < first[1] ? 3 : 2;
    }
    const std::vector<double> want = column_end(rs, W, k.colloid, 2, enters);
    // The flow's last increments, which the solves must leave as they are.
    for (int i = 1; i <= 3; ++i) rs.prim.DX(2 * i - 1) = 0.5 * i;
    run.window(1, start, W);
    ASSERT_EQ(HCYCIT(rs, 1), "");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(rs.prim.DX(2 * i - 1), 0.5 * i);
    start += W;
    for (int e = 1; e <= 3; ++e) {
      const std::string at = std::string(k.name) + " E" + std::to_string(e) + " at " + std::to_string(start);
      expect_close(rs.et.XTR(e, 1), want[size_t(e - 1)], kInlet, k.rel, at);
      if (kRock[e - 1] == 1)
        expect_close(rs.et.SORB1(e, 1), kB2 * (kDen[e - 1] / kRho) * kKd * want[size_t(e - 1)],
                     kB2 * kKd * kInlet, k.rel, at + " held");
      if (k.colloid) expect_close(rs.elem.DXTR(e), first[size_t(e - 1)], kInlet, k.rel, at + " first pass");
    }
    // Each connection's dispersive flux enters the end of lower
    // concentration at the first pass's end, the first on a tie.
    for (int c = 1; k.colloid && c <= 4; ++c) {
      const int a = kLink[c - 1][0], b = kLink[c - 1][1];
      auto X = [&](int e) { return e <= 3 ? first[size_t(e - 1)] : rs.et.XTR(e, 1); };
      EXPECT_EQ(rs.conn.IWORK5(c), X(b) < X(a) ? b : a) << "connection " << c;
    }
    for (int e : {4, 5}) EXPECT_EQ(rs.et.XTR(e, 1), e == 4 ? kInlet : 0.0);
  }
}

// The direct solvers to their rounding, the iterative one to its tolerance.
INSTANTIATE_TEST_SUITE_P(
    SolversAndKinds, Column,
    ::testing::Values(ColumnCase{"solute, sparse direct", false, 1, 1e-11},
                      ColumnCase{"solute, banded", false, 6, 1e-11},
                      ColumnCase{"solute, iterative", false, 3, 1e-9},
                      ColumnCase{"colloid, sparse direct", true, 1, 1e-11},
                      ColumnCase{"colloid with a slug in rock 2", true, 1, 1e-11, 2.0e-3}),
    [](const ::testing::TestParamInfo<ColumnCase>& i) { return std::to_string(i.index); });

// ---- Print fractions inside the windows ---------------------------------------

// The total of tracer 1 in place on the balance made at time t, from its
// block of the listing ("Tracer # 1 - TRC1 :  <total> kg - ...").
double balance_total(const std::string& listing, double t) {
  const std::string time = "THE TIME IS " + E(t, 12, 5) + " SECONDS";
  const size_t at = listing.find(time);
  if (at == std::string::npos) return -1.0;
  const std::string block = "Tracer # 1 - TRC1 : ";
  const size_t b = listing.find(block, listing.find("TRACER MASS IN PLACE", at));
  return std::stod(listing.substr(b + block.size(), 20));
}

TEST(DeHoogExecutive, PrintFractionsShowTheWindowsInsideWithTheirBalances) {
  DeHoogRun run(LaplaceSizes{1, 1, 0, 1, 1, 0, 20}, {0.3, 0.6});
  RunState& rs = run.rs;
  const Cell& c = kCells[2];  // equilibrium primary, kinetic secondary
  rs.tr.ALAMDA(1) = kLambda;
  rs.tr.X_Ref(1) = 1.0e-3;
  rs.rock.DROK(1) = kGrain;
  run.phase(1, 1, 1, c.primary.model, c.primary.p1, c.primary.p2, c.primary.p3);
  run.phase(1, 1, 2, c.secondary.model, c.secondary.p1, c.secondary.p2, c.secondary.p3);
  rs.et.XTR(1, 1) = c.X0, rs.et.SORB1(1, 1) = c.S10, rs.et.SORB2(1, 1) = c.S20;
  run.link();
  const double V = rs.elem.VOLUME(1);
  const IntermediateValues& v = rs.tracer.dehoog_print;
  auto expect_output = [&](int j, double tau, double W, const std::vector<double>& y0) {
    const std::vector<double> y =
        inverted([&](double t) { return cell_state(c, t, y0); }, tau, W);
    const double total = kA * c.X0 + c.S10 + c.S20;
    const std::string at = "output " + std::to_string(j) + " at " + std::to_string(tau);
    expect_close(kA * v.dissolved(1, j), kA * y[0], total, 1e-9, at);
    expect_close(v.primary(1, j), y[1], total, 1e-9, at);
    expect_close(v.secondary(1, j), y[2], total, 1e-9, at);
    // Its balance: the element values of that time.
    const double t = rs.par.FRPRNT(j) * rs.tr.Time_t(1);
    const double mass = V * (kA * v.dissolved(1, j) + v.primary(1, j) + v.secondary(1, j));
    EXPECT_NEAR(balance_total(run.listing(), t), mass, 1e-12 * mass) << at;
  };

  // The first window of a flow declared steady, [0, 4e4]: the outputs at
  // 1.2e4 and 2.4e4, after the box of the frozen flow (its flow printout
  // left out by NOPRNT).
  rs.step.KCYC = 1;
  rs.trc.NOPRNT = 1;
  std::vector<double> y0 = {c.X0, c.S10, c.S20};
  run.window(1, 0.0, 4.0e4);
  ASSERT_EQ(HCYCIT(rs, 1), "");
  std::vector<std::string> lines = lines_of(run.listing());
  const size_t box = std::find(lines.begin(), lines.end(),
                               at(at("<!>", 28, "T H E   F L O W   F I E L D   I S   "
                                                "T I M E - I N V A R I A N T"),
                                  127, "<!>")) -
                     lines.begin();
  ASSERT_LT(box, lines.size());
  EXPECT_EQ(lines[box - 4], rep("<!>", 43));
  EXPECT_LT(run.listing().find("T H E   F L O W"), run.listing().find("T R A C E R    D I S T R I B U T I O N"));
  expect_output(1, 1.2e4, 4.0e4, y0);
  expect_output(2, 2.4e4, 4.0e4, y0);

  // The second window, [4e4, 1e5]: 0.3 of its end lies before it and is
  // refused, without a balance; 0.6 shows 6e4.
  run.rs.files.out.open_text("listing", "");
  rs.step.KCYC = 2;
  rs.trc.NOPRNT = 0;
  y0 = {rs.et.XTR(1, 1), rs.et.SORB1(1, 1), rs.et.SORB2(1, 1)};
  run.window(1, 4.0e4, 6.0e4);
  ASSERT_EQ(HCYCIT(rs, 1), "");
  const std::string listing = run.listing();
  EXPECT_NE(listing.find("The requested printout time t =" + E(3.0e4, 12, 5)), std::string::npos);
  EXPECT_EQ(balance_total(listing, 3.0e4), -1.0);
  EXPECT_EQ(listing.find("T I M E - I N V A R I A N T"), std::string::npos);
  expect_output(2, 2.0e4, 6.0e4, y0);
  // The element table shows the values of that time.
  EXPECT_NE(listing.find(E(v.dissolved(1, 2), 15, 8) + blanks(3) + "(1)" + E(v.primary(1, 2), 15, 8)),
            std::string::npos);
}

// ---- Solutes carried on a colloid ---------------------------------------------

// A pseudo-colloid carries a decaying solute ("SI"): the solute's reference
// fraction decays along the window to each intermediate time it shows and
// to the window's end, and is every element's and injection's mass ratio.
TEST(DeHoogExecutive, CarriedSoluteDecaysAlongTheWindowWithItsCarrier) {
  DeHoogRun run(LaplaceSizes{1, 1, 0, 1, 2, 1, 20}, {0.2, 0.7});
  RunState& rs = run.rs;
  TracerTable& T = rs.tr;
  T.TRTYPE.set(1, "PC");
  T.TRTYPE.set(2, "SI");
  T.PCTYPE.set(2, "P");
  T.NADDID(2) = 1;
  const double lambda = 1.0e-5, X0 = 1.0e-3;
  T.ALAMDA(2) = lambda;
  T.X_Ref(2) = T.XREF0(2) = X0;
  rs.trc.KCOLCA = 1;
  rs.trc.NCOLCA = 1;
  rs.trc.NSOLCA = 1;
  rs.rock.PORDIA(1) = 1.0e-4;
  run.phase(1, 1, 1, 8, 0.0, 0, 0);
  rs.et.XTR(1, 1) = 1.0e-6;
  rs.et.XTR(1, 2) = X0;
  run.source(1, 1, 1.0e-4, 'C', {0.0, X0});
  run.link();

  // [3e4, 1e5]: 2e4 lies before the window, 7e4 is 4e4 into it.
  run.window(1, 3.0e4, 7.0e4);
  ASSERT_EQ(HCYCIT(rs, 1), "");
  const double end = X0 * std::exp(-lambda * 7.0e4);
  EXPECT_NEAR(T.X_Ref(2), end, 1e-14 * X0);
  EXPECT_NEAR(T.XRATIO(2), end / X0, 1e-14);
  EXPECT_EQ(rs.et.XTR(1, 2), T.X_Ref(2));
  EXPECT_EQ(rs.gen.QTRAC(1, 2), T.X_Ref(2));
  // At 7e4 its table shows the mass ratio of that time, and its balance is
  // the carrier's mass of that time times that ratio.
  const std::string listing = run.listing();
  const size_t table = listing.find("Tracer # 2: TRC2 (S)");
  ASSERT_NE(table, std::string::npos);
  const double ratio = X0 * std::exp(-lambda * 4.0e4);
  EXPECT_NE(listing.find(E(ratio, 15, 8), table), std::string::npos);
  const size_t carrier = listing.find("Tracer # 1 - TRC1 : ", listing.find("THE TIME IS " + E(7.0e4, 12, 5)));
  const size_t carried = listing.find("Tracer # 2 - TRC2 : ", carrier);
  const double mass = std::stod(listing.substr(carrier + 20, 20));
  EXPECT_NEAR(std::stod(listing.substr(carried + 20, 20)), mass * ratio, 1e-12 * mass * ratio);
  EXPECT_EQ(listing.find("THE TIME IS " + E(2.0e4, 12, 5)), std::string::npos);
}

// ---- Decaying injections ----------------------------------------------------

// A source's injected fraction is carried over the window only when it
// decays ("D") into an active element and the source is no production well;
// a tracer mass rate (negative) stays one.
TEST(DeHoogExecutive, DecayingInjectionsAreCarriedToTheWindowsEnd) {
  DeHoogRun run(LaplaceSizes{2, 1, 0, 1, 2, 5, 20});
  RunState& rs = run.rs;
  rs.tr.PCTYPE.set(1, "P");
  rs.tr.ALAMDA(1) = kLambda;
  rs.tr.X_Ref(1) = 1.0e-6;
  struct Source {
    double rate;
    char option;
    int element;
    double x;
    bool decays;
  };
  const Source sources[5] = {{0.0, 'D', 1, 1.0e-6, true},
                             {0.0, 'D', 1, -2.0e-9, true},
                             {1.0e-4, 'C', 1, 1.0e-6, false},
                             {-1.0e-4, 'D', 1, 5.0e-7, false},
                             {1.0e-4, 'D', 2, 5.0e-7, false}};
  for (int g = 1; g <= 5; ++g) {
    const Source& q = sources[g - 1];
    run.source(g, q.element, q.rate, q.option, {q.x});
  }
  run.link();
  const double W = 3.0e4;
  run.window(1, 0.0, W);
  ASSERT_EQ(HCYCIT(rs, 1), "");
  const double carried = std::exp(-kLambda * W) * (1 + kAliasing * std::exp(-2 * kLambda * W));
  for (int g = 1; g <= 5; ++g) {
    const Source& q = sources[g - 1];
    const double want = q.decays ? q.x * carried : q.x;
    EXPECT_NEAR(rs.gen.QTRAC(g, 1), want, 1e-10 * std::fabs(q.x)) << "source " << g;
  }
  // A stable tracer injected by the same "D" sources keeps its fractions
  // exactly, window after window.
  rs.tr.X_Ref(2) = 1.0e-6;
  for (int g = 1; g <= 5; ++g) rs.gen.QTRAC(g, 2) = sources[g - 1].x;
  for (int window = 0; window < 3; ++window) {
    run.window(2, window * W, W);
    ASSERT_EQ(HCYCIT(rs, 2), "");
    for (int g = 1; g <= 5; ++g)
      EXPECT_EQ(rs.gen.QTRAC(g, 2), sources[g - 1].x) << "source " << g << ", window " << window;
  }
}

// ---- Failures ----------------------------------------------------------------

// A system the solver cannot solve (an element that holds no tracer: no
// water, no sorption, no neighbour), and a transform that is no number (a
// decaying boundary cell of infinite mass fraction), end the window with a
// message for the failure exit; the tracer stays at the window's start.
struct FailureCase {
  bool singular;
  const char* message;
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, EndsTheWindowWithTheStateUntouched) {
  const FailureCase k = GetParam();
  DeHoogRun run(LaplaceSizes{2, 1, 0, 1, 1, 0, 20});
  RunState& rs = run.rs;
  rs.tr.PCTYPE.set(1, "P");
  rs.tr.ALAMDA(1) = kLambda;
  rs.trc.BoundB = "DT";
  rs.et.XTR(1, 1) = 1.0e-3;
  rs.et.SORB1(1, 1) = 0.0;
  rs.et.XTR(2, 1) = 2.0e-3;
  if (k.singular)
    rs.elem.POROSITY(1) = 0.0;
  else
    rs.et.XTR(2, 1) = std::numeric_limits<double>::infinity();
  run.link();
  run.window(1, 1.0e4, 2.0e4);
  const std::string message = HCYCIT(rs, 1);
  EXPECT_EQ(message.rfind("mirtal: De Hoog solution of tracer 1 (TRC1): ", 0), 0u) << message;
  EXPECT_NE(message.find(k.message), std::string::npos) << message;
  EXPECT_NE(run.listing().find(" DE HOOG SOLUTION OF TRACER # 1 (TRC1 ) FAILS: "), std::string::npos);
  EXPECT_EQ(rs.tr.Time_t(1), 1.0e4);
  EXPECT_EQ(rs.et.XTR(1, 1), 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(FailureCase{true, "the Laplace-space system at p(0) = (3.00000000E-04,0.00000000E+00) 1/s cannot be solved"},
                      FailureCase{false, "the dissolved mass fraction of element E0002 (2) inverts to no number"}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return i.param.singular ? "Singular" : "NoNumber"; });

}  // namespace
}  // namespace mirtal::test
