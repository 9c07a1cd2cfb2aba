// The default solver on the seven-point system of 100^3 unknowns: the time of
// one iteration beside the time the machine needs just to stream, pass by
// pass, what one iteration must read and write (the matrix and the factors
// twice, 17 vector reads and 12 vector writes), measured in the same run,
// and the ratio, also against the reads alone. Then the set-up of one solve
// from the triads as the assembly leaves them (the conversion to the column
// format and the incomplete factorisation) beside the iteration and beside
// the factorisation alone, for a solve that finds the order of the column
// format kept by an earlier one and for the first, with the conversion by
// the plain sort of every entry (what it costs without its scratch) for
// comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/solver_state.h"
#include "solvers/iterative.h"

namespace {

using mirtal::Vec;

constexpr int kSide = 100;
constexpr int kIterations = 20;

struct Problem {
  int N = 0;
  int64_t NNZ = 0;
  std::vector<int> irn, icn, iwork;
  std::vector<double> co, rwork, rhs, soln;
};

// Diffusion with an upwinded advection along +x (a flow-like, non-symmetric
// system), diagonal triads first as the assemblers write them.
Problem build() {
  Problem p;
  const int n = kSide;
  p.N = n * n * n;
  auto id = [n](int x, int y, int z) { return 1 + x + n * (y + n * z); };
  std::vector<int> ri, ci;
  std::vector<double> v;
  for (int i = 1; i <= p.N; ++i) {
    ri.push_back(i);
    ci.push_back(i);
    v.push_back(6.0 + 0.5 + 1e-3);
  }
  for (int z = 0; z < n; ++z)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const int i = id(x, y, z);
        const int nb[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z},
                              {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
        for (int k = 0; k < 6; ++k) {
          const int X = nb[k][0], Y = nb[k][1], Z = nb[k][2];
          if (X < 0 || Y < 0 || Z < 0 || X >= n || Y >= n || Z >= n) continue;
          ri.push_back(i);
          ci.push_back(id(X, Y, Z));
          v.push_back(k == 0 ? -1.5 : -1.0);
        }
      }
  p.NNZ = int64_t(ri.size());
  p.irn = ri;
  p.icn = ci;
  p.icn.resize(std::max<int64_t>(p.NNZ, p.N + 1));
  p.co = v;
  p.rhs.assign(p.N, 1.0);
  p.soln.assign(p.N, 0.0);
  p.rwork.assign(p.NNZ + 8 * int64_t(p.N) + 1, 0.0);
  p.iwork.assign(p.NNZ + 4 * int64_t(p.N) + 13, 0);
  return p;
}

mirtal::IterativeArgs args(Problem& p) {
  mirtal::IterativeArgs a;
  a.N = p.N;
  a.RHS = Vec<const double>(p.rhs.data(), p.N);
  a.SOLN = Vec<double>(p.soln.data(), p.N);
  a.NNZ = p.NNZ;
  a.IRN = Vec<int>(p.irn.data(), int64_t(p.irn.size()));
  a.ICN = Vec<int>(p.icn.data(), int64_t(p.icn.size()));
  a.CO = Vec<double>(p.co.data(), int64_t(p.co.size()));
  a.RWORK = Vec<double>(p.rwork.data(), int64_t(p.rwork.size()));
  a.IWORK = Vec<int>(p.iwork.data(), int64_t(p.iwork.size()));
  return a;
}

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds of one solve with the iteration limit `maxit` (the tolerance is
// out of reach, so it runs them all), on the converted matrix.
double solve_seconds(Problem& p, int maxit) {
  std::fill(p.soln.begin(), p.soln.end(), 0.0);
  double TOLER = 0.0, ERR = 0.0;
  int ITER = 0, IERR = 0;
  const double t0 = seconds_now();
  mirtal::DSLUCS(args(p), TOLER, maxit, ITER, ERR, IERR);
  const double t = seconds_now() - t0;
  if (ITER != maxit + 1) std::fprintf(stderr, "unexpected end: ITER %d IERR %d\n", ITER, IERR);
  return t;
}

struct Span {
  void* p;
  int64_t bytes;
};
struct Pass {
  std::vector<Span> reads, writes;
};

// The passes one iteration cannot do without, with what each must read and
// write: the directions (r, q, p in; u, p out), the product (the matrix and
// p in; y out), the forward solve (L and y in; w out), the backward solve
// (U, the pivots and w in; w out), sigma (r0 and w), the update of q, w and
// x (u, w, x in; q, w, x out), the second product (the matrix and w in; y
// out), the two solves again, and the update of r with its norm and r0 . r
// (r, w, r0 in; r out): the matrix and the factors twice, 17 vector reads
// and 12 vector writes of N values. What the code reads or writes beyond
// that (a product's clearing of y, say) is not counted.
std::vector<Pass> iteration_passes(Problem& p) {
  const int N = p.N;
  int* iw = p.iwork.data();
  double* rw = p.rwork.data();
  const int64_t NL = iw[5] - iw[4], NU = iw[3] - iw[2], n = N, n1 = N + 1;
  const Span ptr{p.icn.data(), 4 * n1}, rows{p.irn.data(), 4 * p.NNZ}, vals{p.co.data(), 8 * p.NNZ};
  const Span lptr{iw + (iw[0] - 1), 4 * n1}, lcol{iw + (iw[1] - 1), 4 * NL},
      urow{iw + (iw[2] - 1), 4 * NU}, uptr{iw + (iw[3] - 1), 4 * n1},
      lval{rw + (iw[4] - 1), 8 * NL}, pivinv{rw + (iw[5] - 1), 8 * n}, uval{rw + (iw[6] - 1), 8 * NU};
  double* v0 = rw + (NL + NU + N);
  auto v = [&](int k) { return Span{v0 + int64_t(k) * N, 8 * n}; };
  const Span r = v(0), r0 = v(1), pd = v(2), q = v(3), u = v(4), w = v(5), y = v(6),
             x{p.soln.data(), 8 * n};
  const Pass forward{{lptr, lcol, lval, y}, {w}}, backward{{uptr, urow, uval, pivinv, w}, {w}};
  return {{{r, q, pd}, {u, pd}},
          {{ptr, rows, vals, pd}, {y}},
          forward,
          backward,
          {{r0, w}, {}},
          {{u, w, x}, {q, w, x}},
          {{ptr, rows, vals, w}, {y}},
          forward,
          backward,
          {{r, w, r0}, {r}}};
}

// Each pass reads its spans as 64-bit words with independent sums, so that
// only the memory limits the rate, and writes its spans with plain stores
// (unless `reads_only`, the bound of a machine whose writes were free).
uint64_t stream(const std::vector<Pass>& passes, bool reads_only) {
  uint64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  for (const Pass& pass : passes) {
    for (const Span& s : pass.reads) {
      const uint64_t* w = static_cast<const uint64_t*>(s.p);
      const int64_t n = s.bytes / 8;
      int64_t i = 0;
      for (; i + 4 <= n; i += 4) {
        a0 += w[i];
        a1 += w[i + 1];
        a2 += w[i + 2];
        a3 += w[i + 3];
      }
      for (; i < n; ++i) a0 += w[i];
    }
    if (reads_only) continue;
    for (const Span& s : pass.writes) {
      uint64_t* w = static_cast<uint64_t*>(s.p);
      const int64_t n = s.bytes / 8;
      for (int64_t i = 0; i < n; ++i) w[i] = a0 + uint64_t(i);
    }
  }
  return a0 + a1 + a2 + a3;
}

void BM_DslucsIterationVersusStream(benchmark::State& state) {
  static Problem p = build();
  // First solve: the conversion in place; later solves find the column format.
  solve_seconds(p, 0);
  const std::vector<Pass> passes = iteration_passes(p);
  int64_t read = 0, written = 0;
  for (const Pass& s : passes) {
    for (const Span& r : s.reads) read += r.bytes;
    for (const Span& w : s.writes) written += w.bytes;
  }

  // The best of several of each, taken in turns: other work on the machine
  // only ever slows a measurement down.
  double best_setup = 1e30, best_full = 1e30, best_stream = 1e30, best_reads = 1e30;
  for (auto _ : state) {
    best_setup = std::min(best_setup, solve_seconds(p, 0));
    best_full = std::min(best_full, solve_seconds(p, kIterations));
    for (int k = 0; k < 3; ++k) {
      double t0 = seconds_now();
      benchmark::DoNotOptimize(stream(passes, false));
      best_stream = std::min(best_stream, seconds_now() - t0);
      t0 = seconds_now();
      benchmark::DoNotOptimize(stream(passes, true));
      best_reads = std::min(best_reads, seconds_now() - t0);
    }
  }
  const double best_iter = (best_full - best_setup) / kIterations;
  state.counters["iteration_ms"] = best_iter * 1e3;
  state.counters["stream_ms"] = best_stream * 1e3;
  state.counters["GB_per_s"] = double(read + written) / best_stream * 1e-9;
  state.counters["ratio"] = best_iter / best_stream;
  std::printf("DSLUCS, N = %d, NNZ = %lld: %.3f ms per iteration, %.3f ms to stream its passes "
              "(%.1f MB read, %.1f MB written); ratio %.2f (target at most 1.2); against its "
              "reads alone (%.3f ms) %.2f\n",
              p.N, static_cast<long long>(p.NNZ), best_iter * 1e3, best_stream * 1e3,
              double(read) * 1e-6, double(written) * 1e-6, best_iter / best_stream,
              best_reads * 1e3, best_iter / best_reads);
}

BENCHMARK(BM_DslucsIterationVersusStream)->Iterations(6)->Unit(benchmark::kMillisecond);

// The set-up of one solve: conversion of fresh triads and the incomplete
// factorisation, as every solve of a run does it, with the order of the
// column format kept from an earlier solve of the same pattern (every solve
// but a run's first), and the first solve's, which makes that order.
void BM_DslucsSetUp(benchmark::State& state) {
  static Problem p = build();
  const Problem triads = p;  // as the assembly leaves them
  solve_seconds(p, 0);
  mirtal::ColumnOrder order;
  auto setup = [&](Problem& q, mirtal::ColumnOrder* kept) {
    mirtal::IterativeArgs a = args(q);
    a.order = kept;
    int ITER = 0, IERR = 0;
    double ERR = 0;
    mirtal::IluLayout lay;
    const double t0 = seconds_now();
    mirtal::ilu_setup("DSLUCS", a, 10, 7 * int64_t(q.N), ITER, ERR, IERR, lay);
    return seconds_now() - t0;
  };
  double best_full = 1e30, best_none = 1e30, best_setup = 1e30, best_first = 1e30,
         best_ilu = 1e30, best_sorted = 1e30;
  for (auto _ : state) {
    best_full = std::min(best_full, solve_seconds(p, kIterations));
    best_none = std::min(best_none, solve_seconds(p, 0));
    for (int k = 0; k < 3; ++k) {
      Problem q = triads;
      mirtal::ColumnOrder fresh;
      best_first = std::min(best_first, setup(q, &fresh));
      q = triads;
      setup(q, &order);  // the run's first solve
      q = triads;
      best_setup = std::min(best_setup, setup(q, &order));
      // The factorisation alone, on the converted matrix.
      mirtal::IterativeArgs a = args(q);
      double t0 = seconds_now();
      mirtal::iluset_at(q.N, a.IRN, a.ICN, a.CO, a.RWORK, a.IWORK);
      best_ilu = std::min(best_ilu, seconds_now() - t0);
      // The conversion by the plain sort, without scratch.
      Problem r = triads;
      a = args(r);
      t0 = seconds_now();
      mirtal::TRICOL(r.N, r.NNZ, a.IRN, a.ICN, a.CO, nullptr);
      best_sorted = std::min(best_sorted, seconds_now() - t0 + best_ilu);
    }
  }
  const double best_iter = (best_full - best_none) / kIterations;
  state.counters["setup_ms"] = best_setup * 1e3;
  state.counters["first_setup_ms"] = best_first * 1e3;
  state.counters["ilu_ms"] = best_ilu * 1e3;
  state.counters["iteration_ms"] = best_iter * 1e3;
  std::printf("DSLUCS set-up, N = %d: %.1f ms, %.2f iterations (target at most 6) and %.2f times "
              "the incomplete factorisation alone (%.1f ms; target at most 2); a run's first, "
              "which keeps the order of the column format, %.1f ms, %.2f times; with the "
              "conversion by the plain sort it would be %.1f ms, %.2f iterations\n",
              p.N, best_setup * 1e3, best_setup / best_iter, best_setup / best_ilu,
              best_ilu * 1e3, best_first * 1e3, best_first / best_ilu, best_sorted * 1e3,
              best_sorted / best_iter);
}

BENCHMARK(BM_DslucsSetUp)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
