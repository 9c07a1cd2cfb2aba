// The property module on small run states: both parameter sets in each
// regime, the regime switches, the reference conditions, the permeability
// modifiers, the initial state and the error path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "flow/eos.h"
#include "flow/test_water_ifc67.h"
#include "support/record_text.h"

namespace mirtal {
namespace {

using P7 = std::array<double, 7>;
// This equals 2^-26, so adding it to 0.5 is exact in double. The expected increments are X1 *
// kDFAC for a pressure, about 2.98e-3 at 2.0e5, and kDFAC itself for a saturation.
constexpr double kDFAC = 1.4901161193847656e-08;

using test::lines_of;
// Compares whole lines, so leading blanks and the full tail count. Tests that know just part of a
// line search the listing text with find instead.
bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : lines_of(text))
    if (l == line) return true;
  return false;
}

// A run state with `nel` elements named "A1  1", "A1  2", ... of rock 1 and
// `nrock` rocks, ready for EOS on its first call (KC = 0).
struct Eos {
  RunState rs;
  std::filesystem::path dir;

  // Sizes the tables for EOS and gives each element rock 1. Rocks still have to be filled through
  // rock(), refco() or seed(), and X set where a test needs a start value, before EOS is called.
  Eos(int nel, int nrock) {
    rs.n.NEL = rs.n.NEL_a = nel;
    rs.n.NM = nrock;
    rs.NPRIM = 2;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.par.DFAC = kDFAC;
    ElementTable& e = rs.elem;
    e.ELEM.allocate(nel, 5);
    e.MATERIAL.allocate(nel);
    e.PM.allocate(nel);
    e.COORD.allocate(nel, 3);
    e.ZREF.allocate(nel);
    for (int n = 1; n <= nel; ++n) {
      char name[8];
      // The modulus keeps the number within three digits, so the name is exactly the five
      // characters ELEM holds. Element 12 becomes "A1 12", and the terminating zero still fits in
      // the buffer.
      std::snprintf(name, sizeof name, "A1%3d", n % 1000);
      e.ELEM.set(n, name);
      e.MATERIAL(n) = 1;
    }
    rs.prim.X.allocate(2 * nel);
    rs.prim.DX.allocate(2 * nel);
    rs.prim.XINC.allocate(2 * nel);
    // Two parameter sets of NSPAR = 9 values per element make 18. The offsets in sp() repeat these
    // numbers, so both must change together.
    rs.sec.SECPAR.allocate(18 * nel);
    RockTable& r = rs.rock;
    r.MAT.allocate(nrock, 5);
    for (auto* a : {&r.DROK, &r.POR, &r.CONDUCTIVITY, &r.HEATCAP, &r.PCWRK1, &r.PCWRK2})
      a->allocate(nrock);
    r.PER.allocate(3, nrock);
    r.RP.allocate(7, nrock);
    r.PCPAR.allocate(7, nrock);
    r.KRPTYP.allocate(nrock);
    r.KCPTYP.allocate(nrock);
    r.RPDEF.allocate(7);
    r.CPDEF.allocate(7);
    // The listing and VERS are read back through contents(). Opening a unit again with empty text
    // drops what was written so far, which later tests use to look at a single call.
    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
    const char* tmp = std::getenv("MIRTAL_TEST_TMP");
    // current_test_info() is null outside a running test, so an Eos may be built only inside one.
    // The directory name carries the test's name without its suite, so equal names in two suites
    // would share a directory.
    dir = std::filesystem::path(tmp ? tmp : "/tmp") /
          (std::string("eos_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers first, so that a RANDOM file from an earlier run cannot replace the
    // modifiers. A second Eos in the same test wipes the directory of the first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    rs.files.dir = dir.string();
  }
  // Fills one rock's curve types and parameters, moving from the zero-based array to the one-based
  // tables. A shorter braced list leaves its remaining entries zero, so {0.2} sets RP(1) and
  // clears RP(2) to RP(7).
  void rock(int m, const char* name, int krp, const P7& rp, int kcp, const P7& cp) {
    rs.rock.MAT.set(m, name);
    rs.rock.KRPTYP(m) = krp;
    rs.rock.KCPTYP(m) = kcp;
    for (int k = 1; k <= 7; ++k) {
      rs.rock.RP(k, m) = rp[k - 1];
      rs.rock.PCPAR(k, m) = cp[k - 1];
    }
  }
  // "REFCO" with pR, TR, density, viscosity, compressibility, elevation, index.
  void refco(int m, double p, double T, double rho, double mu, double c, double z = 0.0,
             double idx = 0.0) {
    // REFCO is no real rock: its ordinary columns carry the reference conditions, so DROK holds a
    // pressure and POR a temperature. No element should be assigned to it.
    rock(m, "REFCO", 0, {}, 0, {});
    rs.rock.DROK(m) = p;
    rs.rock.POR(m) = T;
    rs.rock.PER(1, m) = rho;
    rs.rock.PER(2, m) = mu;
    rs.rock.PER(3, m) = c;
    rs.rock.CONDUCTIVITY(m) = z;
    rs.rock.HEATCAP(m) = idx;
  }
  // The "SEED " rock selects the modifier option. Both drok and por zero keep the elements' own
  // PM, a nonzero drok generates linear modifiers, and drok zero with por nonzero generates
  // logarithmic ones. The shift is subtracted from the modifiers.
  void seed(int m, double drok, double por, double scale, double shift) {
    rock(m, "SEED ", 0, {}, 0, {});
    rs.rock.DROK(m) = drok;
    rs.rock.POR(m) = por;
    rs.rock.PER(1, m) = scale;
    rs.rock.PER(2, m) = shift;
  }
  // Elements own two consecutive entries (NPRIM = 2) and these accessors address the first, so
  // element 3 is at index 5.
  double& X(int n) { return rs.prim.X(2 * n - 1); }
  double& DX(int n) { return rs.prim.DX(2 * n - 1); }
  double XINC(int n) { return rs.prim.XINC(2 * n - 1); }
  // Set 1 belongs to the state itself and set 2 to the state with XINC added. Arguments are
  // one-based: sp(3, 2, 4) reads entry 36 + 9 + 4 = 49.
  double sp(int n, int set, int slot) { return rs.sec.SECPAR((n - 1) * 18 + (set - 1) * 9 + slot); }
  std::string out() { return rs.files.out.contents(); }
  // The iteration state after the first call.
  void next_iteration() {
    rs.step.KC = 1;
    rs.step.KCYC = 1;
    rs.step.ITER = 1;
  }
};

const P7 kVgRelp = {0.5, 0.1, 1.0};                // m, Slr, Sls
const P7 kVgPcap = {0.5, 0.1, 1.0e-4, 0.0, 1.0};   // lambda, Slr, alpha, -, Sls
const P7 kLinearPcap = {1.0e4, 0.0, 1.25};         // Pc(1) = -1e4*0.25/1.25 = -2000

// Expects the effective saturation, so callers normalise first. For S = 0.5 with residual 0.1, Se
// = 0.4/0.9 = 0.444 and m = 0.5 gives about 0.0072.
double vg_mualem(double Se, double m) {
  return std::sqrt(Se) * std::pow(1.0 - std::pow(1.0 - std::pow(Se, 1.0 / m), m), 2);
}
// Returns a negative pressure that reaches 0 at Se = 1. With Se = 0.444, m = 0.5 and alpha = 1e-4
// the bracket is 5.0625 - 1, its root 2.0156, and the result about -20156 Pa.
double vg_pc(double Se, double m, double alpha) {
  return -std::pow(std::pow(Se, -1.0 / m) - 1.0, 1.0 - m) / alpha;
}

// With no REFCO rock, EOS has to work out the reference values itself. They are compared with
// separately evaluated formulas, so an error in the module's own water routines cannot hide in the
// expected values.
TEST(EosReference, DefaultsComeFromTheWaterProperties) {
  Eos e(1, 1);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.X(1) = 2.0e5;
  EOS(e.rs);
  const PropertyState& P = e.rs.flow.props;
  using namespace ifc67_reference;
  LD d = 0, u = 0;
  from_gibbs(gibbs1, 15.0L, 101300.0L, d, u);
  const double ps = static_cast<double>(sat_ifc67(15.0L));
  const double mu = 1e-7 * (1.0 + 1.0467 * (15.0 - 31.85) * (101300.0 - ps) * 1e-11) * 241.4 *
                    std::pow(10.0, 247.8 / 148.15);
  EXPECT_EQ(P.pR, 101300.0);
  EXPECT_EQ(P.TR, 15.0);
  EXPECT_NEAR(P.rhoR, static_cast<double>(d), 1e-9 * P.rhoR);
  EXPECT_NEAR(P.muR, mu, 1e-12 * mu);
  // A forward difference over DFAC: good to about 1e-4.
  EXPECT_NEAR(P.cR, static_cast<double>(compressibility1(15.0L, 101300.0L)), 1e-3 * P.cR);
  EXPECT_NEAR(P.cR, 4.65e-10, 0.05e-10);  // published: about 4.65e-10 1/Pa at 15 deg C
  EXPECT_TRUE(has_line(e.out(), " DEFAULT CONDITIONS ARE USED"));
  EXPECT_TRUE(has_line(e.out(),
                       " DEFAULT REFERENCE CONDITIONS ARE (P,T) = ( .1013e6 Pascal, 15.0 deg-C)"));
  char want[200];
  // Rebuilds the six-digit exponent form by hand. It works for densities from 100 to just under
  // 1000: 999.1 gives 999100 and thus "0.999100E+03".
  std::snprintf(want, sizeof want, " water density is d = 0.%.0fE+03 kg/m^3;      viscosity is vis",
                std::round(P.rhoR * 1e3));
  EXPECT_EQ(e.out().find(want) != std::string::npos, true) << want;
}

TEST(EosReference, RefcoBannerAndTheModuleBanner) {
  Eos e(1, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10);
  e.X(1) = 2.0e5;
  EOS(e.rs);
  const std::vector<std::string> L = lines_of(e.out());
  const std::string stars = " " + std::string(131, '*');
  const std::vector<std::string> head = {
      "",
      stars,
      " **************************   ZANT: EQUATION OF STATE FOR SATURATED/UNSATURATED FLOW "
      "(RICHARDS EQUATION)   *************************",
      " **************************      Special version with capability for random permeability "
      "modification      *************************",
      stars,
      "",
      "    ONLY AVAILABLE OPTION IS: (NK,NEQ,NPH,NB) = (1,1,1,6)",
      "                           NK  =  1   - NUMBER OF FLUID COMPONENTS",
      "                           NEQ =  1   - NUMBER OF EQUATIONS PER GRID BLOCK",
      "                           NPH =  1   - NUMBER OF PHASES THAT CAN BE PRESENT",
      "                           NB  =  6   - NUMBER OF SECONDARY PARAMETERS (OTHER THAN "
      "COMPONENT MASS FRACTIONS)",
      "",
      " DEFAULT REFERENCE CONDITIONS ARE (P,T) = ( .1013e6 Pascal, 15.0 deg-C)",
      "",
      " USER-SPECIFIED CONDITIONS ARE USED:  (P,T) = (0.100000E+06 Pascal, 0.200000E+02 deg-C)",
      " WATER DENSITY is d = 0.100000E+04 kg/m^3;      VISCOSITY is vis = 0.100000E-02 Pa-s;     "
      " COMPRESSIBILITY is cp = 0.450000E-09 1/Pa",
      "",
      " THE PRIMARY VARIABLE X1 IS PRESSURE FOR X1 > 0.100000E+06; IT IS LIQUID SATURATION FOR X1 "
      "< 1; IT IS Pcap for X1 < 0",
      "",
      " " + std::string(131, '&'),
      " " + std::string(45, '&') + "   Permeability modification handling   " +
          std::string(46, '&'),
  };
  ASSERT_GE(L.size(), head.size());
  // The head is compared line by line from the very first record, so an added or lost blank line
  // shifts everything after it and fails here.
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(L[i], head[i]) << "line " << i + 1;
  EXPECT_TRUE(has_line(e.out(), "      k    --->    k' = k*m"));
  EXPECT_TRUE(has_line(e.out(), "      (3) \"logarithmic\" (DROK.eq.0):  m = exp( -PER(1) * s)"));
  const PropertyState& P = e.rs.flow.props;
  EXPECT_EQ(P.pR, 1.0e5);
  EXPECT_EQ(P.TR, 20.0);
  EXPECT_EQ(P.rhoR, 1000.0);
  EXPECT_EQ(P.muR, 1.0e-3);
  EXPECT_EQ(P.cR, 4.5e-10);
}

// A saturated and an unsaturated element with REFCO's round numbers.
struct TwoRegimes : Eos {
  // REFCO sits between the two real rocks, so element 2 must point at rock 3. X(1) = 2.0e5 lies
  // above pR = 1.0e5 and is read as a pressure, while X(2) = 0.5 is read as a saturation.
  TwoRegimes() : Eos(2, 3) {
    rock(1, "SAND ", 7, kVgRelp, 1, kLinearPcap);
    refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10);
    rock(3, "SILT ", 7, kVgRelp, 7, kVgPcap);
    rs.elem.MATERIAL(2) = 3;
    X(1) = 2.0e5;
    X(2) = 0.5;
  }
};

TEST(EosParameters, SaturatedElementBothSets) {
  TwoRegimes e;
  EOS(e.rs);
  const double X1 = 2.0e5, xinc = X1 * kDFAC;
  // Density grows exponentially with the pressure above pR: 1000 * exp(4.5e-5) is about 1000.045.
  // Slot 6 is the pressure plus the curve's value at full saturation, hence 2.0e5 - 2000.
  const double rho = 1000.0 * std::exp(4.5e-10 * 1.0e5);
  const double want1[9] = {1.0, 1.0, 1.0e-3, rho, 4.5e-10, X1 - 2000.0, 1.0, 20.0, 1.0e5};
  // The linear factor stands in for the exponential of the tiny step. Its exponent is about
  // 1.3e-12, so the neglected square is far below double precision and the near-exact comparison
  // below still holds.
  const double want2[9] = {1.0, 1.0, 1.0e-3, rho * (1.0 + 4.5e-10 * xinc), 4.5e-10,
                           X1 + xinc - 2000.0, 1.0, 20.0, 1.0e5};
  for (int k = 1; k <= 9; ++k) {
    EXPECT_DOUBLE_EQ(e.sp(1, 1, k), want1[k - 1]) << "slot " << k;
    EXPECT_DOUBLE_EQ(e.sp(1, 2, k), want2[k - 1]) << "slot " << k;
  }
  EXPECT_EQ(e.XINC(1), xinc);
}

TEST(EosParameters, UnsaturatedElementBothSets) {
  TwoRegimes e;
  EOS(e.rs);
  for (int set = 1; set <= 2; ++set) {
    // The increment of a saturation is DFAC itself, not scaled by X1 as a pressure's is.
    const double S = set == 1 ? 0.5 : 0.5 + kDFAC;
    const double Se = (S - 0.1) / 0.9;
    const double want[9] = {S, vg_mualem(Se, 0.5), 1.0e-3, 1000.0, 0.0,
                            1.0e5 + vg_pc(Se, 0.5, 1.0e-4), 1.0, 20.0, 1.0e5};
    // The tolerance is relative, so for slot 5, where 0 is wanted, it becomes zero and the
    // compressibility must vanish exactly.
    for (int k = 1; k <= 9; ++k)
      EXPECT_NEAR(e.sp(2, set, k), want[k - 1], 1e-12 * std::abs(want[k - 1])) << set << " " << k;
  }
  EXPECT_EQ(e.XINC(2), kDFAC);
  // The increment shows in the parameters as a derivative of the curves.
  const double dkr = (e.sp(2, 2, 2) - e.sp(2, 1, 2)) / kDFAC;
  // A central difference with its own step cancels the first-order error, giving a slope that does
  // not depend on the increment under test.
  const double h = 1e-6;
  EXPECT_NEAR(dkr, (vg_mualem((0.5 + h - 0.1) / 0.9, 0.5) - vg_mualem((0.5 - h - 0.1) / 0.9, 0.5)) / (2 * h),
              1e-5);
}

// One row is a state before the second EOS call and what must hold after it. slot6 is read for
// saturated results alone; unsaturated rows carry 0.0 there because their value is computed from
// slot1.
struct SwitchCase {
  std::string what;
  double X, DX;
  int KRESTO, ITER;
  bool unsaturated;  // regime afterwards
  double DXafter, slot1, slot6;
};

// A switch rewrites DX so that X + DX becomes the start value of the new regime. For 0.5 + 0.6 =
// 1.1 that value is 1.000001 * pR = 100000.1, so DX becomes 99999.6. The reverse switch lands on
// 0.999999 and happens only below 0.999999 * pR, which leaves a gap against flipping back and
// forth.
TEST(EosRegimes, SwitchesRewriteTheIncrement) {
  const double pR = 1.0e5, Pc1 = -2000.0;
  const std::vector<SwitchCase> cases = {
      {"saturated dropping below the window", pR, -0.5e5, 0, 1, true, 0.999999 - pR, 0.999999,
       0.0},
      {"saturated at exactly pR", pR, 0.0, 0, 1, false, 0.0, 1.0, pR + Pc1},
      {"saturated at the window edge", 0.999999 * pR, 0.0, 0, 1, false, 0.0, 1.0,
       0.999999 * pR + Pc1},
      {"unsaturated reaching 1", 0.5, 0.6, 0, 1, false, 1.000001 * pR - 0.5, 1.0,
       1.000001 * pR + Pc1},
      {"unsaturated dropping to 0", 0.5, -0.5, 0, 1, false, 1.000001 * pR - 0.5, 1.0,
       1.000001 * pR + Pc1},
      {"increment ignored at ITER 0", 0.5, 0.6, 0, 0, true, 0.6, 0.5, 0.0},
      {"restore: regime from X1", 0.5, 0.0, 1, 0, true, 0.0, 0.5, 0.0},
  };
  for (const SwitchCase& c : cases) {
    Eos e(1, 2);
    e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
    e.refco(2, pR, 20.0, 1000.0, 1.0e-3, 4.5e-10);
    // The previous call left the element in the other regime for the restore case.
    e.X(1) = c.KRESTO ? pR : c.X;
    // This first call records the element's regime; the switches are then judged against it in the
    // second call.
    EOS(e.rs);
    e.next_iteration();
    e.X(1) = c.X;
    e.DX(1) = c.DX;
    e.rs.step.ITER = c.ITER;
    e.rs.step.KRESTO = c.KRESTO;
    EOS(e.rs);
    EXPECT_EQ(e.rs.step.IFAIL, 0) << c.what;
    EXPECT_DOUBLE_EQ(e.DX(1), c.DXafter) << c.what;
    EXPECT_DOUBLE_EQ(e.sp(1, 1, 1), c.slot1) << c.what;
    // A zero compressibility serves as the sign of the unsaturated regime, since REFCO supplies
    // 4.5e-10 for the saturated one.
    EXPECT_EQ(e.sp(1, 1, 5) == 0.0, c.unsaturated) << c.what;
    // Without a switch at S = 0.5 the curve gives -1e4 * 0.75 / 1.25 = -6000, so slot 6 is 94000.
    // After a switch to 0.999999 it is close to pR - 2000.
    if (!c.unsaturated) {
      EXPECT_DOUBLE_EQ(e.sp(1, 1, 6), c.slot6) << c.what;
    } else {
      // Linear curve 1: Pc(S) = -1e4*(1.25 - S)/1.25.
      EXPECT_DOUBLE_EQ(e.sp(1, 1, 6), pR - 1.0e4 * (1.25 - c.slot1) / 1.25) << c.what;
    }
  }
}

// Both elements change regime in one call, in opposite directions. The messages must show the
// values that caused the change, 1.0e5 - 5.0e4 = 5.0e4 and 0.5 + 0.75 = 1.25, not the rewritten
// ones.
TEST(EosRegimes, TransitionMessagesFromMop5Of3) {
  for (int mop5 : {2, 3}) {
    Eos e(2, 2);
    e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
    e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10);
    e.X(1) = 1.0e5;
    e.X(2) = 0.5;
    EOS(e.rs);
    e.next_iteration();
    e.rs.par.MOP(5) = mop5;
    e.rs.files.out.open_text("listing", "");
    e.DX(1) = -5.0e4;
    e.DX(2) = 0.75;
    EOS(e.rs);
    const std::string toU =
        " $$$$$$$$$$$$$$$$ Phase transition to unsaturated conditions at element *   A1  1*  "
        "$$$$$       PX =  5.000000E+04   PG =  1.000000E+05";
    const std::string toS =
        " $$$$$$$$$$$$$$$$ Phase transition to saturated conditions at element *   A1  2*  "
        "$$$$$       SL =  1.250000E+00";
    // The whole listing is compared, so at MOP(5) = 2 the second call must print nothing at all.
    EXPECT_EQ(e.out(), mop5 >= 3 ? toU + "\n" + toS + "\n" : "") << mop5;
  }
}

