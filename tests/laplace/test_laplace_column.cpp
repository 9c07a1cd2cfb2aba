// A short column through both assemblies: every coefficient and right-hand
// side against the balance of each element written out process by process
// (balance.h), the order and layout of the triads, the source transforms,
// and the system solved by the solver driver against LAPACK's solution of
// that balance.
//
// E1 and E2 are active in rock 1, E3 is fixed-state by its name ("E*003"),
// E4 is an inactive boundary element; both of rock 2. Water flows from E4
// through E1 and E2 into E3; a fourth connection names no second element.
// Tracer 1 is a decaying parent with an equilibrium primary and a linear
// kinetic secondary phase; tracer 2 its daughter, kinetic in the primary
// and in equilibrium in the secondary phase. Sources: an injection of
// water with tracer, a tracer mass rate, a production well, a decaying
// injection, and one in the inactive element.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <type_traits>
#include <vector>

#include "laplace/balance.h"
#include "laplace/laplace_assembly.h"
#include "laplace/laplace_system.h"
#include "solvers/lineq.h"

namespace mirtal::test {
namespace {

const Phase kParent[2] = {{1, 2.0e-4, 0, 0}, {7, 1.0e-4, 0.5, 1.0e-7}};
const Phase kDaughter[2] = {{4, 3.0e-4, 1.0, 2.0e-7}, {1, 1.0e-4, 0, 0}};

const double kVolume[4] = {2.0, 3.0, 4.0, 5.0};
const double kPorosity[4] = {0.3, 0.25, 0.2, 0.2};
const double kSaturation[4] = {1.0, 0.8, 1.0, 1.0};
const double kDensity[4] = {1000.0, 1010.0, 990.0, 1000.0};
const double kXTR[2][4] = {{3.0e-4, 1.0e-4, 5.0e-4, 8.0e-4}, {2.0e-5, 1.0e-5, 4.0e-5, 6.0e-5}};
const double kSorb1[2][2] = {{0.06, 0.02}, {0.01, 0.004}};
const double kSorb2[2][2] = {{0.003, 0.001}, {0.002, 0.001}};
const double kLambda[2] = {2.0e-9, 5.0e-9};
const double kXRef[2] = {1.0e-3, 1.0e-4};
const double kMolwt[2] = {238.0, 234.0};
const double kFlow = -2.0e-3;  // every connection: from its first element into its second

struct Link {
  int a, b;
  double d1, d2, area, upwt, dispersion;
};
const Link kLinks[3] = {{1, 2, 0.5, 0.5, 1.5, 1.0, 2.0e-6},
                        {2, 3, 0.5, 1.0, 1.0, 0.7, 1.0e-6},
                        {4, 1, 1.0, 0.5, 1.5, 1.0, 1.5e-6}};

struct Source {
  int e;
  double rate;
  char option;
  double x[2];
};
const Source kSources[5] = {{1, 1.0e-3, 'C', {1.0e-2, 0.0}},
                            {2, 0.0, 'C', {-3.0e-10, -1.0e-11}},
                            {2, -5.0e-4, 'C', {0.0, 0.0}},
                            {1, 2.0e-4, 'D', {4.0e-3, 1.0e-3}},
                            {4, 1.0, 'C', {1.0, 1.0}}};

// The parent's transforms as its own solution would have left them: its
// dissolved value in every element, its held phases in the active ones.
const double kParentDissolved[4] = {2.5e-4, 1.5e-4, 4.5e-4, 7.0e-4};
const double kParentHeld[2][2] = {{0.05, 0.002}, {0.03, 0.001}};

LaplaceSizes column_sizes() { return {4, 3, 4, 2, 2, 5, 20}; }

// `in_table`: the flows are those of the connection table (De Hoog), else
// those of the SAVECON file, the table holding none (Stehfest).
void column(LaplaceSystem& t, bool in_table) {
  RunState& rs = t.rs;
  ElementTable& E = rs.elem;
  for (int e = 1; e <= 4; ++e) {
    E.VOLUME(e) = kVolume[e - 1];
    E.POROSITY(e) = kPorosity[e - 1];
    E.SLOLD(e) = kSaturation[e - 1];
    E.MATERIAL(e) = e <= 2 ? 1 : 2;
    t.density(e, kDensity[e - 1]);
    for (int n = 1; n <= 2; ++n) rs.et.XTR(e, n) = kXTR[n - 1][e - 1];
  }
  E.ELEM.set(3, "E*003");
  rs.rock.SWIMM(1) = 0.1;
  rs.rock.DROK(2) = 2000.0;
  rs.rt.XFERMI(1, 1) = 0.5;
  rs.rt.XFERMI(1, 2) = 0.8;
  for (int j = 1; j <= 2; ++j) {
    set_phase(rs, 1, j, kParent[j - 1]);
    set_phase(rs, 2, j, kDaughter[j - 1]);
  }
  for (int n = 1; n <= 2; ++n)
    for (int e = 1; e <= 2; ++e) {
      rs.et.SORB1(e, n) = kSorb1[n - 1][e - 1];
      rs.et.SORB2(e, n) = kSorb2[n - 1][e - 1];
    }
  TracerTable& tr = rs.tr;
  for (int n = 1; n <= 2; ++n) {
    tr.ALAMDA(n) = kLambda[n - 1];
    tr.X_Ref(n) = kXRef[n - 1];
    tr.MOLWT(n) = kMolwt[n - 1];
  }
  tr.PCTYPE.set(1, "P");
  tr.PCTYPE.set(2, "D");
  tr.NDAUGH(1) = 1;
  tr.IDPARE(2) = 1;
  rs.trc.BoundB = "DT";
  for (int c = 1; c <= 3; ++c) {
    const Link& l = kLinks[c - 1];
    t.connect(c, l.a, l.b, l.d1, l.d2, l.area, in_table ? kFlow : 0.0, l.dispersion);
    rs.conn.UPWT(c) = l.upwt;
  }
  t.connect(4, 2, 0, 0.5, 0.5, 1.0, 0.0, 0.0);
  for (int j = 1; j <= 5; ++j) {
    const Source& s = kSources[j - 1];
    t.source(j, s.e, s.rate, s.option, {s.x[0], s.x[1]});
  }
  t.link();
  t.savecon("SAVECON_0a.txt", {kFlow, kFlow, kFlow, 9.9});
}

// The parent's values at parameter q of index k, put where its executive
// leaves them.
template <class T>
void parent_values(RunState& rs, T q, int k) {
  for (int e = 1; e <= 4; ++e) rs.lap.FLAP2(e, k) = kParentDissolved[e - 1] / q;
  for (int e = 1; e <= 2; ++e)
    rs.lap.FLAP(e, k) = {kParentHeld[e - 1][0] / std::real(q), kParentHeld[e - 1][1] / std::real(q)};
}

// The transform of a held phase of tracer n: S = sigma F + start term, with
// dS/dt = g X - (k + lambda) S for a kinetic one.
template <class T>
struct Held {
  T sigma, start;  // start: the part of the phase's rate of change that its amount S0 gives
};
template <class T>
Held<T> held(const Phase& p, double b2, double xi, T q, double lambda, double S0) {
  if (p.model == 1) return {b2 * xi * p.p1, T(-S0)};
  const T R = 1.0 / (q + lambda + p.p3 * p.p2);
  return {b2 * xi * p.p3 * p.p1 * R, (q + lambda) * S0 * R - S0};
}

// T double: Stehfest, whose daughter takes its parent's held phases from
// FLAP; T cplx: De Hoog, whose daughter forms them from the parent's
// amounts at the window start.
template <class T>
Balance<T> column_balance(RunState& rs, int n, T q, int k) {
  Balance<T> B(3, std::vector<double>(kVolume, kVolume + 4));
  const double lambda = kLambda[n - 1];
  const double lP = kLambda[0], growth = kLambda[0] * (kMolwt[1] / kMolwt[0]);
  const bool daughter = n == 2;
  auto parent_dissolved = [&](int e) -> T {
    if constexpr (std::is_same_v<T, double>)
      return rs.lap.FLAP2(e, k).real();
    else
      return rs.lap.FLAP2(e, k);
  };

  // The boundary elements decay as members of the chain.
  for (int e : {3, 4}) {
    const double X0 = kXTR[n - 1][e - 1];
    const T v = daughter ? (X0 + growth * parent_dissolved(e)) / (q + lambda) : X0 / (q + lambda);
    if (e == 3)
      B.hold(3, v);
    else
      B.set_value(4, v);
  }

  for (int e = 1; e <= 2; ++e) {
    const double phi = kPorosity[e - 1], rho = kDensity[e - 1], S = kSaturation[e - 1];
    const double xi = n == 1 ? 0.5 : 0.8;
    const double A = phi * rho * (S - 0.1 + xi * 0.1);
    const double b2 = (1 - phi) * 2600.0 * rho;
    const Phase* phases = daughter ? kDaughter : kParent;
    const Held<T> h1 = held(phases[0], b2, xi, q, lambda, kSorb1[n - 1][e - 1]);
    const Held<T> h2 = held(phases[1], b2, xi, q, lambda, kSorb2[n - 1][e - 1]);
    B.storage(e, (q + lambda) * (A + h1.sigma + h2.sigma));
    B.constant(e, h1.start + h2.start - A * kXTR[n - 1][e - 1]);
    if (daughter) {
      // The parent's whole amount decays into the daughter.
      const double AP = phi * rho * (S - 0.1 + 0.5 * 0.1);
      T Y;
      if constexpr (std::is_same_v<T, double>) {
        Y = AP * parent_dissolved(e) + rs.lap.FLAP(e, k).real() + rs.lap.FLAP(e, k).imag();
      } else {
        const T F = parent_dissolved(e);
        const Held<T> p1 = held(kParent[0], b2, 0.5, q, lP, kSorb1[0][e - 1]);
        const Held<T> p2 = held(kParent[1], b2, 0.5, q, lP, kSorb2[0][e - 1]);
        const T S2 = p2.sigma * F + kSorb2[0][e - 1] / (q + lP + kParent[1].p3 * kParent[1].p2);
        Y = AP * F + p1.sigma * F + S2;
      }
      B.constant(e, -growth * Y);
    }
  }

  for (const Link& l : kLinks) {
    const double c = l.area * l.dispersion * (kDensity[l.a - 1] + kDensity[l.b - 1]) / 2 / (l.d1 + l.d2);
    B.flux(l.a, l.b, kFlow * l.upwt - c, kFlow * (1 - l.upwt) + c);
  }

  for (const Source& s : kSources) {
    const double x = s.x[n - 1];
    if (s.rate < 0) {
      B.self_inflow(s.e, s.rate);
    } else if (x < 0) {
      B.inflow(s.e, -x / q);
    } else {
      T G = x / q;
      if (s.option == 'D')
        G = daughter ? (x + growth * (s.x[0] / (q + lP))) / (q + lambda) : x / (q + lambda);
      B.inflow(s.e, s.rate * G);
    }
  }
  B.close();
  return B;
}

// The transform of each source's injected value.
template <class T>
std::vector<T> injected(int n, T q) {
  const double lP = kLambda[0], growth = kLambda[0] * (kMolwt[1] / kMolwt[0]);
  const double lambda = kLambda[n - 1];
  std::vector<T> G;
  for (const Source& s : kSources) {
    const double x = s.x[n - 1];
    if (s.e > 3 || s.rate < 0)
      G.push_back(T(0));
    else if (s.option == 'D')
      G.push_back(n == 2 ? (x + growth * (s.x[0] / (q + lP))) / (q + lambda) : x / (q + lambda));
    else
      G.push_back(x / q);
  }
  return G;
}

template <class T>
void expect_system(RunState& rs, int n, const Balance<T>& B) {
  const std::string what = "tracer " + std::to_string(n);
  expect_rows_near(assembled_matrix<T>(rs, 3), B.M, 3, 1e-13, what + " matrix");
  std::vector<T> rhs = B.rhs;
  for (T& v : rhs) v /= kXRef[n - 1];
  expect_near(assembled_rhs<T>(rs, 3), rhs, 1e-13, what + " right-hand side");
}

template <class T>
void expect_sources(RunState& rs, int n, int k, T q) {
  const std::vector<T> G = injected(n, q);
  for (int j = 1; j <= 5; ++j) {
    const cplx got = rs.gen.QTRLAP(j, n, k), want = G[size_t(j - 1)];
    EXPECT_NEAR(got.real(), want.real(), 1e-14 * std::abs(want)) << "source " << j;
    EXPECT_NEAR(got.imag(), want.imag(), 1e-14 * std::abs(want)) << "source " << j;
  }
}

// Diagonals first, then per connection the couplings of two active ends:
// none into the fixed-state E3's unknown, the one of its row (zero, as its
// row takes no flux), none across to the inactive E4.
const std::vector<std::pair<int, int>> kOrder = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 1}, {3, 2}};

