/*
 * Selects the flow file for the current simulation time and copies its flows into the connection
 * table. savecon_bin turns the time into a bin number and a file name, and read_savecon_flows
 * opens that file when the bin differs from the one kept in rs.tracer.savecon. The kept number and
 * flows must stay in step, because the number alone decides whether a file is read.
 */
#include "laplace/savecon.h"

#include <string>

#include "common/banner.h"

namespace mirtal {
namespace {

const Format kRecord("(A10,A15,E20.15)");
const Format kBeyondLastBin(fatal_layout(
    "T10,'The simulation time SUMTIM = ',1P,E15.8,' s (',E12.5,' years) lies beyond ',"
    "'the last SAVECON flow field',/,"
    "T10,'(SAVECON_900000a.txt holds the flows up to 1000000 years)',/,"));

constexpr int kBins = 46;
constexpr int kNameLength = 1024;

// The lower bound in years of bin b = 1..45: 10, 20, ... 90, 100, ... 900000.
long long lower_bound_years(int b) {
  // Nine bounds share a decade: b = 12 gives decade 100 and factor 11 % 9 + 1 = 3, hence 300
  // years.
  long long decade = 10;
  for (int d = 0; d < (b - 1) / 9; ++d) decade *= 10;
  return decade * ((b - 1) % 9 + 1);
}

}  // namespace

SaveconBin savecon_bin(double SUMTIM) {
  if (SUMTIM > 1000000.0 * kSecondsPerYear) return {};
  int bin = 0;
  for (int b = 1; b < kBins; ++b)
    if (SUMTIM >= static_cast<double>(lower_bound_years(b)) * kSecondsPerYear) bin = b;
  const long long years = bin == 0 ? 0 : lower_bound_years(bin);
  return {bin, "SAVECON_" + std::to_string(years) + "a.txt"};
}

void read_savecon_flows(RunState& rs) {
  const double t = rs.step.SUMTIM;
  const SaveconBin b = savecon_bin(t);
  if (b.bin < 0) fatal(rs, kBeyondLastBin, t, t / kSecondsPerYear);
  RecordFile& out = rs.files.out;
  out.write_list("filename1= ", fixed_width(b.name, kNameLength));
  out.write_list("SUMTIM\xB4=", t);

  SaveconFlows& kept = rs.tracer.savecon;
  const int ncon = rs.n.NCON;
  if (kept.bin != b.bin) {
    // Marked empty before reading, so a read that fails halfway cannot pass for a filled bin on a
    // later call.
    kept.bin = -1;
    if (kept.FLO.size() < ncon && !kept.FLO.allocate(ncon))
      throw RunStop{1, "mirtal: no memory for the SAVECON flows of " + std::to_string(ncon) +
                           " connections"};
    RecordFile& f = rs.files.SAVECON;
    f.open_old(rs.files.path(b.name));
    std::string ignored1, ignored2;
    for (int c = 1; c <= ncon; ++c) f.read(kRecord, ignored1, ignored2, kept.FLO(c));
    f.close();
    kept.bin = b.bin;
  }
  for (int c = 1; c <= ncon; ++c) rs.conn.FLO(c) = kept.FLO(c);
}

}  // namespace mirtal
