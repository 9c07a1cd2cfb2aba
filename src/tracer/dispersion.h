// The flow field as one tracer sees it: the carrying flux of each
// connection (rs.sys.WORKR2), the velocity factor of each connection
// (rs.conn.COVLFC), the flow vector of each element (rs.conn.VELV, one row
// per element, and its magnitude rs.elem.VABS) and the hydrodynamic
// dispersion tensor of each connection (rs.conn.DTENS). They always describe
// the tracer of the latest DTNSOR call.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// VELV(i, d) for i = 1..NEL: the average over element i's connections of the
// projected carrying fluxes WORKR2·u(d) (u the connection's unit vector at
// i, the flux reversed when i is the connection's second element), each
// weighted by its area times |u(d)|. A component without weight is 0.
void VELWTM(RunState& rs);

// For tracer n at the time given by the flow weight WF and the saturation
// weight WS (0: start of the flow step, 1: its end): COVLFC, WORKR2, VELV
// (through VELWTM), VABS of the active elements, and for every qualifying
// connection the upper triangle of
//   D_ij = (Dm + aT|v|) delta_ij + (aL - aT) v_i v_j / |v|
// row by row in DTENS (NACTDI = 3: (1,1) (1,2) (1,3) (2,2) (2,3) (3,3)).
void DTNSOR(RunState& rs, int n, double WF, double WS);

}  // namespace mirtal