// 5.0e4 is too large for a saturation and lies below the default gas pressure of 101300 Pa, so it
// has no meaning as a start value. Element 1 is valid, which shows that the message names the
// offending element.
TEST(EosInitialState, PressureInsideTheWindowStops) {
  Eos e(2, 1);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.X(1) = 2.0e5;
  e.X(2) = 5.0e4;
  try {
    EOS(e.rs);
    FAIL() << "no stop";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 1);
  }
  const std::vector<std::string> L = lines_of(e.out());
  ASSERT_GE(L.size(), 3u);
  EXPECT_EQ(L[L.size() - 3],
            " Initialization error at element *A1  2* --- first primary variable X1 =  "
            "5.000000E+04 is larger than 1, less than gas pressure PG =  1.013000E+05");
  EXPECT_EQ(L[L.size() - 2], "");
  EXPECT_EQ(L.back(),
            " !!!!!!!!!!! ERRONEOUS DATA INITIALIZATION !!!!!!!!!!           STOP "
            "EXECUTION----------");
}

// The REFCO elevation of 10 puts the water table there and EOS fills X itself. Below it pressure
// rises linearly with the constant reference density: z = 5 gives 1.0e5 + 49050. Above it the
// suction is turned into a saturation, about 0.509 at z = 12.
TEST(EosInitialState, Hydrostatic) {
  Eos e(4, 3);
  e.rock(1, "SILT ", 7, kVgRelp, 7, kVgPcap);
  e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10, 10.0);
  e.rock(3, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  const double z[4] = {5.0, 10.0, 12.0, 9.99};
  for (int n = 1; n <= 4; ++n) e.rs.elem.COORD(n, 3) = z[n - 1];
  EOS(e.rs);
  ASSERT_EQ(e.rs.step.IFAIL, 0);
  EXPECT_DOUBLE_EQ(e.X(1), 1.0e5 + 5.0 * 1000.0 * 9.81);
  EXPECT_DOUBLE_EQ(e.X(2), 1.0e5);
  EXPECT_DOUBLE_EQ(e.X(4), 1.0e5 + 0.01 * 1000.0 * 9.81);
  // 2 m above the water table: the suction -19620 Pa as a saturation.
  const double S = e.X(3);
  EXPECT_NEAR(vg_pc((S - 0.1) / 0.9, 0.5, 1.0e-4), -2.0 * 1000.0 * 9.81, 1e-8 * 19620.0);
  // Exact equality is intended: the saturation found for X is the one the parameters must be
  // computed from.
  EXPECT_EQ(e.sp(3, 1, 1), S);
  EXPECT_EQ(e.sp(1, 1, 1), 1.0);
}

