// A secondary mesh in a whole run: MESHM with a Cartesian block and a MINC
// block, then the input check (ENDFI). The MINC records are worked out by
// hand from the Cartesian geometry, the partition and the record layouts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

const std::string kHead =
    "VORTAN/MIRTAL MEMORY ALLOCATION\n"
    "        10        20 5\n"
    "         2         4\n"
    "         3\n"
    "         0\n"
    "Fractured column from the mesh maker\n";

// Two columns of two layers, 1 m cubes; one set of fractures 1 m apart with
// 2% of the volume: VOL(2) = 0.98, AI(1) = 0.98 * 2/1, DN(2) = 1/6.
const std::string kMeshm =
    "MESHM\n"
    "XYZ  \n"
    "       0.0\n"
    "NX       2       1.0\n"
    "NY       1       1.0\n"
    "NZ       2       1.0\n"
    "\n"
    "MINC \n"
    "PART ONE-D     MMVER\n"
    "  2  1OUT        1.0\n"
    "      0.02\n";

std::string el(const char* name, const char* m, const char* V, const char* x, const char* z) {
  return std::string(name) + blanks(10) + m + V + V + blanks(10) + x + "0.5000E+00" + z;
}
std::string co(const char* names, const char* isot, const char* area, const char* beta) {
  return std::string(names) + blanks(15) + isot + "0.5000E+00" + "0.5000E+00" + area + beta;
}
std::string in(const char* names) {
  return std::string(names) + blanks(19) + "1" + "0.0000E+00" + "0.1667E+00" + "0.1960E+01";
}

// Z wins the tie with X and is the outer axis: A00 0 (x 1, z 1), A00 1 (x 2,
// z 1), A01 0 (x 1, z 2), A01 1; the vertical connections carry cos 0 = 1.
const std::vector<std::string> kMinc = {
    "ELEME",
    el(" 00 0", "    2", "0.2000E-01", "0.5000E+00", "-.5000E+00"),
    el("100 0", "    3", "0.9800E+00", "0.5000E+00", "-.5000E+00"),
    el(" 00 1", "    2", "0.2000E-01", "0.1500E+01", "-.5000E+00"),
    el("100 1", "    3", "0.9800E+00", "0.1500E+01", "-.5000E+00"),
    el(" 01 0", "    2", "0.2000E-01", "0.5000E+00", "-.1500E+01"),
    el("101 0", "    3", "0.9800E+00", "0.5000E+00", "-.1500E+01"),
    el(" 01 1", "    2", "0.2000E-01", "0.1500E+01", "-.1500E+01"),
    el("101 1", "    3", "0.9800E+00", "0.1500E+01", "-.1500E+01"),
    "     ",
    "CONNE",
    co(" 00 0 01 0", "    3", "0.1000E+01", "0.1000E+01"),
    co("100 0101 0", "    3", "0.9800E+00", "0.1000E+01"),
    co(" 00 0 00 1", "    1", "0.1000E+01", "0.0000E+00"),
    co(" 00 1 01 1", "    3", "0.1000E+01", "0.1000E+01"),
    co("100 1101 1", "    3", "0.9800E+00", "0.1000E+01"),
    co(" 01 0 01 1", "    1", "0.1000E+01", "0.0000E+00"),
    in(" 00 0100 0"),
    in(" 00 1100 1"),
    in(" 01 0101 0"),
    in(" 01 1101 1"),
    "     ",
};

TEST(MincDeck, SecondaryMeshOfACartesianMesh) {
  DeckDir dir;
  const DeckRun r = dir.run(kHead + kMeshm + "ENDFI\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(dir.read("MINC")), kMinc);
  EXPECT_EQ(lines(dir.read("MESH")).size(), 12u);  // the primary mesh stays

  const auto out = lines(r.out);
  const size_t cartesian = find_line(out, "MESHMAKER - XYZ: GENERATE 1, 2, OR 3-D CARTESIAN MESH");
  const size_t minc = find_line(out, "MESHMAKER - MINC: GENERATE MULTIPLE INTERACTING CONTINUA MESH FOR FRACTURED MEDIUM");
  const size_t fresh = find_line(out, " FILE *MINC* DOES NOT EXIST --- OPEN AS A NEW FILE");
  const size_t counts = find_line(out, "          THE SECONDARY MESH HAS    8 ELEMENTS (    8 ACTIVE) AND     10 "
                                       "CONNECTIONS (INTERFACES) BETWEEN THEM");
  const size_t done = find_line(out, " MESH GENERATION COMPLETE --- EXIT FROM MODULE *MESHMAKER*");
  const size_t endfi = find_line(out, " HAVE READ KEYWORD *ENDFI*");
  EXPECT_LT(cartesian, minc);
  EXPECT_LT(minc, fresh);
  EXPECT_LT(fresh, counts);
  EXPECT_LT(counts, done);
  EXPECT_LT(done, endfi);
  EXPECT_LT(endfi, out.size());

  std::vector<std::string> units;
  for (const auto& l : lines(dir.read("VERS")))
    if (l.size() > 12) units.push_back(l.substr(6, 6));
  const std::vector<std::string> want = {"IO    ", "VORTAN", "INPUT ", "MESHM ", "GXYZ  ", "ONOMA ", "PCAR  ",
                                         "MINC  ", "PART  ", "GEOM  ", "PROX  ", "INVER ", "MINCME", "FLOP  "};
  EXPECT_EQ(units, want);

  // The next run finds MINC and rewrites it.
  const DeckRun again = dir.run(kHead + kMeshm + "ENDFI\n");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find(" FILE *MINC* EXISTS --- OPEN AS AN OLD FILE"), std::string::npos);
  EXPECT_EQ(lines(dir.read("MINC")), kMinc);
}

