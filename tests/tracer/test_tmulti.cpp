// The time-domain tracer assembly on small rows of elements: the balance of
// a closed element (storage with sorption and retardation, decay weighted
// between the time levels, the parent's in-growth), the sinks and sources
// with their time tables, the fluxes through the connections with their
// Jacobian triads, and the convergence measure. Expected values come from
// the physics of each term: the mass held per bulk volume, the mass carried
// by the water, the Fickian flux, the mass decayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tracer/time_domain_fixture.h"
#include "tracer/tmulti.h"

namespace mirtal {
namespace {

using test::TimeDomain;
using test::TimeDomainSizes;

constexpr double kRho = 1000.0, kPhi = 0.25;
// Solid mass per bulk volume of the fixture's rocks.
constexpr double kBulk = (1.0 - kPhi) * 2000.0;

// The residual of element i as mass per bulk volume.
double residual(const TimeDomain& f, int i, int n = 1) {
  return f.rs.prim.RES(i) * f.rs.tr.X_Ref(n);
}

// A closed element holding X_old = 2e-6 at the start of the sub-step, its
// tracer sorbing linearly (Kd) and decaying, evaluated at a new mass
// fraction at the second iteration: the residual is the change of the mass
// held, R rho phi (X - X_old), plus the mass decayed over Dt, weighted
// between the two levels, and the diagonal is minus its derivative.
TEST(Tmulti, ClosedElementStoresRetardedMassAndDecaysWithBothWeightings) {
  struct Case {
    double WDEXP, Kd;
  } cases[] = {{0.0, 0.0}, {0.5, 0.0}, {0.0, 1.0e-4}, {0.5, 1.0e-4}};
  for (const Case& c : cases) {
    TimeDomain f({1, 1});
    f.rs.trc.WDEXP = c.WDEXP;
    f.rs.trc.WDIMP = 1.0 - c.WDEXP;
    f.rs.rt.SORPAR(1, 1, 1) = c.Kd;
    f.rs.tr.X_Ref(1) = 1.0e-6;
    f.decaying(1, 1000.0);
    const double Dt = 50.0, lambda = std::log(2.0) / 1000.0;
    f.rs.tr.Dt_t(1) = Dt;
    f.X(1) = 2.0e-6;
    TMULTI(f.rs, 1, 1.0, 1.0, 1, Dt / 100.0);
    const double R = 1.0 + kBulk * c.Kd / kPhi;  // retardation factor
    const double held_old = R * kRho * kPhi * 2.0e-6;
    // The first iteration sees only the decay of the start-of-step mass.
    EXPECT_NEAR(residual(f, 1), lambda * Dt * held_old, 1.0e-12 * held_old);

    for (double X : {1.5e-6, 1.8e-6}) {
      f.rs.elem.XTRNEW(1) = X;
      TMULTI(f.rs, 1, 1.0, 1.0, 2, Dt / 100.0);
      const double held = R * kRho * kPhi * X;
      const double decayed = lambda * Dt * ((1.0 - c.WDEXP) * held + c.WDEXP * held_old);
      EXPECT_NEAR(residual(f, 1), held - held_old + decayed, 1.0e-9 * held_old)
          << "WDEXP " << c.WDEXP << " Kd " << c.Kd;
      EXPECT_NEAR(f.rs.sys.CO(1), -R * kRho * kPhi * (1.0 + (1.0 - c.WDEXP) * lambda * Dt),
                  1.0e-6 * R * kRho * kPhi);
    }
    // Trapezoidal (or implicit) decay of the held mass balances exactly.
    const double kept = (1.0 - c.WDEXP * lambda * Dt) / (1.0 + (1.0 - c.WDEXP) * lambda * Dt);
    f.rs.elem.XTRNEW(1) = 2.0e-6 * kept;
    TMULTI(f.rs, 1, 1.0, 1.0, 3, Dt / 100.0);
    EXPECT_NEAR(residual(f, 1), 0.0, 1.0e-15 * held_old);
    EXPECT_EQ(f.rs.sys.NZ, 1);
  }
}

// Kinetic sorption (model 4, rate k toward Kd, release del): the residual
// is the liquid's change plus what moved onto the solid over the sub-step,
// and the pair (X, S) that makes it vanish solves the implicit step
//   rho phi (X - X0) + (S - S0) = 0,  S - S0 = Dt k (Kd rho_b rho X - del S).
TEST(Tmulti, KineticSorptionMovesMassBetweenLiquidAndSolid) {
  TimeDomain f({1, 1});
  const double Kd = 2.0e-4, del = 0.5, k = 1.0e-3, Dt = 200.0, X0 = 1.0e-6, S0 = 1.0e-5;
  f.rs.rt.NSORTP(1, 1, 1) = 4;
  f.rs.rt.SORPAR(1, 1, 1) = Kd;
  f.rs.rt.SORPAR(1, 1, 2) = del;
  f.rs.rt.SORPAR(1, 1, 3) = k;
  f.rs.tr.Dt_t(1) = Dt;
  f.X(1) = X0;
  f.rs.et.SORB1(1, 1) = S0;
  f.rs.lap.FLAP2(1, 0) = cplx(X0, S0);
  f.rs.lap.FLAP2(1, 1) = cplx(0.0, 0.0);
  // The 2x2 system of the implicit step.
  const double L = kRho * kPhi, g = Dt * k * Kd * kBulk * kRho, h = 1.0 + Dt * k * del;
  // S = (S0 + g X) / h; L (X - X0) + (S0 + g X)/h - S0 = 0.
  const double X = (L * X0 + S0 - S0 / h) / (L + g / h);
  TMULTI(f.rs, 1, 1.0, 1.0, 1, 1.0);
  f.rs.elem.XTRNEW(1) = X;
  TMULTI(f.rs, 1, 1.0, 1.0, 2, 1.0);
  EXPECT_NEAR(residual(f, 1), 0.0, 1.0e-12 * L * X0);
  f.rs.elem.XTRNEW(1) = 0.9 * X;
  TMULTI(f.rs, 1, 1.0, 1.0, 2, 1.0);
  // A lower mass fraction leaves less in the liquid and moves less onto the solid.
  EXPECT_NEAR(residual(f, 1), -(L + g / h) * 0.1 * X, 1.0e-9 * L * X0);
}

// A solute sorbing kinetically on its carrier colloid (model 4 on the
// colloid's pseudo-rock): the colloid mass per bulk volume it sorbs on is
// the carrier's in the water, rho phi X_c, plus what is filtered, S1c + S2c.
// Its dissolved mass and what it holds on the colloid, C, balance as on the
// rock:  rho phi (X - X0) + (C - C0) = 0,  C - C0 = Dt k (Kd rho r X - del C).
// The uptake is large enough here that counting C twice would show.
TEST(Tmulti, KineticSorptionOnTheCarrierColloidIsCountedOnce) {
  TimeDomain f({1, 1, 0, 8, 2, 2});
  RunState& rs = f.rs;
  const double Kd = 0.1, del = 0.01, k = 1.0e-2, Dt = 100.0, X0 = 1.0e-6, C0 = 2.0e-5;
  const double Xc = 0.01, S1c = 3.0, S2c = 1.0;
  f.solute_on_carrier(4, {Kd, del, k});
  rs.et.XTR(1, 1) = Xc;
  rs.et.SORB1(1, 1) = S1c;
  rs.et.SORB2(1, 1) = S2c;
  rs.tr.Dt_t(2) = Dt;
  f.X(1, 2) = X0;
  rs.lap.FLAP2(1, 0) = cplx(X0, 0.0);
  rs.lap.FLAP2(1, 1) = cplx(0.75 * C0, 0.25 * C0);
  const double L = kRho * kPhi, colloid = L * Xc + S1c + S2c;
  const double g = Dt * k * Kd * kRho * colloid, h = 1.0 + Dt * k * del;
  const double X = (L * X0 + C0 - C0 / h) / (L + g / h);
  ASSERT_GT(g / h, 0.5 * L);
  TMULTI(rs, 2, 1.0, 1.0, 1, 1.0);
  rs.elem.XTRNEW(1) = X;
  TMULTI(rs, 2, 1.0, 1.0, 2, 1.0);
  EXPECT_NEAR(residual(f, 1, 2), 0.0, 1.0e-12 * L * X0);
  EXPECT_NEAR(rs.sys.CO(1), -(L + g / h), 1.0e-6 * L);
}

// A daughter gains, per bulk volume, what its parent lost by decay over the
// sub-step (its liquid and held amounts, weighted between the two levels as
// the parent left them), converted by the molecular weights.
TEST(Tmulti, DaughterGrowsInFromItsParentsDecayedAmounts) {
  for (double parent_half_life : {400.0, 0.0}) {
    TimeDomain f({1, 1, 0, 8, 2, 2});
    f.rs.tr.PCTYPE.set(1, "P");
    f.rs.tr.PCTYPE.set(2, "D");
    if (parent_half_life > 0.0) f.decaying(1, parent_half_life);
    f.decaying(2, 2000.0);
    f.rs.tr.MOLWT(1) = 238.0;
    f.rs.tr.MOLWT(2) = 234.0;
    f.rs.tr.X_Ref(2) = 1.0e-7;
    const double Dt = 30.0, xbar = 3.0e-6, sbar = 4.0e-4;
    f.rs.tr.Dt_t(2) = Dt;
    TimeDomainWork& w = f.rs.tracer.time_domain;
    ASSERT_TRUE(w.parent_weighted.allocate(1) && w.parent_carrier.allocate(1));
    w.parent_weighted(1) = cplx(xbar, sbar);
    // What the daughter's own commits leave in FLAP2 is not its parent's.
    f.rs.lap.FLAP2(1, 2) = cplx(9.0, 9.0);
    TMULTI(f.rs, 2, 1.0, 1.0, 1, 0.5);
    const double lost = parent_half_life > 0.0
                            ? (kRho * kPhi * xbar + sbar) * Dt * std::log(2.0) / parent_half_life
                            : 0.0;
    EXPECT_NEAR(residual(f, 1, 2), -lost * 234.0 / 238.0, 1.0e-12 * (lost + 1.0e-30))
        << "parent half-life " << parent_half_life;
  }
}

// A daughter sorbing on its carrier colloid also gains what its parent
// lost on the colloid (mobile and filtered, as the parent left them), not
// what its own commits left in the shared work pair.
TEST(Tmulti, DaughterOnItsCarrierGrowsInFromItsParentsColloidBorneAmounts) {
  TimeDomain f({1, 1, 0, 8, 2, 3});
  RunState& rs = f.rs;
  rs.tr.TRTYPE.set(1, "PC");
  rs.tr.PCTYPE.set(1, "S");
  for (int n = 2; n <= 3; ++n) {
    rs.tr.TRTYPE.set(n, "SC");
    rs.tr.NADDID(n) = 1;
  }
  rs.tr.PCTYPE.set(2, "P");
  rs.tr.PCTYPE.set(3, "D");
  f.decaying(2, 400.0);
  f.decaying(3, 2000.0);
  rs.tr.MOLWT(2) = 238.0;
  rs.tr.MOLWT(3) = 234.0;
  const double Dt = 30.0, xbar = 3.0e-6, sbar = 4.0e-4, c1 = 2.0e-4, c2 = 5.0e-5;
  rs.tr.Dt_t(3) = Dt;
  TimeDomainWork& w = rs.tracer.time_domain;
  ASSERT_TRUE(w.parent_weighted.allocate(1) && w.parent_carrier.allocate(1));
  w.parent_weighted(1) = cplx(xbar, sbar);
  w.parent_carrier(1) = cplx(c1, c2);
  rs.lap.FLAP2(1, 3) = cplx(9.0, 9.0);
  TMULTI(rs, 3, 1.0, 1.0, 1, 0.5);
  const double lost = (kRho * kPhi * xbar + sbar + c1 + c2) * Dt * std::log(2.0) / 400.0;
  EXPECT_NEAR(residual(f, 1, 3), -lost * 234.0 / 238.0, 1.0e-12 * lost);
}

// Sinks and sources over a sub-step of 10 s in an element of 1 m3: an
// injection at a mass fraction, an injection given as a tracer mass rate
// (a negative mass fraction), and a production that removes water at the
// element's mass fraction and adds its derivative to the diagonal. A source
// in an inactive element does nothing.
TEST(Tmulti, SourcesInjectAndProduceTracerMass) {
  TimeDomain f({2, 1, 4});
  GenerationTable& g = f.rs.gen;
  const double Dt = 10.0, X = 3.0e-6;
  f.rs.tr.Dt_t(1) = Dt;
  f.rs.tr.Time_t(1) = 100.0;
  f.X(1) = X;
  for (int s = 1; s <= 4; ++s) g.IELG(s) = s == 4 ? 2 : 1;
  g.GRATE(1) = 2.0e-3, g.QTRAC(1, 1) = 5.0e-6;
  g.GRATE(2) = 1.0e-3, g.QTRAC(2, 1) = -2.0e-9;
  g.GRATE(3) = -1.0e-3;
  g.GRATE(4) = 5.0, g.QTRAC(4, 1) = 1.0;
  TMULTI(f.rs, 1, 1.0, 1.0, 1, 1.0);
  const double gained = Dt * 2.0e-3 * 5.0e-6 + Dt * 2.0e-9 - Dt * 1.0e-3 * X;
  EXPECT_NEAR(residual(f, 1), -gained, 1.0e-12 * std::fabs(gained));
  EXPECT_NEAR(f.rs.sys.CO(1), -(kRho * kPhi + Dt * 1.0e-3), 1.0e-6);
  EXPECT_EQ(g.GRATE(3), -1.0e-3);
}

// Two tabulated sources, two tracers: the rate and each tracer's mass
// fraction are the means of their values at the start and the end of the
// sub-step, each tracer reading its own column of its own source's table.
// A sub-step past the end of a table leaves the source as it stands.
TEST(Tmulti, TabulatedSourcesReadEachTracersOwnColumn) {
  TimeDomain f({1, 1, 2, 8, 2, 2});
  GenerationTable& g = f.rs.gen;
  const double times[2][2] = {{0.0, 100.0}, {0.0, 200.0}};
  const double rates[2][2] = {{1.0e-3, 3.0e-3}, {2.0e-3, 2.0e-3}};
  // fractions[source][tracer][entry]
  const double fractions[2][2][2] = {{{1.0e-6, 3.0e-6}, {5.0e-6, 7.0e-6}},
                                     {{2.0e-6, 4.0e-6}, {6.0e-6, 10.0e-6}}};
  for (int s = 1; s <= 2; ++s) {
    g.IELG(s) = 1;
    g.LTAB(s) = 2;
    g.ITABST(s) = 2 * (s - 1);
    g.GTABOPT.set(s, "X");
    for (int k = 1; k <= 2; ++k) {
      g.GTTIME(2 * (s - 1) + k) = times[s - 1][k - 1];
      g.GTRATE(2 * (s - 1) + k) = rates[s - 1][k - 1];
      for (int n = 1; n <= 2; ++n)
        g.F3(4 * (s - 1) + 2 * (n - 1) + k) = fractions[s - 1][n - 1][k - 1];
    }
  }
  f.rs.tr.Dt_t(2) = 40.0;
  f.rs.tr.Time_t(2) = 60.0;
  TMULTI(f.rs, 2, 1.0, 1.0, 1, 1.0);
  auto at = [](const double(&v)[2], double t, double t1) { return v[0] + (v[1] - v[0]) * t / t1; };
  // The sub-step runs from 20 s to 60 s.
  EXPECT_NEAR(g.GRATE(1), (at(rates[0], 20.0, 100.0) + at(rates[0], 60.0, 100.0)) / 2.0, 1.0e-18);
  EXPECT_NEAR(g.QTRAC(1, 2),
              (at(fractions[0][1], 20.0, 100.0) + at(fractions[0][1], 60.0, 100.0)) / 2.0, 1.0e-20);
  EXPECT_NEAR(g.QTRAC(2, 2),
              (at(fractions[1][1], 20.0, 200.0) + at(fractions[1][1], 60.0, 200.0)) / 2.0, 1.0e-20);
  EXPECT_EQ(g.QTRAC(1, 1), 0.0);

  // From 120 s to 160 s the first table has ended; the second goes on.
  f.rs.tr.Time_t(2) = 160.0;
  const double before = g.QTRAC(1, 2), rate_before = g.GRATE(1);
  TMULTI(f.rs, 2, 1.0, 1.0, 1, 1.0);
  EXPECT_EQ(g.QTRAC(1, 2), before);
  EXPECT_EQ(g.GRATE(1), rate_before);
  EXPECT_NEAR(g.QTRAC(2, 2),
              (at(fractions[1][1], 120.0, 200.0) + at(fractions[1][1], 160.0, 200.0)) / 2.0,
              1.0e-20);
  EXPECT_NE(f.listing().find(" 0.120000E+03 IS OUTSIDE THE RANGE  ( 0.0000E+00, 0.1000E+03)"),
            std::string::npos);
}

// A row of three elements, the third inactive, water flowing from 1 to 3 at
// q kg/s: each connection carries the upstream element's tracer, and the
// Fickian flux A D rho dX / dx runs down the gradient. The residual of an
// active element is minus its net inflow over the sub-step per volume; the
// triads are the diagonals first, then the pair of each connection between
// active elements, each the negative derivative of its row.
TEST(Tmulti, ConnectionsCarryAndDisperseWithTheirTriads) {
  struct Case {
    const char* what;
    double fc1, fc2;  // accessibility factors of the two rocks
    double volume1;   // of element 1 (1e21: a fixed state)
    double change;    // FLO - FLOOLD at the window's end, as a share of FLO
  } cases[] = {
      {"solute", 1.0, 1.0, 1.0, 0.0},
      {"colloid between two rocks", 0.6, 0.9, 1.0, 0.0},
      {"fixed state upstream", 1.0, 1.0, 1.0e21, 0.0},
      {"flow changing over the step", 1.0, 1.0, 1.0, 0.5},
  };
  const double q = 2.0e-6, D = 3.0e-9, Dt = 100.0, WF = 0.5, ratio = 0.25;
  const double X1 = 4.0e-6, X2 = 1.0e-6, X3 = 2.0e-6;
  for (const Case& c : cases) {
    TimeDomain f({3, 2});
    f.rs.elem.MATERIAL(2) = f.rs.elem.MATERIAL(3) = 2;
    f.rs.rt.F_C(1, 1) = c.fc1;
    f.rs.rt.F_C(2, 1) = c.fc2;
    f.rs.elem.VOLUME(1) = c.volume1;
    for (int j = 1; j <= 2; ++j) {
      f.flow(j, q, q / kRho);
      f.rs.conn.FLOOLD(j) = -q * (1.0 - c.change);
      f.rs.conn.COVLFC(j) = 1.0;
      f.rs.conn.DTENS(j, 1) = D;
    }
    f.rs.tr.Dt_t(1) = Dt;
    f.X(1) = X1, f.X(2) = X2, f.X(3) = X3;
    TMULTI(f.rs, 1, WF, 1.0, 1, ratio);

    const double c_d = 1.0 * D * kRho / 1.0;  // A D rho / dx
    // The water of the window: the start-of-step flow moved toward the end
    // one by WF, less the change that the window's share of the step makes.
    const double qw = q * (1.0 - c.change) + WF * q * c.change - ratio * q * c.change;
    const double into1 = -qw * X1 * c.fc2 + c_d * (X2 - X1);
    const double into2 = qw * X1 * c.fc2 - c_d * (X2 - X1) - qw * X2 * c.fc2 + c_d * (X3 - X2);
    const double f1 = c.volume1 > 1.0e20 ? 0.0 : Dt;
    EXPECT_NEAR(residual(f, 1), -f1 * into1, 1.0e-12 * 1.0e-7) << c.what;
    EXPECT_NEAR(residual(f, 2), -Dt * into2, 1.0e-12 * 1.0e-7) << c.what;

    // Jacobian: d(flux into 1 at connection 1)/dX1 = -(qw' fc2 + c), /dX2 = c;
    // the connection to the inactive element adds to the diagonal of 2 only.
    const double qj = q * (1.0 - c.change) + WF * q * c.change;  // the carried flow itself
    const double L = kRho * kPhi;
    ASSERT_EQ(f.rs.sys.NZ, 4) << c.what;
    const int rows[4] = {1, 2, 1, 2}, cols[4] = {1, 2, 2, 1};
    const double values[4] = {-L - f1 * (qj * c.fc2 + c_d), -L - Dt * c_d - Dt * (qj * c.fc2 + c_d),
                              f1 * c_d, Dt * (qj * c.fc2 + c_d)};
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(f.rs.sys.IRN(k), rows[k - 1]) << c.what << " triad " << k;
      EXPECT_EQ(f.rs.sys.ICN(k), cols[k - 1]) << c.what << " triad " << k;
      EXPECT_NEAR(f.rs.sys.CO(k), values[k - 1], 1.0e-6 * std::fabs(values[k - 1]) + 1.0e-12)
          << c.what << " triad " << k;
    }
    // The carried flow of each connection is left for the printouts.
    EXPECT_NEAR(f.rs.sys.WORKR2(1), -qj, 1.0e-20) << c.what;
  }
}

// Diffusion of the sorbed phase along the surfaces: the flux from element 2
// into element 1 is A Ds (sigma_2 - sigma_1) / dx, sigma the amount held per
// bulk volume (here linear sorption, rho_b Kd rho X), with the tortuosity 1.
TEST(Tmulti, SorbedPhaseDiffusesAlongTheSurfaces) {
  TimeDomain f({2, 2});
  const double Kd = 1.0e-4, Ds = 1.0e-10, Dt = 10.0;
  for (int m = 1; m <= 2; ++m) {
    f.rs.rt.SORPAR(m, 1, 1) = Kd;
    f.rs.rt.DS(m, 1) = Ds;
  }
  f.rs.tr.Dt_t(1) = Dt;
  f.X(1) = 1.0e-6;
  f.X(2) = 3.0e-6;
  TMULTI(f.rs, 1, 1.0, 1.0, 1, 1.0);
  const double sigma1 = kBulk * Kd * kRho * 1.0e-6, sigma2 = kBulk * Kd * kRho * 3.0e-6;
  const double flux = Ds * (sigma2 - sigma1);
  EXPECT_NEAR(residual(f, 1), -Dt * flux, 1.0e-9 * Dt * flux);
  EXPECT_NEAR(residual(f, 2), Dt * flux, 1.0e-9 * Dt * flux);
  // The colloid-borne pair of FLAP is not the place of these totals.
  EXPECT_EQ(f.rs.lap.FLAP(1, 1), cplx(0.0, 0.0));
}

// The convergence measure: the largest residual over the residual scale (or
// the mass held, when that is larger), and never a pass for one that is not
// a number.
TEST(Tmulti, ConvergenceMeasureNamesTheLargestResidualAndRefusesNaN) {
  TimeDomain f({3, 3});
  f.decaying(1, 100.0);
  f.rs.tr.Dt_t(1) = 1.0;
  f.X(1) = 1.0e-6, f.X(2) = 4.0e-6, f.X(3) = 2.0e-6;
  TMULTI(f.rs, 1, 1.0, 1.0, 1, 1.0);
  EXPECT_EQ(f.rs.step.NER, 2);
  EXPECT_EQ(f.rs.step.KER, 1);
  EXPECT_NEAR(f.rs.step.RERM, std::log(2.0) / 100.0 * kRho * kPhi * 4.0e-6, 1.0e-15);
  f.X(1) = std::numeric_limits<double>::quiet_NaN();
  TMULTI(f.rs, 1, 1.0, 1.0, 1, 1.0);
  EXPECT_EQ(f.rs.step.RERM, std::numeric_limits<double>::infinity());
  EXPECT_EQ(f.rs.step.NER, 1);
  EXPECT_FALSE(f.rs.step.RERM <= f.rs.par.RE1);
}

}  // namespace
}  // namespace mirtal