TEST(EosInitialState, HydrostaticFromTheElementsOwnWaterTable) {
  Eos e(2, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  // With an elevation of 2.0e5 the water table is taken from each element's ZREF instead. The
  // COORD heights are not set here, so ZREF = 3 gives 1.0e5 + 29430 Pa.
  e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10, 2.0e5);
  e.rs.elem.ZREF(1) = 3.0;
  e.rs.elem.ZREF(2) = 7.0;
  EOS(e.rs);
  EXPECT_DOUBLE_EQ(e.X(1), 1.0e5 + 3.0 * 9810.0);
  EXPECT_DOUBLE_EQ(e.X(2), 1.0e5 + 7.0 * 9810.0);
}

TEST(EosInitialState, HydrostaticAnchorBelowDefaultReferencePressureStops) {
  // 100000 Pa plus less than 1299.9 Pa is inside the window below 101300 Pa.
  Eos e(1, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  // The zeros leave the default pressure of 101300 Pa in force, yet the hydrostatic profile starts
  // from 1.0e5 Pa. At 0.1 m below the water table the pressure is 100981 Pa, below the reference
  // and therefore refused.
  e.refco(2, 0.0, 0.0, 1000.0, 0.0, 0.0, 10.0);
  e.rs.elem.COORD(1, 3) = 9.9;
  EXPECT_THROW(EOS(e.rs), RunStop);
  EXPECT_NE(e.out().find("Initialization error at element *A1  1*"), std::string::npos);
}

TEST(EosInitialState, CapillaryPressureWithModifierAndResidualIndex) {
  Eos e(2, 3);
  // The residual saturation of the permeability curve, 0.3, is above that of the capillary curve,
  // 0.1. The inversion can thus return a value between them, and only then does the raise show.
  e.rock(1, "SILT ", 7, {0.5, 0.3, 1.0}, 7, {0.5, 0.1, 1.0e-4, 0.0, 1.0});
  e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10, 0.0, 2.0);  // raise to RP(2) = 0.3
  e.seed(3, 0.0, 0.0, 0.0, 0.0);  // option 1: the element records' modifiers
  e.rs.elem.PM(1) = 4.0;
  e.rs.elem.PM(2) = 4.0;
  e.X(1) = -3000.0;
  // Scaled by 2, the suction of 2.0e5 Pa corresponds to a saturation of about 0.145, below 0.3, so
  // this element takes the raised value. Element 1 ends near 0.872 and is left alone.
  e.X(2) = -1.0e5;
  EOS(e.rs);
  ASSERT_EQ(e.rs.step.IFAIL, 0);
  // The target is scaled by sqrt(PM) = 2.
  const double S1 = e.X(1);
  EXPECT_NEAR(vg_pc((S1 - 0.1) / 0.9, 0.5, 1.0e-4), -6000.0, 1e-8 * 6000.0);
  // Its parameters are scaled back: slot 6 holds pR + Pc(S)/2 = pR - 3000.
  EXPECT_NEAR(e.sp(1, 1, 6), 1.0e5 - 3000.0, 1e-6);
  // The drier element is raised to the residual saturation.
  EXPECT_EQ(e.X(2), 1.0 - (1.0 - 0.3));
  // Written as 1 - (1 - 0.3) because the comparison is exact and this expression differs from the
  // literal 0.3 in its last bits.
  EXPECT_EQ(e.sp(2, 1, 1), 1.0 - (1.0 - 0.3));
}

