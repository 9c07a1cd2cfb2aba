// Element names of the generated meshes and the sorting of the Cartesian axes.
#include <cstdint>
#include <string>

#include "meshmaker/meshm.h"

namespace mirtal {

namespace {
char L(int64_t n) { return kNameAlphabet[static_cast<size_t>(n)]; }

// Three characters and a number 0..99 in two columns (blank tens digit when 0).
std::string name5(char c1, char c2, char c3, int64_t m) {
  std::string s(5, ' ');
  s[0] = c1;
  s[1] = c2;
  s[2] = c3;
  if (m >= 10) s[3] = static_cast<char>('0' + m / 10);
  s[4] = static_cast<char>('0' + m % 10);
  return s;
}
}  // namespace

RadialName radial_name(int64_t i, int64_t k) {
  return {L(10 + (k - 1) / 36), L((k - 1) % 36), L(i / 100), static_cast<int>((i - 1) % 100)};
}

std::string ONOMA(int64_t N3, int64_t N2, int64_t N1, int64_t I, int64_t J, int64_t K) {
  (void)N1;
  if (N3 <= 1 && N2 == 1) return name5('A', '0', L((I - 1) / 100), (I - 1) % 100);
  if (N3 <= 1 && N2 <= 100) return name5('A', L((I - 1) / 36), L((I - 1) % 36), J - 1);
  if (N3 <= 1) return name5(L(10 + (I - 1) / 36), L((I - 1) % 36), L((J - 1) / 100), (J - 1) % 100);
  const int64_t g = (I - 1) * N2 + (J - 1);
  if (N3 <= 100) return name5(L(10 + g / 1296), L((g / 36) % 36), L(g % 36), K - 1);
  return name5(L(10 + g / 36), L(g % 36), L((K - 1) / 100), (K - 1) % 100);
}

NameRange onoma_range(int64_t N3, int64_t N2, int64_t N1) {
  NameRange r;
  if (N1 < 1 || N2 < 1 || N3 < 1) return r;  // no elements, no names
  int64_t slice = 0;
  if (__builtin_mul_overflow(N1, N2, &slice)) slice = INT64_MAX;
  if (N3 <= 1 && N2 == 1) {
    if (N1 > 3600) r.limit = "The number of elements of a 1-D grid exceeds 3600";
  } else if (N3 <= 1 && N2 <= 100) {
    if (N1 > 1296) r.limit = "The number of elements along the longest dimension of a 2-D grid exceeds 1296";
  } else if (N3 <= 1) {
    // N2 <= N1, so the 3600 names of the second axis are never the limit.
    if (N1 > 936) r.limit = "The number of elements along the longest dimension of a 2-D grid exceeds 936";
  } else if (N3 <= 100) {
    if (slice > 26 * 1296)
      r.limit = "The number of elements in a slice of a 3-D grid (two longest dimensions) exceeds 33696";
  } else if (N3 > 3600) {
    // Named in element order, axis 3 runs past its names before the slice does.
    r.shortest = true;
  } else if (slice > 936) {
    r.limit = "The number of elements in a slice of a 3-D grid (two longest dimensions) exceeds 936";
  }
  r.ok = r.limit.empty() && !r.shortest;
  return r;
}

int sorted_axis(int code, int s) {
  static const int kAxes[7][3] = {{0, 1, 2}, {0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                  {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  return kAxes[code][s - 1];
}

SortedAxes sort_axes(int64_t NX, int64_t NY, int64_t NZ) {
  // Each group that applies replaces the choice before it: ties go to the later group.
  int code = 0;
  if (NX >= NY && NX >= NZ) code = NY >= NZ ? 1 : 2;
  if (NY >= NX && NY >= NZ) code = NZ <= NX ? 3 : 4;
  if (NZ >= NX && NZ >= NY) code = NY <= NX ? 5 : 6;
  const int64_t n[3] = {NX, NY, NZ};
  SortedAxes r;
  r.code = code;
  for (int a = 1; a <= 3; ++a) {
    r.axis[a] = sorted_axis(code, a);
    r.N[a] = n[r.axis[a]];
  }
  return r;
}

}  // namespace mirtal
