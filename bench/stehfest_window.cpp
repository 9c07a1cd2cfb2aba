// One Stehfest window of 18 parameters of a 3-D column of 10^5 elements
// (4000 cells along the flow by 5 by 5 across; a decaying, sorbing solute
// entering from an inlet face held at its reference value), run in-process
// from a deck held in memory with its MESH, INCON, VELOC (the frozen flow
// field, replayed) and SAVECON_0a.txt files. The elements run across the
// column first, so that the band is the cross-section's 25; the allocation
// header declares 4*10^5 connections, which gives the banded solver the
// work array its band needs. The sparse direct solver takes systems of at
// most 32767 equations: it solves the same column cut to 1280 cells
// (32000 elements), beside the banded solver on that column, with 2*10^6
// connections declared for the room its factors fill.
//
// Reports per column and solver, per Laplace parameter: the assembly
// (LMULTI, the SAVECON file read in the first one only: the flows of a time
// bin are kept) and the solve (LINEQ), and what the rest of the window
// costs; each beside the time the machine needs to stream once the bytes
// the assembly writes (the triads and the right-hand side), measured in the
// same run. Then the ratio of the two solvers' solves on the shorter
// column, and how far their windows agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "element_names.h"
#include "common/run_state.h"
#include "flow/cycit.h"
#include "in_process.h"
#include "laplace/lcycit.h"
#include "tracer/tracer_side.h"

