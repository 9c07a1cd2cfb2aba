// Cost of one flow assembly (MULTI, mode 0) per connection on 3-D Cartesian
// meshes of 10^5 to 10^6 elements (about three connections per element),
// beside a bare loop that computes the same three upstream fluxes per
// connection and writes the same residuals and triads (the reference). Reports
// ns per connection, the ratio of each size to 10^5 elements (flat means
// linear work), and the ratio to the reference, all measured in this run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "flow/multi.h"

namespace mirtal {
namespace {

constexpr double kDELFOR = 1.0e3;  // step length times FOR

// nx x 100 x 100 elements; unsaturated, with gravity along z.
struct Mesh {
  RunState rs;
  int nel = 0, ncon = 0;
  // Builds everything in memory, without a deck. For nz = 10 there are 100000 elements and 99000 +
  // 99000 + 90000 = 288000 connections.
  explicit Mesh(int nz) {
    const int nx = 100, ny = 100;
    nel = nx * ny * nz;
    ncon = (nx - 1) * ny * nz + nx * (ny - 1) * nz + nx * ny * (nz - 1);
    rs.n.NEL = rs.n.NEL_a = nel;
    rs.n.NCON = ncon;
    rs.n.NM = 2;
    rs.NPRIM = 2;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.par.GF = 9.81;
    rs.par.RE2 = 1.0;
    rs.par.WUP = 1.0;
    rs.step.ITER = 1;
    ElementTable& e = rs.elem;
    e.ELEM.allocate(nel, 5);
    e.MATERIAL.allocate(nel);
    e.VOLUME.allocate(nel);
    e.POROSITY.allocate(nel);
    e.PM.allocate(nel);
    rs.prim.X.allocate(2 * nel);
    rs.prim.XINC.allocate(2 * nel);
    rs.prim.RES.allocate(2 * nel);
    rs.prim.ACCOLD.allocate(nel);
    // Two states of nine values per element: the base state, then the one with the first variable
    // incremented.
    rs.sec.SECPAR.allocate(18 * int64_t(nel));
    ConnectionTable& c = rs.conn;
    for (auto* a :
         {&c.DEL1, &c.DEL2, &c.AREA, &c.AREA0, &c.BETA, &c.FLO, &c.VEL, &c.FLUXD, &c.UPWT})
      a->allocate(ncon);
    c.IEL1.allocate(ncon);
    c.IEL2.allocate(ncon);
    c.ISOT.allocate(ncon);
    // Room for one diagonal triad per element and two off-diagonal ones per connection: 100000 +
    // 576000 = 676000 for nz = 10.
    const int64_t mnz = nel + 2 * int64_t(ncon);
    rs.sys.IRN.allocate(mnz);
    rs.sys.ICN.allocate(mnz);
    rs.sys.CO.allocate(mnz);
    RockTable& r = rs.rock;
    r.PER.allocate(3, 2);
    r.DROK.allocate(2);
    r.RP.allocate(7, 2);
    r.PCPAR.allocate(7, 2);
    for (int m = 1; m <= 2; ++m) {
      r.DROK(m) = 2600.0;
      // Permeability differs by material and direction, so the upstream choice changes the value
      // used; material 1 along direction 3 gets 4e-12.
      for (int d = 1; d <= 3; ++d) r.PER(d, m) = 1.0e-12 * (m + d);
    }
    for (int n = 1; n <= nel; ++n) {
      // Materials alternate with the element number, and since nx is even, neighbours along x
      // differ while those along y and z match.
      e.MATERIAL(n) = 1 + n % 2;
      e.VOLUME(n) = 1.0;
      e.POROSITY(n) = 0.3;
      const double S = 0.3 + 0.6 * ((n * 7919) % 1000) / 1000.0;
      for (int s = 1; s <= 2; ++s) {
        // The shift of the second state must equal the increment stored in XINC below, because the
        // difference quotients divide by it.
        const double Ss = S + (s - 1) * 1.0e-8;
        const double v[9] = {Ss,  Ss * Ss * Ss, 1.0e-3, 1000.0, 0.0, 1.0e5 - 2.0e4 * (1.0 - Ss),
                             1.0, 15.0,         1.0e5};
        // SECPAR is filled from index 1: element 2, state 2 starts at 18 + 9 + 1 = 28.
        for (int k = 0; k < 9; ++k) rs.sec.SECPAR(int64_t(n - 1) * 18 + (s - 1) * 9 + 1 + k) = v[k];
      }
      // Two entries per element; this is the first of the pair, which reference() reads at 2 * (n
      // - 1) counted from 0.
      rs.prim.XINC(2 * n - 1) = 1.0e-8;
    }
    int i = 0;
    auto id = [&](int x, int y, int z) { return 1 + x + nx * (y + ny * z); };
    for (int z = 0; z < nz; ++z)
      for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
          const int n = id(x, y, z);
          // The counter is raised before each call, so connections are numbered from 1 to ncon.
          // Only the z connections get a nonzero beta, so gravity acts on them alone.
          if (x + 1 < nx) add(++i, n, id(x + 1, y, z), 1, 0.0);
          if (y + 1 < ny) add(++i, n, id(x, y + 1, z), 2, 0.0);
          if (z + 1 < nz) add(++i, n, id(x, y, z + 1), 3, 1.0);
        }
    rs.files.out.open_text("listing", "");
  }
  void add(int i, int e1, int e2, int isot, double beta) {
    ConnectionTable& c = rs.conn;
    c.IEL1(i) = e1;
    c.IEL2(i) = e2;
    c.ISOT(i) = isot;
    c.DEL1(i) = c.DEL2(i) = 0.5;
    c.AREA(i) = 1.0;
    c.BETA(i) = beta;
  }
};

// Keeps one mesh at a time and rebuilds it when nz changes. A returned reference is valid only
// until a call with another nz.
Mesh& mesh(int nz) {
  static std::unique_ptr<Mesh> m;
  static int have = 0;
  if (have != nz) {
    // Releasing the old mesh first keeps two large meshes from being in memory together.
    m.reset();
    m = std::make_unique<Mesh>(nz);
    have = nz;
  }
  return *m;
}

void BM_Multi(benchmark::State& st) {
  Mesh& m = mesh(int(st.range(0)));
  for (auto _ : st) {
    MULTI(m.rs, 0, kDELFOR);
    benchmark::DoNotOptimize(m.rs.sys.CO.data());
  }
  // The flags give time per connection in seconds: 288000 connections over 100 iterations in 1 s
  // make about 3.5e-8.
  st.counters["connection"] = benchmark::Counter(
      m.ncon, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same work on the same storage, one branch written inline: upstream
// permeability and mobility (MOP(11) = 0, WUP = 1), all elements active.
void reference(Mesh& m) {
  RunState& rs = m.rs;
  const double* sec = rs.sec.SECPAR.data();
  ConnectionTable& c = rs.conn;
  const int* iel1 = c.IEL1.data();
  const int* iel2 = c.IEL2.data();
  const int* isot = c.ISOT.data();
  const int* mat = rs.elem.MATERIAL.data();
  // Areas come from AREA0, which the mesh constructor allocates but does not fill; MULTI has to
  // run once before this function.
  const double *del1 = c.DEL1.data(), *del2 = c.DEL2.data(), *area = c.AREA0.data(),
               *beta = c.BETA.data(), *vol = rs.elem.VOLUME.data(), *por = rs.elem.POROSITY.data(),
               *xinc = rs.prim.XINC.data(), *per = rs.rock.PER.data();
  double *res = rs.prim.RES.data(), *co = rs.sys.CO.data(), *flo = c.FLO.data(),
         *vel = c.VEL.data(), *fluxd = c.FLUXD.data(), *upwt = c.UPWT.data();
  int *irn = rs.sys.IRN.data(), *icn = rs.sys.ICN.data();
  const double GF = rs.par.GF, DELFOR = kDELFOR;
  int64_t nz = 0;
  // The diagonals take the first nel triads in element order, so the connection loop can add to
  // co[e1] and co[e2] without a search.
  for (int n = 0; n < m.nel; ++n) {
    res[n] = 0.0;
    irn[nz] = icn[nz] = n + 1;
    co[nz++] = 1.0;
  }
  for (int i = 0; i < m.ncon; ++i) {
    const int e1 = iel1[i] - 1, e2 = iel2[i] - 1;
    const double D = del1[i] + del2[i], g = beta[i] * GF;
    // Direction varies fastest in PER, three values per material: direction 3 of material 2 is at
    // 2 + 3 * 1 = 5.
    const double k1 = per[isot[i] - 1 + 3 * (mat[e1] - 1)],
                 k2 = per[isot[i] - 1 + 3 * (mat[e2] - 1)];
    const double* a1 = sec + 18 * int64_t(e1);
    const double* a2 = sec + 18 * int64_t(e2);
    const double DP0 = (a2[5] - a1[5]) / D - g * (0.5 * a1[3] + 0.5 * a2[3]);
    // The upstream side is chosen once from the base state and kept for all three fluxes, so a
    // tiny increment cannot switch sides between them. A positive DP0 makes the second element
    // upstream.
    const bool up2 = DP0 > 0.0;
    double F[3];
    for (int m3 = 0; m3 < 3; ++m3) {
      // Pass 0 uses both base states, pass 1 the incremented first element and pass 2 the
      // incremented second one; the incremented values lie nine further on.
      const double* s1 = m3 == 1 ? a1 + 9 : a1;
      const double* s2 = m3 == 2 ? a2 + 9 : a2;
      const double DP = (s2[5] - s1[5]) / D - g * (0.5 * s1[3] + 0.5 * s2[3]);
      const double* u = up2 ? s2 : s1;
      const double lam = u[1] / u[2] * (up2 ? k2 : k1);
      const double q = DP * lam * area[i] * u[3];
      if (m3 == 0) {
        flo[i] = q;
        fluxd[i] = DP * lam;
        vel[i] = DP * lam / (por[up2 ? e2 : e1] * u[0]);
        upwt[i] = up2 ? 0.0 : 1.0;
      }
      F[m3] = q;
    }
    // The step over the volume is taken per element, so the same flux enters the two residuals
    // with opposite signs and its own factor.
    const double c1 = DELFOR / vol[e1], c2 = DELFOR / vol[e2];
    const double x1 = xinc[2 * e1], x2 = xinc[2 * e2];
    res[e1] -= c1 * F[0];
    res[e2] += c2 * F[0];
    irn[nz] = e1 + 1;
    icn[nz] = e2 + 1;
    // The effect of the second element's variable on the first one's equation is (F[2] - F[0]) /
    // x2; the mirrored triad follows with F[1] and x1. Connection i, from 0, thus fills slots nel
    // + 2 * i and nel + 2 * i + 1.
    co[nz++] = c1 * (F[2] - F[0]) / x2;
    irn[nz] = e2 + 1;
    icn[nz] = e1 + 1;
    co[nz++] = -c2 * (F[1] - F[0]) / x1;
    co[e1] += c1 * (F[1] - F[0]) / x1;
    co[e2] -= c2 * (F[2] - F[0]) / x2;
  }
  // Ends at nel + 2 * ncon, exactly the allocated length.
  rs.sys.NZ = nz;
}

void BM_Reference(benchmark::State& st) {
  Mesh& m = mesh(int(st.range(0)));
  // Stays outside the timed loop, and is needed here because mesh() may just have built a new
  // state.
  MULTI(m.rs, 0, kDELFOR);  // first-call actions (AREA0)
  for (auto _ : st) {
    reference(m);
    benchmark::DoNotOptimize(m.rs.sys.CO.data());
  }
  st.counters["connection"] = benchmark::Counter(
      m.ncon, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// nz = 10, 30, 100: 10^5, 3*10^5 and 10^6 elements.
BENCHMARK(BM_Multi)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
// The arguments must match those of BM_Multi, since the reporter pairs the two by name and
// argument.
BENCHMARK(BM_Reference)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// Collects the per-connection counter as results arrive and prints the comparison once all are in,
// because the ratios need figures from both benchmarks.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("connection");
      // The counter arrives in seconds and is stored in nanoseconds.
      if (it != r.counters.end()) per_connection_[r.benchmark_name()] = it->second.value * 1e9;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = per_connection_["BM_Multi/10"];
    std::printf(
        "\nOne assembly, ns per connection (ratio to 10^5 elements; ratio to the reference)\n");
    for (const char* arg : {"10", "30", "100"}) {
      const double t = per_connection_[std::string("BM_Multi/") + arg];
      const double ref = per_connection_[std::string("BM_Reference/") + arg];
      // Each layer has 100 x 100 elements, so argument 30 is printed as 300000.
      std::printf("  %8d elements: %6.1f ns   %5.2f   %5.2f\n", 10000 * std::atoi(arg), t, t / base,
                  t / ref);
    }
  }

 private:
  std::map<std::string, double> per_connection_;
};

}  // namespace
}  // namespace mirtal

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  mirtal::RatioReporter reporter;
  // The library calls the reporter's Finalize after the last benchmark, which prints the ratio
  // table.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
