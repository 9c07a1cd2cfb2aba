// The table types: indexing from 1 or from a given lower bound, storage
// order, bounds checks, blank-padded names, sizes that cannot be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/array.h"

namespace mirtal {
namespace {

// ASSERT_TRUE ends the test when the allocation fails, so no later line indexes a table without
// storage.
TEST(ArrayTest, IndexingFromOneAndFromALowerBound) {
  Array1<int> a;
  ASSERT_TRUE(a.allocate(3));
  EXPECT_EQ(a.lo(), 1);
  EXPECT_EQ(a.hi(), 3);
  a(1) = 10;
  a(3) = 30;
  EXPECT_EQ(a.data()[0], 10);
  EXPECT_EQ(a.data()[2], 30);
  EXPECT_EQ(a(2), 0);  // zero-filled

  // The second argument is the lower bound, the first a count: 22 entries from -1 end at -1 + 22 -
  // 1 = 20.
  Array1<double> acf;  // -1:20
  ASSERT_TRUE(acf.allocate(22, -1));
  EXPECT_EQ(acf.lo(), -1);
  EXPECT_EQ(acf.hi(), 20);
  acf(-1) = 1.5;
  acf(20) = 2.5;
  EXPECT_EQ(acf.data()[0], 1.5);
  EXPECT_EQ(acf.data()[21], 2.5);
}

TEST(ArrayTest, FirstIndexRunsFastest) {
  Array2<int> m;  // (1..3, 0..1)
  ASSERT_TRUE(m.allocate(3, 2, 1, 0));
  m(2, 0) = 7;
  m(1, 1) = 8;
  EXPECT_EQ(m.data()[1], 7);
  // Offset (1 - 1) + (1 - 0) * 3 = 3: the second index steps over a whole column of three.
  EXPECT_EQ(m.data()[3], 8);

  Array3<int> t;  // (1..2, 1..3, 1..4)
  ASSERT_TRUE(t.allocate(2, 3, 4));
  t(2, 3, 4) = 9;
  t(1, 2, 1) = 5;
  // (2 - 1) + (3 - 1) * 2 + (4 - 1) * 6 = 23, the last of the 24 entries.
  EXPECT_EQ(t.data()[23], 9);
  EXPECT_EQ(t.data()[2], 5);
}

TEST(ArrayTest, EmptyExtents) {
  Array1<double> a;
  EXPECT_TRUE(a.allocate(0));
  EXPECT_EQ(a.size(), 0);
  // A negative count is taken as an empty table and succeeds, whereas checked_product refuses a
  // negative factor.
  EXPECT_TRUE(a.allocate(-4));
  EXPECT_EQ(a.size(), 0);
  Array2<double> m;
  EXPECT_TRUE(m.allocate(5, 0));
  EXPECT_EQ(m.size(), 0);
  // One zero extent empties the table as a whole: the first extent reads 0, not the 5 asked for.
  EXPECT_EQ(m.extent1(), 0);
}

TEST(ArrayTest, SizesThatCannotBeHadFail) {
  int64_t n = 0;
  // The largest square that fits a signed 64-bit integer; one more on each side overflows.
  EXPECT_TRUE(checked_product(n, {3037000499LL, 3037000499LL}));
  EXPECT_EQ(n, 3037000499LL * 3037000499LL);
  EXPECT_FALSE(checked_product(n, {3037000500LL, 3037000500LL}));
  // The first two factors already pass 64 bits, so the overflow arises before the last one is
  // reached.
  EXPECT_FALSE(checked_product(n, {9999999999LL, 9999999999LL, 6}));
  EXPECT_FALSE(checked_product(n, {5, -1}));

  Array1<double> a;
  EXPECT_FALSE(a.allocate(std::numeric_limits<int64_t>::max()));
  EXPECT_EQ(a.size(), 0);
  // 4e18 entries of 8 bytes make 3.2e19 bytes.
  Array2<double> m;  // fits 64 bits as a count, not as bytes
  EXPECT_FALSE(m.allocate(2000000000LL, 2000000000LL));
  EXPECT_EQ(m.size(), 0);
  Array3<int> t;
  EXPECT_FALSE(t.allocate(9999999999LL, 9999999999LL, 2));
  CharTable c;
  EXPECT_FALSE(c.allocate(std::numeric_limits<int64_t>::max(), 8));
  EXPECT_EQ(c.size(), 0);
}

TEST(ArrayTest, NamesAreBlankPadded) {
  CharTable names;
  ASSERT_TRUE(names.allocate(3, 5));
  EXPECT_EQ(names(1), "     ");
  names.set(1, "AB");
  // A name longer than the width of 5 is cut, not refused.
  names.set(2, "ABCDEFGH");
  EXPECT_EQ(names(1), "AB   ");
  EXPECT_EQ(names(2), "ABCDE");
  EXPECT_EQ(names(3), "     ");
  names.fill("X1");
  EXPECT_EQ(names(3), "X1   ");
}

#ifdef MIRTAL_CHECK_BOUNDS
// Each EXPECT_DEATH statement runs in a child process, so the tables here outlive the stops.
TEST(ArrayDeathTest, IndexOutsideTheTableStops) {
  Array1<int> a;
  ASSERT_TRUE(a.allocate(3));
  EXPECT_DEATH(a(0), "table index 0 outside 1..3");
  EXPECT_DEATH(a(4), "table index 4 outside 1..3");
  Array1<int> b;
  ASSERT_TRUE(b.allocate(2, -1));
  EXPECT_DEATH(b(1), "table index 1 outside -1..0");
  Array2<double> m;
  ASSERT_TRUE(m.allocate(2, 3, 1, 0));
  EXPECT_DEATH(m(1, 3), "second table index 3 outside 0..2");
  // Offset 2 lies inside the storage, as m(1, 1), so only a check per index catches this.
  EXPECT_DEATH(m(3, 0), "first table index 3 outside 1..2");
  CharTable c;
  ASSERT_TRUE(c.allocate(2, 5));
  EXPECT_DEATH(c.set(3, "A"), "name table index 3 outside 1..2");
  FixedArray<int, 4> f;
  EXPECT_DEATH(f(5), "list index 5 outside 1..4");
}
#endif

}  // namespace
}  // namespace mirtal
