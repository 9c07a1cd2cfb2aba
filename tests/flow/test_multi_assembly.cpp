// The flow assembly as a whole: the fixed triad order, the connections that
// are skipped, the largest scaled residual, the first-call actions, the debug
// listing, the read mode of VELOC, and the numerical Jacobian against the
// analytic derivatives of the flux for parameter sets made by EOS.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flow/eos.h"
#include "flow/multi.h"
#include "flow/test_multi_mesh.h"

namespace mirtal {
namespace {

using flow_test::FlowMesh;
using flow_test::lines_of;
using flow_test::Sizes;
using flow_test::Slots;

// Elements of equal properties (permeability 1e-12, kr 1, viscosity 1e-3,
// density 1000, DELFOR/V = 1, DEL1 + DEL2 = 1, area 1, XINC 1 with set 2 one
// pascal higher): a connection carries q = 1e-6*(p2 - p1) kg/s, and each
// increment changes it by 1e-6 per pascal.
struct Uniform : FlowMesh {
  explicit Uniform(int nel, int ncon, const std::vector<double>& p, int nel_a = -1)
      : FlowMesh(Sizes{nel, ncon, 1, 8, 3, 1, 5}) {
    rs.n.NEL_a = nel_a < 0 ? nel : nel_a;
    for (int e = 1; e <= nel; ++e) pressure(e, p[e - 1]);
    for (int e = 1; e <= nel; ++e) xinc(e) = 1.0;
  }
  void pressure(int e, double p) {
    Slots s;
    s.p = p;
    set(e, 1, s);
    s.p = p + 1.0;
    set(e, 2, s);
  }
};

TEST(MultiAssembly, TriadOrderAndTheConnectionsThatAreSkipped) {
  for (int ipatrn : {0, 1}) {
    SCOPED_TRACE(ipatrn);
    // Elements 3 and 4 are inactive.
    Uniform t(4, 7, {1.0e5, 1.2e5, 1.5e5, 0.9e5}, 2);
    t.rs.IPATRN = ipatrn;
    t.connect(1, 1, 2, 1, 0.5, 0.5, 1.0);
    t.connect(2, 2, 3, 1, 0.5, 0.5, 1.0);  // second element inactive
    t.connect(3, 0, 1, 1, 0.5, 0.5, 1.0);  // no first element
    t.connect(4, 3, 4, 1, 0.5, 0.5, 1.0);  // both inactive
    t.connect(5, 4, 1, 1, 0.5, 0.5, 1.0);  // first element inactive
    t.connect(6, 2, 1, 1, 0.5, 0.5, 1.0);  // the first pair reversed
    t.connect(7, 5, 1, 1, 0.5, 0.5, 1.0);  // an element number beyond the mesh
    for (int i = 1; i <= 7; ++i) t.rs.conn.FLO(i) = 77.0;
    MULTI(t.rs, 0, t.DELFOR);

    const ConnectionTable& C = t.rs.conn;
    const double flo[7] = {0.02, 0.03, 77.0, 77.0, 0.01, -0.02, 77.0};
    for (int i = 1; i <= 7; ++i) EXPECT_NEAR(C.FLO(i), flo[i - 1], 1e-15) << i;
    EXPECT_NEAR(C.VEL(1), 2.0e4 * 1e-9 / 0.25, 1e-15);
    EXPECT_NEAR(C.FLUXD(6), -2.0e4 * 1e-9, 1e-18);
    EXPECT_NEAR(t.rs.prim.RES(1), -0.02 + 0.01 - 0.02, 1e-15);
    EXPECT_NEAR(t.rs.prim.RES(2), 0.02 - 0.03 + 0.02, 1e-15);

    ASSERT_EQ(t.rs.sys.NZ, 6);
    const int rows[6] = {1, 2, 1, 2, 2, 1}, cols[6] = {1, 2, 2, 1, 1, 2};
    const double co[6] = {1.0 - 3e-6, 1.0 - 3e-6, 1e-6, 1e-6, 1e-6, 1e-6};
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(t.IRN(k), rows[k - 1]) << k;
      EXPECT_EQ(ipatrn ? t.rs.sys.IWORK(k) : t.ICN(k), cols[k - 1]) << k;
      EXPECT_EQ(ipatrn ? t.ICN(k) : 0, 0) << k;  // ICN untouched with a stored pattern
      EXPECT_NEAR(t.CO(k), co[k - 1], 1e-12) << k;
    }
    EXPECT_NEAR(t.rs.step.RERM, 0.03, 1e-15);
    EXPECT_EQ(t.rs.step.NER, 1);
    EXPECT_EQ(t.rs.step.KER, 1);
  }
}

TEST(MultiAssembly, NoConnectionsNoSourcesIsTheIdentity) {
  FlowMesh t(Sizes{3, 1, 1, 8, 3, 1, 5});
  t.rs.n.NCON = 0;
  t.rs.prim.RES(2) = 9.0;
  t.rs.step.NER = 7;
  t.rs.step.RERM = 4.0;
  MULTI(t.rs, 0, t.DELFOR);
  ASSERT_EQ(t.rs.sys.NZ, 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(t.IRN(k), k);
    EXPECT_EQ(t.ICN(k), k);
    EXPECT_EQ(t.CO(k), 1.0);
    EXPECT_EQ(t.rs.prim.RES(k), 0.0);
  }
  EXPECT_EQ(t.rs.step.RERM, 0.0);
  EXPECT_EQ(t.rs.step.NER, 7);  // all residuals 0: the element of the last assembly stays
}

TEST(MultiAssembly, LargestScaledResidual) {
  struct Row {
    const char* name;
    double accold[3];
    double RE2;
    double RERM;
    int NER;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // ITER 2: RES(n) = -ACCOLD(n), scaled by ACCOLD(n) when |ACCOLD(n)| >= RE2, else by RE2.
  const Row rows[] = {
      {"scaled by RE2 below it, by itself above; ties keep the first",
       {0.5, -4.0, 3.0},
       1.0,
       1.0,
       2},
      {"all below RE2", {0.5, -0.25, 0.75}, 2.0, 0.375, 3},
      {"a residual that is not a number is infinitely large", {0.5, nan, 3.0}, 1.0, inf, 2},
      {"an infinite residual", {inf, 0.5, 0.25}, 1.0, inf, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FlowMesh t(Sizes{3, 1, 1, 8, 3, 1, 5});
    t.rs.n.NCON = 0;
    t.rs.par.RE2 = r.RE2;
    t.rs.step.ITER = 2;
    for (int e = 1; e <= 3; ++e) t.rs.prim.ACCOLD(e) = r.accold[e - 1];
    MULTI(t.rs, 0, t.DELFOR);
    EXPECT_EQ(t.rs.step.RERM, r.RERM);
    EXPECT_EQ(t.rs.step.NER, r.NER);
    EXPECT_EQ(t.rs.step.KER, 1);
    EXPECT_FALSE(t.rs.step.RERM <= 1e-5);  // never converged
  }
  // The first iteration of a step clears the old accumulation.
  FlowMesh t(Sizes{3, 1, 1, 8, 3, 1, 5});
  t.rs.n.NCON = 0;
  for (int e = 1; e <= 3; ++e) t.rs.prim.ACCOLD(e) = 5.0;
  MULTI(t.rs, 0, t.DELFOR);
  for (int e = 1; e <= 3; ++e) EXPECT_EQ(t.rs.prim.ACCOLD(e), 0.0);
  EXPECT_EQ(t.rs.step.RERM, 0.0);
}

TEST(MultiAssembly, IsotMinus3CarriesItsCoefficientAndStartsEachAssemblyAtZero) {
  Uniform t(3, 2, {1.0e5, 1.2e5, 1.5e5});
  t.rs.rock.RP(7, 1) = 0.4;
  t.rs.elem.PM(1) = 1.0;
  t.rs.elem.PM(2) = 0.0;
  t.rs.elem.PM(3) = -1.0;
  t.connect(1, 1, 2, -3, 0.5, 0.5, 1.0);  // sets C = RP(7) of element 1's rock
  t.connect(2, 2, 3, -3, 0.5, 0.5, 1.0);  // neither modifier positive: the C of connection 1
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_NEAR(t.rs.conn.FLO(1), 0.4 * 0.02, 1e-15);
  EXPECT_NEAR(t.rs.conn.FLO(2), 0.4 * 0.03, 1e-15);
  EXPECT_NEAR(t.rs.conn.AREA(2), 0.4, 1e-15);
  t.rs.conn.ISOT(1) = 1;
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_NEAR(t.rs.conn.FLO(1), 0.02, 1e-15);
  EXPECT_EQ(t.rs.conn.FLO(2), 0.0);
  EXPECT_EQ(t.rs.conn.AREA(2), 0.0);
}

TEST(MultiAssembly, NoFlowOutOfAnElementDryAtTheIterateInAnyEvaluation) {
  // Element 2 is dry at the iterate and wet once incremented; it is upstream
  // of element 3. Connection 1 before it carries flow.
  Uniform t(3, 2, {1.2e5, 1.1e5, 1.0e5});
  t.set(2, 1, {0.0, 1.0, 1.0e-3, 1000.0, 0.0, 1.1e5});
  t.set(2, 2, {1.0e-6, 1.0, 1.0e-3, 1000.0, 0.0, 1.1e5 + 1.0});
  t.connect(1, 1, 2, 1, 0.5, 0.5, 1.0);
  t.connect(2, 2, 3, 1, 0.5, 0.5, 1.0);
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_NEAR(t.rs.conn.FLO(1), -0.01, 1e-15);
  EXPECT_EQ(t.rs.conn.FLO(2), 0.0);
  EXPECT_EQ(t.rs.conn.VEL(2), 0.0);
  ASSERT_EQ(t.rs.sys.NZ, 7);
  EXPECT_EQ(t.CO(6), 0.0);
  EXPECT_EQ(t.CO(7), 0.0);
  EXPECT_EQ(t.rs.prim.RES(3), 0.0);
}

TEST(MultiAssembly, FirstCallKeepsInputAreasVersionAndUpstreamFlag) {
  Uniform t(2, 1, {1.0e5, 1.2e5});
  t.connect(1, 1, 2, -4, 0.5, 0.5, 3.0);
  Slots s;
  s.kr = 0.5;
  s.p = 1.2e5;
  t.set(2, 1, s);
  s.p += 1.0;
  t.set(2, 2, s);
  t.rs.par.MOP(11) = 1;
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_EQ(t.rs.conn.AREA0(1), 3.0);
  EXPECT_EQ(t.rs.conn.AREA(1), 1.5);
  EXPECT_EQ(t.rs.conn.UPWT(1), 0.5);
  // The flag stays that of the first call; the areas stay the input areas.
  t.rs.par.MOP(11) = 0;
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_EQ(t.rs.conn.AREA(1), 1.5);
  EXPECT_EQ(t.rs.conn.UPWT(1), 0.5);
  EXPECT_EQ(t.rs.files.VERS.contents(),
            "\n      MULTI    1.5 PM    9 December  1998      special version for ZANT: sat/unsat. "
            "flow; random k\n"
            "                                               gravity flow only (no Pcap) at "
            "connections where \n"
            "                                               rock densities are LE 0; "
            "fracture-matrix interactions\n");
}

TEST(MultiAssembly, DebugListing) {
  Uniform t(2, 1, {1.0e5, 1.2e5});
  t.connect(1, 1, 2, 1, 0.5, 0.5, 1.0);
  t.rs.par.MOP(3) = 7;
  MULTI(t.rs, 0, t.DELFOR);
  const std::vector<std::string> want = {
      "",
      " $$$$$$$$$$ SUBROUTINE MULTI $$$$$$$$$$   ---   [KCYC,ITER] = [   1,  1]",
      "",
      " ===== ACCUMULATION TERMS =====   MASS BALANCES FIRST, ENERGY BALANCE LAST",
      "",
      "       AT ELEMENT *EL001*    0.000000E+00",
      "       AT ELEMENT *EL002*    0.000000E+00",
      "",
      " ***** CONNECTION #    1   ELEMENTS (EL001,EL002)  ***  (DELT/V1) = 0.100000E+01   "
      "(DELT/V2) = 0.100000E+01",
      "",
      "   *** FLUX NO.  1  SECONDARY INDICES (    0,   18)",
      "         NP = 1     SECONDARY INDICES (    0,   18)                   PER1 = 0.100000E-11 "
      "PER2= 0.100000E-11   PERI = 0.100000E-11",
      "       S1   = 0.100000E+01  REL1 = 0.100000E+01  VIS1 = 0.100000E-02  RHO1 = 0.100000E+04  "
      "H1 = 0.000000E+00  PCAP1 = 0.100000E+06",
      "       S2   = 0.100000E+01  REL2 = 0.100000E+01  VIS2 = 0.100000E-02  RHO2 = 0.100000E+04  "
      "H2 = 0.000000E+00  PCAP2 = 0.120000E+06",
      "       DMOBI= 0.100000E-08  RHOX = 0.100000E+04    DR = 0.200000E+05  FNPM = 0.200000E-01",
      "     * FLOW TERMS 0.200000E-01 0.000000E+00",
      "",
      " ===== RESIDUALS =====   MASS BALANCES FIRST, ENERGY BALANCE LAST",
      "",
      "       AT ELEMENT *EL001*    -.200000E-01",
      "       AT ELEMENT *EL002*    0.200000E-01",
  };
  EXPECT_EQ(lines_of(t.listing()), want);
}

TEST(MultiReadMode, EachCallConsumesTheNextNconRecords) {
  Uniform t(2, 2, {1.0e5, 1.2e5});
  t.connect(1, 1, 2, 1, 0.5, 0.5, 4.0);
  t.connect(2, 2, 1, 1, 0.5, 0.5, 6.0);
  t.rs.files.VELOC.open_text(
      "VELOC",
      " 0.1250000000E-01  0.2500000000E-05 -0.5000000000E-06  0.4000000000E+01 0.10E+01\n"
      "-0.3000000000E+00  0.1000000000E-09  0.7500000000E+01  0.6000000000E+01 0.50E+00\n"
      " 0.2000000000E+01  0.3000000000E+01  0.4000000000E+01  0.5000000000E+01 0.00E+00\n"
      " 0.6000000000E+01  0.7000000000E+01  0.8000000000E+01  0.9000000000E+01 0.25E+00\n");
  t.rs.sys.NZ = 99;
  t.rs.prim.RES(1) = 3.5;
  t.rs.step.RERM = 8.0;
  t.rs.step.NER = 2;
  MULTI(t.rs, 1, t.DELFOR);
  const ConnectionTable& C = t.rs.conn;
  EXPECT_EQ(C.AREA0(1), 4.0);  // the first-call copy happens in read mode too
  EXPECT_EQ(C.AREA0(2), 6.0);
  EXPECT_EQ(C.FLO(1), 0.0125);
  EXPECT_EQ(C.VEL(1), 2.5e-6);
  EXPECT_EQ(C.FLUXD(1), -5.0e-7);
  EXPECT_EQ(C.AREA(1), 4.0);
  EXPECT_EQ(C.UPWT(1), 1.0);
  EXPECT_EQ(C.FLO(2), -0.3);
  EXPECT_EQ(C.VEL(2), 1.0e-10);
  EXPECT_EQ(C.UPWT(2), 0.5);
  EXPECT_EQ(t.rs.step.RERM, 0.0);
  EXPECT_EQ(t.rs.step.NER, 1);
  EXPECT_EQ(t.rs.sys.NZ, 99);
  EXPECT_EQ(t.rs.prim.RES(1), 3.5);
  MULTI(t.rs, 1, t.DELFOR);
  EXPECT_EQ(C.FLO(1), 2.0);
  EXPECT_EQ(C.UPWT(1), 0.0);
  EXPECT_EQ(C.FLO(2), 6.0);
  EXPECT_EQ(C.AREA(2), 9.0);
  EXPECT_EQ(C.UPWT(2), 0.25);
  // A file too short for the next read is an error of the record layer.
  try {
    MULTI(t.rs, 1, t.DELFOR);
    FAIL() << "read past the end";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 2);
  }
}

// Parameter sets from EOS: the numerical Jacobian against the derivatives of
// the flux of the second element upstream (MOP(11) = 0, WUP = 1),
// F = DP*k2*kr2/mu*A*rho2.
struct EosPair : FlowMesh {
  EosPair() : FlowMesh(Sizes{2, 1, 1, 8, 3, 1, 5}) {
    rs.par.DFAC = 1.4901161193847656e-08;
    DELFOR = 10.0;
    rs.elem.VOLUME(1) = 2.0;
    rs.elem.VOLUME(2) = 5.0;
    rs.elem.MATERIAL(2) = 2;
    RockTable& r = rs.rock;
    for (int m = 1; m <= 2; ++m) {
      r.KRPTYP(m) = 2;  // kr = S^3
      r.RP(1, m) = 3.0;
      r.KCPTYP(m) = 1;  // Pc = -5e4*(1 - S)/0.9 above S = 0.1, 0 at S = 1
      r.PCPAR(1, m) = 5.0e4;
      r.PCPAR(2, m) = 0.1;
      r.PCPAR(3, m) = 1.0;
    }
    r.PER(1, 2) = 3.0e-12;
    connect(1, 1, 2, 1, 0.5, 1.5, 2.0);
  }
  void check(double dF1, double dF2) {
    const double c1 = 5.0, c2 = 2.0;
    const double want[4] = {1.0 + c1 * dF1, 1.0 - c2 * dF2, c1 * dF2, -c2 * dF1};
    ASSERT_EQ(rs.sys.NZ, 4);
    for (int k = 1; k <= 4; ++k)
      EXPECT_NEAR(CO(k), want[k - 1], 1e-6 * std::fabs(want[k - 1] - (k <= 2 ? 1.0 : 0.0))) << k;
  }
};

TEST(MultiJacobian, SaturatedPairWithGravityMatchesTheAnalyticDerivatives) {
  EosPair t;
  t.x(1) = 1.5e5;
  t.x(2) = 2.0e5;
  t.rs.par.GF = 9.81;
  t.rs.conn.BETA(1) = 0.5;
  EOS(t.rs);
  ASSERT_EQ(t.rs.step.IFAIL, 0);
  MULTI(t.rs, 0, t.DELFOR);
  const PropertyState& P = t.rs.flow.props;
  const double g = 9.81 * 0.5, D = 2.0, A = 2.0, k2 = 3.0e-12;
  const double r1 = P.rhoR * std::exp(P.cR * (1.5e5 - P.pR));
  const double r2 = P.rhoR * std::exp(P.cR * (2.0e5 - P.pR));
  const double DP = 5.0e4 / D - g * 0.5 * (r1 + r2);
  const double lam = k2 / P.muR;
  ASSERT_GT(DP, 0.0);
  EXPECT_NEAR(t.rs.conn.FLO(1), DP * lam * A * r2, 1e-12 * DP * lam * A * r2);
  const double dF1 = (-1.0 / D - g * 0.5 * r1 * P.cR) * lam * A * r2;
  const double dF2 = (1.0 / D - g * 0.5 * r2 * P.cR) * lam * A * r2 + DP * lam * A * r2 * P.cR;
  t.check(dF1, dF2);
}

TEST(MultiJacobian, UnsaturatedPairMatchesTheAnalyticDerivatives) {
  EosPair t;
  t.x(1) = 0.5;
  t.x(2) = 0.8;
  EOS(t.rs);
  ASSERT_EQ(t.rs.step.IFAIL, 0);
  MULTI(t.rs, 0, t.DELFOR);
  const PropertyState& P = t.rs.flow.props;
  const double D = 2.0, A = 2.0, k2 = 3.0e-12, dPc = 5.0e4 / 0.9;
  const double p1 = P.pR - 5.0e4 * 0.5 / 0.9, p2 = P.pR - 5.0e4 * 0.2 / 0.9;
  const double kr2 = 0.8 * 0.8 * 0.8;
  const double F = (p2 - p1) / D * k2 * kr2 / P.muR * A * P.rhoR;
  EXPECT_NEAR(t.rs.conn.FLO(1), F, 1e-9 * F);
  const double dF1 = -dPc / D * k2 * kr2 / P.muR * A * P.rhoR;
  const double dF2 = dPc / D * k2 * kr2 / P.muR * A * P.rhoR +
                     (p2 - p1) / D * k2 * 3.0 * 0.8 * 0.8 / P.muR * A * P.rhoR;
  t.check(dF1, dF2);
}

}  // namespace
}  // namespace mirtal
