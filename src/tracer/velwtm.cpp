// Element flow vectors from the connection fluxes.
#include <cmath>

#include "tracer/dispersion.h"
#include "tracer/neighbour_index.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(/,6X,'VELWTM   1.00     14 JANUARY   1998',6X,'Calculate velocity vector projections')");
}  // namespace

void VELWTM(RunState& rs) {
  static VersionMark mark;
  rs.version(mark, "VELWTM", kVersion);
  ConnectionTable& c = rs.conn;
  const Array1<double>& q = rs.sys.WORKR2;
  const int nd = rs.n.NACTDI;
  for (int i = 1; i <= rs.n.NEL; ++i) {
    double S[3] = {0.0, 0.0, 0.0}, W[3] = {0.0, 0.0, 0.0};
    // A pair joined by two connections names the first of them twice: it counts twice.
    for (int64_t f = c.NBRPTR(i) + 1; f < c.NBRPTR(i + 1); ++f) {
      const int j = c.IUNV(f);
      if (j == 0 || !takes_part(rs, j)) continue;
      const double A = c.AREA(j);
      const bool first = c.IEL1(j) == i;
      const Array2<double>& u = first ? c.UNV1 : c.UNV2;
      const double qj = first ? q(j) : -q(j);
      for (int d = 1; d <= nd; ++d) {
        const double a = std::fabs(u(j, d));
        S[d - 1] += qj * A * u(j, d) * a;
        W[d - 1] += A * a;
      }
    }
    for (int d = 1; d <= nd; ++d) c.VELV(i, d) = W[d - 1] != 0.0 ? S[d - 1] / W[d - 1] : 0.0;
  }
}

}  // namespace mirtal
