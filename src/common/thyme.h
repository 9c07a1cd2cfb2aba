// Processor-time readings for the timing records of the linear solvers.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// flag 0: t1 = t2 = the processor seconds used so far; any other flag:
// t1 = those seconds minus the reference reading t2, which is kept.
void THYME(RunState& rs, int flag, double& t1, double& t2);

}  // namespace mirtal
