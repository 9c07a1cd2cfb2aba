// A tracer on a frozen 3-D flow field: saturated blocks of about 10^4, 10^5
// and 10^6 elements (20 cells between two faces of boundary elements, the
// other two directions growing) whose uniform flow along x is read from a
// VELOC file written beside the deck (MOP(24) = 9) and declared steady. A
// solute enters from the boundary face at x = 0, sorbs, decays, diffuses
// and disperses (longitudinal and transverse dispersivities); it takes ten
// steps of 1e6 s, one sub-step per flow step, with the default linear
// solver, and the last eight count (the first ones touch the run's arrays
// for the first time). The program runs in-process and the tracer
// executive's callees are timed one by one; the smaller blocks run several
// times and the fastest run counts. Reports per size the Newton iterations
// and linear solves of the tracer, the time per sub-step and element, its
// split between the assembly (TMULTI), the dispersion tensor (DTNSOR), the
// linear solve (LINEQ) and the rest (commit, step limit), all shares
// measured in the same run, and the time per sub-step and element outside
// the linear solver as a ratio to that of the smallest block (flat means
// the work there grows linearly with the mesh). Every line of cells along x
// sees the same flow and inlet: the mass fraction of the second cell of the
// middle line is the same for all sizes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "block_mesh.h"
#include "common/run_state.h"
#include "common/veloc_layout.h"
#include "flow/cycit.h"
#include "in_process.h"
#include "tracer/tcycit.h"
#include "tracer/tracer_side.h"