namespace {

using namespace mirtal;
using bench::timed;

constexpr int kSide = 5, kTerms = 18;
constexpr double kQ = 1.0e-6;  // kg/s through each column of cells
constexpr double kWindow = 3.1536e8;

using bench::name_of;

struct Column {
  int cells;  // along the flow
  long face() const { return long(kSide) * kSide; }
  long active() const { return long(cells) * face(); }
  long id(int x, int y, int z) const { return y + long(kSide) * (z + long(kSide) * x); }
  long inlet(int y, int z) const { return active() + y + long(kSide) * z; }
  long outlet(int y, int z) const { return active() + face() + y + long(kSide) * z; }
};

// The connections in the MESH file's order, with their flows.
struct Link {
  long a, b;
  int isot;
  double flow;
};

std::vector<Link> links(const Column& c) {
  std::vector<Link> v;
  for (int x = 0; x < c.cells; ++x)
    for (int z = 0; z < kSide; ++z)
      for (int y = 0; y < kSide; ++y) {
        if (x == 0) v.push_back({c.inlet(y, z), c.id(0, y, z), 1, -kQ});
        if (x + 1 < c.cells) v.push_back({c.id(x, y, z), c.id(x + 1, y, z), 1, -kQ});
        else v.push_back({c.id(x, y, z), c.outlet(y, z), 1, -kQ});
        if (y + 1 < kSide) v.push_back({c.id(x, y, z), c.id(x, y + 1, z), 2, 0.0});
        if (z + 1 < kSide) v.push_back({c.id(x, y, z), c.id(x, y, z + 1), 3, 0.0});
      }
  return v;
}

void write_files(const Column& c, const std::vector<Link>& L, const std::filesystem::path& dir) {
  char rec[160];
  {
    std::ofstream f(dir / "MESH", std::ios::binary);
    f << "ELEME\n";
    auto element = [&](long n, bool active, double x, double y, double z) {
      std::snprintf(rec, sizeof rec, "%s%10s%5d%-10s%20s%10.3f%10.3f%10.3f\n", name_of(n).c_str(), "",
                    1, active ? "1." : "0.", "", x, y, z);
      f << rec;
    };
    for (int x = 0; x < c.cells; ++x)
      for (int z = 0; z < kSide; ++z)
        for (int y = 0; y < kSide; ++y) element(c.id(x, y, z), true, x + 0.5, y + 0.5, z + 0.5);
    for (int z = 0; z < kSide; ++z)
      for (int y = 0; y < kSide; ++y) element(c.inlet(y, z), false, -0.5, y + 0.5, z + 0.5);
    for (int z = 0; z < kSide; ++z)
      for (int y = 0; y < kSide; ++y) element(c.outlet(y, z), false, c.cells + 0.5, y + 0.5, z + 0.5);
    f << "\nCONNE\n";
    for (const Link& l : L) f << bench::connection_record(l.a, l.b, l.isot);
    f << "\n";
  }
  {
    // The inlet face holds the solute at its reference value.
    std::ofstream f(dir / "INCON", std::ios::binary);
    f << "INCON\n";
    for (long n = c.active(); n < c.active() + 2 * c.face(); ++n) {
      const double x = n < c.active() + c.face() ? 1.0e-6 : 0.0;
      std::snprintf(rec, sizeof rec, "%s%10s%15.8E 1\n%20.13E\n%20.13E\n%20.13E\n%20.13E\n",
                    name_of(n).c_str(), "", 0.35, 2.0e5, x, 0.0, 0.0);
      f << rec;
    }
    f << "\n";
  }
  std::ofstream v(dir / "VELOC", std::ios::binary), s(dir / "SAVECON_0a.txt", std::ios::binary);
  for (const Link& l : L) {
    const double u = l.flow / 1000.0;
    std::snprintf(rec, sizeof rec, "%17.10E %17.10E %17.10E %17.10E %8.2E\n", l.flow, u / 0.35, u,
                  1.0, 1.0);
    v << rec;
    std::snprintf(rec, sizeof rec, "%-10s%-15s%20.12E\n", name_of(l.a).c_str(), name_of(l.b).c_str(),
                  l.flow);
    s << rec;
  }
}

// declared: the connections the allocation header declares, which size the
// solvers' work arrays.
std::string deck(const Column& c, long declared, int mop21) {
  char head[256];
  std::snprintf(head, sizeof head,
                "VORTAN/MIRTAL MEMORY ALLOCATION\n%10ld%10ld 5\n         1         1\n"
                "         3\n         1\n",
                c.active() + 2 * c.face(), declared);
  // MOP(21): the solver; MOP(24) = 9: the flow field from VELOC.
  std::string param = " 8 1   2   0   1000000000000000000000009\n";
  param[15 + 21] = static_cast<char>('0' + mop21);
  char times[64];
  std::snprintf(times, sizeof times, "0.        %-10.4E1.E10\n", kWindow);
  return std::string(head) +
         "Benchmark: one Stehfest window of a 3-D column\n"
         "ROCKS\n"
         "SAND1    1    2650.      0.35    1.E-12    1.E-12    1.E-12\n"
         "\n"
         "REFCO    01.E5      15.       1000.     1.E-3     1.E-20\n"
         "\n"
         "PARAM\n" +
         param + times +
         "1.E-5\n"
         "2.E5\n"
         "TRACR\n"
         "    1  500    5    steady1STFS18\n"
         "0 0 0 0 0 0.5       0.1       CT C\n"
         "SOLUTSOP  1  0  0  0  1  0    1.E-9     9.4608E8  1.        1.E-6\n"
         "  1 10   02.E-4\n"
         "1.        0.1       1.\n"
         "START\n"
         "ENDCY\n";
}

struct Timing {
  std::vector<double> assembly, solve;
  double window = 0;
  int64_t NZ = 0;
  std::vector<double> X;  // the column's values at the window's end
};

Timing run(const Column& c, const std::vector<Link>& L, const std::filesystem::path& dir,
           long declared, int mop21) {
  bench::fresh_folder(dir);
  write_files(c, L, dir);
  static Timing t;
  t = Timing{};
  RunState rs;
  Stages stages;
  stages.CYCIT = [](RunState& s) {
    StehfestCalls calls = stehfest_calls();
    const StehfestCalls real = calls;
    calls.LMULTI = [real](RunState& r, int n, double q, int k) {
      t.assembly.push_back(timed([&] { real.LMULTI(r, n, q, k); }));
      t.NZ = r.sys.NZ;
    };
    calls.LINEQ = [real](RunState& r, int kind, const Rebuild& rebuild) {
      t.solve.push_back(timed([&] { real.LINEQ(r, kind, rebuild); }));
    };
    LaplaceExecutives laplace;
    laplace.STFS = [calls](RunState& r, int n) {
      std::string failure;
      t.window += timed([&] { failure = LCYCIT(r, n, calls); });
      return failure;
    };
    CYCIT(s, {flow_calls(), tracer_side(tracer_calls(), laplace)});
  };
  const int status = bench::run_deck(rs, dir, deck(c, declared, mop21), stages);
  if (status != 0 || t.solve.size() != kTerms) {
    std::fprintf(stderr, "the run with MOP(21) = %d ended with status %d after %zu solves\n", mop21,
                 status, t.solve.size());
    std::exit(1);
  }
  for (long n = 1; n <= c.active(); ++n) t.X.push_back(rs.et.XTR(n, 1));
  return t;
}

// The best of five copies of `bytes`: what the machine needs to stream them
// once, read and written.
double stream_seconds(int64_t bytes) {
  std::vector<char> a(static_cast<size_t>(bytes), 1), b(static_cast<size_t>(bytes));
  double best = 1e30;
  for (int i = 0; i < 5; ++i) {
    best = std::min(best, timed([&] { std::memcpy(b.data(), a.data(), a.size()); }));
    a[static_cast<size_t>(i)] = b[static_cast<size_t>(bytes - 1 - i)];
  }
  return best;
}

double mean(const std::vector<double>& v, size_t from) {
  double s = 0;
  for (size_t i = from; i < v.size(); ++i) s += v[i];
  return s / double(v.size() - from);
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "mirtal_bench_stehfest_window";
  std::printf("one Stehfest window (%d parameters) of a 3-D column of 5 x 5 cells across\n", kTerms);
  std::printf("%-34s | %9s %9s %9s %9s | %8s %8s %8s | %6s\n", "ms per parameter", "assembly",
              "+SAVECON", "solve", "rest", "assembly", "solve", "rest", "solve");
  std::printf("%-34s | %9s %9s %9s %9s | %26s | %6s\n", "", "", "(first)", "", "",
              "/ streaming the triads", "share");
  const struct {
    int cells;
    long declared;
    int mop21;
    const char* name;
  } runs[] = {{4000, 400000, 6, "100000 elements, banded (6)"},
              {1280, 400000, 6, "32000 elements, banded (6)"},
              {1280, 2000000, 1, "32000 elements, sparse direct (1)"}};
  double solve[3] = {0, 0, 0};
  std::vector<double> X[3];
  for (int r = 0; r < 3; ++r) {
    const Column c{runs[r].cells};
    const std::vector<Link> L = links(c);
    // The quickest of three windows: the machine may be busy with others.
    Timing t = run(c, L, dir, runs[r].declared, runs[r].mop21);
    for (int again = 0; again < 2; ++again) {
      Timing u = run(c, L, dir, runs[r].declared, runs[r].mop21);
      if (u.window < t.window) t = std::move(u);
    }
    // The assembly writes NZ triads (row, column, coefficient) and the
    // right-hand side of every active element.
    const double stream = stream_seconds(t.NZ * 16 + c.active() * 8);
    const double assembly = mean(t.assembly, 1), first = t.assembly[0], sol = mean(t.solve, 0);
    double all_assembly = 0, all_solve = 0;
    for (double a : t.assembly) all_assembly += a;
    for (double v : t.solve) all_solve += v;
    const double rest = (t.window - all_assembly - all_solve) / kTerms;
    std::printf("%-34s | %9.2f %9.2f %9.2f %9.2f | %8.1f %8.1f %8.1f | %5.1f%%\n", runs[r].name,
                1e3 * assembly, 1e3 * first, 1e3 * sol, 1e3 * rest, assembly / stream, sol / stream,
                rest / stream, 100 * all_solve / t.window);
    solve[r] = sol;
    X[r] = t.X;
  }
  double largest = 0, differ = 0;
  for (size_t i = 0; i < X[1].size(); ++i) {
    largest = std::max(largest, std::fabs(X[1][i]));
    differ = std::max(differ, std::fabs(X[1][i] - X[2][i]));
  }
  std::printf("32000 elements: solve, sparse direct / banded: %.2f; the two windows differ by at "
              "most %.2e of the largest value\n",
              solve[2] / solve[1], differ / largest);
  std::filesystem::remove_all(dir);
  return 0;
}
