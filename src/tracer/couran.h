// The largest step DTMAX a tracer may take in the time domain.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The routine the program calls COURAN; rs.trc.COURAN is the largest
// Courant number of the TRACR block that it reads.
//
// DTMAX is the smallest of DELTMX (none when 0), HLFRAC times the tracer's
// half-life and the Courant steps |(DEL1 + DEL2) COURAN / VEL| of the
// qualifying connections. mode 1 sets every tracer but those of type "SI",
// and only in the first flow step (KCYC <= 1); any other mode sets `tracer`
// alone, from the connections at an element whose change over its last
// sub-step was at least 5 % of the largest (all of them when it did not
// move). With flag != 0, or a flow declared steady, every tracer then gets
// the smallest DTMAX of the tracers not of type "SI".
void COURAN_DTMAX(RunState& rs, int flag, int mode, int tracer);

}  // namespace mirtal
