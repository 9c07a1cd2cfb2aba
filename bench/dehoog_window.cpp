// One De Hoog window (M = 6: one real and twelve complex systems) of a
// solute in a 3-D column of 2 x 2 x nz elements, its flow solved by the
// program from a deck held in memory: 10^5 elements with the banded solver,
// and 16000 with the banded and with the sparse direct solver, whose order
// is at most 32767 (the complex systems have twice the elements' order).
// Reports per run the time of each Laplace parameter, split into assembly
// and solve, for the real system (k = 0), the first complex one (k = 1,
// where the sparse solver analyses the doubled order afresh) and the later
// complex ones; the ratio of a complex to the real parameter (twice the
// order and four times the entries: a banded solve of doubled order and
// band costs about 8 times the real one, unless the real one is solved in
// the complex band already); and the whole window through the executive, as
// a ratio to the sum of its parameters (what is above 1 is the inversion).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "element_names.h"
#include "flow/cycit.h"
#include "in_process.h"
#include "laplace/hcycit.h"
#include "laplace/laplace_assembly.h"
#include "solvers/lineq.h"
#include "tracer/dispersion.h"
#include "tracer/neighbour_index.h"

namespace {

using namespace mirtal;
using bench::timed;
using bench::name_of;

constexpr int kNx = 2, kNy = 2, kM = 6;
int kNz = 25000;  // cells along the column, set per run
constexpr double kWindow = 1.0e9;

long active() { return long(kNx) * kNy * kNz; }
long id(int x, int y, int z) { return x + long(kNx) * (y + long(kNy) * z); }  // 0-based
long inlet(int x, int y) { return active() + x + long(kNx) * y; }
long outlet(int x, int y) { return active() + kNx * kNy + x + long(kNx) * y; }

long connections() {
  return long(kNx - 1) * kNy * kNz + long(kNx) * (kNy - 1) * kNz + long(kNx) * kNy * (kNz - 1) +
         2L * kNx * kNy;
}

// Cells of 1 x 1 x 0.1 m along z between boundary elements at both ends,
// 0.35 Pa apart per 0.1 m (a pore velocity of about 1e-8 m/s), the inlet's
// water carrying the solute at 1e-6.
void write_files(const std::filesystem::path& dir) {
  char rec[160];
  std::ofstream m(dir / "MESH", std::ios::binary);
  m << "ELEME\n";
  auto element = [&](long n, const char* volume, double x, double y, double z) {
    std::snprintf(rec, sizeof rec, "%s%10s%5d%-10s%20s%10.4f%10.4f%10.4f\n", name_of(n).c_str(), "",
                  1, volume, "", x, y, z);
    m << rec;
  };
  for (int z = 0; z < kNz; ++z)
    for (int y = 0; y < kNy; ++y)
      for (int x = 0; x < kNx; ++x) element(id(x, y, z), "1.E-1", x + 0.5, y + 0.5, -0.1 * z - 0.05);
  for (int y = 0; y < kNy; ++y)
    for (int x = 0; x < kNx; ++x) element(inlet(x, y), "0.", x + 0.5, y + 0.5, 0.05);
  for (int y = 0; y < kNy; ++y)
    for (int x = 0; x < kNx; ++x) element(outlet(x, y), "0.", x + 0.5, y + 0.5, -0.1 * kNz - 0.05);
  m << "\nCONNE\n";
  auto conn = [&](long a, long c, int isot, const char* d, const char* area) {
    std::snprintf(rec, sizeof rec, "%s%s%15s%5d%-10s%-10s%-10s%-10s\n", name_of(a).c_str(),
                  name_of(c).c_str(), "", isot, d, d, area, "0.");
    m << rec;
  };
  for (int z = 0; z < kNz; ++z)
    for (int y = 0; y < kNy; ++y)
      for (int x = 0; x < kNx; ++x) {
        if (z == 0) conn(inlet(x, y), id(x, y, z), 3, "0.05", "1.");
        if (x + 1 < kNx) conn(id(x, y, z), id(x + 1, y, z), 1, "0.5", "0.1");
        if (y + 1 < kNy) conn(id(x, y, z), id(x, y + 1, z), 2, "0.5", "0.1");
        if (z + 1 < kNz) conn(id(x, y, z), id(x, y, z + 1), 3, "0.05", "1.");
        if (z + 1 == kNz) conn(id(x, y, z), outlet(x, y), 3, "0.05", "1.");
      }
  m << "\n";
  // Every element starts at the linear pressure of the steady flow, so that
  // the flow step converges at once: the Newton steps of a column this long
  // would converge only slowly (their unit diagonal weighs on its slowest
  // mode), and too long a step asks for a balance below the rounding.
  std::ofstream f(dir / "INCON", std::ios::binary);
  f << "INCON\n";
  const double in = 2.0e5 + 0.35 * (kNz + 1), out = 2.0e5;
  auto initial = [&](long n, double p, double X) {
    std::snprintf(rec, sizeof rec, "%s%10s%15.8E 1\n%20.13E\n%20.13E\n%20.13E\n%20.13E\n",
                  name_of(n).c_str(), "", 0.35, p, X, 0.0, 0.0);
    f << rec;
  };
  for (int z = 0; z < kNz; ++z)
    for (int y = 0; y < kNy; ++y)
      for (int x = 0; x < kNx; ++x) initial(id(x, y, z), in - 0.35 * (z + 1), 0.0);
  for (int y = 0; y < kNy; ++y)
    for (int x = 0; x < kNx; ++x) {
      initial(inlet(x, y), in, 1.0e-6);
      initial(outlet(x, y), out, 0.0);
    }
  f << "\n";
}

// The sparse solver's factors fill the band of the column: five times the
// connections declared give it the room (the allocation sizes its work
// space by them).
std::string deck(int mop21) {
  char head[256];
  std::snprintf(head, sizeof head,
                "VORTAN/MIRTAL MEMORY ALLOCATION\n%10ld%10ld 5\n         1         2\n"
                "         2\n         1\n",
                active() + 2L * kNx * kNy, (mop21 == 1 ? 5 : 1) * connections());
  // One flow step; MOP(21) the solver.
  std::string param = " 8 1   1   0   1" + std::string(24, '0') + "\n";
  param[15 + 21] = static_cast<char>('0' + mop21);
  return std::string(head) +
         "Benchmark: one De Hoog window of a solute in a 3-D column\n"
         "ROCKS\n"
         "SAND1    12650.     0.35      1.E-12    1.E-12    1.E-12\n"
         "\n"
         "REFCO    01.E5      15.       1000.     1.E-3     1.E-20\n"
         "\n"
         "PARAM\n" +
         param +
         "0.        1.E9      1.E9\n"
         "1.E-5\n"
         "2.E5\n"
         "TRACR\n"
         "    1  500    5    steady1HOOG 6   1.E-12    1\n"
         "0 0 0 0 0 0.5       0.1       CT C\n"
         "SOLUTSOP  1  0  0  0  1  0    1.E-11    6.931472E81.        1.E-6\n"
         "  1 10   02.E-4\n"
         "0.5       0.05      1.\n"
         "START\n"
         "ENDCY\n";
}

struct Times {
  double assembly[2 * kM + 1] = {}, solve[2 * kM + 1] = {};
  double window = 0;
  std::string failure;
};

// The window measured after the run's one flow step: each parameter's
// assembly and solve as the executive makes them, then the executive
// itself over the same window.
Times measure(RunState& rs) {
  Times t;
  copy_step_start(rs);
  rs.step.FLOWST = "steady";
  rs.step.TSTEDY = 0.0;
  rs.step.DELTEX = kWindow;
  rs.tr.Time_t(1) = 0.0;
  rs.tr.Dt_t(1) = kWindow;
  DTNSOR(rs, 1, 1.0, 1.0);
  const double gamma = 6.0 / kWindow;
  for (int k = 0; k <= 2 * kM; ++k) {
    const cplx p(gamma, k * std::numbers::pi / kWindow);
    t.assembly[k] = timed([&] { HMULTI(rs, 1, p, k, 1); });
    t.solve[k] = timed([&] { LINEQ(rs, k == 0 ? 2 : 3, kRestoreCopy); });
    if (rs.step.IFAIL != 0) t.failure = "LINEQ fails at k = " + std::to_string(k);
    HICTRM(rs, k, p, 1);
  }
  t.window = timed([&] { t.failure += HCYCIT(rs, 1); });
  return t;
}

Times run(int mop21, const std::filesystem::path& dir) {
  bench::fresh_folder(dir);
  write_files(dir);
  static Times result;
  result = Times{};
  RunState rs;
  Stages stages;
  stages.CYCIT = [](RunState& s) {
    TracerSide t;
    t.entry = tracer_entry;
    t.first_step_limit = [](RunState&) { return false; };
    t.dispatch = [](RunState& r) {
      result = measure(r);
      return std::string();
    };
    t.switch_actions = [](RunState&) {};
    t.printouts = [](RunState&) {};
    CYCIT(s, {flow_calls(), t});
  };
  const int status = bench::run_deck(rs, dir, deck(mop21), stages);
  if (status != 0 && result.failure.empty()) result.failure = "status " + std::to_string(status);
  return result;
}

void report(const char* label, const Times& t) {
  if (!t.failure.empty()) {
    std::printf("%-22s | %s\n", label, t.failure.c_str());
    return;
  }
  double a = 0, s = 0, all = 0;
  for (int k = 2; k <= 2 * kM; ++k) a += t.assembly[k], s += t.solve[k];
  a /= 2 * kM - 1;
  s /= 2 * kM - 1;
  for (int k = 0; k <= 2 * kM; ++k) all += t.assembly[k] + t.solve[k];
  const double real = t.assembly[0] + t.solve[0];
  std::printf("%-22s | %7.1f %7.1f %7.1f | %7.1f %7.1f %7.1f | %7.1f %7.1f %7.1f | %5.2f %5.2f %5.2f "
              "| %6.3f %5.2f\n",
              label, 1e3 * t.assembly[0], 1e3 * t.solve[0], 1e3 * real, 1e3 * t.assembly[1],
              1e3 * t.solve[1], 1e3 * (t.assembly[1] + t.solve[1]), 1e3 * a, 1e3 * s, 1e3 * (a + s),
              t.solve[1] / t.solve[0], s / t.solve[0], (a + s) / real, t.window, t.window / all);
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "mirtal_bench_dehoog_window";
  std::printf("One De Hoog window (M = %d) of a solute in a 3-D column of 2 x 2 x nz elements\n", kM);
  std::printf("%-22s | %23s | %23s | %23s | %17s | %12s\n", "", "real, k = 0 (ms)",
              "complex, k = 1 (ms)", "complex, k >= 2 (ms)", "complex / real", "window");
  std::printf("%-22s | %7s %7s %7s | %7s %7s %7s | %7s %7s %7s | %5s %5s %5s | %6s %5s\n",
              "elements, solver", "assem", "solve", "total", "assem", "solve", "total", "assem",
              "solve", "total", "k=1", "k>=2", "total", "(s)", "/par");
  struct Run {
    int nz, mop21;
    const char* label;
  };
  for (const Run& r : {Run{25000, 6, "100000, banded"}, Run{4000, 6, "16000, banded"},
                       Run{4000, 1, "16000, sparse direct"}}) {
    kNz = r.nz;
    report(r.label, run(r.mop21, dir));
  }
  if (!std::getenv("MIRTAL_KEEP_TMP")) std::filesystem::remove_all(dir);
  return 0;
}
