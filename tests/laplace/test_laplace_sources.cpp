// The sources of the Laplace-space systems at a real Stehfest parameter
// and at a De Hoog parameter in both layouts, against the transforms of
// what each source injects worked out by hand: a constant value c has the
// transform c/q, one that decays from c at rate lambda c/(q + lambda), and
// the daughter of a decaying parent grows from the parent's transform P:
// (c + lambda_P (M_D/M_P) P)/(q + lambda_D).
#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "laplace/laplace_sources.h"
#include "laplace/laplace_system.h"
#include "solvers/triads.h"
#include "support/record_text.h"

namespace mirtal::test {
namespace {

// Tracers: 1 a parent, 2 its daughter, 3 neither. Elements 1 and 2 active
// (volumes 10 and 4), 3 inactive.
struct Sources : LaplaceSystem {
  Sources() : LaplaceSystem({3, 2, 1, 1, 3, 1, 20}) {
    rs.elem.VOLUME(1) = 10.0;
    rs.elem.VOLUME(2) = 4.0;
    TracerTable& t = rs.tr;
    t.PCTYPE.set(1, "P");
    t.PCTYPE.set(2, "D");
    t.IDPARE(2) = 1;
    t.ALAMDA(1) = 1.0e-9;
    t.ALAMDA(2) = 3.0e-9;
    t.ALAMDA(3) = 7.0e-9;
    t.MOLWT(1) = 238.0;
    t.MOLWT(2) = 234.0;
  }
  // The system as the element pass leaves it: a zero diagonal per element.
  void empty_system(bool complex) {
    rs.sys.NZ = 0;
    for (int e = 1; e <= 2; ++e) {
      if (complex)
        append_complex_triads(rs, e, e, 0.0);
      else
        append_triad(rs, e, e, 0.0);
    }
    rs.prim.RES.fill(0.0);
  }
};

// Of the parameter q and of the parent's injection transform P.
using Fn = std::function<cplx(cplx, cplx)>;

struct Case {
  std::string what;
  int n, e;
  double rate;
  char option;
  double x;
  Fn G;               // the transform of the injected value
  Fn change;          // the change of the element's right-hand side
  double diagonal;    // the change of its diagonal
  double lambda1 = 1.0e-9;
  int idpare2 = 1;
};

const cplx kParentInjection(2.0e-3, -1.0e-3);  // QTRLAP of the parent, for its daughter
const double kGrowth = 1.0e-9 * (234.0 / 238.0);

Fn none() {
  return [](cplx, cplx) { return cplx(0); };
}

const std::vector<Case> kCases = {
    {"injection", 3, 1, 3.0, 'C', 0.01, [](cplx q, cplx) { return 0.01 / q; },
     [](cplx q, cplx) { return -0.3 * (0.01 / q); }, 0},
    {"no water", 3, 1, 0.0, 'C', 0.01, [](cplx q, cplx) { return 0.01 / q; }, none(), 0},
    {"tracer mass rate", 3, 1, 0.0, 'C', -1.0e-6, [](cplx q, cplx) { return -1.0e-6 / q; },
     [](cplx q, cplx) { return -1.0e-7 / q; }, 0},
    {"the same as water with it", 3, 1, 1.0, 'C', 1.0e-6, [](cplx q, cplx) { return 1.0e-6 / q; },
     [](cplx q, cplx) { return -1.0e-7 / q; }, 0},
    {"tracer mass rate, whatever the water", 3, 1, 2.0, 'C', -1.0e-6,
     [](cplx q, cplx) { return -1.0e-6 / q; }, [](cplx q, cplx) { return -1.0e-7 / q; }, 0},
    {"decaying, of no chain", 3, 1, 1.0, 'D', 1.0e-6, [](cplx q, cplx) { return 1.0e-6 / q; },
     [](cplx q, cplx) { return -0.1 * (1.0e-6 / q); }, 0},
    {"decaying parent", 1, 1, 1.0, 'D', 1.0e-6, [](cplx q, cplx) { return 1.0e-6 / (q + 1.0e-9); },
     [](cplx q, cplx) { return -0.1 * (1.0e-6 / (q + 1.0e-9)); }, 0},
    {"parent too slow to decay", 1, 1, 1.0, 'D', 1.0e-6, [](cplx q, cplx) { return 1.0e-6 / q; },
     [](cplx q, cplx) { return -0.1 * (1.0e-6 / q); }, 0, 1.0e-21},
    {"daughter of a decaying parent", 2, 2, 2.0, 'D', 1.0e-6,
     [](cplx q, cplx P) { return (1.0e-6 + kGrowth * P) / (q + 3.0e-9); },
     [](cplx q, cplx P) { return -0.5 * ((1.0e-6 + kGrowth * P) / (q + 3.0e-9)); }, 0},
    {"daughter of a parent that does not decay", 2, 2, 2.0, 'D', 1.0e-6,
     [](cplx q, cplx) { return 1.0e-6 / q; }, [](cplx q, cplx) { return -0.5 * (1.0e-6 / q); }, 0, 1.0e-21},
    {"daughter naming itself its parent", 2, 2, 2.0, 'D', 1.0e-6,
     [](cplx q, cplx) { return 1.0e-6 / (q + 3.0e-9); },
     [](cplx q, cplx) { return -0.5 * (1.0e-6 / (q + 3.0e-9)); }, 0, 1.0e-9, 2},
    {"production", 3, 2, -2.0, 'C', 0.01, none(), none(), -0.5},
    {"inactive element", 3, 3, 1.0, 'C', 0.01, none(), none(), 0},
    {"no element", 3, 0, 1.0, 'C', 0.01, none(), none(), 0},
};

void expect_close(cplx got, cplx want, const std::string& what) {
  EXPECT_LE(std::abs(got - want), 1e-14 * std::abs(want)) << what << ": " << got << " vs " << want;
}

// One source of each case at the Stehfest parameter s and at a De Hoog p
// in the real (k = 0) and the complex layout.
TEST(LaplaceSources, EachKindOfSource) {
  const double s = 2.0e-4;
  const cplx p(2.0e-4, 5.0e-4);
  for (const Case& c : kCases) {
    for (int flavour = 0; flavour < 3; ++flavour) {
      const int k = flavour == 1 ? 0 : 3;
      const bool complex = flavour == 2;
      const cplx q = flavour == 0 ? cplx(s) : flavour == 1 ? cplx(p.real()) : p;
      SCOPED_TRACE(c.what + (flavour == 0 ? ", Stehfest" : flavour == 1 ? ", De Hoog k = 0" : ", De Hoog"));
      Sources t;
      RunState& rs = t.rs;
      rs.tr.ALAMDA(1) = c.lambda1;
      rs.tr.IDPARE(2) = c.idpare2;
      t.source(1, c.e, c.rate, c.option, {0, 0, 0});
      rs.gen.QTRAC(1, c.n) = c.x;
      rs.gen.QTRLAP(1, c.n, k) = 9.0;
      // Stehfest reads the real part; at k = 0 the parent's transforms are real.
      rs.gen.QTRLAP(1, 1, k) = flavour == 1 ? cplx(kParentInjection.real()) : kParentInjection;
      const cplx P = complex ? kParentInjection : cplx(kParentInjection.real());
      t.empty_system(complex);
      if (flavour == 0)
        LQTRCR(rs, c.n, s, k);
      else
        HQTRCR(rs, c.n, q, k);

      expect_close(rs.gen.QTRLAP(1, c.n, k), c.G(q, P), "transform");
      for (int e = 1; e <= 2; ++e) {
        const cplx change = e == c.e ? c.change(q, P) : cplx(0);
        const double diagonal = e == c.e ? c.diagonal : 0.0;
        if (complex) {
          expect_close({rs.prim.RES(2 * e - 1), rs.prim.RES(2 * e)}, change, "right-hand side");
          EXPECT_EQ(rs.sys.CO(4 * e - 3), diagonal);
          EXPECT_EQ(rs.sys.CO(4 * e - 2), 0.0);
          EXPECT_EQ(rs.sys.CO(4 * e - 1), 0.0);
          EXPECT_EQ(rs.sys.CO(4 * e), diagonal);
        } else {
          expect_close(rs.prim.RES(e), change.real(), "right-hand side");
          EXPECT_EQ(rs.sys.CO(e), diagonal);
        }
      }
      EXPECT_EQ(rs.sys.NZ, complex ? 8 : 2);
    }
  }
}

// A source's element may hold its known value, fixed-state or without
// water: its row takes nothing, and the transform of what is injected is
// kept all the same.
TEST(LaplaceSources, SourceInAnElementThatHoldsItsValue) {
  const double s = 2.0e-4;
  const cplx p(2.0e-4, 5.0e-4);
  for (const std::string held : {"fixed-state", "no water"}) {
    for (const double rate : {3.0, -3.0}) {
      for (int flavour = 0; flavour < 2; ++flavour) {
        SCOPED_TRACE(held + (rate > 0 ? ", injection" : ", production") +
                     (flavour == 0 ? ", Stehfest" : ", De Hoog"));
        Sources t;
        RunState& rs = t.rs;
        if (held == "fixed-state")
          rs.elem.ELEM.set(1, "E*001");
        else
          rs.elem.SLOLD(1) = 0.0;
        t.source(1, 1, rate, 'C', {0, 0, 0.01});
        t.empty_system(flavour == 1);
        if (flavour == 0)
          LQTRCR(rs, 3, s, 1);
        else
          HQTRCR(rs, 3, p, 1);
        for (int r = 1; r <= (flavour == 0 ? 2 : 4); ++r) EXPECT_EQ(rs.prim.RES(r), 0.0) << r;
        for (int64_t k = 1; k <= rs.sys.NZ; ++k) EXPECT_EQ(rs.sys.CO(k), 0.0) << k;
        const cplx want = rate > 0 ? (flavour == 0 ? cplx(0.01 / s) : 0.01 / p) : cplx(0);
        expect_close(rs.gen.QTRLAP(1, 3, 1), want, "transform");
      }
    }
  }
}

// The in-growth of X_LAPL and XH_LAPL comes from tracer n - 1 whatever
// tracer the second argument names; only n itself selects the plain decay.
TEST(LaplaceSources, ChainTransforms) {
  Sources t;
  RunState& rs = t.rs;
  rs.tr.MOLWT(3) = 230.0;
  const double s = 1.0e-8;
  const double growth = 3.0e-9 * (230.0 / 234.0);
  EXPECT_DOUBLE_EQ(X_LAPL(rs, 3, 3, s, 2.0, 5.0), 2.0 / (7.0e-9 + s));
  EXPECT_DOUBLE_EQ(X_LAPL(rs, 3, 1, s, 2.0, 5.0), (2.0 + growth * 5.0) / (7.0e-9 + s));
  const cplx p(1.0e-8, 2.0e-8), F(5.0, -1.0);
  const cplx plain = XH_LAPL(rs, 3, 3, p, 2.0, F), grown = XH_LAPL(rs, 3, 1, p, 2.0, F);
  EXPECT_LE(std::abs(plain - 2.0 / (p + 7.0e-9)), 1e-15 * std::abs(plain));
  const cplx want = (2.0 + growth * F) / (p + 7.0e-9);
  EXPECT_LE(std::abs(grown - want), 1e-15 * std::abs(want));
}

TEST(LaplaceSources, VersionRecordsAndDebugHeaders) {
  Sources t;
  RunState& rs = t.rs;
  rs.par.MOP(4) = 1;
  rs.tr.NTRDLT(1) = 7;
  t.source(1, 1, 1.0, 'D', {1.0e-6, 0, 0});
  for (int pass = 0; pass < 2; ++pass) {
    t.empty_system(false);
    LQTRCR(rs, 1, 1.0e-4, 1);
  }
  t.empty_system(true);
  HQTRCR(rs, 1, cplx(1.0e-4, 1.0e-4), 1);
  const std::string L = " +>+>+>+>+> SUBROUTINE LQTRACR <+<+<+<+<+ Tracer # 1:TRC1  ---   [ntrdlt] = [    7]";
  const std::string H = " +>+>+>+>+> SUBROUTINE HQTRCR <+<+<+<+<+ Tracer # 1:TRC1  ---   [ntrdlt] = [    7]";
  EXPECT_EQ(t.listing(), lines({"", L, "", "", L, "", "", H, ""}));
  EXPECT_EQ(
      rs.files.VERS.contents(),
      lines({"",
             "      LQTRCR   1.0      15 SEPTEMBER 1998      ASSEMBLE ALL SOURCE AND SINK TERMS IN THE "
             "LAPLACE-SPACE TRACER EQUATION(S) ",
             tab(48, "- STEHFEST LT FORMULATION"), "",
             "      X_LAPL   1.00      8 December 2000      FUNCTION TO COMPUTE LAPLACE SPACE "
             "CONCENTRATION OF RADIOACTIVELY DECAYING SPECIES",
             "",
             "      HQTRCR   1.0      29 SEPTEMBER 1998      ASSEMBLE ALL SOURCE AND SINK TERMS IN THE "
             "LAPLACE-SPACE TRACER EQUATION(S)",
             tab(48, "- DeHOOG LT FORMULATION"), "",
             "      XH_LAPL  1.00      8 December 2000      FUNCTION TO COMPUTE LAPLACE SPACE "
             "CONCENTRATION OF RADIOACTIVELY DECAYING SPECIES"}));
}

}  // namespace
}  // namespace mirtal::test
