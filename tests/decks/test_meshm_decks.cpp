// The mesh maker inside a whole run: a MESHM block in the deck, the input
// check (ENDFI) after it. Expected MESH records are worked out by hand from
// their layouts (the same small radial mesh as the unit tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

std::string head(int no_cen) {
  return "VORTAN/MIRTAL MEMORY ALLOCATION\n"
         "        10        20 " + std::to_string(no_cen) + "\n"
         "         2         4\n"
         "         3\n"
         "         0\n"
         "Radial mesh from the mesh maker\n";
}
// Two rings between radii 1, 2 and 4 m in layers of 1 and 2 m.
const std::string kRadialBlock =
    "MESHM\n"
    "RZ2D \n"
    "RADII\n"
    "    3\n"
    "       1.0       2.0       4.0\n"
    "LAYER\n"
    "    2\n"
    "       1.0       2.0\n"
    "\n";

std::string element(const std::string& name, const char* vol, const char* exposed, const char* x, const char* z) {
  return name + blanks(10) + "    1" + vol + exposed + blanks(10) + x + blanks(10) + z;
}

const std::vector<std::string> kMesh = {
    "ELEME ---     2    3    0    0   1.00000     4.000",
    element("A00 0", "9.4248E+00", "9.4248E+00", "1.4142E+00", "-5.000E-01"),
    element("A10 0", "1.8850E+01", "9.4248E+00", "1.4142E+00", "-2.000E+00"),
    element("A00 1", "3.7699E+01", "3.7699E+01", "2.8284E+00", "-5.000E-01"),
    element("A10 1", "7.5398E+01", "3.7699E+01", "2.8284E+00", "-2.000E+00"),
    "     ",
    "CONNE",
    "A00 0A00 1" + blanks(19) + "1" + "5.8579E-01" + "8.2843E-01" + "1.2566E+01",
    "A10 0A10 1" + blanks(19) + "1" + "5.8579E-01" + "8.2843E-01" + "2.5133E+01",
    "A00 0A10 0" + blanks(19) + "3" + "5.0000E-01" + "1.0000E+00" + "9.4248E+00" + "1.",
    "A00 1A10 1" + blanks(19) + "3" + "5.0000E-01" + "1.0000E+00" + "3.7699E+01" + "1.",
    "     ",
};

TEST(MeshmDeck, RadialMeshReplacesAnEarlierMeshFile) {
  // A longer MESH of an earlier run: nothing of it may remain.
  std::string old = "ELEME\n";
  for (int i = 0; i < 30; ++i) old += "OLD" + iw(i, 2) + "\n";
  DeckDir dir;
  dir.put("MESH", old);
  const DeckRun r = dir.run(head(5) + kRadialBlock + "ENDFI\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(dir.read("MESH")), kMesh);

  // The mesh maker runs in the input phase: after INPUT's version record and
  // before the floating-point report, and the deck goes on after its blank label.
  const auto out = lines(r.out);
  const size_t banner = find_line(out, "MESHMAKER - RZ2D: GENERATE 2-D R-Z MESH");
  const size_t done = find_line(out, " MESH GENERATION COMPLETE --- EXIT FROM MODULE *MESHMAKER*");
  const size_t endfi = find_line(out, " HAVE READ KEYWORD *ENDFI*");
  EXPECT_LT(banner, done);
  EXPECT_LT(done, endfi);
  EXPECT_LT(endfi, out.size());
  EXPECT_NE(find_line(out, "  K =    2   A10 0 A10 1"), out.size());

  const auto vers = lines(dir.read("VERS"));
  std::vector<std::string> units;
  for (const auto& l : vers)
    if (l.size() > 6) units.push_back(l.substr(6, 6));
  const std::vector<std::string> want = {"IO    ", "VORTAN", "INPUT ", "MESHM ", "RZ2D  ",
                                         "WRZ2D ", "PRZ2D ", "FLOP  "};
  EXPECT_EQ(units, want);
}

TEST(MeshmDeck, EightCharacterNamesFollowTheDimensionRecord) {
  const DeckResult r = run_deck(head(8) + kRadialBlock + "ENDFI\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  const auto mesh = lines(r.file("MESH"));
  ASSERT_EQ(mesh.size(), kMesh.size());
  EXPECT_EQ(mesh[0], "ELEMEext2 ---     2    3    0    0   1.00000     4.000");
  for (size_t i : {1, 2, 3, 4}) EXPECT_EQ(mesh[i].substr(0, 8), "ZZZ" + kMesh[i].substr(0, 5));
  EXPECT_EQ(mesh[7].substr(0, 16), "ZZZA00 0ZZZA00 1");
}

TEST(MeshmDeck, BadMeshMakerInputStopsTheRun) {
  struct Case { std::string block, listing, err; };
  const Case cases[] = {
      {"MESHM\nXYZ2 \n", " MESHMAKER HAS READ UNKNOWN BLOCK LABEL XYZ2   ---  STOP EXECUTION", ""},
      {"MESHM\nMINC \nPARTS\n", " HAVE READ UNKNOWN BLOCK LABEL \"PARTS\" IN MINC MODULE --- STOP EXECUTION ---", ""},
      {"MESHM\nRZ2D \nRADII\n    2\n       2.0       1.0\nLAYER\n    1\n       1.0\n\n",
       "is below the radius before it", ""},
  };
  for (const auto& c : cases) {
    const DeckResult r = run_deck(head(5) + c.block + "ENDFI\n");
    EXPECT_EQ(r.run.status, 1) << c.listing;
    EXPECT_NE(r.run.out.find(c.listing), std::string::npos) << c.listing;
    EXPECT_NE(r.run.err.find(c.err), std::string::npos) << r.run.err;
    EXPECT_EQ(r.run.out.find("HAVE READ KEYWORD *ENDFI*"), std::string::npos);
  }
}

// A deck that ends inside a mesh-maker block is an error of the record layer.
TEST(MeshmDeck, DeckEndingInsideABlock) {
  const DeckResult r = run_deck(head(5) + "MESHM\nRZ2D \nRADII\n    3\n");
  EXPECT_EQ(r.run.status, 2);
  EXPECT_NE(r.run.err.find("standard input"), std::string::npos) << r.run.err;
}

}  // namespace
}  // namespace mirtal::deck_test
