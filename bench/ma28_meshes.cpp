// The sparse direct solver on 2-D and 3-D mesh systems of growing size,
// beside SuiteSparse KLU and UMFPACK on the same matrices, in one run.
//
// Per matrix, per iteration: MA28 analysis + factorisation + solve, MA28
// refactorisation + solve, KLU analysis + factorisation + solve, KLU
// refactorisation + solve, UMFPACK symbolic + numeric + solve. Counters:
// milliseconds of each, the ratios MA28 / KLU and MA28 / UMFPACK, and the
// stored factor entries of each (off-diagonal blocks included, unit
// diagonals of L not counted). At the end, per family of meshes, the growth
// exponents of the times in N beside KLU's, and a closing note on where the
// analysis spends its time: its cost in refactorisations of the same matrix,
// of which one is the elimination itself (the refactorisation repeats its
// arithmetic on the same pattern) and the rest the pivot search and the
// bookkeeping of lists and storage.
#include <benchmark/benchmark.h>

extern "C" {
#include <klu.h>
#include <umfpack.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "solvers/ma28.h"

namespace {

using mirtal::Array1;
using mirtal::RunState;
using mirtal::vec;

struct Mesh {
  int n = 0;
  std::vector<int> row, col;
  std::vector<double> val;
};

// The flow Jacobian pattern: diagonal triads first, then both terms of every
// connection to a face neighbour; non-symmetric, weakly diagonally dominant.
Mesh make_mesh(int nx, int ny, int nz) {
  Mesh m;
  m.n = nx * ny * nz;
  std::vector<double> diag(m.n + 1, 0.0);
  for (int i = 1; i <= m.n; ++i) {
    m.row.push_back(i);
    m.col.push_back(i);
    m.val.push_back(0.0);
  }
  uint64_t s = 12345;
  auto uniform = [&s] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return (s >> 11) * 0x1.0p-53;
  };
  auto id = [&](int x, int y, int z) { return 1 + x + nx * (y + ny * z); };
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        const int a = id(x, y, z);
        const int nb[3] = {x + 1 < nx ? id(x + 1, y, z) : 0, y + 1 < ny ? id(x, y + 1, z) : 0,
                           z + 1 < nz ? id(x, y, z + 1) : 0};
        for (int b : nb) {
          if (b == 0) continue;
          double c = 1.0 + uniform(), up = 0.5 * uniform();
          m.row.push_back(a), m.col.push_back(b), m.val.push_back(-c);
          m.row.push_back(b), m.col.push_back(a), m.val.push_back(-(c + up));
          diag[a] += c;
          diag[b] += c + up;
        }
      }
  for (int i = 1; i <= m.n; ++i) m.val[i - 1] = diag[i] + 0.1;
  return m;
}

// Compressed columns (0-based) for SuiteSparse.
struct Csc {
  std::vector<int> p, i;
  std::vector<double> x;
};
Csc to_csc(const Mesh& m) {
  Csc c;
  const size_t nz = m.row.size();
  c.p.assign(m.n + 1, 0);
  for (size_t k = 0; k < nz; ++k) ++c.p[m.col[k]];
  for (int j = 0; j < m.n; ++j) c.p[j + 1] += c.p[j];
  c.i.resize(nz);
  c.x.resize(nz);
  std::vector<int> next(c.p.begin(), c.p.end() - 1);
  for (size_t k = 0; k < nz; ++k) {
    int q = next[m.col[k] - 1]++;
    c.i[q] = m.row[k] - 1;
    c.x[q] = m.val[k];
  }
  // Rows in increasing order inside each column.
  for (int j = 0; j < m.n; ++j) {
    std::vector<std::pair<int, double>> e;
    for (int q = c.p[j]; q < c.p[j + 1]; ++q) e.push_back({c.i[q], c.x[q]});
    std::sort(e.begin(), e.end());
    for (int q = c.p[j]; q < c.p[j + 1]; ++q) c.i[q] = e[q - c.p[j]].first, c.x[q] = e[q - c.p[j]].second;
  }
  return c;
}

