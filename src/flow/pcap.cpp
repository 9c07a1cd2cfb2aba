// Capillary pressure of a rock as a function of liquid saturation.
#include <algorithm>
#include <cmath>

#include "common/run_state.h"
#include "flow/eos.h"
#include "flow/water.h"

namespace mirtal {
namespace {

const Format kPcapVersion(
    "(6X,'PCAP     2.2       2 February  1999',6X,'CAPILLARY PRESSURE AS FUNCTION OF SATURATION')");

// Limit factors that the curves apply as single-precision constants.
constexpr double k1001f = 1.0010000467300415;  // 1.001
constexpr double k0999f = 0.9990000128746033;  // 0.999

// Magnitude and slope of the type-10 curve at its junction with the linear
// extension near residual saturation (the extension is the curve's tangent there).
void type10_work(RunState& rs) {
  RockTable& rk = rs.rock;
  for (int m = 1; m <= rs.n.NM; ++m) {
    if (rk.KCPTYP(m) != 10) continue;
    auto cp = [&](int k) { return rk.PCPAR(k, m); };
    const double lam = cp(1), dS = cp(5) - cp(2);
    // A positive offset is needed because S0 is raised to a negative power below, and zero would
    // give an infinite pressure.
    const double eps = cp(4) > 0.0 ? cp(4) : 1.0e-5;
    const double S0 = eps / dS;
    if (cp(6) <= 0.0) {
      const double u = std::pow(S0, -1.0 / lam) - 1.0;
      rk.PCWRK1(m) = std::pow(u, 1.0 - lam) / cp(3);
      rk.PCWRK2(m) = -((1.0 - lam) / (cp(3) * lam * dS)) * std::pow(u, -lam) *
                     std::pow(S0, -(1.0 + lam) / lam);
    } else {
      const double u = std::pow(S0, (cp(6) - 1.0) / lam) - 1.0;
      rk.PCWRK1(m) = std::pow(u, 1.0 - lam) / cp(3);
      // The slope is per unit of liquid saturation, hence dS in the denominator. With cp(6) = 0
      // this expression would reduce to the one in the other branch.
      rk.PCWRK2(m) = ((1.0 - lam) * (cp(6) - 1.0) / (cp(3) * lam * dS)) * std::pow(u, -lam) *
                     std::pow(S0, (cp(6) - 1.0 - lam) / lam);
    }
  }
}

// van Genuchten: -(1/|alpha|) (Se^(-(1-g)/lambda) - 1)^(1-lambda).
double van_genuchten(double Se, double lam, double alpha, double g) {
  // Callers keep Se above 0, where the pressure is infinite, and below 1, beyond which the base
  // turns negative. With lam = 0.5, g = 0 and Se = 0.5 the result is -sqrt(3) / |alpha|.
  return -(1.0 / std::abs(alpha)) * std::pow(std::pow(Se, -(1.0 - g) / lam) - 1.0, 1.0 - lam);
}

}  // namespace

void PCAP(RunState& rs, double SL, double T, double& Pc, int rock) {
  PropertyState& ps = rs.flow.props;
  // The type-10 constants must exist before any curve is evaluated. They are computed once per run
  // state, so a later change to PCPAR would leave them stale.
  if (!ps.pcap_called) {
    ps.pcap_called = true;
    rs.version("PCAP", kPcapVersion);
    type10_work(rs);
  }
  const RockTable& rk = rs.rock;
  auto cp = [&](int k) { return rk.PCPAR(k, rock); };
  int type = rk.KCPTYP(rock);
  if (type <= 0 || type > 10) type = 1;

  switch (type) {
    case 1:  // linear
      // The two end tests also rule out a zero division when cp(2) equals cp(3). Halfway between
      // the limits the result is -cp(1) / 2.
      if (SL <= cp(2)) Pc = -cp(1);
      else if (SL >= cp(3)) Pc = 0.0;
      else Pc = -cp(1) * (cp(3) - SL) / (cp(3) - cp(2));
      return;
    case 2: {  // Pickens
      // At s = cp(2) / cp(3) A equals B, so the lower limit keeps the square root real; the upper
      // one keeps B near 0.001 or above, so A / B stays finite.
      const double s = std::min(k0999f * cp(3), std::max(SL, k1001f * cp(2))) / cp(3);
      const double A = (1.0 + s) * (cp(3) - cp(2)) / (cp(2) + cp(3));
      const double B = 1.0 - s;
      const double x = (A / B) * (1.0 + std::sqrt(1.0 - B * B / (A * A)));
      Pc = -cp(1) * std::pow(std::log(x), 1.0 / cp(4));
      if (SL > 0.999 * cp(3)) Pc = Pc * (1.0 - SL) / 0.001;
      return;
    }
    case 3: {  // power law with entry pressure
      if (SL >= 1.0) {
        Pc = 0.0;
        return;
      }
      const double Pmax = std::abs(cp(5));
      // Without a pressure cap the saturation is held just above residual to keep the quotient
      // finite. With a cap, the true saturation is used and the cap takes over at residual.
      const double s = Pmax <= 0.0 ? std::max(SL, 1.001 * cp(2)) : SL;
      if (s > cp(2)) Pc = -cp(4) - cp(1) * std::pow((1.0 - s) / (s - cp(2)), 1.0 / cp(3));
      else Pc = -Pmax;
      if (Pmax > 0.0) Pc = std::max(Pc, -Pmax);
      // Brings the entry pressure down to 0 at full saturation instead of letting it jump; at SL =
      // 0.9995 half of it remains.
      if (SL > 0.999) Pc = Pc * (1.0 - SL) / 0.001;
      return;
    }
    case 4: {  // Milly
      // Here L would reach 0, and 9778.3 * 10^-2 = 97.783, so the constant joins the curve without
      // a step.
      if (SL - cp(1) >= 0.371) {
        Pc = -97.783;
        return;
      }
      const double s = std::max(SL, 1.001 * cp(1));
      const double L = std::pow(0.371 / (s - cp(1)) - 1.0, 0.25);
      Pc = -9778.3 * std::pow(10.0, 2.26 * L - 2.0);
      return;
    }
    case 5:
    case 6: {  // Leverett
      // At or below cp(2) Sb stays 0, so v = 1 and the pressure levels off at -0.56 * cp(1) *
      // sigma.
      const double Sb = SL > cp(2) ? (SL - cp(2)) / (1.0 - cp(2)) : 0.0;
      const double v = 1.0 - Sb;
      double sigma = 0.0;
      SIGMA(rs, T, sigma);
      Pc = -cp(1) * sigma * (1.417 * v - 2.12 * v * v + 1.263 * v * v * v);
      return;
    }
    case 7: {  // van Genuchten
      if (SL >= 1.0 || SL >= cp(5)) {
        Pc = 0.0;
        return;
      }
      const double Pmax = std::abs(cp(4));
      const double s = Pmax <= 0.0 ? std::max(SL, 1.001 * cp(2)) : SL;
      if (s > cp(2)) Pc = van_genuchten((s - cp(2)) / (cp(5) - cp(2)), cp(1), cp(3), cp(6));
      else Pc = -Pmax;
      if (Pmax > 0.0) Pc = std::max(Pc, -Pmax);
      // Takes effect only if cp(5) exceeds this limit, since saturations from cp(5) upwards have
      // already returned 0.
      if (SL > k0999f) Pc = Pc * (1.0 - SL) / 0.001;
      return;
    }
    case 8:
    case 9:
      Pc = 0.0;
      return;
    case 10:  // van Genuchten, linear near residual saturation
      // Below the junction both the offset and PCWRK2 are negative, so suction keeps growing
      // linearly: PCWRK1 = 1e6, PCWRK2 = -5e7 and an offset of -0.01 give -1.5e6 Pa.
      if (SL >= cp(5)) Pc = 0.0;
      else if (SL > cp(2) + cp(4))
        Pc = van_genuchten((SL - cp(2)) / (cp(5) - cp(2)), cp(1), cp(3), cp(6));
      else Pc = -(rk.PCWRK1(rock) + (SL - cp(2) - cp(4)) * rk.PCWRK2(rock));
      return;
  }
}

}  // namespace mirtal
