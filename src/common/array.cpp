/*
 * Stops the program with a message on a bad table index, and multiplies table extents without
 * letting the size overflow.
 */
#include "common/array.h"

#include <cstdio>

namespace mirtal {

void index_out_of_range(const char* what, int64_t i, int64_t lo, int64_t hi) {
  std::fprintf(stderr, "mirtal: %s %lld outside %lld..%lld\n", what, static_cast<long long>(i),
               static_cast<long long>(lo), static_cast<long long>(hi));
  std::abort();
}

bool checked_product(int64_t& out, std::initializer_list<int64_t> factors) {
  int64_t p = 1;
  for (int64_t f : factors) {
    if (f < 0) return false;
    if (__builtin_mul_overflow(p, f, &p)) return false;
  }
  // Stored only on success, so a refused product leaves out untouched.
  out = p;
  return true;
}

}  // namespace mirtal
