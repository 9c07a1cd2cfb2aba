// The flux of one connection on parameter sets and rock data given by hand:
// the three evaluations against Darcy's law written out for the upstream
// element, the carried pore volume of the iterate, the carried ISOT -3
// coefficient, and a connection that carries nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/connection_flux.h"

namespace mirtal {
namespace {

// The slots of a parameter set: S, kr, mu, rho, h, p, Xw, T, pg.
struct Slots {
  double v[9];
};
Slots slots(double S, double kr, double mu, double rho, double p) {
  return {{S, kr, mu, rho, 0.0, p, 1.0, 15.0, 1.0e5}};
}

// DEL1 1 and DEL2 3 (D = 4), area 2, horizontal; rocks 1 and 2 with a
// density; element 1: k 1e-12, porosity 0.3; element 2: k 4e-12, porosity
// 0.2, the higher pressure: the second element is upstream.
struct Pair {
  RockTable R;
  FluxConnection c{1, 1.0, 3.0, 2.0, 0.0};
  FluxOptions o{0, 0, 0, 1.0};  // WUP 1: everything from the upstream element
  Slots u1 = slots(0.6, 0.3, 1.0e-3, 1000.0, 8.0e4), v1 = slots(0.6, 0.3, 1.0e-3, 1000.0, 8.0e4 + 3.0);
  Slots u2 = slots(0.9, 0.7, 1.1e-3, 998.0, 9.5e4), v2 = slots(0.9, 0.7 + 4e-6, 1.1e-3, 998.2, 9.5e4 + 7.0);
  FluxEnd e1, e2;
  Pair() {
    R.DROK.allocate(2);
    R.RP.allocate(7, 2);
    R.PER.allocate(3, 2);
    R.PCPAR.allocate(7, 2);
    R.DROK(1) = R.DROK(2) = 2600.0;
    R.RP(7, 1) = 0.4;
    R.RP(7, 2) = 0.6;
    e1.rock = 1;
    e2.rock = 2;
    e1.k = 1.0e-12;
    e2.k = 4.0e-12;
    e1.phi = 0.3;
    e2.phi = 0.2;
    e1.PM = e2.PM = 1.0;
  }
  ConnectionFlux flux(double C3 = 0.0) {
    e1.at = {u1.v};
    e1.incremented = {v1.v};
    e2.at = {u2.v};
    e2.incremented = {v2.v};
    return connection_flux(c, e1, e2, R, o, C3);
  }
};

// Mass flow from the upstream second element: A rho k kr / mu (p2 - p1) / D.
double darcy(const Slots& a, const Slots& b) {
  return 2.0 * b.v[3] * 4.0e-12 * b.v[1] / b.v[2] * (b.v[5] - a.v[5]) / 4.0;
}

void expect_rel(double got, double want) { EXPECT_NEAR(got, want, 1e-14 * std::fabs(want)); }

TEST(ConnectionFlux, ThreeEvaluationsFromTheUpstreamElement) {
  Pair t;
  const ConnectionFlux f = t.flux();
  const Slots* first[3] = {&t.u1, &t.v1, &t.u1};
  const Slots* second[3] = {&t.u2, &t.u2, &t.v2};
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(m);
    const FluxEvaluation& ev = f.eval[m];
    ASSERT_TRUE(ev.flows);
    expect_rel(ev.q, darcy(*first[m], *second[m]));
    expect_rel(ev.F, ev.q);  // pure water
    EXPECT_EQ(ev.area, 2.0);
    EXPECT_EQ(ev.wu, 0.0);
  }
  // Darcy flux and pore velocity of the iterate (the upstream pore volume 0.2 * 0.9).
  const double darcy_flux = 4.0e-12 * 0.7 / 1.1e-3 * (9.5e4 - 8.0e4) / 4.0;
  expect_rel(f.FLUXD, darcy_flux);
  expect_rel(f.VEL, darcy_flux / (0.2 * 0.9));
  EXPECT_EQ(f.C3, 0.0);
}

// A dry upstream element at the iterate: nothing flows there, and the other
// evaluations carry no mass either, even where their sets would flow; the
// last evaluation that flows still gives its area and weight.
TEST(ConnectionFlux, TheIterateDecidesWhetherMassFlows) {
  Pair t;
  t.u2 = slots(0.0, 0.7, 1.1e-3, 998.0, 9.5e4);
  t.v2 = slots(0.5, 0.7, 1.1e-3, 998.0, 9.5e4);
  const ConnectionFlux f = t.flux();
  EXPECT_FALSE(f.eval[0].flows);
  EXPECT_FALSE(f.eval[1].flows);
  ASSERT_TRUE(f.eval[2].flows);
  EXPECT_EQ(f.eval[2].q, 0.0);
  EXPECT_EQ(f.eval[2].F, 0.0);
  EXPECT_EQ(f.eval[2].area, 2.0);
  EXPECT_EQ(f.eval[2].wu, 0.0);
  EXPECT_EQ(f.VEL, 0.0);
  EXPECT_EQ(f.FLUXD, 0.0);
}

// ISOT -3: the area factor is the upstream kr times the coefficient of the
// first element's rock with a positive modifier, else the second's, else
// the one carried from the connection before, which goes on unchanged.
TEST(ConnectionFlux, IsotMinus3CarriesItsCoefficient) {
  struct Case {
    const char* what;
    double PM1, PM2, C3_in, C3_out;
  };
  for (const Case& c : {Case{"first rock", 1.0, 1.0, 0.9, 0.4}, Case{"second rock", 0.0, 1.0, 0.9, 0.6},
                        Case{"carried", 0.0, -1.0, 0.9, 0.9}}) {
    SCOPED_TRACE(c.what);
    Pair t;
    t.c.ISOT = -3;
    t.e1.PM = c.PM1;
    t.e2.PM = c.PM2;
    const ConnectionFlux f = t.flux(c.C3_in);
    EXPECT_EQ(f.C3, c.C3_out);
    expect_rel(f.eval[0].area, 0.7 * c.C3_out * 2.0);
    expect_rel(f.eval[0].q, darcy(t.u1, t.u2) * 0.7 * c.C3_out);
  }
}

TEST(ConnectionFlux, NoMobilityCarriesNothing) {
  Pair t;
  for (Slots* s : {&t.u1, &t.v1, &t.u2, &t.v2}) s->v[1] = 0.0;
  const ConnectionFlux f = t.flux(0.25);
  for (const FluxEvaluation& ev : f.eval) {
    EXPECT_FALSE(ev.flows);
    EXPECT_EQ(ev.q, 0.0);
    EXPECT_EQ(ev.F, 0.0);
  }
  EXPECT_EQ(f.VEL, 0.0);
  EXPECT_EQ(f.FLUXD, 0.0);
  EXPECT_EQ(f.C3, 0.25);
}

}  // namespace
}  // namespace mirtal
