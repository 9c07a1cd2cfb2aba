// Element names of generated meshes and the sorting of Cartesian axes.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "meshmaker/meshm.h"

namespace mirtal {
namespace {

// The number m is right-aligned in the last two columns, so 5 becomes " 5" and 98 stays "98". This
// holds for m from 0 to 99.
std::string text(const RadialName& n) {
  std::string s{n.c1, n.c2, n.c3, ' ', ' '};
  if (n.m >= 10) s[3] = static_cast<char>('0' + n.m / 10);
  s[4] = static_cast<char>('0' + n.m % 10);
  return s;
}

TEST(RadialName, RingAndLayerGiveTheFiveCharacters) {
  struct Case { int64_t i, k; const char* name; };
  // Ring i ends in (i - 1) mod 100 but takes its third character from i / 100, so ring 100 gives
  // 199 and ring 101 gives "1 0". Layer k sets the first two characters from k - 1 in base 36: k =
  // 37 gives B0.
  const Case cases[] = {
      {1, 1, "A00 0"},   {2, 1, "A00 1"},   {11, 1, "A0010"}, {99, 1, "A0098"},
      {100, 1, "A0199"}, {101, 1, "A01 0"}, {1, 37, "B00 0"}, {1, 36, "AZ0 0"},
      {3599, 936, "ZZZ98"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(radial_name(c.i, c.k)), c.name) << c.i << "," << c.k;
}

// Rings and layers are swept separately because, in the names above, the ring changes only the
// last three characters and the layer only the first two.
TEST(RadialName, UniqueOverTheWholeRange) {
  std::unordered_set<std::string> seen;
  for (int64_t i = 1; i <= kMaxRadialRings; ++i) seen.insert(text(radial_name(i, 1)));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kMaxRadialRings));
  seen.clear();
  for (int64_t k = 1; k <= kMaxRadialLayers; ++k) seen.insert(text(radial_name(1, k)));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kMaxRadialLayers));
}

