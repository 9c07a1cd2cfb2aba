// A record that names elements has two layouts, one for 5-character names
// and one for 8-character names. Both are written side by side, once, and
// the run's name width picks one.
#pragma once

#include <string_view>

#include "common/record.h"
#include "common/run_state.h"

namespace mirtal {

struct NameWidthLayout {
  Format five, eight;
  NameWidthLayout(std::string_view five_layout, std::string_view eight_layout)
      : five(five_layout), eight(eight_layout) {}
  const Format& operator()(bool eight_characters) const { return eight_characters ? eight : five; }
};

// The element and connection tables follow the mesh marker...
inline bool ext2_names(const RunState& rs) { return rs.MESHX == "ext2"; }
// ...and the source lines the name width of the run.
inline bool eight_character_sources(const RunState& rs) { return rs.dims.No_CEN == 8; }

}  // namespace mirtal
