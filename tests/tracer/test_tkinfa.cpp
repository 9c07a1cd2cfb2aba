// The kinetic filtration factor: the release rate of each filtration model,
// the coefficient it stores, and the two single-collector correlations
// against their published formulas written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/tracer_tables.h"
#include "tracer/tkinfa.h"

namespace mirtal {
namespace {

using test::TracerTables;

// A colloid in one element: the colloid and grain data of the correlations.
struct Case {
  double dc = 1.0e-7, rhoc = 2000.0, dp = 2.0e-4, v = 1.0e-5, mu = 1.0e-3, rho = 1000.0;
  double phi = 0.3, alpha = 0.01, r = 1855.0, tref = 25.0;
};

constexpr double kG = 9.81;

double boltzmann_energy(const Case& c) { return 1.38048e-23 * (c.tref + 273.16f); }

// Yao, Habibian and O'Melia (1971): eta = eta_I + eta_D + eta_G onto one
// grain, and the rate 3(1 - phi)/(2 d_grain) alpha eta U per divisor.
double yao_rate(const Case& c, bool still = false) {
  const double interception = 1.5 * std::pow(c.dc / c.dp, 2);
  double diffusion = 0, gravity = 0;
  if (!still) {
    const double x = std::cbrt(boltzmann_energy(c) / (c.mu * c.dp * c.dc * c.v));
    diffusion = 0.9 * x * x;
    gravity = (c.rhoc - c.rho) * kG * c.dc * c.dc / (18.0 * c.mu * c.v);
  }
  const double eta = interception + diffusion + gravity;
  return 3.0 * (1.0 - c.phi) / (2.0 * c.dp) * c.alpha * eta * c.v / c.r;
}

// Rajagopalan and Tien (1976) with Happel's A_s, a Hamaker constant of
// 1e-20 J and the program's gravity number (with its factor 1/pi).
double happel_rate(const Case& c, bool settling = true) {
  const double g = std::pow(1.0 - c.phi, 1.0 / 3.0);
  const double As = 2.0 * (1.0 - std::pow(g, 5)) /
                    (2.0 - 3.0 * g + 3.0 * std::pow(g, 5) - 2.0 * std::pow(g, 6));
  const double hamaker = 1.0e-20;
  const double NLo = 4.0 * hamaker / (9.0 * M_PI * c.mu * c.dc * c.dc * c.v);
  const double NR = c.dc / c.dp;
  const double NG = (c.rhoc - c.rho) * kG * c.dc * c.dc / (18.0 * M_PI * c.mu * c.v);
  const double NPe = 3.0 * M_PI * c.mu * c.dc * c.dp * c.v / boltzmann_energy(c);
  double eta = g * g * As * std::pow(NLo, 1.0 / 8.0) * std::pow(NR, 15.0 / 8.0) +
               4.0 * std::pow(As, 1.0 / 3.0) * std::pow(NPe, -2.0 / 3.0);
  if (settling) eta += 0.003375 * g * g * As * std::pow(NG, 1.2) * std::pow(NR, -0.4);
  return 1.5 * (1.0 - c.phi) * eta * c.alpha * c.v / (c.dp * c.r);
}

// Element 1 of rock 1, tracer 1, as the case has it.
void load(TracerTables& t, const Case& c) {
  t.rs.elem.POROSITY(1) = c.phi;
  t.rs.elem.VABS(1) = c.v;
  t.rs.rock.PORDIA(1) = c.dp;
  t.rs.tr.COLDIA(1) = c.dc;
  t.rs.tr.COLDEN(1) = c.rhoc;
  t.rs.rt.A_C(1, 1) = c.alpha;
  t.rs.trc.TREF = c.tref;
}

TEST(Tkinfa, CorrelationsAgreeWithTheirPublishedForms) {
  std::vector<Case> cases(4);
  cases[1].phi = 0.45, cases[1].dc = 5.0e-7, cases[1].v = 3.0e-6, cases[1].tref = 10.0;
  cases[2].dp = 1.0e-3, cases[2].rhoc = 1050.0, cases[2].v = 2.0e-4, cases[2].r = 1.0;
  cases[3].alpha = 1.0, cases[3].mu = 1.3e-3, cases[3].rho = 999.7, cases[3].v = 1.0e-7;
  for (size_t q = 0; q < cases.size(); ++q) {
    const Case& c = cases[q];
    for (int kinetics : {5, 6}) {
      for (int k : {1, 2}) {
        TracerTables t;
        load(t, c);
        // A negative del is the ratio k-/k+.
        t.set_model(1, 1, k, 9, 7.0, -0.25, 3.0, kinetics);
        const double expected = kinetics == 5 ? yao_rate(c) : happel_rate(c);
        const double kminus = TKINFA(t.rs, kinetics, k, 1, 1, c.rho, c.r, c.mu);
        const double kplus = t.rs.rt.SORPAR(1, 1, 3 * k - 2);
        EXPECT_NEAR(kplus, expected, 1e-13 * expected) << q << " " << kinetics << " " << k;
        EXPECT_NEAR(kminus, 0.25 * expected, 1e-13 * expected);
        // The other set's slots are not touched.
        EXPECT_EQ(t.rs.rt.SORPAR(1, 1, k == 1 ? 4 : 1), 0.0);
        EXPECT_EQ(t.rs.rt.SORPAR(1, 1, 3 * k - 1), -0.25);
        EXPECT_EQ(t.rs.rt.SORPAR(1, 1, 3 * k), 3.0);
      }
    }
  }
  // The reference case: 1.92833e-8 and 8.05825e-8 1/s.
  EXPECT_NEAR(yao_rate(cases[0]), 1.92833e-8, 1e-13);
  EXPECT_NEAR(happel_rate(cases[0]), 8.05825e-8, 1e-13);
}

TEST(Tkinfa, ReleaseRateOfEachModel) {
  struct Row {
    int kinetics;
    double p1, p2, p3, v;
    double kminus;  // expected release rate
    double kplus;   // expected first slot afterwards
  };
  const double r = 1855.0, dp = 2.0e-4;
  const std::vector<Row> rows = {
      // Ks and k with a rate del, a ratio del, and none.
      {1, 2.0e-3, 0.5, 1.0e-4, 1e-5, 0.5 * 1.0e-4, 2.0e-3},
      {1, 2.0e-3, -0.5, 1.0e-4, 1e-5, 0.5 * 2.0e-3 * 1.0e-4, 2.0e-3},
      {1, 2.0e-3, 0.0, 1.0e-4, 1e-5, 0.0, 2.0e-3},
      // k+ and k- as given.
      {2, 3.0e-3, 4.0e-6, 9.0, 1e-5, 4.0e-6, 3.0e-3},
      // k+ = e |v| / r and e |v| / d_p, whatever the first slot held.
      {3, 99.0, 1.0e-7, 2.0, 1e-5, 1.0e-7, 2.0 * 1e-5 / r},
      {3, 99.0, -0.5, 2.0, 1e-5, 0.5 * 2.0 * 1e-5 / r, 2.0 * 1e-5 / r},
      {4, 99.0, -0.5, 4.0e-3, 1e-5, 1.0e-4, 2.0e-4},
      {4, 99.0, 0.0, 4.0e-3, 1e-5, 0.0, 2.0e-4},
      {4, 99.0, 3.0e-6, 4.0e-3, 0.0, 3.0e-6, 0.0},
  };
  for (const Row& w : rows) {
    TracerTables t;
    t.rs.elem.VABS(1) = w.v;
    t.rs.rock.PORDIA(1) = dp;
    t.set_model(1, 1, 1, 9, w.p1, w.p2, w.p3, w.kinetics);
    const double kminus = TKINFA(t.rs, w.kinetics, 1, 1, 1, 1000.0, r, 1e-3);
    EXPECT_NEAR(kminus, w.kminus, 1e-15 * std::fabs(w.kminus)) << w.kinetics << " " << w.p2;
    EXPECT_NEAR(t.rs.rt.SORPAR(1, 1, 1), w.kplus, 1e-15 * w.kplus) << w.kinetics;
  }
  // Values outside 1 to 6 take the second correlation.
  Case c;
  TracerTables t;
  load(t, c);
  t.set_model(1, 1, 1, 9, 0.0, -1.0, 0.0, 7);
  EXPECT_NEAR(TKINFA(t.rs, 7, 1, 1, 1, c.rho, c.r, c.mu), happel_rate(c),
              1e-13 * happel_rate(c));
}

// In still water the diffusion term of the second correlation is 0 times
// infinity; the rate is its limit, 0. The first keeps its interception term,
// which carries the speed as a factor.
TEST(Tkinfa, StillWater) {
  for (double v : {0.0, 1.0e-16, 1.0e-15}) {
    Case c;
    c.v = v;
    TracerTables t;
    load(t, c);
    t.set_model(1, 1, 2, 9, 5.0, -2.0, 0.0, 6);
    EXPECT_EQ(TKINFA(t.rs, 6, 2, 1, 1, c.rho, c.r, c.mu), 0.0) << v;
    EXPECT_EQ(t.rs.rt.SORPAR(1, 1, 4), 0.0);

    t.set_model(1, 1, 1, 9, 5.0, -2.0, 0.0, 5);
    const double kminus = TKINFA(t.rs, 5, 1, 1, 1, c.rho, c.r, c.mu);
    const double interception = yao_rate(c, true);
    EXPECT_NEAR(t.rs.rt.SORPAR(1, 1, 1), interception, 1e-15 * interception) << v;
    EXPECT_NEAR(kminus, 2.0 * interception, 2e-15 * interception);
  }
  // Just above the threshold both correlations have their whole form.
  Case c;
  c.v = 2.0e-15;
  TracerTables t;
  load(t, c);
  t.set_model(1, 1, 1, 9, 0.0, 1.0e-9, 0.0, 6);
  TKINFA(t.rs, 6, 1, 1, 1, c.rho, c.r, c.mu);
  EXPECT_NEAR(t.rs.rt.SORPAR(1, 1, 1), happel_rate(c), 1e-13 * happel_rate(c));
  TKINFA(t.rs, 5, 1, 1, 1, c.rho, c.r, c.mu);
  EXPECT_NEAR(t.rs.rt.SORPAR(1, 1, 1), yao_rate(c), 1e-13 * yao_rate(c));
}

// A colloid lighter than the water: the second correlation drops its
// settling term (its power of a negative gravity number has no value); the
// first keeps its signed gravity term.
TEST(Tkinfa, ColloidLighterThanWater) {
  Case c;
  c.rhoc = 950.0;
  TracerTables t;
  load(t, c);
  t.set_model(1, 1, 1, 9, 0.0, 1.0e-9, 0.0, 6);
  TKINFA(t.rs, 6, 1, 1, 1, c.rho, c.r, c.mu);
  const double expected = happel_rate(c, false);
  EXPECT_TRUE(std::isfinite(t.rs.rt.SORPAR(1, 1, 1)));
  EXPECT_NEAR(t.rs.rt.SORPAR(1, 1, 1), expected, 1e-13 * expected);
  TKINFA(t.rs, 5, 1, 1, 1, c.rho, c.r, c.mu);
  EXPECT_NEAR(t.rs.rt.SORPAR(1, 1, 1), yao_rate(c), 1e-13 * yao_rate(c));
  EXPECT_LT(yao_rate(c), yao_rate(Case{}));
}

TEST(Tkinfa, VersionRecordOnce) {
  TracerTables t;
  t.rs.elem.VABS(1) = 1e-5;
  t.rs.rock.PORDIA(1) = 2e-4;
  t.set_model(1, 1, 1, 9, 0.0, 1.0, 1.0, 4);
  filtration_release_rate(t.rs, 4, 1, 1, 1, 1000.0, 1.0, 1e-3);
  EXPECT_EQ(t.vers(), "");
  TKINFA(t.rs, 4, 1, 1, 1, 1000.0, 1.0, 1e-3);
  TKINFA(t.rs, 2, 1, 1, 1, 1000.0, 1.0, 1e-3);
  EXPECT_EQ(t.vers(),
            "\n      TKINFA   1.00      8 September 2000      FUNCTION TO COMPUTE THE COLLOID "
            "KINETIC FILTRATION FACTOR\n");
}

}  // namespace
}  // namespace mirtal
