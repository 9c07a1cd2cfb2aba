// Sorting the triads and turning them into the column format, in place.
#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "common/record.h"
#include "common/solver_state.h"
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

// Each triad carried to the next place of its column (a counting sort over
// the columns), then the diagonal brought to the head of each column and the
// others ordered by row, all in scratch: for place p (0-based) rows[p] and
// out[p] = carried(k) of the triad k that went there; start[j] ends as the
// end of column j. Where every column holds its diagonal once and no
// position twice, the format is unique, and so the same as the quicksort's;
// otherwise false. irn and icn are 1-based (irn[k] is IRN(k)).
template <class T, class Carried>
bool sort_by_column(int N, int64_t NNZ, const int* irn, const int* icn, Carried carried,
                    int* start, int* rows, T* out) {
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
    out[p] = carried(k);
  }
  int64_t b = 0;
  for (int j = 1; j <= N; ++j) {
    const int64_t e = start[j];
    int64_t d = b;
    while (d < e && rows[d] != j) ++d;
    if (d == e) return false;
    std::swap(rows[d], rows[b]);
    std::swap(out[d], out[b]);
    for (int64_t i = b + 2; i < e; ++i) {
      const int r = rows[i];
      const T v = out[i];
      int64_t m = i;
      for (; m > b + 1 && rows[m - 1] > r; --m) {
        rows[m] = rows[m - 1];
        out[m] = out[m - 1];
      }
      rows[m] = r;
      out[m] = v;
    }
    for (int64_t i = b + 1; i < e; ++i)
      if (rows[i] == j || (i > b + 1 && rows[i] == rows[i - 1])) return false;
    b = e;
  }
  return true;
}

// The sorted rows and values into the triads' arrays, the column pointers
// ptr[0..N] (ptr[j-1] becomes ICN(j)) in front of ICN, and behind them the
// column of each place, as the sort leaves them there. 1-based irn, icn, co.
void store_format(int N, int64_t NNZ, const int* rows, const double* vals, const int* ptr,
                  int* irn, int* icn, double* co) {
  std::copy(rows, rows + NNZ, irn + 1);
  std::copy(vals, vals + NNZ, co + 1);
  for (int j = 1; j <= N; ++j)
    for (int64_t m = std::max<int64_t>(ptr[j - 1], int64_t(N) + 2); m < ptr[j]; ++m) icn[m] = j;
  std::copy(ptr, ptr + N + 1, icn + 1);
}

// The conversion by the counting sort, with NNZ + N + 1 integers of IWORK
// and NNZ reals of RWORK as scratch; false, with the triads untouched,
// where the sort is needed or the scratch is short.
bool counting_sort(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO,
                   Vec<int> IWORK, Vec<double> RWORK) {
  if (IWORK.size() < NNZ + N + 1 || RWORK.size() < NNZ) return false;
  int* start = IWORK.data();
  int* rows = start + N + 1;
  double* vals = RWORK.data();
  const double* co = CO.data() - 1;
  if (!sort_by_column(N, NNZ, IRN.data() - 1, ICN.data() - 1, [co](int64_t k) { return co[k]; },
                      start, rows, vals))
    return false;
  for (int j = 0; j <= N; ++j) ++start[j];  // start[j] was the end of column j
  store_format(N, NNZ, rows, vals, start, IRN.data() - 1, ICN.data() - 1, CO.data() - 1);
  return true;
}

// Places ahead at which the gather fetches its triads: they come from as
// many streams as a column has entries, too many for the hardware to follow.
// The order holds that many places more, naming triad 1, so that the last
// places fetch without a test.
constexpr int64_t kGatherAhead = 128;

enum class Kept { made, sort_needed, no_room };

// The order of the counting sort, from the pattern alone.
Kept make_order(int N, int64_t NNZ, Vec<const int> IRN, Vec<const int> ICN, Vec<int> IWORK,
                Vec<double> RWORK, ColumnOrder& o) {
  o.NNZ = 0;
  // The gather that follows needs NNZ places of each work array.
  if (IWORK.size() < NNZ + N + 1 || RWORK.size() < NNZ) return Kept::no_room;
  if ((o.from.size() < NNZ + kGatherAhead && !o.from.allocate(NNZ + kGatherAhead)) ||
      (o.ptr.size() < int64_t(N) + 1 && !o.ptr.allocate(int64_t(N) + 1)))
    return Kept::no_room;
  int* start = IWORK.data();
  if (!sort_by_column(N, NNZ, IRN.data() - 1, ICN.data() - 1,
                      [](int64_t k) { return static_cast<int>(k); }, start, start + N + 1,
                      o.from.data()))
    return Kept::sort_needed;
  std::fill(o.from.data() + NNZ, o.from.data() + NNZ + kGatherAhead, 1);
  for (int j = 0; j <= N; ++j) o.ptr.data()[j] = start[j] + 1;
  o.N = N;
  o.NNZ = NNZ;
  return Kept::made;
}

