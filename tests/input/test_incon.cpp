/*
 * Runs the INCON block handler on decks held in memory and compares the text it writes, its return
 * status, the values it leaves in the input state and the record at which reading stops. The decks
 * hold the records that follow the keyword, so a test sets the tracer counts or mesh type it
 * depends on before calling run. Status 0 means the block was taken, 1 that its content was
 * refused, and 2 that a record could not be read.
 */
#include <gtest/gtest.h>

#include "deck_fixture.h"

namespace mirtal::test {
namespace {

// Fills columns 6 to 15, between a five-character name and its porosity: the sequence is written
// out in full, so count and step stay blank.
const std::string kTen(10, ' ');
const std::string kPrimary =
    " 0.1000000000000E+06 0.5000000000000E+00 0.0000000000000E+00 0.0000000000000E+00";

TEST(Incon, SequenceWithoutTracersTwoRecordsPerElement) {
  // Count 9 with step 1 gives ten elements, the named one plus nine more, hence ABC 1 to ABC10.
  Deck d(lines({cols({{1, "ABC 1    9    1"}, {16, "0.35"}}), cols({{1, "1.E5"}, {21, "0.5"}}),
                "", "after"}));
  ASSERT_EQ(d.run(INCON_block), 0);
  std::string expected = "INCON\n";
  for (const char* n : {"ABC 1", "ABC 2", "ABC 3", "ABC 4", "ABC 5", "ABC 6", "ABC 7", "ABC 8",
                        "ABC 9", "ABC10"})
    expected += lines({std::string(n) + kTen + " 0.35000000E+00 0  ", kPrimary});
  expected += "        \n";
  EXPECT_EQ(d.incon(), expected);
  EXPECT_EQ(d.listing(), lines({"     ", " WRITE FILE *INCON* FROM INPUT DATA"}));
  EXPECT_EQ(d.in.KTRACR, 0);
  EXPECT_EQ(d.in.ic_flag, 1);
  EXPECT_EQ(d.next_record(), "after");
}

TEST(Incon, TracerCountFromTracrAndBoundaryCodes) {
  // The tracer count sets the values per record, not the number of records: ABC 1 leaves it blank,
  // takes 2 from NTRACR and has three tracer records, as does ABC 3 with its own count of 3. The
  // lower-case d is not kept as a code.
  const std::string deck = lines({
      cols({{1, "ABC 1"}, {34, "D"}}),
      cols({{1, "1.E5"}, {21, "0.5"}}),
      cols({{1, "0.1"}, {21, "0.2"}}),
      cols({{1, "1.1"}, {21, "1.2"}}),
      cols({{1, "2.1"}, {21, "2.2"}}),
      cols({{1, "ABC 2   -1"}, {31, " 3"}}),  // count 0: its records are read, nothing is written
      "", "", "", "",
      cols({{1, "ABC 3"}, {16, "2500"}, {31, " 3"}, {34, "d"}}),
      cols({{1, "1.E5"}, {21, "0.5"}}),
      "1.", "2.", "3.",
      "",
  });
  Deck d(deck);
  d.rs.n.NTRACR = 2;
  ASSERT_EQ(d.run(INCON_block), 0);
  EXPECT_EQ(d.incon(),
            lines({"INCON", "ABC 1" + kTen + " 0.00000000E+00 2 D", kPrimary,
                   " 0.1000000000000E+00 0.2000000000000E+00",
                   " 0.1100000000000E+01 0.1200000000000E+01",
                   " 0.2100000000000E+01 0.2200000000000E+01",
                   // no point in the porosity field: the last eight digits are the fraction
                   "ABC 3" + kTen + " 0.25000000E-04 3  ", kPrimary,
                   " 0.1000000000000E+01 0.0000000000000E+00 0.0000000000000E+00",
                   " 0.2000000000000E+01 0.0000000000000E+00 0.0000000000000E+00",
                   " 0.3000000000000E+01 0.0000000000000E+00 0.0000000000000E+00", "        "}));
  EXPECT_EQ(d.in.KTRACR, 2);  // the end record passes through the adjustment too
}

TEST(Incon, RestartRecordCopiedAfterTheMarker) {
  // One record after the marker completes this form, with no blank record to end it.
  Deck d(lines({"+++", cols({{1, "   10   55    2"}, {16, "0."}, {31, "3.6E3"}}), "after"}));
  d.in.ITRACR = 1;
  ASSERT_EQ(d.run(INCON_block), 0);
  EXPECT_EQ(d.incon(), lines({"INCON", "+++  ", "   10   55    2 0.00000000E+00 0.36000000E+04"}));
  EXPECT_EQ(d.in.KTRACR, 1);
  EXPECT_EQ(d.in.ic_flag, 1);
  EXPECT_EQ(d.next_record(), "after");
}

TEST(Incon, Ext2NamesAndAPlainHeader) {
  Deck d(lines({cols({{1, "ABCDEF 1"}, {9, "    5  "}, {16, "0.1"}}), "1.E5                0.5",
                ""}),
         Sizes{.No_CEN = 8});
  d.rs.MESHX = "ext2";
  ASSERT_EQ(d.run(INCON_block), 0);
  EXPECT_EQ(d.incon(),
            lines({"INCON", "ABCDEF 1       " " 0.10000000E+00 0  ", kPrimary, "        "}));
}

TEST(Incon, SequenceBeyondTwoDigitsIsRefused) {
  // The last name would need 90 + 10 * 1 = 100, one past the limit; the heading is already written
  // by then.
  Deck d(lines({cols({{1, "ABC90   10    1"}}), "", ""}));
  EXPECT_EQ(d.run(INCON_block), 1);
  EXPECT_TRUE(ends_with(
      d.listing(),
      banner(kTitle33,
             {tab(6, "In INCON the record of ABC90 with sequence count    10 and name step     1 "
                     "generates name numbers outside the two columns of a name (-9 to 99)")},
             kClosing32)));
  EXPECT_EQ(d.incon(), "INCON\n");
}

TEST(Incon, MissingTracerRecordIsARecordLayerError) {
  // A count of 2 still calls for three tracer records, and the deck ends after two.
  Deck d(lines({cols({{1, "ABC 1"}, {31, " 2"}}), "", "0.1", "0.2"}));
  EXPECT_EQ(d.run(INCON_block), 2);
}

}  // namespace
}  // namespace mirtal::test

namespace mirtal::test {
namespace {

TEST(Incon, SecondBlockReplacesTheFirst) {
  // Both runs read on through the same deck, the second starting at XYZ 5.
  Deck d(lines({cols({{1, "ABC 1    3    1"}}), "", "", cols({{1, "XYZ 5"}}), "", ""}));
  ASSERT_EQ(d.run(INCON_block), 0);
  ASSERT_EQ(d.run(INCON_block), 0);
  const std::string zeros =
      " 0.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00";
  EXPECT_EQ(d.incon(), lines({"INCON", "XYZ 5" + kTen + " 0.00000000E+00 0  ", zeros, "        "}));
}

}  // namespace
}  // namespace mirtal::test
