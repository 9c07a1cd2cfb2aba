// The gradient of a tracer's mass concentration (density times mass
// fraction) at every connection's interface, in the NACTDI active directions.
#pragma once

#include <cstdint>

#include "common/run_state.h"

namespace mirtal {

// Blocks of gradients, packed from position 1 of their target: component k
// of connection c of block p lies at gradient_position(rs, c, k, p).
//   mode < 0: DXTR, one block in CO (positions 1..NGRWRK cleared first);
//   mode 0:   XTR of tracer n, one block in RWORK (1..NGRWRK cleared);
//   mode > 0: XTRNEW, three blocks in RWORK (1..3 NGRWRK cleared): as it
//             stands, with the first element raised by 1e-8, with the
//             second raised by 1e-8 (the Jacobian's perturbed states).
// Connections that do not qualify keep zeros. The solvers own RWORK and
// CO: the blocks last until the next assembly or solve.
void GRADX(RunState& rs, int n, int mode);

inline int64_t gradient_position(const RunState& rs, int64_t c, int k, int p) {
  const int64_t ncon = rs.n.NCON;
  return c + (k - 1) * ncon + int64_t{p - 1} * rs.n.NACTDI * ncon;
}

}  // namespace mirtal
