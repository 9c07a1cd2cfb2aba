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
  // A Tn in a layout starts the text at column n, so the expected record has n-1 blanks before it:
  // T6 gives blanks(5), T12 gives blanks(11). Each body ends in '/,' to finish its own record, so
  // the closing part of the frame starts on a fresh one.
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
    // A new Listing for each case keeps l.out() to the records of that one layout.
    Listing l;
    const Format f(c.layout);
    // Each layout holds a single A5, so one item is enough; what follows it comes from literals
    // and slashes alone.
    l.rs.files.out.write(f, "ABCDE");
    EXPECT_EQ(l.out(), c.expected) << c.layout;
  }
}

// Standard error gets the first line of text of what the listing shows,
// without the frame; spaced capitals come out plain.
TEST(BannerFrames, StopMessageIsTheFirstLineOfText) {
  const std::string errors = rep("ERROR-", 20), boxes = rep("<!>", 43);
  struct Case {
    std::vector<std::string> records;
    const char* message;
  };
  // The abort headline is passed over for the text under it, but spaced capitals do serve when
  // they are the first text, as in the boxed case. There single blanks between letters go and a
  // gap of three becomes one: "T H E   F L O W" gives "THE FLOW". Records with nothing but border
  // fall back to "the run stopped".
  const Case cases[] = {
      {{"", "", errors, "", blanks(32) + "       S I M U L A T I O N   A B O R T E D",
        blanks(5) + "Rock ABCDE is not defined", blanks(5) + "in ROCKS",
        blanks(31) + "               CORRECT AND TRY AGAIN", "", errors},
       "mirtal: Rock ABCDE is not defined (see the listing)"},
      {{"", "", " NO CONVERGENCE AFTER 25 REDUCTIONS OF TIME STEP SIZE",
        " LAST TIME STEP WAS 0.888178E-05 SECONDS "},
       "mirtal: NO CONVERGENCE AFTER 25 REDUCTIONS OF TIME STEP SIZE (see the listing)"},
      {{"", boxes, boxes, "<!>" + blanks(123) + "<!>",
        "<!>" + blanks(10) + "T H E   F L O W   I S   A T   R E S T" + blanks(76) + "<!>",
        "<!>  Details" + blanks(114) + "<!>", boxes},
       "mirtal: THE FLOW IS AT REST (see the listing)"},
      // Capitals that are not spaced letters stay as they are.
      {{" A B  C", " I AM HERE"}, "mirtal: A B  C (see the listing)"},
      {{"", errors, "", errors}, "mirtal: the run stopped (see the listing)"},
  };
  for (const Case& c : cases) EXPECT_EQ(stop_message(c.records), c.message) << c.records.size();
}

TEST(BannerFrames, FatalWritesTheBannerAndStopsWithStatusOne) {
  Listing l;
  static const Format kBanner(fatal_layout("T10,'Value ',I3,' is out of range',/,"));
  try {
    fatal(l.rs, kBanner, 42);
    // Reached only if fatal comes back; it has to leave by throwing RunStop, whose status and
    // message are checked below.
    FAIL() << "fatal returned";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.message, "mirtal: Value  42 is out of range (see the listing)");
  }
  const auto out = l.out();
  // Two blank records, the border, another blank and the headline put the text at index 5. A wrong
  // size ends the test here, before out[5] is read.
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[5], blanks(9) + "Value  42 is out of range");
}

}  // namespace
}  // namespace mirtal