TEST(EosInitialState, UnreachableCapillaryPressureStops) {
  Eos e(1, 1);
  // This line passes through -1.0e4 at S = 0.2 and 0 at S = 0.9. Even continued to S = 0 it gives
  // only about -12900 Pa, so no saturation yields the requested -5.0e4.
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, {1.0e4, 0.2, 0.9});
  e.X(1) = -5.0e4;
  EXPECT_THROW(EOS(e.rs), RunStop);
  const std::vector<std::string> L = lines_of(e.out());
  ASSERT_GE(L.size(), 2u);
  EXPECT_EQ(L[L.size() - 2],
            " +++++++++   CANNOT FIND PARAMETERS AT ELEMENT *A1  1*          XX1 = -.500000E+05");
  EXPECT_NE(e.out().find(" desired humidity condition cannot be realized"), std::string::npos);
}

TEST(EosModifiers, GeneratedLinearAndLogarithmicUseTheSameDraws) {
  // A fresh Eos per run makes the draws start again from the given seed. The argument that is
  // nonzero serves as the seed and also selects the option, so 12345 in either place yields the
  // same sequence.
  auto run = [](double drok, double por) {
    Eos e(50, 2);
    e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
    e.seed(2, drok, por, 2.5, 0.0);
    for (int n = 1; n <= 50; ++n) e.X(n) = 2.0e5;
    EOS(e.rs);
    std::vector<double> pm;
    for (int n = 1; n <= 50; ++n) pm.push_back(e.rs.elem.PM(n));
    return std::make_pair(pm, e.rs.flow.props.IPMOD);
  };
  auto [lin, o2] = run(12345.0, 0.0);
  auto [log, o3] = run(0.0, 12345.0);
  auto [other, o2b] = run(777.0, 0.0);
  EXPECT_EQ(o2, 2);
  EXPECT_EQ(o3, 3);
  EXPECT_NE(lin, other);
  double sum = 0.0;
  for (size_t i = 0; i < lin.size(); ++i) {
    EXPECT_GE(lin[i], 0.0);
    EXPECT_LT(lin[i], 2.5);
    EXPECT_DOUBLE_EQ(log[i], std::exp(-lin[i]));  // PM = exp(-r s) with the same r
    sum += lin[i];
  }
  // Uniform draws on 0 to 2.5 have mean 1.25. The standard error for 50 of them is 2.5 / sqrt(12 *
  // 50), about 0.10, so 0.4 is a wide margin, and fixed seeds make the result repeatable.
  EXPECT_NEAR(sum / 50.0, 1.25, 0.4);
}

