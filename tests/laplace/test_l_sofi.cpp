// The Laplace-space held phases against the Laplace transform of their
// time-domain solution (held_phase.h), at real and complex parameters.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "laplace/held_phase.h"
#include "laplace/l_sofi.h"
#include "support/tracer_tables.h"
#include "tracer/t_sofi.h"

namespace mirtal {
namespace {

using namespace test;

struct Phase {
  std::string what;
  int model, kinetics;
  double p1, p2, p3;
};

const std::vector<Phase> kPhases = {
    {"linear equilibrium", 1, 0, 2.0e-3, 0.0, 0.0},
    {"equilibrium filtration", 8, 0, 5.0e-2, 0.0, 0.0},
    {"linear kinetic", 4, 0, 1.0e-3, 1.0, 2.0e-6},
    {"linear kinetic, no release", 4, 0, 1.0e-3, 0.0, 2.0e-6},
    {"chemical", 7, 0, 4.0e-3, 1.0, 5.0e-7},
    {"filtration Ks k del", 9, 1, 2.0e-3, -0.5, 1.0e-5},
    {"filtration k+ k-", 9, 2, 3.0e-4, 7.0e-7, 0.0},
    {"filtration e/r", 9, 3, 0.0, -0.2, 30.0},
    {"filtration correlation", 9, 5, 0.0, 2.0e-7, 0.0},
};

// Element 1 of rock 1, tracer 1, with the phase as set j.
struct Element {
  TracerTables t;
  double b1 = 0, b2 = 0;
  const double xi = 0.7, lambda = 1.5e-6, S0 = 3.0e-3;
  Element(const Phase& ph, int j) {
    t.rs.elem.VABS(1) = 1.0e-5;
    t.rs.rock.PORDIA(1) = 2.0e-4;
    t.rs.tr.COLDIA(1) = 1.0e-7;
    t.rs.tr.COLDEN(1) = 2000.0;
    t.rs.rt.A_C(1, 1) = 0.01;
    t.rs.rt.XFERMI(1, 1) = xi;
    t.rs.tr.ALAMDA(1) = lambda;
    t.set_model(1, 1, j, ph.model, ph.p1, ph.p2, ph.p3, ph.kinetics);
    (j == 1 ? t.rs.et.SORB1 : t.rs.et.SORB2)(1, 1) = S0;
    (j == 1 ? t.rs.et.SORB2 : t.rs.et.SORB1)(1, 1) = 11.0;  // the other phase's amount
    const SolidFactors f = solid_factors(t.rs, 1, kRho);
    b1 = f.r;
    b2 = f.s;
  }

