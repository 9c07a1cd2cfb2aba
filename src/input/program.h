// The main program's run order and the units it calls directly.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/run_state.h"
#include "input/input_blocks.h"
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

// Opens the seven fixed-name files and reports each on the listing.
void IO(RunState& rs);
// The floating-point report and the default of DFAC.
void FLOP(RunState& rs);
// Reads the keyword blocks of the deck up to ENDCY or ENDFI and completes the input.
void INPUT(RunState& rs, const Stages& stages);
// The end-of-input steps of INPUT (from the fixed counts to the clearing of
// the work arrays after the second allocation stage).
void end_of_input(RunState& rs, InputState& in);

// Parts of the listing frame.
std::array<std::string, 5> banner_rows();  // the block letters, without the 7 leading blanks
void print_banner(RunState& rs);
void print_dimension_report(RunState& rs);
void print_option_table(RunState& rs);

}  // namespace mirtal
