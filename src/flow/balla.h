// Volume and mass balances of the run on the listing: phase volumes and
// liquid mass in place, and each tracer's mass in place and in the layer
// above the bottom boundary.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// mode 0: the balance at SUMTIM (time is not read); otherwise an output
// index of the De Hoog printout, with its time and the element values it
// left (DXTR, SORB1PRT, SORB2PRT). tracer 0: every tracer; n: tracer n only.
void BALLA(RunState& rs, int mode, double time, int tracer);

}  // namespace mirtal
