// Whole decks through the program: the keyword blocks that describe the run,
// the MESH, GENER and INCON files they write, their listing records, their
// fatal banners and a block cut short. Expected records are written out from
// the layouts by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

// Each deck in these tests opens with this record, then the dimensions from dims, then the title,
// and only then its keyword blocks.
const std::string kHeader = "VORTAN/MIRTAL MEMORY ALLOCATION\n";
// MNEL 100, MNCON 200, No_CEN as given; MNOGN 10, MGTAB 10; NROKMX 5; NTRCMX 2.
std::string dims(int no_cen = 5, int nogn = 10, int nrokmx = 5) {
  // The parameters are the limits the tests vary: 8 for no_cen goes with the eight-character
  // names, while 4 for nogn and 1 for nrokmx put a limit just below what a block asks for. The
  // other limits stay fixed, so the tracer and table cases are built around 2 and 10.
  return "       100       200 " + std::to_string(no_cen) + "\n" + iw(nogn, 10) +
         "        10\n" + iw(nrokmx, 10) + "\n         2\n";
}
const std::string kTitle = "Deck blocks and the files they write";

// E10.4, G10.4, E14.7, E15.8 and E20.13 images of the values used.
const std::string e0 = "0.0000E+00", e1 = "0.1000E+01", e10 = "0.1000E+02", em1 = "-.1000E+01",
                  e05 = "0.5000E+00";
// G editing puts four blanks where an exponent would stand, so the trailing blanks belong to the
// ten-column field. Trimming them would shift every field that follows in a GENER record.
const std::string g0 = " 0.000    ", gm15 = "-1.500    ";
const std::string z20 = " 0.0000000000000E+00";

// The listing from the records after the title to the ENDFI record.
std::string block_listing(const std::string& out) {
  // A listing that lacks either landmark gives back a marker text instead of passing npos to
  // substr, so the comparison fails with a readable message.
  size_t p = out.find("     PROBLEM TITLE:");
  if (p == std::string::npos) return "<no title>";
  // find stops on the newline that ends the title line. One step passes it and two more pass the
  // newlines of the two empty lines, hence 3.
  p = out.find('\n', p) + 3;  // the title line and its two empty lines
  // The search text begins with a newline, so the cut falls just before the line break preceding
  // the ENDFI record. The empty line there keeps the last WRITE FILE record's own newline inside
  // the result.
  const size_t e = out.find("\n HAVE READ KEYWORD *ENDFI*", p);
  if (e == std::string::npos) return "<no ENDFI> " + out.substr(p);
  return out.substr(p, e - p);
}

// Only the name and the porosity vary between the rocks used here. The porosity is passed as
// printed text, so the expected record does not depend on formatting code.
std::string domain(int n, const std::string& name, const std::string& frpor) {
  return join({"", " DOMAIN NO." + iw(n, 3) + "   MATERIAL NAME -- " + name,
               "    Immobile Sw = 0.0000E+00,  Fracture por. = " + frpor +
                   ",  Pore diameter d_p = 0.0000E+00 m,  St. Deviation of LN(d_p) =  0.0000E+00 (*)"});
}
const std::string kFootnote = join({"",
                                    "(*): If >0, it is used to determine the colloid accessibility "
                                    "factor based on the corresponding log-normal pore-size "
                                    "distribution",
                                    ""});

