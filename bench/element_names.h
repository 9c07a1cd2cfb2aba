// Element names of the benchmark meshes: 5 characters of base 36, element n
// (from 0) in order; and the CONNE record that joins two of them.
#pragma once

#include <cstdio>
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

// Elements a and c (from 0) along direction isot, 0.5 m from either centre
// to their face of 1 m2, the connection horizontal.
inline std::string connection_record(long a, long c, int isot) {
  char rec[96];
  std::snprintf(rec, sizeof rec, "%s%s%15s%5d%10s%10s%10s%10s\n", name_of(a).c_str(),
                name_of(c).c_str(), "", isot, "0.5", "0.5", "1.", "0.");
  return rec;
}

}  // namespace mirtal::bench
