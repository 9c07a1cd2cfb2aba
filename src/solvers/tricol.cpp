// Sorting the triads and turning them into the column format, in place.
#include <algorithm>
#include <array>
#include <utility>

#include "common/record.h"
#include "solvers/iterative.h"

namespace mirtal {

static const Format kSortCount(
    "(/,'QS2I1D- the number of values to',' be sorted was NOT POSITIVE.')");
static const Format kSortFlag(
    "(/,'QS2I1D- the sort control parameter, k, ','was not 1 OR -1.')");

void QS2I1D(Vec<int> K, Vec<int> IC, Vec<double> RC, int64_t n, int kflag, RecordFile* log) {
  if (n < 1) {
    if (log) log->write(kSortCount);
    return;
  }
  if (n == 1) return;
  if (kflag != 1 && kflag != -1) {
    if (log) log->write(kSortFlag);
    return;
  }
  if (kflag == -1)
    for (int64_t i = 1; i <= n; ++i) K(i) = -K(i);

  auto swap = [&](int64_t a, int64_t b) {
    std::swap(K(a), K(b));
    std::swap(IC(a), IC(b));
    std::swap(RC(a), RC(b));
  };
  // The deferred part is never the smaller one, so log2(n) + 1 places suffice.
  std::array<std::pair<int64_t, int64_t>, 66> stack;
  int top = 0;
  int64_t i = 1, j = n;
  for (;;) {
    while (j > i) {
      int64_t m = i + static_cast<int64_t>(static_cast<double>(j - i) * 0.4140625);
      int t = K(m);
      if (K(i) > t) {
        swap(i, m);
        t = K(m);
      }
      if (K(j) < t) {
        swap(j, m);
        t = K(m);
        if (K(i) > t) {
          swap(i, m);
          t = K(m);
        }
      }
      int64_t l = j, q = i;
      for (;;) {
        do --l; while (K(l) > t);
        do ++q; while (K(q) < t);
        if (q <= l)
          swap(l, q);
        else
          break;
      }
      if (l - i > j - q) {
        stack[top++] = {i, l};
        i = q;
      } else {
        stack[top++] = {q, j};
        j = l;
      }
    }
    if (top == 0) break;
    --top;
    i = stack[top].first;
    j = stack[top].second;
  }

  if (kflag == -1)
    for (int64_t k = 1; k <= n; ++k) K(k) = -K(k);
}

namespace {

// The column format by a counting sort over the columns, into scratch behind
// the caller's arrays, then a sort by row inside each column. Where every
// column holds its diagonal once and no position twice, the format is
// unique, and so the same as the quicksort's; otherwise (or without room)
// false, with the triads untouched.
bool counting_sort(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO,
                   Vec<int> IWORK, Vec<double> RWORK) {
  if (IWORK.size() < NNZ + N + 1 || RWORK.size() < NNZ) return false;
  int* start = IWORK.data();        // start[j]: next free place of column j (0-based)
  int* rows = IWORK.data() + N + 1;  // rows and values in column order
  double* vals = RWORK.data();
  int* icn = ICN.data() - 1;  // icn[k] is ICN(k)
  int* irn = IRN.data() - 1;
  double* co = CO.data() - 1;
  for (int j = 0; j <= N; ++j) start[j] = 0;
  for (int64_t k = 1; k <= NNZ; ++k) {
    const int j = icn[k];
    if (j < 1 || j > N) return false;
    ++start[j];
  }
  int64_t sum = 0;
  for (int j = 1; j <= N; ++j) {
    const int64_t c = start[j];
    start[j] = static_cast<int>(sum);
    sum += c;
  }
  for (int64_t k = 1; k <= NNZ; ++k) {
    const int p = start[icn[k]]++;
    rows[p] = irn[k];
    vals[p] = co[k];
  }
  // start[j] is now the end of column j, the start of column j + 1.
  int64_t b = 0;
  for (int j = 1; j <= N; ++j) {
    const int64_t e = start[j];
    int64_t d = b;
    while (d < e && rows[d] != j) ++d;
    if (d == e) return false;
    std::swap(rows[d], rows[b]);
    std::swap(vals[d], vals[b]);
    for (int64_t i = b + 2; i < e; ++i) {
      const int r = rows[i];
      const double v = vals[i];
      int64_t m = i;
      for (; m > b + 1 && rows[m - 1] > r; --m) {
        rows[m] = rows[m - 1];
        vals[m] = vals[m - 1];
      }
      rows[m] = r;
      vals[m] = v;
    }
    for (int64_t i = b + 1; i < e; ++i)
      if (rows[i] == j || (i > b + 1 && rows[i] == rows[i - 1])) return false;
    b = e;
  }
  for (int64_t k = 1; k <= NNZ; ++k) {
    irn[k] = rows[k - 1];
    co[k] = vals[k - 1];
  }
  // Behind the pointers ICN keeps the sorted column indices, as after the sort.
  for (int j = 1; j <= N; ++j)
    for (int64_t k = std::max<int64_t>(j > 1 ? start[j - 1] : 0, N + 1); k < start[j]; ++k)
      icn[k + 1] = j;
  icn[1] = 1;
  for (int j = 1; j <= N; ++j) icn[j + 1] = start[j] + 1;
  return true;
}

}  // namespace

void TRICOL(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO, RecordFile* log,
            Vec<int> IWORK, Vec<double> RWORK) {
  // With the diagonal alone (NNZ = N) position N+1 lies behind the entries and
  // proves nothing; converting such a system again gives the same format.
  if (NNZ > N && ICN(N + 1) == NNZ + 1) return;
  if (NNZ >= 1 && counting_sort(N, NNZ, IRN, ICN, CO, IWORK, RWORK)) return;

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

void count_triangles(int N, Vec<const int> IRN, Vec<const int> ICN, int64_t& NLOWER,
                     int64_t& NUPPER) {
  NLOWER = NUPPER = 0;
  for (int j = 1; j <= N; ++j)
    for (int64_t p = ICN(j) + 1; p < ICN(j + 1); ++p) {
      if (IRN(p) >= j)
        ++NLOWER;
      else
        ++NUPPER;
    }
}

}  // namespace mirtal
