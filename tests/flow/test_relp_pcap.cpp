// Characteristic curves against their closed forms (van Genuchten-Mualem,
// Brooks-Corey, Corey, Pickens, Leverett, Milly, linear, ...) evaluated in
// the test, at interior points and at every edge rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "flow/eos.h"

namespace mirtal {
namespace {

using P7 = std::array<double, 7>;

// Run state with rocks 1..n, each given its curves by set().
struct Rocks {
  RunState rs;
  explicit Rocks(int n = 1) {
    rs.n.NM = n;
    RockTable& r = rs.rock;
    // Both parameter tables are indexed by parameter first and rock second.
    r.RP.allocate(7, n);
    r.PCPAR.allocate(7, n);
    r.KRPTYP.allocate(n);
    r.KCPTYP.allocate(n);
    r.PCWRK1.allocate(n);
    r.PCWRK2.allocate(n);
    // Both files must be open before a curve is evaluated, since the version records and the
    // messages of FINDS go there.
    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
  }
  // All seven parameters are written, so a shorter list sets the rest to 0. That matters where 0
  // is a choice of its own, such as no pressure cap or the default gas curve.
  void set(int m, int krp, const P7& rp, int kcp, const P7& cp) {
    rs.rock.KRPTYP(m) = krp;
    rs.rock.KCPTYP(m) = kcp;
    for (int k = 1; k <= 7; ++k) {
      rs.rock.RP(k, m) = rp[k - 1];
      rs.rock.PCPAR(k, m) = cp[k - 1];
    }
  }
  // The tests speak of liquid saturation while RELP takes gas saturation, hence 1 - SL. The start
  // values of -1 cannot pass for a permeability.
  std::pair<double, double> kr(double SL, int m = 1) {
    double krl = -1.0, krg = -1.0;
    RELP(rs, 1.0 - SL, krl, krg, m);
    return {krl, krg};
  }
  // PCAP takes the liquid saturation directly. The results are 0 or negative, so the start value
  // of 1 exposes a call that wrote nothing. The temperature of 15 is the one used in the Leverett
  // closed form.
  double pc(double SL, int m = 1, double T = 15.0) {
    double p = 1.0;
    PCAP(rs, SL, T, p, m);
    return p;
  }
};

// Closed forms, written as in the literature.
double vg_mualem(double Se, double m) {
  // Holds for Se from 0 to 1. Outside that range the root or a power gets a negative argument and
  // yields NaN, which is why the rows beyond the end points state 0 or 1 outright.
  return std::sqrt(Se) * std::pow(1.0 - std::pow(1.0 - std::pow(Se, 1.0 / m), m), 2);
}
double vg_pc(double Se, double m, double alpha) {  // -(1/alpha) (Se^(-1/m) - 1)^(1/n), m = 1 - 1/n
  // The outer exponent 1/n equals 1 - m. For m = 0.5, Se = 0.5 and alpha = 1e-4: 0.5^-2 - 1 = 3,
  // its root is 1.732, and the pressure is about -1.73e4.
  const double n = 1.0 / (1.0 - m);
  return -std::pow(std::pow(Se, -1.0 / m) - 1.0, 1.0 / n) / alpha;
}
double corey_l(double S) { return std::pow(S, 4); }
// At S = 0.5 this gives 0.25 * 0.75 = 0.1875 against 0.0625 for the liquid, so the two do not add
// up to 1 as they do in the Grant form.
double corey_g(double S) { return std::pow(1.0 - S, 2) * (1.0 - S * S); }
// With lam = 2/3 the exponent is (2 + 2)/(2/3) = 6.
double brooks_corey_l(double Se, double lam) { return std::pow(Se, (2.0 + 3.0 * lam) / lam); }

struct KrCase {
  std::string what;
  int type;
  P7 rp;
  double g;  // PCPAR(6): exponent shift of the van Genuchten curves
  double SL, krl, krg;
};

TEST(Relp, EveryTypeAgainstItsClosedForm) {
  const double m = 0.6, Slr = 0.1, Sls = 0.95;
  // Effective saturation for type 7: SL = 0.5 gives 0.4/0.85, about 0.4706.
  auto Se7 = [&](double SL) { return (SL - Slr) / (Sls - Slr); };
  // With m = 0.6 this is 1.5, and the exponent (2 + l)/l in the Mualem gas row becomes 7/3.
  const double l = m / (1.0 - m);
  // Type 12 is given the parameter 0.4 and not lam itself; it is converted by the same rule m/(1 -
  // m) as in the line above.
  const double lamBC = 0.4 / 0.6;  // RP3 = 0.4
  // Both residuals are taken off the range: SL = 0.6 gives 0.45/0.8 = 0.5625.
  auto SeBC = [](double SL) { return (SL - 0.15) / (1.0 - 0.15 - 0.05); };
  // SL is the liquid saturation, while the gas end points apply to 1 - SL. In the first row krl =
  // 0.3/0.6 = 0.5 and krg = (0.5 - 0.1)/(0.7 - 0.1) = 2/3. Types outside the known numbers, here
  // 0, 13 and -2, fall back to linear. For type 7 a non-zero RP(4) selects the Corey gas curve, a
  // non-zero RP(5) the Mualem one, and two zeros give 1 - krl.
  const std::vector<KrCase> cases = {
      // 1: linear in both phases, with their end points.
      {"linear interior", 1, {0.2, 0.1, 0.8, 0.7}, 0, 0.5, (0.5 - 0.2) / 0.6, (0.5 - 0.1) / 0.6},
      {"linear at RP1", 1, {0.2, 0.1, 0.8, 0.7}, 0, 0.2, 0.0, 1.0},
      {"linear at RP3", 1, {0.2, 0.1, 0.8, 0.7}, 0, 0.8, 1.0, (0.2 - 0.1) / 0.6},
      {"linear SG at RP2", 1, {0.2, 0.1, 0.8, 0.7}, 0, 0.9, 1.0, 0.0},
      {"type 0 is linear", 0, {0.2, 0.1, 0.8, 0.7}, 0, 0.5, 0.5, 2.0 / 3.0},
      {"type 13 is linear", 13, {0.2, 0.1, 0.8, 0.7}, 0, 0.5, 0.5, 2.0 / 3.0},
      {"type -2 is linear", -2, {0.2, 0.1, 0.8, 0.7}, 0, 0.5, 0.5, 2.0 / 3.0},
      // 2: power law.
      {"power", 2, {3.0}, 0, 0.7, std::pow(0.7, 3.0), 1.0},
      // 3 (Corey) and 4 (Grant).
      {"Corey interior", 3, {0.2, 0.1}, 0, 0.6, corey_l(0.4 / 0.7), corey_g(0.4 / 0.7)},
      {"Corey SG below RP2", 3, {0.2, 0.1}, 0, 0.95, 1.0, 0.0},
      {"Corey SG at 1-RP1", 3, {0.2, 0.1}, 0, 0.2, 0.0, 1.0},
      {"Grant interior", 4, {0.2, 0.1}, 0, 0.6, corey_l(0.4 / 0.7), 1.0 - corey_l(0.4 / 0.7)},
      {"Grant SG below RP2", 4, {0.2, 0.1}, 0, 0.95, 1.0, 0.0},
      // 5, 10, 11: perfectly mobile.
      {"mobile 5", 5, {}, 0, 0.3, 1.0, 1.0},
      {"mobile 10", 10, {}, 0, 0.3, 1.0, 1.0},
      {"mobile 11", 11, {}, 0, 0.3, 1.0, 1.0},
      // 6: Fatt and Klikoff.
      {"Fatt-Klikoff", 6, {0.2}, 0, 0.6, std::pow(0.5, 3), std::pow(0.5, 3)},
      {"Fatt-Klikoff at RP1", 6, {0.2}, 0, 0.2, 0.0, 1.0},
      // 7: van Genuchten-Mualem, the four gas curves and the shifted exponent.
      {"vG interior", 7, {m, Slr, Sls}, 0, 0.5, vg_mualem(Se7(0.5), m), 1.0 - vg_mualem(Se7(0.5), m)},
      {"vG at RP3", 7, {m, Slr, Sls, 0.2, 0.3}, 0, 0.95, 1.0, 0.0},
      {"vG above RP3", 7, {m, Slr, Sls, 0.2, 0.3}, 0, 0.99, 1.0, 0.0},
      {"vG at residual", 7, {m, Slr, Sls}, 0, 0.1, 0.0, 1.0},
      {"vG below residual", 7, {m, Slr, Sls}, 0, 0.05, 0.0, 1.0},
      {"vG Corey gas", 7, {m, Slr, Sls, 0.2}, 0, 0.5, vg_mualem(Se7(0.5), m),
       corey_g((0.5 - Slr) / (1.0 - Slr - 0.2))},
      {"vG Corey gas, SG at RP4", 7, {m, Slr, Sls, 0.2}, 0, 0.8, vg_mualem(Se7(0.8), m), 0.0},
      {"vG Corey gas clamped", 7, {m, Slr, Sls, 0.2}, 0, 0.05, 0.0, 1.0},
      {"vG Mualem gas", 7, {m, Slr, Sls, 0.0, 1.0}, 0, 0.5, vg_mualem(Se7(0.5), m),
       std::pow(1.0 - Se7(0.5), 2) * (1.0 - std::pow(Se7(0.5), (2.0 + l) / l))},
      {"vG Mualem gas at residual", 7, {m, Slr, Sls, 0.0, 1.0}, 0, 0.1, 0.0, 1.0},
      {"vG shifted exponent", 7, {m, Slr, Sls}, 0.3, 0.5,
       std::pow(Se7(0.5), 0.65) *
           std::pow(1.0 - std::pow(1.0 - std::pow(Se7(0.5), 0.7 / m), m), 2),
       1.0 - std::pow(Se7(0.5), 0.65) *
                 std::pow(1.0 - std::pow(1.0 - std::pow(Se7(0.5), 0.7 / m), m), 2)},
      // 8: Verma, cubic liquid and a clamped quadratic gas curve.
      {"Verma", 8, {0.2, 0.9, 0.1, 0.5, 0.3}, 0, 0.55, std::pow(0.5, 3), 0.1 + 0.25 + 0.075},
      {"Verma clamps", 8, {0.2, 0.9, 0.8, 0.5, 0.3}, 0, 0.95, 1.0, 1.0},
      {"Verma below", 8, {0.2, 0.9, -0.5, 0.1}, 0, 0.1, 0.0, 0.0},
      // 9.
      {"type 9", 9, {2.0, 0.0, 1.5}, 0, 0.4, 1.0 / (1.0 + 2.0 * std::pow(1.5, 1.5)),
       1.0 - 1.0 / (1.0 + 2.0 * std::pow(1.5, 1.5))},
      // 12: Brooks-Corey.
      {"Brooks-Corey", 12, {0.15, 0.05, 0.4}, 0, 0.6, brooks_corey_l(SeBC(0.6), lamBC),
       corey_g(SeBC(0.6))},
      {"Brooks-Corey gas 1-krl", 12, {0.15, 0.05, 0.4, 1.0}, 0, 0.6,
       brooks_corey_l(SeBC(0.6), lamBC), 1.0 - brooks_corey_l(SeBC(0.6), lamBC)},
      {"Brooks-Corey SG below RP2", 12, {0.15, 0.05, 0.4}, 0, 0.97, 1.0, 0.0},
      {"Brooks-Corey SG at 1-RP1", 12, {0.15, 0.05, 0.4}, 0, 0.15, 0.0, 1.0},
      {"Brooks-Corey below residual", 12, {0.15, 0.05, 0.4}, 0, 0.1, 0.0, 1.0},
  };
  // A new state for each row, so no parameters are carried over from the row before.
  for (const KrCase& c : cases) {
    Rocks r;
    P7 cp{};
    // The shift g is read from the capillary parameters, not from RP. With g = 0.3 the root of Se
    // turns into the power (1 + g)/2 = 0.65, and the inner exponent 1/m into (1 - g)/m = 0.7/m.
    cp[5] = c.g;
    r.set(1, c.type, c.rp, 7, cp);
    auto [krl, krg] = r.kr(c.SL);
    // The permeabilities lie between 0 and 1, so an absolute tolerance at rounding level is
    // enough.
    EXPECT_NEAR(krl, c.krl, 1e-14) << c.what;
    EXPECT_NEAR(krg, c.krg, 1e-14) << c.what;
  }
}

TEST(Relp, VanGenuchtenWithBothGasSelectorsStops) {
  Rocks r;
  // RP(4) = 0.2 and RP(5) = 0.3 ask for two different gas curves at once, which type 7 refuses.
  r.set(1, 7, {0.6, 0.1, 0.95, 0.2, 0.3}, 7, {});
  EXPECT_NO_THROW(r.kr(0.97));  // at or above RP3 there is no test
  try {
    // Below RP(3) = 0.95 a gas curve has to be chosen, and there the conflict stops the run.
    r.kr(0.5);
    FAIL() << "no stop";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 1);
    // The blank at the end belongs to the message and is compared too.
    EXPECT_EQ(s.message, "check rp(4,nmat) and rp(5,nmat) values ");
  }
}

struct PcCase {
  std::string what;
  int type;
  P7 cp;
  double SL, pc;
};

TEST(Pcap, EveryTypeAgainstItsClosedForm) {
  // The limits in the Pickens curve are single-precision constants widened to double. They differ
  // from 0.999 and 1.001 by about 1e-8, far more than the tolerance used below.
  const double f0999 = static_cast<double>(0.999f), f1001 = static_cast<double>(1.001f);
  // Pickens: P0 = 2e4, Slr = 0.1, Sls = 0.9, x = 2.
  auto pickens = [](double s, double Slr, double Sls, double P0, double x) {
    // Saturation is scaled by Sls first. At s = Sls, B is 0 and the formula divides by it, so the
    // curve is evaluated no closer than 0.999 * Sls.
    s /= Sls;
    const double A = (1.0 + s) * (Sls - Slr) / (Slr + Sls), B = 1.0 - s;
    return -P0 * std::pow(std::log(A / B + std::sqrt(A * A - B * B) / B), 1.0 / x);
  };
  // Power law with entry pressure: Pe + P0 ((1 - S)/(S - Slr))^(1/eta).
  auto power = [](double s, double P0, double Slr, double eta, double Pe) {
    // For s = 0.4 with the parameters of the first power row: (0.6/0.3)^(1/2) = 1.414, times 5e3
    // is 7071, plus the entry pressure of 1e3 gives -8071. At s = Slr the quotient has no finite
    // value, hence the evaluation at 1.001 * Slr.
    return -Pe - P0 * std::pow((1.0 - s) / (s - Slr), 1.0 / eta);
  };
  auto milly = [](double s, double Slr) {
    // Usable only while s - Slr is at most 0.371. Beyond that the fourth root would get a negative
    // argument, and the curve stays at -97.783.
    return -97.783 * std::pow(10.0, 2.26 * std::pow(0.371 / (s - Slr) - 1.0, 0.25));
  };
  // Leverett J-function with the IAPWS-form surface tension at 15 deg C.
  const double tau = (374.15 - 15.0) / 647.3;
  // Gives about 0.0735 N/m at 15 deg C.
  const double sigma15 = 0.2358 * (1.0 - 0.625 * tau) * std::pow(tau, 1.256);
  auto leverett = [&](double SL, double scale, double Slr) {
    // v is the gas share of the mobile range and is held at 1 below the residual. There the
    // polynomial is 1.417 - 2.12 + 1.263 = 0.56, so the residual row gives about -8.2e3.
    const double v = 1.0 - std::max(0.0, (SL - Slr) / (1.0 - Slr));
    return -scale * sigma15 * (1.417 * v - 2.12 * v * v + 1.263 * v * v * v);
  };
  const double m = 0.5, a = 1.0e-4, Slr = 0.05, Sls = 0.98;
  // At s = 0.5 the effective saturation is 0.45/0.93 = 0.4839 and the pressure about -1.81e4.
  auto vg = [&](double s) { return vg_pc((s - Slr) / (Sls - Slr), m, a); };

  // Expected pressures are 0 or negative. For types 3 and 7 the cap Pmax counts by its size only:
  // -5e4 and 5e4 both limit the suction to 5e4, and 0 means no cap, in which case the curve at or
  // below the residual is taken at 1.001 times the residual. Near full saturation the power and
  // van Genuchten curves are multiplied by (1 - SL)/0.001, for SL = 0.9996 by 0.4, so that they
  // reach 0 at SL = 1.
  const std::vector<PcCase> cases = {
      // 1: linear between CP2 and CP3.
      {"linear interior", 1, {1.0e4, 0.2, 0.8}, 0.5, -5.0e3},
      {"linear at CP2", 1, {1.0e4, 0.2, 0.8}, 0.2, -1.0e4},
      {"linear below CP2", 1, {1.0e4, 0.2, 0.8}, 0.05, -1.0e4},
      {"linear at CP3", 1, {1.0e4, 0.2, 0.8}, 0.8, 0.0},
      {"type 0 is linear", 0, {1.0e4, 0.2, 0.8}, 0.5, -5.0e3},
      {"type 11 is linear", 11, {1.0e4, 0.2, 0.8}, 0.5, -5.0e3},
      // 2: Pickens, clamps in single precision, ramp above 0.999*CP3.
      {"Pickens interior", 2, {2.0e4, 0.1, 0.9, 2.0}, 0.5, pickens(0.5, 0.1, 0.9, 2.0e4, 2.0)},
      {"Pickens at residual", 2, {2.0e4, 0.1, 0.9, 2.0}, 0.1,
       pickens(f1001 * 0.1, 0.1, 0.9, 2.0e4, 2.0)},
      {"Pickens below 0.999 CP3", 2, {2.0e4, 0.1, 0.9, 2.0}, 0.899,
       pickens(0.899, 0.1, 0.9, 2.0e4, 2.0)},
      {"Pickens clamp and ramp above 0.999 CP3", 2, {2.0e4, 0.1, 0.9, 2.0}, 0.89915,
       pickens(f0999 * 0.9, 0.1, 0.9, 2.0e4, 2.0) * (1.0 - 0.89915) / 0.001},
      {"Pickens ramp", 2, {2.0e4, 0.1, 1.0, 2.0}, 0.9995,
       pickens(f0999 * 1.0, 0.1, 1.0, 2.0e4, 2.0) * 0.5},
      // 3: power law; without Pmax evaluated at 1.001*CP2 at and below it.
      {"power interior", 3, {5.0e3, 0.1, 2.0, 1.0e3}, 0.4, power(0.4, 5.0e3, 0.1, 2.0, 1.0e3)},
      {"power at residual", 3, {5.0e3, 0.1, 2.0, 1.0e3}, 0.1,
       power(1.001 * 0.1, 5.0e3, 0.1, 2.0, 1.0e3)},
      {"power below residual", 3, {5.0e3, 0.1, 2.0, 1.0e3}, 0.02,
       power(1.001 * 0.1, 5.0e3, 0.1, 2.0, 1.0e3)},
      {"power capped", 3, {5.0e3, 0.1, 2.0, 1.0e3, -2.0e4}, 0.102, -2.0e4},
      {"power at residual with Pmax", 3, {5.0e3, 0.1, 2.0, 1.0e3, 2.0e4}, 0.1, -2.0e4},
      {"power ramp", 3, {5.0e3, 0.1, 2.0, 1.0e3}, 0.9996,
       power(0.9996, 5.0e3, 0.1, 2.0, 1.0e3) * 0.4},
      {"power at 1", 3, {5.0e3, 0.1, 2.0, 1.0e3}, 1.0, 0.0},
      // 4: Milly.
      {"Milly interior", 4, {0.1}, 0.3, milly(0.3, 0.1)},
      {"Milly wet", 4, {0.1}, 0.6, -97.783},
      {"Milly at residual", 4, {0.1}, 0.1, milly(1.001 * 0.1, 0.1)},
      // 5, 6: Leverett.
      {"Leverett 5", 5, {2.0e5, 0.1}, 0.5, leverett(0.5, 2.0e5, 0.1)},
      {"Leverett 6 at residual", 6, {2.0e5, 0.1}, 0.05, leverett(0.05, 2.0e5, 0.1)},
      // 7: van Genuchten.
      {"vG interior", 7, {m, Slr, a, 0.0, Sls}, 0.5, vg(0.5)},
      {"vG negative alpha", 7, {m, Slr, -a, 0.0, Sls}, 0.5, vg(0.5)},
      {"vG at residual", 7, {m, Slr, a, 0.0, Sls}, Slr, vg(1.001 * Slr)},
      {"vG below residual", 7, {m, Slr, a, 0.0, Sls}, 0.01, vg(1.001 * Slr)},
      {"vG capped", 7, {m, Slr, a, -5.0e4, Sls}, 0.051, -5.0e4},
      {"vG below residual with Pmax", 7, {m, Slr, a, 5.0e4, Sls}, 0.01, -5.0e4},
      {"vG at CP5", 7, {m, Slr, a, 0.0, Sls}, Sls, 0.0},
      {"vG ramp", 7, {m, Slr, a, 0.0, 1.0}, 0.9995,
       vg_pc((0.9995 - Slr) / (1.0 - Slr), m, a) * (1.0 - 0.9995) / 0.001},
      {"vG shifted exponent", 7, {m, Slr, a, 0.0, Sls, 0.2}, 0.5,
       -std::pow(std::pow((0.5 - Slr) / (Sls - Slr), -0.8 / m) - 1.0, 1.0 - m) / a},
      // 8, 9: none.
      {"type 8", 8, {1.0e4, 0.2, 0.8}, 0.3, 0.0},
      {"type 9", 9, {1.0e4, 0.2, 0.8}, 0.3, 0.0},
      // 10 above its linear extension.
      {"vG-10 interior", 10, {m, Slr, a, 0.01, Sls}, 0.5, vg(0.5)},
      {"vG-10 at CP5", 10, {m, Slr, a, 0.01, Sls}, Sls, 0.0},
  };
  for (const PcCase& c : cases) {
    Rocks r;
    r.set(1, 1, {}, c.type, c.cp);
    // Mostly a relative tolerance, since the pressures span several orders of magnitude; the small
    // absolute part covers the rows that expect 0.
    EXPECT_NEAR(r.pc(c.SL), c.pc, 1e-11 * std::abs(c.pc) + 1e-12) << c.what;
  }
}

TEST(Pcap, SinglePrecisionRampThresholdOfVanGenuchten) {
  // Between 0.999 and its single-precision value no ramp applies yet.
  Rocks r;
  const double m = 0.5, a = 1.0e-4;
  // With a residual of 0 and an upper end of 1 the effective saturation is SL itself.
  r.set(1, 1, {}, 7, {m, 0.0, a, 0.0, 1.0});
  const double SL = 0.99900001;
  ASSERT_GT(SL, 0.999);
  ASSERT_LT(SL, static_cast<double>(0.999f));
  // A ramp would multiply the pressure of about -448 by 0.99999 and shift it by some 0.0045, which
  // this tolerance would catch.
  EXPECT_NEAR(r.pc(SL), vg_pc(SL, m, a), 1e-12);
}

TEST(Pcap, MillyAtItsWetEnd) {
  Rocks r;
  r.set(1, 1, {}, 4, {0.125});
  EXPECT_EQ(r.pc(0.496), -97.783);  // SL - CP1 = 0.371 exactly
  // The curve rises steeply (a fourth root) to the same value.
  EXPECT_NEAR(r.pc(0.496 - 1e-9), -97.783 * std::pow(10.0, 2.26 * std::pow(0.371 / (0.371 - 1e-9) - 1.0, 0.25)), 1e-6);
}

TEST(Pcap, LinearExtensionOfType10IsTheTangent) {
  // The fields go into PCPAR(1) to PCPAR(6) in this order. For type 10 the fourth is the width of
  // the linear part above the residual, not a pressure cap as in type 7.
  struct Case { double lam, Slr, alpha, width, Sls, g; } cases[] = {
      {0.5, 0.05, 1.0e-4, 0.01, 0.98, 0.0},
      {0.4, 0.1, 2.0e-4, 0.02, 1.0, 0.3},
  };
  for (const Case& c : cases) {
    Rocks r(2);
    r.set(1, 1, {}, 1, {1.0, 0.0, 1.0});  // another rock's curve does not get work values
    r.set(2, 1, {}, 10, {c.lam, c.Slr, c.alpha, c.width, c.Sls, c.g});
    // The bare curve without the extension, with the exponent shift g. The second case has g =
    // 0.3, so the tangent must take the shift into account.
    auto curve = [&](double SL) {
      const double Se = (SL - c.Slr) / (c.Sls - c.Slr);
      return -std::pow(std::pow(Se, -(1.0 - c.g) / c.lam) - 1.0, 1.0 - c.lam) / c.alpha;
    };
    // The junction of line and curve: 0.05 + 0.01 = 0.06 in the first case, 0.12 in the second.
    const double S0 = c.Slr + c.width, h = 1e-7;
    // A central difference stands in for the derivative, which is why the checks that use the
    // slope allow 1e-6 while those on the value alone allow 1e-10.
    const double slope = (curve(S0 + h) - curve(S0 - h)) / (2 * h);
    // At the junction the extension is used and meets the curve.
    EXPECT_NEAR(r.pc(S0, 2), curve(S0), 1e-10 * std::abs(curve(S0)));
    // The work values are stored as suction, with the sign opposite to the pressure: PCWRK1 the
    // value at the junction, PCWRK2 the slope.
    EXPECT_NEAR(r.rs.rock.PCWRK1(2), -curve(S0), 1e-10 * std::abs(curve(S0)));
    EXPECT_NEAR(r.rs.rock.PCWRK2(2), -slope, 1e-6 * std::abs(slope));
    // At the residual and at SL = 0 the curve itself has no finite value, but the straight line
    // goes on through both.
    for (double SL : {c.Slr, c.Slr + 0.3 * c.width, 0.0}) {
      EXPECT_NEAR(r.pc(SL, 2), curve(S0) + (SL - S0) * slope, 1e-6 * std::abs(curve(S0)))
          << SL;
    }
    EXPECT_EQ(r.rs.rock.PCWRK1(1), 0.0);
  }
}

TEST(Pcap, Type10WorkValuesAreFixedOnTheFirstCall) {
  Rocks r;
  r.set(1, 1, {}, 10, {0.5, 0.05, 1.0e-4, 0.01, 0.98});
  // This saturation is well above the extension, yet the call already fills the work values.
  r.pc(0.5);
  const double w1 = r.rs.rock.PCWRK1(1);
  // Twice the alpha would halve the suction at the junction. PCWRK1 keeps its old value, so the
  // parameters have to be final before the first evaluation.
  r.rs.rock.PCPAR(3, 1) = 2.0e-4;
  r.pc(0.5);
  EXPECT_EQ(r.rs.rock.PCWRK1(1), w1);
}

TEST(Finds, InvertsTheCurveToItsTolerance) {
  Rocks r(3);
  r.set(1, 1, {}, 7, {0.5, 0.05, 1.0e-4, 0.0, 0.98});
  r.set(2, 1, {}, 1, {2.0e4, 0.2, 0.9});
  r.set(3, 1, {}, 4, {0.1});
  // Rock 2 can be checked by hand: -1.5e4 is three quarters of -2e4, so SL = 0.9 - 0.75 * 0.7 =
  // 0.375 and SG = 0.625.
  struct Case { int rock; double target; } cases[] = {
      {1, -1.0e2}, {1, -5.0e3}, {1, -2.0e5}, {2, -1.5e4}, {2, -1.0}, {3, -5.0e3}};
  for (const Case& c : cases) {
    double SG = -1.0;
    FINDS(r.rs, SG, 15.0, c.target, c.rock);
    ASSERT_EQ(r.rs.step.IFAIL, 0) << c.target;
    // The result is checked by putting 1 - SG back into the curve. The factor 1.01 leaves a little
    // room above a relative tolerance of 1e-10.
    EXPECT_NEAR(r.pc(1.0 - SG, c.rock), c.target, 1.01e-10 * std::abs(c.target)) << c.target;
  }
}

TEST(Finds, RangeEndsAreInsideTheRange) {
  Rocks r;
  r.set(1, 1, {}, 7, {0.5, 0.05, 1.0e-4, 0.0, 0.98});
  // These are the end saturations of the search. Their own pressures must count as reachable, so
  // the range test has to include equality.
  for (double SL : {1.0e-6, 0.999999}) {
    const double target = r.pc(SL);
    double SG = -1.0;
    FINDS(r.rs, SG, 15.0, target, 1);
    EXPECT_EQ(r.rs.step.IFAIL, 0) << SL;
    // For SL = 0.999999, above the upper end of 0.98, the target is 0. The tolerance is then 0
    // too, and the pressure found must be exactly 0.
    EXPECT_NEAR(r.pc(1.0 - SG), target, 1.01e-10 * std::abs(target));
  }
}

TEST(Finds, TargetOutsideTheRangeFails) {
  Rocks r(2);
  r.set(1, 1, {}, 1, {2.0e4, 0.2, 0.9});
  r.set(2, 1, {}, 8, {});
  double SG = -1.0;
  // The linear curve goes no lower than -2e4, so -3e4 cannot be reached. SG keeps the value it had
  // before the call.
  FINDS(r.rs, SG, 15.0, -3.0e4, 1);
  EXPECT_EQ(r.rs.step.IFAIL, 1);
  EXPECT_EQ(SG, -1.0);
  EXPECT_EQ(r.rs.files.out.contents(),
            "\n desired humidity condition cannot be realized\n"
            " required suction pressure Psuc = -.300000E+05 is outside the range "
            "(-.200000E+05,0.000000E+00)\n");
  // A curve that is 0 everywhere leaves every negative target outside.
  r.rs.step.IFAIL = 0;
  FINDS(r.rs, SG, 15.0, -1.0e-3, 2);
  EXPECT_EQ(r.rs.step.IFAIL, 1);
}

TEST(Finds, TargetInAJumpOfTheCurveFailsInsteadOfLooping) {
  Rocks r;
  r.set(1, 1, {}, 1, {2.0e4, 0.5, 0.5});  // -2e4 up to 0.5, 0 above
  double SG = -1.0;
  // The pressure jumps from -2e4 to 0 without passing -1e4. A search that ended only on meeting
  // its tolerance would go on forever here, so it must also give up when the saturations no longer
  // separate.
  FINDS(r.rs, SG, 15.0, -1.0e4, 1);
  EXPECT_EQ(r.rs.step.IFAIL, 1);
  EXPECT_EQ(SG, -1.0);
  // Only the fixed text is compared, not the numbers that go with it.
  EXPECT_NE(r.rs.files.out.contents().find("desired humidity condition cannot be realized"),
            std::string::npos);
}

TEST(CurveVersions, WrittenOnTheFirstEvaluationOnly) {
  Rocks r;
  r.set(1, 1, {0.0, 0.0, 1.0, 1.0}, 1, {1.0e4, 0.0, 1.0});
  double SG = 0.0;
  r.kr(0.5);
  r.kr(0.6);
  // FINDS writes its own record before it evaluates the curve for the first time, so it stands
  // ahead of PCAP in the expected text.
  FINDS(r.rs, SG, 15.0, -5.0e3, 1);
  r.pc(0.3);
  // Four calls from the test leave three records, one for each routine; the second r.kr and the
  // last r.pc add none.
  EXPECT_EQ(r.rs.files.VERS.contents(),
            "      RELP     1.3       2 February  1999      LIQUID AND GAS PHASE RELATIVE "
            "PERMEABILITIES AS FUNCTIONS OF SATURATION\n"
            "      FINDS    1.0      15 January   1992      find gas saturation for specified "
            "capillary pressure\n"
            "      PCAP     2.2       2 February  1999      CAPILLARY PRESSURE AS FUNCTION OF "
            "SATURATION\n");
}

}  // namespace
}  // namespace mirtal
