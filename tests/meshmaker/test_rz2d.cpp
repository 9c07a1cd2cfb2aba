// The radial generator end to end: deck records in, MESH records and
// listing out. Expected records are worked out by hand from the layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "mesh_run.h"

namespace mirtal::test {
namespace {


// Two rings between radii 1, 2 and 4 m, layers of 1 and 2 m. By hand, with
// pi = 3.1415927410125732: REL = 1.41421, 2.82843; D1 = 0.41421, 0.82843;
// D2 = 0.58579, 1.17157; V = 3 pi = 9.42478, 12 pi = 37.69911; A = 4 pi =
// 12.56637, 8 pi = 25.13274; layer centres Z = -0.5, -2.0.
const std::string kSmallRadial = lines({"RZ2D ", "RADII", "    3", "       1.0       2.0       4.0", "LAYER",
                                       "    2", "       1.0       2.0", "     ", "NEXT"});
std::string element5(const char* name, const char* vol, const char* exposed, const char* x, const char* z) {
  return std::string(name) + blanks(10) + "    1" + vol + exposed + blanks(10) + x + blanks(10) + z;
}
const std::string kE11 = element5("A00 0", "9.4248E+00", "9.4248E+00", "1.4142E+00", "-5.000E-01");
const std::string kE12 = element5("A10 0", "1.8850E+01", "9.4248E+00", "1.4142E+00", "-2.000E+00");
const std::string kE21 = element5("A00 1", "3.7699E+01", "3.7699E+01", "2.8284E+00", "-5.000E-01");
const std::string kE22 = element5("A10 1", "7.5398E+01", "3.7699E+01", "2.8284E+00", "-2.000E+00");
const std::vector<std::string> kConnections = {
    "CONNE",
    "A00 0A00 1" + blanks(19) + "1" + "5.8579E-01" + "8.2843E-01" + "1.2566E+01",
    "A10 0A10 1" + blanks(19) + "1" + "5.8579E-01" + "8.2843E-01" + "2.5133E+01",
    "A00 0A10 0" + blanks(19) + "3" + "5.0000E-01" + "1.0000E+00" + "9.4248E+00" + "1.",
    "A00 1A10 1" + blanks(19) + "3" + "5.0000E-01" + "1.0000E+00" + "3.7699E+01" + "1.",
    "     ",
};

TEST(RadialMesh, SmallMeshRecordsInBothElementOrders) {
  struct Case { const char* label; std::vector<std::string> elements; };
  const Case cases[] = {{"RZ2D ", {kE11, kE12, kE21, kE22}},   // ring by ring
                        {"RZ2DL", {kE11, kE21, kE12, kE22}}};  // layer by layer
  for (const auto& c : cases) {
    std::string d = kSmallRadial;
    d.replace(0, 5, c.label);
    MeshRun run(d);
    ASSERT_EQ(run.run(), -1) << c.label;
    std::vector<std::string> want = {"ELEME ---     2    3    0    0   1.00000     4.000"};
    want.insert(want.end(), c.elements.begin(), c.elements.end());
    want.push_back("     ");
    want.insert(want.end(), kConnections.begin(), kConnections.end());
    EXPECT_EQ(run.mesh(), want) << c.label;
    // The name map is the same for both orders; the deck goes on after the blank label.
    EXPECT_TRUE(run.listing_has("  K =    1   A00 0 A00 1")) << c.label;
    EXPECT_TRUE(run.listing_has("  K =    2   A10 0 A10 1")) << c.label;
    EXPECT_TRUE(run.listing_has("    1   1.41421E+00   2.00000E+00   4.14214E-01   5.85786E-01   9.42478E+00"
                                "   1.25664E+01"));
    std::string next;
    ASSERT_TRUE(run.rs.files.in.read_line(next));
    EXPECT_EQ(next, "NEXT");
  }
}

TEST(RadialMesh, EightCharacterNames) {
  MeshRun run(kSmallRadial, 8);
  ASSERT_EQ(run.run(), -1);
  const auto m = run.mesh();
  ASSERT_EQ(m.size(), 12u);
  EXPECT_EQ(m[0], "ELEMEext2 ---     2    3    0    0   1.00000     4.000");
  EXPECT_EQ(m[1], "ZZZA00 0" + blanks(7) + "    1" + "9.4248E+00" + "9.4248E+00" + blanks(10) + "     1.414" +
                      blanks(10) + "    -0.500");
  EXPECT_EQ(m[4], "ZZZA10 1" + blanks(7) + "    1" + "7.5398E+01" + "3.7699E+01" + blanks(10) + "     2.828" +
                      blanks(10) + "    -2.000");
  EXPECT_EQ(m[7], "ZZZA00 0ZZZA00 1" + blanks(13) + "1" + "5.8579E-01" + "8.2843E-01" + "1.2566E+01");
  EXPECT_EQ(m[9], "ZZZA00 0ZZZA10 0" + blanks(13) + "3" + "5.0000E-01" + "1.0000E+00" + "9.4248E+00" + "1.");
  EXPECT_TRUE(run.listing_has("  K =    1   ZZZA00 0 ZZZA00 1"));
}

// Radii from three kinds of sub-blocks, uneven layers: the file obeys the
// geometry of rings whatever the numbers.
TEST(RadialMesh, GeometricIdentitiesOfALargerMesh) {
  MeshRun run(lines({"RADII", "    1", "       0.1", "LOGAR", first(60, {"100.0", "0.01"}), "EQUID",
                    first(5, {"20."}), "LAYER", "   12", "       1.0       2.5       0.5       3.0       1.0"
                    "       1.0       4.0       1.0", "       2.0       1.5       1.0       0.7"}));
  const std::vector<double> h = {1.0, 2.5, 0.5, 3.0, 1.0, 1.0, 4.0, 1.0, 2.0, 1.5, 1.0, 0.7};
  RadialMesh m;
  RZ2D(run.rs, m);
  WRZ2D(run.rs, m, 1);
  run.rs.files.flush_all();

  // The logarithmic radii: geometric increments from DR * fac, ending at RMAX.
  ASSERT_EQ(m.a(), 66);
  const double fac = (m.RC[3] - m.RC[2]) / (m.RC[2] - m.RC[1]);
  EXPECT_NEAR(m.RC[2] - m.RC[1], 0.01 * fac, 1e-15);
  for (int i = 3; i <= 61; ++i) EXPECT_NEAR((m.RC[i] - m.RC[i - 1]) / (m.RC[i - 1] - m.RC[i - 2]), fac, 1e-9);
  // The factor is within 1e-10 of its own size, so the sum of n increments
  // within n * 1e-10 of the distance to cover.
  EXPECT_NEAR(m.RC[61], 100.0, 60 * 1e-10 * (100.0 - 0.1));
  for (int i = 62; i <= 66; ++i) EXPECT_NEAR(m.RC[i] - m.RC[i - 1], 20.0, 1e-12);

  const MeshFile f = parse_mesh(run.mesh());
  ASSERT_TRUE(f.complete);
  const int NR = 65, NLAY = 12;
  ASSERT_EQ(f.elements.size(), static_cast<size_t>(NR * NLAY));
  ASSERT_EQ(f.connections.size(), static_cast<size_t>((NR - 1) * NLAY + NR * (NLAY - 1)));
  EXPECT_EQ(f.header.substr(0, 50), "ELEME ---    65    1    5   60   0.10000   200.000");

  const double H = std::accumulate(h.begin(), h.end(), 0.0);
  double volume = 0.0;
  for (const auto& e : f.elements) volume += e.volume;
  EXPECT_NEAR(volume, kPiSingle * (200.0 * 200.0 - 0.1 * 0.1) * H, 5e-5 * volume);

  auto element = [&](int i, int k) { return f.elements[static_cast<size_t>((i - 1) * NLAY + k - 1)]; };
  size_t c = 0;
  for (int i = 1; i < NR; ++i) {
    for (int k = 1; k <= NLAY; ++k, ++c) {
      const auto& r = f.connections[c];
      const auto a = element(i, k), b = element(i + 1, k);
      ASSERT_EQ(r.name1, a.name);
      ASSERT_EQ(r.name2, b.name);
      EXPECT_EQ(r.isot, 1);
      EXPECT_TRUE(r.beta_blank);
      // The interface lies at the ring boundary: 2 pi r h.
      const double rb = a.x + r.d1;
      EXPECT_NEAR(r.area, 2.0 * kPiSingle * rb * h[static_cast<size_t>(k - 1)], 2e-4 * r.area);
      EXPECT_NEAR(b.x - r.d2, rb, 1e-4 * rb);
      // Distances add up to the spacing of the nodes.
      EXPECT_NEAR(r.d1 + r.d2, b.x - a.x, 5e-5 * (a.x + b.x + r.d1 + r.d2));
    }
  }
  for (int i = 1; i <= NR; ++i) {
    for (int k = 1; k < NLAY; ++k, ++c) {
      const auto& r = f.connections[c];
      const auto a = element(i, k), b = element(i, k + 1);
      ASSERT_EQ(r.name1, a.name);
      ASSERT_EQ(r.name2, b.name);
      EXPECT_EQ(r.isot, 3);
      EXPECT_EQ(r.beta, 1.0);
      EXPECT_NEAR(r.d1 + r.d2, a.z - b.z, 5e-5 * (std::abs(a.z) + std::abs(b.z)));
      EXPECT_NEAR(r.area * h[static_cast<size_t>(k - 1)], a.volume, 1e-4 * a.volume);
    }
  }
}

TEST(RadialMesh, LayerThicknessesRepeatAndNegativeOnesAreEmpty) {
  MeshRun run(lines({"RADII", "    2", "       1.0       2.0", "LAYER", "    5",
                    "      10.0       0.0       0.0       5.0      -1.0"}));
  RadialMesh m;
  RZ2D(run.rs, m);
  EXPECT_EQ(m.D, (std::vector<double>{0.0, 10.0, 10.0, 10.0, 5.0, 0.0}));
  WRZ2D(run.rs, m, 1);
  run.rs.files.flush_all();
  const MeshFile f = parse_mesh(run.mesh());
  ASSERT_EQ(f.elements.size(), 5u);
  EXPECT_EQ(f.elements[4].volume, 0.0);  // the empty layer is an inactive boundary element
  EXPECT_EQ(run.mesh()[5].substr(20, 10), "0.0000E+00");
}

TEST(RadialMesh, ZeroSizeLastRingIsKept) {
  MeshRun run(lines({"RZ2D ", "RADII", "    3", "       1.0       2.0       2.0", "LAYER", "    1",
                    "       1.0", ""}));
  ASSERT_EQ(run.run(), -1);
  const auto recs = run.mesh();
  const MeshFile f = parse_mesh(recs);
  ASSERT_EQ(f.elements.size(), 2u);
  EXPECT_EQ(recs[2], element5("A00 1", "0.0000E+00", "0.0000E+00", "2.0000E+00", "-5.000E-01"));
  ASSERT_EQ(f.connections.size(), 1u);
  // From the node of ring 1 to its outer boundary, then 0 to the node at r = 2.
  EXPECT_EQ(recs[5], "A00 0A00 1" + blanks(19) + "1" + "5.8579E-01" + "0.0000E+00" + "1.2566E+01");
}

TEST(RadialMesh, LogarithmicSubBlockCases) {
  // RMAX - R = n * DR gives factor 1 after no iteration; DR = 0 then takes
  // the last increment, 0.5.
  {
    MeshRun run(lines({"RADII", "    2", "       0.0       0.5", "LOGAR", first(8, {"4.5", "0.5"}), "LOGAR",
                      first(4, {"10.0"}), "LAYER", "    1", "       1.0"}));
    RadialMesh m;
    RZ2D(run.rs, m);
    ASSERT_EQ(m.a(), 14);
    for (int i = 3; i <= 10; ++i) EXPECT_EQ(m.RC[i] - m.RC[i - 1], 0.5);
    const double fac = (m.RC[12] - m.RC[11]) / (m.RC[11] - m.RC[10]);
    EXPECT_GT(fac, 1.0);
    EXPECT_NEAR(m.RC[11] - m.RC[10], 0.5 * fac, 1e-14);
    EXPECT_NEAR(m.RC[14], 10.0, 4 * 1e-10 * (10.0 - 4.5));
    run.rs.files.flush_all();
    EXPECT_TRUE(run.listing_has("       AFTER   0 ITERATIONS FOUND INCREMENT FACTOR RAT =0.10000000E+01"));
    EXPECT_TRUE(run.listing_has(" ***** FIND APPROPRIATE FACTOR FOR INCREASING RADIAL DISTANCES *****"));
  }
  // Directly after the radii 0 and 0.1, DR = 0 is taken as 0.1.
  {
    MeshRun run(lines({"RADII", "    2", "       0.0       0.1", "LOGAR", first(3, {"1.0"}), "LAYER", "    1",
                      "       1.0"}));
    RadialMesh m;
    RZ2D(run.rs, m);
    ASSERT_EQ(m.a(), 5);
    const double fac = (m.RC[4] - m.RC[3]) / (m.RC[3] - m.RC[2]);
    EXPECT_NEAR(m.RC[3] - m.RC[2], 0.1 * fac, 1e-15);
    EXPECT_NEAR(m.RC[5], 1.0, 3 * 1e-10 * (1.0 - 0.1));
  }
}

// A whole ring of layers: 101 rings in one layer; the map carries 20 names to
// a line.
TEST(RadialMesh, NamesPastRingHundred) {
  MeshRun run(lines({"RZ2D ", "EQUID", first(102, {"0.1"}), "LAYER", "    1", "       1.0", ""}));
  ASSERT_EQ(run.run(), -1);
  const MeshFile f = parse_mesh(run.mesh());
  ASSERT_EQ(f.elements.size(), 101u);
  EXPECT_EQ(f.elements[0].name, "A00 0");
  EXPECT_EQ(f.elements[99].name, "A0199");
  EXPECT_EQ(f.elements[100].name, "A01 0");
  EXPECT_NEAR(f.elements[0].x, std::sqrt(0.1 * 0.2), 1e-5);  // ring 1 spans dr to 2 dr
  EXPECT_EQ(f.connections.size(), 100u);
  // NLAY = 1: exposed area twice the plan area.
  EXPECT_NEAR(f.elements[0].exposed, 2.0 * kPiSingle * (0.04 - 0.01), 1e-5);
}

}  // namespace
}  // namespace mirtal::test
