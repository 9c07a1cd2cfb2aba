// The reader of the input deck.
#pragma once

#include "common/run_state.h"
#include "input/input_blocks.h"
#include "input/stages.h"

namespace mirtal {

// Reads the keyword blocks of the deck up to ENDCY or ENDFI and completes the input.
void INPUT(RunState& rs, const Stages& stages);
// The end-of-input steps of INPUT (from the fixed counts to the clearing of
// the work arrays after the second allocation stage).
void end_of_input(RunState& rs, InputState& in);

}  // namespace mirtal
