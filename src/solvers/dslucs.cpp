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
  // r0 . r, formed with the update of r at the end of each iteration for the
  // next one, with the partial sums of dot().
  double rho = dot(N, r0, r);
  const int N4 = N - N % 4;
  for (int k = 1; k <= MAXIT; ++k) {
    ITER = k;
    if (std::fabs(rho_prev) < kBreakdown) {
      IERR = 5;
      return;
    }
    const double beta = rho / rho_prev;
    if (k == 1) {
      for (int i = 0; i < N; ++i) u[i] = p[i] = r[i];
    } else {
      // u = r + beta q, w = q + beta p, p = u + beta w. (w is stored: where a
      // column holds its diagonal twice the preconditioner solve reads it.)
      for (int i = 0; i < N; ++i) {
        const double ui = r[i] + beta * q[i];
        const double wi = q[i] + beta * p[i];
        u[i] = ui;
        w[i] = wi;
        p[i] = ui + beta * wi;
      }
    }
    AXMULT(N, p, y, irn, icn, co);
    ILUSOL(N, y, w, rw, iw);
    const double sigma = dot(N, r0, w);
    if (std::fabs(sigma) < kBreakdown) {
      IERR = 6;
      return;
    }
    const double alpha = rho / sigma;
    // q = u - alpha w, w = u + q, x = x - alpha w.
    for (int i = 0; i < N; ++i) {
      const double qi = u[i] - alpha * w[i];
      const double wi = u[i] + qi;
      q[i] = qi;
      w[i] = wi;
      x[i] = x[i] - alpha * wi;
    }
    AXMULT(N, w, y, irn, icn, co);
    ILUSOL(N, y, w, rw, iw);
    // r = r - alpha w, with the sums of norm2(r) and of r0 . r.
    double n0 = 0.0, n1 = 0.0, n2 = 0.0, n3 = 0.0, d0 = 0.0, d1 = 0.0, d2 = 0.0, d3 = 0.0;
    int i = 0;
    for (; i < N4; i += 4) {
      const double a0 = r[i] - alpha * w[i], a1 = r[i + 1] - alpha * w[i + 1],
                   a2 = r[i + 2] - alpha * w[i + 2], a3 = r[i + 3] - alpha * w[i + 3];
      r[i] = a0;
      r[i + 1] = a1;
      r[i + 2] = a2;
      r[i + 3] = a3;
      n0 = n0 + a0 * a0;
      n1 = n1 + a1 * a1;
      n2 = n2 + a2 * a2;
      n3 = n3 + a3 * a3;
      d0 = d0 + r0[i] * a0;
      d1 = d1 + r0[i + 1] * a1;
      d2 = d2 + r0[i + 2] * a2;
      d3 = d3 + r0[i + 3] * a3;
    }
    for (; i < N; ++i) {
      const double ri = r[i] - alpha * w[i];
      r[i] = ri;
      n0 = n0 + ri * ri;
      d0 = d0 + r0[i] * ri;
    }
    ERR = std::sqrt((n0 + n1) + (n2 + n3)) / bnorm;
    if (a.log) a.log->write(kLine, k, ERR, alpha, beta);
    if (ERR <= TOLER) return;
    rho_prev = rho;
    rho = (d0 + d1) + (d2 + d3);
  }
  ITER = MAXIT + 1;
  IERR = 2;
}

}  // namespace mirtal
