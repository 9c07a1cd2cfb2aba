// Test support for the direct solver: triad systems (random, reducible,
// mesh), the dense LAPACK solution, and an independent structural analysis
// (maximum matching by augmenting paths, strong components by Kosaraju).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "solvers/ma28.h"

extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv,
                       double* b, const int* ldb, int* info);

namespace mirtal::test {

struct Triads {
  int n = 0;
  std::vector<int> row, col;
  std::vector<double> val;
  void add(int i, int j, double v) {
    row.push_back(i);
    col.push_back(j);
    val.push_back(v);
  }
  int64_t nz() const { return static_cast<int64_t>(row.size()); }
};

// Small deterministic generator (the same numbers on every platform).
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  double uniform() { return (next() >> 11) * 0x1.0p-53; }  // [0, 1)
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  std::vector<int> permutation(int n) {
    std::vector<int> p(n);
    std::iota(p.begin(), p.end(), 1);
    for (int i = n - 1; i > 0; --i) std::swap(p[i], p[below(i + 1)]);
    return p;
  }
};

// A diagonally dominant random matrix with about `per_row` off-diagonal
// entries per row, its rows then permuted when `permute` is set (so the
// diagonal has zeros and the transversal must find the row order).
inline Triads random_sparse(int n, int per_row, uint64_t seed, bool permute) {
  Rng g(seed);
  std::vector<std::vector<std::pair<int, double>>> rows(n + 1);
  for (int i = 1; i <= n; ++i) {
    double sum = 0;
    std::vector<int> used{i};
    for (int t = 0; t < per_row; ++t) {
      int j = 1 + g.below(n);
      if (std::find(used.begin(), used.end(), j) != used.end()) continue;
      used.push_back(j);
      double v = 2.0 * g.uniform() - 1.0;
      rows[i].push_back({j, v});
      sum += std::fabs(v);
    }
    rows[i].push_back({i, (g.uniform() < 0.5 ? -1 : 1) * (sum + 0.5 + g.uniform())});
  }
  std::vector<int> p = g.permutation(n);
  Triads t;
  t.n = n;
  for (int i = 1; i <= n; ++i)
    for (auto [j, v] : rows[i]) t.add(permute ? p[i - 1] : i, j, v);
  // Triads in a scrambled order.
  for (int64_t k = t.nz() - 1; k > 0; --k) {
    int64_t r = g.below(static_cast<int>(k + 1));
    std::swap(t.row[k], t.row[r]);
    std::swap(t.col[k], t.col[r]);
    std::swap(t.val[k], t.val[r]);
  }
  return t;
}

// A block lower triangular matrix with irreducible diagonal blocks of the
// given orders (a cycle through each block plus random entries), random
// entries below the blocks, then rows and columns permuted at random.
inline Triads reducible(const std::vector<int>& orders, uint64_t seed) {
  Rng g(seed);
  int n = std::accumulate(orders.begin(), orders.end(), 0);
  Triads b;
  b.n = n;
  int first = 1;
  for (int m : orders) {
    for (int i = first; i < first + m; ++i) {
      double sum = 0;
      std::vector<int> used{i};
      auto put = [&](int j) {
        if (std::find(used.begin(), used.end(), j) != used.end()) return;
        used.push_back(j);
        double v = 2.0 * g.uniform() - 1.0;
        b.add(i, j, v);
        sum += std::fabs(v);
      };
      if (m > 1) put(i == first + m - 1 ? first : i + 1);  // the cycle
      for (int t = 0; t < 2 && m > 2; ++t) {
        put(first + g.below(m));
      }
      for (int t = 0; t < 2 && first > 1; ++t) put(1 + g.below(first - 1));
      b.add(i, i, sum + 1.0 + g.uniform());
    }
    first += m;
  }
  std::vector<int> pr = g.permutation(n), pc = g.permutation(n);
  for (int64_t k = 0; k < b.nz(); ++k) {
    b.row[k] = pr[b.row[k] - 1];
    b.col[k] = pc[b.col[k] - 1];
  }
  return b;
}

