// Reading the mesh (MESH or MINC), GENER and INCON files into the tables.
#pragma once

#include "common/run_state.h"

namespace mirtal {

void RFILE(RunState& rs);

}  // namespace mirtal
