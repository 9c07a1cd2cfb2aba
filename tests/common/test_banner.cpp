// The banner frames of fatal errors and warnings, assembled from their
// parts, against records written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/banner.h"
#include "support/listing.h"

namespace mirtal {
namespace {

using test::blanks;
using test::Listing;
using test::rep;

TEST(BannerFrames, AssembledLayoutsWriteTheWholeFrame) {
  const std::string errors = rep("ERROR-", 20);
  struct Case {
    std::string layout;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {fatal_layout("T6,'Rock ',A5,' is not defined',/,"),
       {"", "", errors, "", blanks(32) + "       S I M U L A T I O N   A B O R T E D",
        blanks(5) + "Rock ABCDE is not defined", blanks(31) + "               CORRECT AND TRY AGAIN",
        "", errors}},
      {fatal_layout("T12,'Rock ',A5,/,T12,'is not defined',/,", kAbortedT43, kCloseB50),
       {"", "", errors, "", blanks(42) + "S I M U L A T I O N   A B O R T E D",
        blanks(11) + "Rock ABCDE", blanks(11) + "is not defined", "",
        blanks(49) + "CORRECT AND TRY AGAIN", "", errors}},
      {warning_layout("T8,'Rock ',A5,' has no data',/,"),
       {"", "", rep("WARNING-", 17), "", blanks(7) + "Rock ABCDE has no data", "",
        blanks(30) + "       S I M U L A T I O N   C O N T I N U E S", "", rep("WARNING-", 17)}},
      {warning_layout("T8,'Rock ',A5,/,", kContinuesT41Row15, kWarningHead15),
       {"", "", rep("WARNING-", 15), "", blanks(7) + "Rock ABCDE", "",
        blanks(40) + "S I M U L A T I O N   C O N T I N U E S", "", rep("WARNING-", 15)}},
  };
  for (const Case& c : cases) {
    Listing l;
    const Format f(c.layout);
    l.rs.files.out.write(f, "ABCDE");
    EXPECT_EQ(l.out(), c.expected) << c.layout;
  }
}

TEST(BannerFrames, FatalWritesTheBannerAndStopsWithStatusOne) {
  Listing l;
  static const Format kBanner(fatal_layout("T10,'Value ',I3,' is out of range',/,"));
  try {
    fatal(l.rs, kBanner, 42);
    FAIL() << "fatal returned";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.message, "");
  }
  const auto out = l.out();
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[5], blanks(9) + "Value  42 is out of range");
}

}  // namespace
}  // namespace mirtal
