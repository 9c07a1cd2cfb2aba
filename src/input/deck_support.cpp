/*
 * Builds names from a text part and a number, and reports a generated sequence whose last number
 * does not fit the name's two columns.
 */
#include "input/deck_support.h"

#include <charconv>

#include "common/banner.h"

namespace mirtal::deck {
namespace {

static const Format kNameNumber(fatal_layout(
    "T6,'In ',A5,' the record of ',A5,' with sequence count',I6,' and name step',I6,"
    "' generates name numbers outside the two columns of a name (-9 to 99)',/,"));

}  // namespace

void set_name(std::string& out, std::string_view part, int64_t number) {
  char digits[4];
  auto r = std::to_chars(digits, digits + sizeof digits, number);
  size_t n = static_cast<size_t>(r.ptr - digits);
  out.assign(part);
  // A single digit is padded to two columns: AB1 with 7 gives "AB1 7", with 12 "AB112".
  if (n < 2) out.push_back(' ');
  out.append(digits, n);
}

void check_sequence(RunState& rs, std::string_view block, std::string_view name, int number,
                    int64_t count, int step) {
  // Number 5, count 4 and step 3 end at 14.
  if (count < 1 || fits_name_number(number + (count - 1) * static_cast<int64_t>(step))) return;
  fatal(rs, kNameNumber, block, name, count - 1, step);
}

}  // namespace mirtal::deck