// The index block of the deck is (16I5), or (10I8) under "ext1" and "ext2".
std::string deck_blocks(const std::string& eleme_label) {
  // The plain label "ELEME" has five characters and "ELEMEext1" has nine, so the length alone
  // tells the two layouts apart.
  const bool wide = eleme_label.size() > 5;
  std::string index;
  // These are the element numbers of the five connections, in pairs: 1-2, 2-3, 3-4, 4-5 and 5-6.
  // The elements ABC 1 to ABC 5 count as 1 to 5 and XYZ10 as 6, so a change to the ELEME or CONNE
  // records below must be carried into this list.
  for (int v : {1, 2, 2, 3, 3, 4, 4, 5, 5, 6}) index += iw(v, wide ? 8 : 5);
  // Several records stand for a series. "ABC 1" with 4 and 1 gives four more elements in steps of
  // 1, up to ABC 5; "XYZ10" with 1 and 10 adds XYZ20. The first CONNE record gives four
  // connections, the GENER record two sources that share one table, and the INCON record ABC 1 and
  // ABC 5. The expected files hold these series written out.
  return join({
      "ROCKS",
      // Density and the second porosity without a point: 0.265 and 0.004.
      cols({{1, "SAND1    1"}, {11, "2650"}, {21, "0.35"}, {31, "1.E-12"}}), "",
      cols({{1, "CLAY1"}, {11, "2.E3"}, {21, "40"}}), "", "",
      "PARAM",
      cols({{5, "  10"}}), cols({{11, "1.E5"}, {21, "10."}, {31, "1000."}}), "",
      cols({{1, "1.E5"}}),
      eleme_label,
      cols({{1, "ABC 1    4    1SAND1"}, {21, "10."}, {51, "1."}, {71, "-1."}}),
      cols({{1, "XYZ10    1   10CLAY1"}}),
      "",
      "CONNE",
      cols({{1, "ABC 1ABC 2    3    1    1    1"}, {31, "0.5"}, {41, "0.5"}, {51, "1."}}),
      cols({{1, "ABC 5XYZ10"}, {30, "3"}, {31, "0.5"}, {41, "0.5"}, {51, "1."}, {61, "-1."}}),
      "+++",
      index,
      "GENER",
      cols({{1, "ABC 1WEL 1    1    1    1    2"}, {36, "MASS"}, {41, "-1.5"}}),
      "0.            100.", "-1.5          -2.",
      "",
      "INCON",
      cols({{1, "ABC 1    1    4"}, {16, "0.3"}}), "1.E5",
      "",
      "TIMES",
      "    2", "1.E3      1.E4",
      "ENDFI",
  });
}

TEST(DeckBlocks, PlainMarkerFilesAndListing) {
  const DeckResult r = run_deck(kHeader + dims() + kTitle + "\n" + deck_blocks("ELEME"));
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.run.err, "");

  // In the written record the repeat count and step are blank, because the series is already
  // expanded, and the rock name is replaced by its number in ROCKS order: SAND1 is 1 and CLAY1 is
  // 2.
  const std::string abc = blanks(10) + "    1" + e10 + e0 + e0 + e1 + e0 + em1;
  const std::string xyz = blanks(10) + "    2" + e0 + e0 + e0 + e0 + e0 + e0;
  const std::string c = blanks(15) + "    1" + e05 + e05 + e1 + e0;
  EXPECT_EQ(r.file("MESH"),
            join({"ELEME", "ABC 1" + abc, "ABC 2" + abc, "ABC 3" + abc, "ABC 4" + abc, "ABC 5" + abc,
                  "XYZ10" + xyz, "XYZ20" + xyz, "     ", "CONNE", "ABC 1ABC 2" + c, "ABC 2ABC 3" + c,
                  "ABC 3ABC 4" + c, "ABC 4ABC 5" + c,
                  "ABC 5XYZ10" + blanks(15) + "    3" + e05 + e05 + e1 + em1, "+++  ",
                  "    1    2    2    3    3    4    4    5    5    6"}));
  // The 2 is the table length from the deck. Both sources keep it, and each is followed by its own
  // copy of the times and the rates.
  const std::string src = blanks(15) + "    2" + blanks(5) + "MASS " + gm15 + g0 + g0 + " 0 C";
  const std::string tables = join({" 0.0000000E+00 0.1000000E+03", "-0.1500000E+01-0.2000000E+01"});
  EXPECT_EQ(r.file("GENER"),
            join({"GENER", "ABC 1WEL 1" + src}) + tables + join({"ABC 2WEL 2" + src}) + tables +
                join({"     "}));
  const std::string primary = " 0.1000000000000E+06" + z20 + z20 + z20;
  EXPECT_EQ(r.file("INCON"),
            join({"INCON", "ABC 1" + blanks(10) + " 0.30000000E+00 0  ", primary,
                  "ABC 5" + blanks(10) + " 0.30000000E+00 0  ", primary, "        "}));

  // The CLAY1 porosity was typed as "40" without a point, so four implied decimals make it 40 /
  // 10000 = 4.0000E-03. DELTMX is the 1000. of the second PARAM record.
  EXPECT_EQ(block_listing(r.run.out),
            domain(1, "SAND1", "3.5000E-01") + domain(2, "CLAY1", "4.0000E-03") + kFootnote +
                join({" DELTMX   1000.0000000000000     ", "     ",
                      " WRITE FILE *MESH* FROM INPUT DATA", "     ",
                      " WRITE FILE *GENER* FROM INPUT DATA", "     ",
                      " WRITE FILE *INCON* FROM INPUT DATA"}));
}

