// Incomplete LU factors without fill, the products with the column format
// and the preconditioner solves.
#include <cmath>
#include <cstdint>

#include "common/record.h"
#include "common/solver_state.h"
#include "solvers/iterative.h"

namespace mirtal {

static const Format kIntShort(
    "(A,': INTEGER work array too short. ',' IWORK needs ',I12,': have allocated ',I12,'.')");
static const Format kRealShort(
    "(A,': REAL work array too short. ',' RWORK needs ',I12,': have allocated ',I12,'.')");

IluLayout ilu_layout(int N, int64_t NLOWER, int64_t NUPPER, int64_t int_base, int64_t real_tail) {
  IluLayout l;
  l.NLOWER = NLOWER;
  l.NUPPER = NUPPER;
  l.lptr = int_base + 1;
  l.lcol = l.lptr + N + 1;
  l.urow = l.lcol + NLOWER;
  l.uptr = l.urow + NUPPER;
  l.lcount = l.uptr + N + 1;
  l.ucount = l.lcount + N;
  l.int_need = l.ucount + N;
  l.lval = 1;
  l.pivinv = 1 + NLOWER;
  l.uval = 1 + NLOWER + N;
  l.real_need = l.uval + NUPPER + real_tail;
  return l;
}

bool WRKCHK(const char* solver, const IluLayout& lay, int64_t NRWORK, int64_t NIWORK, int& IERR,
            int& ITER, double& ERR, RecordFile* log) {
  // The directory holds positions as integers: a layout beyond their range
  // cannot be addressed whatever the arrays hold.
  constexpr int64_t kMaxPos = INT32_MAX;
  const bool int_short = NIWORK < lay.int_need || lay.int_need > kMaxPos;
  const bool real_short = NRWORK < lay.real_need || lay.real_need > kMaxPos;
  if (!int_short && !real_short) return true;
  if (log && int_short) log->write(kIntShort, solver, lay.int_need, NIWORK);
  if (log && real_short) log->write(kRealShort, solver, lay.real_need, NRWORK);
  IERR = 1;
  ITER = 0;
  ERR = kWorkFail;
  return false;
}

void store_directory(const IluLayout& lay, Vec<int> IWORK) {
  IWORK(1) = static_cast<int>(lay.lptr);
  IWORK(2) = static_cast<int>(lay.lcol);
  IWORK(3) = static_cast<int>(lay.urow);
  IWORK(4) = static_cast<int>(lay.uptr);
  IWORK(5) = static_cast<int>(lay.lval);
  IWORK(6) = static_cast<int>(lay.pivinv);
  IWORK(7) = static_cast<int>(lay.uval);
  IWORK(9) = static_cast<int>(lay.int_need);
  IWORK(10) = static_cast<int>(lay.real_need);
}

void ILUSET(int N, Vec<const int> IRN, Vec<const int> ICN, Vec<const double> CO,
            Vec<int> LPTR, Vec<int> LCOL, Vec<double> LVAL, Vec<double> PIVINV,
            Vec<int> UROW, Vec<int> UPTR, Vec<double> UVAL, Vec<int> LCOUNT,
            Vec<int> UCOUNT) {
  Vec<double>& D = PIVINV;  // the pivots until the last step
  for (int i = 1; i <= N; ++i) LCOUNT(i) = UCOUNT(i) = 0;
  for (int j = 1; j <= N; ++j)
    for (int64_t p = ICN(j) + 1; p < ICN(j + 1); ++p) {
      const int r = IRN(p);
      if (r < j)
        ++UCOUNT(j);
      else
        ++LCOUNT(r);
    }
  LPTR(1) = UPTR(1) = 1;
  for (int i = 1; i <= N; ++i) {
    LPTR(i + 1) = LPTR(i) + LCOUNT(i);
    UPTR(i + 1) = UPTR(i) + UCOUNT(i);
    LCOUNT(i) = LPTR(i);
    UCOUNT(i) = UPTR(i);
  }
  for (int j = 1; j <= N; ++j) {
    D(j) = CO(ICN(j));
    for (int64_t p = ICN(j) + 1; p < ICN(j + 1); ++p) {
      const int r = IRN(p);
      if (r < j) {
        const int f = UCOUNT(j)++;
        UROW(f) = r;
        UVAL(f) = CO(p);
      } else {
        const int e = LCOUNT(r)++;
        LCOL(e) = j;
        LVAL(e) = CO(p);
      }
    }
  }

  for (int i = 2; i <= N; ++i) {
    // Row i of L.
    for (int e = LPTR(i); e < LPTR(i + 1); ++e) {
      const int c = LCOL(e);
      int a = LPTR(i), f = UPTR(c);
      const int aend = e, fend = UPTR(c + 1);
      while (a < aend && f < fend) {
        const int ka = LCOL(a), kf = UROW(f);
        if (ka < kf) {
          ++a;
        } else if (kf < ka) {
          ++f;
        } else {
          LVAL(e) = LVAL(e) - (LVAL(a) * UVAL(f)) * D(ka);
          ++a;
          ++f;
        }
      }
      LVAL(e) = LVAL(e) / D(c);
    }
    // Column i of U.
    for (int f = UPTR(i); f < UPTR(i + 1); ++f) {
      const int r = UROW(f);
      int b = UPTR(i), e = LPTR(r);
      const int bend = f, eend = LPTR(r + 1);
      while (b < bend && e < eend) {
        const int kb = UROW(b), ke = LCOL(e);
        if (kb < ke) {
          ++b;
        } else if (ke < kb) {
          ++e;
        } else {
          UVAL(f) = UVAL(f) - (LVAL(e) * UVAL(b)) * D(kb);
          ++b;
          ++e;
        }
      }
      UVAL(f) = UVAL(f) / D(r);
    }
    // Pivot.
    int e = LPTR(i), f = UPTR(i);
    const int eend = LPTR(i + 1), fend = UPTR(i + 1);
    while (e < eend && f < fend) {
      const int ke = LCOL(e), kf = UROW(f);
      if (ke < kf) {
        ++e;
      } else if (kf < ke) {
        ++f;
      } else {
        D(i) = D(i) - (LVAL(e) * UVAL(f)) * D(ke);
        ++e;
        ++f;
      }
    }
  }
  for (int i = 1; i <= N; ++i) PIVINV(i) = 1.0 / D(i);
}

void iluset_at(int N, Vec<const int> IRN, Vec<const int> ICN, Vec<const double> CO,
               Vec<double> RWORK, Vec<int> IWORK) {
  const int64_t NLOWER = IWORK(6) - IWORK(5), NUPPER = IWORK(4) - IWORK(3);
  ILUSET(N, IRN, ICN, CO, IWORK.part(IWORK(1) - 1, N + 1), IWORK.part(IWORK(2) - 1, NLOWER),
         RWORK.part(IWORK(5) - 1, NLOWER), RWORK.part(IWORK(6) - 1, N), IWORK.part(IWORK(3) - 1, NUPPER),
         IWORK.part(IWORK(4) - 1, N + 1), RWORK.part(IWORK(7) - 1, NUPPER),
         IWORK.part(IWORK(4) + N, N), IWORK.part(IWORK(4) + 2 * N, N));
}

// The kernels below run once or twice per iteration over every entry; they
// work on plain pointers (0-based) for speed, with the 1-based tables
// translated at their entry. Each does exactly the arithmetic of its
// definition, in its order; what differs is only how values travel (a value
// just computed is reused from a register instead of being read back from
// memory) and that the streams are prefetched.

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

void ATMULT(int N, const double* x, double* y, Vec<const int> IRN, Vec<const int> ICN,
            Vec<const double> CO) {
  const int* ptr = ICN.data();
  const int* row = IRN.data() - 1;
  const double* val = CO.data() - 1;
  const double* x1 = x - 1;
  for (int j = 0; j < N; ++j) {
    const int b = ptr[j], e = ptr[j + 1];
    __builtin_prefetch(val + b + kAhead);
    __builtin_prefetch(row + b + kAhead);
    double s = 0.0;
    for (int p = b; p < e; ++p) s = s + val[p] * x1[row[p]];
    y[j] = s;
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
    // Indices do not decrease along a row, so i-1 can only come last (an
    // earlier one reads from memory what prev holds).
    const bool last_is_prev = s1 > s0 && idx[s1 - 1] == i - 1;
    const int end = last_is_prev ? s1 - 1 : s1;
    for (int e = s0; e < end; ++e) s = s - val[e] * x1[idx[e]];
    if (last_is_prev) s = s - val[end] * prev;
    x1[i] = s;
    prev = s;
  }
}

// x(i) = x(i) pivinv(i) for all i, then for j = N down to 2: x(index(f)) -=
// value(f) x(j) over the entries f of column j (a column-oriented triangle:
// U for ILUSOL, L^T for ILUSLT). Each x(i) is scaled before it is first read
// or updated: at column j, every row from the lowest that column j touches
// up; indices do not decrease along a column, so its first is the lowest.
void scale_backward(int N, double* x, const double* pivinv1, const int* ptr, const int* idx,
                    const double* val) {
  double* x1 = x - 1;
  int scaled = N + 1;  // x(scaled..N) are scaled
  auto scale_from = [&](int r) {
    while (scaled > r) {
      --scaled;
      x1[scaled] = x1[scaled] * pivinv1[scaled];
    }
  };
  int carry_row = 0;  // the last row updated, and its new value
  double carry = 0.0;
  for (int j = N; j >= 2; --j) {
    const int f0 = ptr[j], f1 = ptr[j + 1];
    __builtin_prefetch(val + f1 - kAhead);
    __builtin_prefetch(idx + f1 - kAhead);
    scale_from(f1 > f0 && idx[f0] < j ? idx[f0] : j);
    const double xj = carry_row == j ? carry : x1[j];
    for (int f = f0; f < f1; ++f) {
      const int r = idx[f];
      const double v = x1[r] - val[f] * xj;
      x1[r] = v;
      carry_row = r;
      carry = v;
    }
  }
  scale_from(1);
}
}  // namespace

