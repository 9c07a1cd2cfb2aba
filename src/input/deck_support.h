// Helpers shared by the deck block handlers: blank tests and deck names with
// their two-digit numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/run_state.h"

namespace mirtal::deck {

inline bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The first three name characters blank and the name number 0: the record ends its block.
inline bool ends_block(std::string_view part, int number) {
  return number == 0 && is_blank(part.substr(0, 3));
}
inline bool is_index_marker(std::string_view part) { return part.substr(0, 3) == "+++"; }

// The number fits the two columns of a name as I2 writes it (-9..99).
inline bool fits_name_number(int64_t n) { return n >= -9 && n <= 99; }

// out := the name part followed by the number in two columns, as the I2 field
// writes it. The number must fit (fits_name_number).
void set_name(std::string& out, std::string_view part, int64_t number);

// The last name number that a record with this sequence count generates fits
// the two columns; otherwise the run stops with a banner naming the record
// (`name` as the deck gives it, 5 characters).
void check_sequence(RunState& rs, std::string_view block, std::string_view name, int number,
                    int64_t count, int step);

}  // namespace mirtal::deck