TEST(LaplaceColumn, StehfestRowsOfParentAndDaughter) {
  LaplaceSystem t(column_sizes());
  column(t, false);
  RunState& rs = t.rs;
  const double s = 5.0e-6;
  const int k = 3;

  LMULTI(rs, 1, s, k);
  std::vector<std::pair<int, int>> order;
  for (const Triad& x : triads(rs)) order.push_back({x.i, x.j});
  EXPECT_EQ(order, kOrder);
  EXPECT_EQ(rs.sys.CO(3), 1.0);
  EXPECT_EQ(rs.sys.CO(6), 0.0);
  expect_system(rs, 1, column_balance(rs, 1, s, k));
  expect_sources(rs, 1, k, s);
  // The flows came from the SAVECON file, the one without a second element's as well.
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(rs.conn.FLO(c), kFlow) << c;
  EXPECT_EQ(rs.conn.FLO(4), 9.9);
  // The advecting flow of each connection, for the printouts.
  EXPECT_DOUBLE_EQ(rs.sys.WORKR2(2), kFlow);
  // Nothing of the gradients is left in the solvers' work array.
  for (int64_t p = 1; p <= rs.sys.RWORK.size(); ++p) ASSERT_EQ(rs.sys.RWORK(p), 0.0) << p;

  parent_values(rs, s, k);
  LMULTI(rs, 2, s, k);
  expect_system(rs, 2, column_balance(rs, 2, s, k));
  expect_sources(rs, 2, k, s);
}

