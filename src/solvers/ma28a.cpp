// Full analysis of a triad system: checks, row sort with duplicates summed,
// block triangular form, factorisation of the diagonal blocks, off-diagonal
// blocks filed in pivot order, growth estimate.
#include <algorithm>
#include <cmath>

#include "solvers/ma28.h"

namespace mirtal {

namespace {
const Format kNRange("(36X,'N OUT OF RANGE = ',I10)");
const Format kNZRange("(36X,'NZ NON POSITIVE = ',I10)");
const Format kLicnSmall("(36X,'LICN TOO SMALL = ',I10)");
const Format kLirnSmall("(36X,'LIRN TOO SMALL = ',I10)");
const Format kHeader("('+ERROR RETURN FROM MA28A/AD BECAUSE ')");
const Format kIndexHeading(
    "(' ERROR RETURN FROM MA28A/AD BECAUSE INDICES FOUND OUT',' OF RANGE')");
const Format kIndexTriad(
    "(1X,I6,'THE ELEMENT WITH VALUE ',E22.14,' IS OUT OF RANGE','WITH INDICES ',I8,' ,',I8)");
const Format kDuplicate("(' DUPLICATE ELEMENT IN POSITION ',I8,' ,',I8,' WITH VALUE ',1P,E22.14)");
const Format kFromMC23A("(36X,'ERROR RETURN FROM MC23A/AD')");
const Format kFromMA30A("(36X,'ERROR RETURN FROM MA30A/AD')");
}  // namespace

// Each row starts at p with its LOWLEN(k) L entries, followed by the pivot and then the U entries.
// With LOWLEN 2 and ROWLEN 5, offsets 0 and 1 are summed, offset 2 is skipped as the pivot, and
// offsets 3 and 4 go into the column maxima in W.
double factor_growth(int N, Vec<double> A, Vec<int> ICN, int64_t first, Vec<int> ROWLEN,
                     Vec<int> LOWLEN, Vec<double> W) {
  for (int j = 1; j <= N; ++j) W(j) = 0.0;
  double amaxl = 0.0;
  int64_t p = first;
  for (int k = 1; k <= N; ++k) {
    double sum = 0.0;
    for (int t = 0; t < LOWLEN(k); ++t) sum += std::fabs(A(p + t));
    amaxl = std::max(amaxl, sum);
    for (int t = LOWLEN(k) + 1; t < ROWLEN(k); ++t) {
      int j = ICN(p + t);
      W(j) = std::max(W(j), std::fabs(A(p + t)));
    }
    p += ROWLEN(k);
  }
  double amaxu = 0.0;
  for (int j = 1; j <= N; ++j) amaxu = std::max(amaxu, W(j));
  return amaxl * amaxu;
}

void MA28A(RunState& rs, int N, int64_t NZ, Vec<double> A, int64_t LICN, Vec<int> IRN,
           int64_t LIRN, Vec<int> ICN, double U, Vec<int> IWORK5, Vec<int> NBRPTR, Vec<double> W,
           int& IFLAG) {
  auto& st = rs.solver.ma28;
  st.k_unit = st.ERRUNIT;
  RecordFile* err = solver_unit(rs, st.ERRUNIT);
  auto refuse = [&](int code, const Format& why, int64_t value) {
    IFLAG = code;
    if (err) {
      err->write(why, value);
      err->write(kHeader);
    }
  };
  // The first test that fails decides the code, and the matrix arrays are still untouched at that
  // point.
  if (N < 1 || N > 32767) return refuse(-8, kNRange, N);
  if (NZ <= 0) return refuse(-9, kNZRange, NZ);
  if (LICN < NZ) return refuse(-10, kLicnSmall, LICN);
  if (LIRN < NZ) return refuse(-11, kLirnSmall, LIRN);

  IFLAG = 0;
  // The scan goes on past the first bad triad so that the log lists them all. It must precede the
  // sort, which uses the row numbers as subscripts.
  for (int64_t k = 1; k <= NZ; ++k) {
    int i = IRN(k), j = ICN(k);
    if (i >= 1 && i <= N && j >= 1 && j <= N) continue;
    if (IFLAG == 0 && err) err->write(kIndexHeading);
    IFLAG = -12;
    if (err) err->write(kIndexTriad, k, A(k), i, j);
  }
  if (IFLAG == -12) return;

  Vec<int> ROWLEN = IWORK5.column(1, N), ROWPERM = IWORK5.column(2, N),
           COLPERM = IWORK5.column(3, N), LOWLEN = IWORK5.column(4, N),
           OFFLEN = IWORK5.column(5, N);
  Vec<int> next = NBRPTR.column(1, N);

  // Rows in place: counting sort, each triad carried to the next free slot
  // of its row, displacing the one there, until the cycle closes on the
  // slot it started from (marked by row 0).
  for (int i = 1; i <= N; ++i) ROWLEN(i) = 0;
  for (int64_t k = 1; k <= NZ; ++k) ++ROWLEN(IRN(k));
  {
    int64_t s = 1;
    for (int i = 1; i <= N; ++i) {
      next(i) = static_cast<int>(s);
      s += ROWLEN(i);
    }
  }
  // With rows 2, 1, 2 the slots start at 1 for row 1 and 2 for row 2. Triad 1 goes to slot 2 and
  // displaces the row 1 triad, which goes to slot 1 and closes the cycle; triad 3 then lands on
  // its own slot. IRN ends up all zero.
  for (int64_t k = 1; k <= NZ; ++k) {
    if (IRN(k) == 0) continue;
    double v = A(k);
    int r = IRN(k), c = ICN(k);
    IRN(k) = 0;
    for (;;) {
      int64_t p = next(r)++;
      double v2 = A(p);
      int r2 = IRN(p), c2 = ICN(p);
      A(p) = v;
      ICN(p) = c;
      IRN(p) = 0;
      if (r2 == 0) break;
      v = v2;
      r = r2;
      c = c2;
    }
  }

  // Duplicates summed into the first entry of their column in the row; the
  // arrays close up behind them.
  Vec<int> seen = NBRPTR.column(2, N);
  for (int j = 1; j <= N; ++j) seen(j) = 0;
  double big = 0.0;
  int64_t ndup = 0, w = 1, p = 1;
  for (int i = 1; i <= N; ++i) {
    const int64_t start = w;
    const int64_t end = p + ROWLEN(i);
    for (; p < end; ++p) {
      const int j = ICN(p);
      const double v = A(p);
      big = std::max(big, std::fabs(v));
      // seen(j) is the packed position where column j was last kept. A position before start
      // belongs to an earlier row, so seen needs no clearing between rows: if row 1 kept column 3
      // at position 2 and row 2 starts at 4, column 3 is new there.
      if (seen(j) >= start) {
        if (st.MSGUNIT != 0)
          if (RecordFile* f = solver_unit(rs, st.MSGUNIT)) f->write(kDuplicate, i, j, v);
        A(seen(j)) += v;
        big = std::max(big, std::fabs(A(seen(j))));
        ++ndup;
      } else {
        seen(j) = static_cast<int>(w);
        A(w) = v;
        ICN(w) = j;
        ++w;
      }
    }
    ROWLEN(i) = static_cast<int>(w - start);
  }

  // From here next and seen are lost, because their columns of NBRPTR serve as work.
  MC23A(rs, N, ICN, A, LICN, ROWLEN, ROWPERM, COLPERM, OFFLEN, NBRPTR.part(0, 5 * int64_t(N)),
        NBRPTR.part(5 * int64_t(N), 2 * int64_t(N)));
  if (st.LUSPAN[0] < 0) {
    IFLAG = -7;
    if (err) {
      err->write(kFromMC23A);
      err->write(kHeader);
    }
    return;
  }

  double u = U;
  MA30A(rs, N, ICN, A, LICN, ROWLEN, LOWLEN, ROWPERM, COLPERM, IRN, LIRN, NBRPTR.column(2, N),
        NBRPTR.column(3, N), NBRPTR.column(4, N), NBRPTR.column(5, N), NBRPTR.column(6, N),
        NBRPTR.column(7, N), NBRPTR.column(8, N), NBRPTR.column(1, N), W.part(0, N),
        NBRPTR.column(9, N), u, IFLAG);
  if (IFLAG < 0) {
    if (err) {
      err->write(kFromMA30A);
      err->write(kHeader);
    }
    return;
  }

  // Positions below LUSPAN[0] hold the off-diagonal entries; at 1 there are none. The move waits
  // for MA30A because it needs the final ROWPERM and COLPERM, and IRN is then free for the notes.
  if (st.LUSPAN[0] > 1) {
    // Off-diagonal rows to pivot order (OFFLEN is still indexed by the
    // triads' row numbers until they have moved).
    const int64_t noff = st.LUSPAN[0] - 1;
    permute_rows_in_place(N, ICN, A, noff, OFFLEN, ROWPERM, COLPERM, IRN,
                          NBRPTR.part(0, 2 * int64_t(N)));
    Vec<int> tmp = NBRPTR.column(3, N);
    // ROWPERM may carry signs, hence the absolute value. ROWPERM 2, -3, 1 turns OFFLEN 4, 0, 5
    // into 0, 5, 4; the detour through tmp keeps lengths from being overwritten before they are
    // read.
    for (int k = 1; k <= N; ++k) tmp(k) = OFFLEN(std::abs(ROWPERM(k)));
    for (int k = 1; k <= N; ++k) OFFLEN(k) = tmp(k);
  }

  double g = factor_growth(N, A, ICN, st.LUSPAN[0], ROWLEN, LOWLEN, W);
  // W was scratch for factor_growth, so the results can be stored only after that call.
  W(1) = g + big;
  if (N > 1) W(2) = big;
  // The factors are complete in this case too: LINEQ_MA28 counts only -13 to -1 as failures.
  if (ndup > 0) IFLAG = -14;
}

}  // namespace mirtal
