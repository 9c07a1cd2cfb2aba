// The parent's amount that feeds its daughter, against the transform of the
// parent's whole amount A X(t) + S1(t) + S2(t) from the time-domain solution
// of each of its phases (held_phase.h), with amounts held at the start.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "laplace/held_phase.h"
#include "laplace/hpacon.h"
#include "laplace/lpacon.h"
#include "support/tracer_tables.h"
#include "tracer/t_sofi.h"

namespace mirtal {
namespace {

using namespace test;

struct Parent {
  std::string what;
  int m1, k1;
  double p1, p2, p3, S1_0;
  int m2, k2;
  double p4, p5, p6, S2_0;
};

const std::vector<Parent> kParents = {
    {"no sorption", 1, 0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0.0, 0.0},
    {"equilibrium", 1, 0, 2.0e-3, 0.0, 0.0, 0.0, 8, 0, 5.0e-3, 0.0, 0.0, 0.0},
    {"linear kinetic", 4, 0, 1.0e-3, 1.0, 2.0e-6, 3.0e-3, 1, 0, 1.0e-4, 0.0, 0.0, 0.0},
    {"filtered, chemical", 9, 2, 3.0e-4, 7.0e-7, 0.0, 2.0e-3, 7, 0, 4.0e-3, 1.0, 5.0e-7, 1.0e-3},
    {"filtered by speed", 9, 3, 0.0, -0.2, 30.0, 4.0e-3, 0, 0, 0.0, 0.0, 0.0, 9.0},
    {"filtered, Ks k", 9, 1, 2.0e-3, -0.5, 1.0e-5, 1.5e-3, 9, 5, 0.0, 2.0e-7, 0.0, 6.0e-4},
};

// Parent 1 and daughter 2 in element 1; the daughter's own models and its
// retained fraction differ from the parent's, and must not matter.
struct Chain {
  TracerTables t;
  const double lambda = 2.0e-6, xi = 0.6;
  double A = 0;  // the parent's liquid storage
  explicit Chain(const Parent& c) : t(1, 1, 2) {
    RunState& rs = t.rs;
    rs.elem.SLOLD(1) = 0.8;
    rs.rock.SWIMM(1) = 0.1;
    rs.elem.VABS(1) = 1.0e-5;
    rs.rock.PORDIA(1) = 2.0e-4;
    rs.tr.COLDIA.fill(1.0e-7);
    rs.tr.COLDEN.fill(2000.0);
    rs.rt.A_C.fill(0.01);
    rs.rt.XFERMI(1, 1) = xi;
    rs.tr.ALAMDA(1) = lambda;
    t.set_model(1, 1, 1, c.m1, c.p1, c.p2, c.p3, c.k1);
    t.set_model(1, 1, 2, c.m2, c.p4, c.p5, c.p6, c.k2);
    rs.rt.XFERMI(1, 2) = 0.3;
    rs.tr.ALAMDA(2) = 9.0e-6;
    rs.tr.ZETA(2) = 0.7;
    t.set_model(1, 2, 1, 9, 5.0e-1, 1.0e-3, 2.0, 2);
    t.set_model(1, 2, 2, 4, 1.0, 1.0, 1.0e-3);
    // What the parent's own solution left at the window's end.
    rs.et.SORB1(1, 1) = 77.0;
    rs.et.SORB2(1, 1) = 88.0;
    A = kRho * 0.3 * ((0.8 - 0.1) + xi * 0.1);
  }

