// The time-domain held amounts of every sorption and filtration model: the
// isotherms, and for the kinetic models the weighted implicit step of
// dS/dt = G - (R + lambda) S, checked through the step's own equation and
// the balance of the held amount (transfer in, decay out).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/tracer_tables.h"
#include "tracer/t_sofi.h"

namespace mirtal {
namespace {

using test::TracerTables;

constexpr double kRho = 1000.0, kMu = 1.0e-3;

TEST(TSofi, EquilibriumIsotherms) {
  struct Row {
    int model, set;
    double p1, p2, f, X;
    double held;  // the isotherm, with r = 2000 and s = rho r
  };
  const double r = 2000.0, s = kRho * r;
  const std::vector<Row> rows = {
      {1, 1, 1.0e-3, 0.0, 1.0, 1.0e-6, 2.0e-3},
      {1, 2, 1.0e-3, 0.0, 0.4, 1.0e-6, 0.4 * 2.0e-3},
      {8, 1, 5.0e-2, 0.0, 1.0, 3.0e-7, 5.0e-2 * s * 3.0e-7},
      // Langmuir: s K1 f X / (1 + K2 C), C = rho f X.
      {2, 1, 2.0e-3, 5.0e2, 0.5, 4.0e-4, s * 2.0e-3 * 0.5 * 4.0e-4 / (1.0 + 5.0e2 * 0.2)},
      {2, 2, 2.0e-3, 0.0, 1.0, 1.0e-6, 2.0e-3 * s * 1.0e-6},
      // Freundlich: r KF C^n.
      {3, 1, 3.0e-3, 0.7, 1.0, 1.0e-5, r * 3.0e-3 * std::pow(1.0e-2, 0.7)},
      {3, 2, 3.0e-3, 1.0, 0.5, 1.0e-5, r * 3.0e-3 * 0.5e-2},
      // A negative Newton iterate holds nothing (the power has no value there).
      {3, 1, 3.0e-3, 0.7, 1.0, -1.0e-9, 0.0},
      {3, 1, 3.0e-3, 0.7, 1.0, 0.0, 0.0},
  };
  for (const Row& w : rows) {
    for (int flag : {0, 1}) {
      TracerTables t;
      t.set_model(1, 1, w.set, w.model, w.p1, w.p2, 0.0);
      t.rs.rt.XFERMI(1, 1) = w.f;
      double out1 = -1, out2 = -1, out3 = -1;
      T_SOFI(t.rs, 1, 1, r, s, kRho, kMu, 1, w.set, w.X, flag, 7.0, out1, out2, out3);
      EXPECT_NEAR(out1, w.held, 1e-15 * w.held) << w.model << " set " << w.set << " X " << w.X;
      EXPECT_EQ(out2, 0.0);
      EXPECT_EQ(out3, 0.0);
    }
  }
  // A set without a model holds nothing.
  TracerTables t;
  double out1 = -1, out2 = -1, out3 = -1;
  T_SOFI(t.rs, 1, 1, r, kRho * r, kRho, kMu, 1, 2, 1.0, 1, 1.0, out1, out2, out3);
  EXPECT_EQ(out1 + out2 + out3, 0.0);
}

// A kinetic case: the model, its rates as the model defines them, and the step.
struct Kinetic {
  std::string what;
  int model, kinetics;
  double p1, p2, p3;
  double gain_per_X;  // G / Xw for the linear models, or 0
  double R;           // loss rate
};

// G from the model's own formula at the weighted mass fraction Xw.
double gain(const Kinetic& c, double r, double s, double f, double Xw) {
  const double C = kRho * f * Xw;
  if (c.model == 5) return r * c.p3 * c.p1 * C / (1.0 + c.p2 * C);
  if (c.model == 6) return r * c.p3 * c.p1 * std::pow(C, c.p2);
  return c.gain_per_X * s * f * Xw;
}

TEST(TSofi, KineticStepBalancesTheHeldAmount) {
  const double r = 1855.0, s = kRho * r, dp = 2.0e-4, v = 1.0e-5;
  const std::vector<Kinetic> cases = {
      // Linear kinetic: gain k Kd, loss k del (del is 0 or 1 after input).
      {"linear", 4, 0, 1.0e-3, 1.0, 2.0e-6, 2.0e-6 * 1.0e-3, 2.0e-6},
      {"linear, no release", 4, 0, 1.0e-3, 0.0, 2.0e-6, 2.0e-6 * 1.0e-3, 0.0},
      {"chemical", 7, 0, 4.0e-3, 1.0, 5.0e-7, 5.0e-7 * 4.0e-3, 5.0e-7},
      {"Langmuir", 5, 0, 2.0e-3, 3.0e2, 1.0e-6, 0.0, 1.0e-6},
      {"Freundlich", 6, 0, 3.0e-3, 0.8, 4.0e-6, 0.0, 4.0e-6},
      // Filtration: gain k+ (k Ks for model 1), loss k-.
      {"filtration Ks, del rate", 9, 1, 2.0e-3, 3.0e-7, 1.0e-5, 1.0e-5 * 2.0e-3, 1.0e-5 * 3.0e-7},
      {"filtration Ks, del ratio", 9, 1, 2.0e-3, -0.5, 1.0e-5, 1.0e-5 * 2.0e-3,
       1.0e-5 * 0.5 * 2.0e-3},
      {"filtration k+ k-", 9, 2, 3.0e-4, 7.0e-7, 0.0, 3.0e-4, 7.0e-7},
      {"filtration e/r, del ratio", 9, 3, 0.0, -0.2, 30.0, 30.0 * v / r, 0.2 * 30.0 * v / r},
      {"filtration e/d_p, del rate", 9, 4, 0.0, 1.0e-8, 0.02, 0.02 * v / dp, 1.0e-8},
  };
  struct Weighting {
    double wdexp, wdimp;
  };
  for (const Kinetic& c : cases) {
    for (Weighting w : {Weighting{0.0, 1.0}, Weighting{0.5, 0.5}}) {
      for (int set : {1, 2}) {
        TracerTables t;
        TracerOptions& o = t.rs.trc;
        o.WDEXP = w.wdexp;
        o.WDIMP = w.wdimp;
        t.rs.elem.POROSITY(1) = 0.3;
        t.rs.elem.VABS(1) = v;
        t.rs.rock.PORDIA(1) = dp;
        t.set_model(1, 1, set, c.model, c.p1, c.p2, c.p3, c.kinetics);
        const double f = 0.8, dt = 3.0e4, lambda = 1.0e-6, X_old = 2.0e-6, X = 5.0e-6;
        const double S_old = 4.0e-3;
        t.rs.rt.XFERMI(1, 1) = f;
        t.rs.tr.Dt_t(1) = dt;
        t.rs.tr.ALAMDA(1) = lambda;
        t.rs.lap.FLAP2(1, 0) = {X_old, 9.0};

        double held_eq = 0, S_new = 0, transfer = 0, implicit = 0, unused = 0;
        T_SOFI(t.rs, 1, 1, r, s, kRho, kMu, 1, set, X, 1, S_old, held_eq, S_new, transfer);
        T_SOFI(t.rs, 1, 1, r, s, kRho, kMu, 1, set, X, 0, S_old, unused, unused, implicit);

        const std::string at = c.what + " wdimp " + std::to_string(w.wdimp) + " set " +
                               std::to_string(set);
        const double Xw = w.wdexp * X_old + w.wdimp * X;
        const double G = gain(c, r, s, f, Xw);
        const double Sw = w.wdexp * S_old + w.wdimp * S_new;
        // Rounding of the amounts themselves, and of the gain.
        const double tol = 1e-12 * dt * G + 1e-14 * S_old;
        EXPECT_EQ(held_eq, 0.0) << at;
        // The step's equation: (S_new - S_old)/dt = G - (R + lambda) Sw.
        EXPECT_NEAR(S_new - S_old, dt * (G - (c.R + lambda) * Sw), tol) << at;
        // What comes from the liquid, net of release; decay takes the rest.
        EXPECT_NEAR(transfer, dt * G - dt * c.R * Sw, tol) << at;
        EXPECT_NEAR(S_new - S_old, transfer - dt * lambda * Sw, tol) << at;
        EXPECT_NEAR(implicit, 1.0 / (1.0 + dt * w.wdimp * (c.R + lambda)), 1e-15) << at;
        if (w.wdexp == 0.0) {
          EXPECT_NEAR(S_new, (S_old + dt * G) / (1.0 + dt * (c.R + lambda)), 1e-15 * S_new) << at;
        }
      }
    }
  }
}

// A Newton iterate below 0 gains nothing by the Freundlich power (which has
// no value there); the held amount only releases and decays.
TEST(TSofi, NegativeIterateGainsNothingByFreundlich) {
  TracerTables t;
  t.set_model(1, 1, 1, 6, 3.0e-3, 0.8, 4.0e-6);
  t.rs.tr.Dt_t(1) = 1.0e4;
  t.rs.tr.ALAMDA(1) = 1.0e-6;
  double e = 0, S = 0, transfer = 0;
  T_SOFI(t.rs, 1, 1, 1855.0, kRho * 1855.0, kRho, kMu, 1, 1, -2.0e-9, 1, 5.0e-3, e, S, transfer);
  EXPECT_DOUBLE_EQ(S, 5.0e-3 / (1.0 + 1.0e4 * (4.0e-6 + 1.0e-6)));
  EXPECT_DOUBLE_EQ(transfer, -1.0e4 * 4.0e-6 * S);
}

// The correlations' coefficient is the element's own: it is stored in the
// set's first slot and used there for the gain; a secondary set keeps to
// slots 4 to 6.
TEST(TSofi, FiltrationSetsKeepToTheirSlots) {
  TracerTables t(2, 2, 1);
  const double v = 4.0e-6, r = 1000.0;
  t.rs.elem.VABS(2) = v;
  t.rs.elem.MATERIAL(2) = 2;
  t.rs.rock.PORDIA(2) = 1.0e-4;
  t.set_model(2, 1, 1, 9, 11.0, 12.0, 13.0, 2);
  t.set_model(2, 1, 2, 9, 55.0, -1.0, 0.5, 4);
  double e = 0, S = 0, transfer = 0;
  T_SOFI(t.rs, 2, 1, r, kRho * r, kRho, kMu, 2, 2, 1.0e-6, 1, 0.0, e, S, transfer);
  const double kplus = 0.5 * v / 1.0e-4;
  EXPECT_EQ(t.rs.rt.SORPAR(2, 1, 4), kplus);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(t.rs.rt.SORPAR(2, 1, j), 10.0 + j);
  // Fully implicit from nothing: dt G / (1 + dt (k- + lambda)), k- = k+.
  const double G = kRho * r * 1.0 * kplus * 1.0e-6;
  EXPECT_NEAR(S, G / (1.0 + kplus), 1e-15 * S);
  EXPECT_EQ(t.vers(),
            "\n      T_SOFI   1.00     14 December  2002      Compute all sorption/filtration "
            "terms in the solute equation\n"
            "\n      TKINFA   1.00      8 September 2000      FUNCTION TO COMPUTE THE COLLOID "
            "KINETIC FILTRATION FACTOR\n");
}

TEST(TSofi, SolidFactors) {
  TracerTables t(3, 2, 1);
  t.rs.elem.POROSITY(1) = 0.25;
  t.rs.elem.POROSITY(2) = 0.999995;
  t.rs.elem.POROSITY(3) = 1.0;
  t.rs.elem.MATERIAL(3) = 2;
  t.rs.rock.DROK(1) = 2600.0;
  t.rs.rock.PORDIA(1) = 2.0e-3;
  t.rs.rock.PORDIA(2) = 1.0e-8;
  const SolidFactors a = solid_factors(t.rs, 1, 998.0);
  EXPECT_EQ(a.r, 0.75 * 2600.0);
  EXPECT_EQ(a.s, 998.0 * 0.75 * 2600.0);
  // An element that is all pore: no solid mass, the grain surface per volume.
  const SolidFactors b = solid_factors(t.rs, 2, 998.0);
  EXPECT_EQ(b.r, 1.0);
  EXPECT_EQ(b.s, 500.0);
  const SolidFactors c = solid_factors(t.rs, 3, 998.0);
  EXPECT_EQ(c.r, 1.0);
  EXPECT_EQ(c.s, 0.0);
}

}  // namespace
}  // namespace mirtal
