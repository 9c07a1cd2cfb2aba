/*
 * Turns a dissolved mass fraction into the amount held on the solid. Equilibrium models finish
 * inside the switch, while kinetic ones only set a gain G and a loss rate R there or after it,
 * then share one time update. That update reads state the caller prepares: the sub-step length in
 * Dt_t and the starting mass fraction in FLAP2.
 */
#include "tracer/t_sofi.h"

#include <algorithm>
#include <cmath>

#include "tracer/tkinfa.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'T_SOFI   1.00     14 December  2002',6X,'Compute all sorption/filtration terms ',"
    "'in the solute equation')");

// The Freundlich isotherm of a concentration: a Newton iterate may dip below
// 0, where the power has no value; no dissolved tracer holds none.
double freundlich(double c, double n) { return std::pow(std::max(c, 0.0), n); }

}  // namespace

SolidFactors solid_factors(const RunState& rs, int i, double rho) {
  const double phi = rs.elem.POROSITY(i);
  const int m = rs.elem.MATERIAL(i);
  if (phi > 0.99999) {
    const double dp = rs.rock.PORDIA(m);
    return {1.0, std::fabs(dp) > 1.0e-8 ? 1.0 / dp : 0.0};
  }
  const double r = (1.0 - phi) * rs.rock.DROK(m);
  return {r, rho * r};
}

void T_SOFI(RunState& rs, int i, int n, double r, double s, double rho, double mu, int m, int k,
            double X, int flag, double S_old, double& out1, double& out2, double& out3) {
  static VersionMark mark;
  rs.version(mark, "T_SOFI", kVersion);
  // Zeroing all three lets commit add out1 and out2 without knowing the model; an unlisted model
  // number holds nothing.
  out1 = out2 = out3 = 0.0;
  const int model = rs.rt.NSORTP(m, n, k);
  const double f = rs.rt.XFERMI(m, n);
  // Each set owns three consecutive slots: p(1) is slot 1 for k = 1 and slot 4 for k = 2.
  auto p = [&](int slot) { return rs.rt.SORPAR(m, n, 3 * k - 3 + slot); };

  switch (model) {
    case 1:
    case 8: out1 = s * p(1) * f * X; return;
    case 2: out1 = s * p(1) * f * X / (1.0 + p(2) * rho * f * X); return;
    case 3: out1 = r * p(1) * freundlich(rho * f * X, p(2)); return;
    case 4:
    case 5:
    case 6:
    case 7:
    case 9: break;
    default: return;
  }

  const TracerOptions& o = rs.trc;
  const double Xw = o.WDEXP * rs.lap.FLAP2(i, 0).real() + o.WDIMP * X;
  double G = 0, R = 0;  // gain per unit time, loss rate without decay
  if (model == 4 || model == 7) {
    G = s * f * p(3) * p(1) * Xw;
    R = p(3) * p(2);
  } else if (model == 5) {
    const double C = rho * f * Xw;
    G = r * p(3) * p(1) * C / (1.0 + p(2) * C);
    R = p(3);
  } else if (model == 6) {
    G = r * p(3) * p(1) * freundlich(rho * f * Xw, p(2));
    R = p(3);
  } else {
    // The coefficient is the element's own, stored by TKINFA in the slots
    // of its rock.
    const int kinetics = rs.rt.KCOMOD(m, n, k);
    // Must precede the read of kplus, since kinetics other than 1 and 2 write that slot during
    // this call.
    R = TKINFA(rs, kinetics, k, i, n, rho, r, mu);
    const int me = rs.elem.MATERIAL(i);
    const double kplus = rs.rt.SORPAR(me, n, 3 * k - 2);
    G = kinetics == 1 ? s * f * rs.rt.SORPAR(me, n, 3 * k) * kplus * Xw : s * f * kplus * Xw;
  }

  const double dt = rs.tr.Dt_t(n);
  const double loss = R + rs.tr.ALAMDA(n);
  const double D = 1.0 + dt * o.WDIMP * loss;
  // With dt = 10, WDIMP = 1, WDEXP = 0, R = 0.06, decay 0.04, G = 0.5 and S_old = 2, D is 2 and
  // S_new is 3.5. The transfer is then 5 - 2.1 = 2.9, of which decay takes 1.4, leaving the rise
  // of 1.5.
  const double S_new = ((1.0 - dt * o.WDEXP * loss) * S_old + dt * G) / D;
  out2 = S_new;
  out3 = flag != 0 ? dt * G - dt * R * (o.WDEXP * S_old + o.WDIMP * S_new) : 1.0 / D;
}

}  // namespace mirtal