// Only the element label carries the marker in this deck. The test checks how far it spreads: MESH
// and GENER take it over, in their first record and in the listing, while INCON keeps its plain
// label.
TEST(DeckBlocks, Ext1MarkerOnTheElementLabel) {
  const DeckResult r = run_deck(kHeader + dims() + kTitle + "\n" + deck_blocks("ELEMEext1"));
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  const auto mesh = lines(r.file("MESH"));
  // One label, seven elements, an empty record, CONNE, five connections, "+++" and the index
  // record make 17. The fixed positions used below, 10 for the first connection and 16 for the
  // index, rest on that count.
  ASSERT_EQ(mesh.size(), 17u);
  EXPECT_EQ(mesh[0], "ELEMEext1");
  // The coordinates change from E10.4 to fixed-point images, and the third has four decimals where
  // the first two have three. Under ext2 all three have three.
  EXPECT_EQ(mesh[1], "ABC 1" + blanks(10) + "    1" + e10 + e0 + e0 + "     1.000     0.000   -1.0000");
  // Connections keep the 5-character layout; the index block is (10I8).
  EXPECT_EQ(mesh[10], "ABC 1ABC 2" + blanks(15) + "    1" + e05 + e05 + e1 + e0);
  EXPECT_EQ(mesh[16], "       1       2       2       3       3       4       4       5       5       6");
  EXPECT_EQ(lines(r.file("GENER"))[0], "GENERext1");
  EXPECT_EQ(lines(r.file("INCON"))[0], "INCON");
  EXPECT_NE(r.run.out.find(" WRITE FILE *MESH* FROM INPUT DATA - Mesh data follow the ext1 option\n"),
            std::string::npos);
  EXPECT_NE(r.run.out.find(" WRITE FILE *GENER* FROM INPUT DATA - Generation data follow the ext1 "
                           "option\n"),
            std::string::npos);
}

// The deck's ELEME label is plain here; the name length of 8 in the dimensions is what brings the
// ext2 labels into MESH and GENER. Longer names take their columns from the blanks behind them, so
// the numeric fields stay where the five-character layout has them.
TEST(DeckBlocks, EightCharacterNames) {
  const std::string deck = join({
      "ELEME", cols({{1, "COLUMN 1"}, {19, " 1"}, {21, "1."}, {51, "0.5"}, {71, "-2.25"}}),
      cols({{1, "COLUMN 2"}, {19, " 1"}, {21, "1."}}), "",
      "CONNE", cols({{1, "COLUMN 1COLUMN 2"}, {30, "3"}, {31, "0.5"}, {41, "0.5"}, {51, "1."}}), "",
      "GENER", cols({{1, "COLUMN 1WEL 1"}, {36, "MASS"}, {41, "-1.5"}}), "",
      "INCON", cols({{1, "COLUMN 2"}, {16, "0.3"}}), "", "",
      "ENDFI"});
  const DeckResult r = run_deck(kHeader + dims(8) + kTitle + "\n" + deck);
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.file("MESH"),
            join({"ELEMEext2", "COLUMN 1" + blanks(7) + "    1" + e1 + e0 + e0 +
                                   "     0.500     0.000    -2.250",
                  "COLUMN 2" + blanks(7) + "    1" + e1 + e0 + e0 + "     0.000     0.000     0.000",
                  "     ", "CONNE", "COLUMN 1COLUMN 2" + blanks(9) + "    3" + e05 + e05 + e1 + e0,
                  "     "}));
  // The deck leaves the table length blank, and the file holds it as 1.
  EXPECT_EQ(r.file("GENER"), join({"GENERext2", "COLUMN 1WEL 1" + blanks(12) + "    1" + blanks(5) +
                                                    "MASS " + gm15 + g0 + g0 + " 0 C",
                                   "     "}));
  // The first empty record after COLUMN 2 is its line of primary variables and reads as four
  // zeros; the second ends the block. COLUMN 1 is not in the block and gets no record.
  EXPECT_EQ(r.file("INCON"), join({"INCON", "COLUMN 2" + blanks(7) + " 0.30000000E+00 0  ",
                                   z20 + z20 + z20 + z20, "        "}));
}

