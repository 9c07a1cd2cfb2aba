// The shared file layouts read back what they write, and refuse values
// their fields cannot hold.
#include <gtest/gtest.h>

#include <vector>

#include "common/gener_layout.h"
#include "common/incon_layout.h"
#include "common/mesh_layout.h"
#include "common/veloc_layout.h"

namespace mirtal {
namespace {

// Gives each test an empty file held in memory, already open, so that a test can write, rewind and
// read without touching the disk.
RecordFile memory_file() {
  RecordFile f;
  f.open_text("file", "");
  return f;
}

// The marker is compared with its case: "EXT1" is not "ext1" and falls to the plain layout, as
// four blanks do.
TEST(MeshLayout, VariantsFollowTheMarker) {
  EXPECT_EQ(name_layout("ext2"), NameLayout::ext2);
  EXPECT_EQ(name_layout("ext1"), NameLayout::ext1);
  EXPECT_EQ(name_layout("    "), NameLayout::plain);
  EXPECT_EQ(name_layout("EXT1"), NameLayout::plain);
  EXPECT_EQ(name_width(NameLayout::ext2), 8);
  EXPECT_EQ(name_width(NameLayout::ext1), 5);
}

// The file is sequential, so the reads after the rewind must follow the writes step by step:
// label, two elements, end record, connection label, connection, index marker, index block. Adding
// a write means adding its read at the same place.
TEST(MeshLayout, ElementsAndConnectionsReadBackAsWritten) {
  for (NameLayout v : {NameLayout::ext2, NameLayout::ext1, NameLayout::plain}) {
    const std::string name = v == NameLayout::ext2 ? "ABCDEF12" : "ABC12";
    RecordFile f = memory_file();
    mesh_file::write_label(f, v == NameLayout::ext2 ? "ext2" : v == NameLayout::ext1 ? "ext1" : "    ");
    // Each value has few enough decimal digits to fit its field in all three layouts (12.25 is
    // 0.1225E+02 or 12.250), which is why the checks below can ask for exact equality.
    MeshElement e{name, "SAND1", 2.5, 0.5, -3.0, 12.25, -7.5, 1.125};
    ASSERT_TRUE(mesh_file::write_element(f, v, e));
    // The extra argument puts a rock number in the material field in place of the name; it reads
    // back right-justified, as "   42".
    ASSERT_TRUE(mesh_file::write_element(f, v, e, 42));
    mesh_file::write_end(f);
    mesh_file::write_connection_label(f);
    MeshConnection c{name, name, 3, 0.5, 0.25, 4.0, -1.0};
    ASSERT_TRUE(mesh_file::write_connection(f, v, c));
    mesh_file::write_index_marker(f);
    const std::vector<int> list = {1, 2, 0, 12345};
    mesh_file::write_index_block(f, v, list);

    f.rewind();
    std::string label, marker;
    mesh_file::read_label(f, label, marker);
    EXPECT_EQ(label, "ELEME");
    EXPECT_EQ(name_layout(marker), v);
    MeshElement r;
    mesh_file::read_element(f, v, r);
    EXPECT_EQ(r.name, name);
    EXPECT_EQ(r.material, "SAND1");
    EXPECT_EQ(r.VOLUME, 2.5);
    EXPECT_EQ(r.PMX, 0.5);
    EXPECT_EQ(r.ZREF, -3.0);
    EXPECT_EQ(r.x, 12.25);
    EXPECT_EQ(r.y, -7.5);
    EXPECT_EQ(r.z, 1.125);
    int rock = 0;
    // A material name such as SAND1 is no error: the function returns false, and only a numeric
    // field sets rock and returns true.
    EXPECT_FALSE(mesh_file::material_number(r.material, rock, "MESH"));
    mesh_file::read_element(f, v, r);
    EXPECT_EQ(r.material, "   42");
    ASSERT_TRUE(mesh_file::material_number(r.material, rock, "MESH"));
    EXPECT_EQ(rock, 42);
    mesh_file::read_element(f, v, r);
    // The end record comes back through the element reader as a blank name. Comparing five
    // characters lets one check serve both the 5 and the 8 column names.
    EXPECT_EQ(r.name.substr(0, 5), "     ");
    mesh_file::read_label(f, label, marker);
    MeshConnection rc;
    mesh_file::read_connection(f, v, rc);
    EXPECT_EQ(rc.ELEM1, name);
    EXPECT_EQ(rc.ELEM2, name);
    EXPECT_EQ(rc.ISOT, 3);
    EXPECT_EQ(rc.DEL1, 0.5);
    EXPECT_EQ(rc.DEL2, 0.25);
    EXPECT_EQ(rc.AREA, 4.0);
    EXPECT_EQ(rc.BETA, -1.0);
    mesh_file::read_connection(f, v, rc);
    // The index marker likewise arrives as a connection, recognised by its first name; the index
    // block follows it directly.
    EXPECT_EQ(rc.ELEM1.substr(0, 5), "+++  ");
    // The reader is handed no count, so the vector must already have the length of the list that
    // was written.
    std::vector<int> back(4);
    mesh_file::read_index_block(f, v, back);
    EXPECT_EQ(back, list);
  }
}

// A refused write returns false and leaves no record behind, so a caller has to check the result
// to know whether the record is in the file.
TEST(MeshLayout, ValuesTheFieldsCannotHoldAreNotWritten) {
  RecordFile f = memory_file();
  MeshElement e{"ABC 1", "", 1, 0, 0, 0, 0, 0};
  // The rock number behaves as a two-column integer: 100 and -10 need three columns and are
  // refused, while -9 just fits.
  EXPECT_FALSE(mesh_file::write_element(f, NameLayout::plain, e, 100));
  EXPECT_FALSE(mesh_file::write_element(f, NameLayout::plain, e, -10));
  EXPECT_TRUE(mesh_file::write_element(f, NameLayout::plain, e, -9));
  e.x = 1.0e6;
  // With three decimals 1.0e6 takes eleven characters (1000000.000), one more than the ten columns
  // of the fixed-point coordinate fields.
  EXPECT_FALSE(mesh_file::write_element(f, NameLayout::ext1, e, 1));
  EXPECT_FALSE(mesh_file::write_element(f, NameLayout::ext2, e, 1));
  EXPECT_TRUE(mesh_file::write_element(f, NameLayout::plain, e, 1));  // E10.4 holds any size
  e.x = 0;
  e.z = 100000.0;  // F10.3 holds it, F10.4 does not
  // 100000.000 fills the ten columns exactly, while the fourth decimal of ext1 makes it
  // 100000.0000, eleven characters.
  EXPECT_TRUE(mesh_file::write_element(f, NameLayout::ext2, e, 1));
  EXPECT_FALSE(mesh_file::write_element(f, NameLayout::ext1, e, 1));
  // Three of the element writes above were accepted (-9, the plain layout with the large x, and
  // ext2 with the large z); the refused ones did not advance the count.
  EXPECT_EQ(f.record_number(), 3);
  // ISOT has five columns, so the six digits of 100000 do not fit.
  MeshConnection c{"ABC 1", "ABC 2", 100000, 0, 0, 0, 0};
  EXPECT_FALSE(mesh_file::write_connection(f, NameLayout::plain, c));
}

// The mesh maker's records: columns 41-50 of the element blank, the
// connection ending after its area; both read back with 0 in those fields.
TEST(MeshLayout, GeneratedRecordsLeaveReferenceElevationAndGravityFactorBlank) {
  const std::string b10(10, ' ');
  // The blanks after the name make up for its width, so later fields keep their columns: 5 + 10
  // and 8 + 7 both put the material in columns 16-20, and 10 + 15 and 16 + 9 both put ISOT in
  // 26-30. A negative number in E10.4 drops its leading zero to fit, as in -.7500E+01.
  const struct {
    NameLayout v;
    std::string name, element, connection;
  } cases[] = {
      {NameLayout::plain, "ABC12",
       "ABC12" + b10 + "    7" + "0.2500E+01" + "0.5000E+00" + b10 + "0.1225E+02" + "-.7500E+01" + "0.1125E+01",
       "ABC12ABC12" + std::string(15, ' ') + "    3" + "0.5000E+00" + "0.2500E+00" + "0.4000E+01"},
      {NameLayout::ext1, "ABC12",
       "ABC12" + b10 + "    7" + "0.2500E+01" + "0.5000E+00" + b10 + "    12.250" + "    -7.500" + "    1.1250",
       "ABC12ABC12" + std::string(15, ' ') + "    3" + "0.5000E+00" + "0.2500E+00" + "0.4000E+01"},
      {NameLayout::ext2, "ABCDEF12",
       "ABCDEF12" + std::string(7, ' ') + "    7" + "0.2500E+01" + "0.5000E+00" + b10 + "    12.250" +
           "    -7.500" + "     1.125",
       "ABCDEF12ABCDEF12" + std::string(9, ' ') + "    3" + "0.5000E+00" + "0.2500E+00" + "0.4000E+01"},
  };
  for (const auto& c : cases) {
    RecordFile f = memory_file();
    // ZREF is given as -3.0 here, and BETA as -1.0 below, so that a writer which let either
    // through would fail the comparison of the contents.
    mesh_file::write_element_without_zref(f, c.v, MeshElement{c.name, "", 2.5, 0.5, -3.0, 12.25, -7.5, 1.125},
                                          7);
    ASSERT_TRUE(mesh_file::write_connection_without_beta(
        f, c.v, MeshConnection{c.name, c.name, 3, 0.5, 0.25, 4.0, -1.0}));
    EXPECT_EQ(f.contents(), c.element + "\n" + c.connection + "\n") << c.name;
    f.rewind();
    MeshElement e;
    mesh_file::read_element(f, c.v, e);
    EXPECT_EQ(e.material, "    7");
    EXPECT_EQ(e.ZREF, 0.0);
    EXPECT_EQ(e.z, 1.125);
    MeshConnection r;
    mesh_file::read_connection(f, c.v, r);
    EXPECT_EQ(r.AREA, 4.0);
    EXPECT_EQ(r.BETA, 0.0);
  }
  RecordFile f = memory_file();
  EXPECT_FALSE(
      mesh_file::write_connection_without_beta(f, NameLayout::plain, MeshConnection{"A", "B", 100000}));
  EXPECT_EQ(f.record_number(), 0);
}

// Three blanks followed by letters count as an attempt at a number and stop the run with status 2,
// unlike SAND1, which only returns false.
TEST(MeshLayout, MaterialNumberThatIsNoIntegerIsARecordLayerError) {
  int rock = 0;
  try {
    mesh_file::material_number("   ab", rock, "MESH");
    FAIL();
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 2);
  }
}

TEST(GenerLayout, SourcesAndTablesReadBackAsWritten) {
  for (NameLayout v : {NameLayout::ext2, NameLayout::ext1, NameLayout::plain}) {
    RecordFile f = memory_file();
    std::string none;
    EXPECT_FALSE(gener_file::read_label(f, none));  // an empty file: no sources
    const std::string element = v == NameLayout::ext2 ? "ABCDEF12" : "ABC12";
    // The same marker is written for all three variants. That does no harm here, because the reads
    // and writes below take the layout from v and not from the label.
    gener_file::write_label(f, "ext1");
    SourceRecord s{element, "WEL 1", -3, "COM1", 'S', 2.5, 1.0e5, 0.125, 2, 'D'};
    ASSERT_TRUE(gener_file::write_source(f, v, s));
    const std::vector<double> x = {0.5, 0.25}, t = {0, 10, 20, 30, 40};
    gener_file::write_mass_fractions(f, x);
    gener_file::write_table(f, t);
    gener_file::write_index_marker(f);
    gener_file::write_index_block(f, v, std::vector<int>{7});

    f.rewind();
    std::string label;
    ASSERT_TRUE(gener_file::read_label(f, label));
    EXPECT_EQ(label, "GENER");
    SourceRecord r;
    gener_file::read_source(f, v, r);
    EXPECT_EQ(r.element, element);
    EXPECT_EQ(r.source, "WEL 1");
    EXPECT_EQ(r.LTAB, -3);
    EXPECT_EQ(r.type, "COM1");
    EXPECT_EQ(r.GTABOPT, 'S');
    EXPECT_EQ(r.GRATE, 2.5);
    EXPECT_EQ(r.GENTH, 1.0e5);
    EXPECT_EQ(r.GLAYER, 0.125);
    EXPECT_EQ(r.NTRQ, 2);
    EXPECT_EQ(r.QCONC, 'D');
    // The vectors carry the counts: read_table sees neither LTAB nor a length, so two fractions
    // and five table values must be allowed for before the calls.
    std::vector<double> xb(2), tb(5);
    gener_file::read_mass_fractions(f, xb);
    gener_file::read_table(f, tb);
    EXPECT_EQ(xb, x);
    EXPECT_EQ(tb, t);
    gener_file::read_source(f, v, r);
    EXPECT_EQ(r.element.substr(0, 3), "+++");
    std::vector<int> ib(1);
    gener_file::read_index_block(f, v, ib);
    EXPECT_EQ(ib[0], 7);
  }
  RecordFile f = memory_file();
  // Only NTRQ is out of range here: 100 needs one column more than its field has.
  SourceRecord s{"ABC 1", "WEL 1", 1, "MASS", ' ', 0, 0, 0, 100, 'C'};
  EXPECT_FALSE(gener_file::write_source(f, NameLayout::plain, s));
}

TEST(InconLayout, GroupsAndRestartReadBackAsWritten) {
  RecordFile f = memory_file();
  incon_file::write_save_header(f, 10, 1000.0);
  InitialCondition ic{"ABC 1", 0.35, 2, 'D'};
  ASSERT_TRUE(incon_file::write_initial_condition(f, NameLayout::plain, ic));
  // The same condition without the code column; on reading, the missing column gives a blank code
  // instead of an error.
  ASSERT_TRUE(incon_file::write_initial_condition_without_code(f, NameLayout::plain, ic));
  const std::vector<double> x = {1.0e5, 0.5};
  incon_file::write_values(f, x);
  incon_file::write_restart_marker(f);
  incon_file::write_restart(f, RestartRecord{10, 55, 2, 0.0, 3600.0});
  // Comparing the whole text fixes every column, which reading back alone would not do: a writer
  // and a reader that shifted a field together would still agree.
  EXPECT_EQ(f.contents(),
            "INCON -- INITIAL CONDITIONS FOR   10 ELEMENTS AT TIME  0.100000E+04\n"
            "ABC 1           0.35000000E+00 2 D\n"
            "ABC 1           0.35000000E+00 2\n"
            " 0.1000000000000E+06 0.5000000000000E+00\n"
            "+++  \n"
            "   10   55    2 0.00000000E+00 0.36000000E+04\n");
  f.rewind();
  std::string label, rest;
  ASSERT_TRUE(incon_file::read_header(f, label, rest));
  EXPECT_EQ(label, "INCON");
  InitialCondition r;
  ASSERT_TRUE(incon_file::read_initial_condition(f, NameLayout::plain, r));
  EXPECT_EQ(r.name, "ABC 1");
  EXPECT_EQ(r.porosity, 0.35);
  EXPECT_EQ(r.KTRACR, 2);
  EXPECT_EQ(r.code, 'D');
  ASSERT_TRUE(incon_file::read_initial_condition(f, NameLayout::plain, r));
  EXPECT_EQ(r.code, ' ');
  std::vector<double> xb(2);
  incon_file::read_values(f, xb);
  EXPECT_EQ(xb, x);
  ASSERT_TRUE(incon_file::read_initial_condition(f, NameLayout::plain, r));
  // The marker passes through the element reader as a name, and this is how a caller learns that
  // the restart record comes next.
  EXPECT_EQ(r.name, "+++  ");
  RestartRecord rr;
  incon_file::read_restart(f, rr);
  EXPECT_EQ(rr.KCYC, 10);
  EXPECT_EQ(rr.ITERC, 55);
  EXPECT_EQ(rr.NM, 2);
  EXPECT_EQ(rr.time, 3600.0);
  // At the end of the file the reader returns false and does not throw, so a file without a
  // restart part can end after its last group.
  EXPECT_FALSE(incon_file::read_initial_condition(f, NameLayout::plain, r));
  // KTRACR is printed in two columns, so 100 is refused.
  ic.KTRACR = 100;
  EXPECT_FALSE(incon_file::write_initial_condition(f, NameLayout::plain, ic));
}

// Four E17.10 fields each followed by a blank, then the upstream weight in
// E8.2; the record holds the values it was given to its eleven digits.
TEST(VelocLayout, ConnectionReadsBackAsWritten) {
  RecordFile f = memory_file();
  veloc_file::write_connection(f, FlowRecord{-0.05, 2.5e-7, 0.0, 1.0e10, 1.0});
  veloc_file::write_connection(f, FlowRecord{1.0 / 3.0, 0, 0, 0, 0.5});
  EXPECT_EQ(f.contents(),
            "-0.5000000000E-01  0.2500000000E-06  0.0000000000E+00  0.1000000000E+11 0.10E+01\n"
            " 0.3333333333E+00  0.0000000000E+00  0.0000000000E+00  0.0000000000E+00 0.50E+00\n");
  f.rewind();
  FlowRecord r;
  veloc_file::read_connection(f, r);
  EXPECT_EQ(r.FLO, -0.05);
  EXPECT_EQ(r.VEL, 2.5e-7);
  EXPECT_EQ(r.AREA, 1.0e10);
  EXPECT_EQ(r.UPWT, 1.0);
  veloc_file::read_connection(f, r);
  // Ten decimals are kept, so one third returns as 0.3333333333 and not as the double 1.0 / 3.0.
  // Short decimals such as -0.05 lose nothing and compare equal.
  EXPECT_EQ(r.FLO, 0.3333333333);
  EXPECT_EQ(r.UPWT, 0.5);
}

}  // namespace
}  // namespace mirtal
