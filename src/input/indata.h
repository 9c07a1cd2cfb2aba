// The input echo, printed when MOP(7) is not 0.
#pragma once

#include "common/run_state.h"

namespace mirtal {

void INDATA(RunState& rs);

}  // namespace mirtal
