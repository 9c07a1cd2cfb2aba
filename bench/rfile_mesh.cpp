// Reads MESH files of N elements and 3N connections without an index block,
// for N = 10^4, 10^5 and 10^6: RFILE reads both blocks, completes the index
// by name and writes it back. Reports the time per element and its ratio to
// the smallest mesh; a flat ratio means no search grows with the mesh.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "block_mesh.h"
#include "common/run_state.h"
#include "input/rfile.h"

namespace {

using namespace mirtal;

using bench::name_of;

// Element n joins n+1 (x), n+100 (y) and n+10000 (z), all modulo N.
void write_mesh(const std::filesystem::path& path, long nel) {
  std::ofstream f(path, std::ios::binary);
  char rec[128];
  f << "ELEME\n";
  for (long n = 0; n < nel; ++n) {
    std::snprintf(rec, sizeof rec, "%s%10s%5d%10s%10s%10s%10s%10s%10s\n", name_of(n).c_str(), "", 1, "1.0",
                  "", "", "1.", "2.", "3.");
    f << rec;
  }
  f << "\nCONNE\n";
  const long step[] = {1, 100, 10000};
  for (long n = 0; n < nel; ++n) {
    for (int d = 0; d < 3; ++d) {
      f << bench::connection_record(n, (n + step[d]) % nel, d + 1);
    }
  }
  f << "\n";
}

// Only the tables that RFILE fills on this path.
void make_tables(RunState& rs, long nel, long ncon) {
  ElementTable& e = rs.elem;
  ConnectionTable& c = rs.conn;
  bool ok = e.ELEM.allocate(nel, 5) && e.MATERIAL.allocate(nel) && e.VOLUME.allocate(nel) &&
            e.PM.allocate(nel) && e.ZREF.allocate(nel) && e.COORD.allocate(nel, 3) &&
            e.POROSITY.allocate(nel) && e.X1CONV.allocate(nel) && e.IBOUND.allocate(1, 1) &&
            c.ELEM1.allocate(ncon, 5) && c.ELEM2.allocate(ncon, 5) && c.ISOT.allocate(ncon) &&
            c.DEL1.allocate(ncon) && c.DEL2.allocate(ncon) && c.AREA.allocate(ncon) &&
            c.BETA.allocate(ncon) && c.IEL1.allocate(ncon) && c.IEL2.allocate(ncon) &&
            c.FLUXD.allocate(ncon) && rs.rock.MAT.allocate(1, 5) && rs.rock.POR.allocate(1) &&
            rs.rock.XINDOM.allocate(4, 1) &&
            rs.prim.X.allocate(2 * nel);
  if (!ok) {
    std::fprintf(stderr, "tables of %ld elements cannot be made\n", nel);
    std::exit(1);
  }
  rs.dims.MNEL = nel;
  rs.dims.MNCON = ncon;
  rs.dims.NROKMX = 1;
  rs.rock.MAT.set(1, "ROCK1");
  rs.n.NM = 1;
  rs.par.SCALE = 1.0;
  rs.NPRIM = 2;
  rs.trc.QConcB.assign(1, 'C');  // no Laplace injection table
  rs.KSTART = 1;        // initial conditions by name: an empty INCON leaves the defaults
}

double seconds_per_element(long nel, const std::filesystem::path& dir, int& ncon) {
  const auto mesh = dir / "MESH";
  write_mesh(mesh, nel);
  RunState rs;
  rs.files.dir = dir.string();
  make_tables(rs, nel, 3 * nel);
  rs.files.out.open_text("listing", "");
  rs.files.MESH.open_old(mesh.string());
  rs.files.GENER.open_text("GENER", "");
  rs.files.INCON.open_text("INCON", "");
  const auto t0 = std::chrono::steady_clock::now();
  RFILE(rs);
  rs.files.MESH.flush();
  const auto t1 = std::chrono::steady_clock::now();
  ncon = rs.n.NCON;
  if (rs.n.NEL != nel || rs.conn.IEL2(rs.n.NCON) == 0) {
    std::fprintf(stderr, "the mesh of %ld elements was not read as written\n", nel);
    std::exit(1);
  }
  return std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(nel);
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "mirtal_bench_rfile";
  std::filesystem::create_directories(dir);
  int ncon = 0;
  seconds_per_element(1000, dir, ncon);  // first touch of the allocator and the file system
  std::printf("%10s %12s %16s %8s\n", "elements", "connections", "us per element", "ratio");
  double base = 0;
  for (long nel : {10000L, 100000L, 1000000L}) {
    const double t = seconds_per_element(nel, dir, ncon);
    if (base == 0) base = t;
    std::printf("%10ld %12d %16.3f %8.2f\n", nel, ncon, t * 1e6, t / base);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
