/*
 * Feeds decks held in memory to the ELEME and CONNE block handlers and compares the MESH text, the
 * listing, the run state and the next unread deck record with values written by hand. Records are
 * placed by column with cols, joined with lines, and run through Deck::run, which gives 0 when the
 * handler returns and otherwise the status of its RunStop: 1 for refused input, 2 for a deck that
 * ends too early. MESHX and the rock names have to be set before the run, because they steer the
 * layout and the material lookup. Both blocks write to the same MESH file: ELEME starts it anew
 * and CONNE adds to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "deck_fixture.h"

namespace mirtal::test {
namespace {

// E10.4 images of the reals used below.
const std::string e0 = "0.0000E+00", e1 = "0.1000E+01", e2 = "0.2000E+01", e3 = "0.3000E+01",
                  e10 = "0.1000E+02", e20 = "0.2000E+02", em5 = "-.5000E+01", e01 = "0.1000E+00",
                  e05 = "0.5000E+00", em1 = "-.1000E+01";
// Fills columns 6-15 between a five-character name and the five-column rock number, so the reals
// start in column 21.
const std::string kTen(10, ' ');

// NM is given apart from the names because the numbering may have gaps: names at 1, 7 and 8 go
// with NM 8, and the other rocks stay unnamed.
void rocks(Deck& d, std::initializer_list<std::pair<int, const char*>> names, int NM) {
  d.rs.n.NM = NM;
  for (const auto& [r, name] : names) d.rs.rock.MAT.set(r, name);
}

TEST(Eleme, PlainLayoutSequencesMaterialsAndEndRecord) {
  const std::string reals = cols({{21, "1."}, {31, "2."}, {41, "3."}, {51, "10."}, {61, "20."},
                                  {71, "-5."}});
  // Cuts off as much of the reals as the head covers, so the numbers keep their columns. The head
  // must not reach past column 20, or it would overwrite the first real.
  auto rec = [&](std::string head) { return head + reals.substr(head.size()); };
  // A count is the number of further elements: 4 gives five names, ABC 1 to ABC 5, and -1 gives
  // none. The record "   00" ends the block, so "after" has to be left unread.
  const std::string deck = lines({
      rec("ABC 1    4    1SAND1"),
      cols({{1, "XYZ 7"}, {19, "12"}, {21, "1000"}}),  // a rock number; no point: 0.1
      rec("GRA 9          GRAN7"),
      rec("NON 1   -1    1SAND1"),                  // count 0: nothing
      rec("UNK 1          FOO12"),
      "   00",
      "after",
  });
  Deck d(deck, Sizes{.NROKMX = 12});
  // SAND1 is listed twice, as rocks 1 and 8; the expected records carry 1, so the first match
  // decides.
  rocks(d, {{1, "SAND1"}, {7, "GRAN7"}, {8, "SAND1"}}, 8);
  ASSERT_EQ(d.run(ELEME_block), 0);
  const std::string tail = e1 + e2 + e3 + e10 + e20 + em5;
  std::string expected = "ELEME\n";
  for (const char* n : {"ABC 1", "ABC 2", "ABC 3", "ABC 4", "ABC 5"})
    expected += std::string(n) + kTen + "    1" + tail + "\n";
  expected += "XYZ 7" + kTen + "   12" + e01 + e0 + e0 + e0 + e0 + e0 + "\n";
  expected += "GRA 9" + kTen + "    7" + tail + "\n";
  expected += "     \n";
  EXPECT_EQ(d.mesh(), expected);
  EXPECT_EQ(d.listing(), lines({"     ", " WRITE FILE *MESH* FROM INPUT DATA",
                                " REFERENCE TO UNKNOWN MATERIAL FOO12 AT ELEMENT UNK 1 --- WILL "
                                "IGNORE ELEMENT"}));
  // Counts the element of unknown material. The record with count -1 also writes nothing, but it
  // is neither reported nor counted.
  EXPECT_EQ(d.rs.dropped_input, 1);
  EXPECT_EQ(d.next_record(), "after");
}

TEST(Eleme, Ext1CoordinatesInFixedPoint) {
  // Count 1 and name step 2 give ABC 1 and ABC 3, both with the same coordinates. The third
  // coordinate has no point, and four implied decimals turn 12345 into 1.2345; it is also written
  // with four decimals, the other two with three.
  const std::string deck = lines({
      cols({{1, "ABC 1    1    2SAND1"}, {21, "1."}, {51, "1234.5"}, {61, "-2.5"}, {71, "12345"}}),
      "",
  });
  Deck d(deck);
  d.rs.MESHX = "ext1";
  rocks(d, {{1, "SAND1"}}, 1);
  ASSERT_EQ(d.run(ELEME_block), 0);
  const std::string tail = e1 + e0 + e0 + "  1234.500" + "    -2.500" + "    1.2345";
  EXPECT_EQ(d.mesh(), lines({"ELEMEext1", "ABC 1" + kTen + "    1" + tail,
                             "ABC 3" + kTen + "    1" + tail, "     "}));
  EXPECT_EQ(d.listing(), lines({"     ", " WRITE FILE *MESH* FROM INPUT DATA - Mesh data follow the "
                                         "ext1 option"}));
}

TEST(Eleme, Ext2EightCharacterNamesWithoutSequences) {
  // The 4 after the first name would be a sequence count in the five-character layout; here it has
  // no effect and one element is written. The third coordinate takes three implied decimals, so
  // 3000 becomes 3.000, unlike in ext1.
  const std::string deck = lines({
      cols({{1, "ABCDEF 1"}, {9, "    4  "}, {16, "SAND1"}, {21, "1."}, {51, "1."}, {61, "2."},
            {71, "3000"}}),
      cols({{1, "ABCDEF99"}, {19, " 2"}, {21, "2."}}),
      "",
  });
  Deck d(deck, Sizes{.No_CEN = 8});
  d.rs.MESHX = "ext2";
  rocks(d, {{1, "SAND1"}}, 1);
  ASSERT_EQ(d.run(ELEME_block), 0);
  EXPECT_EQ(d.mesh(),
            lines({"ELEMEext2",
                   "ABCDEF 1       " "    1" + e1 + e0 + e0 + "     1.000     2.000     3.000",
                   "ABCDEF99       " "    2" + e2 + e0 + e0 + "     0.000     0.000     0.000",
                   "     "}));
}

TEST(Eleme, SecondBlockReplacesTheFirst) {
  Deck d(lines({cols({{1, "AAA 1"}, {19, " 1"}}), "", cols({{1, "BBB 1"}, {19, " 1"}}), ""}));
  ASSERT_EQ(d.run(ELEME_block), 0);
  // The second run reads on from where the first stopped, just past the blank record, and its
  // output must hold no trace of AAA 1.
  ASSERT_EQ(d.run(ELEME_block), 0);
  EXPECT_EQ(d.mesh(), lines({"ELEME", "BBB 1" + kTen + "    1" + e0 + e0 + e0 + e0 + e0 + e0,
                             "     "}));
}

TEST(Eleme, RecordsThatCannotBeWrittenBackAreRefused) {
  const std::string r1 = cols({{1, "ABC 1"}, {19, " 1"}});
  // Each record is just past a limit. ABC95 with five more elements would reach 100, and 5 - 20
  // gives -15, below -9. In ten columns 1.E6 would need 1000000.000 and -1.E4 would need
  // -10000.0000, eleven characters each.
  const struct {
    std::string meshx, record, explanation;
  } cases[] = {
      {"    ", "ABC95    5    1    1",
       "In ELEME the record of ABC95 with sequence count     5 and name step     1 generates name "
       "numbers outside the two columns of a name (-9 to 99)"},
      {"    ", "ABC 5    1  -20    1",
       "In ELEME the record of ABC 5 with sequence count     1 and name step   -20 generates name "
       "numbers outside the two columns of a name (-9 to 99)"},
      {"    ", "ABC 1          BIG00",
       "The material BIG00 of element    ABC 1 in ELEME is rock number     100; the MESH file can "
       "give rock numbers 1 to 99 only"},
      {"    ", cols({{1, "ABC 1"}, {19, "ab"}}),
       "The material code    ab of element    ABC 1 in ELEME is neither a rock name nor a rock "
       "number in columns 19-20"},
      {"ext1", cols({{1, "ABC 1"}, {19, " 1"}, {51, "1.E6"}}),
       "The coordinates of element    ABC 1 in ELEME do not fit their fixed-point fields of the "
       "MESH file"},
      {"ext1", cols({{1, "ABC 1"}, {19, " 1"}, {71, "-1.E4"}}),
       "The coordinates of element    ABC 1 in ELEME do not fit their fixed-point fields of the "
       "MESH file"},
  };
  for (const auto& c : cases) {
    Deck d(lines({r1, c.record, ""}), Sizes{.NROKMX = 100});
    d.rs.MESHX = c.meshx;
    // Rock 100 exists in the table and is found by name; it is refused because its number does not
    // fit the two columns.
    rocks(d, {{100, "BIG00"}}, 100);
    EXPECT_EQ(d.run(ELEME_block), 1) << c.record;
    EXPECT_TRUE(ends_with(d.listing(), banner(kTitle33, {tab(6, c.explanation)}, kClosing32)))
        << d.listing();
    // Nothing of the refused record reached the file: the label and the first element.
    const std::string mesh = d.mesh();
    // For ABC95 the first five names would be valid, yet none of them is written: the whole
    // sequence is checked before its first record goes out.
    EXPECT_EQ(std::count(mesh.begin(), mesh.end(), '\n'), 2) << mesh;
  }
}

// A rock number is copied whatever the rock tables of this deck hold: the
// mesh reader reports a rock it does not have, and MESH may serve a deck with more.
TEST(Eleme, RockNumberOutsideTheRocksIsCopied) {
  // With NROKMX at 4, all three numbers lie outside the rock table, and still the run returns 0.
  // They are two characters wide to fill columns 19-20.
  for (const char* number : {"12", "-1", " 5"}) {
    Deck d(lines({cols({{1, "ABC 1"}, {19, number}}), ""}), Sizes{.NROKMX = 4});
    ASSERT_EQ(d.run(ELEME_block), 0) << number << "\n" << d.listing();
    EXPECT_EQ(d.mesh(), lines({"ELEME", "ABC 1" + kTen + "   " + number + e0 + e0 + e0 + e0 + e0 + e0,
                               "     "}))
        << number;
  }
}

TEST(Eleme, LargestValuesThatFitAreWritten) {
  // 94 + 5 reaches exactly 99, and each coordinate fills its ten columns completely, so the three
  // are written with no blank between them.
  Deck d(lines({cols({{1, "ABC94    5    1"}, {19, "99"}, {51, "999999.99"}, {61, "-99999.99"},
                      {71, "-9999.999"}}),
                ""}),
         Sizes{.NROKMX = 99});
  d.rs.MESHX = "ext1";
  ASSERT_EQ(d.run(ELEME_block), 0);
  const std::string mesh = d.mesh();
  EXPECT_NE(mesh.find("ABC99" + kTen + "   99" + e0 + e0 + e0 + "999999.990-99999.990-9999.9990\n"),
            std::string::npos)
      << mesh;
}

TEST(Eleme, CutShortByTheEndOfTheDeck) {
  // There is no blank end record, so the next read meets the end of the deck. That gives status 2
  // and not the 1 of refused input.
  Deck d(lines({cols({{1, "ABC 1"}, {19, " 1"}})}));
  EXPECT_EQ(d.run(ELEME_block), 2);
}

TEST(Conne, SequencesAndTheBlankEndRecord) {
  // Count 3 gives four connections with both names moving on by 1, count -1 gives none, and the
  // last record gives one: five in all. The 10 in the last record is a name step and has no effect
  // without a sequence. 5000 without a point is read as 0.5.
  const std::string deck = lines({
      cols({{1, "ABC 1ABC 2    3    1    1    1"}, {31, "0.5"}, {41, "0.5"}, {51, "2."},
            {61, "-1."}}),
      cols({{1, "ABC 1XYZ 7   -1"}}),  // count 0
      cols({{1, "XYZ 7ABC 1"}, {21, "   10"}, {30, "3"}, {31, "5000"}}),
      "     ",
      "after",
  });
  Deck d(deck);
  // Stands in for an earlier ELEME block; the expected text keeps both records ahead of CONNE.
  d.rs.files.MESH.write_line("ELEME");
  d.rs.files.MESH.write_line("     ");
  ASSERT_EQ(d.run(CONNE_block), 0);
  EXPECT_EQ(d.rs.n.NCON, 5);
  const std::string blanks(15, ' '), tail = e05 + e05 + e2 + em1;
  EXPECT_EQ(d.mesh(), lines({"ELEME", "     ", "CONNE", "ABC 1ABC 2" + blanks + "    1" + tail,
                             "ABC 2ABC 3" + blanks + "    1" + tail,
                             "ABC 3ABC 4" + blanks + "    1" + tail,
                             "ABC 4ABC 5" + blanks + "    1" + tail,
                             "XYZ 7ABC 1" + blanks + "    3" + e05 + e0 + e0 + e0, "     "}));
  EXPECT_EQ(d.listing(), "");
  EXPECT_EQ(d.next_record(), "after");
}

TEST(Conne, IndexBlockCopiedFromTheDeck) {
  // Count 2 makes three connections, so the index block after "+++" has to supply six element
  // numbers, two per connection.
  const std::string c = cols({{1, "ABC 1ABC 2    2    1    1    1"}});
  {
    Deck d(lines({c, "+++", "    1    2    2    3    3    4", "after"}));
    ASSERT_EQ(d.run(CONNE_block), 0);
    EXPECT_EQ(d.rs.conn.IEL1(1), 1);
    EXPECT_EQ(d.rs.conn.IEL2(1), 2);
    EXPECT_EQ(d.rs.conn.IEL1(3), 3);
    EXPECT_EQ(d.rs.conn.IEL2(3), 4);
    const std::string mesh = d.mesh();
    EXPECT_TRUE(ends_with(mesh, "+++  \n    1    2    2    3    3    4\n")) << mesh;
    EXPECT_EQ(d.next_record(), "after");
  }
  {
    // "ext1": the connections in the 5-character layout, the index in (10I8).
    Deck d(lines({c, "+++", "       1       2       2       3       3       4       0       0"}));
    // The deck record carries two more numbers than three connections need; the trailing zeros are
    // not copied to MESH.
    d.rs.MESHX = "ext1";
    ASSERT_EQ(d.run(CONNE_block), 0);
    const std::string mesh = d.mesh();
    EXPECT_TRUE(ends_with(mesh, "ABC 3ABC 4" + std::string(15, ' ') + "    1" + e0 + e0 + e0 + e0 +
                                    "\n+++  \n       1       2       2       3       3       4\n"))
        << mesh;
  }
  {
    // No connections: nothing is read, one empty record is written.
    Deck d(lines({"+++", "after"}));
    ASSERT_EQ(d.run(CONNE_block), 0);
    EXPECT_EQ(d.mesh(), lines({"CONNE", "+++  ", ""}));
    EXPECT_EQ(d.next_record(), "after");
  }
}

TEST(Conne, Ext2Names) {
  // The 7 stands behind the two eight-character names and has no effect, so one connection is
  // written. The names take 16 columns, and nine blanks bring the direction number to column 30.
  Deck d(lines({cols({{1, "ABCDEF 1ABCDEF 2"}, {17, "    7    "}, {30, "2"}, {31, "1."}}), ""}),
         Sizes{.No_CEN = 8});
  d.rs.MESHX = "ext2";
  ASSERT_EQ(d.run(CONNE_block), 0);
  EXPECT_EQ(d.mesh(), lines({"CONNE", "ABCDEF 1ABCDEF 2" + std::string(9, ' ') + "    2" + e1 + e0 +
                                          e0 + e0,
                             "     "}));
}

TEST(Conne, IndexBlockBeyondMnconOrWithNegativeNumbersIsRefused) {
  const std::string c = cols({{1, "ABC 1ABC 2    2    1    1"}});
  {
    // Three connections exceed MNCON at 2. The deck ends right after "+++", so status 1 and not 2
    // shows that the limit is checked before the index is read.
    Deck d(lines({c, "+++"}), Sizes{.MNCON = 2});
    EXPECT_EQ(d.run(CONNE_block), 1);
    EXPECT_EQ(d.listing(),
              banner(kTitle43,
                     {tab(13, "The number of input connections NCON =        3 exceeds the "
                              "maximum declared number MNCON =        2")},
                     kClosing50));
  }
  {
    // The numbers are taken in pairs, so the fourth one, -3, belongs to connection 2.
    Deck d(lines({c, "+++", "    1    2    2   -3    3    4"}));
    EXPECT_EQ(d.run(CONNE_block), 1);
    EXPECT_EQ(d.listing(), banner(kTitle33,
                                  {tab(6, "The index block of CONNE gives element number      -3 "
                                          "to connection       2; element numbers are 0 or more")},
                                  kClosing32));
  }
  {
    // The first name would run from 98 to 100, past its two columns.
    Deck d(lines({cols({{1, "ABC98ABC 2    2    1    1"}}), ""}));
    EXPECT_EQ(d.run(CONNE_block), 1);
  }
}

TEST(Conne, IndexBlockCutShortByTheEndOfTheDeck) {
  // Count 9 makes ten connections, which need twenty element numbers, but the deck ends after one
  // short index record.
  Deck d(lines({cols({{1, "ABC 1ABC 2    9    1    1"}}), "+++", "    1    2"}));
  EXPECT_EQ(d.run(CONNE_block), 2);
}

}  // namespace
}  // namespace mirtal::test
