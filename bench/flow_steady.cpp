// Whole flow runs to steady state on 3-D saturated blocks of about 10^4,
// 10^5 and 10^6 elements (20 cells between two faces held at 3e5 and 2e5 Pa,
// the other two directions growing), with the default linear solver. The
// program runs in-process from a deck held in memory, with MESH and INCON
// files written beside it; the executive's callees are timed one by one.
// Reports per size the Newton iterations and linear solves, the time per
// Newton iteration, the time per call and element of the assembly, the
// properties and the linear solver, their shares of the run, and the time
// per Newton iteration and element outside the linear solver as a ratio to that of the smallest block (flat
// means the work there grows linearly with the mesh). Then the banded solver
// on a block of 20 elements declaring 100 and 2*10^7 connections: the time
// per Newton iteration of the executive (the allocation happens before it)
// and the ratio of the two, which is 1 when the solver's work follows the
// mesh and not the declared capacity.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "block_mesh.h"
#include "common/run_state.h"
#include "flow/cycit.h"
#include "in_process.h"

namespace {

using namespace mirtal;
using bench::Block;
using bench::connection_record;
using bench::name_of;
using bench::timed;

void write_files(const Block& b, const std::filesystem::path& dir) {
  char rec[128];
  {
    std::ofstream f(dir / "MESH", std::ios::binary);
    f << "ELEME\n";
    for (long n = 0; n < b.active() + b.boundary(); ++n) {
      std::snprintf(rec, sizeof rec, "%s%10s%5d%10s\n", name_of(n).c_str(), "", 1,
                    n < b.active() ? "1." : "0.");
      f << rec;
    }
    f << "\nCONNE\n";
    b.for_each_connection([&](long a, long c, int isot) { f << connection_record(a, c, isot); });
    f << "\n";
  }
  std::ofstream f(dir / "INCON", std::ios::binary);
  f << "INCON\n";
  for (long n = b.active(); n < b.active() + b.boundary(); ++n) {
    std::snprintf(rec, sizeof rec, "%s%10s%15.8E 0\n%20.13E\n", name_of(n).c_str(), "", 0.0,
                  n < b.active() + b.boundary() / 2 ? 3.0e5 : 2.0e5);
    f << rec;
  }
  f << "\n";
}

// declared: the connections the allocation header declares (0: those of the
// block); mop21: the linear solver.
std::string deck(const Block& b, long declared, int mop21) {
  char head[256];
  std::snprintf(head, sizeof head,
                "VORTAN/MIRTAL MEMORY ALLOCATION\n%10ld%10ld 5\n         1         1\n"
                "         2\n         0\n",
                b.active() + b.boundary(), declared > 0 ? declared : b.connections());
  std::string param = "20 1 100   01000000000000000000000000000\n";
  param[15 + 21] = static_cast<char>('0' + mop21);  // MOP(k) in column 16 + k
  // 20 Newton iterations at most, first step 1e10 s (the flow settles in it),
  // saturated sand, default water properties, default solver.
  return std::string(head) +
         "Benchmark: steady flow through a 3-D saturated block\n"
         "ROCKS\n"
         "SAND1    1    2650.      0.35    1.E-12    1.E-12    1.E-12\n"
         "\n"
         "\n"
         "PARAM\n" +
         param +
         "0.        0.        1.E10\n"
         "1.E-5\n"
         "2.5E5\n"
         "START\n"
         "ENDCY\n";
}

struct Timing {
  double multi = 0, eos = 0, lineq = 0, cycit = 0;
  long multi_calls = 0, eos_calls = 0, lineq_calls = 0;
};

Timing run(const Block& b, const std::filesystem::path& dir, double& middle, int& iterations,
           long declared = 0, int mop21 = 0) {
  bench::fresh_folder(dir);
  write_files(b, dir);
  static Timing t;
  t = Timing{};
  RunState rs;
  Stages stages;
  stages.CYCIT = [](RunState& s) {
    const FlowCalls real = flow_calls();
    FlowCalls f;
    f.MULTI = [real](RunState& r, int mode, double DELFOR) {
      t.multi += timed([&] { real.MULTI(r, mode, DELFOR); });
      ++t.multi_calls;
    };
    f.EOS = [real](RunState& r) {
      t.eos += timed([&] { real.EOS(r); });
      ++t.eos_calls;
    };
    f.LINEQ = [real](RunState& r, int kind, const Rebuild& rebuild) {
      t.lineq += timed([&] { real.LINEQ(r, kind, rebuild); });
      ++t.lineq_calls;
    };
    f.WRISAV = real.WRISAV;
    t.cycit = timed([&] { CYCIT(s, {f, {}}); });
  };
  const int status = bench::run_deck(rs, dir, deck(b, declared, mop21), stages);
  if (status != 0) {
    std::fprintf(stderr, "the run of %ld elements ended with status %d\n", b.active(), status);
    std::exit(1);
  }
  middle = rs.elem.X1CONV(b.id(b.nx / 2, b.ny / 2, b.nz / 2) + 1);
  iterations = rs.step.ITERC;
  return t;
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "mirtal_bench_flow_steady";
  double middle = 0;
  int iterations = 0;
  run(bench::kWarmUp, dir, middle, iterations);  // warm-up
  std::printf("%9s %6s %6s %8s | %23s | %24s | %8s %8s\n", "elements", "Newton", "solves",
              "ms per", "us per call per element", "share of the run (%)", "outside", "p(mid)");
  std::printf("%9s %6s %6s %8s | %7s %7s %7s | %5s %5s %6s %5s | %8s %8s\n", "", "iters", "",
              "iter", "assem", "props", "solver", "assem", "props", "solver", "rest", "ratio",
              "(Pa)");
  double base = 0;
  for (const Block& b : bench::kSizes) {
    const Timing t = run(b, dir, middle, iterations);
    const double n = double(b.active());
    const double rest = t.cycit - t.multi - t.eos - t.lineq;
    // Per Newton iteration and element, everything but the linear solver.
    const double outside = (t.cycit - t.lineq) / (double(iterations) * n);
    if (base == 0) base = outside;
    std::printf("%9ld %6d %6ld %8.1f | %7.3f %7.3f %7.3f | %5.1f %5.1f %6.1f %5.1f | %8.2f %8.0f\n",
                b.active(), iterations, t.lineq_calls, 1e3 * t.cycit / iterations,
                1e6 * t.multi / (t.multi_calls * n),
                1e6 * t.eos / (t.eos_calls * n), 1e6 * t.lineq / (t.lineq_calls * n),
                100 * t.multi / t.cycit, 100 * t.eos / t.cycit, 100 * t.lineq / t.cycit,
                100 * rest / t.cycit, outside / base, middle);
  }

  // The banded solver: the same small block, declared small and large.
  double per_iteration[2] = {0, 0};
  const long declared[2] = {100, 20000000};
  for (int k = 0; k < 2; ++k) {
    const Timing t = run(Block{20, 1, 1}, dir, middle, iterations, declared[k], 6);
    per_iteration[k] = t.cycit / iterations;
    std::printf("banded solver, 20 elements, %9ld connections declared: %d Newton iterations, "
                "%.3f ms per iteration\n",
                declared[k], iterations, 1e3 * per_iteration[k]);
  }
  std::printf("ratio of the time per Newton iteration, 2*10^7 / 100 declared: %.2f (target at "
              "most 2)\n",
              per_iteration[1] / per_iteration[0]);
  std::filesystem::remove_all(dir);
  return 0;
}
