// The Stehfest executive over whole windows of small meshes. Each case has
// the transform of its answer worked out here: a closed cell's balance
// (s + lambda)(A F + S1 + S2) = A X0 + S1_0 + S2_0 (+ sources, in-growth)
// in closed form, a column's balances as a dense system solved by LAPACK.
// The program's values must be the Stehfest sums of those transforms to
// the rounding the sum amplifies, and the closed-form time-domain answers
// within the method's error.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "laplace/balance.h"
#include "laplace/laplace_system.h"
#include "laplace/lcycit.h"
#include "laplace/stehfest.h"
#include "support/record_text.h"

namespace mirtal::test {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kT = 1.0e8;  // the window
constexpr int kTerms = 16;
// The method's error for these windows and 16 terms (the inversion of
// 1/(s + a) at a T from 0.1 to 2 is within 3e-5).
constexpr double kMethod = 1.0e-4;

// A closed cell: volume 2, porosity 0.3, saturated, density 1000, grains of
// 2600 kg/m3: the water content A = 300 kg/m3, the solid factor
// b2 = 0.7 * 2600 * 1000.
constexpr double kA = 300.0, kB2 = 0.7 * 2600.0 * 1000.0;

struct Mesh : LaplaceSystem {
  explicit Mesh(const LaplaceSizes& z) : LaplaceSystem(z) {
    ok(rs.tr.NITERT.allocate(z.ntracer) && rs.tr.XREF0.allocate(z.ntracer) &&
       rs.tr.XRATIO.allocate(z.ntracer));
    rs.trc.NITR = kTerms;
    // A solution read from DX would come out scaled by WNR.
    rs.par.WNR = 0.5;
    rs.step.DELTEX = kT;
    rs.rock.TAUFAC.fill(1.0);
  }
  // Starts the window of tracer n at t.
  std::string window(int n, double t = 0.0, const StehfestCalls& calls = stehfest_calls()) {
    rs.tr.Time_t(n) = t;
    return LCYCIT(rs, n, calls);
  }
};

// n cells, m of them active, no connections.
Mesh cells(int n, int m, int ntracer = 1, int nsource = 0) {
  Mesh t({n, m, 0, 2, ntracer, nsource, 20});
  t.link();
  t.savecon("SAVECON_0a.txt", {});
  return t;
}

// ln2/T sum_k V(k) F(s_k), and ln2/T sum_k |V(k) F(s_k)|, which bounds what
// the rounding of each F(s_k) makes of the sum.
struct Sum {
  double value = 0, magnitude = 0;
};
Sum stehfest_sum(RunState& rs, const std::function<double(double)>& F, double T = kT) {
  const LaplaceWork& w = stehfest_weights(rs);
  Sum r;
  for (int k = 1; k <= w.NSTEHF; ++k) {
    const double f = F(stehfest_parameter(rs, T, k));
    r.value += w.VSTEHF(k) * f;
    r.magnitude += std::fabs(w.VSTEHF(k) * f);
  }
  const double c = rs.trc.XLN2 / T;
  r.value *= c;
  r.magnitude *= c;
  return r;
}

// The program's value against the sum of the transform, to its rounding.
void expect_sum(double got, const Sum& want, const std::string& what) {
  EXPECT_NEAR(got, want.value, 64 * kEps * want.magnitude) << what;
}

const Phase kNone{1, 0, 0, 0};

// A phase in the closed cell: S = sigma F + S0 R, R = 0 in equilibrium.
struct Held {
  double sigma, R;
};
Held held(const Phase& p, double lambda, double s) {
  if (p.model == 1) return {kB2 * p.p1, 0.0};
  const double R = 1.0 / (s + lambda + p.p2 * p.p3);
  return {kB2 * p.p1 * p.p3 * R, R};
}

// The closed cell's dissolved transform, its phases starting from S01, S02
// (an equilibrium phase from sigma X0), with the in-growth G(s) in kg/m3.
double closed_cell(double lambda, double X0, const Phase& p1, double S01, const Phase& p2,
                   double S02, double s, double G = 0.0) {
  const Held h1 = held(p1, lambda, s), h2 = held(p2, lambda, s);
  const double q = s + lambda;
  return (kA * X0 + S01 + S02 - q * (S01 * h1.R + S02 * h2.R) + G) / (q * (kA + h1.sigma + h2.sigma));
}

TEST(Lcycit, ClosedCellDecaysAsTheInvertedExponential) {
  // X_Ref is not 1: the solution is in its units.
  for (const std::string boundary : {"CT", "DT"}) {
    SCOPED_TRACE("BoundB " + boundary);
    Mesh t = cells(2, 1);
    RunState& rs = t.rs;
    const double lambda = 1.0e-8, X0 = 3.0e-5, Xb = 7.0e-4;
    rs.tr.ALAMDA(1) = lambda;
    rs.tr.PCTYPE.set(1, "P");
    rs.tr.X_Ref(1) = 1.0e-4;
    rs.trc.BoundB = boundary;
    rs.et.XTR(1, 1) = X0;
    rs.et.XTR(2, 1) = Xb;
    ASSERT_EQ(t.window(1, 5.0e7), "");

    expect_sum(rs.et.XTR(1, 1), stehfest_sum(rs, [&](double s) { return X0 / (s + lambda); }),
               "cell");
    EXPECT_NEAR(rs.et.XTR(1, 1), X0 * std::exp(-lambda * kT), kMethod * X0);
    EXPECT_EQ(rs.elem.XTRNEW(1), rs.et.XTR(1, 1));
    // A decaying boundary element decays alone; under "CT" it holds.
    if (boundary == "DT")
      expect_sum(rs.et.XTR(2, 1), stehfest_sum(rs, [&](double s) { return Xb / (s + lambda); }),
                 "boundary element");
    else
      EXPECT_EQ(rs.et.XTR(2, 1), Xb);
    EXPECT_EQ(rs.tr.Time_t(1), 5.0e7 + kT);
    EXPECT_EQ(rs.tr.Dt_t(1), kT);
    EXPECT_EQ(rs.tr.NTRDLT(1), 1);
    EXPECT_EQ(rs.tr.NITERT(1), 1);
    // The transforms for a daughter: the dissolved one in FLAP2.
    const double s3 = stehfest_parameter(rs, kT, 3);
    EXPECT_NEAR(rs.lap.FLAP2(1, 3).real(), X0 / (s3 + lambda), 1e-14 * X0 / s3);
  }
}

// Every phase holds its share of what decays; the whole amount in the cell
// decays as e^(-lambda t) whatever the kinetics, and each part is the sum
// of its own transform: a kinetic phase's amount at the window's start
// enters its transform through S0 R.
TEST(Lcycit, HeldPhasesOfAClosedCell) {
  struct Case {
    std::string what;
    Phase p1, p2;
    double S01, S02;
  };
  const double X0 = 2.0e-5, lambda = 1.0e-9;
  const Phase kd{1, 1.0e-4, 0, 0}, kinetic{4, 1.0e-4, 1.0, 1.0e-8}, slow{7, 2.0e-4, 0.5, 4.0e-9};
  const std::vector<Case> cases = {
      {"kinetic primary phase with an amount of its own", kinetic, {0, 0, 0, 0}, 0.02, 0.0},
      {"equilibrium primary, kinetic secondary", kd, slow, kB2 * 1.0e-4 * X0, 0.005},
      {"two kinetic phases", kinetic, slow, 0.0, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh t = cells(1, 1);
    RunState& rs = t.rs;
    rs.tr.ALAMDA(1) = lambda;
    rs.tr.X_Ref(1) = 1.0e-3;
    set_phase(rs, 1, 1, c.p1);
    set_phase(rs, 1, 2, c.p2);
    rs.et.XTR(1, 1) = X0;
    rs.et.SORB1(1, 1) = c.S01;
    rs.et.SORB2(1, 1) = c.S02;
    ASSERT_EQ(t.window(1), "");

    auto F = [&](double s) { return closed_cell(lambda, X0, c.p1, c.S01, c.p2, c.S02, s); };
    auto phase = [&](const Phase& p, double S0, bool start_part) {
      return [&F, p, S0, start_part, lambda](double s) {
        const Held h = held(p, lambda, s);
        return start_part ? S0 * h.R : h.sigma * F(s);
      };
    };
    expect_sum(rs.et.XTR(1, 1), stehfest_sum(rs, F), "dissolved");
    // The two parts of a kinetic phase are summed apart.
    auto expect_phase = [&](double got, const Phase& p, double S0, const std::string& what) {
      const Sum a = stehfest_sum(rs, phase(p, S0, false)), b = stehfest_sum(rs, phase(p, S0, true));
      EXPECT_NEAR(got, a.value + b.value, 64 * kEps * (a.magnitude + b.magnitude)) << what;
    };
    expect_phase(rs.et.SORB1(1, 1), c.p1, c.S01, "primary");
    if (c.p2.model != 0) {
      expect_phase(rs.et.SORB2(1, 1), c.p2, c.S02, "secondary");
    } else {
      EXPECT_EQ(rs.et.SORB2(1, 1), c.S02);
    }

    const double M0 = kA * X0 + c.S01 + c.S02;
    const double M = kA * rs.et.XTR(1, 1) + rs.et.SORB1(1, 1) + rs.et.SORB2(1, 1);
    EXPECT_NEAR(M, M0 * std::exp(-lambda * kT), kMethod * M0);
  }
}

// The primary phase alone, against the time-domain solution of
//   A X' = -(lambda A + g) X + k S,   S' = g X - (k + lambda) S:
// y(t) = e^(-lambda t) [a (k, g) + b e^(-mu t) (1, -A)], mu = g/A + k.
TEST(Lcycit, KineticSorptionFromAnInitialSorbedAmount) {
  Mesh t = cells(1, 1);
  RunState& rs = t.rs;
  const double lambda = 2.0e-9, X0 = 1.0e-6, S0 = 0.05;
  const Phase p{4, 1.0e-4, 1.0, 1.0e-8};
  rs.tr.ALAMDA(1) = lambda;
  set_phase(rs, 1, 1, p);
  rs.et.XTR(1, 1) = X0;
  rs.et.SORB1(1, 1) = S0;
  ASSERT_EQ(t.window(1), "");

  const double g = kB2 * p.p1 * p.p3, k = p.p2 * p.p3, mu = g / kA + k;
  const double a = (kA * X0 + S0) / (kA * k + g), b = X0 - a * k;
  const double decay = std::exp(-lambda * kT), fast = std::exp(-mu * kT);
  const double X = decay * (a * k + b * fast), S = decay * (a * g - b * kA * fast);
  EXPECT_NEAR(rs.et.XTR(1, 1), X, kMethod * X);
  EXPECT_NEAR(rs.et.SORB1(1, 1), S, kMethod * S);
}

// A parent and its daughter in one closed cell. The daughter gains
// lambda_P (M_D/M_P) times the parent's whole amount, held phases
// included, so with M_P(t) = M_P0 e^(-lambda_P t) and a daughter of storage
// A + sigma_D,
//   X_D = X_D0 e^(-lambda_D t)
//       + lambda_P r M_P0/(A + sigma_D) (e^(-lambda_P t) - e^(-lambda_D t))/(lambda_D - lambda_P).
TEST(Lcycit, ParentAndDaughterInAClosedCell) {
  struct Case {
    std::string what;
    Phase parent;
    double S0;  // the parent's held amount
  };
  const double XP = 4.0e-5, XD = 1.0e-6, lP = 1.0e-8, lD = 3.0e-9, r = 234.0 / 238.0;
  const Phase daughter{1, 2.0e-5, 0, 0};
  const std::vector<Case> cases = {
      {"parent in equilibrium with the solid", {1, 1.0e-4, 0, 0}, kB2 * 1.0e-4 * XP},
      {"parent sorbing slowly, with an amount of its own", {4, 1.0e-4, 1.0, 5.0e-9}, 0.03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh t = cells(1, 1, 2);
    RunState& rs = t.rs;
    t.chain(lP, lD, 238.0, 234.0);
    TracerTable& tr = rs.tr;
    tr.X_Ref(2) = 1.0e-6;
    set_phase(rs, 1, 1, c.parent);
    set_phase(rs, 2, 1, daughter);
    rs.et.XTR(1, 1) = XP;
    rs.et.XTR(1, 2) = XD;
    rs.et.SORB1(1, 1) = c.S0;
    rs.et.SORB1(1, 2) = kB2 * daughter.p1 * XD;
    ASSERT_EQ(t.window(1), "");
    ASSERT_EQ(t.window(2), "");

    auto FP = [&](double s) { return closed_cell(lP, XP, c.parent, c.S0, {0, 0, 0, 0}, 0, s); };
    auto MP = [&](double s) {
      const Held h = held(c.parent, lP, s);
      return (kA + h.sigma) * FP(s) + c.S0 * h.R;
    };
    auto FD = [&](double s) {
      return closed_cell(lD, XD, daughter, kB2 * daughter.p1 * XD, {0, 0, 0, 0}, 0, s,
                         lP * r * MP(s));
    };
    expect_sum(rs.et.XTR(1, 1), stehfest_sum(rs, FP), "parent");
    expect_sum(rs.et.XTR(1, 2), stehfest_sum(rs, FD), "daughter");
    const double MP0 = kA * XP + c.S0, RD = kA + kB2 * daughter.p1;
    const double want = XD * std::exp(-lD * kT) + lP * r * MP0 / RD *
                                                      (std::exp(-lP * kT) - std::exp(-lD * kT)) /
                                                      (lD - lP);
    EXPECT_NEAR(rs.et.XTR(1, 2), want, kMethod * want);
    EXPECT_NEAR(rs.et.SORB1(1, 2), kB2 * daughter.p1 * want, kMethod * kB2 * daughter.p1 * want);
  }
}

// A chain whose head does not decay, under the boundary decay: its first
// daughter's boundary element is not inverted and holds its value, X_B/s in
// Laplace space, and the second daughter's boundary element grows from that,
// window after window.
TEST(Lcycit, BoundaryElementGrowsFromAHeldParent) {
  Mesh t = cells(2, 1, 3);
  RunState& rs = t.rs;
  TracerTable& tr = rs.tr;
  const double lB = 1.0e-8, lC = 2.0e-8, r = 230.0 / 234.0, XA = 5.0e-5, XB = 4.0e-5;
  tr.PCTYPE.set(1, "P");
  tr.PCTYPE.set(2, "D");
  tr.PCTYPE.set(3, "D");
  tr.NDAUGH(1) = 2;
  tr.IDPARE(1) = 1, tr.IDPARE(2) = 1, tr.IDPARE(3) = 2;
  tr.ALAMDA(2) = lB, tr.ALAMDA(3) = lC;
  tr.MOLWT(1) = 238.0, tr.MOLWT(2) = 234.0, tr.MOLWT(3) = 230.0;
  rs.trc.BoundB = "DT";
  rs.et.XTR(2, 1) = XA;
  rs.et.XTR(2, 2) = XB;
  double XC = 1.0e-6;
  rs.et.XTR(2, 3) = XC;
  for (int w = 0; w < 2; ++w) {
    SCOPED_TRACE("window " + std::to_string(w + 1));
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(t.window(n, w * kT), "");
    EXPECT_EQ(rs.et.XTR(2, 1), XA);
    EXPECT_EQ(rs.et.XTR(2, 2), XB);
    expect_sum(rs.et.XTR(2, 3),
               stehfest_sum(rs, [&](double s) { return (XC + lB * r * XB / s) / (s + lC); }),
               "second daughter");
    // Within the method's error of X_C e^(-lC T) + lB r X_B (1 - e^(-lC T))/lC.
    const double want = XC * std::exp(-lC * kT) + lB * r * XB * (1.0 - std::exp(-lC * kT)) / lC;
    EXPECT_NEAR(rs.et.XTR(2, 3), want, kMethod * want);
    XC = rs.et.XTR(2, 3);
  }
}

// Sources of one cell over two windows: a tracer mass rate given directly
// (QTRAC < 0) stays on, a constant injection keeps its fraction exactly, and
// only what decays, a decaying parent's "D" injection and mass rate, moves.
TEST(Lcycit, SourcesOverTwoWindows) {
  Mesh t = cells(1, 1, 1, 4);
  RunState& rs = t.rs;
  const double lambda = 5.0e-9, rate = 1.0e-9, X0 = 1.0e-7, V = 2.0;
  rs.tr.ALAMDA(1) = lambda;
  rs.tr.PCTYPE.set(1, "P");
  rs.et.XTR(1, 1) = X0;
  t.source(1, 1, 0.0, 'C', {-rate});
  t.source(2, 1, 0.0, 'C', {3.0e-4});
  t.source(3, 1, 0.0, 'D', {2.0e-4});
  t.source(4, 1, 0.0, 'D', {-2.0 * rate});

  double X = X0, Q3 = 2.0e-4, Q4 = -2.0 * rate;
  for (int w = 0; w < 2; ++w) {
    SCOPED_TRACE("window " + std::to_string(w + 1));
    ASSERT_EQ(t.window(1, w * kT), "");
    // A (s + lambda) F = A X + rate/(V s) + 2 rate/(V (s + lambda)) per unit volume.
    auto F = [&](double s) {
      return (kA * X + rate / (V * s) - Q4 / (V * (s + lambda))) / (kA * (s + lambda));
    };
    const Sum want = stehfest_sum(rs, F);
    expect_sum(rs.et.XTR(1, 1), want, "cell");
    const double Xt = X * std::exp(-lambda * kT) +
                      rate / (V * kA * lambda) * (1.0 - std::exp(-lambda * kT)) -
                      Q4 / (V * kA) * kT * std::exp(-lambda * kT);
    EXPECT_NEAR(rs.et.XTR(1, 1), Xt, kMethod * Xt);
    X = rs.et.XTR(1, 1);

    EXPECT_EQ(rs.gen.QTRAC(1, 1), -rate);
    EXPECT_EQ(rs.gen.QTRAC(2, 1), 3.0e-4);
    const Sum q3 = stehfest_sum(rs, [&](double s) { return Q3 / (s + lambda); });
    const Sum q4 = stehfest_sum(rs, [&](double s) { return Q4 / (s + lambda); });
    expect_sum(rs.gen.QTRAC(3, 1), q3, "decaying injection");
    expect_sum(rs.gen.QTRAC(4, 1), q4, "decaying mass rate");
    Q3 = rs.gen.QTRAC(3, 1);
    Q4 = rs.gen.QTRAC(4, 1);
  }
  EXPECT_NEAR(Q3, 2.0e-4 * std::exp(-2 * lambda * kT), kMethod * 2.0e-4);
  EXPECT_NEAR(Q4, -2.0 * rate * std::exp(-2 * lambda * kT), kMethod * 2.0 * rate);
}

// A column of five cells (1 m, area 1.5 m2) between an inactive inlet held
// at C0 and an inactive outlet at 0, its water flowing at q kg/s through
// every connection, dispersion D = D0 tau phi + aL u (u = q/(rho area)),
// linear equilibrium sorption and decay; an initial slug in cell 2.
TEST(Lcycit, ColumnAgainstTheDenseSolutionOfItsBalances) {
  struct Case {
    std::string what;
    double C0, lambda, kd;
    std::vector<double> X0;
  };
  const std::vector<Case> cases = {
      {"inlet, sorption and decay", 1.0e-3, 2.0e-9, 2.0e-5, {0, 0, 0, 0, 0}},
      {"initial slug", 0.0, 0.0, 0.0, {0, 4.0e-4, 0, 0, 0}},
  };
  const int cellsN = 5;
  const double q = 3.0e-6, area = 1.5, rho = 1000.0, phi = 0.3, D0 = 2.0e-9, aL = 0.5, tau = 0.7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh t({cellsN + 2, cellsN, cellsN + 1, 2, 1, 0, 20});
    RunState& rs = t.rs;
    // Elements: the cells 1..5, then the inlet 6 and the outlet 7.
    rs.elem.VOLUME.fill(area);
    for (int e = 1; e <= cellsN + 2; ++e) t.mesh.element(e, e == 6 ? 0.0 : e == 7 ? 6.0 : e, 0, 0);
    t.connect(1, 6, 1, 0.5, 0.5, area, 0.0, 0.0);
    for (int i = 1; i < cellsN; ++i) t.connect(i + 1, i, i + 1, 0.5, 0.5, area, 0.0, 0.0);
    t.connect(cellsN + 1, cellsN, 7, 0.5, 0.5, area, 0.0, 0.0);
    for (int j = 1; j <= cellsN + 1; ++j) rs.conn.FLUXD(j) = rs.conn.FLUXDOLD(j) = -q / (rho * area);
    rs.tr.D0(1) = D0;
    rs.rt.A_L.fill(aL);
    rs.rock.TAUFAC.fill(tau);
    rs.tr.ALAMDA(1) = c.lambda;
    rs.rt.SORPAR(1, 1, 1) = c.kd;
    rs.tr.X_Ref(1) = 1.0e-3;
    for (int i = 1; i <= cellsN; ++i) {
      rs.et.XTR(i, 1) = c.X0[size_t(i - 1)];
      rs.et.SORB1(i, 1) = kB2 * c.kd * c.X0[size_t(i - 1)];
    }
    rs.et.XTR(6, 1) = c.C0;
    t.link();
    // The flows of the window come from the SAVECON file, from each first
    // element into its second.
    t.savecon("SAVECON_0a.txt", std::vector<double>(cellsN + 1, -q));
    ASSERT_EQ(t.window(1), "");

    const double u = q / (rho * area);
    const double g = area * rho * (D0 * tau * phi + aL * u) / 1.0;
    const double R = kA + kB2 * c.kd;
    auto X = [&](double s) {
      Balance<double> B(cellsN, std::vector<double>(cellsN + 2, area));
      B.set_value(6, c.C0 / s);
      B.set_value(7, 0.0);
      for (int i = 1; i <= cellsN; ++i) {
        B.storage(i, (s + c.lambda) * R);
        B.constant(i, -R * c.X0[size_t(i - 1)]);
      }
      // The flux from b into a: advection from upstream b, dispersion.
      auto link = [&](int a, int b) { B.flux(a, b, -g, q + g); };
      link(1, 6);
      for (int i = 2; i <= cellsN; ++i) link(i, i - 1);
      link(7, cellsN);
      return B.solve();
    };
    std::vector<std::vector<double>> transforms;
    for (int k = 1; k <= kTerms; ++k) transforms.push_back(X(stehfest_parameter(rs, kT, k)));
    for (int i = 1; i <= cellsN; ++i) {
      int k = 0;
      const Sum want = stehfest_sum(rs, [&](double) { return transforms[size_t(k++)][size_t(i - 1)]; });
      // The column's systems are solved by different eliminations here and
      // in the program: a few roundings more than in a closed cell.
      EXPECT_NEAR(rs.et.XTR(i, 1), want.value, 1e3 * kEps * want.magnitude) << "cell " << i;
      EXPECT_EQ(rs.et.SORB1(i, 1), kB2 * c.kd * rs.et.XTR(i, 1)) << "cell " << i;
    }
    EXPECT_EQ(rs.et.XTR(6, 1), c.C0);
    for (int j = 1; j <= cellsN + 1; ++j) EXPECT_EQ(rs.conn.FLO(j), -q);
  }
}

// A solve that fails, a solution or a transform that is no number: the
// window ends there with the listing's record and the message of the run's
// failure exit, and the tracer stands at the window's start.
TEST(Lcycit, WindowThatCannotBeSolvedLeavesTheTracerAtItsStart) {
  struct Case {
    std::string what;
    std::function<void(RunState&)> after_solve;
    std::string listing, message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"failed solve", [](RunState& rs) { rs.step.IFAIL = 1; },
       "ITS LINEAR SYSTEM CANNOT BE SOLVED", "its linear system cannot be solved"},
      {"solution not a number", [nan](RunState& rs) { rs.prim.RES(1) = nan; },
       "ITS SOLUTION IS NOT A NUMBER", "its solution is not a number"},
      {"transform beyond the numbers", [](RunState& rs) { rs.prim.RES(1) = 1.0e308; },
       "A SORBED OR DISSOLVED TRANSFORM IS NOT A NUMBER",
       "a sorbed or dissolved transform is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh t = cells(1, 1);
    RunState& rs = t.rs;
    rs.et.XTR(1, 1) = 1.0e-5;
    rs.tr.NTRDLT(1) = 4;
    rs.tr.NITERT(1) = 6;
    rs.tr.Dt_t(1) = 9.0;
    StehfestCalls calls = stehfest_calls();
    int solves = 0;
    calls.LINEQ = [&](RunState& r, int kind, const Rebuild& rebuild) {
      LINEQ(r, kind, rebuild);
      if (++solves == 3) c.after_solve(r);
    };
    const std::string failure = t.window(1, 2.0e8, calls);
    const int k = 3;
    EXPECT_EQ(solves, k);
    char s[32];
    std::snprintf(s, sizeof s, "%.5E", stehfest_parameter(rs, kT, k));
    EXPECT_EQ(failure, "mirtal: tracer 1 (TRC1 ): no Laplace-space solution at Stehfest parameter " +
                           std::to_string(k) + " (s = " + s +
                           " 1/s) in the window from 2.00000000E+08 s to 3.00000000E+08 s: " +
                           c.message);
    EXPECT_NE(t.listing().find(lines(
                  {"", "", " NO LAPLACE-SPACE SOLUTION OF TRACER # 1 (TRC1 ) AT STEHFEST PARAMETER # " +
                               std::to_string(k) + "  s = " + E(stehfest_parameter(rs, kT, k), 12, 5) +
                               " 1/s",
                   " IN THE WINDOW FROM Time_t =  2.00000000E+08 TO  3.00000000E+08 SECONDS: " +
                       c.listing,
                   "", " !!!!!!!!!! STOP EXECUTION !!!!!!!!!!"})),
              std::string::npos)
        << t.listing();
    EXPECT_EQ(rs.et.XTR(1, 1), 1.0e-5);
    EXPECT_EQ(rs.tr.Time_t(1), 2.0e8);
    EXPECT_EQ(rs.tr.Dt_t(1), 9.0);
    EXPECT_EQ(rs.tr.NTRDLT(1), 4);
    EXPECT_EQ(rs.tr.NITERT(1), 6);
    EXPECT_EQ(rs.step.IFAIL, 0);
  }
}

// A window of no length has no Stehfest parameters: it is refused before
// anything moves.
TEST(Lcycit, WindowOfNoLengthIsRefused) {
  Mesh t = cells(1, 1);
  RunState& rs = t.rs;
  rs.et.XTR(1, 1) = 1.0e-5;
  rs.step.DELTEX = 0.0;
  EXPECT_EQ(t.window(1, 3.0e8),
            "mirtal: tracer 1 (TRC1 ): the Laplace-space window from 3.00000000E+08 s has no "
            "length (DELTEX = 0.00000000E+00 s)");
  EXPECT_NE(t.listing().find(" THE LAPLACE-SPACE WINDOW OF TRACER # 1 (TRC1 ) FROM Time_t =  "
                             "3.00000000E+08 SECONDS HAS NO LENGTH: DELTEX =  0.00000000E+00\n"),
            std::string::npos)
      << t.listing();
  EXPECT_EQ(rs.et.XTR(1, 1), 1.0e-5);
  EXPECT_EQ(rs.tr.Time_t(1), 3.0e8);
  EXPECT_EQ(rs.tr.NTRDLT(1), 0);
}

// The records of the executive: its version record once, the sources'
// lines of MOP(4) >= 2 in their three forms, and with KDATA >= 10 the
// printout and the balances after every window.
TEST(Lcycit, RecordsOfTheWindow) {
  Mesh t = cells(1, 1, 1, 3);
  RunState& rs = t.rs;
  rs.par.MOP(4) = 2;
  rs.par.KDATA = 10;
  rs.et.XTR(1, 1) = 2.0e-6;
  rs.gen.SRCELM.set(1, "E0001");
  rs.gen.SRCELM.set(2, "E0001");
  rs.gen.SRCELM.set(3, "E0001");
  rs.gen.SOURCE.set(1, "INJ 1");
  rs.gen.SOURCE.set(2, "RAT 1");
  rs.gen.SOURCE.set(3, "PRO 1");
  t.source(1, 1, 1.0e-3, 'C', {0.0});
  t.source(2, 1, 0.0, 'C', {-1.0e-12});
  t.source(3, 1, -1.0e-3, 'C', {0.0});
  StehfestCalls calls = stehfest_calls();
  std::vector<std::string> printed;
  calls.TOUT = [&](RunState&, int n) { printed.push_back("TOUT " + std::to_string(n)); };
  calls.BALLA = [&](RunState&, int mode, double time, int n) {
    printed.push_back("BALLA " + std::to_string(mode) + " " + std::to_string(time) + " " +
                      std::to_string(n));
  };
  ASSERT_EQ(t.window(1, 0.0, calls), "");
  ASSERT_EQ(t.window(1, kT, calls), "");
  EXPECT_EQ(printed, (std::vector<std::string>{"TOUT 1", "BALLA 0 0.000000 0", "TOUT 1",
                                               "BALLA 0 0.000000 0"}));

  // With water entering at 1e-3 kg/s, mass fraction 0, and leaving at the
  // same rate, the cell's fraction X (no decay, a tracer mass rate of
  // 1e-12 kg/s) is the one the listing shows for each source.
  const std::string X = E(rs.et.XTR(1, 1), 15, 8);
  const std::string x = E(rs.et.XTR(1, 1), 12, 5);
  const std::string flow = E(-1.0e-3 * rs.et.XTR(1, 1), 12, 5);
  const std::string listing = t.listing();
  EXPECT_NE(listing.find(lines({" ELEMENT E0001,   SOURCE INJ 1, TRACER TRC1 ",
                                " ---   Cell Mass Fraction = " + X +
                                    "        Injection Mass Fraction  =  0.00000000E+00",
                                "       H2O Injection Rate =  1.00000000E-03 kg/s   Tracer "
                                "Injection Rate    =  0.00000000E+00 kg/s",
                                " ELEMENT E0001,   SOURCE RAT 1, TRACER TRC1 ",
                                " ---   Cell Mass Fraction = " + X +
                                    "   Tracer Injection Rate =  1.00000000E-12 kg/s",
                                " ELEMENT E0001,   SOURCE PRO 1, TRACER TRC1 ",
                                " ---   Production Flow Rate = -1.00000E-03   Cell Mass Fraction = " +
                                    x + "   Tracer Flow Rate = " + flow})),
            std::string::npos)
      << listing;
  const std::string vers = rs.files.VERS.contents();
  const std::string record =
      "      LCYCIT   1.10      8 September 2000      EXECUTIVE ROUTINE FOR LAPLACE SPACE "
      "SOLUTION OF THE SOLUTE EQUATION(S)\n"
      "                                               - STEHFEST LT FORMULATION\n";
  ASSERT_NE(vers.find(record), std::string::npos) << vers;
  EXPECT_EQ(vers.find(record), vers.rfind(record));
}

// The solutes a carrier colloid holds irreversibly move with it: the chain
// they form decays over the carrier's window, and each holds its reference
// value in every element and injecting source.
TEST(Lcycit, CarriedChainMovesWithItsCarrier) {
  Mesh t = cells(2, 2, 3, 1);
  RunState& rs = t.rs;
  TracerTable& tr = rs.tr;
  tr.TRTYPE.set(1, "TC");
  tr.TRTYPE.set(2, "SI");
  tr.TRTYPE.set(3, "SI");
  tr.PCTYPE.set(2, "P");
  tr.PCTYPE.set(3, "D");
  tr.NDAUGH(2) = 1;
  tr.ALAMDA(2) = 1.0e-8;
  tr.ALAMDA(3) = 0.0;
  tr.MOLWT(2) = 238.0;
  tr.MOLWT(3) = 234.0;
  tr.X_Ref(2) = tr.XREF0(2) = 5.0e-4;
  tr.X_Ref(3) = tr.XREF0(3) = 1.0e-5;
  rs.trc.KCOLCA = 1;
  rs.trc.NCOLCA = 1;
  rs.trc.NSOLCA = 2;
  rs.rock.PORDIA.fill(1.0e-4);
  t.source(1, 1, 2.0e-3, 'C', {0.0, 1.0, 1.0});
  ASSERT_EQ(t.window(1), "");

  const double P = 5.0e-4 * std::exp(-1.0e-8 * kT);
  const double D = 1.0e-5 + (234.0 / 238.0) * (5.0e-4 - P);
  EXPECT_NEAR(tr.X_Ref(2), P, 1e-14 * P);
  EXPECT_NEAR(tr.X_Ref(3), D, 1e-14 * D);
  for (int j = 2; j <= 3; ++j) {
    for (int e = 1; e <= 2; ++e) EXPECT_EQ(rs.et.XTR(e, j), tr.X_Ref(j)) << e << "," << j;
    EXPECT_EQ(rs.gen.QTRAC(1, j), tr.X_Ref(j)) << j;
  }
}

}  // namespace
}  // namespace mirtal::test
