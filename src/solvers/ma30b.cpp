// Numerical factorisation of the diagonal blocks on a known pivot sequence
// and factor pattern: one dense work vector, row by row.
#include <algorithm>
#include <cmath>

#include "solvers/ma28.h"

namespace mirtal {

namespace {
// Spreads a row into W, reduces it by the earlier pivot rows named in its L part, and gathers it
// back, leaving W zero for the next row. IFLAG returns -k for a missing or zero pivot in row k,
// the row of the smallest pivot ratio below EPS, or 0.
const Format kSingular("(' ERROR RETURN FROM MA30B/BD SINGULARITY',' DETECTED IN ROW ',I8)");
}  // namespace

void MA30B(RunState& rs, int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN,
           Vec<int> LOWLEN, Vec<double> W, Vec<int> rowstart, int& IFLAG) {
  auto& st = rs.solver.ma28;
  double rmin = st.EPS;
  for (int j = 1; j <= N; ++j) W(j) = 0.0;
  rowstart(1) = static_cast<int>(st.LUSPAN[0]);
  for (int k = 1; k < N; ++k) rowstart(k + 1) = rowstart(k) + ROWLEN(k);
  int flag = 0;
  for (int k = 1; k <= N; ++k) {
    const int64_t s = rowstart(k);
    const int ll = LOWLEN(k), len = ROWLEN(k);
    if (ll > 0) {
      for (int64_t p = s; p < s + len; ++p) W(ICN(p)) = A(p);
      for (int64_t p = s; p < s + ll; ++p) {
        const int j = ICN(p);
        const int64_t sj = rowstart(j);
        const int64_t pj = sj + LOWLEN(j);
        // Multipliers are stored negated, which is why MA30S adds the L terms: rows (4, 2) and (2,
        // 5) give -0.5 and a second pivot of 4. L columns must ascend so that W(j) is fully
        // reduced here.
        const double mult = -W(j) / A(pj);
        W(j) = mult;
        for (int64_t q = pj + 1; q < sj + ROWLEN(j); ++q) W(ICN(q)) += mult * A(q);
      }
      for (int64_t p = s; p < s + len; ++p) {
        A(p) = W(ICN(p));
        W(ICN(p)) = 0.0;
      }
    }
    // The length test comes first, so a row without a pivot place is not read past its end.
    if (len == ll || A(s + ll) == 0.0) {
      if (RecordFile* f = solver_unit(rs, st.k_unit)) f->write(kSingular, k);
      flag = -k;
      break;
    }
    double rowmax = 0.0;
    for (int64_t p = s + ll; p < s + len; ++p) rowmax = std::max(rowmax, std::fabs(A(p)));
    const double ratio = std::fabs(A(s + ll)) / rowmax;
    if (ratio < rmin) {
      flag = k;
      rmin = ratio;
    }
  }
  st.RMIN = rmin;
  IFLAG = flag;
  (void)LICN;
}

}  // namespace mirtal