// Fractions that leave the last continuum empty stop the run before MINC is written.
TEST(MincDeck, EmptyContinuumStopsTheRun) {
  std::string deck = kMeshm;
  deck.replace(deck.find("  2  1OUT "), 10, "  3  2OUT ");
  deck.replace(deck.find("      0.02\n"), 11, "      0.02      0.98\n");
  const DeckResult r = run_deck(kHead + deck + "ENDFI\n");
  EXPECT_EQ(r.run.status, 1);
  EXPECT_NE(r.run.out.find("S I M U L A T I O N   A B O R T E D"), std::string::npos);
  EXPECT_NE(r.run.out.find("The volume fraction VOL(  3) = 0.00000E+00 of the MINC partition leaves its continuum empty"),
            std::string::npos);
  EXPECT_EQ(r.file("MINC"), "");
  EXPECT_EQ(r.run.out.find("HAVE READ KEYWORD *ENDFI*"), std::string::npos);
}


// A state at rest: one pressure everywhere, no gravity, no sources. The
// fracture and matrix continua keep it, and the liquid in place is the pore
// volume of the nested continua, 4 * (0.02 * 0.5 + 0.98 * 0.1) m3.
const std::string kFlowDeck =
    "VORTAN/MIRTAL MEMORY ALLOCATION\n"
    "        20        40 5\n"
    "         2         4\n"
    "         3\n"
    "         0\n"
    "Fractured column at rest\n"
    "START\n"
    "ROCKS\n"
    "DUMMY    0    2650.0      0.10   1.0E-12   1.0E-12   1.0E-12\n"
    "\n"
    "FRACT    0    2650.0      0.50   1.0E-10   1.0E-10   1.0E-10\n"
    "\n"
    "MATRX    0    2650.0      0.10   1.0E-15   1.0E-15   1.0E-15\n"
    "\n"
    "\n"
    "PARAM\n"
    "   1   5       1\n"
    "       0.0     1.E+5     1.E+3                       0.0\n"
    "\n"
    "               2.E+5\n" +
    kMeshm +
    "INCON\n"
    "\n"
    "ENDCY\n";

TEST(MincDeck, FlowAtRestOnTheSecondaryMesh) {
  const DeckResult r = run_deck(kFlowDeck);
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_NE(r.run.out.find(" MESH HAS      8 ELEMENTS (     8 ACTIVE) AND     10 CONNECTIONS"), std::string::npos);

  const auto out = lines(r.run.out);
  size_t table = out.size();
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].find("ELEM.  INDEX   PRES") != std::string::npos) table = i;
  ASSERT_LT(table + 11, out.size());
  const char* names[8] = {" 00 0", "100 0", " 00 1", "100 1", " 01 0", "101 0", " 01 1", "101 1"};
  size_t row = table + 1;
  while (row < out.size() && (out[row].size() < 6 || out[row].substr(1, 5) != names[0])) ++row;
  ASSERT_LT(row + 7, out.size());
  for (int k = 0; k < 8; ++k) {
    const std::string& l = out[row + static_cast<size_t>(k)];
    ASSERT_GT(l.size(), 6u);
    EXPECT_EQ(l.substr(1, 5), names[k]);
    std::istringstream rest(l.substr(6));
    int index = 0;
    double p = 0;
    rest >> index >> p;
    EXPECT_EQ(index, k + 1);
    EXPECT_EQ(p, 2.0e5) << l;
  }
  double liquid = 0;
  for (const auto& l : out) {
    const size_t at = l.find("LIQUID  ");
    if (l.find(" M**3") != std::string::npos && at != std::string::npos) liquid = std::stod(l.substr(at + 8));
  }
  EXPECT_NEAR(liquid, 4 * (0.02 * 0.5 + 0.98 * 0.1), 1e-13);
}

}  // namespace
}  // namespace mirtal::deck_test
