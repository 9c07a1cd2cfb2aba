// Sorting the triads and turning them into the column format, in place.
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