TEST(EosModifiers, ExternalModifiersAndTheBanners) {
  Eos e(3, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.seed(2, 0.0, 0.0, 0.0, 0.0);
  for (int n = 1; n <= 3; ++n) {
    e.X(n) = 2.0e5;
    e.rs.elem.PM(n) = 0.5 * n;
  }
  e.rs.par.MOP(5) = 6;  // lists the modifiers
  EOS(e.rs);
  EXPECT_EQ(e.rs.flow.props.IPMOD, 1);
  // Option 1 with a zero shift must leave the supplied modifiers bit for bit unchanged.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(e.rs.elem.PM(n), 0.5 * n);
  EXPECT_TRUE(has_line(e.out(), " domain 'SEED ' data are: DROK = 0.000000E+00;   POR = "
                                "0.000000E+00;   PER1 = 0.000000E+00;   PER2 = 0.000000E+00"));
  EXPECT_TRUE(has_line(e.out(), " &&&                            Option 1: Externally supplied "
                                "permeability modification is in effect                             "
                                "&&&"));
  const std::vector<std::string> L = lines_of(e.out());
  const auto at = std::find(L.begin(), L.end(), " Permeability Modifiers");
  ASSERT_NE(at, L.end());
  EXPECT_EQ(at[1], " 0.500000E+00 0.100000E+01 0.150000E+01");
  EXPECT_EQ(at[2], "");
  EXPECT_EQ(at[3], " " + std::string(131, '&'));
}

TEST(EosModifiers, RandomFileByRowsAndTheShift) {
  // More than 100 elements are needed to reach the wrap in the file's order: elements 1, 2 and 100
  // take values 1, 101 and 9901, and element 101 goes back to value 2.
  Eos e(150, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.seed(2, 99.0, 0.0, 1.0, 0.25);  // generated values are overwritten by the file
  for (int n = 1; n <= 150; ++n) e.X(n) = 2.0e5;
  {
    // Value i is (i mod 7)/10 + 0.1; ten per record in (10(1X,E12.6)).
    std::ofstream f(e.dir / "RANDOM");
    for (int i = 1; i <= 10000; ++i) {
      const double v = (i % 7) / 10.0 + 0.1;
      char buf[16];
      // Rounding before the integer conversion keeps a product just under a whole number from
      // losing its last digit. A value of 0.4 is written as " 0.400000E+00", 13 characters wide.
      std::snprintf(buf, sizeof buf, " 0.%06dE+00", static_cast<int>(std::lround(v * 1e6)));
      f << buf << (i % 10 == 0 ? "\n" : "");
    }
  }
  // The stream went out of scope in the block above, so the file is flushed and closed before EOS
  // reads it.
  EOS(e.rs);
  int im = 0;
  for (int n = 1; n <= 150; ++n) {
    // Element n holds value i = 100*((n-1) mod 100) + (n-1) div 100 + 1.
    const int i = 100 * ((n - 1) % 100) + (n - 1) / 100 + 1;
    const double v = (i % 7) / 10.0 + 0.1 - 0.25;
    // Values of 0.1 and 0.2 fall below zero after the shift of 0.25; they are set to 0 and
    // counted. Over the 150 elements this happens 43 times, so the listing shows 28.67 %.
    if (v < -1e-12) ++im;
    EXPECT_NEAR(e.rs.elem.PM(n), v < -1e-12 ? 0.0 : v, 1e-12) << n;
  }
  EXPECT_TRUE(has_line(e.out(), " &&&&& Use PM-data from file RANDOM &&&&&"));
  char want[120];
  std::snprintf(want, sizeof want,
                " Of NEL =   150 grid blocks, a total of IM = %5d or %5.2f %% is impermeable", im,
                100.0 * im / 150.0);
  EXPECT_TRUE(has_line(e.out(), want)) << want;
}

// 0.5 - 0.5 is exactly 0 and stays uncounted, while 0.25 - 0.5 is negative, is cut to 0 and
// counted. Both end at PM = 0, so the count must be taken before the cut. The shift also applies
// to externally supplied modifiers.
TEST(EosModifiers, ShiftToExactlyZeroIsNotCounted) {
  Eos e(2, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.seed(2, 0.0, 0.0, 0.0, 0.5);
  e.rs.elem.PM(1) = 0.5;
  e.rs.elem.PM(2) = 0.25;
  e.X(1) = e.X(2) = 2.0e5;
  EOS(e.rs);
  EXPECT_EQ(e.rs.elem.PM(1), 0.0);
  EXPECT_EQ(e.rs.elem.PM(2), 0.0);
  EXPECT_TRUE(has_line(e.out(),
                       " Of NEL =     2 grid blocks, a total of IM =     1 or 50.00 % is impermeable"));
}

TEST(EosErrorPath, LaterCallsReportAndReturn) {
  struct Case { std::string what; double DX2; int rock2_kcp; P7 cp; } cases[] = {
      {"too large", 2.0e8, 1, kLinearPcap},
      {"not a number", std::nan(""), 1, kLinearPcap},
      {"curve without a value", 0.0, 7, {0.0, 0.1, 1.0e-4, 0.0, 1.0}},
  };
  for (const Case& c : cases) {
    Eos e(3, 2);
    e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
    e.rock(2, "BAD  ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
    e.X(1) = 2.0e5;
    e.X(2) = 0.5;
    e.X(3) = 0.5;
    EOS(e.rs);
    e.next_iteration();
    e.rs.rock.KCPTYP(2) = c.rock2_kcp;
    for (int k = 1; k <= 7; ++k) e.rs.rock.PCPAR(k, 2) = c.cp[k - 1];
    // Element 2 moves to the bad rock only now, because a failure during the first call would
    // throw and end the test there.
    e.rs.elem.MATERIAL(2) = 2;
    e.rs.files.out.open_text("listing", "");
    e.DX(2) = c.DX2;
    e.DX(3) = 0.1;
    EOS(e.rs);
    EXPECT_EQ(e.rs.step.IFAIL, 5) << c.what;
    EXPECT_EQ(e.sp(3, 1, 1), 0.5) << c.what << ": later elements are not updated";
    // rfind with position 0 is a starts-with test. It relies on the listing having been emptied
    // before the call.
    EXPECT_EQ(e.out().rfind(" +++++++++   CANNOT FIND PARAMETERS AT ELEMENT *A1  2*", 0), 0u)
        << c.what;
  }
}

TEST(EosErrorPath, FirstCallStops) {
  Eos e(1, 1);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.X(1) = 3.0e8;
  EXPECT_THROW(EOS(e.rs), RunStop);
  const std::vector<std::string> L = lines_of(e.out());
  ASSERT_GE(L.size(), 2u);
  EXPECT_EQ(L[L.size() - 2],
            " +++++++++   CANNOT FIND PARAMETERS AT ELEMENT *A1  1*          XX1 = 0.300000E+09");
  EXPECT_EQ(L.back().substr(0, 23), " !!!!!!!!!!! ERRONEOUS ");
}

// An IFAIL left by an earlier step must survive the call: EOS reports at element 1 although the
// states are valid, and keeps the 2 rather than putting its own code there.
TEST(EosErrorPath, EarlierFailureIsReportedAtTheFirstElement) {
  Eos e(2, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10);
  e.X(1) = e.X(2) = 2.0e5;
  EOS(e.rs);
  e.next_iteration();
  e.rs.step.IFAIL = 2;
  EOS(e.rs);
  EXPECT_EQ(e.rs.step.IFAIL, 2);
  EXPECT_NE(e.out().find("CANNOT FIND PARAMETERS AT ELEMENT *A1  1*"), std::string::npos);
}

// The first call fills the parameters of all three elements; later calls update just the NEL_a = 2
// active ones. Element 1 follows its DX to 208000 Pa, while element 3 stays at 298000 despite the
// same DX.
TEST(EosElements, InactiveElementsKeepTheirFirstParameters) {
  Eos e(3, 2);
  e.rs.n.NEL_a = 2;
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10);
  e.X(1) = e.X(2) = 2.0e5;
  e.X(3) = 3.0e5;
  EOS(e.rs);
  const double inactive = e.sp(3, 1, 6);
  EXPECT_DOUBLE_EQ(inactive, 3.0e5 - 2000.0);
  e.next_iteration();
  e.DX(1) = e.DX(3) = 1.0e4;
  EOS(e.rs);
  EXPECT_DOUBLE_EQ(e.sp(1, 1, 6), 2.1e5 - 2000.0);
  EXPECT_EQ(e.sp(3, 1, 6), inactive);
}

// The index is cut to an integer, so 3.7 selects slot 3 without a warning. Values outside 1 to 7
// become 0, which turns the raise to residual saturation off, and the run goes on.
TEST(EosReference, ResidualIndexMustNameAParameterSlot) {
  for (double idx : {9.0, -3.0, 3.7}) {
    Eos e(1, 2);
    e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
    e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10, 0.0, idx);
    e.X(1) = 2.0e5;
    EOS(e.rs);
    const bool bad = idx != 3.7;
    EXPECT_EQ(e.rs.flow.props.iR, bad ? 0 : 3) << idx;
    std::string row;
    for (int i = 0; i < 17; ++i) row += "WARNING-";
    const std::vector<std::string> L = lines_of(e.out());
    const auto at = std::find(L.begin(), L.end(), row);
    ASSERT_EQ(at != L.end(), bad) << idx;
    if (!bad) continue;
    ASSERT_LT(at - L.begin() + 7, static_cast<long>(L.size()));
    char text[160];
    std::snprintf(text, sizeof text,
                  "    The residual-saturation index of domain \"REFCO\" (HEATCAP = %s) names no "
                  "parameter RP(1) to RP(7): it is ignored",
                  idx == 9.0 ? " 9.00000E+00" : "-3.00000E+00");
    const std::vector<std::string> want = {
        row, "", text, "", std::string(40, ' ') + "S I M U L A T I O N   C O N T I N U E S", "",
        row};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(at[k], want[k]) << idx << " line " << k;
    EXPECT_EQ(at[-1], "");
    EXPECT_EQ(at[-2], "");
  }
}

// A relative permeability type of 0 is what makes a rock take both defaults, and they are written
// into the rock table itself. Rock 2 has its own type 6, so its capillary type 0 is kept as a
// curve: -5.0e3 * 0.5 gives 98800 Pa.
TEST(EosReference, RocksWithoutCurvesTakeTheDefaults) {
  Eos e(2, 2);
  e.rs.rock.KRPDEF = 7;
  e.rs.rock.KCPDEF = 7;
  const P7 rp = kVgRelp, cp = kVgPcap;
  for (int k = 1; k <= 7; ++k) {
    e.rs.rock.RPDEF(k) = rp[k - 1];
    e.rs.rock.CPDEF(k) = cp[k - 1];
  }
  e.rock(1, "SILT ", 0, {}, 0, {});
  e.rock(2, "CLAY ", 6, {0.2}, 0, {5.0e3, 0.0, 1.0});  // own kr: its Pc type stays 0 (linear)
  e.rs.elem.MATERIAL(2) = 2;
  e.X(1) = e.X(2) = 0.5;
  EOS(e.rs);
  EXPECT_EQ(e.rs.rock.KRPTYP(1), 7);
  EXPECT_EQ(e.rs.rock.KCPTYP(1), 7);
  EXPECT_EQ(e.rs.rock.PCPAR(3, 1), 1.0e-4);
  EXPECT_EQ(e.rs.rock.KCPTYP(2), 0);
  EXPECT_NEAR(e.sp(1, 1, 6), 101300.0 + vg_pc(0.4 / 0.9, 0.5, 1.0e-4), 1e-6);
  EXPECT_NEAR(e.sp(2, 1, 6), 101300.0 - 5.0e3 * 0.5, 1e-9);
  EXPECT_NEAR(e.sp(2, 1, 2), std::pow(0.3 / 0.8, 3), 1e-15);
}

TEST(EosListing, IterationHeaderAndParameterTables) {
  Eos e(1, 2);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.refco(2, 1.0e5, 20.0, 1000.0, 1.0e-3, 4.5e-10);
  e.X(1) = 2.0e5;
  EOS(e.rs);
  e.next_iteration();
  e.rs.step.KCYC = 3;
  e.rs.step.ITER = 2;
  e.rs.par.MOP(5) = 9;
  e.rs.files.out.open_text("listing", "");
  EOS(e.rs);
  const std::vector<std::string> L = lines_of(e.out());
  ASSERT_GE(L.size(), 12u);
  EXPECT_EQ(L[0], "");
  EXPECT_EQ(L[1], " %%%%%%%%%% E O S %%%%%%%%%% E O S %%%%%%%%%%  [KCYC,ITER] = [   3,  2]");
  EXPECT_EQ(L[2], "");
  EXPECT_EQ(L[3], "");
  EXPECT_EQ(L[4], " PRIMARY VARIABLES");
  EXPECT_EQ(L[5], "");
  EXPECT_EQ(L[6], " AT ELEMENT *   A1  1* ---    2.000000E+05");
  EXPECT_EQ(L[7], "");
  EXPECT_EQ(L[8], " SECONDARY PARAMETERS");
  EXPECT_EQ(L[9], "");
  EXPECT_EQ(L[10], " ELEMENT    A1  1");
  // Difference quotients: dp/dX1 = 1 in slot 6, d(rho)/dX1 = rho*cR in slot 4.
  EXPECT_EQ(L.back().substr(0, 13 * 3), " 0.000000E+00 0.000000E+00 0.000000E+00");
  EXPECT_EQ(L.back().substr(13 * 5, 13), " 0.100000E+01");
}

// Routines record themselves in VERS once, at their first call, so the repeated EOS adds no names.
// The negative X(1) brings in FINDS, and the lack of a REFCO rock brings in the water routines
// ahead of it.
TEST(EosVersions, UnitsInTheOrderOfTheirFirstCalls) {
  Eos e(2, 1);
  e.rock(1, "SILT ", 7, kVgRelp, 7, kVgPcap);
  e.X(1) = -5.0e3;
  e.X(2) = 2.0e5;
  EOS(e.rs);
  EOS(e.rs);
  std::vector<std::string> names;
  // Name records start in column 7 after six blanks; the extra test on that column skips more
  // deeply indented lines. The nine characters taken include the padding, hence the blanks in the
  // wanted names.
  for (const std::string& l : lines_of(e.rs.files.VERS.contents()))
    if (l.size() > 15 && l.substr(0, 6) == "      " && l[6] != ' ') names.push_back(l.substr(6, 9));
  const std::vector<std::string> want = {"EOS      ", "SAT      ", "VISW     ", "COWAT    ",
                                         "FINDS    ", "PCAP     ", "RELP     "};
  EXPECT_EQ(names, want);
  EXPECT_EQ(lines_of(e.rs.files.VERS.contents())[0], "");
}

}  // namespace
}  // namespace mirtal

namespace mirtal {
namespace {

// Later calls accept a drop to 0 as an ordinary switch, but on the first call a regime change
// counts as bad input. The transition message appears here without raising MOP(5), followed by the
// stop.
TEST(EosInitialState, RegimeChangeOnTheFirstCallStops) {
  // An initial saturation of 0 is unsaturated by its value and saturated by its range.
  Eos e(1, 1);
  e.rock(1, "SAND ", 1, {0.0, 0.0, 1.0, 1.0}, 1, kLinearPcap);
  e.X(1) = 0.0;
  EXPECT_THROW(EOS(e.rs), RunStop);
  const std::vector<std::string> L = lines_of(e.out());
  ASSERT_GE(L.size(), 2u);
  EXPECT_EQ(L[L.size() - 2],
            " $$$$$$$$$$$$$$$$ Phase transition to saturated conditions at element *   A1  1*  "
            "$$$$$       SL =  0.000000E+00");
  EXPECT_EQ(L.back().substr(0, 23), " !!!!!!!!!!! ERRONEOUS ");
}

}  // namespace
}  // namespace mirtal
