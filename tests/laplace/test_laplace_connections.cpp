// The connection terms of the Laplace-space systems that the column test
// leaves out, each against the element balances of balance.h: a colloid
// between two rocks in the Stehfest system and in both De Hoog passes, the
// surface diffusion of kinetically held solute, and the elements whose row
// holds their value.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "laplace/balance.h"
#include "laplace/laplace_assembly.h"
#include "laplace/laplace_system.h"
#include "solvers/lineq.h"
#include "tracer/tracer_printout.h"

namespace mirtal::test {
namespace {

template <class T>
void expect_system(RunState& rs, const Balance<T>& B, double x_ref) {
  expect_rows_near(assembled_matrix<T>(rs, B.n), B.M, B.n, 1e-13, "matrix");
  std::vector<T> rhs = B.rhs;
  for (T& v : rhs) v /= x_ref;
  expect_near(assembled_rhs<T>(rs, B.n), rhs, 1e-13, "right-hand side");
}

// A true colloid through E1 (rock 1), E2 (rock 2) and E3 (rock 1), with
// the accessibility factors 0.6 and 0.9 of the two rocks, or along other
// links of nel elements, all but E2 in rock 1.
struct Colloid : LaplaceSystem {
  struct Link {
    int a, b;
    double flo, upwt, dispersion;
    int upstream;  // IWORK5: the upstream element the first pass found
  };
  static std::vector<Link> two_links() {
    return {{1, 2, -1.0e-3, 0.8, 1.0e-6, 2}, {3, 2, 2.0e-3, 0.3, 2.0e-6, 3}};
  }
  const std::vector<Link> links;
  const double fc[2] = {0.6, 0.9};

  explicit Colloid(bool in_table, std::vector<Link> along = two_links(), int nel = 3)
      : LaplaceSystem({nel, nel, int(along.size()), 2, 1, 0, 20}), links(std::move(along)) {
    rs.tr.TRTYPE.set(1, "TC");
    rs.tr.X_Ref(1) = 1.0e-6;
    rs.elem.MATERIAL(2) = 2;
    rs.rt.F_C(1, 1) = fc[0];
    rs.rt.F_C(2, 1) = fc[1];
    std::vector<double> flows;
    for (size_t c = 0; c < links.size(); ++c) {
      const Link& l = links[c];
      connect(int(c + 1), l.a, l.b, 0.5, 0.5, 1.0, in_table ? l.flo : 0.0, l.dispersion);
      rs.conn.UPWT(int(c + 1)) = l.upwt;
      rs.conn.IWORK5(int(c + 1)) = l.upstream;
      flows.push_back(l.flo);
    }
    link();
    savecon("SAVECON_0a.txt", flows);
  }
  double FC(int e) const { return fc[rs.elem.MATERIAL(e) - 1]; }

  // How the flux of each formulation weights the colloid: 0 Stehfest, else
  // the De Hoog pass.
  template <class T>
  Balance<T> balance(T q, int pass) {
    Balance<T> B(3, {2.0, 2.0, 2.0});
    const double A = 0.3 * 1000.0;
    for (int e = 1; e <= 3; ++e) B.storage(e, q * A);
    for (int e = 1; e <= 3; ++e) B.constant(e, -A * rs.et.XTR(e, 1));
    for (const Link& l : links) {
      const double c = l.dispersion * 1000.0;  // area 1, distance 1
      T ca, cb;
      if (pass == 0) {
        // Each end's value scaled by the accessibility of the rock it enters.
        ca = l.flo * l.upwt * FC(l.b);
        cb = l.flo * (1 - l.upwt) * FC(l.a);
      } else {
        // Both by the rock downstream of the flow from the first end.
        const double f = FC(l.flo < 0 ? l.b : l.a);
        ca = l.flo * l.upwt * f;
        cb = l.flo * (1 - l.upwt) * f;
      }
      double da = -c, db = c;
      if (pass == 2) {
        if (l.upstream == l.b)
          da *= FC(l.b);
        else
          db *= FC(l.a);
      }
      B.flux(l.a, l.b, ca + da, cb + db);
    }
    return B;
  }
};

TEST(LaplaceConnections, ColloidBetweenTwoRocks) {
  {
    SCOPED_TRACE("Stehfest");
    Colloid t(false);
    for (int e = 1; e <= 3; ++e) t.rs.et.XTR(e, 1) = 1.0e-6 * e;
    LMULTI(t.rs, 1, 3.0e-6, 1);
    expect_system(t.rs, t.balance(3.0e-6, 0), 1.0e-6);
  }
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE("De Hoog pass " + std::to_string(pass));
    Colloid t(true);
    for (int e = 1; e <= 3; ++e) t.rs.et.XTR(e, 1) = 1.0e-6 * e;
    const cplx p(3.0e-6, 1.0e-6);
    HMULTI(t.rs, 1, p, 1, pass);
    expect_system(t.rs, t.balance(p, pass), 1.0e-6);
  }
}

// A solute held kinetically (linear model 4) in E1 (rock 1, tortuosity
// factor 0.5) and E2 (rock 2, Millington-Quirk tortuosity), next to the
// fixed-state E3 (rock 1, volume 1e21). Its held phases diffuse along the
// surfaces, driven by their whole transforms sigma X + S0 R at both ends:
// the part from the start amounts also between two active elements, and
// the fixed-state end's held transform as well as its start amounts.
struct SurfaceDiffusion : LaplaceSystem {
  const double Kd[2] = {2.0e-4, 5.0e-4}, del[2] = {1.0, 0.5}, rate[2] = {3.0e-7, 1.0e-7};
  const double S0[3] = {0.04, 0.01, 0.02};
  const double DS[2] = {1.0e-9, 2.0e-9};

