// The main program's run order.
#pragma once

#include "common/run_state.h"
#include "input/stages.h"

namespace mirtal {

// One whole run: the stages in their fixed order. Standard input and standard
// output are opened here unless the caller has opened rs.files.in / .out
// already (tests hand in decks held in memory). A RunStop ends the run: every
// file is flushed, a non-empty message goes to standard error, and its status
// is returned; a normal end returns 0.
int run_program(RunState& rs, const Stages& stages);

// The run order itself; stops by throwing RunStop.
void MAIN(RunState& rs, const Stages& stages);

}  // namespace mirtal
