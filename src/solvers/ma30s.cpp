// Block forward elimination and back substitution through the block lower
// triangular factors, in pivot order.
#include <cstdlib>

#include "solvers/ma28.h"

namespace mirtal {

void MA30S(int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN, Vec<int> LOWLEN,
           Vec<int> OFFLEN, const int64_t LUSPAN[2], Vec<int> ROWPERM, Vec<int> COLPERM,
           Vec<double> RHS, Vec<double> W, int SOLVEKIND) {
  (void)LICN;
  (void)SOLVEKIND;  // only A x = b is asked for
  ROWPERM(N) = -ROWPERM(N);
  for (int k = 1; k <= N; ++k) W(k) = RHS(std::abs(ROWPERM(k)));
  const bool blocks = OFFLEN(1) >= 0;
  int64_t off = 1, fc = LUSPAN[0];
  int bs = 1;
  for (int k = 1; k <= N; ++k) {
    double w = W(k);
    if (blocks)
      for (int t = 0; t < OFFLEN(k); ++t, ++off) w -= A(off) * W(ICN(off));
    for (int t = 0; t < LOWLEN(k); ++t) w += A(fc + t) * W(ICN(fc + t));
    W(k) = w;
    fc += ROWLEN(k);
    if (ROWPERM(k) < 0) {
      int64_t c = fc;
      for (int i = k; i >= bs; --i) {
        c -= ROWLEN(i);
        const int64_t piv = c + LOWLEN(i);
        double x = W(i);
        for (int64_t q = piv + 1; q < c + ROWLEN(i); ++q) x -= A(q) * W(ICN(q));
        W(i) = x / A(piv);
      }
      bs = k + 1;
    }
  }
  for (int k = 1; k <= N; ++k) RHS(COLPERM(k)) = W(k);
  ROWPERM(N) = -ROWPERM(N);
}

}  // namespace mirtal
