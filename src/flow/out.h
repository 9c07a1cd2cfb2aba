// The flow printout: step counters and time, the iteration summary, the
// element table and, by detail level (KDATA), the connections, the primary
// variables and the sinks and sources; the Plot_PSdat records (MOP(22) >= 8).
#pragma once

#include "common/run_state.h"

namespace mirtal {

void OUT(RunState& rs);

}  // namespace mirtal
