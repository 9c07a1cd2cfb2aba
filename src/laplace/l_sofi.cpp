/*
 * Computes how a held phase depends on the dissolved transform and on its start amount, with one
 * template serving real and complex parameters. The phase_transform functions return the bare
 * coefficients and change no sums. The L_SOFI functions pass through flavour, which in assembly
 * mode also forms the right-hand-side term and adds to the per-element sums. Those sums accumulate
 * over the phases, so their entries must be cleared before an element's first phase.
 */
#include "laplace/l_sofi.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "laplace/hkinfa.h"
#include "laplace/lkinfa.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'L_SOFI   1.00     14 December  2002',6X,'Compute all sorption/filtration terms ',"
    "'in the solute equation')");

// The type of the last argument picks the overload, so transform calls LKINFA for a real parameter
// and HKINFA for a complex one.
double filtration_factor(RunState& rs, int model, int j, int i, int n, double rho, double b1,
                         double mu, double s) {
  return LKINFA(rs, model, j, i, n, rho, b1, mu, s);
}
cplx filtration_factor(RunState& rs, int model, int j, int i, int n, double rho, double b1,
                       double mu, cplx p) {
  return HKINFA(rs, model, j, i, n, rho, b1, mu, p);
}

template <class T>
PhaseTransform<T> transform(RunState& rs, int i, int n, double b1, double b2, double rho,
                            double mu, int r, int j, T q) {
  const int model = rs.rt.NSORTP(r, n, j);
  const double xi = rs.rt.XFERMI(r, n);
  // Each phase owns three consecutive slots of SORPAR: the primary uses 1 to 3, the secondary 4 to
  // 6.
  auto P = [&](int slot) { return rs.rt.SORPAR(r, n, 3 * j - 3 + slot); };
  if (equilibrium_model(model)) return {T(b2 * xi * P(1)), T(0), false};
  if (model == 4 || model == 7) {
    // With q + lambda = 3, P2 = 2 and P3 = 0.5, k is 1 and R = 1/4; if b2*xi*P1 = 8, sigma =
    // 8*0.5/4 = 1.
    const T R = 1.0 / (q + rs.tr.ALAMDA(n) + P(2) * P(3));
    return {b2 * xi * P(1) * P(3) * R, R, true};
  }
  const int kinetics = rs.rt.KCOMOD(r, n, j);
  const T R = filtration_factor(rs, kinetics, j, i, n, rho, b1, mu, q);
  // P1 after the factor: it holds the coefficient just stored.
  const T sigma = kinetics == 1 ? b2 * xi * P(1) * P(3) * R : b2 * xi * P(1) * R;
  return {sigma, R, true};
}

template <class T>
SorbedPhaseSums<T>& made(RunState& rs, SorbedPhaseSums<T>& sums) {
  const int64_t n = std::max<int64_t>(rs.dims.MNEL, rs.n.NEL);
  // If either array is too small, both are allocated again.
  if (sums.SORCOF.size() >= n && sums.SORINI.size() >= n) return sums;
  if (!sums.SORCOF.allocate(n) || !sums.SORINI.allocate(n))
    throw RunStop{1, "mirtal: no memory for the Laplace-space sums of the sorbed phases of " +
                         std::to_string(n) + " elements"};
  return sums;
}

// The right-hand-side term of the phase, with its sums added.
template <class T>
T assembled(RunState& rs, SorbedPhaseSums<T>& sums, int i, int n, int j, T q,
            const PhaseTransform<T>& ph) {
  // SORB1 and SORB2 must still hold the window's start here, so assembly has to precede their
  // update.
  const double S0 = j == 1 ? rs.et.SORB1(i, n) : rs.et.SORB2(i, n);
  sums.SORCOF(i) += ph.sigma;
  if (!ph.kinetic) return T(-S0);
  sums.SORINI(i) += S0 * ph.R;
  // What remains of (q + lambda)*S - S0 once sigma*F has gone to the diagonal. With q + lambda =
  // 3, R = 1/4 and S0 = 2 it is 2*(0.75 - 1) = -0.5.
  return S0 * ((q + rs.tr.ALAMDA(n)) * ph.R - 1.0);
}

// The unnamed argument only selects the flavour; its value is not read.
SorbedPhaseSums<double>& sums_of(RunState& rs, double) { return made(rs, rs.tracer.stehfest); }
SorbedPhaseSums<cplx>& sums_of(RunState& rs, cplx) { return made(rs, rs.tracer.dehoog); }

// One flavour of L_SOFI; each writes the record on its own first call. Out
// of the assembly (Stehfest after a solve) t is R and nothing is added.
template <class T>
void flavour(RunState& rs, std::string_view unit, int i, int n, double b1, double b2, double rho,
             double mu, int r, int j, T q, bool assembly, T& sigma, T& t) {
  static VersionMark mark;
  rs.version(mark, unit, kVersion);
  const PhaseTransform<T> ph = transform(rs, i, n, b1, b2, rho, mu, r, j, q);
  sigma = ph.sigma;
  // sums_of is reached only in assembly, so a call after a solve neither makes nor changes the
  // sums.
  t = assembly ? assembled(rs, sums_of(rs, q), i, n, j, q, ph) : ph.R;
}

}  // namespace

PhaseTransform<double> phase_transform(RunState& rs, int i, int n, double b1, double b2,
                                       double rho, double mu, int r, int j, double s) {
  return transform(rs, i, n, b1, b2, rho, mu, r, j, s);
}
PhaseTransform<cplx> phase_transform(RunState& rs, int i, int n, double b1, double b2,
                                     double rho, double mu, int r, int j, cplx p) {
  return transform(rs, i, n, b1, b2, rho, mu, r, j, p);
}

SorbedPhaseSums<double>& stehfest_sums(RunState& rs) { return sums_of(rs, 0.0); }
SorbedPhaseSums<cplx>& dehoog_sums(RunState& rs) { return sums_of(rs, cplx()); }

void L_SOFI(RunState& rs, int i, int n, double b1, double b2, double rho, double mu, int r, int j,
            double s, int mode, double& sigma, double& t) {
  flavour(rs, "L_SOFI", i, n, b1, b2, rho, mu, r, j, s, mode != 0, sigma, t);
}

void L_SOFI(RunState& rs, int i, int k, int n, double b1, double b2, double rho, double mu, int r,
            int j, cplx p, cplx& sigma, cplx& t) {
  flavour(rs, "L_SOFI complex", i, n, b1, b2, rho, mu, r, j, p, true, sigma, t);
}

}  // namespace mirtal
