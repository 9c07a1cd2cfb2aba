// Cost of one EOS pass (both parameter sets of every active element) per
// element, for saturated elements and for unsaturated elements on van
// Genuchten curves, each against a bare loop that computes the same eighteen
// values with the curves written inline (the reference). Reports ns per
// element and the ratios, measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "flow/eos.h"

namespace mirtal {
namespace {

constexpr int kElements = 20000;
// Goes to EOS as DFAC and is the increment factor of the reference loops, so both sides work from
// the same number.
constexpr double kDFAC = 1.4901161193847656e-08;
// These feed the rock table in Mesh as well as the inline curves, so a change here reaches both
// sides of the comparison.
constexpr double m = 0.5, Slr = 0.1, alpha = 1.0e-4;

// A run state after its first EOS call, iterating with the given regime.
struct Mesh {
  RunState rs;
  explicit Mesh(bool saturated) {
    const int n = kElements;
    rs.n.NEL = rs.n.NEL_a = n;
    rs.n.NM = 1;
    rs.NPRIM = 2;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.par.DFAC = kDFAC;
    rs.elem.ELEM.allocate(n, 5);
    rs.elem.MATERIAL.allocate(n);
    rs.elem.PM.allocate(n);
    rs.elem.COORD.allocate(n, 3);
    rs.elem.ZREF.allocate(n);
    rs.prim.X.allocate(2 * n);
    rs.prim.DX.allocate(2 * n);
    rs.prim.XINC.allocate(2 * n);
    // Two parameter sets (NPSET) of nine values (NSPAR) for each element make the 18.
    rs.sec.SECPAR.allocate(18 * n);
    RockTable& r = rs.rock;
    r.MAT.allocate(1, 5);
    for (auto* a : {&r.DROK, &r.POR, &r.CONDUCTIVITY, &r.HEATCAP, &r.PCWRK1, &r.PCWRK2})
      a->allocate(1);
    r.PER.allocate(3, 1);
    r.RP.allocate(7, 1);
    r.PCPAR.allocate(7, 1);
    r.KRPTYP.allocate(1);
    r.KCPTYP.allocate(1);
    r.MAT.set(1, "SILT ");
    r.KRPTYP(1) = 7;
    r.KCPTYP(1) = 7;
    r.RP(1, 1) = m;
    r.RP(2, 1) = Slr;
    r.RP(3, 1) = 1.0;
    r.PCPAR(1, 1) = m;
    r.PCPAR(2, 1) = Slr;
    r.PCPAR(3, 1) = alpha;
    r.PCPAR(5, 1) = 1.0;
    for (int e = 1; e <= n; ++e) {
      rs.elem.MATERIAL(e) = 1;
      // Two primary variables per element, counted from 1, put the first one of element e at 2e -
      // 1: 1, 3, 5 and so on. This value alone separates the two regimes, since the rock data are
      // the same. The saturations run from just above 0.2 to 0.9, staying between Slr and 1, where
      // the curves are defined.
      rs.prim.X(2 * e - 1) = saturated ? 1.5e5 + e : 0.2 + 0.7 * e / n;
    }
    rs.files.out.open_text("listing", "");
    // This call comes before KC and ITER are set to 1, so the first call stays out of the timings
    // and the loops time only the iterating state.
    EOS(rs);
    rs.step.KC = 1;
    rs.step.ITER = 1;
  }
};

void BM_EosSaturated(benchmark::State& st) {
  // Built outside the loop, so allocation and the first EOS call are not timed.
  Mesh mesh(true);
  for (auto _ : st) {
    EOS(mesh.rs);
    benchmark::DoNotOptimize(mesh.rs.sec.SECPAR.data());
  }
  // The count is scaled by the iterations, divided by the time and then inverted, giving seconds
  // per element: a pass of 200 us over 20000 elements reads 1e-8.
  st.counters["element"] = benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void BM_EosVanGenuchten(benchmark::State& st) {
  Mesh mesh(false);
  for (auto _ : st) {
    EOS(mesh.rs);
    benchmark::DoNotOptimize(mesh.rs.sec.SECPAR.data());
  }
  st.counters["element"] = benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// The references: the same values from flat arrays, curves inline.
struct Flat {
  std::vector<double> X, XINC, sec;
  explicit Flat(bool saturated) : X(kElements), XINC(kElements), sec(18 * kElements) {
    // e counts from 0 here, so e + 1 reproduces the saturations that Mesh sets from its 1-based e.
    for (int e = 0; e < kElements; ++e) X[e] = saturated ? 1.5e5 + e : 0.2 + 0.7 * (e + 1) / kElements;
  }
};

void BM_ReferenceSaturated(benchmark::State& st) {
  Flat f(true);
  const double pR = 101300.0, rhoR = 999.2, cR = 4.6e-10, muR = 1.13e-3, TR = 15.0;
  for (auto _ : st) {
    for (int e = 0; e < kElements; ++e) {
      const double X1 = f.X[e];
      double* s = &f.sec[18 * e];
      // The exponential is evaluated once per element; the second set gets its density from the
      // linear factor below. At X1 = 150000 the increment is about 0.0022 and cR times it about
      // 1e-12, so the neglected square is far below rounding.
      double rho = rhoR * std::exp(cR * (X1 - pR)), p = X1;
      for (int k = 0; k < 2; ++k) {
        if (k == 1) {
          f.XINC[e] = X1 * kDFAC;
          p = X1 + f.XINC[e];
          rho *= 1.0 + cR * f.XINC[e];
        }
        // Set k of element e starts at 18e + 9k, so the second set of element 1 starts at 27.
        double* t = s + 9 * k;
        t[0] = 1.0; t[1] = 1.0; t[2] = muR; t[3] = rho; t[4] = cR;
        t[5] = p; t[6] = 1.0; t[7] = TR; t[8] = pR;
      }
    }
    benchmark::DoNotOptimize(f.sec.data());
  }
  st.counters["element"] = benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void BM_ReferenceVanGenuchten(benchmark::State& st) {
  Flat f(false);
  const double pR = 101300.0, rhoR = 999.2, muR = 1.13e-3, TR = 15.0;
  for (auto _ : st) {
    for (int e = 0; e < kElements; ++e) {
      double S = f.X[e];
      double* s = &f.sec[18 * e];
      for (int k = 0; k < 2; ++k) {
        if (k == 1) {
          // The saturation is raised by the factor itself, whereas the pressure in the saturated
          // loop is raised in proportion to its value.
          f.XINC[e] = kDFAC;
          S += kDFAC;
        }
        // Rescales S so that Slr maps to 0 and full saturation to 1. S = 0.55 gives Se = 0.5, kr
        // of about 0.0127 and pc of about -17320, hence a pressure t[5] near 83980. Se must lie
        // above 0, where the negative power is finite, and not exceed 1, beyond which the roots
        // are of negative numbers.
        const double Se = (S - Slr) / (1.0 - Slr);
        const double kr = std::sqrt(Se) * std::pow(1.0 - std::pow(1.0 - std::pow(Se, 1.0 / m), m), 2);
        const double pc = -std::pow(std::pow(Se, -1.0 / m) - 1.0, 1.0 - m) / alpha;
        double* t = s + 9 * k;
        t[0] = S; t[1] = kr; t[2] = muR; t[3] = rhoR; t[4] = 0.0;
        t[5] = pR + pc; t[6] = 1.0; t[7] = TR; t[8] = pR;
      }
    }
    benchmark::DoNotOptimize(f.sec.data());
  }
  st.counters["element"] = benchmark::Counter(kElements, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// Registered without a fixed iteration count, so the names carry no suffix and Finalize can look
// them up as written here.
BENCHMARK(BM_EosSaturated);
BENCHMARK(BM_ReferenceSaturated);
BENCHMARK(BM_EosVanGenuchten);
BENCHMARK(BM_ReferenceVanGenuchten);

// Console output, then the ratios of the per-element times of this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("element");
      // Keeps the finished counter, in seconds per element, and passes over runs that lack it.
      if (it != r.counters.end()) per_element_[r.benchmark_name()] = it->second.value;
    }
  }
  // The library calls this after the last run, when the times of all the selected benchmarks are
  // in the map.
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Converts to nanoseconds. The ratios need all four benchmarks to have run, since a name with
    // no entry reads as 0.
    auto ns = [&](const char* name) { return per_element_[name] * 1e9; };
    const double sat = ns("BM_EosSaturated"), vg = ns("BM_EosVanGenuchten");
    const double rsat = ns("BM_ReferenceSaturated"), rvg = ns("BM_ReferenceVanGenuchten");
    std::printf("\nEOS pass per element: saturated %.1f ns, van Genuchten %.1f ns\n", sat, vg);
    std::printf("van Genuchten / saturated:            %.2f\n", vg / sat);
    std::printf("saturated / inline reference:         %.2f\n", sat / rsat);
    std::printf("van Genuchten / inline reference:     %.2f\n", vg / rvg);
  }

 private:
  std::map<std::string, double> per_element_;
};

}  // namespace
}  // namespace mirtal

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  mirtal::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
