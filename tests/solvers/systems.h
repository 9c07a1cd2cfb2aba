// Test systems as triads, and LAPACK's dense solvers as the reference.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
void zgesv_(const int* n, const int* nrhs, std::complex<double>* a, const int* lda, int* ipiv,
            std::complex<double>* b, const int* ldb, int* info);
}

namespace mirtal::test {

struct Triad {
  int i, j;
  double a;
};

struct System {
  int n = 0;
  std::vector<Triad> t;   // diagonal (i, i) first, in row order, then the rest
  std::vector<double> b;  // right-hand side, 0-based
};

// Dense column-major copy (duplicates summed).
inline std::vector<double> dense(const System& s) {
  std::vector<double> A(static_cast<size_t>(s.n) * s.n, 0.0);
  for (const Triad& e : s.t) A[(e.i - 1) + static_cast<size_t>(e.j - 1) * s.n] += e.a;
  return A;
}

inline std::vector<double> lapack_solve(const System& s, bool transpose = false) {
  std::vector<double> A = dense(s), x = s.b;
  if (transpose) {
    std::vector<double> T(A.size());
    for (int i = 0; i < s.n; ++i)
      for (int j = 0; j < s.n; ++j) T[i + j * s.n] = A[j + i * s.n];
    A = T;
  }
  std::vector<int> piv(s.n);
  int info = 0, nrhs = 1;
  dgesv_(&s.n, &nrhs, A.data(), &s.n, piv.data(), x.data(), &s.n, &info);
  if (info != 0) x.assign(s.n, NAN);
  return x;
}

inline double rel_diff(const std::vector<double>& x, const double* y) {
  double d = 0, n = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    d += (x[i] - y[i]) * (x[i] - y[i]);
    n += x[i] * x[i];
  }
  return std::sqrt(d / n);
}

inline std::vector<double> random_rhs(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> b(n);
  for (double& v : b) v = u(g);
  return b;
}

inline System shuffled_copy(System s, unsigned seed = 9) {
  std::mt19937 g(seed);
  std::shuffle(s.t.begin(), s.t.end(), g);
  return s;
}

// Tridiagonal, non-symmetric: LU of this pattern has no fill.
inline System tridiagonal(int n) {
  System s;
  s.n = n;
  for (int i = 1; i <= n; ++i) s.t.push_back({i, i, 4.0 + 0.1 * i});
  for (int i = 1; i < n; ++i) {
    s.t.push_back({i + 1, i, -1.0 - 0.01 * i});
    s.t.push_back({i, i + 1, -1.5 + 0.02 * i});
  }
  s.b = random_rhs(n, 7);
  return s;
}

// A tree numbered from the leaves: every node's parent has a higher number,
// so eliminating a node touches only its parent and nothing fills.
inline System tree(int levels) {
  System s;
  const int n = (1 << levels) - 1;  // complete binary tree
  s.n = n;
  // Heap numbering from the root (1) reversed: node k of the heap is n+1-k.
  auto id = [n](int heap) { return n + 1 - heap; };
  for (int i = 1; i <= n; ++i) s.t.push_back({i, i, 5.0 + 0.05 * i});
  for (int h = 2; h <= n; ++h) {
    const int c = id(h), p = id(h / 2);
    s.t.push_back({c, p, -1.0 + 0.03 * c});
    s.t.push_back({p, c, -1.2 - 0.01 * c});
  }
  s.b = random_rhs(n, 11);
  return s;
}

// Seven-point system on an nx x ny x nz grid: a diffusion operator plus
// `shift` on the diagonal, and with `upwind` > 0 a first-order upwinded
// advection in +x, +y and +z (non-symmetric). The faces of the box take part
// in the diagonal (fixed values outside) unless `closed`.
inline System seven_point(int nx, int ny, int nz, double shift, double upwind,
                          bool closed = false) {
  System s;
  s.n = nx * ny * nz;
  auto id = [&](int x, int y, int z) { return 1 + x + nx * (y + ny * z); };
  std::vector<double> diag(s.n + 1, shift);
  std::vector<Triad> off;
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        const int i = id(x, y, z);
        const int nb[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z},
                              {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
        for (int k = 0; k < 6; ++k) {
          const int X = nb[k][0], Y = nb[k][1], Z = nb[k][2];
          const bool outside = X < 0 || Y < 0 || Z < 0 || X >= nx || Y >= ny || Z >= nz;
          if (outside && closed) continue;
          diag[i] += 1.0 + (k % 2 == 0 ? upwind : 0.0);
          if (outside) continue;
          // The upstream neighbour (lower index along the flow) carries the advection.
          off.push_back({i, id(X, Y, Z), -1.0 - (k % 2 == 0 ? upwind : 0.0)});
        }
      }
  for (int i = 1; i <= s.n; ++i) s.t.push_back({i, i, diag[i]});
  s.t.insert(s.t.end(), off.begin(), off.end());
  s.b = random_rhs(s.n, 3);
  return s;
}

// A complex system (A + i*sigma*I on the seven-point pattern) in the
// four-triad layout: element pair (2i-1, 2i), coefficient a+ib of (i, j) as
// (2i-1,2j-1,a), (2i-1,2j,-b), (2i,2j-1,b), (2i,2j,a).
struct ComplexSystem {
  int n = 0;  // complex order
  std::vector<std::complex<double>> A;  // dense column-major
  std::vector<std::complex<double>> b;
  System real;  // order 2n
};

inline ComplexSystem complex_seven_point(int nx, int ny, int nz, double sigma) {
  const System base = seven_point(nx, ny, nz, 0.5, 0.3);
  ComplexSystem c;
  c.n = base.n;
  c.A.assign(static_cast<size_t>(c.n) * c.n, 0.0);
  c.real.n = 2 * c.n;
  std::vector<Triad> diag, rest;
  for (const Triad& e : base.t) {
    // A varying imaginary part keeps the system from being a scaled real one.
    const std::complex<double> v(e.a, e.i == e.j ? sigma * (1.0 + 0.01 * e.i) : 0.02 * e.a);
    c.A[(e.i - 1) + static_cast<size_t>(e.j - 1) * c.n] += v;
    const int r = 2 * e.i - 1, q = 2 * e.j - 1;
    rest.push_back({r, q, v.real()});
    rest.push_back({r, q + 1, -v.imag()});
    rest.push_back({r + 1, q, v.imag()});
    rest.push_back({r + 1, q + 1, v.real()});
  }
  c.real.t = rest;
  std::mt19937 g(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < c.n; ++i) {
    c.b.emplace_back(u(g), u(g));
    c.real.b.push_back(c.b.back().real());
    c.real.b.push_back(c.b.back().imag());
  }
  return c;
}

inline std::vector<std::complex<double>> zlapack_solve(const ComplexSystem& c) {
  std::vector<std::complex<double>> A = c.A, x = c.b;
  std::vector<int> piv(c.n);
  int info = 0, nrhs = 1;
  zgesv_(&c.n, &nrhs, A.data(), &c.n, piv.data(), x.data(), &c.n, &info);
  return x;
}

}  // namespace mirtal::test
