// A million MESH-style element records written and read through the record
// layer, and the same fields through snprintf/fputs and fgets/strtod, in one
// run; prints the ratio of the times (record layer / plain loop) at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

#include "common/record.h"

namespace {

// Both writers, both readers and the setup in main loop to this count, so the files and the loops
// agree on the number of records.
constexpr int kRecords = 1000000;
// Constructed once, outside the timed loops. The widths add up to 80 columns: 5 + 10 + 3 + 2 = 20
// for the text and the blanks, then six reals of 10.
static const mirtal::Format kElement("(A5,10X,A3,A2,2E10.4,E10.4,3E10.4)");

std::string bench_dir() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}
const std::string& path_layer() {
  // The static fixes the path at the first call, so writers, readers and the final remove in main
  // name the same file; the process id keeps simultaneous runs apart.
  static const std::string p = bench_dir() + "/mirtal_bench_layer." + std::to_string(getpid());
  return p;
}
const std::string& path_plain() {
  static const std::string p = bench_dir() + "/mirtal_bench_plain." + std::to_string(getpid());
  return p;
}

// The fields of element i, the same for both ways.
void element(int i, char name[6], double v[6]) {
  static const char kAlpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The letters count in base 26 with the fastest one first, while the digits repeat the last two
  // decimals of i: i = 1000 gives 12, 12, 1 and 00, so "MMB00". Names recur after 439400 elements,
  // which is harmless because nothing here looks an element up by name.
  name[0] = kAlpha[i % 26];
  name[1] = kAlpha[(i / 26) % 26];
  name[2] = kAlpha[(i / 676) % 26];
  name[3] = static_cast<char>('0' + (i / 10) % 10);
  name[4] = static_cast<char>('0' + i % 10);
  name[5] = '\0';
  double x = i * 1.0e-3;
  v[0] = 1.0 + x;             // volume
  v[1] = 0.25 + 1e-7 * i;     // third real
  v[2] = -3.5e-4 * (i % 97);  // PM
  v[3] = x;                   // x, y, z
  v[4] = -2.0 * x;
  v[5] = 1e3 - x;
}

void BM_WriteRecordLayer(benchmark::State& st) {
  char name[6];
  double v[6];
  for (auto _ : st) {
    mirtal::RecordFile f;
    // Opening and closing are timed with the records, as in the plain loop, so each iteration
    // covers a whole file.
    f.open_new(path_layer());
    for (int i = 0; i < kRecords; ++i) {
      element(i, name, v);
      // The view passes the five characters without the terminator that snprintf needs in the
      // other loop.
      f.write(kElement, std::string_view(name, 5), "ROC", "K1", v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    f.close();
  }
  // kIsRate divides this total, 3 x 1000000 records for three iterations, by the measured time.
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords) * st.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_WriteSnprintf(benchmark::State& st) {
  char name[6];
  double v[6];
  char line[128];
  for (auto _ : st) {
    FILE* f = std::fopen(path_plain().c_str(), "w");
    for (int i = 0; i < kRecords; ++i) {
      element(i, name, v);
      // The empty string under %10s yields the ten blanks that 10X stands for in kElement.
      std::snprintf(line, sizeof line, "%5s%10s%3s%2s%10.4E%10.4E%10.4E%10.4E%10.4E%10.4E\n", name, "",
                    "ROC", "K1", v[0], v[1], v[2], v[3], v[4], v[5]);
      std::fputs(line, f);
    }
    std::fclose(f);
  }
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords) * st.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_ReadRecordLayer(benchmark::State& st) {
  std::string name, mat, mat2;
  double v[6];
  double sum = 0;
  for (auto _ : st) {
    mirtal::RecordFile f;
    f.open_old(path_layer());
    for (int i = 0; i < kRecords; ++i) {
      f.read(kElement, name, mat, mat2, v[0], v[1], v[2], v[3], v[4], v[5]);
      // Using some of the parsed fields gives the reads a visible result; the other reader forms
      // the same sum, so both carry equal extra work. name[4] needs all five characters of the A5
      // field.
      sum += v[0] + v[5] + static_cast<double>(name[4]);
    }
  }
  benchmark::DoNotOptimize(sum);
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords) * st.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_ReadStrtod(benchmark::State& st) {
  char line[256];
  char name[6], mat[4], mat2[3], field[11];
  double v[6];
  double sum = 0;
  for (auto _ : st) {
    FILE* f = std::fopen(path_plain().c_str(), "r");
    for (int i = 0; i < kRecords; ++i) {
      if (!std::fgets(line, sizeof line, f)) break;
      std::memcpy(name, line, 5);
      name[5] = '\0';
      std::memcpy(mat, line + 15, 3);
      mat[3] = '\0';
      std::memcpy(mat2, line + 18, 2);
      mat2[2] = '\0';
      for (int j = 0; j < 6; ++j) {
        // Neighbouring reals can touch, and strtod would take the next number's first digit into
        // the exponent, so each slice is copied out and terminated first.
        std::memcpy(field, line + 20 + 10 * j, 10);
        field[10] = '\0';
        v[j] = std::strtod(field, nullptr);
      }
      sum += v[0] + v[5] + static_cast<double>(name[4]);
    }
    std::fclose(f);
  }
  benchmark::DoNotOptimize(sum);
  st.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords) * st.iterations(),
                                                benchmark::Counter::kIsRate);
}

// The fixed count also becomes part of the benchmark's name, as "/iterations:3", and main looks
// the times up under that full name: change both together.
BENCHMARK(BM_WriteRecordLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteSnprintf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRecordLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadStrtod)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the time per iteration of every run so that main can print ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The value is in the unit of the benchmark, milliseconds for these four, which cancels in a
    // ratio only while both sides share it. A name reported twice keeps its last time.
    for (const auto& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // the files the readers read, whichever benchmarks are selected
  {
    char name[6];
    double v[6];
    mirtal::RecordFile f;
    // Written ahead of the run because a filter may select a reader without its writer. The
    // writers later replace these files with the same records.
    f.open_new(path_layer());
    FILE* g = std::fopen(path_plain().c_str(), "w");
    for (int i = 0; i < kRecords; ++i) {
      element(i, name, v);
      f.write(kElement, std::string_view(name, 5), "ROC", "K1", v[0], v[1], v[2], v[3], v[4], v[5]);
      std::fprintf(g, "%5s%10s%3s%2s%10.4E%10.4E%10.4E%10.4E%10.4E%10.4E\n", name, "", "ROC", "K1", v[0],
                   v[1], v[2], v[3], v[4], v[5]);
    }
    // Both files are closed before any reader opens them.
    f.close();
    std::fclose(g);
  }
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  auto ratio = [&](const char* a, const char* b) {
    auto ia = rep.seconds.find(a), ib = rep.seconds.find(b);
    // A benchmark that was filtered out has no entry, and its ratio is left out instead of being
    // formed from a zero.
    if (ia == rep.seconds.end() || ib == rep.seconds.end()) return;
    // The limit is printed for the person reading; the exit status does not depend on it.
    std::printf("%-22s / %-18s = %.2f (limit 2.00)\n", a, b, ia->second / ib->second);
  };
  std::printf("\ntime ratios, record layer against the plain loop:\n");
  ratio("BM_WriteRecordLayer/iterations:3", "BM_WriteSnprintf/iterations:3");
  ratio("BM_ReadRecordLayer/iterations:3", "BM_ReadStrtod/iterations:3");
  std::remove(path_layer().c_str());
  std::remove(path_plain().c_str());
  return 0;
}