// MA28 with the arrays of a run state, sized from a first roomy analysis.
struct Ma28 {
  RunState rs;
  const Mesh& m;
  int64_t lirn = 0, licn = 0;
  explicit Ma28(const Mesh& mesh) : m(mesh) {
    const int64_t nz = static_cast<int64_t>(m.row.size());
    size(60 * nz, 60 * nz);
    if (analyse() != 0) std::abort();
    // Room for the factors with a margin, as a run would be dimensioned.
    size(rs.solver.ma28.MINIRN * 5 / 4, rs.solver.ma28.MINICN * 5 / 4);
  }
  void size(int64_t ir, int64_t ic) {
    lirn = std::max<int64_t>(ir, m.row.size());
    licn = std::max<int64_t>(ic, m.row.size());
    auto& s = rs.sys;
    const int64_t n = m.n;
    if (!s.CO.allocate(licn) || !s.ICN.allocate(licn) || !s.IRN.allocate(lirn) ||
        !s.IWORK.allocate(static_cast<int64_t>(m.row.size())) || !s.IWORK5.allocate(5 * n) ||
        !s.NBRPTR.allocate(9 * n) || !s.WORKR1.allocate(n) || !rs.prim.RES.allocate(n))
      std::abort();
  }
  void load(bool refactor) {
    auto& s = rs.sys;
    for (size_t k = 0; k < m.row.size(); ++k) {
      s.IRN(k + 1) = m.row[k];
      (refactor ? s.IWORK : s.ICN)(k + 1) = m.col[k];
      s.CO(k + 1) = m.val[k];
    }
    s.NZ = static_cast<int64_t>(m.row.size());
  }
  int analyse() {
    load(false);
    int iflag = 0;
    auto& s = rs.sys;
    mirtal::MA28A(rs, m.n, s.NZ, vec(s.CO, licn), licn, vec(s.IRN, lirn), lirn, vec(s.ICN, licn),
                  0.1, vec(s.IWORK5), vec(s.NBRPTR), vec(s.WORKR1), iflag);
    return iflag;
  }
  int refactorise() {
    load(true);
    int iflag = 0;
    auto& s = rs.sys;
    mirtal::MA28B(rs, m.n, s.NZ, vec(s.CO, licn), licn, vec(s.IRN), vec(s.IWORK),
                  vec(s.ICN, licn), vec(s.IWORK5), vec(s.NBRPTR), vec(s.WORKR1), iflag);
    return iflag;
  }
  void solve(const std::vector<double>& b) {
    auto& s = rs.sys;
    for (int i = 1; i <= m.n; ++i) rs.prim.RES(i) = b[i - 1];
    mirtal::MA28S(rs, m.n, vec(s.CO, licn), licn, vec(s.ICN, licn), vec(s.IWORK5),
                  vec(rs.prim.RES), vec(s.WORKR1), 1);
  }
  double entries() const { return static_cast<double>(rs.solver.ma28.LUSPAN[1]); }
};

// What each mesh measured, for the summary after all of them.
struct Result {
  std::string family;
  double n = 0, ma28 = 0, ma28b = 0, klu = 0, klu_re = 0;
};
std::vector<Result> g_results;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_meshes(benchmark::State& state, int nx, int ny, int nz) {
  const Mesh m = make_mesh(nx, ny, nz);
  Csc c = to_csc(m);
  std::vector<double> b(m.n, 1.0), x(m.n);
  Ma28 ma(m);

  klu_common common;
  klu_defaults(&common);
  double t_ma = 0, t_mb = 0, t_ka = 0, t_kr = 0, t_u = 0, fill_k = 0, fill_u = 0;
  double err_ma = 0, err_k = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (ma.analyse() != 0) state.SkipWithError("MA28A failed");
    ma.solve(b);
    t_ma += seconds_since(t0);

    t0 = std::chrono::steady_clock::now();
    if (ma.refactorise() != 0) state.SkipWithError("MA28B failed");
    ma.solve(b);
    t_mb += seconds_since(t0);
    benchmark::DoNotOptimize(ma.rs.prim.RES.data());

    t0 = std::chrono::steady_clock::now();
    klu_symbolic* sym = klu_analyze(m.n, c.p.data(), c.i.data(), &common);
    klu_numeric* num = klu_factor(c.p.data(), c.i.data(), c.x.data(), sym, &common);
    x = b;
    klu_solve(sym, num, m.n, 1, x.data(), &common);
    t_ka += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    klu_refactor(c.p.data(), c.i.data(), c.x.data(), sym, num, &common);
    x = b;
    klu_solve(sym, num, m.n, 1, x.data(), &common);
    t_kr += seconds_since(t0);
    fill_k = double(num->lnz) + num->unz - m.n + num->nzoff;
    klu_free_numeric(&num, &common);
    klu_free_symbolic(&sym, &common);

    t0 = std::chrono::steady_clock::now();
    void *usym = nullptr, *unum = nullptr;
    umfpack_di_symbolic(m.n, m.n, c.p.data(), c.i.data(), c.x.data(), &usym, nullptr, nullptr);
    umfpack_di_numeric(c.p.data(), c.i.data(), c.x.data(), usym, &unum, nullptr, nullptr);
    std::vector<double> xu(m.n);
    umfpack_di_solve(UMFPACK_A, c.p.data(), c.i.data(), c.x.data(), xu.data(), b.data(), unum,
                     nullptr, nullptr);
    t_u += seconds_since(t0);
    int lnz = 0, unz = 0, nr = 0, nc = 0, udiag = 0;
    umfpack_di_get_lunz(&lnz, &unz, &nr, &nc, &udiag, unum);
    fill_u = double(lnz) + unz - m.n;
    umfpack_di_free_numeric(&unum);
    umfpack_di_free_symbolic(&usym);

    err_ma = err_k = 0;
    double xmax = 0;
    for (int i = 0; i < m.n; ++i) {
      err_ma = std::max(err_ma, std::fabs(ma.rs.prim.RES(i + 1) - xu[i]));
      err_k = std::max(err_k, std::fabs(x[i] - xu[i]));
      xmax = std::max(xmax, std::fabs(xu[i]));
    }
    err_ma /= xmax;
    err_k /= xmax;
  }
  const double it = static_cast<double>(state.iterations());
  // The library runs a benchmark more than once while it settles its
  // iteration count: the last run of a mesh is the one reported.
  const Result r{nz > 1 ? "seven-point" : "five-point", double(m.n), t_ma / it, t_mb / it,
                 t_ka / it, t_kr / it};
  if (!g_results.empty() && g_results.back().family == r.family && g_results.back().n == r.n)
    g_results.back() = r;
  else
    g_results.push_back(r);
  state.counters["N"] = m.n;
  state.counters["NZ"] = static_cast<double>(m.row.size());
  state.counters["ma28_ms"] = 1e3 * t_ma / it;
  state.counters["ma28b_ms"] = 1e3 * t_mb / it;
  state.counters["klu_ms"] = 1e3 * t_ka / it;
  state.counters["klu_re_ms"] = 1e3 * t_kr / it;
  state.counters["umf_ms"] = 1e3 * t_u / it;
  state.counters["ma28/klu"] = t_ma / t_ka;
  state.counters["ma28b/klu_re"] = t_mb / t_kr;
  state.counters["ma28/umf"] = t_ma / t_u;
  state.counters["fill_ma28"] = ma.entries();
  state.counters["fill_klu"] = fill_k;
  state.counters["fill_umf"] = fill_u;
  state.counters["fill_ma28/klu"] = ma.entries() / fill_k;
  state.counters["dx_ma28"] = err_ma;  // largest difference from UMFPACK's solution, relative
  state.counters["dx_klu"] = err_k;
}

}  // namespace

