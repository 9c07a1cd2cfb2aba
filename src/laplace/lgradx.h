// Laplace-space gradient coefficients of the connections. With the flow
// field frozen they depend on the geometry and the liquid densities alone.
#pragma once

#include <cstdint>

#include "common/run_state.h"

namespace mirtal {

// For every qualifying connection c and active direction d, the
// coefficients of the first and of the second element's value in the
// gradient along c: LGRAD1(c, d) = K UNV1(c, d) and LGRAD2(c, d) = K UNV2(c, d)
// with K = -(rho1 + rho2) / 2 / (DEL1 + DEL2). They go to RWORK (positions
// 1..2 NGRWRK cleared first) at lgrad1_position and lgrad2_position; other
// connections keep zeros. n, the tracer assembled, does not change them.
void LGRADX(RunState& rs, int n);

inline int64_t lgrad1_position(const RunState& rs, int64_t c, int d) {
  return c + int64_t{d - 1} * rs.n.NCON;
}
inline int64_t lgrad2_position(const RunState& rs, int64_t c, int d) {
  return int64_t{rs.n.NACTDI} * rs.n.NCON + c + int64_t{d - 1} * rs.n.NCON;
}

}  // namespace mirtal
