// Concentration gradients along the connections.
#include "tracer/gradx.h"

#include "flow/eos.h"
#include "tracer/neighbour_index.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(/,6X,'GRADX    1.00      2 September 1998',6X,"
    "'Calculate the grad{C} vector along connections')");

constexpr double kRaise = 1.0e-8;  // the absolute increment of the tracer Jacobian
}  // namespace

void GRADX(RunState& rs, int n, int mode) {
  static VersionMark mark;
  rs.version(mark, "GRADX", kVersion);
  const ConnectionTable& c = rs.conn;
  const int nd = rs.n.NACTDI;
  const int blocks = mode > 0 ? 3 : 1;
  Array1<double>& target = mode < 0 ? rs.sys.CO : rs.sys.RWORK;
  // Clearing first matters because connections that do not take part are skipped below and would
  // otherwise keep values from the last solve.
  for (int64_t k = 1; k <= blocks * rs.NGRWRK; ++k) target(k) = 0.0;

  // The concentration differentiated, by mode.
  auto X = [&](int e) {
    if (mode < 0) return rs.elem.DXTR(e);
    if (mode == 0) return rs.et.XTR(e, n);
    return rs.elem.XTRNEW(e);
  };
  for (int p = 1; p <= blocks; ++p) {
    const double delta1 = p == 2 ? kRaise : 0.0, delta2 = p == 3 ? kRaise : 0.0;
    for (int64_t j = 1; j <= rs.n.NCON; ++j) {
      if (!takes_part(rs, j)) continue;
      const int e1 = c.IEL1(j), e2 = c.IEL2(j);
      const double d1 = c.DEL1(j), d2 = c.DEL2(j), L = d1 + d2;
      const double rho = (secpar(rs, e1, 1, 4) * d1 + secpar(rs, e2, 1, 4) * d2) / L;
      const double X1 = X(e1) + delta1, X2 = X(e2) + delta2;
      // The density is the same in all three blocks, so raising X1 changes g by -1e-8 rho / L and
      // raising X2 by +1e-8 rho / L.
      const double g = rho * (X2 - X1) / L;
      for (int k = 1; k <= nd; ++k) {
        // The minus sign turns UNV2 into the sense of UNV1: where UNV2 = -UNV1, G1 equals G2 and
        // the mean below is just g UNV1. The nearer element weighs more: d1 = 1 and d2 = 3 give
        // 0.75 G1 + 0.25 G2.
        const double G1 = g * c.UNV1(j, k), G2 = -g * c.UNV2(j, k);
        target(gradient_position(rs, j, k, p)) = (d2 * G1 + d1 * G2) / L;
      }
    }
  }
}

}  // namespace mirtal