namespace {

using namespace mirtal;
using bench::Block;
using bench::connection_record;
using bench::name_of;
using bench::timed;

constexpr double kDarcy = 1.0e-7, kRho = 1000.0, kPorosity = 0.35;

// MESH, INCON (the boundary faces, the inlet one with the solute) and
// VELOC (the flow of every connection, in the order of MESH).
void write_files(const Block& b, const std::filesystem::path& dir) {
  char rec[160];
  RecordFile veloc;
  veloc.open_new((dir / "VELOC").string());
  {
    std::ofstream f(dir / "MESH", std::ios::binary);
    f << "ELEME\n";
    // Element centres 1 m apart; the boundary faces one cell beyond the block.
    for (long n = 0; n < b.active() + b.boundary(); ++n) {
      long x, yz;
      if (n < b.active()) {
        x = n % b.nx;
        yz = n / b.nx;
      } else {
        const long face = n - b.active();
        x = face < b.boundary() / 2 ? -1 : b.nx;
        yz = face % (b.boundary() / 2);
      }
      std::snprintf(rec, sizeof rec, "%s%10s%5d%10s%20s%10.1f%10.1f%10.1f\n", name_of(n).c_str(),
                    "", 1, n < b.active() ? "1." : "0.", "", x + 0.5, yz % b.ny + 0.5,
                    yz / b.ny + 0.5);
      f << rec;
    }
    f << "\nCONNE\n";
    auto conn = [&](long a, long c, int isot) {
      f << connection_record(a, c, isot);
      FlowRecord r;
      r.AREA = 1.0;
      r.UPWT = 1.0;
      if (isot == 1) {  // from the first element into the second
        r.FLO = -kRho * kDarcy;
        r.FLUXD = -kDarcy;
        r.VEL = -kDarcy / kPorosity;
      }
      veloc_file::write_connection(veloc, r);
    };
    b.for_each_connection(conn);
    f << "\n";
  }
  veloc.close();
  std::ofstream f(dir / "INCON", std::ios::binary);
  f << "INCON\n";
  for (long n = b.active(); n < b.active() + b.boundary(); ++n) {
    const bool inlet = n < b.active() + b.boundary() / 2;
    std::snprintf(rec, sizeof rec, "%s%10s%15.8E 1\n%20.13E\n%20.13E\n%20.13E\n%20.13E\n",
                  name_of(n).c_str(), "", kPorosity, inlet ? 2.0e5 + 1.0 : 2.0e5,
                  inlet ? 1.0e-6 : 0.0, 0.0, 0.0);
    f << rec;
  }
  f << "\n";
}

std::string deck(const Block& b) {
  char head[256];
  std::snprintf(head, sizeof head,
                "VORTAN/MIRTAL MEMORY ALLOCATION\n%10ld%10ld 5\n         1         1\n"
                "         2\n         1\n",
                b.active() + b.boundary(), b.connections());
  // The flow of VELOC (MOP(24) = 9), balances only (NOPRNT 1); ten tracer
  // steps of 1e6 s, Courant number 0.29.
  std::string param = " 8 1  10   09999" + std::string(24, '0') + "\n";
  param[15 + 24] = '9';  // MOP(k) in column 16 + k
  std::string options = "    1   10    5    steady0" + std::string(19, ' ') + " 1\n";
  return std::string(head) +
         "Benchmark: a tracer on the frozen flow of a 3-D block\n"
         "ROCKS\n"
         "SAND1    1    2650.      0.35    1.E-12    1.E-12    1.E-12\n"
         "\n"
         "\n"
         "PARAM\n" +
         param +
         "0.        0.        1.E6      1.E6\n"
         "1.E-5\n"
         "2.E5\n"
         "TRACR\n" +
         options +
         "0 0 0 0 0 1.        0.1       CT C\n"
         "SOLUTSON  1  0  0  0  0  0    1.E-9     1.E9      1.        1.E-6\n"
         "  1 10   01.E-4\n"
         "0.5       0.05      1.\n"
         "START\n"
         "ENDCY\n";
}

struct Timing {
  double dispatch = 0, tmulti = 0, dtnsor = 0, lineq = 0;
  long dispatches = 0, tmulti_calls = 0, dtnsor_calls = 0, lineq_calls = 0;
  // The first two flow steps are left out.
  bool counts() const { return dispatches >= 2; }
};

Timing run(const Block& b, const std::filesystem::path& dir, long& substeps, double& second) {
  bench::fresh_folder(dir);
  write_files(b, dir);
  static Timing t;
  t = Timing{};
  RunState rs;
  Stages stages;
  stages.CYCIT = [](RunState& s) {
    const TracerCalls real = tracer_calls();
    TracerCalls c = real;
    c.DTNSOR = [real](RunState& r, int n, double WF, double WS) {
      const double d = timed([&] { real.DTNSOR(r, n, WF, WS); });
      if (t.counts()) t.dtnsor += d, ++t.dtnsor_calls;
    };
    c.TMULTI = [real](RunState& r, int n, double WF, double WS, int iteration, double ratio) {
      const double d = timed([&] { real.TMULTI(r, n, WF, WS, iteration, ratio); });
      if (t.counts()) t.tmulti += d, ++t.tmulti_calls;
    };
    c.LINEQ = [real](RunState& r, int kind, const Rebuild& rebuild) {
      const double d = timed([&] { real.LINEQ(r, kind, rebuild); });
      if (t.counts()) t.lineq += d, ++t.lineq_calls;
    };
    TracerSide side = tracer_side(c);
    const auto dispatch = side.dispatch;
    side.dispatch = [dispatch](RunState& r) {
      std::string failure;
      const double d = timed([&] { failure = dispatch(r); });
      if (t.counts()) t.dispatch += d;
      ++t.dispatches;
      return failure;
    };
    CYCIT(s, {flow_calls(), side});
  };
  const int status = bench::run_deck(rs, dir, deck(b), stages);
  if (status != 0) {
    std::fprintf(stderr, "the run of %ld elements ended with status %d\n", b.active(), status);
    std::exit(1);
  }
  substeps = rs.tr.NTRDLT(1) - 2;
  second = rs.et.XTR(b.id(1, b.ny / 2, b.nz / 2) + 1, 1);
  return t;
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "mirtal_bench_tracer_steps";
  long substeps = 0;
  double second = 0;
  run(bench::kWarmUp, dir, substeps, second);  // warm-up
  std::printf("%9s %5s %6s %6s | %9s | %28s | %8s %12s\n", "elements", "sub-", "Newton", "solves",
              "us/step", "share of the sub-steps (%)", "outside", "X(x = 1.5)");
  std::printf("%9s %5s %6s %6s | %9s | %6s %6s %6s %6s | %8s %12s\n", "", "steps", "iters", "",
              "/element", "TMULTI", "DTNSOR", "LINEQ", "rest", "ratio", "");
  double base = 0;
  const int repeats[] = {5, 3, 1};  // the fastest of these runs counts
  for (int k = 0; k < 3; ++k) {
    const Block& b = bench::kSizes[k];
    Timing t = run(b, dir, substeps, second);
    for (int r = 1; r < repeats[k]; ++r) {
      const Timing again = run(b, dir, substeps, second);
      if (again.dispatch < t.dispatch) t = again;
    }
    const double n = double(b.active()), s = double(substeps);
    const double rest = t.dispatch - t.tmulti - t.dtnsor - t.lineq;
    const double outside = (t.dispatch - t.lineq) / (s * n);
    if (base == 0) base = outside;
    std::printf("%9ld %5ld %6ld %6ld | %9.4f | %6.1f %6.1f %6.1f %6.1f | %8.2f %12.6E\n",
                b.active(), substeps, t.tmulti_calls, t.lineq_calls, 1e6 * t.dispatch / (s * n),
                100 * t.tmulti / t.dispatch, 100 * t.dtnsor / t.dispatch,
                100 * t.lineq / t.dispatch, 100 * rest / t.dispatch, outside / base, second);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
