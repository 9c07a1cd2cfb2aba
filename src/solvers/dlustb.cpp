// Stabilised bi-conjugate gradient, preconditioned from the right with the
// incomplete LU factors.
#include <cmath>

#include "common/record.h"
#include "solvers/iterative.h"

namespace mirtal {

static const Format kHeader(
    "(' Preconditioned BiConjugate Gradient Stabilized for ','N, ITOL = ',I5,I5,/,"
    "' ITER','   Error Estimate','            Alpha','             Beta',"
    "'             Omega')");
static const Format kLine("(1X,I4,1X,1P,E16.7,1X,1P,E16.7,1X,1P,E16.7,1X,1P,E16.7)");

// Because the preconditioner acts from the right, r stays the residual b - A x itself and ERR is
// its length relative to b. On return IERR is 2 when MAXIT iterations did not suffice, 5 or 6 when
// a divisor became too small.
void DLUSTB(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR) {
  IluLayout lay;
  if (!solver_opening("DLUSTB", a, TOLER, ITER, ERR, IERR, lay)) return;
  const int N = a.N;
  const Vec<const int> irn = a.IRN, icn = a.ICN;
  const Vec<const double> co = a.CO, rw = a.RWORK;
  const Vec<const int> iw = a.IWORK;
  // The work vectors follow the factors in RWORK: seven neighbouring pieces of N places each.
  double* v0 = a.RWORK.data() + (lay.NLOWER + lay.NUPPER + N);
  double *r = v0, *rt = v0 + N, *p = v0 + 2 * N, *s = v0 + 3 * N, *t = v0 + 4 * N,
         *v = v0 + 5 * N, *z = v0 + 6 * N;
  double* x = a.SOLN.data();
  const double* b = a.RHS.data();

  // The residual of the start vector; with the zero start of the driver this
  // is the right-hand side itself.
  AXMULT(N, x, r, irn, icn, co);
  for (int i = 0; i < N; ++i) r[i] = b[i] - r[i];
  const double bnorm = norm2(N, b);
  ERR = norm2(N, r) / bnorm;
  if (a.log) {
    a.log->write(kHeader, N, 2);
    a.log->write(kLine, 0, ERR, 1.0, 0.0, 1.0);
  }
  if (ERR <= TOLER) return;

  for (int i = 0; i < N; ++i) rt[i] = r[i];
  double rho_prev = 1.0, alpha = 1.0, omega = 1.0;
  for (int k = 1; k <= MAXIT; ++k) {
    ITER = k;
    const double rho = dot(N, rt, r);
    // Tests the divisor of beta, so a vanishing rho is noticed one iteration later. The starting
    // value 1 lets the first pass through.
    if (std::fabs(rho_prev) < kBreakdown) {
      IERR = 5;
      return;
    }
    const double beta = (rho / rho_prev) * (alpha / omega);
    // v has no value before the first product, so the first direction is simply r.
    if (k == 1) {
      for (int i = 0; i < N; ++i) p[i] = r[i];
    } else {
      for (int i = 0; i < N; ++i) t[i] = p[i] - omega * v[i];
      for (int i = 0; i < N; ++i) p[i] = r[i] + beta * t[i];
    }
    ILUSOL(N, p, z, rw, iw);
    AXMULT(N, z, v, irn, icn, co);
    const double rtv = dot(N, rt, v);
    if (std::fabs(rtv) < kBreakdown) {
      IERR = 6;
      return;
    }
    alpha = rho / rtv;
    for (int i = 0; i < N; ++i) s[i] = r[i] - alpha * v[i];
    ERR = norm2(N, s) / bnorm;
    // Stopping at the half step also avoids forming omega as 0 / 0 when s has become zero.
    if (ERR <= TOLER) {
      for (int i = 0; i < N; ++i) x[i] = x[i] + alpha * z[i];
      if (a.log) a.log->write(kLine, k, ERR, alpha, beta, omega);
      return;
    }
    // This share of x must be added now, since the next solve overwrites z.
    for (int i = 0; i < N; ++i) x[i] = x[i] + alpha * z[i];
    ILUSOL(N, s, z, rw, iw);
    AXMULT(N, z, t, irn, icn, co);
    // This omega makes the new residual s - omega t as short as possible.
    omega = dot(N, t, s) / dot(N, t, t);
    for (int i = 0; i < N; ++i) x[i] = x[i] + omega * z[i];
    for (int i = 0; i < N; ++i) r[i] = s[i] - omega * t[i];
    ERR = norm2(N, r) / bnorm;
    if (a.log) a.log->write(kLine, k, ERR, alpha, beta, omega);
    if (ERR <= TOLER) return;
    rho_prev = rho;
  }
  // An ITER one above the limit goes with IERR = 2.
  ITER = MAXIT + 1;
  IERR = 2;
}

}  // namespace mirtal
