// Bi-conjugate gradient with the incomplete LU preconditioner.
#include <cmath>

#include "common/record.h"
#include "solvers/iterative.h"

namespace mirtal {

static const Format kHeader(
    "(' Preconditioned BiConjugate Gradient for N, ITOL = ',I5,I5,/,"
    "' ITER','   Error Estimate','            Alpha','             Beta')");
static const Format kLine("(1X,I4,1X,E16.7,1X,E16.7,1X,E16.7)");

// Carries two residuals side by side, r with the matrix and rs with its transpose. The second
// serves only to form the scalars; x is built from p alone. ERR uses r before preconditioning,
// relative to b.
void DSLUBC(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR) {
  IluLayout lay;
  if (!solver_opening("DSLUBC", a, TOLER, ITER, ERR, IERR, lay)) return;
  const int N = a.N;
  const Vec<const int> irn = a.IRN, icn = a.ICN;
  const Vec<const double> co = a.CO, rw = a.RWORK;
  const Vec<const int> iw = a.IWORK;
  // Six vectors of N places each, directly behind the incomplete factors in RWORK.
  double* v0 = a.RWORK.data() + (lay.NLOWER + lay.NUPPER + N);
  double *r = v0, *z = v0 + N, *p = v0 + 2 * N, *rs = v0 + 3 * N, *zs = v0 + 4 * N,
         *ps = v0 + 5 * N;
  double* x = a.SOLN.data();
  const double* b = a.RHS.data();

  AXMULT(N, x, r, irn, icn, co);
  for (int i = 0; i < N; ++i) r[i] = b[i] - r[i];
  // The shadow residual starts as a copy of r; from then on the two are updated separately.
  for (int i = 0; i < N; ++i) rs[i] = r[i];
  ILUSOL(N, r, z, rw, iw);
  ILUSLT(N, rs, zs, rw, iw);

  const double bnorm = norm2(N, b);
  ERR = norm2(N, r) / bnorm;
  if (a.log) {
    a.log->write(kHeader, N, 1);
    a.log->write(kLine, 0, ERR, 0.0, 0.0);
  }
  if (ERR <= TOLER) return;

  double beta = 0.0, bkden = 0.0;
  for (int k = 1; k <= MAXIT; ++k) {
    ITER = k;
    const double bknum = dot(N, z, rs);
    // bknum becomes the divisor of beta in the next iteration, so a vanishing value has to end the
    // run.
    if (std::fabs(bknum) <= kBreakdown) {
      IERR = 6;
      return;
    }
    if (k == 1) {
      for (int i = 0; i < N; ++i) p[i] = z[i];
      for (int i = 0; i < N; ++i) ps[i] = zs[i];
    } else {
      beta = bknum / bkden;
      for (int i = 0; i < N; ++i) p[i] = z[i] + beta * p[i];
      for (int i = 0; i < N; ++i) ps[i] = zs[i] + beta * ps[i];
    }
    bkden = bknum;
    // z is reused for A p; its preconditioned residual has already gone into p. The same happens
    // to zs further down, once ps has taken it up.
    AXMULT(N, p, z, irn, icn, co);
    const double akden = dot(N, ps, z);
    const double alpha = bknum / akden;
    // alpha may be infinite or NaN at this point, but the return comes before it reaches x or r.
    if (std::fabs(akden) <= kBreakdown) {
      IERR = 6;
      return;
    }
    for (int i = 0; i < N; ++i) x[i] = x[i] + alpha * p[i];
    for (int i = 0; i < N; ++i) r[i] = r[i] - alpha * z[i];
    ATMULT(N, ps, zs, irn, icn, co);
    for (int i = 0; i < N; ++i) rs[i] = rs[i] - alpha * zs[i];
    // Both solves prepare z and zs for the inner product that opens the next iteration.
    ILUSOL(N, r, z, rw, iw);
    ILUSLT(N, rs, zs, rw, iw);
    ERR = norm2(N, r) / bnorm;
    if (a.log) a.log->write(kLine, k, ERR, alpha, beta);
    if (ERR <= TOLER) return;
  }
  ITER = MAXIT + 1;
  IERR = 2;
}

}  // namespace mirtal