// The Jacobian pattern of a flow mesh: nx x ny x nz elements, one equation
// each, connections to the face neighbours; the diagonal triads first in
// element order, then both terms of every connection (as the assembly
// writes them). Non-symmetric values, weakly diagonally dominant.
inline Triads mesh(int nx, int ny, int nz, uint64_t seed) {
  Rng g(seed);
  const int n = nx * ny * nz;
  Triads t;
  t.n = n;
  std::vector<double> diag(n + 1, 0.0);
  for (int i = 1; i <= n; ++i) t.add(i, i, 0.0);
  auto id = [&](int x, int y, int z) { return 1 + x + nx * (y + ny * z); };
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        int a = id(x, y, z);
        int nb[3] = {x + 1 < nx ? id(x + 1, y, z) : 0, y + 1 < ny ? id(x, y + 1, z) : 0,
                     z + 1 < nz ? id(x, y, z + 1) : 0};
        for (int b : nb) {
          if (b == 0) continue;
          double c = 1.0 + g.uniform(), up = 0.5 * g.uniform();
          t.add(a, b, -c);
          t.add(b, a, -(c + up));
          diag[a] += c;
          diag[b] += c + up;
        }
      }
  for (int i = 1; i <= n; ++i) t.val[i - 1] = diag[i] + 0.1 + 0.1 * g.uniform();
  return t;
}

// Dense solution by LAPACK (duplicates summed). info != 0: singular.
inline std::vector<double> dense_solve(const Triads& t, const std::vector<double>& b,
                                       int* info_out = nullptr) {
  int n = t.n, nrhs = 1, info = 0;
  std::vector<double> a(size_t(n) * n, 0.0), x = b;
  for (int64_t k = 0; k < t.nz(); ++k) a[(t.row[k] - 1) + size_t(n) * (t.col[k] - 1)] += t.val[k];
  std::vector<int> piv(n);
  dgesv_(&n, &nrhs, a.data(), &n, piv.data(), x.data(), &n, &info);
  if (info_out) *info_out = info;
  return x;
}

inline std::vector<double> multiply(const Triads& t, const std::vector<double>& x) {
  std::vector<double> y(t.n, 0.0);
  for (int64_t k = 0; k < t.nz(); ++k) y[t.row[k] - 1] += t.val[k] * x[t.col[k] - 1];
  return y;
}

inline double max_rel_diff(const std::vector<double>& a, const std::vector<double>& b) {
  double num = 0, den = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    num = std::max(num, std::fabs(a[i] - b[i]));
    den = std::max(den, std::fabs(b[i]));
  }
  return num / (den > 0 ? den : 1.0);
}

// Maximum bipartite matching by plain augmenting paths (Kuhn).
// match_col[j] = row matched to column j (0 = none); returns the size.
inline int matching(const Triads& t, std::vector<int>& match_col) {
  std::vector<std::vector<int>> adj(t.n + 1);
  for (int64_t k = 0; k < t.nz(); ++k) adj[t.row[k]].push_back(t.col[k]);
  match_col.assign(t.n + 1, 0);
  int size = 0;
  for (int r = 1; r <= t.n; ++r) {
    std::vector<char> seen(t.n + 1, 0);
    std::function<bool(int)> augment = [&](int u) {
      for (int j : adj[u]) {
        if (seen[j]) continue;
        seen[j] = 1;
        if (match_col[j] == 0 || augment(match_col[j])) {
          match_col[j] = u;
          return true;
        }
      }
      return false;
    };
    if (augment(r)) ++size;
  }
  return size;
}

// Orders of the diagonal blocks of the block triangular form, sorted: the
// strong components of the graph j -> j' for every entry (matched row of j, j').
inline std::vector<int> block_orders(const Triads& t) {
  std::vector<int> mc;
  matching(t, mc);
  std::vector<int> row_of_col = mc, col_of_row(t.n + 1, 0);
  for (int j = 1; j <= t.n; ++j) col_of_row[row_of_col[j]] = j;
  std::vector<std::vector<int>> g(t.n + 1), gr(t.n + 1);
  for (int64_t k = 0; k < t.nz(); ++k) {
    int from = col_of_row[t.row[k]], to = t.col[k];
    g[from].push_back(to);
    gr[to].push_back(from);
  }
  std::vector<int> order;
  std::vector<char> seen(t.n + 1, 0);
  std::function<void(int)> dfs1 = [&](int v) {
    seen[v] = 1;
    for (int w : g[v])
      if (!seen[w]) dfs1(w);
    order.push_back(v);
  };
  for (int v = 1; v <= t.n; ++v)
    if (!seen[v]) dfs1(v);
  std::vector<int> comp(t.n + 1, 0);
  int ncomp = 0, size = 0;
  std::function<void(int)> dfs2 = [&](int v) {
    comp[v] = ncomp;
    ++size;
    for (int w : gr[v])
      if (!comp[w]) dfs2(w);
  };
  std::vector<int> sizes;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (comp[*it]) continue;
    ++ncomp;
    size = 0;
    dfs2(*it);
    sizes.push_back(size);
  }
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// A run state holding one triad system in its SparseSystem, with the
// solver logs in memory.
struct DirectFixture {
  RunState rs;
  int n = 0;
  int64_t lirn = 0, licn = 0;

