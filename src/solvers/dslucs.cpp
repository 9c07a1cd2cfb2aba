// Conjugate gradient squared with the incomplete LU preconditioner, the
// default solver.
#include <cmath>

#include "common/record.h"
#include "solvers/iterative.h"

namespace mirtal {

static const Format kHeader(
    "(' Preconditioned BiConjugate Gradient Squared for ','N, ITOL = ',I5,I5,/,"
    "' ITER','   Error Estimate','            Alpha','             Beta')");
static const Format kLine("(1X,I4,1X,E16.7,1X,E16.7,1X,E16.7)");

void DSLUCS(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR) {
  IluLayout lay;
  if (!solver_opening("DSLUCS", a, TOLER, ITER, ERR, IERR, lay)) return;
  const int N = a.N;
  const Vec<const int> irn = a.IRN, icn = a.ICN;
  const Vec<const double> co = a.CO, rw = a.RWORK;
  const Vec<const int> iw = a.IWORK;
  double* v0 = a.RWORK.data() + (lay.NLOWER + lay.NUPPER + N);  // first vector, position +1
  double *r = v0, *r0 = v0 + N, *p = v0 + 2 * N, *q = v0 + 3 * N, *u = v0 + 4 * N,
         *w = v0 + 5 * N, *y = v0 + 6 * N;
  double* x = a.SOLN.data();
  const double* b = a.RHS.data();

  // r holds the preconditioned residual with the sign of A x - b.
  AXMULT(N, x, r, irn, icn, co);
  for (int i = 0; i < N; ++i) w[i] = r[i] - b[i];
  ILUSOL(N, w, r, rw, iw);
  ILUSOL(N, b, y, rw, iw);
  const double bnorm = norm2(N, y);

  ERR = norm2(N, r) / bnorm;
  if (a.log) {
    a.log->write(kHeader, N, 2);
    a.log->write(kLine, 0, ERR, 0.0, 0.0);
  }
  if (ERR <= TOLER) return;

  for (int i = 0; i < N; ++i) r0[i] = r[i];
  double rho_prev = 1.0;
  for (int k = 1; k <= MAXIT; ++k) {
    ITER = k;
    const double rho = dot(N, r0, r);
    if (std::fabs(rho_prev) < kBreakdown) {
      IERR = 5;
      return;
    }
    const double beta = rho / rho_prev;
    if (k == 1) {
      for (int i = 0; i < N; ++i) u[i] = p[i] = r[i];
    } else {
      for (int i = 0; i < N; ++i) u[i] = r[i] + beta * q[i];
      for (int i = 0; i < N; ++i) w[i] = q[i] + beta * p[i];
      for (int i = 0; i < N; ++i) p[i] = u[i] + beta * w[i];
    }
    AXMULT(N, p, y, irn, icn, co);
    ILUSOL(N, y, w, rw, iw);
    const double sigma = dot(N, r0, w);
    if (std::fabs(sigma) < kBreakdown) {
      IERR = 6;
      return;
    }
    const double alpha = rho / sigma;
    for (int i = 0; i < N; ++i) q[i] = u[i] - alpha * w[i];
    for (int i = 0; i < N; ++i) w[i] = u[i] + q[i];
    for (int i = 0; i < N; ++i) x[i] = x[i] - alpha * w[i];
    AXMULT(N, w, y, irn, icn, co);
    ILUSOL(N, y, w, rw, iw);
    for (int i = 0; i < N; ++i) r[i] = r[i] - alpha * w[i];
    ERR = norm2(N, r) / bnorm;
    if (a.log) a.log->write(kLine, k, ERR, alpha, beta);
    if (ERR <= TOLER) return;
    rho_prev = rho;
  }
  ITER = MAXIT + 1;
  IERR = 2;
}

}  // namespace mirtal
