// A record that holds element names comes in two layouts: one for names of
// 5 characters, one for the 8 characters of an "ext2" mesh. The pair is
// written once, side by side, and the run's name width picks the layout.
#pragma once

#include <string_view>

#include "common/record.h"
#include "common/run_state.h"

namespace mirtal {

// The characters of an element name in this run: 8 in an "ext2" mesh, else 5.
inline int name_width(const RunState& rs) { return rs.dims.No_CEN == 8 ? 8 : 5; }

class NameFormat {
 public:
  NameFormat(std::string_view five, std::string_view eight) : five_(five), eight_(eight) {}
  const Format& operator()(const RunState& rs) const { return for_width(name_width(rs)); }
  const Format& for_width(int width) const { return width == 8 ? eight_ : five_; }

 private:
  Format five_, eight_;
};

}  // namespace mirtal
