// The neighbour index and unit vectors (ELINDX, then UNITV, with their
// INDEX and UNVEC files) of 3-D Cartesian meshes of 10^4, 10^5 and 10^6
// elements, about three connections per element. Reports the time per
// connection of each size and its ratio to 10^4 elements (flat means linear
// work), and, on the smallest mesh, the ratio of the scan of every
// connection for every neighbour entry (the search the pair index replaces)
// to the whole of both routines, all measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/run_state.h"
#include "tracer/neighbour_index.h"

namespace mirtal {
namespace {

struct Mesh {
  RunState rs;
  int nel = 0, ncon = 0;
  Mesh(int nx, int ny, int nz, const std::string& dir) {
    nel = nx * ny * nz;
    ncon = (nx - 1) * ny * nz + nx * (ny - 1) * nz + nx * ny * (nz - 1);
    rs.n.NEL = rs.n.NEL_a = nel;
    rs.n.NCON = ncon;
    rs.n.NACTDI = 3;
    rs.files.dir = dir;
    rs.files.out.open_new(rs.files.path("listing"));
    rs.files.VERS.open_new(rs.files.path("VERS"));
    ElementTable& e = rs.elem;
    ConnectionTable& c = rs.conn;
    e.COORD.allocate(nel, 3);
    c.IEL1.allocate(ncon);
    c.IEL2.allocate(ncon);
    c.UNV1.allocate(ncon, 3);
    c.UNV2.allocate(ncon, 3);
    c.NBRPTR.allocate(nel + 1);
    c.NBRLST.allocate(nel + 2 * int64_t(ncon) + 1);
    c.IUNV.allocate(nel + 2 * int64_t(ncon));
    auto id = [&](int x, int y, int z) { return 1 + x + nx * (y + ny * z); };
    int j = 0;
    for (int z = 0; z < nz; ++z)
      for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
          const int n = id(x, y, z);
          e.COORD(n, 1) = 0.5 + x;
          e.COORD(n, 2) = 0.5 + y;
          e.COORD(n, 3) = -0.5 - z;
          const int next[3] = {x + 1 < nx ? id(x + 1, y, z) : 0, y + 1 < ny ? id(x, y + 1, z) : 0,
                               z + 1 < nz ? id(x, y, z + 1) : 0};
          for (int m : next) {
            if (m == 0) continue;
            ++j;
            c.IEL1(j) = n;
            c.IEL2(j) = m;
          }
        }
  }
};

std::string work_dir() {
  const auto d = std::filesystem::temp_directory_path() / "mirtal_bench_neighbour_index";
  std::filesystem::create_directories(d);
  return d.string();
}

std::map<int64_t, double> g_ns_per_connection;
double g_scan_ratio = 0.0;

// x, y, z of each size: 25x20x20, 50x50x40, 100x100x100.
void dims(int64_t n, int& nx, int& ny, int& nz) {
  if (n == 10000) {
    nx = 25, ny = 20, nz = 20;
  } else if (n == 100000) {
    nx = 50, ny = 50, nz = 40;
  } else {
    nx = ny = nz = 100;
  }
}

void BM_NeighbourIndex(benchmark::State& state) {
  int nx, ny, nz;
  dims(state.range(0), nx, ny, nz);
  auto m = std::make_unique<Mesh>(nx, ny, nz, work_dir());
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    tracer_entry(m->rs);
    m->rs.files.flush_all();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(m->rs.conn.IUNV.data());
  }
  g_ns_per_connection[state.range(0)] = best / m->ncon * 1e9;
  state.counters["connections"] = m->ncon;
  state.counters["ns_per_connection"] = best / m->ncon * 1e9;
}
BENCHMARK(BM_NeighbourIndex)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The search of every connection for every neighbour entry, on the
// smallest mesh, after the index is built.
void BM_ScanOfEveryConnection(benchmark::State& state) {
  int nx, ny, nz;
  dims(10000, nx, ny, nz);
  auto m = std::make_unique<Mesh>(nx, ny, nz, work_dir());
  tracer_entry(m->rs);
  const ConnectionTable& c = m->rs.conn;
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    int64_t found = 0;
    for (int i = 1; i <= m->nel; ++i)
      for (int64_t k = c.NBRPTR(i) + 1; k < c.NBRPTR(i + 1); ++k) {
        const int b = c.NBRLST(k);
        for (int j = 1; j <= m->ncon; ++j)
          if ((c.IEL1(j) == i && c.IEL2(j) == b) || (c.IEL2(j) == i && c.IEL1(j) == b)) {
            found += j;
            break;
          }
      }
    benchmark::DoNotOptimize(found);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  g_scan_ratio = best / m->ncon * 1e9;
}
BENCHMARK(BM_ScanOfEveryConnection)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirtal

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(mirtal::work_dir());
  auto& t = mirtal::g_ns_per_connection;
  if (t.empty()) return 0;
  const double base = t.begin()->second;
  std::printf("\nELINDX and UNITV with their files, time per connection (ratio to %lld elements; 1.0 = linear):\n",
              static_cast<long long>(t.begin()->first));
  for (const auto& [n, ns] : t)
    std::printf("  %8lld elements: %7.1f ns/connection, ratio %.2f\n", static_cast<long long>(n), ns, ns / base);
  if (mirtal::g_scan_ratio > 0.0 && t.count(10000))
    std::printf("  scan of every connection for every entry at 10^4 elements: %.0f times both routines\n",
                mirtal::g_scan_ratio / t.at(10000));
  return 0;
}