TEST(Onoma, EachRegimeNamesItsElements) {
  struct Case { int64_t N3, N2, N1, I, J, K; const char* name; };
  const Case cases[] = {
      {1, 1, 10, 1, 1, 1, "A00 0"},           // one-dimensional
      {1, 1, 10, 10, 1, 1, "A00 9"},
      {1, 1, 3600, 3600, 1, 1, "A0Z99"},
      {1, 5, 40, 37, 5, 1, "A10 4"},          // two-dimensional, N2 <= 100
      {1, 100, 1296, 1296, 100, 1, "AZZ99"},
      {1, 101, 200, 1, 101, 1, "A01 0"},      // two-dimensional, N2 > 100
      {1, 3600, 3600, 936, 3600, 1, "ZZZ99"},
      {2, 3, 4, 2, 3, 2, "A05 1"},            // three-dimensional, N3 <= 100: g = 5
      {50, 100, 100, 14, 76, 50, "B2749"},    // g = 1375 = 1296 + 2*36 + 7
      {101, 2, 2, 1, 2, 101, "A11 0"},        // three-dimensional, N3 > 100: g = 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(ONOMA(c.N3, c.N2, c.N1, c.I, c.J, c.K), c.name) << c.name;
}

// Every admissible shape names each of its elements differently, with
// characters of the alphabet only.
TEST(Onoma, NamesAreUniqueUpToTheLimits) {
  struct Shape { int64_t N3, N2, N1; };
  // The shape 3 x 16 x 2106 fills its slice exactly: 16 * 2106 = 33696 = 26 * 36 * 36 names.
  const Shape shapes[] = {{1, 1, 3600}, {1, 100, 1296}, {1, 101, 936}, {3, 16, 2106}, {100, 10, 12}};
  for (const auto& s : shapes) {
    ASSERT_TRUE(onoma_range(s.N3, s.N2, s.N1).ok);
    std::unordered_set<std::string> seen;
    for (int64_t I = 1; I <= s.N1; ++I)
      for (int64_t J = 1; J <= s.N2; ++J)
        for (int64_t K = 1; K <= s.N3; ++K) {
          const std::string n = ONOMA(s.N3, s.N2, s.N1, I, J, K);
          // Only the first three characters come from the alphabet; the last two may hold a blank.
          for (int p = 0; p < 3; ++p) ASSERT_NE(kNameAlphabet.find(n[p]), std::string_view::npos) << n;
          seen.insert(n);
        }
    // Duplicates collapse in the set, so a single collision makes the count fall short.
    EXPECT_EQ(static_cast<int64_t>(seen.size()), s.N1 * s.N2 * s.N3) << s.N1 << "x" << s.N2 << "x" << s.N3;
  }
}

TEST(Onoma, ShapesBeyondTheAlphabetAreRefused) {
  struct Case { int64_t N3, N2, N1; bool ok, shortest; const char* limit; };
  const Case cases[] = {
      {1, 1, 3600, true, false, ""},
      {1, 1, 3601, false, false, "3600"},
      {1, 100, 1296, true, false, ""},
      {1, 100, 1297, false, false, "1296"},
      {1, 101, 937, false, false, "936"},
      {2, 183, 184, true, false, ""},        // slice of 33672 elements
      {2, 184, 184, false, false, "33696"},  // slice of 33856
      {101, 101, 101, false, false, "936"},
      {3601, 3601, 3601, false, true, ""},   // the length of axis 3 shows first
      {0, 5, 5, true, false, ""},            // no elements
  };
  for (const auto& c : cases) {
    const NameRange r = onoma_range(c.N3, c.N2, c.N1);
    EXPECT_EQ(r.ok, c.ok) << c.N1 << "x" << c.N2 << "x" << c.N3;
    EXPECT_EQ(r.shortest, c.shortest) << c.N1 << "x" << c.N2 << "x" << c.N3;
    // An empty expected limit is skipped, since searching for an empty string would succeed on any
    // text.
    if (*c.limit) {
      EXPECT_NE(r.limit.find(c.limit), std::string::npos) << r.limit;
    }
  }
}

TEST(SortAxes, LongestAxisFirstAndTiesToTheLaterGroup) {
  struct Case { int64_t NX, NY, NZ; int code, a1, a2, a3; };
  // Axes are numbered 0 = X, 1 = Y, 2 = Z, and codes pair up by longest axis: 1-2 X, 3-4 Y, 5-6 Z.
  // A tie for longest goes to the higher pair, yet with all equal X still precedes Y, giving code
  // 5.
  const Case cases[] = {
      {3, 2, 1, 1, 0, 1, 2}, {3, 1, 2, 2, 0, 2, 1}, {2, 3, 1, 3, 1, 0, 2},
      {1, 3, 2, 4, 1, 2, 0}, {2, 1, 3, 5, 2, 0, 1}, {1, 2, 3, 6, 2, 1, 0},
      {2, 2, 2, 5, 2, 0, 1},    // all equal
      {10, 1, 10, 5, 2, 0, 1},  // X-Z section: Z is axis 1
      {2, 2, 1, 3, 1, 0, 2},    // NX = NY > NZ
      {1, 2, 2, 6, 2, 1, 0},    // NY = NZ > NX
  };
  for (const auto& c : cases) {
    const SortedAxes s = sort_axes(c.NX, c.NY, c.NZ);
    EXPECT_EQ(s.code, c.code) << c.NX << "," << c.NY << "," << c.NZ;
    // Entries 1 to 3 are used, matching the axis numbers of the mesh.
    EXPECT_EQ(s.axis[1], c.a1);
    EXPECT_EQ(s.axis[2], c.a2);
    EXPECT_EQ(s.axis[3], c.a3);
    EXPECT_GE(s.N[1], s.N[2]);
    EXPECT_GE(s.N[2], s.N[3]);
  }
}

}  // namespace
}  // namespace mirtal
