// The processor-time reading of the solvers' timing records, shared by the
// driver and the banded solver it runs.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The processor seconds used so far, through THYME.
double cpu_reading(RunState& rs);

}  // namespace mirtal
