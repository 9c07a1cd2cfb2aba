// Tracer step limits from Courant numbers and half-lives.
#include "tracer/couran.h"

#include <algorithm>
#include <cmath>

#include "tracer/neighbour_index.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'COURAN   1.00     12 September 1998',6X,"
    "'Routine for MAX{Dt_t} from Peclet & Courant numbers',' and half-lives')");

double courant_step(const RunState& rs, int64_t j) {
  const ConnectionTable& c = rs.conn;
  return std::fabs((c.DEL1(j) + c.DEL2(j)) * rs.trc.COURAN / (c.VEL(j) + 1.0e-40));
}

bool not_SI(const RunState& rs, int t) { return rs.tr.TRTYPE(t) != "SI"; }

}  // namespace

void COURAN_DTMAX(RunState& rs, int flag, int mode, int tracer) {
  static VersionMark mark;
  rs.version(mark, "COURAN", kVersion);
  const ConnectionTable& c = rs.conn;
  TracerTable& T = rs.tr;
  const double HLFRAC = rs.trc.HLFRAC;
  double b = rs.par.DELTMX != 0.0 ? rs.par.DELTMX : 1.0e30;

  if (mode == 1) {
    // After the first step the limits stand as the tracer executive left them.
    // A run restarted from a saved state goes on counting its steps, but has
    // no limits yet at its own first step: without them no tracer would move.
    if (rs.step.KCYC <= 1 || rs.step.KC == 1) {
      for (int64_t j = 1; j <= rs.n.NCON; ++j)
        if (takes_part(rs, j)) b = std::min(b, courant_step(rs, j));
      for (int t = 1; t <= rs.n.NTRACR; ++t)
        if (not_SI(rs, t)) T.DTMAX(t) = std::min(b, HLFRAC * T.THALF(t));
    }
  } else {
    const int t = tracer;
    const bool moved = T.DXTMAX(t) >= 1.0e-20;
    const double D = T.DXTMAX(t) + 1.0e-40;
    const Array1<double>& DXTR = rs.elem.DXTR;
    for (int64_t j = 1; j <= rs.n.NCON; ++j) {
      if (!takes_part(rs, j)) continue;
      if (moved && std::fabs(DXTR(c.IEL1(j))) / D < 0.05 && std::fabs(DXTR(c.IEL2(j))) / D < 0.05)
        continue;
      b = std::min(b, courant_step(rs, j));
    }
    T.DTMAX(t) = std::min(b, HLFRAC * T.THALF(t));
  }

  if (flag != 0 || rs.trc.FLOWFI == "steady") {
    double m = 1.0e30;
    for (int t = 1; t <= rs.n.NTRACR; ++t)
      if (not_SI(rs, t)) m = std::min(m, T.DTMAX(t));
    for (int t = 1; t <= rs.n.NTRACR; ++t) T.DTMAX(t) = m;
  }
}

}  // namespace mirtal
