// The processor-time readings of the linear solvers' timing records.
#include <gtest/gtest.h>

#include "common/platform.h"
#include "common/record.h"
#include "common/thyme.h"

namespace mirtal {
namespace {

// Mode 0 stores one reading in both variables; mode 1 then turns t1 into the time elapsed since
// t2, which must stay untouched. The volatile sum keeps the loop from being optimised away, so t1
// can exceed zero. Two calls leave a single VERS record.
TEST(Thyme, ReadingThenElapsedTimeAgainstTheReference) {
  RunState rs;
  rs.files.VERS.open_text("VERS", "");
  double t1 = -1.0, t2 = -1.0;
  const double before = cpu_seconds();
  THYME(rs, 0, t1, t2);
  EXPECT_EQ(t1, t2);
  EXPECT_GE(t1, before);
  volatile double sink = 0.0;
  for (int i = 0; i < 20000000; ++i) sink = sink + 1e-9 * i;
  const double ref = t2;
  THYME(rs, 1, t1, t2);
  const double after = cpu_seconds();
  EXPECT_EQ(t2, ref) << "the reference reading is kept";
  EXPECT_GT(t1, 0.0);
  EXPECT_LE(t1, after - ref);
  EXPECT_EQ(rs.files.VERS.contents(),
            "      THYME    1.0      22 JANUARY   1990      CALCULATE ELAPSED CPU TIME\n");
}

}  // namespace
}  // namespace mirtal
