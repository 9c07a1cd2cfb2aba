// The fixed-name files of the run.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// Opens the seven fixed-name files and reports each on the listing.
void IO(RunState& rs);

}  // namespace mirtal
