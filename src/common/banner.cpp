#include "common/banner.h"

namespace mirtal {

std::string layout_of(std::initializer_list<std::string_view> parts) {
  std::string s = "(";
  for (std::string_view p : parts) s += p;
  s += ')';
  return s;
}

std::string fatal_layout(std::string_view explanation, std::string_view title,
                         std::string_view closing) {
  return layout_of({kFatalHead, title, explanation, closing});
}

std::string warning_layout(std::string_view explanation, std::string_view closing,
                           std::string_view head) {
  return layout_of({head, explanation, closing});
}

void mesh_marker_conflict(RunState& rs) {
  static const Format kBanner(fatal_layout(
      "T6,'The mesh type inicator MESHX = ',A4,' is in conflict with the # of characters in the',"
      "' element name No_CEN = ',I1,/,"));
  fatal(rs, kBanner, rs.MESHX, rs.dims.No_CEN);
}

void stop_not_supported(RunState& rs, std::string_view listing_name, std::string_view what) {
  std::string line = " ";
  line += listing_name;
  line += " IS NOT SUPPORTED YET --- STOP";
  rs.files.out.write_line(line);
  std::string message = "mirtal: ";
  message += what;
  message += " is not supported yet";
  throw RunStop{1, message};
}

}  // namespace mirtal
