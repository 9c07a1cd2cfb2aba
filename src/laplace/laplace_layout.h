// How the Laplace-space assemblies put a coefficient into the system: one
// triad per real coefficient, or four per complex one (De Hoog k >= 1) with
// the right-hand side of element e in RES(2e - 1) and RES(2e); the k = 0
// system of De Hoog takes the real parts. T is double for Stehfest, cplx for
// De Hoog.
#pragma once

#include <complex>

#include "common/run_state.h"
#include "solvers/triads.h"

namespace mirtal {

template <class T>
struct LaplaceLayout {
  RunState& rs;
  bool complex;

  void append(int i, int j, T v) const {
    if (complex)
      append_complex_triads(rs, i, j, v);
    else
      append_triad(rs, i, j, std::real(v));
  }
  void add_diagonal(int e, T v) const {
    if (complex)
      add_complex_to_diagonal(rs, e, v);
    else
      add_to_diagonal(rs, e, std::real(v));
  }
  void set_rhs(int e, T v) const {
    if (complex) {
      rs.prim.RES(2 * e - 1) = std::real(v);
      rs.prim.RES(2 * e) = std::imag(v);
    } else {
      rs.prim.RES(e) = std::real(v);
    }
  }
  void add_rhs(int e, T v) const {
    if (complex) {
      rs.prim.RES(2 * e - 1) += std::real(v);
      rs.prim.RES(2 * e) += std::imag(v);
    } else {
      rs.prim.RES(e) += std::real(v);
    }
  }
  int order() const { return complex ? 2 * rs.n.NEL_a : rs.n.NEL_a; }
};

}  // namespace mirtal
