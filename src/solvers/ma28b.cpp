// Refactorisation of new values on the stored analysis: the triads are moved
// in place into the factor positions (following chains of displaced triads,
// placed positions marked by the sign of ICN), then the diagonal blocks are
// refactorised on the known pivot sequence.
#include <algorithm>
#include <cmath>

#include "solvers/ma28.h"

namespace mirtal {

namespace {
// Reuses the ordering, pivot sequence and factor pattern of an earlier analysis for new values.
// MA28B checks the sizes, lets MA28P put the values where the stored pattern expects them, and has
// MA30B overwrite the factor area with the new factors. The permutations and lengths in IWORK5 and
// the indices in ICN must still be those of the analysis. IFLAG carries the outcome to the caller.
const Format kNRange("(36X,'N OUT OF RANGE = ',I10)");
const Format kNZRange("(36X,'NZ NON POSITIVE = ',I10)");
const Format kLicnSmall("(36X,'LICN TOO SMALL = ',I10)");
const Format kHeader("('+ERROR RETURN FROM MA28B/BD BECAUSE ')");
const Format kIndex(
    "(' ELEMENT ',I6,' WITH VALUE ',1P,D22.14,' HAS INDICES ',I8,' ,',I8,/,36X,"
    "'INDICES OUT OF RANGE')");
const Format kZeroBlock("(36X,'NON-ZERO',I7,' ,',I6,' IN ZERO OFF-DIAGONAL BLOCK')");
const Format kNotInPattern("(36X,' ELEMENT ',I6,' ,',I6,' WAS NOT IN L/U PATTERN')");
const Format kFromMA30B("(36X,'ERROR RETURN FROM MA30B/BD')");

// Places the triad values into the factor positions. Returns 0, N + 1 when
// duplicates were summed, -12 or -13; big receives the largest absolute
// placed value.
int MA28P(RunState& rs, int N, Vec<double> A, int64_t NZ, Vec<int> IRN, Vec<int> JCN,
          Vec<int> ICN, Vec<int> IWORK5, Vec<int> NBRPTR, double& big) {
  auto& st = rs.solver.ma28;
  Vec<int> ROWLEN = IWORK5.column(1, N), ROWPERM = IWORK5.column(2, N),
           COLPERM = IWORK5.column(3, N), LOWLEN = IWORK5.column(4, N),
           OFFLEN = IWORK5.column(5, N);
  Vec<int> offstart = NBRPTR.column(1, N), fstart = NBRPTR.column(2, N),
           invrow = NBRPTR.column(3, N), invcol = NBRPTR.column(4, N),
           blk = NBRPTR.column(5, N);
  const int64_t lu1 = st.LUSPAN[0], lu2 = st.LUSPAN[1];
  // A negative OFFLEN(1) is the flag for a single block and not a length, so no starts are summed
  // from it.
  const bool single = OFFLEN(1) < 0;
  offstart(1) = 1;
  fstart(1) = static_cast<int>(lu1);
  for (int k = 1; k < N; ++k) {
    offstart(k + 1) = single ? 1 : offstart(k) + OFFLEN(k);
    fstart(k + 1) = fstart(k) + ROWLEN(k);
  }
  // A negative ROWPERM closes a block: with N = 5 and only ROWPERM(2) negative, blk becomes 1, 1,
  // 2, 2, 2.
  for (int k = 1, b = 1; k <= N; ++k) {
    invrow(std::abs(ROWPERM(k))) = k;
    invcol(COLPERM(k)) = k;
    blk(k) = b;
    if (ROWPERM(k) < 0) ++b;
  }
  auto marked = [&](int64_t m) { return m <= lu2 && ICN(m) < 0; };

  RecordFile* err = solver_unit(rs, st.ERRUNIT);
  bool dup = false;
  for (int64_t t = 1; t <= NZ; ++t) {
    // A marked position already holds a placed value; the triad that stood there was carried off
    // by an earlier chain.
    if (marked(t)) continue;
    double v = A(t);
    int i = IRN(t), j = JCN(t);
    for (;;) {
      if (i < 1 || i > N || j < 1 || j > N) {
        if (err) err->write(kIndex, t, A(t), i, j);
        return -12;
      }
      const int r = invrow(i), c = invcol(j);
      int64_t m = 0;
      // The form is block lower triangular, so an entry right of its diagonal block has no place
      // in the pattern.
      if (blk(r) < blk(c)) {
        if (err) err->write(kZeroBlock, i, j);
        return -13;
      }
      if (blk(r) > blk(c)) {
        for (int64_t p = offstart(r); p < offstart(r) + OFFLEN(r); ++p)
          if (std::abs(ICN(p)) == c) {
            m = p;
            break;
          }
      } else if (r <= c) {
        for (int64_t p = fstart(r) + LOWLEN(r); p < fstart(r) + ROWLEN(r); ++p)
          if (std::abs(ICN(p)) == c) {
            m = p;
            break;
          }
      } else {
        // The L part is in ascending column order.
        int64_t lo = fstart(r), hi = fstart(r) + LOWLEN(r) - 1;
        while (lo <= hi) {
          int64_t mid = lo + (hi - lo) / 2;
          int cm = std::abs(ICN(mid));
          if (cm == c) {
            m = mid;
            break;
          }
          if (c < cm)
            hi = mid - 1;
          else
            lo = mid + 1;
        }
      }
      if (m == 0) {
        if (err) err->write(kNotInPattern, i, j);
        return -13;
      }
      if (marked(m)) {
        A(m) += v;
        dup = true;
        break;
      }
      // Position m still holds an unread triad, which is taken up before v replaces it. If triad 1
      // belongs at 3 and triad 3 at 5, with NZ = 3, value 1 goes to 3, the old value 3 travels on
      // to 5, and t = 3 is skipped later.
      if (m <= NZ && m > t) {
        double v2 = A(m);
        int i2 = IRN(m), j2 = JCN(m);
        A(m) = v;
        ICN(m) = -ICN(m);
        v = v2;
        i = i2;
        j = j2;
        continue;
      }
      // Here m lies beyond NZ or not after t, so no unread triad is lost and the chain ends.
      A(m) = v;
      ICN(m) = -ICN(m);
      break;
    }
  }
  big = 0.0;
  // Makes the column indices positive again for MA30B and zeroes the places that received no
  // triad, such as fill-in, which would otherwise keep stale values.
  for (int64_t p = 1; p <= lu2; ++p) {
    if (ICN(p) < 0) {
      ICN(p) = -ICN(p);
      big = std::max(big, std::fabs(A(p)));
    } else {
      A(p) = 0.0;
    }
  }
  return dup ? N + 1 : 0;
}
}  // namespace

void MA28B(RunState& rs, int N, int64_t NZ, Vec<double> A, int64_t LICN, Vec<int> IRN,
           Vec<int> JCN, Vec<int> ICN, Vec<int> IWORK5, Vec<int> NBRPTR, Vec<double> W,
           int& IFLAG) {
  auto& st = rs.solver.ma28;
  st.k_unit = st.MSGUNIT;
  RecordFile* msg = solver_unit(rs, st.MSGUNIT);
  auto refuse = [&](int code, const Format& why, int64_t value) {
    IFLAG = code;
    if (msg) {
      msg->write(why, value);
      msg->write(kHeader);
    }
  };
  if (N < 1 || N > 32767) return refuse(-11, kNRange, N);
  if (NZ <= 0) return refuse(-10, kNZRange, NZ);
  if (LICN < NZ) return refuse(-9, kLicnSmall, LICN);

  double big = 0.0;
  const int placed = MA28P(rs, N, A, NZ, IRN, JCN, ICN, IWORK5, NBRPTR, big);
  if (placed < 0) {
    IFLAG = placed;
    if (msg) msg->write(kHeader);
    return;
  }
  // Also for N = 1, so that a zero pivot is reported as singular.
  Vec<int> ROWLEN = IWORK5.column(1, N), LOWLEN = IWORK5.column(4, N);
  int flag = 0;
  MA30B(rs, N, ICN, A, LICN, ROWLEN, LOWLEN, W, NBRPTR.column(2, N), flag);
  if (flag < 0) {
    IFLAG = -2;
    if (msg) {
      msg->write(kFromMA30B);
      msg->write(kHeader);
    }
    return;
  }
  // big was taken before MA30B overwrote the values. W(1) is set last because factor_growth is
  // given W too.
  W(1) = factor_growth(N, A, ICN, st.LUSPAN[0], ROWLEN, LOWLEN, W) + big;
  // Summed duplicates give -14 although the factors are complete, and this hides a positive flag
  // for a small pivot.
  IFLAG = placed == N + 1 ? -14 : flag;
}

}  // namespace mirtal
