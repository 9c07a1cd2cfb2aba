// The neighbour index and the unit vectors on small meshes, with every
// block, connection number and vector worked out by hand; the INDEX and
// UNVEC files against records written from their layouts, read back, and
// refused when they do not fit the mesh.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/record_text.h"
#include "support/tracer_mesh.h"
#include "tracer/neighbour_index.h"

namespace mirtal::test {
namespace {

using Vec3 = std::array<double, 3>;
// Element numbers count from 1, and the order of the two ends sets the sign of the unit vectors. A
// connection with a 0 in it, such as {1, 0}, enters no block.
struct Link {
  int e1, e2;
};

// ptr holds one value more than there are elements: the block of element i fills list positions
// ptr(i) to ptr(i+1) - 1. With ptr = 1 3 6 9 11, element 2 owns positions 3 to 5. list closes with
// one extra value, the element count plus 1. iunv runs beside list without that closing value: 0
// at an element's own entry, otherwise the number of the connection that leads to the neighbour.
struct MeshCase {
  const char* name;
  // nactdi is the number of active directions, and so of vector components in use. With two of
  // them, nactd2 picks the coordinate behind the second component: 2 for y, 3 for z. The cases
  // with one or three directions give 0.
  int nactdi, nactd2;
  std::vector<Vec3> centres;
  int nel_a;  // 0: all elements active
  std::vector<Link> links;
  // Expected, by hand.
  std::vector<int> ptr, list, iunv;
  // unv1 points from e2 to e1 and unv2 the opposite way. For {3, 2} with centres (0, 4) and (3, 0)
  // the difference is (-3, 4), its length 5, so unv1 is (-0.6, 0.8). Components beyond nactdi are
  // 0, and so are both vectors of a connection that no iunv entry names.
  std::vector<Vec3> unv1, unv2;
};

TracerMesh make_mesh(const MeshCase& m, std::string_view tag = "") {
  TracerMesh t({static_cast<int>(m.centres.size()), static_cast<int>(m.links.size()), m.nactdi,
                m.nactd2},
               tag);
  // The vectors count from 0, elements and connections from 1, hence the shift by one here and in
  // the checks below.
  for (size_t i = 0; i < m.centres.size(); ++i)
    t.element(static_cast<int>(i + 1), m.centres[i][0], m.centres[i][1], m.centres[i][2]);
  for (size_t j = 0; j < m.links.size(); ++j)
    t.connect(static_cast<int>(j + 1), m.links[j].e1, m.links[j].e2);
  // With 0 the count that TracerMesh set up stays in force. Otherwise the elements numbered above
  // nel_a are inactive: they still get a block, but a connection between two of them is left out.
  if (m.nel_a) t.rs.n.NEL_a = m.nel_a;
  return t;
}

// The connection of elements 1 and 2 in the "space" case spans (1, 2, 2), whose length is 3, so
// its components are multiples of this.
const double third = 1.0 / 3.0;

// Seven meshes. Blocks: the element, then its neighbours ascending, except
// that the element swaps places with the first entry it was sorted behind.
const std::vector<MeshCase>& mesh_cases() {
  // Static, so that the reference handed out stays valid. Tests pick the line as entry 0 and the
  // x-y plane as entry 1, so new cases belong after these two.
  static const std::vector<MeshCase> cases = {
      // Connections out of order and reversed; y and z are not active.
      {"line along x", 1, 0,
       {{0.5, 7, 1}, {1.5, -3, 2}, {2.5, 0, 4}, {3.5, 1, 1}}, 0,
       {{2, 1}, {3, 2}, {3, 4}},
       {1, 3, 6, 9, 11},
       {1, 2, 2, 1, 3, 3, 2, 4, 4, 3, 5},
       {0, 1, 0, 1, 2, 0, 2, 3, 0, 3},
       {{1, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
       {{-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}}},
      // A 3-4-5 triangle; z differs but is not active. Element 3's block
      // is 1 2 3 sorted, then 3 swapped with 1: 3 2 1.
      {"plane x-y", 2, 2,
       {{0, 0, 0}, {3, 0, 5}, {0, 4, -2}}, 0,
       {{1, 2}, {1, 3}, {3, 2}},
       {1, 4, 7, 10},
       {1, 2, 3, 2, 1, 3, 3, 2, 1, 4},
       {0, 1, 2, 0, 1, 3, 0, 3, 2},
       {{-1, 0, 0}, {0, -1, 0}, {-0.6, 0.8, 0}},
       {{1, 0, 0}, {0, 1, 0}, {0.6, -0.8, 0}}},
      // Component 2 holds z; y differs but is not active.
      {"plane x-z", 2, 3,
       {{1, 0, 0}, {1, 6, -2}, {4, -1, 4}}, 0,
       {{1, 2}, {3, 1}},
       {1, 4, 6, 8},
       {1, 2, 3, 2, 1, 3, 1, 4},
       {0, 1, 2, 0, 1, 0, 2},
       {{0, 1, 0}, {0.6, 0.8, 0}},
       {{0, -1, 0}, {-0.6, -0.8, 0}}},
      {"space", 3, 0,
       {{0, 0, 0}, {1, 2, 2}, {3, 4, 12}}, 0,
       {{1, 2}, {3, 1}},
       {1, 4, 6, 8},
       {1, 2, 3, 2, 1, 3, 1, 4},
       {0, 1, 2, 0, 1, 0, 2},
       {{-third, -2 * third, -2 * third}, {3.0 / 13, 4.0 / 13, 12.0 / 13}},
       {{third, 2 * third, 2 * third}, {-3.0 / 13, -4.0 / 13, -12.0 / 13}}},
      // Elements 3 and 4 inactive: their own connection is not listed, nor
      // one with an element number 0.
      {"inactive elements", 1, 0,
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 2,
       {{1, 2}, {3, 4}, {2, 3}, {4, 1}, {1, 0}},
       {1, 4, 7, 9, 11},
       {1, 2, 4, 2, 1, 3, 3, 2, 4, 1, 5},
       {0, 1, 4, 0, 1, 3, 0, 3, 0, 4},
       {{-1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 0}},
       {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}}},
      // Two connections join 1 and 2 (the second reversed): both entries
      // name the first, whose vectors alone are computed.
      {"pair joined twice", 2, 2,
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 0,
       {{1, 2}, {2, 1}, {2, 3}},
       {1, 4, 8, 10},
       {1, 2, 2, 2, 1, 1, 3, 3, 2, 4},
       {0, 1, 1, 0, 1, 1, 3, 0, 3},
       {{-1, 0, 0}, {0, 0, 0}, {0, -1, 0}},
       {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}},
      {"two elements at one centre", 3, 0,
       {{1, 1, 1}, {1, 1, 1}, {2, 1, 1}}, 0,
       {{1, 2}, {2, 3}},
       {1, 3, 6, 8},
       {1, 2, 2, 1, 3, 3, 2, 4},
       {0, 1, 0, 1, 2, 0, 2},
       {{0, 0, 0}, {-1, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}}},
  };
  return cases;
}

void expect_index(const RunState& rs, const MeshCase& m) {
  const ConnectionTable& c = rs.conn;
  // The loop follows the expected values, so it covers the closing pointer, one past the last
  // element, and the closing list value as well.
  for (size_t i = 0; i < m.ptr.size(); ++i)
    EXPECT_EQ(c.NBRPTR(int64_t(i + 1)), m.ptr[i]) << m.name << " NBRPTR(" << i + 1 << ")";
  for (size_t k = 0; k < m.list.size(); ++k)
    EXPECT_EQ(c.NBRLST(int64_t(k + 1)), m.list[k]) << m.name << " list position " << k + 1;
}

void expect_vectors(const RunState& rs, const MeshCase& m) {
  const ConnectionTable& c = rs.conn;
  for (size_t k = 0; k < m.iunv.size(); ++k)
    EXPECT_EQ(c.IUNV(int64_t(k + 1)), m.iunv[k]) << m.name << " IUNV(" << k + 1 << ")";
  for (size_t j = 0; j < m.links.size(); ++j) {
    // All three components are compared even when fewer are active: the routines have to set the
    // inactive ones to 0, not leave what was there.
    for (int d = 1; d <= 3; ++d) {
      EXPECT_DOUBLE_EQ(c.UNV1(int64_t(j + 1), d), m.unv1[j][size_t(d - 1)])
          << m.name << " UNV1(" << j + 1 << "," << d << ")";
      EXPECT_DOUBLE_EQ(c.UNV2(int64_t(j + 1), d), m.unv2[j][size_t(d - 1)])
          << m.name << " UNV2(" << j + 1 << "," << d << ")";
    }
  }
}

// Stale values in the tables, so that anything not set shows.
void spoil(RunState& rs) {
  // A unit vector has no component of 9, and these meshes are far too small for an element or
  // connection 99, so a leftover cannot pass for a result. NBRPTR is not touched.
  rs.conn.UNV1.fill(9.0);
  rs.conn.UNV2.fill(9.0);
  rs.conn.IUNV.fill(99);
  rs.conn.NBRLST.fill(99);
}

TEST(NeighbourIndex, BlocksConnectionsAndUnitVectorsOfSmallMeshes) {
  for (const MeshCase& m : mesh_cases()) {
    TracerMesh t = make_mesh(m, m.name);
    // This has to come between building the mesh and the entry, or the checks could not tell a
    // value that was set from one that was there before.
    spoil(t.rs);
    tracer_entry(t.rs);
    expect_index(t.rs, m);
    expect_vectors(t.rs, m);
    EXPECT_EQ(t.listing(), lines({" FILE *INDEX* DOES NOT EXIST --- OPEN AS A NEW FILE",
                                  " FILE *UNVEC* DOES NOT EXIST --- OPEN AS A NEW FILE"}))
        << m.name;
  }
}

// An integer list in records of ten I8 fields.
std::string ten_per_record(const std::vector<int>& v) {
  std::string s;
  for (size_t k = 0; k < v.size(); ++k) {
    s += iw(v[k], 8);
    // The record ends after its tenth value or after the last one, whichever comes first. Eleven
    // values give records of 10 and 1, exactly ten give a single record, and an empty list gives
    // no text at all.
    if (k % 10 == 9 || k + 1 == v.size()) s += '\n';
  }
  return s;
}

// E20.13 of the values written in the test: -1, 0, 1, -0.6, 0.6, -0.8, 0.8.
const char* e20(double x) {
  // Exact comparison works because the expected vectors use these same literals. A computed
  // component such as 1/3 has no text here, so the "space" case cannot go through unvec_text.
  if (x == 1.0) return " 0.1000000000000E+01";
  if (x == -1.0) return "-0.1000000000000E+01";
  if (x == 0.0) return " 0.0000000000000E+00";
  if (x == 0.6) return " 0.6000000000000E+00";
  if (x == -0.6) return "-0.6000000000000E+00";
  if (x == 0.8) return " 0.8000000000000E+00";
  if (x == -0.8) return "-0.8000000000000E+00";
  // This marks the test as failed without stopping it, so a string must still be returned.
  ADD_FAILURE() << "no E20.13 text for " << x;
  return "";
}

// The records of UNVEC: per connection its two vectors, then IUNV.
std::string unvec_text(const MeshCase& m) {
  std::string s;
  for (size_t j = 0; j < m.links.size(); ++j) {
    // For each connection the vector unv1 comes first, then unv2, each in a record of its own.
    // Three connections therefore give six vector records.
    for (const Vec3* u : {&m.unv1[j], &m.unv2[j]}) {
      // Inactive components are not written, so a reader must supply their zeros itself.
      for (int d = 0; d < m.nactdi; ++d) s += e20((*u)[size_t(d)]);
      s += '\n';
    }
  }
  return s + ten_per_record(m.iunv);
}

TEST(NeighbourIndex, FilesHoldTheRecordsOfTheirLayouts) {
  // The line's list runs over two records; the plane has two components a record.
  for (int which : {0, 1}) {
    const MeshCase& m = mesh_cases()[size_t(which)];
    TracerMesh t = make_mesh(m);
    tracer_entry(t.rs);
    // The files are compared only after the flush, when what the run wrote has reached them.
    t.flush();
    // The list starts on a new record even when the pointers leave the one before partly filled:
    // the line's 5 pointers take one record, its 11 list values the next two.
    EXPECT_EQ(t.file("INDEX"), ten_per_record(m.ptr) + ten_per_record(m.list)) << m.name;
    EXPECT_EQ(t.file("UNVEC"), unvec_text(m)) << m.name;
  }
  // By hand, the line's INDEX.
  EXPECT_EQ(ten_per_record(mesh_cases()[0].ptr) + ten_per_record(mesh_cases()[0].list),
            lines({"       1       3       6       9      11",
                   "       1       2       2       1       3       3       2       4       4       3",
                   "       5"}));
}

TEST(NeighbourIndex, FilesOfOneRunReadBackByTheNext) {
  for (const MeshCase& m : mesh_cases()) {
    TracerMesh first = make_mesh(m, std::string(m.name) + " first");
    tracer_entry(first.rs);
    first.flush();
    TracerMesh next = make_mesh(m, std::string(m.name) + " next");
    next.put("INDEX", first.file("INDEX"));
    next.put("UNVEC", first.file("UNVEC"));
    // The value 9 asks for existing files to be read back; with 8, as in the next test, they are
    // rewritten.
    next.rs.par.MOP(23) = 9;
    // The tables start out wrong, so the values checked below must come from this second run.
    spoil(next.rs);
    tracer_entry(next.rs);
    expect_index(next.rs, m);
    // The vectors to the 14 digits of their records.
    const ConnectionTable& c = next.rs.conn;
    for (size_t k = 0; k < m.iunv.size(); ++k) EXPECT_EQ(c.IUNV(int64_t(k + 1)), m.iunv[k]) << m.name;
    for (size_t j = 0; j < m.links.size(); ++j)
      for (int d = 1; d <= 3; ++d) {
        // The records carry 13 decimals: 1/3 comes back as 0.3333333333333, about 3e-14 off. That
        // is inside 1e-13 but outside the few last bits that expect_vectors allows.
        EXPECT_NEAR(c.UNV1(int64_t(j + 1), d), m.unv1[j][size_t(d - 1)], 1e-13) << m.name;
        EXPECT_NEAR(c.UNV2(int64_t(j + 1), d), m.unv2[j][size_t(d - 1)], 1e-13) << m.name;
      }
  }
}

TEST(NeighbourIndex, FilesOfAnEarlierRunAreRewrittenUnlessReadBack) {
  const MeshCase& m = mesh_cases()[1];
  // Twelve records are more than either file needs (2 for INDEX, 7 for UNVEC), so a tail left
  // behind by the rewriting would show in the comparison.
  const std::string old = lines({"OLD", "OLD", "OLD", "OLD", "OLD", "OLD", "OLD", "OLD", "OLD",
                                 "OLD", "OLD", "OLD"});
  TracerMesh t = make_mesh(m);
  t.put("INDEX", old);
  t.put("UNVEC", old);
  t.rs.par.MOP(23) = 8;
  tracer_entry(t.rs);
  t.flush();
  EXPECT_EQ(t.file("INDEX"), ten_per_record(m.ptr) + ten_per_record(m.list));
  EXPECT_EQ(t.file("UNVEC"), unvec_text(m));
  // The messages report that the files were found, not what is done with them: they read the same
  // here as when the files are read back.
  EXPECT_EQ(t.listing(), lines({" FILE *INDEX* EXISTS --- OPEN AS AN OLD FILE",
                                " FILE *UNVEC* EXISTS --- OPEN AS AN OLD FILE"}));
  expect_vectors(t.rs, m);
}

TEST(NeighbourIndex, FilesThatFitAreReadBackAsTheyStand) {
  const MeshCase& m = mesh_cases()[1];
  // The same block lengths, the neighbours in another order; vectors that
  // are no unit vectors of these centres.
  const std::vector<int> list = {1, 3, 2, 2, 3, 1, 3, 1, 2, 4};
  // The numbers follow the list above: element 1's block is 1 3 2, reached through connections 2
  // and 1, hence 0 2 1.
  const std::vector<int> iunv = {0, 2, 1, 0, 3, 1, 0, 2, 3};
  const std::string index = ten_per_record(m.ptr) + ten_per_record(list);
  // Two records a connection, in the order of unv1 and unv2. The pair (-0.6, 1) is longer than 1
  // and is still accepted: the fit to the mesh is judged by counts and numbers, not by the length
  // of a vector.
  const std::string unvec =
      lines({std::string(e20(0.6)) + e20(-0.8), std::string(e20(1.0)) + e20(0.0),
             std::string(e20(0.0)) + e20(0.0), std::string(e20(-1.0)) + e20(0.8),
             std::string(e20(0.8)) + e20(0.6), std::string(e20(-0.6)) + e20(1.0)}) +
      ten_per_record(iunv);

  TracerMesh t = make_mesh(m);
  for (int i = 1; i <= 3; ++i) t.element(i, 0, 0, 0);  // computing would give zero vectors
  t.put("INDEX", index);
  t.put("UNVEC", unvec);
  t.rs.par.MOP(23) = 9;
  spoil(t.rs);
  tracer_entry(t.rs);
  t.flush();

  MeshCase want = m;
  want.list = list;
  want.iunv = iunv;
  // The third components are not in the file. They must be 0 although the tables held 9 before the
  // run.
  want.unv1 = {{0.6, -0.8, 0}, {0, 0, 0}, {0.8, 0.6, 0}};
  want.unv2 = {{1, 0, 0}, {-1, 0.8, 0}, {-0.6, 1, 0}};
  expect_index(t.rs, want);
  expect_vectors(t.rs, want);
  // Reading back leaves both files exactly as they were put there.
  EXPECT_EQ(t.file("INDEX"), index);
  EXPECT_EQ(t.file("UNVEC"), unvec);
  EXPECT_EQ(t.listing(), lines({" FILE *INDEX* EXISTS --- OPEN AS AN OLD FILE",
                                " FILE *UNVEC* EXISTS --- OPEN AS AN OLD FILE"}));
}

TEST(NeighbourIndex, IndexReadBackWithoutUnitVectorsComputesThemFromIt) {
  const MeshCase& m = mesh_cases()[1];
  // Element 1's neighbours in reverse order: the connections follow them.
  const std::vector<int> list = {1, 3, 2, 2, 1, 3, 3, 2, 1, 4};
  TracerMesh t = make_mesh(m);
  t.put("INDEX", ten_per_record(m.ptr) + ten_per_record(list));
  // Reading back applies to each file by itself: INDEX is there and is read, UNVEC is missing and
  // so is computed and written as a new file.
  t.rs.par.MOP(23) = 9;
  tracer_entry(t.rs);
  t.flush();
  MeshCase want = m;
  want.list = list;
  // Only the first block differs from the computed case: its neighbours now stand as 3, 2, so
  // their connections stand as 2, 1. The vectors belong to connections, not to list positions, and
  // stay as they were.
  want.iunv = {0, 2, 1, 0, 1, 3, 0, 3, 2};
  expect_index(t.rs, want);
  expect_vectors(t.rs, want);
  EXPECT_EQ(t.file("UNVEC"), unvec_text(want));
  EXPECT_EQ(t.listing(), lines({" FILE *INDEX* EXISTS --- OPEN AS AN OLD FILE",
                                " FILE *UNVEC* DOES NOT EXIST --- OPEN AS A NEW FILE"}));
}

// The status of the stop, or -1 when the routines returned.
int entry_status(TracerMesh& t) {
  // Only RunStop is caught; another exception would leave the helper and fail the test. The -1
  // cannot be mistaken for the status 1 that the refusals expect.
  try {
    tracer_entry(t.rs);
  } catch (const RunStop& s) {
    return s.status;
  }
  return -1;
}

// The counts of 3 elements and 3 connections are part of the text, so this serves the x-y plane
// case alone.
std::string misfit_banner(const char* file, const std::string& reason) {
  return banner(kTitle33,
                {"     The file " + std::string(file) +
                     " read back with MOP(23) = 9 does not fit the mesh of        3 elements "
                     "and        3 connections:",
                 "     " + reason},
                kClosing33);
}

TEST(NeighbourIndex, IndexThatDoesNotFitTheMeshIsRefused) {
  const MeshCase& m = mesh_cases()[1];
  const std::string ptr = ten_per_record(m.ptr);
  const std::string list = ten_per_record(m.list);
  struct Case {
    std::string text, reason;
  };
  // The last pointer, 10, also fixes the length of the list: 9 entries and the closing value,
  // which must be 3 + 1 = 4. With pointers 1 3 7 10 the total still agrees, but element 1 gets 3 -
  // 1 = 2 entries where itself and its two connections need 3. Each text departs from a good file
  // in one respect, so that the reason expected is the one reported.
  const Case cases[] = {
      {"", "It ends before the pointers of all elements."},
      {ptr, "It ends before the end of the neighbour list."},
      {ten_per_record({1, 4, 7, 10, 12}) + list, "Record 1 should hold 4 values; it holds 5."},
      {ptr + ten_per_record({1, 2, 3, 2, 1, 3, 3, 2, 1}), "Record 2 should hold 10 values; it holds 9."},
      {ten_per_record({2, 5, 8, 11}) + list, "The block of element 1 starts at position 2 instead of 1."},
      // The index of a mesh where element 1 has one neighbour and 2 has three.
      {ten_per_record({1, 3, 7, 10}) + ten_per_record({1, 2, 2, 1, 3, 3, 3, 2, 1, 4}),
       "The block of element 1 holds 2 entries; its connections give 3."},
      {ptr + ten_per_record({1, 2, 3, 2, 4, 3, 3, 2, 1, 4}),
       "List position 5 holds element 4; elements are 1 to 3."},
      {ptr + ten_per_record({1, 2, 3, 2, 1, 3, 0, 2, 1, 4}),
       "List position 7 holds element 0; elements are 1 to 3."},
      {ptr + ten_per_record({1, 2, 3, 2, 1, 3, 3, 2, 1, 3}), "The list ends with 3 instead of 4."},
      {ptr + list + "       0\n", "It holds more records than the mesh needs."},
  };
  for (const Case& c : cases) {
    // The case is a reference into the array, so the pointer difference is its index and gives
    // each mesh a tag of its own.
    TracerMesh t = make_mesh(m, std::to_string(&c - cases));
    t.put("INDEX", c.text);
    t.rs.par.MOP(23) = 9;
    EXPECT_EQ(entry_status(t), 1) << c.reason;
    // No line for UNVEC appears: the stop comes before that file is opened.
    EXPECT_EQ(t.listing(), lines({" FILE *INDEX* EXISTS --- OPEN AS AN OLD FILE"}) +
                               misfit_banner("INDEX", c.reason))
        << c.reason;
    // Nothing of the file was stored, and UNITV did not run.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(t.rs.conn.NBRPTR(i), 0) << c.reason;
    EXPECT_FALSE(t.exists("UNVEC")) << c.reason;
  }
}

TEST(NeighbourIndex, UnitVectorsThatDoNotFitTheMeshAreRefused) {
  const MeshCase& m = mesh_cases()[1];
  std::vector<std::string> vectors;
  for (const std::string& r : lines_of(unvec_text(m))) vectors.push_back(r);
  // The nine connection numbers fit in one record, so the last line is the whole of IUNV and the
  // six before it are the vectors. A mesh with more than ten entries would break this split.
  const std::string iunv = vectors.back();
  vectors.pop_back();
  auto records = [&](int n) {
    std::string s;
    // Past six the records start again from the first, so records(8) has two vector records too
    // many.
    for (int k = 0; k < n; ++k) s += vectors[size_t(k % 6)] + "\n";
    return s;
  };
  struct Case {
    std::string text, reason;
  };
  // IUNV must hold 9 values, one for each list entry without the closing value. Its numbers may
  // run from 0, which marks an element's own entry, to 3. After records(4) the fifth record should
  // be the first vector of connection 3, so finding integers there means that vectors are lacking.
  const Case cases[] = {
      {"", "It ends before the vectors of all 3 connections."},
      {records(5), "It ends before the vectors of all 3 connections."},
      {records(4) + iunv + "\n", "Record 5 holds no vector: fewer vector records than connections."},
      {records(8) + iunv + "\n", "Record 7 holds reals: more vector records than connections."},
      {records(6), "It ends before the connection of every neighbour entry."},
      {records(6) + ten_per_record({0, 1, 2, 0, 1, 3, 0, 3}),
       "Record 7 should hold 9 values; it holds 8."},
      {lines({e20(1.0)}) + records(6), "Record 1 should hold 2 values; it holds 1."},
      {records(6) + ten_per_record({0, 1, 4, 0, 1, 3, 0, 3, 2}),
       "Neighbour entry 3 names connection 4; connections are 0 to 3."},
      {records(6) + ten_per_record({0, 1, 2, 0, 1, 3, 0, -1, 2}),
       "Neighbour entry 8 names connection -1; connections are 0 to 3."},
      {records(6) + iunv + "\n" + iunv + "\n", "It holds more records than the mesh needs."},
  };
  for (const Case& c : cases) {
    TracerMesh t = make_mesh(m, std::to_string(&c - cases));
    t.put("UNVEC", c.text);
    t.rs.par.MOP(23) = 9;
    spoil(t.rs);
    EXPECT_EQ(entry_status(t), 1) << c.reason;
    // INDEX is not supplied, so it is computed and opened as new first; the stop comes afterwards,
    // at UNVEC.
    EXPECT_EQ(t.listing(), lines({" FILE *INDEX* DOES NOT EXIST --- OPEN AS A NEW FILE",
                                  " FILE *UNVEC* EXISTS --- OPEN AS AN OLD FILE"}) +
                               misfit_banner("UNVEC", c.reason))
        << c.reason;
    // The stale values survive even when all vectors were good and only a connection number was
    // wrong, so nothing may be stored until the whole file has been checked. Stored values would
    // be -1 here and 1 in IUNV(2).
    EXPECT_EQ(t.rs.conn.UNV1(1, 1), 9.0) << c.reason;
    EXPECT_EQ(t.rs.conn.IUNV(2), 99) << c.reason;
  }
}

TEST(NeighbourIndex, VersionRecords) {
  TracerMesh t = make_mesh(mesh_cases()[0]);
  tracer_entry(t.rs);
  tracer_entry(t.rs);  // once a run
  // Two calls leave one record for each routine, ELINDX ahead of UNITV, each with an empty record
  // before it.
  EXPECT_EQ(t.rs.files.VERS.contents(),
            lines({"", "      ELINDX   1.00     16 January   1998      Routine for neighbor element "
                       "indexing",
                   "", "      UNITV    1.00     15 January   1998      Calculate the unit vectors at "
                       "the centers of the elements in a connection"}));
}

}  // namespace
}  // namespace mirtal::test
