// Gradient coefficients of the Laplace assemblies.
#include "laplace/lgradx.h"

#include "flow/eos.h"
#include "tracer/neighbour_index.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(/,6X,'LGRADX   1.00      2 September 1998',6X,"
    "'Calculate the grad{Psi} vector contributions ','along connections (Laplace space)')");
}  // namespace

// Skipped connections keep the zeros written here, so nothing remains from an earlier call.
void LGRADX(RunState& rs, int n) {
  static VersionMark mark;
  rs.version(mark, "LGRADX", kVersion);
  const ConnectionTable& c = rs.conn;
  Array1<double>& RWORK = rs.sys.RWORK;
  for (int64_t k = 1; k <= 2 * rs.NGRWRK; ++k) RWORK(k) = 0.0;
  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    if (!takes_part(rs, j)) continue;
    // Densities of 1000 on both sides and distances of 1 and 1 give K = -500.
    const double K =
        -(secpar(rs, c.IEL1(j), 1, 4) + secpar(rs, c.IEL2(j), 1, 4)) * 0.5 / (c.DEL1(j) + c.DEL2(j));
    for (int d = 1; d <= rs.n.NACTDI; ++d) {
      // With NCON = 100 and NACTDI = 3, connection 7 in direction 2 goes to positions 107 and 407.
      RWORK(lgrad1_position(rs, j, d)) = K * c.UNV1(j, d);
      RWORK(lgrad2_position(rs, j, d)) = K * c.UNV2(j, d);
    }
  }
}

}  // namespace mirtal
