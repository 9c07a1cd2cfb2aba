// A run state whose listing and VERS are held in memory, for the tests of
// what a routine prints.
#pragma once

#include <string>
#include <vector>

#include "common/run_state.h"
#include "support/record_text.h"

namespace mirtal::test {

struct Listing {
  RunState rs;
  Listing() {
    rs.files.out.open_text("standard output", "");
    rs.files.VERS.open_text("VERS", "");
  }
  std::vector<std::string> out() { return lines_of(rs.files.out.contents()); }
};

}  // namespace mirtal::test
