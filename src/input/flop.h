// The floating-point report.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The floating-point report and the default of DFAC.
void FLOP(RunState& rs);

}  // namespace mirtal
