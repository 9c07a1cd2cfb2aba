// The secondary mesh written to MINC from a primary mesh on MESH: records
// built by hand from their layouts and from the geometry worked out by hand,
// names, materials, the matrix-matrix options, and the meshes refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "meshmaker/minc.h"
#include "mesh_run.h"

namespace mirtal::test {
namespace {

// Primary records, 5- or 8-character names (the name sets the layout).
std::string element(const std::string& name, int m, double V, double F, double x, double y, double z) {
  // Name and blanks fill 15 columns in both layouts (5 + 10 or 8 + 7), so the material is in
  // columns 16 to 20 and the volume starts at column 21. The ten blanks after F keep x at column
  // 51.
  return name + blanks(name.size() == 8 ? 7 : 10) + iw(m, 5) + f10(V) + f10(F) + blanks(10) + f10(x) + f10(y) + f10(z);
}
// Two names and their blanks fill 25 columns (10 + 15 or 16 + 9), which puts the direction in
// columns 26 to 30 and the first distance at 31.
std::string connection(const std::string& names, int isot, double d1, double d2, double area, double beta) {
  return names + blanks(names.size() == 16 ? 9 : 15) + iw(isot, 5) + f10(d1) + f10(d2) + f10(area) + f10(beta);
}

// Runs MESHM on a lone MINC block within the constructor, with a primary mesh supplied by the test
// instead of a generator. Tests then look at status, -1 for a normal return, and at the MINC file.
// The NEXT record after the block lets a test check where reading of the deck stopped.
struct MincRun {
  MeshRun run;
  int status = 0;
  // The order matters: the MeshRun member first empties and recreates the directory, so an old
  // MINC can be placed only after that, and MNEL, the old file and the primary mesh must all be in
  // place before run().
  MincRun(const std::string& block, const std::vector<std::string>& mesh, int no_cen = 5, int64_t MNEL = 100,
          const std::string& old_minc = "")
      : run("MINC \n" + block + "NEXT\n", no_cen) {
    run.rs.dims.MNEL = MNEL;
    // The temporary stream closes at the end of this statement, so the old file is complete on
    // disk before MESHM looks for it.
    if (!old_minc.empty()) std::ofstream(run.dir + "/MINC") << old_minc;
    for (const auto& r : mesh) run.rs.files.MESH.write_line(r);
    status = run.run();
  }
  // A MINC file that was never created also reads as an empty vector, so an empty result means
  // that no record was written, not that the file exists.
  std::vector<std::string> minc() const { return run.lines("MINC"); }
};

// ONE-D at spacing 2 with J = 3 and VOL(1) = 0.1: VOL(2) = VOL(3) = 0.45,
// PROX(x) = x, so XI(2) = 0.45/0.9 = 0.5, DN = 0, 0.25 and (2 - 1)/6,
// AI(1) = AI(2) = 0.9 (the slope 1 times the matrix fraction).
const std::string kOneD3 = lines({"PART ONE-D     MMVER", "  3  1OUT        2.0", "       0.1"});

// Three active elements and BOUND, which is inactive because its volume is zero. The connections
// cover a horizontal one, a vertical one and a vertical one to the inactive element, which MMVER
// treats differently. Material 2 on the first element shows the renumbering apart from material 1.
const std::vector<std::string> kPrimary = {
    "ELEME",
    element("A00 0", 2, 2.0, 1.0, 0.5, 0.5, -0.5),
    element("A00 1", 1, 4.0, 0.0, 1.5, 0.5, -0.5),
    element("A01 0", 1, 1.0, 3.0, 0.5, 0.5, -1.5),
    element("BOUND", 1, 0.0, 0.0, 0.0, 0.0, -10.0),
    "     ",
    "CONNE",
    connection("A00 0A00 1", 1, 0.5, 0.5, 1.0, 0.0),
    connection("A00 0A01 0", 3, 0.5, 0.5, 1.0, 1.0),
    connection("A01 0BOUND", 3, 0.5, 0.001, 2.0, -1.0),
    "     ",
};

// The expected numbers are passed as text, so a formatting error in f10 cannot hide in both the
// input and the expected record. y is 0.5 for all elements that use this helper.
std::string el(const char* name, const char* m, const char* V, const char* F, const char* x, const char* z) {
  return std::string(name) + blanks(10) + m + V + F + blanks(10) + x + "0.5000E+00" + z;
}
std::string co(const char* names, const char* isot, const char* d1, const char* d2, const char* a, const char* b) {
  return std::string(names) + blanks(15) + isot + d1 + d2 + a + b;
}
// A connection inside a primary element has direction 1 and no beta, so the record ends at column
// 60.
std::string in(const char* names, const char* d1, const char* d2, const char* a) {
  return std::string(names) + blanks(19) + "1" + d1 + d2 + a;
}

// Traces A00 0, with V = 2 and F = 1: the fracture gets 0.1 of each, 0.2 and 0.1, and each matrix
// continuum 0.45 of each, 0.9 and 0.45. Material m becomes 3m - 1 in the fracture and 3m in the
// matrix.
TEST(MincMesh, SmallMeshByteExact) {
  MincRun r(kOneD3, kPrimary);
  ASSERT_EQ(r.status, -1);
  const char* z = "0.0000E+00";
  // The first character of an active name becomes blank for the fracture and 1 or 2 for the
  // matrix. Fracture connections keep the primary area; vertical matrix connections take 0.45 of
  // it, so 2.0 to BOUND gives 0.9. Inner areas are AI times the primary volume: 0.9 * 2 = 1.8, 0.9
  // * 4 = 3.6 and 0.9 * 1 = 0.9.
  const std::vector<std::string> want = {
      "ELEME",
      // material 2 -> 5 (fracture), 6 (matrix); with MMVER the area field is shared out as the volume
      el(" 00 0", "    5", "0.2000E+00", "0.1000E+00", "0.5000E+00", "-.5000E+00"),
      el("100 0", "    6", "0.9000E+00", "0.4500E+00", "0.5000E+00", "-.5000E+00"),
      el("200 0", "    6", "0.9000E+00", "0.4500E+00", "0.5000E+00", "-.5000E+00"),
      el(" 00 1", "    2", "0.4000E+00", z, "0.1500E+01", "-.5000E+00"),
      el("100 1", "    3", "0.1800E+01", z, "0.1500E+01", "-.5000E+00"),
      el("200 1", "    3", "0.1800E+01", z, "0.1500E+01", "-.5000E+00"),
      el(" 01 0", "    2", "0.1000E+00", "0.3000E+00", "0.5000E+00", "-.1500E+01"),
      el("101 0", "    3", "0.4500E+00", "0.1350E+01", "0.5000E+00", "-.1500E+01"),
      el("201 0", "    3", "0.4500E+00", "0.1350E+01", "0.5000E+00", "-.1500E+01"),
      "BOUND" + blanks(10) + "    1" + z + z + blanks(10) + z + z + "-.1000E+02",
      "     ",
      "CONNE",
      co(" 00 0 00 1", "    1", "0.5000E+00", "0.5000E+00", "0.1000E+01", z),  // horizontal: no matrix flow
      co(" 00 0 01 0", "    3", "0.5000E+00", "0.5000E+00", "0.1000E+01", "0.1000E+01"),
      co("100 0101 0", "    3", "0.5000E+00", "0.5000E+00", "0.4500E+00", "0.1000E+01"),
      co("200 0201 0", "    3", "0.5000E+00", "0.5000E+00", "0.4500E+00", "0.1000E+01"),
      co(" 01 0BOUND", "    3", "0.5000E+00", "0.1000E-02", "0.2000E+01", "-.1000E+01"),
      co("101 0BOUND", "    3", "0.5000E+00", "0.1000E-02", "0.9000E+00", "-.1000E+01"),
      co("201 0BOUND", "    3", "0.5000E+00", "0.1000E-02", "0.9000E+00", "-.1000E+01"),
      in(" 00 0100 0", z, "0.2500E+00", "0.1800E+01"),
      in("100 0200 0", "0.2500E+00", "0.1667E+00", "0.1800E+01"),
      in(" 00 1100 1", z, "0.2500E+00", "0.3600E+01"),
      in("100 1200 1", "0.2500E+00", "0.1667E+00", "0.3600E+01"),
      in(" 01 0101 0", z, "0.2500E+00", "0.9000E+00"),
      in("101 0201 0", "0.2500E+00", "0.1667E+00", "0.9000E+00"),
      "     ",
  };
  EXPECT_EQ(r.minc(), want);
  EXPECT_EQ(r.run.rs.n.NMINC, 1);
  EXPECT_TRUE(r.run.listing_has(
      "            THE PRIMARY MESH HAS    4 ELEMENTS (    3 ACTIVE) AND      3 CONNECTIONS (INTERFACES) BETWEEN THEM"));
  // Elements: 3 active times 3 continua, plus BOUND, is 10. Connections: 1 horizontal, 3 for each
  // of the two vertical ones, and 2 inside each active element, is 1 + 6 + 6 = 13.
  EXPECT_TRUE(r.run.listing_has(
      "          THE SECONDARY MESH HAS   10 ELEMENTS (    9 ACTIVE) AND     13 CONNECTIONS (INTERFACES) BETWEEN THEM"));
  // The block ends the mesh maker: the next record is the deck's.
  std::string next;
  ASSERT_TRUE(r.run.rs.files.in.read_line(next));
  EXPECT_EQ(next, "NEXT");
}

TEST(MincMesh, ListingOfTheBlock) {
  MincRun r(kOneD3, kPrimary);
  ASSERT_EQ(r.status, -1);
  const auto l = r.run.listing();
  const std::string stars = " " + std::string(131, '*');
  // The last line of the head depends on the fresh directory: with a MINC file already there it
  // would report an old file.
  const std::vector<std::string> head = {
      "",
      stars,
      " *                  MESHMAKER - MINC: GENERATE MULTIPLE INTERACTING CONTINUA MESH FOR FRACTURED MEDIUM" +
          blanks(29) + "*",
      stars,
      "",
      " FILE *MINC* DOES NOT EXIST --- OPEN AS A NEW FILE",
  };
  ASSERT_GT(l.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 6), head);
  // The lines between head and tail are not compared, so a change in the printout of the block's
  // input does not fail this test.
  const std::vector<std::string> tail = {
      "",
      " READ PRIMARY MESH FROM FILE *MESH*",
      "            THE PRIMARY MESH HAS    4 ELEMENTS (    3 ACTIVE) AND      3 CONNECTIONS (INTERFACES) BETWEEN THEM",
      "",
      " WRITE SECONDARY MESH ON FILE *MINC*",
      "          THE SECONDARY MESH HAS   10 ELEMENTS (    9 ACTIVE) AND     13 CONNECTIONS (INTERFACES) BETWEEN THEM",
      "",
      stars,
      "",
      " MESH GENERATION COMPLETE --- EXIT FROM MODULE *MESHMAKER*",
      "",
  };
  EXPECT_EQ(std::vector<std::string>(l.end() - static_cast<long>(tail.size()), l.end()), tail);
  const auto vers = r.run.lines("VERS");
  std::vector<std::string> units;
  // The unit name takes six characters from column 7; the length test drops the blank records
  // between the entries.
  for (const auto& v : vers)
    if (v.size() > 12) units.push_back(v.substr(6, 6));
  // The list is in order of first use, and comparing all of it also catches a unit that records
  // its version twice.
  EXPECT_EQ(units, (std::vector<std::string>{"MESHM ", "MINC  ", "PART  ", "GEOM  ", "PROX  ", "INVER ", "MINCME"}));
}

// An older and longer MINC is overwritten from its start.
TEST(MincMesh, ExistingFileIsReplaced) {
  std::string old;
  for (int i = 0; i < 100; ++i) old += "STALE RECORD " + std::to_string(i) + "\n";
  MincRun r(kOneD3, kPrimary, 5, 100, old);
  ASSERT_EQ(r.status, -1);
  EXPECT_TRUE(r.run.listing_has(" FILE *MINC* EXISTS --- OPEN AS AN OLD FILE"));
  const auto m = r.minc();
  // The new mesh has 1 + 10 + 2 + 13 + 1 = 27 records; appended to the 100 old ones it would make
  // 127.
  ASSERT_EQ(m.size(), 27u);
  EXPECT_EQ(m.front(), "ELEME");
  EXPECT_EQ(m.back(), "     ");
}

// With MMALL every connection with an active end is repeated for the matrix
// continua with its whole area; J = 2 joins each fracture to its one matrix.
TEST(MincMesh, AllMatrixConnectionsWithTwoContinua) {
  // Both a negative and a zero volume make an element inactive. The connection block ends with +++
  // and a record of element index pairs, (1,2), (1,3) and (3,4), instead of a blank record;
  // neither may be taken for a connection or copied to MINC.
  const std::vector<std::string> mesh = {
      "ELEME",
      element("A00 0", 1, 1.0, 0.0, 0, 0, 0),
      element("A00 1", 1, 1.0, 0.0, 1, 0, 0),
      element("BND 0", 1, -1.0, 0.0, 0, 0, 0),
      element("BND 1", 1, 0.0, 0.0, 0, 0, 0),
      "     ",
      "CONNE",
      connection("A00 0A00 1", 1, 0.5, 0.5, 3.0, 0.0),
      connection("A00 0BND 0", 1, 0.5, 0.5, 3.0, 0.0),
      connection("BND 0BND 1", 1, 0.5, 0.5, 3.0, 0.0),
      "+++  ",
      "    1    2    1    3    3    4",
  };
  MincRun r(lines({"PART ONE-D     MMALL", "  2  1OUT        2.0", "       0.2"}), mesh);
  ASSERT_EQ(r.status, -1);
  const auto m = r.minc();
  const char* z = "0.0000E+00";
  // Skips the header, 2 * 2 + 2 = 6 elements, the end record and CONNE.
  const std::vector<std::string> conns(m.begin() + 9, m.end());
  // The matrix copies keep the area 3.0, where MMVER would have scaled it by the matrix volume
  // fraction. An inactive end keeps its name in both copies, and BND 0 to BND 1 is written once
  // because neither end has continua.
  const std::vector<std::string> want = {
      co(" 00 0 00 1", "    1", "0.5000E+00", "0.5000E+00", "0.3000E+01", z),
      co("100 0100 1", "    1", "0.5000E+00", "0.5000E+00", "0.3000E+01", z),
      co(" 00 0BND 0", "    1", "0.5000E+00", "0.5000E+00", "0.3000E+01", z),
      co("100 0BND 0", "    1", "0.5000E+00", "0.5000E+00", "0.3000E+01", z),
      co("BND 0BND 1", "    1", "0.5000E+00", "0.5000E+00", "0.3000E+01", z),
      // XI(2) = 0.999999999, DN(2) = 2/6, AI(1) = 0.8
      in(" 00 0100 0", z, "0.3333E+00", "0.8000E+00"),
      in(" 00 1100 1", z, "0.3333E+00", "0.8000E+00"),
      "     ",
  };
  EXPECT_EQ(conns, want);
  EXPECT_EQ(m[1].substr(0, 5), " 00 0");
  // Column 21 holds the minus sign, so the negative volume of the inactive element is carried over
  // rather than set to zero.
  EXPECT_EQ(m[5].substr(0, 21), "BND 0              1-");
  EXPECT_TRUE(r.run.listing_has("THE PRIMARY MESH HAS    4 ELEMENTS (    2 ACTIVE) AND      3 CONNECTIONS"));
  EXPECT_TRUE(r.run.listing_has("THE SECONDARY MESH HAS    6 ELEMENTS (    4 ACTIVE) AND      7 CONNECTIONS"));
}

TEST(MincMesh, EightCharacterNames) {
  const std::vector<std::string> mesh = {
      "ELEMEext2 ---",
      element("ZZZA00 0", 4, 12.0, 0.0, 1.25, -2.5, 1250.0),
      element("ZZZA00 1", 4, 12.0, 0.0, 2.0, 0.0, 0.0),
      "     ",
      "CONNE",
      connection("ZZZA00 0ZZZA00 1", 2, 0.5, 0.5, 1.0, 0.0),
      "     ",
  };
  // Twelve continua with no volumes given share the element equally. More than nine need two
  // digits, which the three-character prefix of this layout provides.
  MincRun r(lines({"PART ONE-D", " 12  0    1.0"}), mesh, 8);
  ASSERT_EQ(r.status, -1);
  EXPECT_EQ(r.run.rs.MESHX, "ext2");
  const auto m = r.minc();
  ASSERT_EQ(m.size(), 1u + 24 + 2 + 1 + 2 * 11 + 1);
  // Just the ext2 mark is carried over from the primary header; the text after it is dropped.
  EXPECT_EQ(m[0], "ELEMEext2");
  // 1/12 of 12 m3 each; names F00 and M01..M11 before the last five characters.
  EXPECT_EQ(m[1], "F00A00 0" + blanks(7) + "   11" + "0.1000E+01" + "0.0000E+00" + blanks(10) + "     1.250" +
                      "    -2.500" + "  1250.000");
  EXPECT_EQ(m[4].substr(0, 20), "M03A00 0          12");
  EXPECT_EQ(m[12].substr(0, 8), "M11A00 0");
  EXPECT_EQ(m[13].substr(0, 8), "F00A00 1");
  // Elements fill indices 1 to 24, the end record and CONNE 25 and 26. With no matrix option the
  // primary connection appears for the fractures alone, at 27, and the 11 inner connections of the
  // first element follow at 28 to 38.
  EXPECT_EQ(m[27].substr(0, 30), "F00A00 0F00A00 1             2");
  EXPECT_EQ(m[28].substr(0, 30), "F00A00 0M01A00 0             1");
  EXPECT_EQ(m[29].substr(0, 16), "M01A00 0M02A00 0");
  EXPECT_EQ(m[38].substr(0, 16), "M10A00 0M11A00 0");
  EXPECT_EQ(m[39].substr(0, 16), "F00A00 1M01A00 1");
}

// For one, two and three fracture sets the continua share out each primary
// volume, and the connections inside an element carry DN and AI*V from the
// proximity formulas solved by hand.
TEST(MincMesh, NestedVolumesAndInnerConnections) {
  struct Case { const char* part; double a, b, c; };
  // J = 4, VOL = 0.01, 0.33, 0.33, 0.33: targets 1/3, 2/3, 0.999999999.
  const Case cases[] = {{"PART ONE-D", 3.0, 0, 0}, {"PART TWO-D", 3.0, 3.0, 0}, {"PART THRED", 3.0, 3.0, 3.0}};
  // The volumes are chosen so that products such as 5 * 0.33 = 1.65 fit the four digits of the
  // record, which allows the tight tolerance of 1e-12 below.
  const double vol[4] = {0.01, 0.33, 0.33, 0.33};
  const double V[3] = {2.0, 3.0, 5.0};
  for (const auto& c : cases) {
    const std::vector<std::string> mesh = {
        "ELEME",
        element("A00 0", 1, V[0], 0.0, 0, 0, 0),
        element("A00 1", 1, V[1], 0.0, 0, 0, 0),
        element("A00 2", 1, V[2], 0.0, 0, 0, 0),
        "     ",
        "CONNE",
        "     ",
    };
    MincRun r(lines({c.part, "  4  4OUT        3.0", "      0.01      0.33      0.33      0.33"}), mesh);
    ASSERT_EQ(r.status, -1) << c.part;
    const auto m = r.minc();
    // Header, 3 * 4 elements, end record and CONNE, 3 * 3 inner connections and the last blank: 25
    // records.
    ASSERT_EQ(m.size(), 1u + 12 + 2 + 9 + 1) << c.part;
    for (int e = 0; e < 3; ++e) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) {
        const double v = field(m[1 + 4 * e + k], 21);
        EXPECT_NEAR(v, V[e] * vol[k], 1e-12) << c.part;
        sum += v;
      }
      EXPECT_NEAR(sum, V[e], 1e-12) << c.part;
    }
    // Equal spacings a: PROX = 1 - (1 - 2x/a)^n for n fracture sets, so
    // XI = a/2 (1 - (1 - T)^(1/n)) and the slope is (2n/a) (1 - 2x/a)^(n-1).
    const int n = c.c != 0 ? 3 : c.b != 0 ? 2 : 1;
    // Each target is the share of the matrix volume lying within a distance x of the fractures:
    // 0.33 / 0.99 = 1/3 after the first matrix continuum, 2/3 after the second.
    const double a = c.a, T[4] = {0, 1.0 / 3, 2.0 / 3, 0.999999999};
    double xi[4], ai[3];
    // For one set and a = 3 this gives 0, 0.5 and 1.0 for the first three. More sets reach the
    // same share sooner: for three, the first step is 1.5 * (1 - (2/3)^(1/3)), about 0.19.
    for (int k = 0; k < 4; ++k) xi[k] = a / 2 * (1 - std::pow(1 - T[k], 1.0 / n));
    // 0.99 is the matrix fraction, 1 - 0.01, which turns the slope of PROX into area per unit of
    // primary volume. With one set it is 0.99 * 2 / 3 = 0.66 at each depth.
    for (int k = 0; k < 3; ++k) ai[k] = 0.99 * 2 * n / a * std::pow(1 - 2 * xi[k] / a, n - 1);
    // The innermost continuum is a block of this thickness, and its mean distance is the thickness
    // over 6, 8 or 10 for one, two or three sets. With one set it is 3 - 2 * 1.0 = 1, so 1/6; the
    // shells outside it use half their own thickness.
    const double rest = a - 2 * xi[2];
    const double inner = n == 1 ? rest / 6 : n == 2 ? rest / 8 : rest / 10;
    const double dn[4] = {0, xi[1] / 2, (xi[2] - xi[1]) / 2, inner};
    for (int e = 0; e < 3; ++e) {
      for (int j = 0; j < 3; ++j) {
        // Inner connections start at index 1 + 12 + 2 = 15, three to an element. Connection j
        // joins continuum j to j + 1, hence dn[j] and dn[j + 1].
        const std::string& rec = m[15 + 3 * e + j];
        EXPECT_EQ(rec.substr(29, 1), "1");
        // E10.4: four significant digits
        EXPECT_NEAR(field(rec, 31), dn[j], 5e-4 * dn[j] + 1e-15) << c.part << rec;
        EXPECT_NEAR(field(rec, 41), dn[j + 1], 5e-4 * dn[j + 1]) << c.part << rec;
        EXPECT_NEAR(field(rec, 51), ai[j] * V[e], 5e-4 * ai[j] * V[e]) << c.part << rec;
      }
    }
  }
}

