// Element names of the benchmark meshes: 5 characters of base 36, element n
// (from 0) in order.
#pragma once

#include <string>

namespace mirtal::bench {

inline std::string name_of(long n) {
  static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(5, 'A');
  for (int i = 4; i >= 0; --i) {
    s[static_cast<size_t>(i)] = k[n % 36];
    n /= 36;
  }
  return s;
}

}  // namespace mirtal::bench
