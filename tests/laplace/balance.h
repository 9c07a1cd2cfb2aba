// The Laplace-space balances of a small mesh written out process by
// process, as the reference of the assembly tests. Each element e with an
// unknown transform X_e (absolute, not in units of X_Ref) has the row
//   -(q + lambda)(A + sigma) X_e + (net inflow of tracer)/V_e = rhs_e,
// where the terms that hold no unknown (start amounts, in-growth, known
// ends, injections) are on the right. An element of known value has the
// identity row. The dense matrix and right-hand side are compared with the
// assembled triads, and solved by LAPACK for the solutions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <type_traits>
#include <vector>

#include "common/run_state.h"

extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv,
                       double* b, const int* ldb, int* info);
extern "C" void zgesv_(const int* n, const int* nrhs, std::complex<double>* a, const int* lda,
                       int* ipiv, std::complex<double>* b, const int* ldb, int* info);

namespace mirtal::test {

template <class T>
struct Balance {
  int n;  // active elements: the unknowns
  std::vector<double> V;
  std::vector<bool> known;
  std::vector<bool> sealed;  // its own row takes no flux (a volume counted as infinite)
  std::vector<T> value;      // a known element's transform
  std::vector<T> M, rhs;

  // nel elements with these volumes, the first n active.
  Balance(int n_active, std::vector<double> volumes)
      : n(n_active), V(std::move(volumes)), known(V.size(), false), sealed(V.size(), false),
        value(V.size(), T(0)),
        M(size_t(n) * n, T(0)), rhs(size_t(n), T(0)) {
    for (size_t e = size_t(n); e < V.size(); ++e) known[e] = true;
  }
  T& m(int i, int j) { return M[size_t(i - 1) + size_t(n) * (j - 1)]; }
  T& b(int i) { return rhs[size_t(i - 1)]; }
  bool row(int e) const { return e <= n && !known[size_t(e - 1)]; }

  // Element e held at v (inactive ones only take the value).
  void hold(int e, T v) {
    known[size_t(e - 1)] = true;
    value[size_t(e - 1)] = v;
  }
  // The value of an inactive or held element.
  void set_value(int e, T v) { value[size_t(e - 1)] = v; }
  // -(q + lambda)(A + sigma) on the diagonal.
  void storage(int e, T coefficient) {
    if (row(e)) m(e, e) -= coefficient;
  }
  void constant(int e, T c) {
    if (row(e)) b(e) += c;
  }
  // A tracer flow into e of c X_e (c = rate, negative for production).
  void self_inflow(int e, T c) {
    if (row(e)) m(e, e) += c / V[size_t(e - 1)];
  }
  // A tracer mass flow into e that does not depend on the unknowns.
  void inflow(int e, T flow) {
    if (row(e)) b(e) -= flow / V[size_t(e - 1)];
  }
  // The flow from b into a, ca X_a + cb X_b + c0, leaves b.
  void flux(int a, int bb, T ca, T cb, T c0 = T(0)) {
    for (const auto& [r, sign] : {std::pair{a, 1.0}, std::pair{bb, -1.0}}) {
      if (!row(r) || sealed[size_t(r - 1)]) continue;
      const double v = V[size_t(r - 1)];
      for (const auto& [x, c] : {std::pair{a, ca}, std::pair{bb, cb}}) {
        if (known[size_t(x - 1)])
          b(r) -= sign * c * value[size_t(x - 1)] / v;
        else
          m(r, x) += sign * c / v;
      }
      b(r) -= sign * c0 / v;
    }
  }
  // Identity rows of the held active elements.
  void close() {
    for (int e = 1; e <= n; ++e) {
      if (!known[size_t(e - 1)]) continue;
      for (int j = 1; j <= n; ++j) m(e, j) = T(0);
      m(e, e) = T(1);
      b(e) = value[size_t(e - 1)];
    }
  }