TEST(LaplaceColumn, DeHoogRowsInTheRealAndTheComplexLayout) {
  LaplaceSystem t(column_sizes());
  column(t, true);
  RunState& rs = t.rs;
  const double T = 1.0e6, gamma = 6.0 / T;
  keep_window_start(rs, 1);
  // The parent's held amounts have moved on to the window's end.
  rs.et.SORB1(1, 1) = rs.et.SORB2(1, 1) = rs.et.SORB2(2, 1) = 99.0;

  for (int k : {0, 1, 4}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    const cplx p(gamma, k * 3.141592653589793 / T);
    // The system of k = 0 is real, the others complex.
    auto expect = [&](int n) {
      const Balance<cplx> B = column_balance(rs, n, p, k);
      if (k == 0)
        expect_system(rs, n, real_part(B));
      else
        expect_system(rs, n, B);
      expect_sources(rs, n, k, p);
    };
    // The parent's own amounts at the start of the window.
    rs.et.SORB1(1, 1) = kSorb1[0][0];
    rs.et.SORB2(1, 1) = kSorb2[0][0];
    rs.et.SORB2(2, 1) = kSorb2[0][1];
    HMULTI(rs, 1, p, k, 1);
    const std::vector<Triad> x = triads(rs);
    if (k == 0) {
      std::vector<std::pair<int, int>> order;
      for (const Triad& y : x) order.push_back({y.i, y.j});
      EXPECT_EQ(order, kOrder);
    } else {
      // Four triads per coefficient, in the order (Re,Re), (Re,Im), (Im,Re), (Im,Im).
      ASSERT_EQ(x.size(), 4 * kOrder.size());
      for (size_t c = 0; c < kOrder.size(); ++c) {
        const auto [i, j] = kOrder[c];
        const Triad* q = &x[4 * c];
        const std::pair<int, int> want[4] = {
            {2 * i - 1, 2 * j - 1}, {2 * i - 1, 2 * j}, {2 * i, 2 * j - 1}, {2 * i, 2 * j}};
        for (int m = 0; m < 4; ++m) EXPECT_EQ(std::make_pair(q[m].i, q[m].j), want[m]) << c << "," << m;
      }
    }
    expect(1);

    rs.et.SORB1(1, 1) = rs.et.SORB2(1, 1) = rs.et.SORB2(2, 1) = 99.0;
    parent_values(rs, p, k);
    HMULTI(rs, 2, p, k, 1);
    expect(2);
  }
}