  void allocate(int order, int64_t lirn_, int64_t licn_, int64_t mnz) {
    n = order;
    lirn = lirn_;
    licn = licn_;
    rs.dims.LIRN = lirn;
    rs.dims.LICN = licn;
    rs.dims.MNZ = mnz;
    auto& s = rs.sys;
    ASSERT_TRUE(s.CO.allocate(std::max(licn, mnz)));
    ASSERT_TRUE(s.ICN.allocate(std::max(licn, mnz)));
    ASSERT_TRUE(s.IRN.allocate(std::max(lirn, mnz)));
    ASSERT_TRUE(s.IWORK.allocate(mnz + 5 * int64_t(order) + 100));
    ASSERT_TRUE(s.IWORK5.allocate(5 * int64_t(order)));
    ASSERT_TRUE(s.NBRPTR.allocate(9 * int64_t(order)));
    ASSERT_TRUE(s.WORKR1.allocate(2 * int64_t(order)));
    ASSERT_TRUE(s.WORKR2.allocate(5 * int64_t(order)));
    ASSERT_TRUE(rs.prim.RES.allocate(2 * int64_t(order)));
    ASSERT_TRUE(rs.prim.DX.allocate(2 * int64_t(order)));
    if (!rs.files.LINEQ.is_open()) rs.files.LINEQ.open_text("LINEQ", "");
    if (!rs.files.out.is_open()) rs.files.out.open_text("standard output", "");
    if (!rs.files.VERS.is_open()) rs.files.VERS.open_text("VERS", "");
  }
  // Triads into IRN / ICN (or IWORK for the columns) / CO.
  void load(const Triads& t, bool cols_in_iwork = false) {
    auto& s = rs.sys;
    for (int64_t k = 1; k <= t.nz(); ++k) {
      s.IRN(k) = t.row[k - 1];
      (cols_in_iwork ? s.IWORK(k) : s.ICN(k)) = t.col[k - 1];
      s.CO(k) = t.val[k - 1];
    }
    s.NZ = t.nz();
  }
  Vec<int> keep() { return vec(rs.sys.IWORK5, 5 * int64_t(n)); }
  Vec<int> column(int c) { return keep().column(c, n); }
  int analyse(double u = 0.1) {
    int iflag = 99;
    auto& s = rs.sys;
    MA28A(rs, n, s.NZ, vec(s.CO, licn), licn, vec(s.IRN, lirn), lirn, vec(s.ICN, licn), u, keep(),
          vec(s.NBRPTR, 9 * int64_t(n)), vec(s.WORKR1), iflag);
    return iflag;
  }
  int refactorise() {
    int iflag = 99;
    auto& s = rs.sys;
    MA28B(rs, n, s.NZ, vec(s.CO, licn), licn, vec(s.IRN), vec(s.IWORK), vec(s.ICN, licn), keep(),
          vec(s.NBRPTR, 9 * int64_t(n)), vec(s.WORKR1), iflag);
    return iflag;
  }
  std::vector<double> solve(const std::vector<double>& b) {
    auto& s = rs.sys;
    for (int i = 1; i <= n; ++i) rs.prim.RES(i) = b[i - 1];
    MA28S(rs, n, vec(s.CO, licn), licn, vec(s.ICN, licn), keep(), vec(rs.prim.RES, n),
          vec(s.WORKR1), 1);
    return std::vector<double>(rs.prim.RES.data(), rs.prim.RES.data() + n);
  }
  // Orders of the diagonal blocks of the stored analysis, sorted.
  std::vector<int> stored_block_orders() {
    std::vector<int> sizes;
    int start = 1;
    for (int k = 1; k <= n; ++k)
      if (column(2)(k) < 0 || k == n) {
        sizes.push_back(k - start + 1);
        start = k + 1;
      }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
  }
  std::vector<std::string> lines(RecordFile& f) {
    std::vector<std::string> v;
    std::string s = f.contents(), cur;
    for (char c : s) {
      if (c == '\n') {
        v.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    return v;
  }
};

inline std::vector<double> rhs_for(int n, uint64_t seed) {
  Rng g(seed);
  std::vector<double> b(n);
  for (double& v : b) v = 2.0 * g.uniform() - 1.0;
  return b;
}

}  // namespace mirtal::test
