/*
 * Runs the GENER block handler on decks held in memory and compares the GENER text, the source
 * count NOGN, the listing and the next unread deck record with text built by hand. A source record
 * may be followed by tracer mass fractions and tables, and what follows depends on its type, the
 * sign of its rate and LTAB. If the handler took too many or too few of these, the next source
 * would be read from the wrong record, so several decks put another source or an end record right
 * behind them. Sizes and NTRACR are set before the run because the handler checks its input
 * against them.
 */
#include <gtest/gtest.h>

#include "deck_fixture.h"

namespace mirtal::test {
namespace {

// G10.4 images (as gfortran writes them) of the reals used below.
const std::string gm15 = "-1.500    ", g0 = " 0.000    ", g2 = " 2.000    ", g1e5 = "0.1000E+06";
// Blank columns 11-25 and 31-35 of a written source record, where the sequence data stand in the
// deck.
const std::string kFifteen(15, ' '), kFive(5, ' ');

// Builds one GENER record by column: names in 1-10, LTAB in 26-30, type and option in 36-40, three
// reals in 41-70, the tracer count in 71-72 and the code in 74. The arguments must already have
// these widths, since nothing is padded here.
std::string source(const std::string& element, const std::string& name, const char* ltab,
                   const std::string& type_option, const std::string& reals, const char* ntrq,
                   char conc) {
  return element + name + kFifteen + ltab + kFive + type_option + reals + ntrq + " " + conc;
}

TEST(Gener, SequenceAdvancesBothNameNumbers) {
  // Count 2 gives three sources. The element number moves by 10 (1, 11, 21) and the source number
  // by 1 (1, 2, 3). The blank LTAB is written as 1, the blank tracer count as 0 and the blank code
  // as C.
  Deck d(lines({cols({{1, "ABC 1WEL 1    2   10    1"}, {36, "MASS"}, {41, "-1.5"}}), "", "after"}));
  ASSERT_EQ(d.run(GENER_block), 0);
  EXPECT_EQ(d.rs.n.NOGN, 3);
  const std::string reals = gm15 + g0 + g0;
  EXPECT_EQ(d.gener(), lines({"GENER", source("ABC 1", "WEL 1", "    1", "MASS ", reals, " 0", 'C'),
                              source("ABC11", "WEL 2", "    1", "MASS ", reals, " 0", 'C'),
                              source("ABC21", "WEL 3", "    1", "MASS ", reals, " 0", 'C'),
                              "     "}));
  EXPECT_EQ(d.listing(), lines({"     ", " WRITE FILE *GENER* FROM INPUT DATA"}));
  EXPECT_EQ(d.next_record(), "after");
}

TEST(Gener, TablesReadOnceAndWrittenForEverySourceOfTheSequence) {
  // The positive rate makes this an injection source, so one record of mass fractions comes first
  // and then three tables of LTAB = 3 values, in fields 14 columns wide.
  const std::string deck = lines({
      cols({{1, "ABC 1INJ 1    2    1    1    3"}, {36, "COM1"}, {41, "2."}, {51, "1.E5"},
            {71, " 1"}}),
      "0.5",
      cols({{1, "0."}, {15, "10."}, {29, "20."}}),
      cols({{1, "1."}, {15, "2."}, {29, "3."}}),
      cols({{1, "0.1"}, {15, "0.2"}, {29, "0.3"}}),
      "",
  });
  Deck d(deck);
  // Has to agree with the tracer count in columns 71-72 of the injection source; a difference
  // stops the run with status 1.
  d.rs.n.NTRACR = 1;
  ASSERT_EQ(d.run(GENER_block), 0);
  std::string expected = "GENER\n";
  // The sequence writes the same fractions and tables behind each of its three sources, though the
  // deck gives them once.
  for (const char* n : {"1", "2", "3"}) {
    expected += lines({source(std::string("ABC ") + n, std::string("INJ ") + n, "    3", "COM1 ",
                              g2 + g1e5 + g0, " 1", 'C'),
                       " 0.5000000000000E+00", " 0.0000000E+00 0.1000000E+02 0.2000000E+02",
                       " 0.1000000E+01 0.2000000E+01 0.3000000E+01",
                       " 0.1000000E+00 0.2000000E+00 0.3000000E+00"});
  }
  expected += "     \n";
  EXPECT_EQ(d.gener(), expected);
}

TEST(Gener, WhichRecordsFollowASource) {
  // Deliverability: no tables. Production with a tracer count: no mass fractions, the
  // count still written. "V" needs LTAB above 1; LTAB 0 becomes 1; LTAB -3 is tabular.
  const std::string deck = lines({
      cols({{1, "ABC 1DEL 1"}, {26, "    5"}, {36, "DELV"}, {41, "-1.5"}}),
      cols({{1, "ABC 2PRO 1"}, {36, "MASS"}, {41, "-1.5"}, {71, " 3"}, {74, "V"}}),
      cols({{1, "ABC 3TAB 1"}, {26, "   -3"}, {36, "MASS"}, {40, "S"}, {41, "-1.5"}, {74, "V"}}),
      "1.            2.            3.",
      "4.            5.            6.",
      cols({{1, "ABC 4DEC 1"}, {26, "    1"}, {36, "WATR"}, {41, "-1.5"}, {74, "D"}}),
      cols({{1, "ABC 5VAR 1"}, {26, "    2"}, {36, "MASS"}, {41, "-1.5"}, {74, "V"}}),
      "1.            2.",
      "3.            4.",
      "",
  });
  Deck d(deck);
  // PRO 1 gives a tracer count of 3 against this 2 and still passes: the match is not demanded of
  // a production source.
  d.rs.n.NTRACR = 2;
  ASSERT_EQ(d.run(GENER_block), 0);
  EXPECT_EQ(d.gener(),
            lines({"GENER", source("ABC 1", "DEL 1", "    5", "DELV ", gm15 + g0 + g0, " 0", 'C'),
                   source("ABC 2", "PRO 1", "    1", "MASS ", gm15 + g0 + g0, " 3", 'C'),
                   source("ABC 3", "TAB 1", "   -3", "MASSS", gm15 + g0 + g0, " 0", 'C'),
                   " 0.1000000E+01 0.2000000E+01 0.3000000E+01",
                   " 0.4000000E+01 0.5000000E+01 0.6000000E+01",
                   source("ABC 4", "DEC 1", "    1", "WATR ", gm15 + g0 + g0, " 0", 'D'),
                   source("ABC 5", "VAR 1", "    2", "MASS ", gm15 + g0 + g0, " 0", 'V'),
                   " 0.1000000E+01 0.2000000E+01", " 0.3000000E+01 0.4000000E+01", "     "}));
}

TEST(Gener, RecordWithoutSourcesStillOwnsItsTableRecords) {
  // Count -1 makes no source, but LTAB 2 still means two table records follow. If they were left
  // in the deck, "1.            2." would be taken for the next source.
  const std::string deck = lines({
      cols({{1, "ABC 1OFF 1   -1"}, {26, "    2"}, {36, "MASS"}, {41, "-1."}}),
      "1.            2.",
      "3.            4.",
      cols({{1, "ABC 2ON  1"}, {36, "MASS"}, {41, "-1.5"}}),
      "",
  });
  Deck d(deck);
  ASSERT_EQ(d.run(GENER_block), 0);
  EXPECT_EQ(d.gener(), lines({"GENER", source("ABC 2", "ON  1", "    1", "MASS ", gm15 + g0 + g0,
                                              " 0", 'C'),
                              "     "}));
}

TEST(Gener, IndexBlockCopiedFromTheDeck) {
  // Count 4 makes five sources, so the index block has to supply five element numbers, one per
  // source.
  const std::string s = cols({{1, "ABC 1WEL 1    4    1    1"}, {36, "MASS"}, {41, "-1.5"}});
  {
    Deck d(lines({s, "+++", "    1    2    3    4    5", "after"}));
    ASSERT_EQ(d.run(GENER_block), 0);
    EXPECT_EQ(d.rs.gen.IELG(5), 5);
    EXPECT_TRUE(ends_with(d.gener(), "C\n+++  \n    1    2    3    4    5\n")) << d.gener();
    EXPECT_EQ(d.next_record(), "after");
  }
  {
    // Five sources exceed MNOGN at 4. No index record follows "+++", so status 1 and not 2 shows
    // that the limit is checked first.
    Deck d(lines({s, "+++"}), Sizes{.MNOGN = 4});
    EXPECT_EQ(d.run(GENER_block), 1);
    EXPECT_TRUE(ends_with(d.listing(),
                          banner(kTitle43,
                                 {tab(13, "The number of input sources/sinks NOGN =    5 exceeds "
                                          "the maximum declared number MNOGN =    4")},
                                 kClosing50)));
  }
  {
    // The negative number stands third, and the message therefore names source 3.
    Deck d(lines({s, "+++", "    1    2   -3    4    5"}));
    EXPECT_EQ(d.run(GENER_block), 1);
    EXPECT_TRUE(ends_with(d.listing(),
                          banner(kTitle33,
                                 {tab(6, "The index block of GENER gives element number      -3 to "
                                         "source       3; element numbers are 0 or more")},
                                 kClosing32)));
  }
}

TEST(Gener, Ext1AndExt2Variants) {
  {
    // Under ext1 the source records keep the five-character layout, while the index numbers are
    // eight columns wide.
    Deck d(lines({cols({{1, "ABC 1WEL 1    1    1    1"}, {36, "MASS"}, {41, "-1.5"}}), "+++",
                  "       7       8"}));
    d.rs.MESHX = "ext1";
    ASSERT_EQ(d.run(GENER_block), 0);
    EXPECT_EQ(d.gener(), lines({"GENERext1",
                                source("ABC 1", "WEL 1", "    1", "MASS ", gm15 + g0 + g0, " 0", 'C'),
                                source("ABC 2", "WEL 2", "    1", "MASS ", gm15 + g0 + g0, " 0", 'C'),
                                "+++  ", "       7       8"}));
    EXPECT_EQ(d.listing(), lines({"     ", " WRITE FILE *GENER* FROM INPUT DATA - Generation data "
                                           "follow the ext1 option"}));
  }
  {
    // Columns 14-25 are not read in the 8-character layout.
    Deck d(lines({cols({{1, "ABCDEF 1WEL 1    9    9"}, {36, "MASS"}, {41, "-1.5"}}), ""}),
           Sizes{.No_CEN = 8});
    d.rs.MESHX = "ext2";
    ASSERT_EQ(d.run(GENER_block), 0);
    EXPECT_EQ(d.gener(), lines({"GENERext2",
                                "ABCDEF 1WEL 1" + std::string(12, ' ') + "    1" + kFive + "MASS " +
                                    gm15 + g0 + g0 + " 0 C",
                                "     "}));
  }
}

TEST(Gener, FatalBanners) {
  // The injection source in the first case has no tracer count although NTRACR is 2. In the
  // second, LTAB 3 exceeds MGTAB 2 and is refused before the missing tables are read. In the
  // third, source number 90 would step to 100 and 110, while its element name stays in range.
  const struct {
    std::string deck;
    int NTRACR;
    int64_t MGTAB;
    std::string title;
    std::vector<std::string> body;
    std::string closing;
  } cases[] = {
      {lines({cols({{1, "ABC 1WEL 1"}, {36, "COM1"}, {41, "2."}})}), 2, 20, kTitle33,
       {tab(10, "The # of tracers NTRQQQ =  0 in source/sink \"WEL 1\" differs from NTRACR =  2. "
                "Reset NTRQQQ in GENER"),
        ""},
       kClosing32},
      {lines({cols({{1, "ABC 1WEL 1"}, {26, "    3"}, {36, "COM1"}, {41, "2."}})}), 0, 2, kTitle43,
       {tab(6, "The number of input tabular generation data LTABA =     3 exceeds the maximum "
               "declared number MGTAB =     2")},
       kClosing50},
      {lines({cols({{1, "ABC 1WEL90    2    1   10"}, {36, "MASS"}})}), 0, 20, kTitle33,
       {tab(6, "In GENER the record of WEL90 with sequence count     2 and name step    10 "
               "generates name numbers outside the two columns of a name (-9 to 99)")},
       kClosing32},
  };
  for (const auto& c : cases) {
    Deck d(c.deck, Sizes{.MGTAB = c.MGTAB});
    d.rs.n.NTRACR = c.NTRACR;
    EXPECT_EQ(d.run(GENER_block), 1) << c.deck;
    // Spelled out here because banner takes an initializer list, while the body of a case is a
    // vector.
    std::string expected = "\n\n" + kErrorRow + "\n\n" + c.title + "\n";
    for (const auto& b : c.body) expected += b + "\n";
    expected += c.closing + "\n\n" + kErrorRow + "\n";
    // The line announcing the GENER file comes earlier in the listing, so only its end is
    // compared.
    EXPECT_TRUE(ends_with(d.listing(), expected)) << d.listing();
  }
}

TEST(Gener, CutShortByTheEndOfTheDeck) {
  // LTAB 3 calls for tables, and the deck ends after the first table record.
  Deck d(lines({cols({{1, "ABC 1WEL 1"}, {26, "    3"}, {36, "COM1"}, {41, "-2."}}), "1."}));
  EXPECT_EQ(d.run(GENER_block), 2);
}

}  // namespace
}  // namespace mirtal::test

namespace mirtal::test {
namespace {

TEST(Gener, SecondBlockReplacesTheFirst) {
  // Count 4 with blank name steps gives five sources that share the same two names.
  const std::string s1 = cols({{1, "ABC 1WEL 1    4"}, {36, "MASS"}, {41, "-1.5"}});
  const std::string s2 = cols({{1, "ABC 2WEL 9"}, {36, "MASS"}, {41, "-1.5"}});
  Deck d(lines({s1, "", s2, ""}));
  ASSERT_EQ(d.run(GENER_block), 0);
  EXPECT_EQ(d.rs.n.NOGN, 5);
  ASSERT_EQ(d.run(GENER_block), 0);
  // The count starts again with the second block; carried over from the first it would be 6.
  EXPECT_EQ(d.rs.n.NOGN, 1);
  EXPECT_EQ(d.gener(), lines({"GENER", source("ABC 2", "WEL 9", "    1", "MASS ", gm15 + g0 + g0,
                                              " 0", 'C'),
                              "     "}));
}

}  // namespace
}  // namespace mirtal::test