int main(int argc, char** argv) {
  const int sizes2[][3] = {{24, 24, 1}, {32, 32, 1}, {48, 48, 1},
                           {64, 64, 1}, {96, 96, 1}, {128, 128, 1}};
  const int sizes3[][3] = {{6, 6, 6},    {8, 8, 8},    {10, 10, 10},
                           {12, 12, 12}, {14, 14, 14}, {16, 16, 16}};
  for (auto& s : sizes2) {
    char name[64];
    std::snprintf(name, sizeof name, "mesh2d/%dx%d", s[0], s[1]);
    benchmark::RegisterBenchmark(name, BM_meshes, s[0], s[1], s[2])->Unit(benchmark::kMillisecond);
  }
  for (auto& s : sizes3) {
    char name[64];
    std::snprintf(name, sizeof name, "mesh3d/%dx%dx%d", s[0], s[1], s[2]);
    benchmark::RegisterBenchmark(name, BM_meshes, s[0], s[1], s[2])->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Growth exponents between successive sizes: t ~ N^e.
  std::printf("\n%-12s %7s %10s %10s %10s %8s %8s %8s %8s\n", "mesh", "N", "MA28 ms",
              "MA28B ms", "KLU ms", "A/B", "e(MA28)", "e(MA28B)", "e(KLU)");
  const Result* prev = nullptr;
  for (const Result& r : g_results) {
    const bool same = prev && prev->family == r.family;
    std::printf("%-12s %7.0f %10.2f %10.3f %10.3f %8.1f", r.family.c_str(), r.n, 1e3 * r.ma28,
                1e3 * r.ma28b, 1e3 * r.klu, r.ma28 / r.ma28b);
    if (same) {
      const double ln = std::log(r.n / prev->n);
      std::printf(" %8.2f %8.2f %8.2f\n", std::log(r.ma28 / prev->ma28) / ln,
                  std::log(r.ma28b / prev->ma28b) / ln, std::log(r.klu / prev->klu) / ln);
    } else {
      std::printf("\n");
    }
    prev = &r;
  }
  for (const char* fam : {"five-point", "seven-point"}) {
    const Result* last = nullptr;
    for (const Result& r : g_results)
      if (r.family == fam) last = &r;
    if (!last) continue;
    const double a = last->ma28 / last->ma28b;
    std::printf("\nNote, %s N = %.0f: the analysis with its solve costs %.1f refactorisations "
                "with their solve. One of them is the elimination, which the refactorisation "
                "repeats on the same pattern; the other %.1f (%.0f%% of the analysis) go to "
                "the pivot search and to keeping the count lists, the column file and the "
                "storage of the rows.\n",
                fam, last->n, a, a - 1.0, 100.0 * (a - 1.0) / a);
  }
  return 0;
}