  // The transforms of S(t) and of dS/dt + lambda S at q.
  void transforms(int j, Lc q, Lc& S, Lc& balance) {
    double g = 0, k = 0;
    const bool kinetic = time_domain_rates(t.rs, 1, 1, j, b1, b2, g, k);
    S = held(kinetic, g, k, lambda, S0, q);
    balance = (q + static_cast<L>(lambda)) * S - static_cast<L>(S0);
  }
};

TEST(LSofi, DeHoogAgainstTheTimeDomainSolution) {
  const std::vector<cplx> ps = {{6.0e-6, 0.0}, {6.0e-6, 3.0e-6}, {1.0e-3, 0.5}, {2.0e-7, -1.0e-6}};
  for (const Phase& ph : kPhases) {
    for (int j : {1, 2}) {
      for (cplx p : ps) {
        Element e(ph, j);
        SorbedPhaseSums<cplx>& sums = dehoog_sums(e.t.rs);
        cplx sigma, t;
        L_SOFI(e.t.rs, 1, 3, 1, e.b1, e.b2, kRho, kMu, 1, j, p, sigma, t);
        Lc S, balance;
        e.transforms(j, lc(p), S, balance);
        const cplx F = kXa / (p + kA);
        const std::string at = ph.what + " phase " + std::to_string(j);
        // The phase: sigma F plus the start amount's part.
        EXPECT_TRUE(near(lc(sigma * F + sums.SORINI(1)), S, 1e-14)) << at << " " << p;
        EXPECT_EQ(sums.SORCOF(1), sigma) << at;
        // The assembly puts (p + lambda) sigma F on the left and t on the
        // right; t = S0 ((p + lambda) R - 1) rounds to a few units of S0.
        EXPECT_TRUE(near(lc((p + e.lambda) * sigma * F + t), balance, 1e-14, 1e-15 * e.S0))
            << at << " " << p;
        if (ph.model == 1 || ph.model == 8) {
          EXPECT_EQ(t, cplx(-e.S0)) << at;
          EXPECT_EQ(sums.SORINI(1), cplx(0.0)) << at;
          EXPECT_EQ(sigma.imag(), 0.0);
        }
      }
    }
  }
}

TEST(LSofi, StehfestAgainstTheTimeDomainSolution) {
  for (const Phase& ph : kPhases) {
    for (int j : {1, 2}) {
      for (double s : {1.0e-7, 6.9e-6, 3.0e-3}) {
        const std::string at = ph.what + " phase " + std::to_string(j);
        Element e(ph, j);
        SorbedPhaseSums<double>& sums = stehfest_sums(e.t.rs);
        double sigma = 0, t = 0;
        L_SOFI(e.t.rs, 1, 1, e.b1, e.b2, kRho, kMu, 1, j, s, 1, sigma, t);
        Lc S, balance;
        e.transforms(j, Lc(s), S, balance);
        const double F = kXa / (s + kA);
        EXPECT_TRUE(near(Lc(sigma * F + sums.SORINI(1)), S, 1e-14)) << at << " " << s;
        EXPECT_EQ(sums.SORCOF(1), sigma);
        EXPECT_TRUE(near(Lc((s + e.lambda) * sigma * F + t), balance, 1e-14, 1e-15 * e.S0))
            << at << " " << s;

        // After a solve: t is the factor of the start amount, nothing is added.
        double sigma0 = 0, R = 0;
        L_SOFI(e.t.rs, 1, 1, e.b1, e.b2, kRho, kMu, 1, j, s, 0, sigma0, R);
        EXPECT_EQ(sigma0, sigma);
        EXPECT_EQ(sums.SORCOF(1), sigma);
        const bool equilibrium = ph.model == 1 || ph.model == 8;
        EXPECT_EQ(R == 0.0, equilibrium) << at;
        EXPECT_EQ(sums.SORINI(1), e.S0 * R) << at;
      }
    }
  }
}

TEST(LSofi, PhasesAddUp) {
  Element e(kPhases[2], 1);
  e.t.set_model(1, 1, 2, 9, 3.0e-4, 7.0e-7, 0.0, 2);
  e.t.rs.et.SORB2(1, 1) = 5.0e-4;
  SorbedPhaseSums<cplx>& sums = dehoog_sums(e.t.rs);
  sums.SORCOF(1) = sums.SORINI(1) = 0.0;
  const cplx p(2.0e-6, 1.0e-6);
  cplx s1, t1, s2, t2;
  L_SOFI(e.t.rs, 1, 1, 1, e.b1, e.b2, kRho, kMu, 1, 1, p, s1, t1);
  L_SOFI(e.t.rs, 1, 1, 1, e.b1, e.b2, kRho, kMu, 1, 2, p, s2, t2);
  const cplx R1 = 1.0 / (p + e.lambda + 2.0e-6), R2 = 1.0 / (p + e.lambda + 7.0e-7);
  EXPECT_TRUE(near(lc(sums.SORCOF(1)), lc(s1 + s2), 1e-15));
  EXPECT_TRUE(near(lc(sums.SORINI(1)), lc(e.S0 * R1 + 5.0e-4 * R2), 1e-14));
  EXPECT_TRUE(near(lc(s2), lc(e.b2 * e.xi * 3.0e-4 * R2), 1e-14));
}

TEST(LSofi, Edges) {
  // Equilibrium with Kd = 2, xi = 1, b2 = 1.5e3: sigma = 3e3 and t = -S0 at every parameter.
  Element e({"", 1, 0, 2.0, 0.0, 0.0}, 1);
  e.t.rs.rt.XFERMI(1, 1) = 1.0;
  for (cplx p : {cplx(1.0e-3, 0.0), cplx(1.0e-3, 7.0)}) {
    cplx sigma, t;
    L_SOFI(e.t.rs, 1, 0, 1, 1.0, 1.5e3, kRho, kMu, 1, 1, p, sigma, t);
    EXPECT_EQ(sigma, cplx(3.0e3));
    EXPECT_EQ(t, cplx(-e.S0));
  }
  EXPECT_EQ(dehoog_sums(e.t.rs).SORINI(1), cplx(0.0));
  // A linear kinetic phase without a rate: R = 1/(q + lambda), no exchange.
  Element k({"", 4, 0, 1.0e-3, 1.0, 0.0}, 2);
  double sigma = 0, t = 0;
  L_SOFI(k.t.rs, 1, 1, k.b1, k.b2, kRho, kMu, 1, 2, 3.0e-6, 1, sigma, t);
  EXPECT_EQ(sigma, 0.0);
  EXPECT_NEAR(t, 0.0, 1e-16 * k.S0);
  EXPECT_DOUBLE_EQ(stehfest_sums(k.t.rs).SORINI(1), k.S0 / (3.0e-6 + k.lambda));
  // The sums cover the element table.
  EXPECT_EQ(stehfest_sums(k.t.rs).SORCOF.size(), k.t.rs.dims.MNEL);
}

// One record per flavour, each on its own first call; the filtration
// factor's record is written where it is first evaluated.
TEST(LSofi, VersionRecords) {
  Element e(kPhases[6], 1);
  cplx sigma, t;
  double s = 0, u = 0;
  L_SOFI(e.t.rs, 1, 0, 1, e.b1, e.b2, kRho, kMu, 1, 1, cplx(1.0e-3, 1.0), sigma, t);
  L_SOFI(e.t.rs, 1, 1, 1, e.b1, e.b2, kRho, kMu, 1, 1, cplx(1.0e-3, 2.0), sigma, t);
  L_SOFI(e.t.rs, 1, 1, e.b1, e.b2, kRho, kMu, 1, 1, 1.0e-3, 1, s, u);
  const std::string record =
      "\n      L_SOFI   1.00     14 December  2002      Compute all sorption/filtration terms in "
      "the solute equation\n";
  EXPECT_EQ(e.t.vers(),
            record +
                "\n      HKINFA   1.00      1 September 2000      FUNCTION TO COMPUTE LAPLACE "
                "SPACE CONTRIBUTION OF PARENTS IN THE DAUGHTER SOLUTION\n" +
                record +
                "\n      LKINFA   1.00      8 September 2000      FUNCTION TO COMPUTE COLLOID "
                "KINETIC FILTRATION FACTORS\n");
}

}  // namespace
}  // namespace mirtal
