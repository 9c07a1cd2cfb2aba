// The floating-point report against its records written out by hand, and
// the default of the increment factor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/flop.h"
#include "support/listing.h"

namespace mirtal {
namespace {

using test::blanks;
using test::lines_of;
using test::Listing;
using test::rep;

// Checks that FLOP replaces a DFAC of zero by the default, 2 to the power -26, and leaves the two
// non-zero factors as they are, even the negative one. The line naming the default is printed in
// all three cases.
TEST(Flop, DefaultOrUserIncrementFactor) {
  struct Case {
    double dfac;
    std::string line;  // the record after the default-value line
    double after;
  };
  const std::string m = blanks(24);
  const Case cases[] = {
      {0.0, m + "* DEFAULT VALUE FOR DFAC WILL BE USED" + blanks(46) + "*", 1.4901161193847656e-08},
      {-1.0e-3, m + "* USER-SPECIFIED VALUE DFAC = -.1000E-02 WILL BE USED" + blanks(30) + "*",
       -1.0e-3},
      {1.0e-5, m + "* USER-SPECIFIED VALUE DFAC = 0.1000E-04 WILL BE USED" + blanks(30) + "*", 1.0e-5},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, so VERS holds exactly one record from this call.
    Listing l;
    l.rs.par.DFAC = c.dfac;
    FLOP(l.rs);
    const auto out = l.out();
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[5], m + "* FLOATING POINT PROCESSOR HAS APPROXIMATELY 15 SIGNIFICANT DIGITS" +
                          blanks(17) + "*");
    EXPECT_EQ(out[7],
              m + "* DEFAULT VALUE OF INCREMENT FACTOR FOR NUMERICAL DERIVATIVES IS DFAC = 0.1490E-07 *");
    EXPECT_EQ(out[8], c.line);
    EXPECT_EQ(out[10], m + rep("*", 84));
    // The first and last records lie outside the frame. Those between have a margin of 24 and a
    // box 84 wide, 108 in all, which catches a padding error in lines not compared in full.
    for (size_t i = 1; i + 1 < out.size(); ++i) EXPECT_EQ(out[i].size(), 108u) << i;
    EXPECT_EQ(l.rs.par.DFAC, c.after);
    EXPECT_EQ(lines_of(l.rs.files.VERS.contents()),
              std::vector<std::string>{blanks(6) + "FLOP     1.0      11 APRIL     1991" + blanks(6) +
                                       "CALCULATE NUMBER OF SIGNIFICANT DIGITS FOR FLOATING POINT "
                                       "ARITHMETIC"});
  }
}

}  // namespace
}  // namespace mirtal