// The gather by a kept order into scratch (IWORK and RWORK, NNZ each), each
// column checked as it comes: false, with the triads untouched, at the
// first that is not in column format. Since the order takes every triad to
// exactly one place, the check covers them all.
bool apply_order(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO, Vec<int> IWORK,
                 Vec<double> RWORK, ColumnOrder& o) {
  if (o.NNZ != NNZ || o.N != N || IWORK.size() < NNZ || RWORK.size() < NNZ) return false;
  const int* from = o.from.data() - 1;  // from[p] is from(p)
  const int* ptr = o.ptr.data();        // ptr[j-1] is ICN(j) of the format
  const int* irn = IRN.data() - 1;
  const int* icn = ICN.data() - 1;
  const double* co = CO.data() - 1;
  int* rows = IWORK.data() - 1;
  double* vals = RWORK.data() - 1;
  auto fetch = [&](int64_t p) {
    const int k = from[p + kGatherAhead];
    __builtin_prefetch(irn + k);
    __builtin_prefetch(icn + k);
    __builtin_prefetch(co + k);
  };
  int64_t lower = 0;
  for (int j = 1; j <= N; ++j) {
    const int64_t b = ptr[j - 1], e = ptr[j];
    if (b >= e) return false;
    fetch(b);
    int k = from[b];
    bool ok = icn[k] == j && irn[k] == j;
    rows[b] = j;
    vals[b] = co[k];
    // Below INT_MIN nothing is increasing: such a row makes the order give
    // way to the sort, which is still right.
    int last = INT_MIN;
    for (int64_t p = b + 1; p < e; ++p) {
      fetch(p);
      k = from[p];
      const int r = irn[k];
      ok &= (icn[k] == j) & (r != j) & (r > last);
      lower += r > j;
      rows[p] = r;
      vals[p] = co[k];
      last = r;
    }
    if (!ok) return false;
  }
  store_format(N, NNZ, rows + 1, vals + 1, ptr, IRN.data() - 1, ICN.data() - 1, CO.data() - 1);
  o.NLOWER = lower;
  return true;
}

}  // namespace

bool TRICOL(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO, RecordFile* log,
            Vec<int> IWORK, Vec<double> RWORK, ColumnOrder* order) {
  // With the diagonal alone (NNZ = N) position N+1 lies behind the entries and
  // proves nothing; converting such a system again gives the same format.
  if (NNZ > N && ICN(N + 1) == NNZ + 1) return false;
  bool sortable = true;
  if (NNZ >= 1 && order) {
    if (apply_order(N, NNZ, IRN, ICN, CO, IWORK, RWORK, *order)) return true;
    const Kept kept = make_order(N, NNZ, IRN, ICN, IWORK, RWORK, *order);
    if (kept == Kept::made && apply_order(N, NNZ, IRN, ICN, CO, IWORK, RWORK, *order))
      return true;
    sortable = kept != Kept::sort_needed;
  }
  if (NNZ >= 1 && sortable && counting_sort(N, NNZ, IRN, ICN, CO, IWORK, RWORK)) return false;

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
  return false;
}

void count_triangles(int N, Vec<const int> IRN, Vec<const int> ICN, int64_t& NLOWER,
                     int64_t& NUPPER) {
  // Counted without a branch on each row: which side an entry falls on has
  // no pattern a predictor can follow.
  const int* ptr = ICN.data();
  const int* row = IRN.data() - 1;
  int64_t lower = 0, others = 0;
  for (int j = 1; j <= N; ++j) {
    const int64_t b = ptr[j - 1] + 1, e = ptr[j];
    for (int64_t p = b; p < e; ++p) lower += row[p] >= j;
    if (e > b) others += e - b;
  }
  NLOWER = lower;
  NUPPER = others - lower;
}

}  // namespace mirtal