  // The transforms of the active elements.
  std::vector<T> solve() {
    std::vector<T> a = M, x = rhs;
    std::vector<int> piv(static_cast<size_t>(n));
    int nn = n, nrhs = 1, info = 0;
    if constexpr (std::is_same_v<T, double>)
      dgesv_(&nn, &nrhs, a.data(), &nn, piv.data(), x.data(), &nn, &info);
    else
      zgesv_(&nn, &nrhs, a.data(), &nn, piv.data(), x.data(), &nn, &info);
    EXPECT_EQ(info, 0);
    return x;
  }
};

// The real system of a parameter without imaginary part.
inline Balance<double> real_part(const Balance<std::complex<double>>& c) {
  Balance<double> r(c.n, c.V);
  r.sealed = c.sealed;
  for (size_t p = 0; p < c.M.size(); ++p) r.M[p] = c.M[p].real();
  for (size_t p = 0; p < c.rhs.size(); ++p) r.rhs[p] = c.rhs[p].real();
  return r;
}

// The assembled system of order n (elements) as a dense matrix: one triad
// per real coefficient, or the complex layout of four triads per
// coefficient (each block checked to be [a -b; b a]).
template <class T>
std::vector<T> assembled_matrix(const RunState& rs, int n) {
  const SparseSystem& s = rs.sys;
  std::vector<T> A(size_t(n) * n, T(0));
  if constexpr (std::is_same_v<T, double>) {
    for (int64_t k = 1; k <= s.NZ; ++k) A[size_t(s.IRN(k) - 1) + size_t(n) * (s.ICN(k) - 1)] += s.CO(k);
  } else {
    std::vector<double> R(size_t(4) * n * n, 0.0);
    for (int64_t k = 1; k <= s.NZ; ++k)
      R[size_t(s.IRN(k) - 1) + size_t(2 * n) * (s.ICN(k) - 1)] += s.CO(k);
    auto r = [&](int i, int j) { return R[size_t(i - 1) + size_t(2 * n) * (j - 1)]; };
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        const double a = r(2 * i - 1, 2 * j - 1), bb = r(2 * i, 2 * j - 1);
        EXPECT_EQ(r(2 * i, 2 * j), a) << i << "," << j;
        EXPECT_EQ(r(2 * i - 1, 2 * j), -bb) << i << "," << j;
        A[size_t(i - 1) + size_t(n) * (j - 1)] = {a, bb};
      }
  }
  return A;
}

// The right-hand side of the assembled system per element.
template <class T>
std::vector<T> assembled_rhs(const RunState& rs, int n) {
  std::vector<T> b(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    if constexpr (std::is_same_v<T, double>)
      b[size_t(i - 1)] = rs.prim.RES(i);
    else
      b[size_t(i - 1)] = {rs.prim.RES(2 * i - 1), rs.prim.RES(2 * i)};
  }
  return b;
}

// Entry by entry within `rel` of the largest entry of its row, which keeps
// the comparison fair where a row adds terms of very different sizes.
template <class T>
void expect_rows_near(const std::vector<T>& got, const std::vector<T>& want, int n, double rel,
                      const std::string& what) {
  for (int i = 1; i <= n; ++i) {
    double scale = 0;
    for (int j = 1; j <= n; ++j) scale = std::max(scale, std::abs(want[size_t(i - 1) + size_t(n) * (j - 1)]));
    for (int j = 1; j <= n; ++j) {
      const size_t p = size_t(i - 1) + size_t(n) * (j - 1);
      EXPECT_LE(std::abs(got[p] - want[p]), rel * scale)
          << what << " (" << i << "," << j << "): " << got[p] << " vs " << want[p];
    }
  }
}

template <class T>
void expect_near(const std::vector<T>& got, const std::vector<T>& want, double rel,
                 const std::string& what) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_LE(std::abs(got[i] - want[i]), rel * std::abs(want[i]))
        << what << " " << i + 1 << ": " << got[i] << " vs " << want[i];
}

}  // namespace mirtal::test
