// How the assemblies write their coefficients into the triads of the run's
// sparse system. The column goes to IWORK instead of ICN while the direct
// solver keeps the analysis of the pattern (IPATRN 1). A real coefficient is
// one triad; a complex one, of the Laplace systems, is four consecutive
// triads of the real system of twice the order: a+ib of row i, column j is
// (2i-1, 2j-1, a), (2i-1, 2j, -b), (2i, 2j-1, b), (2i, 2j, a). Every
// assembly starts from NZ = 0 with one diagonal coefficient per active
// element in element order, so that the diagonal of element i is triad i
// (real) or triads 4i-3 .. 4i (complex); later terms add to it in place.
#pragma once

#include <cstdint>

#include "common/run_state.h"

namespace mirtal {

inline void append_triad(RunState& rs, int row, int col, double value) {
  SparseSystem& s = rs.sys;
  const int64_t k = ++s.NZ;
  s.IRN(k) = row;
  if (rs.IPATRN == 0)
    s.ICN(k) = col;
  else
    s.IWORK(k) = col;
  s.CO(k) = value;
}

inline void append_complex_triads(RunState& rs, int row, int col, cplx value) {
  const int r = 2 * row - 1, c = 2 * col - 1;
  append_triad(rs, r, c, value.real());
  append_triad(rs, r, c + 1, -value.imag());
  append_triad(rs, r + 1, c, value.imag());
  append_triad(rs, r + 1, c + 1, value.real());
}

inline void add_to_diagonal(RunState& rs, int element, double value) {
  rs.sys.CO(element) += value;
}

inline void add_complex_to_diagonal(RunState& rs, int element, cplx value) {
  const int64_t k = 4 * int64_t(element) - 3;
  rs.sys.CO(k) += value.real();
  rs.sys.CO(k + 1) += -value.imag();
  rs.sys.CO(k + 2) += value.imag();
  rs.sys.CO(k + 3) += value.real();
}

}  // namespace mirtal
