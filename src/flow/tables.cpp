// Search and linear interpolation in the time tables of the generation data.
// The tables of all sources share GTTIME, GTRATE and F3; a table is given by
// the offset o of its first entry (entries o+1..o+NTAB).
#include "flow/tables.h"

#include "common/run_state.h"

namespace mirtal {
namespace {

const Format kFindlVersion(
    "(6X,'FINDL    1.0      22 JANUARY   1990',6X,'INTERPOLATE FROM A TABLE OF TIME-DEPENDENT "
    "DATA')");
const Format kQinterVersion(
    "(6X,'QINTER   1.0      22 JANUARY   1990',6X,'PERFORM LINEAR INTERPOLATION')");
const Format kHinterVersion(
    "(6X,'HINTER   1.0      22 JANUARY   1990',6X,'PERFORM LINEAR INTERPOLATION')");
const Format kOutside("(1X,E12.6,' IS OUTSIDE THE RANGE  (',E11.4,',',E11.4,')')");

// Value at TTAB between (t0, v0) and (t1, v1). Two equal times (a step in the
// table) give the value of the first entry rather than 0/0.
double interpolate(double t, double t0, double t1, double v0, double v1) {
  if (t1 == t0) return v0;
  return v0 + (t - t0) * (v1 - v0) / (t1 - t0);
}

}  // namespace

void FINDL(RunState& rs, int64_t o) {
  static VersionMark mark;
  rs.version(mark, "FINDL", kFindlVersion);
  TableSearch& ts = rs.flow.table;
  const Array1<double>& T = rs.gen.GTTIME;
  const double first = T(o + 1), last = T(o + ts.NTAB);
  if (ts.TTAB < first || ts.TTAB > last) {
    rs.files.out.write(kOutside, ts.TTAB, first, last);
    ts.KTABOK = 0;
    return;
  }
  int lo = 1, hi = ts.NTAB, mid = 1;
  for (;;) {
    mid = (lo + hi) / 2;
    const double d = ts.TTAB - T(o + mid);
    if (d > 0.0) {
      if (hi - mid < 2) break;
      lo = mid;
    } else if (d < 0.0) {
      ts.NTAB = mid;
      if (mid <= 1) break;
      hi = mid;
    } else {
      break;
    }
  }
  ts.KTAB = mid;
}

void QINTER(RunState& rs, double& r, int64_t o) {
  static VersionMark mark;
  rs.version(mark, "QINTER", kQinterVersion);
  const TableSearch& ts = rs.flow.table;
  const GenerationTable& g = rs.gen;
  const int64_t k = o + ts.KTAB;
  r = interpolate(ts.TTAB, g.GTTIME(k), g.GTTIME(k + 1), g.GTRATE(k), g.GTRATE(k + 1));
}

void HINTER(RunState& rs, double& r, int64_t c, int64_t o) {
  static VersionMark mark;
  rs.version(mark, "HINTER", kHinterVersion);
  const TableSearch& ts = rs.flow.table;
  const GenerationTable& g = rs.gen;
  const int64_t k = o + ts.KTAB, kc = c + ts.KTAB;
  r = interpolate(ts.TTAB, g.GTTIME(k), g.GTTIME(k + 1), g.F3(kc), g.F3(kc + 1));
}

}  // namespace mirtal
