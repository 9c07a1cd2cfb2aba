// The Cartesian generator end to end: deck records in, MESH records and
// listing out. Expected records are worked out by hand from the layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "mesh_run.h"

namespace mirtal::test {
namespace {

std::string element5(const char* name, const char* vol, const char* exposed, const char* x, const char* y,
                     const char* z) {
  return std::string(name) + blanks(10) + "    1" + vol + exposed + blanks(10) + x + y + z;
}
std::string connection5(const char* names, char isot, const char* d1, const char* d2, const char* area,
                        const char* beta = "") {
  return std::string(names) + blanks(19) + isot + d1 + d2 + area + beta;
}

// An X-Z section, 2 x 1 x 2 with DX = 1, 2, DY = 3, DZ = 0.5, 0.5 and the Y
// axis at 30 degrees. Z has as many increments as X and wins the tie, so Z
// is axis 1 (outermost), X axis 2; names A00 0, A00 1 (Z index 1), A01 0,
// A01 1. cos 30 = 0.8660.
TEST(CartesianMesh, SmallSectionRecordsByHand) {
  MeshRun run(lines({"XYZ  ", "      30.0", "NX       2", "       1.0       2.0", "NY       1       3.0",
                    "NZ       2       0.5", "", "", "NEXT"}));
  ASSERT_EQ(run.run(), -1);
  const std::vector<std::string> want = {
      "ELEME",
      element5("A00 0", "0.1500E+01", "0.3000E+01", "0.5000E+00", "0.1500E+01", "-.2500E+00"),
      element5("A00 1", "0.3000E+01", "0.6000E+01", "0.2000E+01", "0.1500E+01", "-.2500E+00"),
      element5("A01 0", "0.1500E+01", "0.3000E+01", "0.5000E+00", "0.1500E+01", "-.7500E+00"),
      element5("A01 1", "0.3000E+01", "0.6000E+01", "0.2000E+01", "0.1500E+01", "-.7500E+00"),
      "     ",
      "CONNE",
      connection5("A00 0A01 0", '3', "0.2500E+00", "0.2500E+00", "0.3000E+01", "0.8660E+00"),
      connection5("A00 0A00 1", '1', "0.5000E+00", "0.1000E+01", "0.1500E+01"),
      connection5("A00 1A01 1", '3', "0.2500E+00", "0.2500E+00", "0.6000E+01", "0.8660E+00"),
      connection5("A01 0A01 1", '1', "0.5000E+00", "0.1000E+01", "0.1500E+01"),
      "     ",
  };
  EXPECT_EQ(run.mesh(), want);
  EXPECT_TRUE(run.listing_has(" GENERATE CARTESIAN MESH WITH NX*NY*NZ =    2 *   1 *   2  =      4  GRID BLOCKS"));
  // Slices along Y, rows along X, columns along Z.
  EXPECT_TRUE(run.listing_has(" *                    THE MESH WILL BE PRINTED AS SLICES FOR J = 1 TO J = NY =   1"));
  EXPECT_TRUE(run.listing_has(" *                    IN EACH ROW, COLUMNS WILL GO FROM      K = 1 TO K = NZ =   2"));
  EXPECT_TRUE(run.listing_has(" SLICE WITH J =   1"));
  EXPECT_TRUE(run.listing_has("  I =    1   A00 0 A01 0"));
  EXPECT_TRUE(run.listing_has("  I =    2   A00 1 A01 1"));
  std::string next;
  ASSERT_TRUE(run.rs.files.in.read_line(next));
  EXPECT_EQ(next, "NEXT");
}

// A column along a tilted Y axis: the Y connections carry sin 30 = 0.5; one
// layer, so the exposed area is twice DX * DY.
TEST(CartesianMesh, TiltedYAxis) {
  MeshRun run(lines({"XYZ  ", "      30.0", "NX       1       2.0", "NY       3       1.0", "NZ       1       4.0",
                    "", ""}));
  ASSERT_EQ(run.run(), -1);
  const auto m = run.mesh();
  ASSERT_EQ(m.size(), 9u);
  EXPECT_EQ(m[1], element5("A00 0", "0.8000E+01", "0.4000E+01", "0.1000E+01", "0.5000E+00", "-.2000E+01"));
  EXPECT_EQ(m[3], element5("A00 2", "0.8000E+01", "0.4000E+01", "0.1000E+01", "0.2500E+01", "-.2000E+01"));
  EXPECT_EQ(m[6], connection5("A00 0A00 1", '2', "0.5000E+00", "0.5000E+00", "0.8000E+01", "0.5000E+00"));
  EXPECT_EQ(m[7], connection5("A00 1A00 2", '2', "0.5000E+00", "0.5000E+00", "0.8000E+01", "0.5000E+00"));
}

TEST(CartesianMesh, EightCharacterNames) {
  MeshRun run(lines({"XYZ  ", "       0.0", "NX       2     1000.", "NY       1       1.0", "NZ       1       2.0",
                    "", ""}),
              8);
  ASSERT_EQ(run.run(), -1);
  const auto m = run.mesh();
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(m[0], "ELEMEext2");
  EXPECT_EQ(m[2], "ZZZA00 1" + blanks(7) + "    1" + "0.2000E+04" + "0.2000E+04" + blanks(10) + "  1500.000" +
                      "     0.500" + "    -1.000");
  EXPECT_EQ(m[5], "ZZZA00 0ZZZA00 1" + blanks(13) + "1" + "0.5000E+03" + "0.5000E+03" + "0.2000E+01");
}

// An uneven 12 x 7 x 4 block, the last Z increment of size 0, no tilt: the
// file obeys the geometry of boxes.
TEST(CartesianMesh, GeometricIdentitiesOfALargerMesh) {
  const std::vector<double> dx = {1.0, 2.0, 0.5, 3.0, 1.5, 1.0, 1.0, 2.5, 0.8, 1.2, 4.0, 1.0};
  const std::vector<double> dy = {2.0, 1.0, 1.0, 3.0, 0.5, 0.5, 2.0};
  const std::vector<double> dz = {2.0, 2.0, 2.0, 0.0};
  MeshRun run(lines({"XYZ  ", "", "NX      12", "       1.0       2.0       0.5       3.0       1.5       1.0"
                    "       1.0       2.5", "       0.8       1.2       4.0       1.0", "NY       7",
                    "       2.0       1.0       1.0       3.0       0.5       0.5       2.0",
                    "NZ       3       2.0", "NZ       1", "       0.0", "", ""}));
  ASSERT_EQ(run.run(), -1);
  const MeshFile f = parse_mesh(run.mesh());
  ASSERT_TRUE(f.complete);
  const int64_t N1 = 12, N2 = 7, N3 = 4;
  ASSERT_EQ(f.elements.size(), static_cast<size_t>(N1 * N2 * N3));
  EXPECT_EQ(f.connections.size(), static_cast<size_t>((N1 - 1) * N2 * N3 + N1 * (N2 - 1) * N3 + N1 * N2 * (N3 - 1)));

  const double X = std::accumulate(dx.begin(), dx.end(), 0.0), Y = std::accumulate(dy.begin(), dy.end(), 0.0),
               Z = std::accumulate(dz.begin(), dz.end(), 0.0);
  double volume = 0.0;
  std::map<std::string, ElementRecord> by_name;
  for (const auto& e : f.elements) {
    volume += e.volume;
    by_name[e.name] = e;
    EXPECT_GT(e.x, 0.0);
    EXPECT_GT(e.y, 0.0);
    EXPECT_LT(e.z, 0.0);
    EXPECT_LT(e.x, X);
    EXPECT_LT(e.y, Y);
    EXPECT_GE(e.z, -Z);
  }
  EXPECT_EQ(by_name.size(), f.elements.size());  // names are unique
  EXPECT_NEAR(volume, X * Y * Z, 5e-5 * volume);
  // The zero-size last layer is kept: elements of no volume at the bottom.
  EXPECT_EQ(f.elements[3].volume, 0.0);
  EXPECT_EQ(f.elements[3].z, -6.0);

  std::set<std::pair<std::string, std::string>> pairs;
  for (const auto& c : f.connections) {
    ASSERT_TRUE(by_name.count(c.name1) && by_name.count(c.name2)) << c.name1 << c.name2;
    EXPECT_TRUE(pairs.insert({c.name1, c.name2}).second) << "twice: " << c.name1 << c.name2;
    const auto& a = by_name[c.name1];
    const auto& b = by_name[c.name2];
    const double d[3] = {b.x - a.x, b.y - a.y, a.z - b.z};
    int axis = -1;
    for (int k = 0; k < 3; ++k)
      if (d[k] != 0.0) axis = k;
    if (axis < 0) axis = 2;  // into the zero-size layer: only Z may stay equal
    for (int k = 0; k < 3; ++k) {
      if (k != axis) {
        EXPECT_EQ(d[k], 0.0) << c.name1 << c.name2;
      }
    }
    EXPECT_EQ(c.isot, axis + 1) << c.name1 << c.name2;
    EXPECT_NEAR(c.d1 + c.d2, d[axis], 5e-5 * (std::abs(a.x) + std::abs(b.x) + std::abs(a.z) + std::abs(b.z) + 1));
    EXPECT_GE(d[axis], 0.0);  // towards growing index
    EXPECT_EQ(c.beta_blank, axis == 0);
    EXPECT_EQ(c.beta, axis == 2 ? 1.0 : 0.0);  // no tilt: 0 along Y, 1 along Z
    // The interface is the face of the first element across its increment 2 * d1.
    EXPECT_NEAR(c.area * 2.0 * c.d1, a.volume, 2e-4 * a.volume);
  }
}

TEST(CartesianMesh, IncrementsAddUpOverBlocksAndTheLastBlockDecides) {
  MeshRun run(lines({"XYZ  ", "       0.0", "NX       2       1.0", "NY       1       1.0", "NZ       1       1.0", "",
                    "XYZ  ", "       0.0", "NX       1       5.0", "", ""}));
  ASSERT_EQ(run.run(), -1);
  const MeshFile f = parse_mesh(run.mesh());
  ASSERT_EQ(f.elements.size(), 3u);
  EXPECT_EQ(f.elements[2].x, 4.5);
  EXPECT_EQ(f.elements[2].volume, 5.0);
  EXPECT_EQ(run.rs.meshmaker.DX, (std::vector<double>{1.0, 1.0, 5.0}));
  // Each unit's version record once, in the order of first use.
  EXPECT_EQ(run.lines("VERS"),
            (std::vector<std::string>{
                "", "      MESHM    1.0      24 MAY       1990      EXECUTIVE ROUTINE FOR INTERNAL MESH GENERATION",
                "", "      GXYZ     2.0      18 September 2000      GENERATE 1, 2, OR 3-D CARTESIAN MESH",
                "", "      ONOMA    1.00     18 September 2000      FUNCTION RETURNING THE ELEMENT NAMES OF THE GRID "
                    "CREATED BY MESHMAKER",
                "      PCAR     2.0      19 September 2000      MAKE STRUCTURED PRINTOUT OF CARTESIAN MESH"}));
}

}  // namespace
}  // namespace mirtal::test