  SurfaceDiffusion() : LaplaceSystem({3, 3, 2, 2, 1, 0, 20}) {
    RunState& r = rs;
    r.elem.MATERIAL(2) = 2;
    r.elem.VOLUME(3) = 1.0e21;
    r.elem.SLOLD(2) = 0.9;
    r.rock.POR(2) = 0.25;
    r.rock.TAUFAC(1) = 0.5;
    r.tr.ALAMDA(1) = 1.0e-9;
    for (int m = 1; m <= 2; ++m) {
      r.rt.NSORTP(m, 1, 1) = 4;
      r.rt.SORPAR(m, 1, 1) = Kd[m - 1];
      r.rt.SORPAR(m, 1, 2) = del[m - 1];
      r.rt.SORPAR(m, 1, 3) = rate[m - 1];
      r.rt.DS(m, 1) = DS[m - 1];
    }
    for (int e = 1; e <= 3; ++e) {
      r.et.XTR(e, 1) = 1.0e-3 * e;
      r.et.SORB1(e, 1) = S0[e - 1];
    }
    connect(1, 1, 2, 0.4, 0.6, 2.0, 0.0, 0.0);
    connect(2, 3, 1, 0.5, 0.5, 1.0, 0.0, 0.0);
    link();
    savecon("SAVECON_0a.txt", {0.0, 0.0});
  }