TEST(DeckBlocks, FatalBannersStopTheRunWithStatusOne) {
  // One record that stands for five sources, the first and four more, so a limit of 4 is exceeded
  // by a single line of input.
  const std::string source = cols({{1, "ABC 1WEL 1    4    1    1"}, {36, "MASS"}, {41, "-1."}});
  const struct {
    std::string dims, blocks, banner;
  } cases[] = {
      {dims(), join({"PARAM", cols({{71, " 3"}})}),
       banner(kTitle33,
                    {blanks(13) + "The number of tracers ITRACR =  3 in PARAM exceeds the maximum "
                                  "allowable number NTRCMX =  2"},
                    kClosing32)},
      {dims(5, 10, 1), join({"ROCKS", "SAND1", "", "CLAY1", "", ""}),
       banner(kTitle43,
                    {blanks(14) + "The number of input rock types NM =    2 exceeds the maximum "
                                  "declared number NROKMX =    1"},
                    kClosing50)},
      {dims(), join({"GENER", cols({{1, "ABC 1INJ 1"}, {36, "COM1"}, {41, "0.1"}, {71, " 2"}})}),
       banner(kTitle33,
                    {blanks(9) + "The # of tracers NTRQQQ =  2 in source/sink \"INJ 1\" differs from "
                                 "NTRACR =  0. Reset NTRQQQ in GENER",
                     ""},
                    kClosing32)},
      {dims(5, 4), join({"GENER", source, "+++"}),
       banner(kTitle43,
                    {blanks(12) + "The number of input sources/sinks NOGN =    5 exceeds the maximum "
                                  "declared number MNOGN =    4"},
                    kClosing50)},
      {dims(), join({"GENER", cols({{1, "ABC 1WEL 1"}, {26, "   11"}, {36, "MASS"}, {41, "-1."}})}),
       banner(kTitle43,
                    {blanks(5) + "The number of input tabular generation data LTABA =    11 exceeds "
                                 "the maximum declared number MGTAB =    10"},
                    kClosing50)},
  };
  // The block ends soon after the offending value, and the table case supplies no table records at
  // all. Status 1 with the banner, rather than the status 2 of a deck cut short, therefore shows
  // that the check comes before any further reading.
  for (const auto& c : cases) {
    const DeckResult r = run_deck(kHeader + c.dims + kTitle + "\n" + c.blocks);
    EXPECT_EQ(r.run.status, 1) << c.blocks;
    const std::string& out = r.run.out;
    // The banner has to be the very end of the listing, so output printed after it fails the test.
    // The size check comes first because compare throws when its start position lies beyond the
    // string.
    EXPECT_TRUE(out.size() >= c.banner.size() &&
                out.compare(out.size() - c.banner.size(), c.banner.size(), c.banner) == 0)
        << out.substr(out.size() > 1500 ? out.size() - 1500 : 0);
  }
}

// Each deck stops where its block still expects a record: a count promises more than is given, or
// the closing record is absent. Such an end of input gives status 2 and a message naming standard
// input, unlike the status 1 of the fatal banners.
TEST(DeckBlocks, BlockCutShortIsARecordLayerError) {
  for (const std::string& blocks :
       {join({"PARAM", "", ""}), join({"ROCKS", "SAND1    2", ""}),
        join({"ELEME", cols({{1, "ABC 1"}, {19, " 1"}})}), join({"CONNE", "ABC 1ABC 2", "+++"}),
        join({"GENER", cols({{1, "ABC 1WEL 1"}, {26, "    3"}, {36, "MASS"}}), "1."}),
        join({"INCON", "ABC 1"}), join({"TIMES", "    9", "1."})}) {
    const DeckResult r = run_deck(kHeader + dims() + kTitle + "\n" + blocks);
    EXPECT_EQ(r.run.status, 2) << blocks;
    EXPECT_NE(r.run.err.find("standard input"), std::string::npos) << r.run.err;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
