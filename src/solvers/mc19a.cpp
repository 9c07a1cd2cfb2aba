// Row and column scaling: logarithms r, c minimising the sum over the
// non-zero entries of (ln|a_ij| + r_i + c_j)^2, by conjugate gradients on
// the normal equations.
#include <cmath>

#include "solvers/ma28.h"

namespace mirtal {

namespace {
// Computes natural logarithms of row and column scale factors and leaves A itself unchanged. The
// column unknowns are iterated in w3 and the rows are recovered from them at the end, while R and
// C serve as residuals in between. MC19FAIL returns 1 or 2 for N out of range, 3 for an index out
// of range, and 0 otherwise.
const Format kVersion(
    "(6X,'MC19A                              ',6X,'QUORVEL SUBROUTINE FOR SCALING MATRIX')");
}  // namespace

void MC19A(RunState& rs, int N, int64_t NZ, Vec<double> A, Vec<int> rows, Vec<int> cols,
           Vec<double> R, Vec<double> C, Vec<double> W) {
  static VersionMark mark;
  rs.version(mark, "MC19A", kVersion);
  auto& fail = rs.solver.ma28.MC19FAIL;
  if (N < 1) {
    fail = 1;
    return;
  }
  if (N > 32767) {
    fail = 2;
    return;
  }
  fail = 0;
  Vec<double> nr = W.column(1, N), nc = W.column(2, N), w3 = W.column(3, N),
              w4 = W.column(4, N), w5 = W.column(5, N);
  for (int i = 1; i <= N; ++i) R(i) = C(i) = nr(i) = nc(i) = w3(i) = w4(i) = 0.0;
  for (int64_t k = 1; k <= NZ; ++k) {
    if (A(k) == 0.0) continue;
    const int i = rows(k), j = cols(k);
    if (i < 1 || i > N || j < 1 || j > N) {
      fail = 3;
      continue;
    }
    const double u = std::log(std::fabs(A(k)));
    nr(i) += 1.0;
    nc(j) += 1.0;
    R(i) += u;
    w3(j) += u;
  }
  if (fail == 3) return;
  for (int i = 1; i <= N; ++i) {
    // An empty row or column counts as one entry, so the divisions below stay defined.
    if (nr(i) == 0.0) nr(i) = 1.0;
    if (nc(i) == 0.0) nc(i) = 1.0;
  }
  for (int i = 1; i <= N; ++i) {
    R(i) /= nr(i);
    w5(i) = R(i);
    w3(i) /= nc(i);
  }
  for (int64_t k = 1; k <= NZ; ++k) {
    if (A(k) == 0.0) continue;
    // R becomes the row residual for the starting guess, in which w3 holds the column means.
    R(rows(k)) -= w3(cols(k)) / nr(rows(k));
  }
  const double smin = static_cast<double>(0.1f) * static_cast<double>(NZ);
  double e = 0.0, q = 1.0, s = 0.0;
  for (int i = 1; i <= N; ++i) s += nr(i) * R(i) * R(i);

  bool rows_final = false;  // leave with r already multiplied by the counts
  if (s > smin) {
    for (int it = 1; it <= 100; ++it) {
      for (int64_t k = 1; k <= NZ; ++k)
        if (A(k) != 0.0) C(cols(k)) += R(rows(k));
      double s1 = s;
      s = 0.0;
      for (int j = 1; j <= N; ++j) {
        double v = -C(j) / q;
        C(j) = v / nc(j);
        s += v * C(j);
      }
      double e1 = e;
      e = q * s / s1;
      q = 1.0 - e;
      // On convergence e = 0 clears R, so the rows then follow from w3 alone.
      if (s <= smin) e = 0.0;
      for (int i = 1; i <= N; ++i) R(i) = R(i) * e * nr(i);
      if (s <= smin) {
        rows_final = true;
        break;
      }
      double em = e * e1;

      for (int64_t k = 1; k <= NZ; ++k)
        if (A(k) != 0.0) R(rows(k)) += C(cols(k));
      s1 = s;
      s = 0.0;
      for (int i = 1; i <= N; ++i) {
        double v = -R(i) / q;
        R(i) = v / nr(i);
        s += v * R(i);
      }
      e1 = e;
      e = q * s / s1;
      double q1 = q;
      q = 1.0 - e;
      if (s <= smin) q = 1.0;
      double qm = q * q1;
      for (int j = 1; j <= N; ++j) {
        // In the first round em is 0, so w4 starts without an earlier step.
        w4(j) = (em * w4(j) + C(j)) / qm;
        w3(j) += w4(j);
      }
      if (s <= smin) break;
      // Undoes the division by nc, because the next round sums new row terms onto C.
      for (int j = 1; j <= N; ++j) C(j) = C(j) * e * nc(j);
    }
  }
  if (!rows_final)
    for (int i = 1; i <= N; ++i) R(i) *= nr(i);
  for (int64_t k = 1; k <= NZ; ++k)
    if (A(k) != 0.0) R(rows(k)) += w3(cols(k));
  for (int i = 1; i <= N; ++i) {
    // w5 holds the mean logarithm of each row. For N = 1 and A = 4 the iteration is skipped, R
    // ends as 0 and C as -ln 4, which scales the entry to 1.
    R(i) = R(i) / nr(i) - w5(i);
    C(i) = -w3(i);
  }
}

}  // namespace mirtal