namespace mirtal {
namespace {

// The assembly's records: its version records on first use (the source
// part's without a blank record before it), and with MOP(3) = 2 and
// MOP(4) = 2 its header, the source part's header and source lines and the
// scaled residuals, written by hand from their layouts.
TEST(Tmulti, VersionAndDiagnosticRecords) {
  test::TimeDomain f({1, 1, 1});
  f.rs.par.MOP(3) = 2;
  f.rs.par.MOP(4) = 2;
  f.rs.gen.IELG(1) = 1;
  f.rs.gen.SRCELM.set(1, "EL  1");
  f.rs.gen.SOURCE.set(1, "INJ 1");
  f.rs.gen.GRATE(1) = 2.0e-3;
  f.rs.gen.QTRAC(1, 1) = 5.0e-6;
  f.rs.tr.X_Ref(1) = 1.0e-6;
  f.rs.tr.Dt_t(1) = 1.0;
  f.rs.files.out.open_text("listing", "");
  TMULTI(f.rs, 1, 1.0, 1.0, 1, 1.0);
  EXPECT_EQ(
      f.listing_lines(),
      (std::vector<std::string>{
          "",
          " ->->->->-> SUBROUTINE TMULTI <-<-<-<-<- Tracer # 1:TRAC1 ---   [ntrdlt,io] = [   0,  "
          "1]",
          "",
          "",
          " +>+>+>+>+> SUBROUTINE QTRACR <+<+<+<+<+ Tracer # 1:TRAC1 ---   [ntrdlt,io] = [   0,  "
          "1]",
          "",
          " ELEMENT EL  1   SOURCE INJ 1   ---   Flow Rate = 0.200000E-02   Tracer Flow Rate = "
          "0.000000E+00",
          "       AT ELEMENT *EL  1*    -.100000E-01",
      }));
  const std::vector<std::string> vers = test::lines_of(f.rs.files.VERS.contents());
  auto has = [&](const std::string& line) {
    return std::find(vers.begin(), vers.end(), line) != vers.end();
  };
  const std::string tmulti =
      "      TMULTI   1.20     15       May 2013      Assemble all accumulation and flow terms in "
      "the solute equation";
  const std::string qtracr =
      "      QTRACR   1.0      15 February  1998      ASSEMBLE ALL SOURCE AND SINK TERMS IN THE "
      "TRACER EQUATION(S)";
  ASSERT_TRUE(has(tmulti)) << f.rs.files.VERS.contents();
  ASSERT_TRUE(has(qtracr)) << f.rs.files.VERS.contents();
  const auto t = std::find(vers.begin(), vers.end(), tmulti);
  const auto q = std::find(vers.begin(), vers.end(), qtracr);
  EXPECT_EQ(*(t - 1), "");
  EXPECT_NE(*(q - 1), "");
}

}  // namespace
}  // namespace mirtal
