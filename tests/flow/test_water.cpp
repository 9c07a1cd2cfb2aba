// Water and steam properties against independent evaluations of the IFC-67
// formulation (its Gibbs functions, differentiated numerically in long
// double, rather than the closed forms the routines use) and against
// published table values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "flow/water.h"
#include "flow/test_water_ifc67.h"

namespace mirtal {
namespace {

using namespace ifc67_reference;

// Runs the property routines on a run state of its own, with the listing and the version file
// opened as text that can be read back. A routine returns its values through reference arguments,
// reports a failure in step.IFAIL and prints the reason to the listing, so the tests look at all
// three. Expected values come from the reference Gibbs functions, from correlations written out
// again in the test, or from tables. Outputs often start at impossible values, so that one left
// unset shows.
struct Listing {
  RunState rs;
  Listing() {
    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
  }
  std::string out() { return rs.files.out.contents(); }
};

TEST(Sat, MatchesTheKFunctionAcrossItsRange) {
  Listing l;
  for (double T : {1.0, 15.0, 20.0, 100.0, 200.0, 300.0, 374.15, 420.0, 500.0}) {
    // Starting at -1 makes an unset output fail: the tolerance 1e-12 * ps would be negative as
    // well.
    double ps = -1.0;
    SAT(l.rs, T, ps);
    EXPECT_NEAR(ps, static_cast<double>(sat_ifc67(T)), 1e-12 * ps) << "T = " << T;
  }
  EXPECT_EQ(l.rs.step.IFAIL, 0);
}

TEST(Sat, PublishedValues) {
  Listing l;
  double ps = 0.0;
  // Normal boiling point: 101325 Pa at 100 deg C, met to five digits.
  SAT(l.rs, 100.0, ps);
  EXPECT_NEAR(ps, 101325.0, 0.5);
  // The critical point of the formulation: 22.12 MPa at 374.15 deg C.
  SAT(l.rs, 374.15, ps);
  // At 374.15 deg C the reduced temperature is 647.3 / 647.3 = 1, the exponent of the K function
  // vanishes and the reference pressure 2.212e7 Pa remains.
  EXPECT_NEAR(ps, 2.212e7, 1.0);
}

TEST(Sat, OutsideOneTo500DegreesFails) {
  // The first two values lie just outside the limits. NaN compares false with everything, so a
  // check of the form "T < 1 or T > 500" would let it through.
  for (double T : {0.999, 500.001, -20.0, std::numeric_limits<double>::quiet_NaN()}) {
    // A new state for each temperature, so that IFAIL cannot be left over from the case before.
    Listing l;
    double ps = -7.0;
    SAT(l.rs, T, ps);
    EXPECT_EQ(l.rs.step.IFAIL, 2) << T;
    EXPECT_EQ(ps, -7.0) << "output left unset";
  }
  Listing l;
  double ps = 0.0;
  SAT(l.rs, 0.999, ps);
  EXPECT_EQ(l.out(), " TEMPERATURE = 0.999000E+00  OUT OF RANGE IN SAT \n");
}

TEST(Tsat, InvertsTheSaturationLine) {
  Listing l;
  for (double T : {5.0, 20.0, 100.0, 250.0, 370.0}) {
    // The answer must not depend on T0: for T = 100 the calls pass 0 and 103, and both must return
    // 100 to within 1e-6.
    for (double T0 : {0.0, T + 3.0}) {
      double Ts = 0.0;
      TSAT(l.rs, static_cast<double>(sat_ifc67(T)), T0, Ts);
      EXPECT_EQ(l.rs.step.IFAIL, 0);
      EXPECT_NEAR(Ts, T, 1e-8 * T) << "T = " << T << " T0 = " << T0;
    }
  }
  double Ts = 0.0;
  TSAT(l.rs, 101325.0, 0.0, Ts);
  // The saturation line rises by about 3.6 kPa per degree here, so 1e-3 deg C stands for some 3.6
  // Pa.
  EXPECT_NEAR(Ts, 100.0, 1e-3);
}

TEST(Tsat, FailsInsteadOfLooping) {
  {
    Listing l;  // far above the extrapolated saturation line
    double Ts = 0.0;
    TSAT(l.rs, 1.0e12, 0.0, Ts);
    EXPECT_NE(l.rs.step.IFAIL, 0);
    // The message names SAT, not TSAT, because TSAT evaluates the saturation line through SAT and
    // the failure arises there.
    EXPECT_NE(l.out().find("OUT OF RANGE IN SAT"), std::string::npos);
  }
  {
    Listing l;  // a pressure that is not a number ends, it does not hang
    double Ts = 0.0;
    // With a NaN pressure a residual is NaN too and never compares as small, so convergence alone
    // cannot end the iteration.
    TSAT(l.rs, std::numeric_limits<double>::quiet_NaN(), 0.0, Ts);
    EXPECT_NE(l.rs.step.IFAIL, 0);
  }
}

TEST(Cowat, AgreesWithTheGibbsFunction) {
  Listing l;
  // All points are liquid; 300 deg C at 9.0 MPa is the closest to boiling, with saturation at
  // about 8.59 MPa.
  struct Case { double T, p; } cases[] = {
      {15.0, 101300.0}, {20.0, 101325.0}, {4.0, 1.0e5}, {100.0, 1.0e6},
      {200.0, 1.0e7},   {300.0, 9.0e6},   {50.0, 5.0e7}};
  for (const Case& c : cases) {
    double d = 0.0, u = 0.0;
    COWAT(l.rs, c.T, c.p, d, u);
    LD dr = 0, ur = 0;
    from_gibbs(gibbs1, c.T, c.p, dr, ur);
    EXPECT_NEAR(d, static_cast<double>(dr), 1e-8 * d) << c.T << " " << c.p;
    // The absolute 1e-3 J/kg matters for cold water: at 4 deg C u is about 16.8 kJ/kg, so the
    // relative part alone allows only 1.7e-3 J/kg.
    EXPECT_NEAR(u, static_cast<double>(ur), 1e-7 * std::abs(u) + 1e-3) << c.T << " " << c.p;
  }
  EXPECT_EQ(l.rs.step.IFAIL, 0);
}

TEST(Cowat, PublishedValues) {
  Listing l;
  double d = 0.0, u = 0.0;
  // IAPWS-95 densities at 0.1013 MPa: 999.10 kg/m3 at 15 deg C, 998.21 at 20
  // deg C; IFC-67 lies within 0.02 % of them. Saturated liquid at 100 deg C:
  // 958.35 kg/m3, u = 419.0 kJ/kg.
  COWAT(l.rs, 15.0, 101300.0, d, u);
  EXPECT_NEAR(d, 999.10, 0.2);
  COWAT(l.rs, 20.0, 101325.0, d, u);
  EXPECT_NEAR(d, 998.21, 0.2);
  COWAT(l.rs, 100.0, 101325.0, d, u);
  EXPECT_NEAR(d, 958.35, 0.3);
  EXPECT_NEAR(u, 419.0e3, 0.3e3);
}

TEST(Cowat, NegativeRadicandFails) {
  Listing l;
  double d = -1.0, u = -2.0;
  // At 400 deg C and 0.1 MPa the radicand of Z in gibbs1 is about 0.013 - 0.153 + 0.0004 = -0.139,
  // so the liquid formula has no real value.
  COWAT(l.rs, 400.0, 1.0e5, d, u);
  EXPECT_EQ(l.rs.step.IFAIL, 2);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(u, -2.0);
  EXPECT_EQ(l.out(), " TEMPERATURE = 0.400000E+03  OUT OF RANGE IN COWAT\n");
}

TEST(Supst, AgreesWithTheGibbsFunctionAndSteamTables) {
  Listing l;
  // The last point, 150 deg C at 0.476 MPa, lies practically on the saturation line, the edge of
  // the steam region.
  struct Case { double T, p; } cases[] = {{200.0, 1.0e5}, {100.0, 1.0e4}, {400.0, 1.0e7},
                                          {500.0, 2.0e7}, {150.0, 4.76e5}};
  for (const Case& c : cases) {
    double d = 0.0, u = 0.0;
    SUPST(l.rs, c.T, c.p, d, u);
    LD dr = 0, ur = 0;
    from_gibbs(gibbs2, c.T, c.p, dr, ur);
    EXPECT_NEAR(d, static_cast<double>(dr), 1e-8 * d) << c.T << " " << c.p;
    EXPECT_NEAR(u, static_cast<double>(ur), 1e-7 * u) << c.T << " " << c.p;
  }
  // Superheated steam at 0.1 MPa, 200 deg C: v = 2.172 m3/kg, u = 2658 kJ/kg.
  double d = 0.0, u = 0.0;
  SUPST(l.rs, 200.0, 1.0e5, d, u);
  EXPECT_NEAR(1.0 / d, 2.172, 0.002);
  EXPECT_NEAR(u, 2658.0e3, 1.5e3);
}

TEST(Viscosity, LiquidCorrelationAndPublishedValues) {
  Listing l;
  // VISW takes ps as an argument, so it need not be the true saturation pressure: the last case
  // sets ps = p at 150 deg C to switch the pressure factor off.
  struct Case { double T, p, ps; } cases[] = {
      {15.0, 101300.0, 1705.0}, {20.0, 1.0e7, 2337.0}, {80.0, 3.0e5, 47000.0}, {150.0, 1.0e6, 1.0e6}};
  for (const Case& c : cases) {
    double vw = 0.0;
    VISW(l.rs, c.T, c.p, c.ps, vw);
    // Below 31.85 deg C pressure lowers the viscosity: at 20 deg C and 10 MPa phi is about 1 -
    // 0.00124.
    const double phi = 1.0 + 1.0467 * (c.T - 31.85) * (c.p - c.ps) * 1.0e-11;
    EXPECT_NEAR(vw, 1e-7 * phi * 241.4 * std::pow(10.0, 247.8 / (c.T + 133.15)), 1e-15);
  }
  // At p = ps the pressure factor is 1.
  double vw = 0.0;
  VISW(l.rs, 150.0, 4.76e5, 4.76e5, vw);
  EXPECT_DOUBLE_EQ(vw, 241.4e-7 * std::pow(10.0, 247.8 / 283.15));
  // IAPWS 2008 at 0.1 MPa: 1.1376 mPa s at 15 deg C, 1.0016 mPa s at 20 deg C.
  double ps = 0.0;
  // SAT has to run first, since VISW takes its ps.
  SAT(l.rs, 15.0, ps);
  VISW(l.rs, 15.0, 101300.0, ps, vw);
  EXPECT_NEAR(vw, 1.1376e-3, 0.002 * 1.1376e-3);
  SAT(l.rs, 20.0, ps);
  VISW(l.rs, 20.0, 101325.0, ps, vw);
  EXPECT_NEAR(vw, 1.0016e-3, 0.002 * 1.0016e-3);
}

TEST(Viscosity, VapourBranchesAndTheCombinedRoutine) {
  Listing l;
  // 350 and 350.5 straddle the switch between the two steam formulas.
  for (double T : {100.0, 350.0, 350.5, 450.0}) {
    const double d = 30.0;
    double vs = 0.0;
    VISS(l.rs, T, 1.0e6, d, vs);
    // The limit belongs to the lower branch, and the branches do not meet: with d = 30 they give
    // 229.06e-7 at 350 deg C and 234.26e-7 at 350.5.
    const double want = T <= 350.0
                            ? 1e-7 * (0.407 * T + 80.4 - d * (1858.0 - 5.9 * T) * 0.001)
                            : 1e-7 * (0.407 * T + 80.4 + 0.353 * d + 6.765e-4 * d * d +
                                      1.021e-7 * d * d * d);
    EXPECT_NEAR(vs, want, 1e-18) << T;
    double vw = 0.0, vw2 = 0.0, vs2 = 0.0;
    VISW(l.rs, T, 1.0e7, 1.0e6, vw);
    // VIS takes ps last, after its outputs, unlike VISW. The inputs are those of the separate
    // calls, so the steam value must agree exactly.
    VIS(l.rs, T, 1.0e7, d, vw2, vs2, 1.0e6);
    EXPECT_EQ(vs2, vs);
    // VIS scales by the single-precision value of 1e-7.
    EXPECT_NEAR(vw2 / vw, 1.0000000116860974, 4e-16) << T;
  }
}

TEST(SurfaceTension, CorrelationAndPublishedValue) {
  Listing l;
  for (double T : {0.0, 25.0, 100.0, 300.0, 374.0}) {
    double st = -1.0;
    SIGMA(l.rs, T, st);
    // Relative distance from the critical temperature: at 25 deg C tau is 349.15 / 647.3 = 0.539,
    // which gives about 0.0720 N/m.
    const double tau = (374.15 - T) / 647.3;
    EXPECT_NEAR(st, 0.2358 * (1.0 - 0.625 * tau) * std::pow(tau, 1.256), 1e-16) << T;
  }
  // IAPWS 1994: 71.97 mN/m at 25 deg C.
  double st = 0.0;
  SIGMA(l.rs, 25.0, st);
  EXPECT_NEAR(st, 0.07197, 0.0001);
  // From the critical point on tau is zero or negative, and a negative base with the exponent
  // 1.256 would give NaN; the result has to be a plain zero.
  for (double T : {374.15, 380.0}) {
    st = -1.0;
    SIGMA(l.rs, T, st);
    EXPECT_EQ(st, 0.0);
  }
}

TEST(ThermalConductivity, Correlation) {
  Listing l;
  struct Case { double T, p, d, ps; } cases[] = {
      {20.0, 1.0e5, 0.6, 2337.0}, {150.0, 5.0e6, 2.5, 4.76e5}, {300.0, 2.0e7, 40.0, 8.59e6}};
  for (const Case& c : cases) {
    double cw = 0.0, cs = 0.0;
    THERC(l.rs, c.T, c.p, c.d, cw, cs, c.ps);
    const double x = (c.T + 273.15) / 273.15, dp = c.p - c.ps;
    // The liquid value is a polynomial in x with corrections linear and quadratic in dp, summed in
    // mW/(m K) and scaled by 0.001.
    const double wantw =
        0.001 * (-922.47 + 2839.5 * x - 1800.7 * x * x + 525.77 * std::pow(x, 3) -
                 73.44 * std::pow(x, 4) +
                 dp * ((-0.9473 + 2.5186 * x - 2.0012 * x * x + 0.51536 * std::pow(x, 3)) * 1e-5 +
                       dp * (0.0016563 - 0.0038929 * x + 0.0029323 * x * x -
                             7.1693e-4 * std::pow(x, 3)) * 1e-10));
    const double wants = 1e-6 * (103.51 + 0.4198 * c.T - 2.771e-5 * c.T * c.T) * c.d +
                         1e-9 * c.d * c.d * 2.1482e14 / std::pow(c.T, 4.2) +
                         0.001 * (17.6 + 0.0587 * c.T + 1.04e-4 * c.T * c.T -
                                  4.51e-8 * std::pow(c.T, 3));
    EXPECT_NEAR(cw, wantw, 1e-14) << c.T;
    EXPECT_NEAR(cs, wants, 1e-14) << c.T;
  }
  // Liquid water at 20 deg C: 0.598 W/(m K) (IAPWS 2011); the correlation is within 1 %.
  double cw = 0.0, cs = 0.0;
  THERC(l.rs, 20.0, 101325.0, 0.6, cw, cs, 2337.0);
  // The correlation gives about 0.6035 here, so 0.0055 of the allowed 0.006 is already used.
  EXPECT_NEAR(cw, 0.598, 0.006);
}

TEST(Tabint, InterpolatesAndExtrapolatesLinearly) {
  const std::vector<double> xt = {0.0, 1.0, 3.0, 4.0}, yt = {1.0, 3.0, -1.0, 0.0};
  // Between nodes, x = 2 gives 3 + (1/2)(-4) = 1. Outside, the end segments are prolonged: x = -1
  // gives 1 - 2 = -1 and x = 6 gives 0 + 2 = 2.
  struct Case { double x, y; } cases[] = {
      {0.0, 1.0},  {0.5, 2.0},  {1.0, 3.0},  {2.0, 1.0}, {3.5, -0.5},
      {4.0, 0.0},  {-1.0, -1.0}, {6.0, 2.0}};
  for (const Case& c : cases) {
    double y = 99.0;
    TABINT(c.x, y, xt, yt, 4);
    EXPECT_DOUBLE_EQ(y, c.y) << c.x;
  }
  double y = 0.0;
  // With a count of 1 only the first point is used and there is no slope, so its value holds at
  // any distance.
  TABINT(-50.0, y, xt, yt, 1);
  EXPECT_EQ(y, 1.0);
}

TEST(WaterVersions, EachRoutineWritesItsRecordOnce) {
  // Needs a state of its own: other tests in the same process may have called these routines
  // already, so "once" is counted per run state.
  Listing l;
  double x = 0.0, y = 0.0;
  TSAT(l.rs, 101325.0, 0.0, x);  // runs the saturation line: SAT's record as well
  SAT(l.rs, 50.0, x);
  COWAT(l.rs, 20.0, 1e5, x, y);
  COWAT(l.rs, 30.0, 1e5, x, y);
  SIGMA(l.rs, 20.0, x);
  const std::string v = l.rs.files.VERS.contents();
  const std::string tsat =
      "      TSAT     1.0      14 MARCH     1991      SATURATION TEMPERATURE AS FUNCTION OF "
      "PRESSURE\n";
  const std::string sat =
      "      SAT      1.0      22 JANUARY   1990      STEAM TABLE EQUATION: SATURATION PRESSURE "
      "AS FUNCTION OF TEMPERATURE\n";
  const std::string cowat =
      "      COWAT    1.0      22 JANUARY   1990      LIQUID WATER DENSITY AND INT. ENERGY AS "
      "FUNCTION OF TEMPERATURE AND PRESSURE\n";
  const std::string sigma =
      "      SIGMA    1.0      19 OCTOBER   1990      SURFACE TENSION OF WATER AS FUNCTION OF "
      "TEMPERATURE\n";
  // Equality of the whole text checks order and number: TSAT's record precedes that of the SAT it
  // calls, and the repeated SAT and COWAT calls add nothing.
  EXPECT_EQ(v, tsat + sat + cowat + sigma);
}

}  // namespace
}  // namespace mirtal
