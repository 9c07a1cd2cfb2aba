// The mesh-maker executive: block labels, what it leaves in MESH and on the
// deck stream, and the input it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mesh_run.h"

namespace mirtal::test {
namespace {

// Feeds decks of mesh-maker blocks to MESHM and checks how control leaves it. Each test builds a
// MeshRun, whose run() gives -1 on a normal return or the status of the stop. It then compares the
// listing, MESH, MINC and the next deck record with values fixed here. run() flushes the files in
// both outcomes, so the readers, which go to disk, see what was written before a refusal too. A
// normal exit must end the listing with the five lines of kExitMessage.
const std::string kStars = " " + std::string(131, '*');
const std::vector<std::string> kExitMessage = {
    "", kStars, "", " MESH GENERATION COMPLETE --- EXIT FROM MODULE *MESHMAKER*", ""};

// The first deck ends at its blank record; the second shows that VUNKE is passed over and the
// blank after it ends the run. The whole listing is compared, so any line from a generator would
// fail.
TEST(Meshmaker, BlankOrIgnoredLabelOnlyExits) {
  for (const auto& d : {lines({"", "NEXT"}), lines({"VUNKE", "     ", "NEXT"})}) {
    MeshRun run(d);
    ASSERT_EQ(run.run(), -1);
    EXPECT_EQ(run.listing(), kExitMessage);
    EXPECT_TRUE(run.mesh().empty());
    EXPECT_EQ(run.rs.n.NMINC, 0);
    std::string next;
    ASSERT_TRUE(run.rs.files.in.read_line(next));
    EXPECT_EQ(next, "NEXT");
  }
}

// Labels match by exact case and column: lower case fails, and so does a leading blank. RADIX is
// met inside an RZ2D block, so it gets the message without the MESHMAKER prefix.
TEST(Meshmaker, UnknownLabelsStop) {
  struct Case { std::string deck, line; };
  const Case cases[] = {
      {lines({"rz2d "}), " MESHMAKER HAS READ UNKNOWN BLOCK LABEL rz2d   ---  STOP EXECUTION"},
      {lines({" RZ2D"}), " MESHMAKER HAS READ UNKNOWN BLOCK LABEL  RZ2D  ---  STOP EXECUTION"},
      {lines({"RZ2D ", "RADIX"}), " HAVE READ UNKNOWN BLOCK LABEL RADIX  ---  STOP EXECUTION"},
  };
  for (const auto& c : cases) {
    MeshRun run(c.deck);
    EXPECT_EQ(run.run(), 1) << c.line;
    EXPECT_EQ(run.listing().back(), c.line);
  }
}

// A MINC block works on the mesh the block before it wrote, and ends the
// mesh maker: a label after it is left to the deck reader.
TEST(Meshmaker, SecondaryMeshEndsTheMeshMaker) {
  MeshRun run(lines({"XYZ  ", "", "NX       2       1.0", "NY       1       1.0", "NZ       1       1.0", "",
                    "MINC ", "PART ONE-D", "  2  0    1.0", "RZ2D "}));
  // MeshRun sets No_CEN but not MNEL, which the MINC step checks its elements against, so it has
  // to be set before run().
  run.rs.dims.MNEL = 10;
  ASSERT_EQ(run.run(), -1);
  EXPECT_EQ(run.rs.n.NMINC, 1);
  EXPECT_EQ(run.mesh().size(), 7u);  // the Cartesian mesh stays on MESH
  const auto minc = run.lines("MINC");
  // Two primary elements with two continua each give the header, 4 elements, the end record and
  // CONNE, 1 fracture connection, 2 inner connections and the last blank: 11 records.
  ASSERT_EQ(minc.size(), 1u + 4 + 2 + 1 + 2 + 1);
  EXPECT_EQ(minc[1].substr(0, 5), " 00 0");
  EXPECT_EQ(minc[2].substr(0, 5), "100 0");
  EXPECT_EQ(minc[7].substr(0, 10), " 00 0 00 1");
  std::string next;
  ASSERT_TRUE(run.rs.files.in.read_line(next));
  // RZ2D is a label MESHM knows, yet it must still be unread here.
  EXPECT_EQ(next, "RZ2D ");
  const auto l = run.listing();
  EXPECT_EQ(std::vector<std::string>(l.end() - 5, l.end()), kExitMessage);
}

// Labels may come without their trailing blanks.
TEST(Meshmaker, LaterBlockReplacesTheMesh) {
  // The XYZ block alone would leave 9 records: header, 3 elements, end, CONNE, 2 connections, end.
  // The single ring between radii 1 and 2 leaves 5, so the size shows that nothing of the first
  // mesh remains.
  MeshRun run(lines({"XYZ", "       0.0", "NX       3       1.0", "NY       1       1.0", "NZ       1       1.0", "",
                    "RZ2D", "RADII", "    2", "       1.0       2.0", "LAYER", "    1", "       1.0", ""}));
  ASSERT_EQ(run.run(), -1);
  const auto m = run.mesh();
  ASSERT_EQ(m.size(), 5u);  // header, one element, end, CONNE, no connection, end
  EXPECT_EQ(m[0].substr(0, 10), "ELEME --- ");
  EXPECT_EQ(m[1].substr(0, 5), "A00 0");
  EXPECT_EQ(m[4], "     ");
}

// A deck may give its own connections after the mesh maker: its CONNE block
// goes after the generated element block and its end record.
TEST(Meshmaker, DeckConnectionsFollowTheElementBlock) {
  MeshRun run(lines({"RZ2D ", "RADII", "    3", "       1.0       2.0       4.0", "LAYER", "    1", "       1.0", ""}));
  ASSERT_EQ(run.run(), -1);
  // The generated mesh already has its own CONNE block. MESHM must leave MESH positioned just
  // after the element end record, so these three records replace that block and the total stays 7;
  // written at the end of the file they would make it 10.
  run.rs.files.MESH.write_line("CONNE");
  run.rs.files.MESH.write_line("A00 0A00 1                   1 0.500E+00 0.500E+00 0.100E+01");
  run.rs.files.MESH.write_line("     ");
  run.rs.files.flush_all();
  const auto m = run.mesh();
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[0].substr(0, 10), "ELEME --- ");
  EXPECT_EQ(m[1].substr(0, 5), "A00 0");
  EXPECT_EQ(m[2].substr(0, 5), "A00 1");
  EXPECT_EQ(m[3], "     ");
  EXPECT_EQ(m[4], "CONNE");
  EXPECT_EQ(m[5].substr(0, 10), "A00 0A00 1");
  EXPECT_EQ(m[6], "     ");
}

// Puts the given records, one per line, between the RZ2D label and a valid single layer, so that
// only the radial input can be at fault.
std::string radial(std::initializer_list<std::string_view> sub_blocks) {
  std::string s = "RZ2D \n";
  for (auto r : sub_blocks) (s += r) += '\n';
  return s + "LAYER\n    1\n       1.0\n\n";
}

// Input that would put a NaN, a negative size, asterisks or names beyond the
// alphabet into MESH is refused before MESH is touched.
TEST(Meshmaker, InputThatMakesNoReadableMeshIsRefused) {
  // 937 layers is one above the limit. At eight values a record they take 118 records: the one
  // with 1.0 and the 117 blank ones added by the loop.
  std::string many_layers = "RZ2D \nRADII\n    2\n       1.0       2.0\nLAYER\n  937\n       1.0\n";
  for (int r = 1; r < 118; ++r) many_layers += "\n";
  struct Case { std::string deck; const char* says; int no_cen = 5; };
  // The text in says is just the part of the message that tells one refusal from another. The two
  // cases with 8-character names depend on the fixed-point coordinates of that layout: a centre at
  // 1500000.000 needs 11 characters in a field of 10, though the exponent form of the 5-character
  // layout could hold it.
  const Case cases[] = {
      {radial({"RADII", "    3", "       1.0       3.0       2.0"}), "is below the radius before it"},
      {radial({"RADII", "    2", "      -1.0       1.0"}), "is negative or not a number"},
      {radial({"RADII", "   -2"}), "negative number of values"},
      {radial({"RADII", "    1", "       5.0", "LOGAR", first(10, {"1.0", "0.1"})}), "cannot reach RMAX"},
      {radial({"RADII", "    1", "       5.0", "LOGAR", first(0, {"6.0", "0.1"})}), "cannot reach RMAX"},
      {radial({"LOGAR", first(5, {"1.0"})}), "there is no last increment"},
      {radial({"RADII", "    2", "    1.E200    2.E200"}), "cannot be written on file *MESH*"},
      {radial({"EQUID", first(3601, {"1.0"})}), "exceeds 3599"},
      {many_layers, "exceeds 936"},
      {radial({"RADII", "    2", "    1.0E06    2.0E06"}), "cannot be written on file *MESH*", 8},
      {lines({"XYZ  ", "", "NX       2      -1.0", "NY       1       1.0", "NZ       1       1.0", ""}),
       "is negative or not a number"},
      {lines({"XYZ  ", "", "NX      -1       1.0", ""}), "negative number of increments"},
      {lines({"XYZ  ", "", "NX    3601       1.0", "NY       1       1.0", "NZ       1       1.0", ""}),
       "1-D grid exceeds 3600"},
      {lines({"XYZ  ", "", "NX       1    1.E200", "NY       1    1.E200", "NZ       1    1.E200", ""}),
       "cannot be written on file *MESH*"},
      {lines({"XYZ  ", "", "NX       1     3.E06", "NY       1       1.0", "NZ       1       1.0", ""}),
       "cannot be written on file *MESH*", 8},
  };
  for (const auto& c : cases) {
    MeshRun run(c.deck, c.no_cen);
    EXPECT_EQ(run.run(), 1) << c.says;
    EXPECT_TRUE(run.listing_has("S I M U L A T I O N   A B O R T E D")) << c.says;
    EXPECT_TRUE(run.listing_has(c.says)) << c.says;
    // MeshRun creates MESH empty, so a single record written before the check would show here.
    EXPECT_TRUE(run.mesh().empty()) << c.says;
  }
}

TEST(Meshmaker, RefusalBannerFrame) {
  MeshRun run(radial({"RADII", "    3", "       1.0       3.0       2.0"}));
  ASSERT_EQ(run.run(), 1);
  const auto l = run.listing();
  ASSERT_GE(l.size(), 9u);
  const std::vector<std::string> want = {
      "",
      "",
      kErrorRow,
      "",
      std::string(39, ' ') + "S I M U L A T I O N   A B O R T E D",
      "     Radius #      3 of the 2-D R-Z mesh is below the radius before it: 2.00000E+00 < 3.00000E+00",
      std::string(46, ' ') + "CORRECT AND TRY AGAIN",
      "",
      kErrorRow,
  };
  // Other output may come before the banner, so only the last nine lines are compared; the size
  // check above keeps the iterator in range.
  EXPECT_EQ(std::vector<std::string>(l.end() - 9, l.end()), want);
}

}  // namespace
}  // namespace mirtal::test
