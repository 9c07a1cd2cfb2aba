// Time to generate a Cartesian mesh (MESH records, name read-back and name
// map) for 10^4, 10^5 and 10^6 elements. The work should grow linearly: the
// report ends with the time per element of each size relative to the
// smallest, measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "common/run_state.h"
#include "meshmaker/meshm.h"

namespace {

// The count is right-aligned in five columns after the axis name and three blanks, so NX with 100
// gives a 20-character record. A count above 99999 would widen the field and shift the 1.0.
std::string increment(const char* axis, int n) {
  char b[32];
  std::snprintf(b, sizeof b, "%s   %5d       1.0", axis, n);
  return b;
}

// Each call starts from a new RunState, so nothing carries over between iterations, and the flush
// at the end puts the file output inside the time the caller measures.
void generate(int nx, int ny, int nz, const std::string& dir) {
  mirtal::RunState rs;
  rs.files.dir = dir;
  rs.files.in.open_text("deck", "XYZ  \n       0.0\n" + increment("NX", nx) + "\n" + increment("NY", ny) + "\n" +
                                    increment("NZ", nz) + "\n\n\n");
  rs.files.out.open_new(rs.files.path("listing"));
  rs.files.VERS.open_new(rs.files.path("VERS"));
  rs.files.MESH.open_new(rs.files.path("MESH"));
  mirtal::MESHM(rs);
  rs.files.flush_all();
}

// Keyed by element count in increasing order, so begin() is the smallest size run, the base of the
// ratios.
std::map<int64_t, double> g_ns_per_element;

void BM_CartesianMesh(benchmark::State& state) {
  // Splits the element count exactly: 10000 gives 100x10x10, 100000 gives 100x100x10 and 1000000
  // gives 100x100x100.
  const int nx = 100, ny = state.range(0) >= 100000 ? 100 : 10, nz = static_cast<int>(state.range(0)) / (nx * ny);
  const std::string dir = (std::filesystem::temp_directory_path() / "mirtal_bench_meshmaker").string();
  std::filesystem::create_directories(dir);
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    generate(nx, ny, nz, dir);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, s);
  }
  const double elements = static_cast<double>(nx) * ny * nz;
  // A repeated run of the same size overwrites its entry, so the last one is reported.
  g_ns_per_element[state.range(0)] = best / elements * 1e9;
  state.counters["elements"] = elements;
  state.counters["ns_per_element"] = best / elements * 1e9;
}
BENCHMARK(BM_CartesianMesh)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A filter can leave no size run, and begin() must not be dereferenced on an empty map.
  if (g_ns_per_element.empty()) return 0;
  const double base = g_ns_per_element.begin()->second;
  std::printf("\nTime per element relative to %lld elements (1.0 = linear):\n",
              static_cast<long long>(g_ns_per_element.begin()->first));
  for (const auto& [n, t] : g_ns_per_element)
    std::printf("  %8lld elements: %7.1f ns/element, ratio %.2f\n", static_cast<long long>(n), t, t / base);
  return 0;
}
