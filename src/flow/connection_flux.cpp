/*
 * Computes the water flow through a connection as potential gradient times mobility, area, density
 * and a factor picked by ISOT; it is positive when it runs into the first element. The upstream
 * side is fixed once from the unperturbed gradient, then three passes repeat the calculation with
 * neither, the first or the second element incremented. The first pass also sets the pore-volume
 * weight that the later two reuse, so it must run first.
 */
#include "flow/connection_flux.h"

#include <cmath>

namespace mirtal {

ConnectionFlux connection_flux(const FluxConnection& c, const FluxEnd& e1, const FluxEnd& e2,
                               const RockTable& R, const FluxOptions& o, double C3) {
  const double DEL1 = c.DEL1, DEL2 = c.DEL2, g = c.g, A0 = c.AREA0;
  const double D = DEL1 + DEL2;
  // Each weight uses the other side's distance, which makes kh the harmonic mean: DEL 1 and 3 with
  // k 4 and 1 give w1 0.75, den 3.25 and kh about 1.23.
  const double w1 = DEL2 / D, w2 = 1.0 - w1;
  const int r1 = e1.rock, r2 = e2.rock;
  const double den = w1 * e1.k + w2 * e2.k;
  const double kh = den != 0.0 ? e1.k * e2.k / den : 0.0;
  const bool pressure_driven = R.DROK(r1) > 0.0 && R.DROK(r2) > 0.0;
  // The unperturbed potential gradient decides every upstream choice.
  const ParameterSet &u1 = e1.at, &u2 = e2.at;
  double wr0 = u1.rho() != 0.0 ? 0.5 : 0.0;
  if (u2.rho() == 0.0) wr0 = 1.0;
  const double rhog0 = wr0 * u1.rho() + (1.0 - wr0) * u2.rho();
  const double DP0 = pressure_driven ? (u2.p() - u1.p()) / D - g * rhog0 : -g * rhog0;
  const bool up2 = DP0 > 0.0;  // the second element is upstream

  ConnectionFlux r;
  double phiS1 = 0.0;  // pore-volume weight of the iterate; 0 when it carried no flux
  for (int m = 0; m < 3; ++m) {
    const ParameterSet& s1 = m == 1 ? e1.incremented : u1;
    const ParameterSet& s2 = m == 2 ? e2.incremented : u2;
    FluxEvaluation& ev = r.eval[m];
    double k1 = e1.k, k2 = e2.k;
    double kr1 = s1.kr(), kr2 = s2.kr();
    if ((kr1 == 0.0 && kr2 == 0.0) || k1 == 0.0 || k2 == 0.0) {
      ev = FluxEvaluation{};
      continue;
    }
    double wr = s1.rho() != 0.0 ? 0.5 : 0.0;
    if (s2.rho() == 0.0) wr = 1.0;
    const double rhog = wr * s1.rho() + (1.0 - wr) * s2.rho();
    const double DP = pressure_driven ? (s2.p() - s1.p()) / D - g * rhog : -g * rhog;
    // Nothing flows out of an upstream element that holds no water.
    if ((DP0 > 0.0 && s2.S() == 0.0) || (DP0 < 0.0 && s1.S() == 0.0)) {
      ev = FluxEvaluation{};
      continue;
    }
    // The weight follows DP0 and not DP, so an increment that reverses the gradient cannot switch
    // the upstream side between passes and distort the derivative.
    double wu = o.upstream_flag == 1 ? wr : (DP0 > 0.0 ? 1.0 - o.WUP : o.WUP);
    if (s1.rho() == 0.0) wu = 0.0;
    if (s2.rho() == 0.0) wu = 1.0;
    if (DEL1 == 0.0 && kr1 == 0.0) kr1 = kr2;
    if (DEL2 == 0.0 && kr2 == 0.0) kr2 = kr1;

    double f = 1.0;
    switch (c.ISOT) {
      case -1:
        f = up2 ? s2.S() : s1.S();
        break;
      case -2:
        if (k1 > k2) {
          // The larger permeability is rescaled so that k1 times kr1 nearly matches k2 times kr2;
          // the 1e-6 keeps a zero kr1 from dividing by zero.
          k1 = k2 * kr2 / (kr1 + 1e-6);
          if (DEL1 == 0.0 && kr1 == 0.0) kr1 = kr2;
        } else {
          k2 = k1 * kr1 / (kr2 + 1e-6);
          if (DEL2 == 0.0 && kr2 == 0.0) kr2 = kr1;
        }
        break;
      case -3:
        // With no positive PM on either end, C3 keeps the value handed in, so the result depends
        // on the order in which connections are visited.
        if (e1.PM > 0.0)
          C3 = R.RP(7, r1);
        else if (e2.PM > 0.0)
          C3 = R.RP(7, r2);
        f = (up2 ? kr2 : kr1) * C3;
        break;
      case -4:
        f = up2 ? kr2 : kr1;
        break;
      case -7:
        if (e1.PM > 0.0)
          f = R.PER(3, r1) * 9.8066e6 * kr1 / s1.mu() / 0.0098;
        else if (e2.PM > 0.0)
          f = R.PER(3, r2) * 9.8066e6 * kr2 / s2.mu() / 0.0098;
        break;
      case -8: {
        const double s = up2 ? s2.S() : s1.S();
        if (e1.PM > 1.0)
          f = R.PER(3, r1) * 9.8066e6 * kr1 / s1.mu() * s / 0.0098;
        else if (e2.PM > 0.0)
          f = R.PER(3, r2) * 9.8066e6 * kr2 / s2.mu() * s / 0.0098;
        else
          f = s;
        break;
      }
      case -9:
        if (e1.PM > 0.0)
          f = R.RP(6, r1);
        else if (e2.PM > 0.0)
          f = R.RP(6, r2);
        break;
      case -10: {
        // Effective saturation of the upstream element; below its residual
        // saturation it holds no mobile water (0, not a power of a negative).
        int re = 0;
        double S = 0.0;
        // The factor applies only when the upstream element's distance does not exceed the
        // other's; otherwise re stays 0 and f stays 1.
        if (DP0 >= 0.0 && DEL1 >= DEL2) {
          re = r2;
          S = s2.S();
        } else if (DP0 < 0.0 && DEL2 >= DEL1) {
          re = r1;
          S = s1.S();
        }
        if (re != 0) {
          // With S 0.6, Sr 0.2 and PCPAR 1, Se is 0.5 and f is 0.5 squared, 0.25.
          const double Sr = R.RP(2, re);
          double Se = (S - Sr) / (1.0 - Sr);
          if (Se < 0.0) Se = 0.0;
          f = std::pow(Se, R.PCPAR(6, re) + 1.0);
        }
        break;
      }
      default:
        break;
    }

    double k = o.MOP11 <= 1 ? (up2 ? k2 : k1) : kh;
    // An end at zero distance adds no resistance, so the other end's permeability replaces
    // whichever choice MOP11 made.
    if (DEL1 == 0.0) k = k2;
    if (DEL2 == 0.0) k = k1;
    double lam = 0.0;
    if (o.MOP11 == 4) {
      const double l1 = k1 * kr1 / s1.mu(), l2 = k2 * kr2 / s2.mu();
      const double dl = w1 * l1 + w2 * l2;
      lam = dl != 0.0 ? l1 * l2 / dl : 0.0;
    } else {
      lam = (wu * kr1 / s1.mu() + (1.0 - wu) * kr2 / s2.mu()) * k;
    }
    if (m == 0) {
      phiS1 = e1.phi * s1.S() * wu + e2.phi * s2.S() * (1.0 - wu);
      if (phiS1 != 0.0) {
        r.VEL = DP * lam / phiS1;
        r.FLUXD = DP * lam;
      }
    }
    const double rhoF = o.MOP18 == 0 || s1.S() == 0.0 || s2.S() == 0.0
                            ? wu * s1.rho() + (1.0 - wu) * s2.rho()
                            : rhog;
    // When the first pass was skipped or its weight came out 0, q is 0 in the later passes too,
    // even where flows is true.
    const double q = phiS1 != 0.0 ? DP * lam * f * A0 * rhoF : 0.0;
    if (m == 0 && phiS1 != 0.0) {
      const double terms = pressure_driven
                               ? (std::fabs(s2.p()) + std::fabs(s1.p())) / D + std::fabs(g * rhog)
                               : std::fabs(g * rhog);
      r.q_scale = std::fabs(lam * f * A0 * rhoF) * terms;
    }
    ev.flows = true;
    ev.k1 = k1;
    ev.k2 = k2;
    ev.k = k;
    ev.lam = lam;
    ev.rhoF = rhoF;
    ev.DP = DP;
    ev.q = q;
    ev.F = q * (wu * s1.Xw() + (1.0 - wu) * s2.Xw());
    ev.area = f * A0;
    ev.wu = wu;
  }
  r.C3 = C3;
  return r;
}

}  // namespace mirtal