void ILUSOL(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK) {
  const Factors F = factors(RWORK, IWORK);
  forward(N, b, x, F.lptr, F.lcol, F.lval);
  scale_backward(N, x, F.pivinv, F.uptr, F.urow, F.uval);
}

void ILUSLT(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK) {
  const Factors F = factors(RWORK, IWORK);
  forward(N, b, x, F.uptr, F.urow, F.uval);
  scale_backward(N, x, F.pivinv, F.lptr, F.lcol, F.lval);
}

// Four interleaved partial sums, added pairwise at the end: the order is
// fixed for every N, and the additions no longer wait on each other.
double dot(int N, const double* a, const double* b) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int i = 0;
  for (; i + 4 <= N; i += 4) {
    s0 = s0 + a[i] * b[i];
    s1 = s1 + a[i + 1] * b[i + 1];
    s2 = s2 + a[i + 2] * b[i + 2];
    s3 = s3 + a[i + 3] * b[i + 3];
  }
  for (; i < N; ++i) s0 = s0 + a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

double norm2(int N, const double* a) { return std::sqrt(dot(N, a, a)); }

}  // namespace mirtal

namespace mirtal {

bool ilu_setup(const char* name, const IterativeArgs& a, int64_t int_base, int64_t real_tail,
               int& ITER, double& ERR, int& IERR, IluLayout& lay) {
  // An empty system has nothing to solve and its conversion would read
  // behind its arrays.
  const int N = a.N;
  if (N < 1 || a.NNZ < 1) {
    IERR = 3;
    return false;
  }
  int64_t NLOWER = 0, NUPPER = 0;
  if (TRICOL(N, a.NNZ, a.IRN, a.ICN, a.CO, a.log, a.IWORK, a.RWORK, a.order)) {
    // Counted on the way: one head per column.
    NLOWER = a.order->NLOWER;
    NUPPER = a.NNZ - N - NLOWER;
  } else {
    count_triangles(N, a.IRN, a.ICN, NLOWER, NUPPER);
  }
  lay = ilu_layout(N, NLOWER, NUPPER, int_base, real_tail);
  if (!WRKCHK(name, lay, a.RWORK.size(), a.IWORK.size(), IERR, ITER, ERR, a.log)) return false;
  IERR = 0;
  store_directory(lay, a.IWORK);
  iluset_at(N, a.IRN, a.ICN, a.CO, a.RWORK, a.IWORK);
  return true;
}

bool solver_opening(const char* name, const IterativeArgs& a, double& TOLER, int& ITER,
                    double& ERR, int& IERR, IluLayout& lay) {
  if (!ilu_setup(name, a, 10, 7 * static_cast<int64_t>(a.N), ITER, ERR, IERR, lay)) return false;
  ITER = 0;
  if (TOLER < kTolFloor) {
    TOLER = kTolFloor;
    IERR = 4;
  } else {
    IERR = 0;
  }
  return true;
}

}  // namespace mirtal