  template <class T>
  Balance<T> balance(T q) {
    Balance<T> B(3, {2.0, 2.0, 1.0e21});
    const double lambda = 1.0e-9;
    T sigma[3], start[3];  // S = sigma X + start
    for (int e = 1; e <= 3; ++e) {
      const int m = rs.elem.MATERIAL(e);
      const double phi = 0.3, S = rs.elem.SLOLD(e);
      const double A = phi * 1000.0 * S, b2 = (1 - phi) * 2600.0 * 1000.0;
      const T R = 1.0 / (q + lambda + rate[m - 1] * del[m - 1]);
      sigma[e - 1] = b2 * rate[m - 1] * Kd[m - 1] * R;
      start[e - 1] = S0[e - 1] * R;
      B.storage(e, (q + lambda) * (A + sigma[e - 1]));
      B.constant(e, (q + lambda) * start[e - 1] - S0[e - 1] - A * rs.et.XTR(e, 1));
    }
    B.hold(3, rs.et.XTR(3, 1) / q);
    auto tau = [&](int e) {
      return rs.elem.MATERIAL(e) == 1 ? 0.5 : std::cbrt(0.25) * std::pow(0.9, 7.0 / 3.0);
    };
    struct Link {
      int a, b;
      double d1, d2, area;
    };
    for (const Link& l : {Link{1, 2, 0.4, 0.6, 2.0}, Link{3, 1, 0.5, 0.5, 1.0}}) {
      const double Da = DS[rs.elem.MATERIAL(l.a) - 1] * tau(l.a);
      const double Db = DS[rs.elem.MATERIAL(l.b) - 1] * tau(l.b);
      const double L = l.d1 + l.d2;
      const double Dab = L * Da * Db / (l.d1 * Db + l.d2 * Da);  // through the two halves in series
      const double g = l.area * Dab / L;
      const int a = l.a - 1, b = l.b - 1;
      B.flux(l.a, l.b, -g * sigma[a], g * sigma[b], g * (start[b] - start[a]));
    }
    B.close();
    return B;
  }
};

TEST(LaplaceConnections, SurfaceDiffusionOfTheWholeHeldPhases) {
  {
    SCOPED_TRACE("Stehfest");
    SurfaceDiffusion t;
    LMULTI(t.rs, 1, 4.0e-7, 2);
    expect_system(t.rs, t.balance(4.0e-7), 1.0);
  }
  {
    SCOPED_TRACE("De Hoog");
    SurfaceDiffusion t;
    const cplx p(4.0e-7, 3.0e-7);
    HMULTI(t.rs, 1, p, 2, 1);
    expect_system(t.rs, t.balance(p), 1.0);
  }
}

// What the tracer printout shows of a Stehfest system's advection: the
// colloid's flux of each connection, the upstream element's value carried
// by the flow and weighted by the accessibility factor of the rock the flow
// enters, between two rocks (in either direction) and within one.
TEST(LaplaceConnections, ColloidFluxesThePrintoutShows) {
  // Fully upstream: the first element when the flow leaves it. E4 is in
  // rock 1 as E1 and E3 are.
  Colloid t(true,
            {{1, 2, -1.0e-3, 1.0, 0.0, 1}, {3, 2, 2.0e-3, 0.0, 0.0, 2}, {3, 4, -3.0e-3, 1.0, 0.0, 3}},
            4);
  RunState& rs = t.rs;
  const double X[4] = {1.0e-4, 2.0e-4, 3.0e-4, 4.0e-4};
  for (int e = 1; e <= 4; ++e) rs.et.XTR(e, 1) = X[e - 1];
  LMULTI(rs, 1, 1.0e-6, 1);

  Array1<double> gradient;
  ASSERT_TRUE(gradient.allocate(rs.NGRWRK));
  FluxBasis f;
  f.X = ElementValues(rs.et.XTR, 1);
  f.gradient = &gradient;
  f.tracer = 1;
  f.colloid = true;
  for (size_t c = 0; c < t.links.size(); ++c) {
    const Colloid::Link& l = t.links[c];
    const int from = l.flo < 0 ? l.a : l.b, to = l.flo < 0 ? l.b : l.a;
    const double want = l.flo * X[from - 1] * t.FC(to);
    EXPECT_DOUBLE_EQ(connection_flux(rs, f, int64_t(c + 1)).advective, want) << c + 1;
  }
}

// E2 of a column E1 - E2 - E3 with advection and dispersion, a production
// and an injection, changed by each case. A fixed-state element holds the
// transform of its value, decaying under the boundary decay, and so takes
// no source; an element without water holds its value as it is; one of
// volume exactly 1e20 keeps its balance but takes no flux.
TEST(LaplaceConnections, ElementsThatHoldTheirValue) {
  struct Case {
    std::string what, name;
    double volume, saturation;
    bool held, decays, sealed;
  };
  const std::vector<Case> cases = {
      {"fixed-state by its name", "E*002", 2.0, 1.0, true, true, false},
      {"fixed-state by its volume", "E0002", 1.0e21, 1.0, true, true, false},
      {"volume 1e20", "E0002", 1.0e20, 1.0, false, false, true},
      {"no water", "E0002", 2.0, 0.0, true, false, false},
  };
  const double lambda = 4.0e-9, X[3] = {1.0e-4, 2.0e-4, 3.0e-4};
  for (const Case& c : cases) {
    for (int flavour = 0; flavour < 2; ++flavour) {
      SCOPED_TRACE(c.what + (flavour == 0 ? ", Stehfest" : ", De Hoog"));
      LaplaceSystem t({3, 3, 2, 1, 1, 2, 20}, c.what);
      RunState& rs = t.rs;
      rs.elem.ELEM.set(2, c.name);
      rs.elem.VOLUME(2) = c.volume;
      rs.elem.SLOLD(2) = c.saturation;
      rs.tr.PCTYPE.set(1, "P");
      rs.tr.ALAMDA(1) = lambda;
      rs.tr.X_Ref(1) = 1.0e-4;
      rs.trc.BoundB = "DT";
      for (int e = 1; e <= 3; ++e) rs.et.XTR(e, 1) = X[e - 1];
      t.connect(1, 1, 2, 0.5, 0.5, 1.0, -1.0e-3, 1.0e-6);
      t.connect(2, 2, 3, 0.5, 0.5, 1.0, -1.0e-3, 1.0e-6);
      t.link();
      t.savecon("SAVECON_0a.txt", {-1.0e-3, -1.0e-3});
      const double produced = -5.0e-4, injected = 2.0e-3, fraction = 5.0e-4;
      t.source(1, 2, produced, 'C', {0.0});
      t.source(2, 2, injected, 'C', {fraction});

      auto expect = [&](auto q) {
        using T = decltype(q);
        Balance<T> B(3, {2.0, c.volume, 2.0});
        for (int e = 1; e <= 3; ++e) {
          const double A = 0.3 * 1000.0 * rs.elem.SLOLD(e);
          B.storage(e, (q + lambda) * A);
          B.constant(e, -A * X[e - 1]);
        }
        if (c.held) B.hold(2, c.decays ? X[1] / (q + lambda) : X[1] / q);
        B.sealed[1] = c.sealed;
        for (int a = 1; a <= 2; ++a) B.flux(a, a + 1, -1.0e-3 - 1.0e-3, 1.0e-3);
        B.self_inflow(2, T(produced));
        B.inflow(2, injected * (fraction / q));
        B.close();
        expect_system(rs, B, 1.0e-4);
        // No flux at all in a sealed row, however small.
        const int rows = std::is_same_v<T, double> ? 1 : 2;
        for (const Triad& x : triads(rs)) {
          if (c.sealed && (x.i + rows - 1) / rows == 2 && (x.j + rows - 1) / rows != 2) {
            EXPECT_EQ(x.a, 0.0) << x.i << "," << x.j;
          }
        }
        const std::vector<T> want = B.solve();
        LINEQ(rs, flavour == 0 ? 2 : 3, kRestoreCopy);
        ASSERT_EQ(rs.step.IFAIL, 0);
        for (int e = 1; e <= 3; ++e) {
          T got;
          if constexpr (std::is_same_v<T, double>)
            got = rs.prim.RES(e);
          else
            got = {rs.prim.RES(2 * e - 1), rs.prim.RES(2 * e)};
          EXPECT_LE(std::abs(1.0e-4 * got - want[size_t(e - 1)]), 1e-11 * std::abs(want[size_t(e - 1)]))
              << e;
        }
      };
      if (flavour == 0) {
        LMULTI(rs, 1, 2.0e-6, 1);
        expect(2.0e-6);
      } else {
        const cplx p(2.0e-6, 1.0e-6);
        HMULTI(rs, 1, p, 1, 1);
        expect(p);
      }
    }
  }
}

// An element without water and without any flow or dispersion to its
// neighbours: its row would hold nothing, yet the system is solved, with
// the element at its value.
TEST(LaplaceConnections, ElementWithoutWaterOrFlowKeepsTheSystemSolvable) {
  for (int flavour = 0; flavour < 2; ++flavour) {
    SCOPED_TRACE(flavour == 0 ? "Stehfest" : "De Hoog");
    LaplaceSystem t({2, 2, 1, 1, 1, 0, 20});
    RunState& rs = t.rs;
    rs.elem.SLOLD(2) = 0.0;
    rs.et.XTR(1, 1) = 1.0;
    rs.et.XTR(2, 1) = 3.0;
    t.connect(1, 1, 2, 0.5, 0.5, 1.0, 0.0, 0.0);
    t.link();
    t.savecon("SAVECON_0a.txt", {0.0});
    const cplx q = flavour == 0 ? cplx(0.5) : cplx(0.5, 0.25);
    if (flavour == 0)
      LMULTI(rs, 1, q.real(), 1);
    else
      HMULTI(rs, 1, q, 1, 1);
    LINEQ(rs, flavour == 0 ? 2 : 3, kRestoreCopy);
    ASSERT_EQ(rs.step.IFAIL, 0);
    const cplx x2 = flavour == 0 ? cplx(rs.prim.RES(2)) : cplx(rs.prim.RES(3), rs.prim.RES(4));
    EXPECT_LE(std::abs(x2 - 3.0 / q), 1e-14) << x2;
    const cplx x1 = flavour == 0 ? cplx(rs.prim.RES(1)) : cplx(rs.prim.RES(1), rs.prim.RES(2));
    EXPECT_LE(std::abs(x1 - 1.0 / q), 1e-14) << x1;
  }
}

}  // namespace
}  // namespace mirtal::test