// Ends are found by their primary names: an inactive element whose last four
// characters are those of an active one, and a name not in the mesh, keep
// their names instead of joining that element's fracture.
TEST(MincMesh, ConnectionEndsByPrimaryName) {
  // B00 0 shares its last four characters with A00 0, and X00 1 with A00 1. Matching on those four
  // alone would turn the two connections into links between fractures.
  const std::vector<std::string> mesh = {
      "ELEME",
      element("A00 0", 1, 1.0, 0.0, 0, 0, 0),
      element("A00 1", 1, 1.0, 0.0, 0, 0, 0),
      element("B00 0", 1, 0.0, 0.0, 0, 0, 0),
      "     ",
      "CONNE",
      connection("A00 1B00 0", 1, 0.5, 0.5, 1.0, 0.0),
      connection("X00 1A00 0", 1, 0.5, 0.5, 1.0, 0.0),
      "     ",
  };
  MincRun r(lines({"PART ONE-D", "  2  0    1.0"}), mesh);
  ASSERT_EQ(r.status, -1);
  const auto m = r.minc();
  ASSERT_GE(m.size(), 10u);
  EXPECT_EQ(m[5].substr(0, 5), "B00 0");
  EXPECT_EQ(m[6], "     ");
  EXPECT_EQ(m[8].substr(0, 10), " 00 1B00 0");
  // A name that is not in the element block does not stop the run; it is copied while the other
  // end is renamed.
  EXPECT_EQ(m[9].substr(0, 10), "X00 1 00 0");
}

