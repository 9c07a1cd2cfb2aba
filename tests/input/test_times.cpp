/*
 * Checks how the TIMES and SELEC handlers turn their records into the print times, print fractions
 * and selection values of d.rs.par. The tests cover counts that are zero, negative or too large,
 * and use next_record to show how many records a block has taken. TIMES reads fractions when its
 * count is negative and LPLACE is set, so a test that wants them sets LPLACE before run.
 */
#include <gtest/gtest.h>

#include "deck_fixture.h"

namespace mirtal::test {
namespace {

// Three times are listed and six wanted, so the increment of 10 is added to the last one: 5 gives
// 15, 25 and 35.
TEST(Times, ListedTimesExtendedByTheIncrement) {
  Deck d(lines({cols({{1, "    3"}, {6, "    6"}, {11, "100."}, {21, "10."}, {31, "xx"}}),
                cols({{1, "1."}, {11, "2."}, {21, "5."}})}));
  ASSERT_EQ(d.run(TIMES_block), 0);
  const Params& p = d.rs.par;
  EXPECT_EQ(p.NTPRNT, 6);
  EXPECT_EQ(p.DTPRMX, 100.0);
  const double expected[] = {1, 2, 5, 15, 25, 35};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(p.TPRINT(k), expected[k - 1]) << k;
  EXPECT_EQ(p.NFRACT, 1);
  EXPECT_EQ(p.FRPRNT(1), 1.0);
  EXPECT_EQ(d.listing(), "");
}

// With nothing listed the extension runs 5, 10, 15, 20. The record for the list is taken all the
// same, whatever it holds.
TEST(Times, NoListedTimeStillTakesOneRecordAndTheExtensionStartsAtZero) {
  Deck d(lines({cols({{1, "    0"}, {6, "    4"}, {21, "5."}}), "not read", "next"}));
  ASSERT_EQ(d.run(TIMES_block), 0);
  EXPECT_EQ(d.rs.par.NTPRNT, 4);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(d.rs.par.TPRINT(k), 5.0 * k);
  EXPECT_EQ(d.next_record(), "next");
}

// The total of 400 is above the room for 300, but with an increment of -5 it is not used and so
// not refused.
TEST(Times, TotalCountIgnoredWithoutAPositiveIncrement) {
  Deck d(lines({cols({{1, "    2"}, {6, "  400"}, {21, "-5."}}), "1.        2."}));
  ASSERT_EQ(d.run(TIMES_block), 0);
  EXPECT_EQ(d.rs.par.NTPRNT, 2);
}

// The sign asks for fractions and the magnitude is the number of times. LPLACE is not set here, so
// the record with 3 stays in the deck.
TEST(Times, NegativeCountBeforeTracrReadsNoFractions) {
  Deck d(lines({cols({{1, "   -2"}}), cols({{1, "1."}, {11, "2."}}), "    3"}));
  ASSERT_EQ(d.run(TIMES_block), 0);
  EXPECT_EQ(d.rs.par.NTPRNT, 2);
  EXPECT_EQ(d.rs.par.NFRACT, 1);
  EXPECT_EQ(d.next_record(), "    3");
}

// Three fractions are read and 1.0 is added as the fourth. The second block has a positive count,
// which brings NFRACT back to 1 although LPLACE is still 1.
TEST(Times, DeHoogFractionsWithTheirHeading) {
  Deck d(lines({cols({{1, "   -2"}}), cols({{1, "1."}, {11, "2."}}), cols({{1, "    3"}, {6, "  999"}}),
                cols({{1, "0.25"}, {11, "0.5"}, {21, "0.75"}}),
                // a second block without fractions
                cols({{1, "    1"}}), "7."}));
  d.rs.trc.LPLACE = 1;
  ASSERT_EQ(d.run(TIMES_block), 0);
  const Params& p = d.rs.par;
  EXPECT_EQ(p.NFRACT, 4);
  EXPECT_EQ(p.FRPRNT(1), 0.25);
  EXPECT_EQ(p.FRPRNT(3), 0.75);
  EXPECT_EQ(p.FRPRNT(4), 1.0);
  EXPECT_EQ(d.listing(),
            "\n\n" + std::string(130, '*') +
                "\n\n When the DeHoog algorithm is invoked, additional printouts will be provided at "
                "the following fractions of the printout times:\n\n"
                " 2.500000E-01    5.000000E-01    7.500000E-01    1.000000E+00\n");
  ASSERT_EQ(d.run(TIMES_block), 0);
  EXPECT_EQ(p.NFRACT, 1);
  EXPECT_EQ(p.NTPRNT, 1);
  EXPECT_EQ(p.TPRINT(1), 7.0);
}

// The limit of 300 holds for the listed times and for the extended total. Exactly 300 passes, and
// the total of 301 beside it has no increment to make it count. Eleven fractions also pass, in two
// records.
TEST(Times, ListsBeyondTheirRoomAreRefused) {
  const std::string times = tab(15, "The number of print times = %6d in TIMES exceeds the maximum "
                                    "allowable number 300 (TPRINT)");
  const std::string fractions = tab(15, "The number of print fractions = %6d in TIMES is not in the "
                                        "allowable range 0 to 11 (FRPRNT)");
  const struct {
    std::string deck;
    int lplace;
    int status;
    const std::string* text;
    int shown;
  } cases[] = {
      {lines({cols({{1, "  301"}})}), 0, 1, &times, 301},
      {lines({cols({{1, " -301"}})}), 0, 1, &times, 301},
      {lines({cols({{1, "    1"}, {6, "  301"}, {21, "1."}})}), 0, 1, &times, 301},
      {lines({cols({{1, "  300"}, {6, "  301"}})}) + std::string(38, '\n'), 0, 0, nullptr, 0},
      {lines({cols({{1, "   -1"}}), "", cols({{1, "   12"}})}), 1, 1, &fractions, 12},
      {lines({cols({{1, "   -1"}}), "", cols({{1, "   -1"}})}), 1, 1, &fractions, -1},
      {lines({cols({{1, "   -1"}}), "", cols({{1, "   11"}}), "", ""}), 1, 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    Deck d(c.deck);
    d.rs.trc.LPLACE = c.lplace;
    EXPECT_EQ(d.run(TIMES_block), c.status) << c.deck;
    if (!c.text) continue;
    char line[200];
    std::snprintf(line, sizeof line, c.text->c_str(), c.shown);
    EXPECT_TRUE(ends_with(d.listing(), banner(kTitle33, {line}, kClosing32))) << d.listing();
  }
}

// Ten times do not fit in one record, so a second one is looked for and the deck has ended.
TEST(Times, CutShortByTheEndOfTheDeck) {
  Deck d(lines({cols({{1, "   10"}}), "1."}));
  EXPECT_EQ(d.run(TIMES_block), 2);
}

// IE has 16 fields of five columns, the last in 76-80. IE(1) is the number of records of eight
// reals, so FSELEC(9) opens the second.
TEST(Selec, ReadsIeAndItsRecordsOfReals) {
  Deck d(lines({cols({{1, "    2"}, {6, "    5"}, {76, "   16"}}),
                cols({{1, "1."}, {71, "8."}}), cols({{1, "9."}}), "next"}));
  ASSERT_EQ(d.run(SELEC_block), 0);
  EXPECT_EQ(d.rs.par.IE(1), 2);
  EXPECT_EQ(d.rs.par.IE(2), 5);
  EXPECT_EQ(d.rs.par.IE(16), 16);
  EXPECT_EQ(d.rs.par.FSELEC(1), 1.0);
  EXPECT_EQ(d.rs.par.FSELEC(8), 8.0);
  EXPECT_EQ(d.rs.par.FSELEC(9), 9.0);
  EXPECT_EQ(d.next_record(), "next");
  EXPECT_EQ(d.listing(), "");
}

TEST(Selec, CountBelowOneReadsOneRecord) {
  Deck d(lines({"", "", "next"}));
  ASSERT_EQ(d.run(SELEC_block), 0);
  EXPECT_EQ(d.next_record(), "next");
}

// Record 64 starts at value 63 * 8 + 1 = 505. The records beyond the 64th are not skipped but stay
// next in the deck.
TEST(Selec, MoreThanSixtyFourRecordsAreCutWithAWarning) {
  std::string deck = lines({cols({{1, "   70"}})});
  for (int k = 1; k <= 64; ++k) deck += lines({cols({{1, "1."}})});
  deck += lines({"record 65"});
  Deck d(deck);
  ASSERT_EQ(d.run(SELEC_block), 0);
  EXPECT_EQ(d.rs.par.FSELEC(505), 1.0);
  EXPECT_EQ(d.next_record(), "record 65");
  EXPECT_EQ(d.listing(), lines({" WWWWW WARNING WWWWW: IE(1) =   70 IN BLOCK *SELEC* IS TOO LARGE; "
                                "CAN READ AT MOST 64 RECORDS",
                                ""}));
}

}  // namespace
}  // namespace mirtal::test
