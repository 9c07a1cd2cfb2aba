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

}  // namespace mirtal