TEST(MincMesh, MeshesThatCannotBeMadeAreRefused) {
  // Three continua, so each active element takes a fracture name and the matrix prefixes 1 and 2,
  // or M01 and M02 with 8-character names.
  const std::string part = lines({"PART ONE-D", "  3  0    1.0"});
  // Closes the element block and adds an empty connection block, so each case states just its
  // elements and, where that matters, its header.
  auto mesh = [](std::initializer_list<std::string> elements, const char* header = "ELEME") {
    std::vector<std::string> v = {header};
    v.insert(v.end(), elements);
    v.insert(v.end(), {"     ", "CONNE", "     "});
    return v;
  };
  struct Case { std::vector<std::string> mesh; std::string says; int no_cen = 5; int64_t MNEL = 100; };
  // Clashes are of two kinds: two active elements that shorten to one fracture name, and an
  // inactive element already named like a matrix continuum, such as 200 1 for the second one of
  // A00 1. The name A followed by four blanks would become five blanks, the mark that ends the
  // element block. Material 34 gives 3 * 34 - 1 = 101 and 102, too large for the record. A header
  // mark and No_CEN that disagree are refused both ways round.
  const Case cases[] = {
      // Duplicates that the names of the continua would make.
      {mesh({element("A00 0", 1, 1, 0, 0, 0, 0), element("A00 1", 1, 1, 0, 0, 0, 0), element("B00 0", 1, 1, 0, 0, 0, 0)}),
       "     The secondary mesh would have two elements named * 00 0*: primary element names must differ in their "
       "last four characters; use 8-character names"},
      {mesh({element("A00 0", 1, 1, 0, 0, 0, 0), element("A00 1", 1, 1, 0, 0, 0, 0), element("200 1", 1, 0, 0, 0, 0, 0)}),
       "two elements named *200 1*"},
      {mesh({element("ZZZA00 0", 1, 1, 0, 0, 0, 0), element("YYYA00 0", 1, 1, 0, 0, 0, 0)}, "ELEMEext2"),
       "two elements named *F00A00 0*: primary element names must differ in their last five characters", 8},
      {mesh({element("ZZZA00 0", 1, 1, 0, 0, 0, 0), element("M02A00 0", 1, 0, 0, 0, 0, 0)}, "ELEMEext2"),
       "two elements named *M02A00 0*", 8},
      {mesh({element("A    ", 1, 1, 0, 0, 0, 0)}), "The fracture continuum of primary element *A    * would have a blank name"},
      // Materials the element records cannot hold for the continua.
      {mesh({element("A00 0", 33, 1, 0, 0, 0, 0), element("A00 1", 34, 1, 0, 0, 0, 0)}),
       "     Primary element *A00 1* of material    34 would give its continua the materials   101 and   102, outside "
       "the 1 to 99 of the element record"},
      {mesh({element("A00 0", 0, 1, 0, 0, 0, 0)}), "of material     0 would give its continua the materials    -1 and     0"},
      // The frame of the file.
      {mesh({element("A00 0", 1, 1, 0, 0, 0, 0)}, "ELEMS"),
       " HAVE READ UNKNOWN BLOCK LABEL \"ELEMS\" ON FILE *MESH* --- STOP EXECUTION ---"},
      {{"ELEME", element("A00 0", 1, 1, 0, 0, 0, 0), "     ", "CONNX", "     "},
       " HAVE READ UNKNOWN BLOCK LABEL \"CONNX\" ON FILE *MESH* --- STOP EXECUTION ---"},
      {mesh({element("ZZZA00 0", 1, 1, 0, 0, 0, 0)}, "ELEMEext2"),
       "     The mesh type inicator MESHX =      is in conflict with the # of characters in the element name "
       "No_CEN = 5"},
      {mesh({element("A00 0", 1, 1, 0, 0, 0, 0)}), "The mesh type inicator MESHX =      is in conflict", 8},
      {mesh({element("A00 0", 1, 1, 0, 0, 0, 0), element("A00 1", 1, 1, 0, 0, 0, 0), element("A00 2", 1, 1, 0, 0, 0, 0),
             element("A00 3", 1, 1, 0, 0, 0, 0)}),
       std::string(28, ' ') + "The array dimension MNEL is insufficient for the MINC needs", 5, 1},
      {mesh({element("ZZZA00 0", 1, 1, 0, 0, 0, 0), element("ZZZA00 1", 1, 1, 0, 0, 0, 0)}, "ELEMEext2"),
       "The array dimension MNEL is insufficient for the MINC needs", 8, 1},
  };
  for (const auto& c : cases) {
    // Every case uses the same MINC block, so the refusal comes from the mesh, the name length or
    // MNEL.
    MincRun r(part, c.mesh, c.no_cen, c.MNEL);
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_TRUE(r.run.listing_has(c.says)) << c.says;
    // Refused before anything is written.
    EXPECT_TRUE(r.minc().empty()) << c.says;
  }
}

