// A record layout pair picks its layout by the element-name width of the run.
#include "common/name_format.h"

#include <gtest/gtest.h>

namespace mirtal {
namespace {

TEST(NameFormat, TheNameWidthPicksTheLayout) {
  static const NameFormat kLine("(' AT *',A5,'*',I3)", "('AT *',A8,'*',I3)");
  RunState rs;
  EXPECT_EQ(name_width(rs), 5);
  EXPECT_EQ(format_record(kLine(rs), "ABCDEFGH", 7), " AT *ABCDE*  7");
  rs.dims.No_CEN = 8;
  EXPECT_EQ(name_width(rs), 8);
  EXPECT_EQ(format_record(kLine(rs), "ABCDEFGH", 7), "AT *ABCDEFGH*  7");
  EXPECT_EQ(format_record(kLine.for_width(5), "ABCDEFGH", 7), " AT *ABCDE*  7");
}

}  // namespace
}  // namespace mirtal
