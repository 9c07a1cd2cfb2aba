// Water and steam properties. Steam-table routines: IFC-67 (the 1967 IFC
// Formulation for Industrial Use), with its critical constants Tc = 647.3 K,
// pc = 22.12 MPa, vc = 0.00317 m3/kg; reduced temperature theta = T/Tc and
// reduced pressure beta = p/pc.
#include "flow/water.h"

#include <algorithm>
#include <cmath>

#include "common/run_state.h"

namespace mirtal {
namespace {

constexpr double kKelvin = 273.15;
constexpr double kTc = 647.3;
constexpr double kPc = 2.212e7;
constexpr double kVc = 0.00317;
// Has to stay equal to kPc * kVc: 2.212e7 * 0.00317 = 70120.4.
constexpr double kPcVc = 70120.4;  // pc*vc, the energy scale (J/kg)

const Format kSatVersion(
    "(6X,'SAT      1.0      22 JANUARY   1990',6X,'STEAM TABLE EQUATION: SATURATION PRESSURE ',"
    "'AS FUNCTION OF TEMPERATURE')");
const Format kTsatVersion(
    "(6X,'TSAT     1.0      14 MARCH     1991',6X,'SATURATION TEMPERATURE AS FUNCTION OF PRESSURE')");
const Format kCowatVersion(
    "(6X,'COWAT    1.0      22 JANUARY   1990',6X,'LIQUID WATER DENSITY AND INT. ENERGY ',"
    "'AS FUNCTION OF TEMPERATURE AND PRESSURE')");
const Format kSupstVersion(
    "(6X,'SUPST    1.0      29 JANUARY   1990',6X,'VAPOR DENSITY AND INTERNAL ENERGY AS ',"
    "'FUNCTION OF TEMPERATURE AND PRESSURE')");
const Format kSigmaVersion(
    "(6X,'SIGMA    1.0      19 OCTOBER   1990',6X,'SURFACE TENSION OF WATER AS FUNCTION OF TEMPERATURE')");
const Format kViswVersion(
    "(6X,'VISW     1.0      22 JANUARY   1990',6X,'VISCOSITY OF LIQUID WATER AS FUNCTION OF ',"
    "'TEMPERATURE AND PRESSURE')");
const Format kVissVersion(
    "(6X,'VISS     1.0      22 JANUARY   1990',6X,'VISCOSITY OF VAPOR AS FUNCTION OF ',"
    "'TEMPERATURE AND PRESSURE')");
const Format kVisVersion(
    "(6X,'VIS      1.0      22 JANUARY   1990',6X,'VISCOSITY OF LIQUID WATER AND VAPOR AS ',"
    "'FUNCTION OF TEMPERATURE AND PRESSURE')");
const Format kThercVersion(
    "(6X,'THERC    1.0       4 MARCH     1991',6X,'THERMAL CONDUCTIVITY OF WATER AND VAPOR AS ',"
    "'FUNCTION OF TEMPERATURE AND PRESSURE')");

const Format kSatRange("(' TEMPERATURE = ',E12.6,'  OUT OF RANGE IN SAT ')");
const Format kCowatRange("(' TEMPERATURE = ',E12.6,'  OUT OF RANGE IN COWAT')");
const Format kTsatLimit(
    "(' SATURATION TEMPERATURE NOT FOUND IN TSAT FOR P = ',E12.6,' WITHIN ',I4,' ITERATIONS')");

// Newton steps of TSAT; it converges in a handful from any start in range.
constexpr int kTsatLimitSteps = 100;

// IFC-67 saturation line: the K-function, ps/pc = beta_K(theta).
double k_function(double theta) {
  // Entries 0 to 4 multiply powers 1 to 5 of x, 5 and 6 build the quadratic denominator, 7 and 8
  // belong to the last term.
  static constexpr double k[9] = {-7.691234564, -26.08023696, -168.1706546, 64.23285504,
                                  -118.9646225, 4.167117320,  20.97506760,  1.0e9,
                                  6.0};
  const double x = 1.0 - theta;
  double sum = 0.0, xn = 1.0;
  for (int nu = 0; nu < 5; ++nu) {
    xn *= x;
    sum += k[nu] * xn;
  }
  // At theta = 1 both x and sum are zero, so the result is exp(0) = 1: the saturation pressure
  // meets the critical pressure.
  return std::exp(sum / (theta * (1.0 + k[5] * x + k[6] * x * x)) - x / (k[7] * x * x + k[8]));
}

// IFC-67 subregion 1 constants A0..A22 and a1..a12.
constexpr double A[23] = {
    6.824687741e3,  -5.422063673e2, -2.096666205e4, 3.941286787e4,  -6.733277739e4,
    9.902381028e4,  -1.093911774e5, 8.590841667e4,  -4.511168742e4, 1.418138926e4,
    -2.017271113e3, 7.982692717e0,  -2.616571843e-2, 1.522411790e-3, 2.284279054e-2,
    2.421647003e2,  1.269716088e-10, 2.074838328e-7, 2.174020350e-8, 1.105710498e-9,
    1.293441934e1,  1.308119072e-5, 6.047626338e-14};
// a[0] is a filler that lets the index match the number of the constant.
constexpr double a[13] = {0.0,           8.438375405e-1, 5.362162162e-4, 1.720000000e0,
                          7.342278489e-2, 4.975858870e-2, 6.537154300e-1, 1.150e-6,
                          1.51080e-5,    1.41880e-1,     7.002753165e0,  2.995284926e-4,
                          2.040e-1};

// Reduced volume chi = v/vc and reduced enthalpy eps = h/(pc*vc) of
// subregion 1; false when the radicand of Z is negative.
bool subregion1(double theta, double beta, double& chi, double& eps) {
  const double th2 = theta * theta;
  const double Y = 1.0 - a[1] * th2 - a[2] * std::pow(theta, -6);
  // Derivative of Y with respect to theta; a change to Y has to be carried over here, or volume
  // and enthalpy no longer agree.
  const double Yp = -2.0 * a[1] * theta + 6.0 * a[2] * std::pow(theta, -7);
  const double rad = a[3] * Y * Y - 2.0 * a[4] * theta + 2.0 * a[5] * beta;
  // Leaves before chi and eps are written; COWAT turns this into its message and IFAIL 2.
  if (rad < 0.0) return false;
  const double Z = Y + std::sqrt(rad);
  const double Z517 = std::pow(Z, -5.0 / 17.0);
  const double th11 = std::pow(theta, 11), th18 = std::pow(theta, 18), th19 = std::pow(theta, 19);
  const double th20m = std::pow(theta, -20);
  const double a6t = a[6] - theta;
  const double a7t = a[7] + th19, a8t = a[8] + th11, a10b = a[10] + beta;
  const double b2 = beta * beta, b3 = b2 * beta, b4 = b3 * beta;

  // chi is the beta derivative of a reduced Gibbs function, and eps is that function minus theta
  // times its theta derivative. A pressure-dependent term edited here therefore has a counterpart
  // in eps.
  chi = A[11] * a[5] * Z517 +
        (A[12] + A[13] * theta + A[14] * th2 + A[15] * std::pow(a6t, 10) + A[16] / a7t) -
        (A[17] + 2.0 * A[18] * beta + 3.0 * A[19] * b2) / a8t -
        A[20] * th18 * (a[9] + th2) * (-3.0 * std::pow(a10b, -4) + a[11]) +
        3.0 * A[21] * (a[12] - theta) * b2 + 4.0 * A[22] * th20m * b3;

  double sum = 0.0, thn = 1.0;  // thn = theta^(nu-1)
  for (int nu = 1; nu <= 10; ++nu) {
    // Subtracting theta times the derivative leaves 2 - nu times theta^(nu-1), and sum is itself
    // subtracted below. The nu = 1 term adds -A[1], nu = 2 adds nothing.
    sum += (nu - 2) * A[nu] * thn;
    thn *= theta;
  }
  eps = A[0] * theta - sum +
        A[11] * (Z * (17.0 * (Z / 29.0 - Y / 12.0) + 5.0 * theta * Yp / 12.0) + a[4] * theta -
                 (a[3] - 1.0) * theta * Y * Yp) *
            Z517 +
        (A[12] - A[14] * th2 + A[15] * (9.0 * theta + a[6]) * std::pow(a6t, 9) +
         A[16] * (20.0 * th19 + a[7]) / (a7t * a7t)) *
            beta -
        (12.0 * th11 + a[8]) / (a8t * a8t) * (A[17] * beta + A[18] * b2 + A[19] * b3) +
        A[20] * th18 * (17.0 * a[9] + 19.0 * th2) * (std::pow(a10b, -3) + a[11] * beta) +
        A[21] * a[12] * b3 + 21.0 * A[22] * th20m * b4;
  return true;
}

// IFC-67 subregion 2: terms B(mu,lambda) X^z(mu,lambda), the denominators
// b(mu,lambda) X^x(mu,lambda) of mu = 6..8, and the L-function.
struct Term {
  double c;
  int e;
};
const Term kB1[] = {{6.670375918e-2, 13}, {1.388983801, 3}};
const Term kB2[] = {{8.390104328e-2, 18}, {2.614670893e-2, 2}, {-3.373439453e-2, 1}};
const Term kB3[] = {{4.520918904e-1, 18}, {1.069036614e-1, 10}};
const Term kB4[] = {{-5.975336707e-1, 25}, {-8.847535804e-2, 14}};
const Term kB5[] = {{5.958051609e-1, 32}, {-5.159303373e-1, 28}, {2.075021122e-1, 24}};
const Term kB6[] = {{1.190610271e-1, 12}, {-9.867174132e-2, 11}};
const Term kB7[] = {{1.683998803e-1, 24}, {-5.809438001e-2, 18}};
const Term kB8[] = {{6.552390126e-3, 24}, {5.710218649e-4, 14}};
const Term kb6[] = {{4.006073948e-1, 14}};
const Term kb7[] = {{8.636081627e-2, 19}};
const Term kb8[] = {{-8.532322921e-1, 54}, {3.460208861e-1, 27}};
// Indexed directly by mu, hence the empty entry 0; kbmu is filled for mu = 6 to 8, the groups with
// a denominator.
const std::span<const Term> kBmu[9] = {{}, kB1, kB2, kB3, kB4, kB5, kB6, kB7, kB8};
const std::span<const Term> kbmu[9] = {{}, {}, {}, {}, {}, {}, kb6, kb7, kb8};
constexpr double kB0 = 1.683599274e1;
constexpr double kB0v[6] = {0.0, 2.856067796e1, -5.438923329e1, 4.330662834e-1, -6.547711697e-1,
                            8.565182058e-2};
constexpr double kB9[7] = {1.936587558e2,  -1.388522425e3, 4.126607219e3, -6.508211677e3,
                           5.745984054e3,  -2.693088365e3, 5.235718623e2};
constexpr double kb = 7.633333333e-1;
constexpr double kI1 = 4.260321148;
constexpr double kL[3] = {1.574373327e1, -3.417061978e1, 1.931380707e1};

// Starts from the ideal-gas part kI1 * theta / beta and corrects it group by group, chi and eps
// coming from derivatives of the same terms. beta must be nonzero, as it is a divisor and is
// raised to negative powers. No range is checked.
void subregion2(double theta, double beta, double& chi, double& eps) {
  const double X = std::exp(kb * (1.0 - theta));
  const double bL = kL[0] + kL[1] * theta + kL[2] * theta * theta;
  const double bLp = kL[1] + 2.0 * kL[2] * theta;
  // X^e has the theta derivative -e * kb * X^e, so a term minus theta times its derivative is (1 +
  // e * bt) * X^e, the factor in the eps sums.
  const double bt = kb * theta;

  chi = kI1 * theta / beta;
  eps = kB0 * theta;
  double thn = 1.0;
  for (int nu = 1; nu <= 5; ++nu) {
    eps -= kB0v[nu] * (nu - 2) * thn;
    thn *= theta;
  }
  for (int mu = 1; mu <= 5; ++mu) {
    double sc = 0.0, se = 0.0;
    for (const Term& t : kBmu[mu]) {
      const double xz = std::pow(X, t.e);
      sc += t.c * xz;
      se += t.c * (1.0 + t.e * bt) * xz;
    }
    // Differentiating beta^mu gives mu * beta^(mu-1) for the volume, while the enthalpy keeps
    // beta^mu.
    chi -= mu * std::pow(beta, mu - 1) * sc;
    eps -= std::pow(beta, mu) * se;
  }
  for (int mu = 6; mu <= 8; ++mu) {
    double D = std::pow(beta, 2 - mu), Dx = 0.0;
    for (const Term& t : kbmu[mu]) {
      const double xx = std::pow(X, t.e);
      D += t.c * xx;
      // Dx collects what the theta derivative of D needs; the quotient rule brings it into E as bt
      // * Dx / D.
      Dx += t.e * t.c * xx;
    }
    double N = 0.0, E = 0.0;
    for (const Term& t : kBmu[mu]) {
      const double xz = std::pow(X, t.e);
      N += t.c * xz;
      E += t.c * xz * ((1.0 + t.e * bt) - bt * Dx / D);
    }
    // Comes from the beta derivative of 1 / D, where just the leading power depends on beta: mu =
    // 6 gives 4 * beta^-5 / D^2.
    chi -= (mu - 2) * std::pow(beta, 1 - mu) * N / (D * D);
    eps -= E / D;
  }
  // The last group is beta^11 / bL^10 times a polynomial in X, so its beta derivative carries 11 *
  // r10 and its enthalpy part beta * r10.
  const double r10 = std::pow(beta / bL, 10);
  double s9 = 0.0, e9 = 0.0, xn = 1.0;
  for (int nu = 0; nu <= 6; ++nu) {
    s9 += kB9[nu] * xn;
    e9 += kB9[nu] * xn * (1.0 + theta * (10.0 * bLp / bL + nu * kb));
    xn *= X;
  }
  chi += 11.0 * r10 * s9;
  eps += beta * r10 * e9;
}

// phi corrects for pressure above saturation and is 1 when p = ps or T = 31.85. T is in deg C: the
// offset 133.15 is 273.15 - 140.
double liquid_viscosity(double factor, double T, double p, double ps) {
  const double phi = 1.0 + 1.0467 * (T - 31.85) * (p - ps) * 1.0e-11;
  return factor * phi * 241.4 * std::pow(10.0, 247.8 / (T + 133.15));
}

double vapour_viscosity(double T, double d) {
  // The density factor changes sign near 315 deg C: at 300 it is 1858 - 1770 = 88 and density
  // lowers the viscosity, at 340 it is -148 and density raises it.
  if (T <= 350.0) return 1.0e-7 * (0.407 * T + 80.4 - d * (1858.0 - 5.9 * T) * 0.001);
  return 1.0e-7 * (0.407 * T + 80.4 + 0.353 * d + 6.765e-4 * d * d + 1.021e-7 * d * d * d);
}

}  // namespace

// A rejected T leaves ps as it was, so IFAIL has to be checked before ps is used. Success does not
// reset IFAIL.
void SAT(RunState& rs, double T, double& ps) {
  static VersionMark mark;
  rs.version(mark, "SAT", kSatVersion);
  if (!(T >= 1.0 && T <= 500.0)) {  // NaN is out of range as well
    rs.files.out.write(kSatRange, T);
    rs.step.IFAIL = 2;
    return;
  }
  ps = kPc * k_function((T + kKelvin) / kTc);
}

// Newton iteration on SAT with a difference quotient as slope. IFAIL must be zero on entry: a
// leftover code ends the first pass with Ts still at the starting guess.
void TSAT(RunState& rs, double p, double T0, double& Ts) {
  static VersionMark mark;
  rs.version(mark, "TSAT", kTsatVersion);
  double T = T0;
  // T0 = 0 asks for a built-in start: p = 1e5 gives 4606 / (24.02 - 11.51) - 273.15, about 95 deg
  // C. The floor of 5 keeps low pressures inside the range of SAT, which begins at 1.
  if (T0 == 0.0) T = std::max(5.0, 4606.0 / (24.02 - std::log(p)) - kKelvin);
  Ts = T;
  // The increment is fixed by the starting value, 1e-6 for a start of 100, and does not follow T.
  const double dT = 1.0e-8 * T;
  double ps = 0.0, psd = 0.0;
  for (int it = 0; it < kTsatLimitSteps; ++it) {
    SAT(rs, T, ps);  // out of range: SAT's message and IFAIL 2
    // Ts already holds the T just tested, so this returns the converged temperature, or the
    // rejected one when SAT failed.
    if (rs.step.IFAIL != 0 || std::abs((p - ps) / p) <= 1.0e-10) return;
    SAT(rs, T + dT, psd);
    T = T + (p - ps) * dT / (psd - ps);
    Ts = T;
  }
  rs.files.out.write(kTsatLimit, p, kTsatLimitSteps);
  // Code 1 tells non-convergence from the range failure, code 2; Ts keeps the last iterate.
  rs.step.IFAIL = 1;
}

void COWAT(RunState& rs, double T, double p, double& d, double& u) {
  static VersionMark mark;
  rs.version(mark, "COWAT", kCowatVersion);
  double chi = 0.0, eps = 0.0;
  if (!subregion1((T + kKelvin) / kTc, p / kPc, chi, eps)) {
    rs.files.out.write(kCowatRange, T);
    rs.step.IFAIL = 2;
    return;
  }
  const double v = chi * kVc;
  d = 1.0 / v;
  // eps is an enthalpy, so p * v is taken off to get the internal energy in J/kg.
  u = eps * kPcVc - p * v;
}

// Converts like COWAT but has no failure path: IFAIL is untouched, and the caller has to supply a
// vapour state with nonzero p.
void SUPST(RunState& rs, double T, double p, double& d, double& u) {
  static VersionMark mark;
  rs.version(mark, "SUPST", kSupstVersion);
  double chi = 0.0, eps = 0.0;
  subregion2((T + kKelvin) / kTc, p / kPc, chi, eps);
  const double v = chi * kVc;
  d = 1.0 / v;
  u = eps * kPcVc - p * v;
}

void SIGMA(RunState& rs, double T, double& st) {
  static VersionMark mark;
  rs.version(mark, "SIGMA", kSigmaVersion);
  // Beyond this limit tau would be negative, and a negative base with the exponent 1.256 gives
  // NaN.
  if (T >= 374.15) {
    st = 0.0;
    return;
  }
  const double tau = (374.15 - T) / 647.3;
  st = 0.2358 * (1.0 - 0.625 * tau) * std::pow(tau, 1.256);
}

void VISW(RunState& rs, double T, double p, double ps, double& vw) {
  static VersionMark mark;
  rs.version(mark, "VISW", kViswVersion);
  // This factor differs from the one in VIS by about 1.2e-8 relative, so the two routines do not
  // give identical vw.
  vw = liquid_viscosity(1.0e-7, T, p, ps);
}

void VISS(RunState& rs, double T, double p, double d, double& vs) {
  static VersionMark mark;
  rs.version(mark, "VISS", kVissVersion);
  vs = vapour_viscosity(T, d);
}

// ps comes last here but directly after p in VISW; all are doubles, so exchanged arguments would
// compile unnoticed.
void VIS(RunState& rs, double T, double p, double d, double& vw, double& vs, double ps) {
  static VersionMark mark;
  rs.version(mark, "VIS", kVisVersion);
  // The liquid factor is 1e-7 as a single-precision constant.
  vw = liquid_viscosity(1.0000000116860974e-7, T, p, ps);
  vs = vapour_viscosity(T, d);
}

void THERC(RunState& rs, double T, double p, double d, double& conw, double& cons, double ps) {
  static VersionMark mark;
  rs.version(mark, "THERC", kThercVersion);
  // del is 1 at 0 deg C; with dp = 0 the polynomial then sums to 568.66, and conw is about 0.569
  // W/(m K).
  const double del = (T + kKelvin) / kKelvin;
  const double del2 = del * del, del3 = del2 * del, del4 = del3 * del;
  const double dp = p - ps;
  conw = 0.001 * (-922.47 + 2839.5 * del - 1800.7 * del2 + 525.77 * del3 - 73.44 * del4 +
                  dp * ((-0.9473 + 2.5186 * del - 2.0012 * del2 + 0.51536 * del3) * 1.0e-5 +
                        dp * (0.0016563 - 0.0038929 * del + 0.0029323 * del2 - 7.1693e-4 * del3) *
                            1.0e-10));
  // Works with T in deg C, not del, and needs T above zero because T^4.2 is a divisor.
  cons = 1.0e-6 * (103.51 + 0.4198 * T - 2.771e-5 * T * T) * d +
         1.0e-9 * d * d * 2.1482e14 / std::pow(T, 4.2) +
         0.001 * (17.6 + 0.0587 * T + 1.04e-4 * T * T - 4.51e-8 * T * T * T);
}

void TABINT(double x, double& y, std::span<const double> xtab, std::span<const double> ytab,
            int n) {
  // Cut to the shorter span, so that the one-based lookups below stay in bounds.
  n = static_cast<int>(std::min<int64_t>({int64_t{n}, static_cast<int64_t>(xtab.size()),
                                           static_cast<int64_t>(ytab.size())}));
  // An empty table leaves y unchanged.
  if (n < 1) return;
  auto xt = [&](int i) { return xtab[static_cast<size_t>(i - 1)]; };
  auto yt = [&](int i) { return ytab[static_cast<size_t>(i - 1)]; };
  // One entry has no interval to interpolate in, so the table counts as constant.
  if (n == 1) {
    y = yt(1);
    return;
  }
  int lo = 1;
  // From the last abscissa on, the last interval is used; at or below the first, lo stays 1. Both
  // ends extrapolate through the final formula.
  if (x >= xt(n)) {
    lo = n - 1;
  } else if (x > xt(1)) {
    int hi = n;
    // Keeps xt(lo) <= x < xt(hi). For abscissae 0, 10, 20, 30 and x = 25, lo goes 1, 2, 3 and
    // stops with hi = 4.
    while (hi - lo != 1) {
      const int mid = (lo + hi) / 2;
      if (x >= xt(mid)) lo = mid;
      else hi = mid;
    }
  }
  // After a bisection the two abscissae differ by that invariant; the end intervals need distinct
  // abscissae in the table itself.
  y = yt(lo) + (x - xt(lo)) * (yt(lo + 1) - yt(lo)) / (xt(lo + 1) - xt(lo));
}

}  // namespace mirtal
