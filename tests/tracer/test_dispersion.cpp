// Element velocities and dispersion tensors against values worked out by
// hand or from the closed form
//   D_ij = (Dm + aT|v|) delta_ij + (aL - aT) v_i v_j / |v|
// evaluated in the test from the inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/tracer_mesh.h"
#include "tracer/dispersion.h"
#include "tracer/neighbour_index.h"

namespace mirtal::test {
namespace {

TEST(Velwtm, AreaWeightedProjectionOfTheConnectionFluxes) {
  // Element 1 at the origin; 2 along x (area 2), 3 along y (area 1, the
  // connection starts at 3), 4 on the diagonal at distance 5 (area 5).
  TracerMesh t({4, 3, 2, 2});
  t.element(1, 0, 0, 0);
  t.element(2, 2, 0, 0);
  t.element(3, 0, 3, 0);
  t.element(4, 3, 4, 0);
  t.connect(1, 1, 2, 1, 1, 2.0);
  t.connect(2, 3, 1, 1, 2, 1.0);
  t.connect(3, 1, 4, 2, 3, 5.0);
  tracer_entry(t.rs);
  t.rs.sys.WORKR2(1) = 1.0;
  t.rs.sys.WORKR2(2) = 2.0;
  t.rs.sys.WORKR2(3) = -1.0;
  t.rs.conn.VELV.fill(7.0);
  VELWTM(t.rs);
  // Element 1, x: (1*2*(-1)*1 + (-1)*5*(-0.6)*0.6) / (2 + 5*0.6) = -0.2/5;
  //            y: ((-2)*1*(-1)*1 + (-1)*5*(-0.8)*0.8) / (1 + 5*0.8) = 5.2/5.
  // Element 2 sees connection 1 from its second end: the flux reversed,
  // along (1, 0); nothing along y. Likewise 3 along y and 4 on (0.6, 0.8).
  const double want[4][2] = {{-0.04, 1.04}, {-1.0, 0.0}, {0.0, 2.0}, {0.6, 0.8}};
  for (int i = 1; i <= 4; ++i)
    for (int d = 1; d <= 2; ++d)
      EXPECT_NEAR(t.rs.conn.VELV(i, d), want[i - 1][d - 1], 1e-15) << i << "," << d;
  EXPECT_EQ(t.rs.conn.VELV(1, 3), 7.0);  // no third component
}

TEST(Velwtm, APairJoinedTwiceCountsItsFirstConnectionTwice) {
  TracerMesh t({3, 3, 1, 0});
  t.element(1, 0, 0, 0);
  t.element(2, 1, 0, 0);
  t.element(3, -1, 0, 0);
  t.connect(1, 1, 2);
  t.connect(2, 1, 2);
  t.connect(3, 1, 3);
  tracer_entry(t.rs);
  t.rs.sys.WORKR2(1) = 1.0;
  t.rs.sys.WORKR2(2) = 100.0;
  t.rs.sys.WORKR2(3) = 4.0;
  VELWTM(t.rs);
  // (2 * (1 * (-1)) + 4 * 1) / 3; once only it would be 3/2, with the
  // second connection's flux -97/3.
  EXPECT_DOUBLE_EQ(t.rs.conn.VELV(1, 1), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(t.rs.conn.VELV(2, 1), -1.0);
}

struct Rock {
  double por, frpor, taufac, aL, aT, covlfa;
};

struct TensorCase {
  const char* name;
  int nactdi, nactd2;
  std::array<double, 3> c1, c2;  // element centres
  std::array<double, 3> u;       // unit vector at element 1, by hand
  double d1, d2;
  Rock r1, r2;
  double slold1, slold2, x1conv1, x1conv2, WS;
  double fluxdold, fluxd, WF;
};

// Molecular diffusion 1e-9 m2/s. Element 1 has rock 1, element 2 rock 2.
const TensorCase kTensorCases[] = {
    {"1-D, given tortuosity, one element saturated", 1, 0, {0, 0, 0}, {1, 0, 0}, {-1, 0, 0},
     0.3, 0.7, {0.3, 0.05, 0.7, 0.5, 0.05, 1}, {0.2, 0.05, 0.4, 1.0, 0.1, 1},
     0.5, 0.9, 0.7, 2.0e5, 0.5, 1.0e-6, 2.0e-6, 0.25},
    {"2-D x-y, Millington-Quirk, start of step", 2, 2, {0, 0, 0}, {3, 4, 9}, {-0.6, -0.8, 0},
     1.0, 4.0, {0.35, 0.05, 0.0, 0.8, 0.08, 1}, {0.25, 0.05, 1.0e-11, 0.4, 0.02, 1},
     0.4, 0.6, 0.8, 0.9, 0.0, -3.0e-6, 5.0e-6, 0.0},
    {"2-D x-z, mixed tortuosity, end of step", 2, 3, {0, 5, 0}, {4, 1, 3}, {-0.8, -0.6, 0},
     2.0, 3.0, {0.3, 0.05, 0.6, 0.8, 0.08, 1}, {0.4, 0.05, 0.0, 0.4, 0.02, 1},
     0.4, 0.6, 0.8, 0.9, 1.0, 1.0e-6, -4.0e-6, 1.0},
    {"3-D, both porosities above 0.98: fracture porosities", 3, 0, {0, 0, 0}, {1, 2, 2},
     {-1.0 / 3, -2.0 / 3, -2.0 / 3}, 1.0, 2.0, {0.99, 0.01, 0.0, 0.6, 0.06, 1},
     {0.995, 0.02, 0.0, 0.3, 0.03, 1}, 0.7, 0.9, 0.75, 1.0e5, 0.5, 2.0e-6, 4.0e-6, 0.5},
    {"3-D, no flow: the diffusion alone", 3, 0, {0, 0, 0}, {1, 2, 2},
     {-1.0 / 3, -2.0 / 3, -2.0 / 3}, 1.0, 2.0, {0.3, 0.01, 0.5, 0.6, 0.06, 1},
     {0.2, 0.02, 0.5, 0.3, 0.03, 1}, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.5},
};

TracerMesh pair_mesh(const TensorCase& k, int ntracer = 2) {
  TracerMesh t({2, 1, k.nactdi, k.nactd2, 2, ntracer}, k.name);
  t.element(1, k.c1[0], k.c1[1], k.c1[2]);
  t.element(2, k.c2[0], k.c2[1], k.c2[2]);
  t.connect(1, 1, 2, k.d1, k.d2, 3.0);
  RunState& rs = t.rs;
  rs.elem.MATERIAL(2) = 2;
  const Rock* rocks[2] = {&k.r1, &k.r2};
  for (int r = 1; r <= 2; ++r) {
    const Rock& q = *rocks[r - 1];
    rs.rock.POR(r) = q.por;
    rs.rock.FRPOR(r) = q.frpor;
    rs.rock.TAUFAC(r) = q.taufac;
    for (int n = 1; n <= ntracer; ++n) {
      rs.rt.A_L(r, n) = q.aL;
      rs.rt.A_T(r, n) = q.aT;
      rs.rt.COVLFA(r, n) = q.covlfa;
    }
  }
  for (int n = 1; n <= ntracer; ++n) rs.tr.D0(n) = 1.0e-9;
  rs.elem.SLOLD(1) = k.slold1;
  rs.elem.SLOLD(2) = k.slold2;
  rs.elem.X1CONV(1) = k.x1conv1;
  rs.elem.X1CONV(2) = k.x1conv2;
  rs.conn.FLUXDOLD(1) = k.fluxdold;
  rs.conn.FLUXD(1) = k.fluxd;
  tracer_entry(rs);
  rs.conn.DTENS.fill(5.0);
  return t;
}

// The tensor of the one connection, from the closed form: both elements
// have the flow vector q u (one connection each), so the interface has it
// too; D is the molecular or Brownian diffusion coefficient, f the
// velocity factor.
std::vector<double> closed_form(const TensorCase& k, double D, double f) {
  const Rock& r1 = k.r1;
  const Rock& r2 = k.r2;
  const double L = k.d1 + k.d2, w = k.d2 / L;
  const bool fracture = r1.por > 0.98 && r2.por > 0.98;
  const double phi1 = fracture ? r1.frpor : r1.por, phi2 = fracture ? r2.frpor : r2.por;
  const double S1 = k.slold1 + k.WS * (std::min(1.0, k.x1conv1) - k.slold1);
  const double S2 = k.slold2 + k.WS * (std::min(1.0, k.x1conv2) - k.slold2);
  auto tau = [](const Rock& r, double phi, double S) {
    return r.taufac > 1e-10 ? r.taufac : std::cbrt(phi) * std::cbrt(std::pow(S, 7.0));
  };
  const double D1 = D * tau(r1, phi1, S1) * phi1 * S1, D2 = D * tau(r2, phi2, S2) * phi2 * S2;
  const double Dm = L * D1 * D2 / (k.d1 * D2 + k.d2 * D1);
  const double aT = w * r1.aT + (1 - w) * r2.aT, aL = w * r1.aL + (1 - w) * r2.aL;
  const double q = f * (k.fluxdold + k.WF * (k.fluxd - k.fluxdold));
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = q * k.u[size_t(i)];
  const double speed = std::fabs(q);
  std::vector<double> t;
  for (int i = 0; i < k.nactdi; ++i)
    for (int j = i; j < k.nactdi; ++j)
      t.push_back((i == j ? Dm + aT * speed : 0.0) +
                  (speed > 0 ? (aL - aT) * v[i] * v[j] / speed : 0.0));
  return t;
}

void expect_tensor(const RunState& rs, const TensorCase& k, const std::vector<double>& want,
                   const std::string& what) {
  for (size_t e = 0; e < want.size(); ++e)
    EXPECT_NEAR(rs.conn.DTENS(1, int64_t(e + 1)), want[e], 1e-13 * std::fabs(want[0]))
        << k.name << what << " entry " << e + 1;
  for (size_t e = want.size(); e < 6; ++e)
    EXPECT_EQ(rs.conn.DTENS(1, int64_t(e + 1)), 5.0) << k.name << what << " entry " << e + 1;
}

TEST(Dtnsor, TensorOfASoluteAgainstItsClosedForm) {
  for (const TensorCase& k : kTensorCases) {
    TracerMesh t = pair_mesh(k);
    t.rs.elem.VABS.fill(7.0);
    DTNSOR(t.rs, 1, k.WF, k.WS);
    const double q = k.fluxdold + k.WF * (k.fluxd - k.fluxdold);
    EXPECT_EQ(t.rs.conn.COVLFC(1), 1.0) << k.name;
    EXPECT_NEAR(t.rs.sys.WORKR2(1), q, 1e-22) << k.name;
    for (int i = 1; i <= 2; ++i) {
      for (int d = 1; d <= k.nactdi; ++d)
        EXPECT_NEAR(t.rs.conn.VELV(i, d), q * k.u[size_t(d - 1)], 1e-21) << k.name;
      EXPECT_NEAR(t.rs.elem.VABS(i), std::fabs(q), 1e-21) << k.name;
    }
    expect_tensor(t.rs, k, closed_form(k, 1.0e-9, 1.0), "");
  }
}

TEST(Dtnsor, ShrinkingColloidTakesBrownianDiffusionAndItsVelocityFactor) {
  TensorCase k = kTensorCases[3];
  k.r1.covlfa = 1.2;
  k.r2.covlfa = 1.8;
  TracerMesh t = pair_mesh(k);
  RunState& rs = t.rs;
  rs.tr.TRTYPE.set(2, "TC");
  rs.tr.COLDIN(2) = -2.0e-7;
  rs.tr.COLDIA(2) = 1.5e-7;  // shrunk from the input diameter
  rs.tr.ISHRNK(2) = 1;
  rs.tr.I_axess(2) = -1;
  rs.trc.TREF = 25.0;
  rs.trc.VISLIQ = 0.89e-3;
  DTNSOR(rs, 2, k.WF, k.WS);
  const double f = (k.d1 + k.d2) * 1.2 * 1.8 / (k.d2 * 1.2 + k.d1 * 1.8);
  const double D = 1.38e-23 * (25.0 + 273.16) / (3.0 * std::acos(-1.0) * 0.89e-3 * 1.5e-7);
  EXPECT_NEAR(rs.conn.COVLFC(1), f, 1e-15);
  EXPECT_NEAR(rs.elem.VABS(1), f * 3.0e-6, 1e-20);
  expect_tensor(rs, k, closed_form(k, D, f), " shrinking colloid");

  // Not shrinking: its own diffusion coefficient, and a true colloid moves
  // with the water.
  rs.tr.ISHRNK(2) = 0;
  rs.tr.D0(2) = 4.0e-12;
  rs.conn.DTENS.fill(5.0);
  DTNSOR(rs, 2, k.WF, k.WS);
  EXPECT_EQ(rs.conn.COVLFC(1), 1.0);
  expect_tensor(rs, k, closed_form(k, 4.0e-12, 1.0), " true colloid");
}

TEST(Dtnsor, EveryTracerGetsItsOwnVelocityFactor) {
  TensorCase k = kTensorCases[1];
  k.r1.covlfa = 1.5;
  k.r2.covlfa = 1.1;
  TracerMesh t = pair_mesh(k);
  RunState& rs = t.rs;
  rs.tr.TRTYPE.set(2, "PC");
  const double f = (k.d1 + k.d2) * 1.5 * 1.1 / (k.d2 * 1.5 + k.d1 * 1.1);
  const double q = k.fluxdold;  // WF = 0

  // A pseudo-colloid after a solute speeds up; the solute after it does not.
  struct Step {
    int n;
    double factor;
  };
  for (const Step s : {Step{1, 1.0}, Step{2, f}, Step{1, 1.0}, Step{2, f}}) {
    rs.conn.DTENS.fill(5.0);
    DTNSOR(rs, s.n, k.WF, k.WS);
    const std::string what = " tracer " + std::to_string(s.n);
    EXPECT_NEAR(rs.conn.COVLFC(1), s.factor, 1e-15) << what;
    EXPECT_NEAR(rs.sys.WORKR2(1), s.factor * q, 1e-20) << what;
    EXPECT_NEAR(rs.elem.VABS(2), s.factor * std::fabs(q), 1e-20) << what;
    expect_tensor(rs, k, closed_form(k, 1.0e-9, s.factor), what);
  }
}

TEST(Dtnsor, InterfaceVelocityOfComponentsWithOppositeSignsIsZero) {
  // A line of three elements 1 m apart; element 3 is inactive. The
  // element velocities are -F1, -(F1 + F2)/2 and -F2 (F the fluxes).
  struct Case {
    const char* name;
    double F1, F2;
    double velv[3];
    double v1, v2;  // interface velocities, by hand
  };
  const double eps = std::ldexp(1.0, -40);
  const Case cases[] = {
      // 1 and -0.5 would give -2; -0.5 and -2 give 2 (0.5)(2) / 2.5.
      {"opposite", -1.0, 2.0, {1.0, -0.5, -2.0}, 0.0, -0.8},
      // 1 and -(1 - 2^-40) would give about -2^41.
      {"nearly cancelling", -1.0, 3.0 - 2 * eps, {1.0, -1.0 + eps, -3.0 + 2 * eps}, 0.0, -1.5},
      {"one of them 0", 0.0, 2.0, {0.0, -1.0, -2.0}, 0.0, -4.0 / 3.0},
  };
  for (const Case& c : cases) {
    TracerMesh t({3, 2, 1, 0, 1, 1}, c.name);
    RunState& rs = t.rs;
    for (int i = 1; i <= 3; ++i) {
      t.element(i, i - 1.0, 0, 0);
      rs.elem.SLOLD(i) = 1.0;
      rs.elem.X1CONV(i) = 1.0e5;
    }
    rs.n.NEL_a = 2;
    t.connect(1, 1, 2);
    t.connect(2, 2, 3);
    rs.rock.POR(1) = 0.4;
    rs.rock.TAUFAC(1) = 0.5;
    rs.rt.A_L(1, 1) = 2.0;
    rs.rt.A_T(1, 1) = 0.1;
    rs.tr.D0(1) = 1.0e-9;
    rs.conn.FLUXD(1) = c.F1;
    rs.conn.FLUXD(2) = c.F2;
    tracer_entry(rs);
    rs.elem.VABS.fill(7.0);
    DTNSOR(rs, 1, 1.0, 1.0);
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(rs.conn.VELV(i, 1), c.velv[i - 1]) << c.name;
    EXPECT_DOUBLE_EQ(rs.elem.VABS(1), std::fabs(c.velv[0])) << c.name;
    EXPECT_DOUBLE_EQ(rs.elem.VABS(2), std::fabs(c.velv[1])) << c.name;
    EXPECT_EQ(rs.elem.VABS(3), 7.0) << c.name;  // inactive
    // One direction: Dm + aL |v|, with Dm = 1e-9 * 0.5 * 0.4 * 1.
    const double Dm = 2.0e-10;
    EXPECT_DOUBLE_EQ(rs.conn.DTENS(1, 1), Dm) << c.name;
    EXPECT_NEAR(rs.conn.DTENS(2, 1), Dm + 2.0 * std::fabs(c.v2), 1e-11) << c.name;
  }
}

TEST(Dtnsor, VersionRecords) {
  TracerMesh t = pair_mesh(kTensorCases[0]);
  DTNSOR(t.rs, 1, 1.0, 1.0);
  DTNSOR(t.rs, 2, 1.0, 1.0);
  EXPECT_EQ(t.rs.files.VERS.contents(),
            lines({"", "      ELINDX   1.00     16 January   1998      Routine for neighbor element "
                       "indexing",
                   "", "      UNITV    1.00     15 January   1998      Calculate the unit vectors at "
                       "the centers of the elements in a connection",
                   "", "      DTNSOR   1.10     14     May   2013      Calculate the dispersion tensor"
                       "          ",
                   "", "      VELWTM   1.00     14 JANUARY   1998      Calculate velocity vector "
                       "projections"}));
}

}  // namespace
}  // namespace mirtal::test