  // The transforms of the parent's phases at q, from the time domain.
  Lc phase(const Parent& c, int j, Lc q) {
    if (j == 2 && c.m2 == 0) return 0;
    const SolidFactors f = solid_factors(t.rs, 1, kRho);
    double g = 0, k = 0;
    const bool kinetic = time_domain_rates(t.rs, 1, 1, j, f.r, f.s, g, k);
    return held(kinetic, g, k, lambda, j == 1 ? c.S1_0 : c.S2_0, q);
  }
  Lc whole(const Parent& c, Lc q) {
    return static_cast<L>(A) * dissolved(q) + phase(c, 1, q) + phase(c, 2, q);
  }
};

TEST(Hpacon, WholeAmountOfTheParent) {
  const std::vector<cplx> ps = {{6.0e-6, 0.0}, {6.0e-6, 3.0e-6}, {1.0e-3, 0.5}, {2.0e-7, -1.0e-6}};
  for (const Parent& c : kParents) {
    for (cplx p : ps) {
      Chain k(c);
      const cplx F = kXa / (p + kA);
      const cplx Y = HPACON(k.t.rs, 1, 1, 2, kRho, kMu, p, F, c.S1_0, c.S2_0);
      EXPECT_TRUE(near(lc(Y), k.whole(c, lc(p)), 1e-14)) << c.what << " " << p;
    }
  }
}

TEST(Lpacon, WholeAmountOfTheParent) {
  for (const Parent& c : kParents) {
    for (double s : {1.0e-7, 6.9e-6, 3.0e-3}) {
      Chain k(c);
      // The transforms the parent's own solution keeps.
      const double C = kXa / (s + kA);
      const double S1 = static_cast<double>(k.phase(c, 1, s).real());
      const double S2 = c.m2 == 0 ? 5.0 : static_cast<double>(k.phase(c, 2, s).real());
      const double Y = LPACON(k.t.rs, 1, 1, 2, kRho, kMu, s, C, S1, S2);
      EXPECT_TRUE(near(Y, k.whole(c, s), 1e-14)) << c.what << " " << s;
    }
  }
}

// With equilibrium phases only, the amount is (A + b2 xi Kd1 + b2 xi Kd2) F
// however the terms are retained; a dry element stores no liquid.
TEST(Hpacon, EquilibriumParent) {
  const Parent& c = kParents[1];
  Chain k(c);
  const SolidFactors f = solid_factors(k.t.rs, 1, kRho);
  const cplx p(1.0e-4, 2.0e-3), F(3.0e-7, -1.0e-7);
  const cplx expected = k.A * F + f.s * k.xi * c.p1 * F + f.s * k.xi * c.p4 * F;
  EXPECT_EQ(HPACON(k.t.rs, 1, 1, 2, kRho, kMu, p, F, 1.0, 2.0), expected);
  k.t.rs.tr.ZETA(2) = 0.0;
  EXPECT_EQ(HPACON(k.t.rs, 1, 1, 2, kRho, kMu, p, F, 0.0, 0.0), expected);
  EXPECT_EQ(LPACON(k.t.rs, 1, 1, 2, kRho, kMu, 1.0e-4, 3.0e-7, 4.0e-8, 5.0e-9),
            k.A * 3.0e-7 + 4.0e-8 + 5.0e-9);

  k.t.rs.elem.SLOLD(1) = 0.0;
  EXPECT_EQ(parent_liquid_storage(k.t.rs, 1, 1, kRho), 0.0);
  EXPECT_EQ(HPACON(k.t.rs, 1, 1, 2, kRho, kMu, p, F, 0.0, 0.0),
            f.s * k.xi * c.p1 * F + f.s * k.xi * c.p4 * F);
  EXPECT_EQ(LPACON(k.t.rs, 1, 1, 2, kRho, kMu, 1.0e-4, 3.0e-7, 4.0e-8, 5.0e-9), 4.0e-8 + 5.0e-9);
}

TEST(Pacon, VersionRecords) {
  Chain k(kParents[2]);
  const cplx p(1.0e-4, 1.0);
  HPACON(k.t.rs, 1, 1, 2, kRho, kMu, p, 1.0, 0.0, 0.0);
  HPACON(k.t.rs, 1, 1, 2, kRho, kMu, p, 1.0, 0.0, 0.0);
  LPACON(k.t.rs, 1, 1, 2, kRho, kMu, 1.0, 1.0, 0.0, 0.0);
  LPACON(k.t.rs, 1, 1, 2, kRho, kMu, 1.0, 1.0, 0.0, 0.0);
  EXPECT_EQ(k.t.vers(),
            "\n      HPACON   1.00      8 September 2000      FUNCTION TO COMPUTE LAPLACE SPACE "
            "CONTRIBUTION OF PARENTS IN THE DAUGHTER SOLUTION\n"
            "\n      LPACON   1.10      8 September 2000      FUNCTION TO COMPUTE LAPLACE SPACE "
            "CONTRIBUTION OF PARENTS IN THE DAUGHTER SOLUTION\n");
}

}  // namespace
}  // namespace mirtal
