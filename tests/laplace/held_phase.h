// The time-domain model of a held phase in closed form, for the Laplace
// tests. With the dissolved mass fraction X(t) = Xa e^(-a t), a kinetic phase
// dS/dt = g X - (k + lambda) S from S(0) = S0 is
//   S(t) = S0 e^(-b t) + g Xa (e^(-a t) - e^(-b t))/(b - a),   b = k + lambda,
// and an equilibrium phase S(t) = sigma X(t). Their transforms are
// evaluated here in extended precision (the partial fractions cancel where
// the parameter is large).
#pragma once

#include <complex>

#include "common/run_state.h"
#include "tracer/tkinfa.h"

namespace mirtal::test {

using L = long double;
using Lc = std::complex<long double>;

constexpr double kRho = 1000.0, kMu = 1.0e-3;
constexpr double kXa = 2.0e-6, kA = 4.0e-7;  // the dissolved history

inline Lc lc(std::complex<double> z) { return {z.real(), z.imag()}; }

// |x - y| within `rel` of |y|, or within `abs`.
inline bool near(Lc x, Lc y, double rel, double abs = 0) {
  return std::abs(x - y) <= rel * std::abs(y) + abs;
}

// The transform of X(t).
inline Lc dissolved(Lc q) { return static_cast<L>(kXa) / (q + static_cast<L>(kA)); }

// The model of phase j of tracer n in rock 1 as the time domain has it:
// false for an equilibrium phase (g is then sigma), else the gain g per unit
// dissolved mass fraction and the release rate k. The filtration
// coefficient is evaluated on rs and stored as the kernels store it.
inline bool time_domain_rates(RunState& rs, int i, int n, int j, double b1, double b2, double& g,
                              double& k) {
  const int model = rs.rt.NSORTP(1, n, j);
  const double xi = rs.rt.XFERMI(1, n);
  const double p1 = rs.rt.SORPAR(1, n, 3 * j - 2), p2 = rs.rt.SORPAR(1, n, 3 * j - 1),
               p3 = rs.rt.SORPAR(1, n, 3 * j);
  if (model == 1 || model == 8) {
    g = b2 * xi * p1;
    k = 0;
    return false;
  }
  if (model == 4 || model == 7) {
    g = b2 * xi * p3 * p1;
    k = p3 * p2;
    return true;
  }
  const int kinetics = rs.rt.KCOMOD(1, n, j);
  k = filtration_release_rate(rs, kinetics, j, i, n, kRho, b1, kMu);
  g = b2 * xi * rs.rt.SORPAR(1, n, 3 * j - 2) * (kinetics == 1 ? p3 : 1.0);
  return true;
}

// The transform of the phase at q from its start amount S0.
inline Lc held(bool kinetic, double g, double k, double lambda, double S0, Lc q) {
  if (!kinetic) return static_cast<L>(g) * dissolved(q);
  const L b = static_cast<L>(k) + lambda, a = kA, one = 1;
  return static_cast<L>(S0) / (q + b) +
         static_cast<L>(g) * kXa / (b - a) * (one / (q + a) - one / (q + b));
}

}  // namespace mirtal::test