// Three active 5-character elements fit a table of 3*MNEL names with MNEL = 1;
// an inactive element of material 100 is copied as it stands.
TEST(MincMesh, CapacityAndInactiveMaterialAsRead) {
  // Material 33 is the largest that can have continua: it gives 98 and 99. BOUND has none, so its
  // 100 is not held to that limit. Four active elements with the same MNEL are refused in the test
  // above.
  const std::vector<std::string> mesh = {
      "ELEME",
      element("A00 0", 33, 1, 0, 0, 0, 0),
      element("A00 1", 1, 1, 0, 0, 0, 0),
      element("A00 2", 1, 1, 0, 0, 0, 0),
      element("BOUND", 100, 0, 0, 0, 0, 0),
      "     ",
      "CONNE",
      "     ",
  };
  MincRun r(lines({"PART ONE-D", "  2  0    1.0"}), mesh, 5, 1);
  ASSERT_EQ(r.status, -1);
  const auto m = r.minc();
  // Three active elements with two continua each and BOUND make 7 element records, followed by one
  // inner connection for each active element.
  ASSERT_EQ(m.size(), 1u + 7 + 2 + 3 + 1);
  EXPECT_EQ(m[1].substr(15, 5), "   98");
  EXPECT_EQ(m[2].substr(15, 5), "   99");
  EXPECT_EQ(m[7].substr(0, 20), "BOUND            100");
}

// A material field that is not a number is an error of the record layer.
TEST(MincMesh, MaterialNameIsARecordError) {
  // ROCK1 stands in columns 16 to 20, where the material number is read. The status is 2, which
  // sets it apart from the 1 given by the refusals of the mesh maker.
  const std::vector<std::string> mesh = {"ELEME", "A00 0          ROCK1 1.000E+00", "     ", "CONNE", "     "};
  MincRun r(lines({"PART ONE-D", "  2  0    1.0"}), mesh);
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace mirtal::test