TEST(LaplaceColumn, StehfestSystemSolvedByTheDriver) {
  LaplaceSystem t(column_sizes());
  column(t, false);
  RunState& rs = t.rs;
  const double s = 5.0e-6;
  LMULTI(rs, 1, s, 2);
  parent_values(rs, s, 2);
  LMULTI(rs, 2, s, 2);
  const std::vector<double> want = column_balance(rs, 2, s, 2).solve();
  LINEQ(rs, 2, kRestoreCopy);
  ASSERT_EQ(rs.step.IFAIL, 0);
  for (int e = 1; e <= 3; ++e)
    EXPECT_NEAR(kXRef[1] * rs.prim.RES(e), want[size_t(e - 1)], 1e-11 * std::abs(want[size_t(e - 1)]))
        << e;
}

TEST(LaplaceColumn, DeHoogSystemSolvedByTheDriver) {
  LaplaceSystem t(column_sizes());
  column(t, true);
  RunState& rs = t.rs;
  rs.trc.LPLACE = 1;
  rs.trc.LPTYPE = "HOOG";
  const cplx p(6.0e-6, 2 * 3.141592653589793e-6);
  keep_window_start(rs, 1);
  HMULTI(rs, 1, p, 2, 1);
  parent_values(rs, p, 2);
  HMULTI(rs, 2, p, 2, 1);
  const std::vector<cplx> want = column_balance(rs, 2, p, 2).solve();
  LINEQ(rs, 3, kRestoreCopy);
  ASSERT_EQ(rs.step.IFAIL, 0);
  for (int e = 1; e <= 3; ++e) {
    const cplx got = kXRef[1] * cplx(rs.prim.RES(2 * e - 1), rs.prim.RES(2 * e));
    EXPECT_LE(std::abs(got - want[size_t(e - 1)]), 1e-11 * std::abs(want[size_t(e - 1)])) << e;
  }
}

}  // namespace
}  // namespace mirtal::test
