// The neighbour index and unit vectors of a radial mesh made by the mesh
// maker: the deck runs the program to its input check, and the MESH it
// wrote (read here column by column from the record layout) goes into the
// tracer tables. Two rings between radii 1, 2 and 4 m in layers of 1 and 2
// m: nodes at x = 1.4142 and 2.8284 m, z = -0.5 and -2 m, y = 0.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/deck_harness.h"
#include "support/tracer_mesh.h"
#include "tracer/neighbour_index.h"

namespace mirtal::deck_test {
namespace {

const char* kDeck =
    "VORTAN/MIRTAL MEMORY ALLOCATION\n"
    "        10        20 5\n"
    "         2         4\n"
    "         3\n"
    "         0\n"
    "Radial mesh for the tracer geometry\n"
    "MESHM\n"
    "RZ2D \n"
    "RADII\n"
    "    3\n"
    "       1.0       2.0       4.0\n"
    "LAYER\n"
    "    2\n"
    "       1.0       2.0\n"
    "\n"
    "ENDFI\n";

double real_at(const std::string& r, size_t col) {
  const std::string s = r.size() >= col ? r.substr(col - 1, 10) : "";
  return s.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(s);
}

TEST(RadialNeighbours, IndexAndUnitVectorsOfTheMeshMakersRings) {
  DeckDir dir;
  const DeckRun run = dir.run(kDeck);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> mesh = lines(dir.read("MESH"));
  ASSERT_GE(mesh.size(), 12u);

  // Elements: name 1-5, x 51-60, y 61-70, z 71-80; connections: names 1-10,
  // distances 31-50, area 51-60.
  struct Element {
    std::string name;
    double x, y, z;
  };
  std::vector<Element> elements;
  size_t k = 1;
  for (; k < mesh.size() && mesh[k].substr(0, 5) != "     "; ++k)
    elements.push_back({mesh[k].substr(0, 5), real_at(mesh[k], 51), real_at(mesh[k], 61),
                        real_at(mesh[k], 71)});
  ASSERT_EQ(elements.size(), 4u);
  ASSERT_EQ(mesh[k + 1], "CONNE");
  std::map<std::string, int> number;
  for (size_t i = 0; i < elements.size(); ++i) number[elements[i].name] = int(i + 1);
  std::vector<std::string> connections;
  for (k += 2; k < mesh.size() && mesh[k].substr(0, 5) != "     "; ++k) connections.push_back(mesh[k]);
  ASSERT_EQ(connections.size(), 4u);

  // The mesh reader leaves NACTDI = 3 whatever the mesh spans; this mesh
  // spans x and z.
  test::TracerMesh t({4, 4, 3, 3, 1, 1});
  for (size_t i = 0; i < elements.size(); ++i)
    t.element(int(i + 1), elements[i].x, elements[i].y, elements[i].z);
  for (size_t j = 0; j < connections.size(); ++j) {
    const std::string& r = connections[j];
    t.connect(int(j + 1), number.at(r.substr(0, 5)), number.at(r.substr(5, 5)), real_at(r, 31),
              real_at(r, 41), real_at(r, 51));
  }
  tracer_entry(t.rs);

  // Elements A00 0, A10 0 (inner ring), A00 1, A10 1 (outer ring);
  // connections 1 (1,3) and 2 (2,4) radial, 3 (1,2) and 4 (3,4) vertical.
  // Blocks sorted, the element put first: 1 2 3 | 2 1 4 | 3 1 4 | 4 3 2.
  const int ptr[5] = {1, 4, 7, 10, 13};
  const int list[13] = {1, 2, 3, 2, 1, 4, 3, 1, 4, 4, 3, 2, 5};
  const int iunv[12] = {0, 3, 1, 0, 3, 2, 0, 1, 4, 0, 4, 2};
  // At the first element: towards the axis for the radial ones, upwards for
  // the vertical ones (the first element lies above).
  const double unv1[4][3] = {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1}};
  const ConnectionTable& c = t.rs.conn;
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(c.NBRPTR(i), ptr[i - 1]) << i;
  for (int p = 1; p <= 13; ++p) EXPECT_EQ(c.NBRLST(p), list[p - 1]) << p;
  for (int p = 1; p <= 12; ++p) EXPECT_EQ(c.IUNV(p), iunv[p - 1]) << p;
  for (int j = 1; j <= 4; ++j) {
    for (int d = 1; d <= 3; ++d) {
      EXPECT_EQ(c.UNV1(j, d), unv1[j - 1][d - 1]) << j << "," << d;
      EXPECT_EQ(c.UNV2(j, d), -unv1[j - 1][d - 1]) << j << "," << d;
    }
  }
  t.flush();
  EXPECT_EQ(t.file("INDEX"), test::lines({"       1       4       7      10      13",
                                           "       1       2       3       2       1       4       3       1       4       4",
                                           "       3       2       5"}));
}

}  // namespace
}  // namespace mirtal::deck_test
