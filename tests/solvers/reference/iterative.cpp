// Reference implementations of the column-format conversion, the products,
// the preconditioner solves and the default solver's iteration, kept as they
// stood before the conversion stopped sorting every solve from scratch and
// the iteration dropped its separate passes. Test-only: the library must give
// the same bits.
#include <cmath>
#include <cstdint>
#include <utility>

#include "common/record.h"
#include "solvers/reference/reference.h"

namespace mirtal::reference {

void TRICOL(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO, RecordFile* log) {
  // With the diagonal alone (NNZ = N) position N+1 lies behind the entries and
  // proves nothing; converting such a system again gives the same format.
  if (NNZ > N && ICN(N + 1) == NNZ + 1) return;

  QS2I1D(ICN, IRN, CO, NNZ, 1, log);

  // Column pointers over the sorted column indices: the scan for column j
  // starts behind the place where its pointer was written.
  ICN(1) = 1;
  for (int j = 1; j <= N - 1; ++j) {
    int64_t p = ICN(j) + 1;
    while (p <= NNZ && ICN(p) == j) ++p;
    ICN(j + 1) = static_cast<int>(p);
  }
  ICN(N + 1) = static_cast<int>(NNZ + 1);

  for (int j = 1; j <= N; ++j) {
    const int64_t first = ICN(j), last = ICN(j + 1) - 1;
    if (first > last) continue;
    for (int64_t p = first; p <= last; ++p) {
      if (IRN(p) == j) {
        std::swap(IRN(p), IRN(first));
        std::swap(CO(p), CO(first));
        break;
      }
    }
    for (int64_t i = first + 1; i < last; ++i)
      for (int64_t m = i + 1; m <= last; ++m)
        if (IRN(i) > IRN(m)) {
          std::swap(IRN(i), IRN(m));
          std::swap(CO(i), CO(m));
        }
  }
}

namespace {
// Entries ahead at which the streams of values and indices are prefetched.
constexpr int kAhead = 192;
}  // namespace

void AXMULT(int N, const double* x, double* y, Vec<const int> IRN, Vec<const int> ICN,
            Vec<const double> CO) {
  const int* ptr = ICN.data();  // ptr[j-1] = ICN(j)
  const int* row = IRN.data() - 1;
  const double* val = CO.data() - 1;
  for (int i = 0; i < N; ++i) y[i] = 0.0;
  double* y1 = y - 1;
  for (int j = 0; j < N; ++j) {
    const double xj = x[j];
    const int b = ptr[j], e = ptr[j + 1];
    __builtin_prefetch(val + b + kAhead);
    __builtin_prefetch(row + b + kAhead);
    for (int p = b; p < e; ++p) y1[row[p]] = y1[row[p]] + val[p] * xj;
  }
}

namespace {
// Each pointer addresses entry 1 of its table minus one: table(k) is p[k].
struct Factors {
  const int *lptr, *lcol, *urow, *uptr;
  const double *lval, *pivinv, *uval;
};
Factors factors(Vec<const double> RWORK, Vec<const int> IWORK) {
  return {IWORK.data() + (IWORK(1) - 2), IWORK.data() + (IWORK(2) - 2), IWORK.data() + (IWORK(3) - 2),
          IWORK.data() + (IWORK(4) - 2), RWORK.data() + (IWORK(5) - 2), RWORK.data() + (IWORK(6) - 2),
          RWORK.data() + (IWORK(7) - 2)};
}

// x = b, then for i = 2..N: x(i) -= value(e) x(index(e)) over the entries e
// of row i (a row-oriented triangle: L for ILUSOL, U^T for ILUSLT).
void forward(int N, const double* b, double* x, const int* ptr, const int* idx, const double* val) {
  double* x1 = x - 1;
  const double* b1 = b - 1;
  if (N >= 1) x1[1] = b1[1];
  double prev = N >= 1 ? x1[1] : 0.0;  // x(i-1), the value most rows use last
  for (int i = 2; i <= N; ++i) {
    const int s0 = ptr[i], s1 = ptr[i + 1];
    __builtin_prefetch(val + s0 + kAhead);
    __builtin_prefetch(idx + s0 + kAhead);
    double s = b1[i];
    for (int e = s0; e < s1; ++e) {
      const int k = idx[e];
      s = s - val[e] * (k == i - 1 ? prev : x1[k]);
    }
    x1[i] = s;
    prev = s;
  }
}

// For j = N down to 2: x(index(f)) -= value(f) x(j) over the entries f of
// column j (a column-oriented triangle: U for ILUSOL, L^T for ILUSLT).
void backward(int N, double* x, const int* ptr, const int* idx, const double* val) {
  double* x1 = x - 1;
  int carry_row = 0;  // the last row updated, and its new value
  double carry = 0.0;
  for (int j = N; j >= 2; --j) {
    const int f0 = ptr[j], f1 = ptr[j + 1];
    __builtin_prefetch(val + f1 - kAhead);
    __builtin_prefetch(idx + f1 - kAhead);
    const double xj = carry_row == j ? carry : x1[j];
    for (int f = f0; f < f1; ++f) {
      const int r = idx[f];
      const double v = x1[r] - val[f] * xj;
      x1[r] = v;
      carry_row = r;
      carry = v;
    }
  }
}

void scale(int N, double* x, const double* pivinv1) {
  for (int i = 0; i < N; ++i) x[i] = x[i] * pivinv1[i + 1];
}
}  // namespace

void ILUSOL(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK) {
  const Factors F = factors(RWORK, IWORK);
  forward(N, b, x, F.lptr, F.lcol, F.lval);
  scale(N, x, F.pivinv);
  backward(N, x, F.uptr, F.urow, F.uval);
}

void ILUSLT(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK) {
  const Factors F = factors(RWORK, IWORK);
  forward(N, b, x, F.uptr, F.urow, F.uval);
  scale(N, x, F.pivinv);
  backward(N, x, F.lptr, F.lcol, F.lval);
}

namespace {
// The opening of the default solver with the reference conversion.
bool opening(const IterativeArgs& a, double& TOLER, int& ITER, double& ERR, int& IERR,
             IluLayout& lay) {
  const int N = a.N;
  if (N < 1 || a.NNZ < 1) {
    IERR = 3;
    return false;
  }
  reference::TRICOL(N, a.NNZ, a.IRN, a.ICN, a.CO, a.log);
  int64_t NLOWER = 0, NUPPER = 0;
  count_triangles(N, a.IRN, a.ICN, NLOWER, NUPPER);
  lay = ilu_layout(N, NLOWER, NUPPER, 10, 7 * static_cast<int64_t>(N));
  if (!WRKCHK("DSLUCS", lay, a.RWORK.size(), a.IWORK.size(), IERR, ITER, ERR, a.log)) return false;
  store_directory(lay, a.IWORK);
  iluset_at(N, a.IRN, a.ICN, a.CO, a.RWORK, a.IWORK);
  ITER = 0;
  if (TOLER < kTolFloor) {
    TOLER = kTolFloor;
    IERR = 4;
  } else {
    IERR = 0;
  }
  return true;
}
}  // namespace

static const Format kHeader(
    "(' Preconditioned BiConjugate Gradient Squared for ','N, ITOL = ',I5,I5,/,"
    "' ITER','   Error Estimate','            Alpha','             Beta')");
static const Format kLine("(1X,I4,1X,E16.7,1X,E16.7,1X,E16.7)");

void DSLUCS(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR) {
  IluLayout lay;
  if (!opening(a, TOLER, ITER, ERR, IERR, lay)) return;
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
  reference::AXMULT(N, x, r, irn, icn, co);
  for (int i = 0; i < N; ++i) w[i] = r[i] - b[i];
  reference::ILUSOL(N, w, r, rw, iw);
  reference::ILUSOL(N, b, y, rw, iw);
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
    reference::AXMULT(N, p, y, irn, icn, co);
    reference::ILUSOL(N, y, w, rw, iw);
    const double sigma = dot(N, r0, w);
    if (std::fabs(sigma) < kBreakdown) {
      IERR = 6;
      return;
    }
    const double alpha = rho / sigma;
    for (int i = 0; i < N; ++i) q[i] = u[i] - alpha * w[i];
    for (int i = 0; i < N; ++i) w[i] = u[i] + q[i];
    for (int i = 0; i < N; ++i) x[i] = x[i] - alpha * w[i];
    reference::AXMULT(N, w, y, irn, icn, co);
    reference::ILUSOL(N, y, w, rw, iw);
    for (int i = 0; i < N; ++i) r[i] = r[i] - alpha * w[i];
    ERR = norm2(N, r) / bnorm;
    if (a.log) a.log->write(kLine, k, ERR, alpha, beta);
    if (ERR <= TOLER) return;
    rho_prev = rho;
  }
  ITER = MAXIT + 1;
  IERR = 2;
}

}  // namespace mirtal::reference
