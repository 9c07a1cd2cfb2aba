// The frame of the listing that the main program prints.
#pragma once

#include <array>
#include <string>

#include "common/run_state.h"

namespace mirtal {

std::array<std::string, 5> banner_rows();  // the block letters, without the 7 leading blanks
void print_banner(RunState& rs);
void print_dimension_report(RunState& rs);
void print_option_table(RunState& rs);

}  // namespace mirtal
