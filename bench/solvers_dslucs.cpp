// The default solver on the seven-point system of 100^3 unknowns: the time of
// one iteration beside the time the machine needs just to read, once, every
// array that one iteration reads (the matrix and the factors twice, the
// vectors 17 times), measured in the same run, and the ratio. Then the
// set-up of one solve from the triads as the assembly leaves them (the
// conversion to the column format and the incomplete factorisation) beside
// the iteration and beside the factorisation alone, for a solve that finds
// the order of the column format kept by an earlier one and for the first,
// with the conversion by the plain sort of every entry (what it costs
// without its scratch) for comparison.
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
  const void* p;
  int64_t bytes;
  int times;
};

// What one iteration reads: the matrix (column pointers, rows, values) and
// the factors (pointers, indices, values, pivots) twice each, and 17 vector
// reads of N values: r 2 (the directions, the update of r with its norm and
// r0 . r), r0 2 (sigma, that update), p 2 (the directions, the product),
// q 1, u 1, w 6 (the two backward solves, sigma, the update of q, w and x,
// the second product, the update of r), y 2 (the two forward solves), x 1.
std::vector<Span> iteration_reads(const Problem& p) {
  const int N = p.N;
  const int* iw = p.iwork.data();
  const double* rw = p.rwork.data();
  const int64_t NL = iw[5] - iw[4], NU = iw[3] - iw[2];
  std::vector<Span> s;
  s.push_back({p.icn.data(), 4 * int64_t(N + 1), 2});
  s.push_back({p.irn.data(), 4 * p.NNZ, 2});
  s.push_back({p.co.data(), 8 * p.NNZ, 2});
  s.push_back({iw + (iw[0] - 1), 4 * int64_t(N + 1), 2});  // LPTR
  s.push_back({iw + (iw[1] - 1), 4 * NL, 2});              // LCOL
  s.push_back({iw + (iw[2] - 1), 4 * NU, 2});              // UROW
  s.push_back({iw + (iw[3] - 1), 4 * int64_t(N + 1), 2});  // UPTR
  s.push_back({rw + (iw[4] - 1), 8 * (NL + NU + N), 2});   // LVAL, PIVINV, UVAL
  const double* v0 = rw + (NL + NU + N);
  const int times[7] = {2, 2, 2, 1, 1, 6, 2};  // r, r0, p, q, u, w, y
  for (int k = 0; k < 7; ++k) s.push_back({v0 + int64_t(k) * N, 8 * int64_t(N), times[k]});
  s.push_back({p.soln.data(), 8 * int64_t(N), 1});
  return s;
}

// Reads the spans as 64-bit words with independent sums, so that only the
// memory limits the rate.
uint64_t stream(const std::vector<Span>& spans) {
  uint64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  for (const Span& s : spans)
    for (int t = 0; t < s.times; ++t) {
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
  return a0 + a1 + a2 + a3;
}

void BM_DslucsIterationVersusStream(benchmark::State& state) {
  static Problem p = build();
  // First solve: the conversion in place; later solves find the column format.
  solve_seconds(p, 0);
  const std::vector<Span> reads = iteration_reads(p);
  int64_t bytes = 0;
  for (const Span& s : reads) bytes += s.bytes * s.times;

  double best_iter = 1e30, best_stream = 1e30;
  for (auto _ : state) {
    const double setup = solve_seconds(p, 0);
    const double full = solve_seconds(p, kIterations);
    best_iter = std::min(best_iter, (full - setup) / kIterations);
    for (int k = 0; k < 3; ++k) {
      const double t0 = seconds_now();
      benchmark::DoNotOptimize(stream(reads));
      best_stream = std::min(best_stream, seconds_now() - t0);
    }
  }
  state.counters["iteration_ms"] = best_iter * 1e3;
  state.counters["stream_ms"] = best_stream * 1e3;
  state.counters["GB_per_s"] = double(bytes) / best_stream * 1e-9;
  state.counters["ratio"] = best_iter / best_stream;
  std::printf("DSLUCS, N = %d, NNZ = %lld: %.3f ms per iteration, %.3f ms to stream %.1f MB; "
              "ratio %.2f (target at most 2)\n",
              p.N, static_cast<long long>(p.NNZ), best_iter * 1e3, best_stream * 1e3,
              double(bytes) * 1e-6, best_iter / best_stream);
}

BENCHMARK(BM_DslucsIterationVersusStream)->Iterations(3)->Unit(benchmark::kMillisecond);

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
  double best_iter = 1e30, best_setup = 1e30, best_first = 1e30, best_ilu = 1e30,
         best_sorted = 1e30;
  for (auto _ : state) {
    best_iter = std::min(best_iter, (solve_seconds(p, kIterations) - solve_seconds(p, 0)) /
                                        kIterations);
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

BENCHMARK(BM_DslucsSetUp)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
