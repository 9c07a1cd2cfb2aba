// The mesh stage of RFILE: element and connection blocks, the active
// elements, scaling, materials, the reported element, the index block read
// or completed by names, the active dimensions and the plot coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_rfile_support.h"

namespace mirtal::rfile_test {
namespace {

// A line of the dimension box: '*' in columns 1 and 130, text from column 10.
std::string box_line(const std::string& text = "") {
  std::string s = "*";
  // The text already carries nine leading blanks from tab, so the left star overwrites the first
  // of them and the text stays in column 10.
  if (!text.empty()) s = tab(10, text).replace(0, 1, "*");
  // Padding to 129 puts the closing star in column 130, under the end of the star rows. A text
  // reaching past column 129 would be cut here without notice.
  s.resize(129, ' ');
  return s + "*";
}

// Builds the whole box as it stands in the listing, with its two blank lines before and after, so
// that callers can join it directly to the messages around it. The numbers go through iw with set
// widths and box_line pads the rest, so the length is the same for different counts; the test of
// the active dimensions relies on that.
std::string dimension_box(int nactdi, int x, int y, int z) {
  const std::string stars(130, '*');
  return lines({"", "", stars, box_line(),
                box_line("The number of active dimensions NACTDI =" + iw(nactdi, 2)), box_line(),
                box_line("The numbers of connections in the X-, Y- and Z-directions are " +
                         iw(x, 6) + ", " + iw(y, 6) + " and " + iw(z, 6) + " respectively"),
                box_line(), stars, "", ""});
}

// One small mesh passes through every rule for elements at once. Five elements are given and four
// are kept, so the numbers after A 2 move down by one, and the connection and the index block must
// use the moved numbers.
TEST(RfileMesh, ElementRulesScaleAndIndexCompletion) {
  Reader r;
  // DUPL is both rock 2 and rock 3. A 4 asks for it by name and gets 3, while A 5 asks for number
  // 2 and gets the earlier one.
  r.rocks({{"SAND1", 0.3}, {"DUPL ", 0.2}, {"DUPL ", 0.1}});
  // A scale other than 1 shows the power used for each quantity: lengths go by 2, areas by 4 and
  // volumes by 8. The volume 2.0 of A 5 thus becomes 16.0.
  r.rs.par.SCALE = 2.0;
  const std::string elements = lines({
      "ELEME",
      element("A   1", "SAND1", "1.0", "1.5", "2.5", "-3.5", "0.7", "9."),
      element("A   2", "CLAY9", "1.0"),  // no such rock: dropped
      element("A   3", "    0", "1.0"),  // rock 0: rock 1, with a warning
      element("A   4", "DUPL ", "0.0"),  // the later rock of the name; ends the active elements
      element("A   5", "    2", "2.0"),  // inactive whatever its volume
      "",
  });
  // Scaled by 2, the distances 1 and 2 become 2 and 4, and the area 3 becomes 12. The last value,
  // -1, is not a length and stays as read.
  const std::string connections = lines({"CONNE", connection("A   1", "A   4", "3", "1.", "2.", "3.", "-1."), ""});
  r.mesh(elements + connections);
  EXPECT_EQ(r.run(), -1) << r.message;

  const RunState& rs = r.rs;
  // An assertion rather than an expectation, because the loop below indexes the tables up to 4.
  ASSERT_EQ(rs.n.NEL, 4);
  // A 1 and A 3 are active. A 4 has volume 0 and closes the active range, so A 5 stays outside it
  // despite its volume of 16.
  EXPECT_EQ(rs.n.NEL_a, 2);
  const char* names[] = {"A   1", "A   3", "A   4", "A   5"};
  const int materials[] = {1, 1, 3, 2};
  const double volumes[] = {8.0, 8.0, 0.0, 16.0};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(rs.elem.ELEM(n), names[n - 1]) << n;
    EXPECT_EQ(rs.elem.MATERIAL(n), materials[n - 1]) << n;
    EXPECT_EQ(rs.elem.VOLUME(n), volumes[n - 1]) << n;
  }
  // Coordinates, reference elevation and permeability modifier as read.
  EXPECT_EQ(rs.elem.COORD(1, 1), 1.5);
  EXPECT_EQ(rs.elem.COORD(1, 2), 2.5);
  EXPECT_EQ(rs.elem.COORD(1, 3), -3.5);
  EXPECT_EQ(rs.elem.PM(1), 0.7);
  EXPECT_EQ(rs.elem.ZREF(1), 9.0);

  ASSERT_EQ(rs.n.NCON, 1);
  EXPECT_EQ(rs.conn.DEL1(1), 2.0);
  EXPECT_EQ(rs.conn.DEL2(1), 4.0);
  EXPECT_EQ(rs.conn.AREA(1), 12.0);
  EXPECT_EQ(rs.conn.BETA(1), -1.0);
  EXPECT_EQ(rs.conn.IEL1(1), 1);
  // A 4 is the fourth record of the block but the third element stored, since A 2 was dropped.
  EXPECT_EQ(rs.conn.IEL2(1), 3);
  EXPECT_EQ(rs.n.NCDIR3, 1);
  // The work array size follows the connection count: three entries for each connection plus 20,
  // here 23.
  EXPECT_EQ(rs.NGRWRK, 3 * 1 + 20);

  // The marker in place of the blank end record, the index after it.
  EXPECT_EQ(r.rs.files.MESH.contents(), elements + lines({"CONNE", connection("A   1", "A   4", "3", "1.", "2.", "3.", "-1."), "+++  ", "    1    3"}));

  // An empty INCON on the sequential path: the label last read was the connection label.
  EXPECT_EQ(r.listing(),
            lines({" REFERENCE TO UNKNOWN MATERIAL CLAY9 AT ELEMENT *   A   2* --- WILL IGNORE ELEMENT",
                   " WWWWW WARNING WWWWW: ELEMENT *   A   3* HAS NO DOMAIN ASSIGNMENT; ASSIGN TO DOMAIN # 1, *SAND1*"}) +
                dimension_box(1, 0, 0, 1) +
                lines({" IMPROPER FORMAT ON FILE INCON --- IDENTIFIER \"CONNE\"", "",
                       " ----------------- SKIP FLOW SIMULATION -----------------"}));
  // The skip comes from the empty INCON, not from the mesh. The run still returns -1 with the mesh
  // tables filled, which is why the mesh tests can do without initial conditions.
  EXPECT_EQ(rs.ISKIP, 1);
  // Counts the element dropped for CLAY9. A 3 was given rock 1 with a warning and kept, so it does
  // not add to the count.
  EXPECT_EQ(rs.dropped_input, 1);
  EXPECT_EQ(rs.skip_reason,
            "mirtal: IMPROPER FORMAT ON FILE INCON --- IDENTIFIER \"CONNE\" (see the listing)");
  EXPECT_EQ(lines({"      RFILE    1.1-MRTL 14 September 2000      INITIALIZE DATA FROM FILES *MESH* OR "
                   "*MINC*, *GENER*, AND *INCON*"}),
            r.rs.files.VERS.contents());
}

// A volume of zero or less closes the active range, except on the first element. In the first case
// the zero at element 3 leaves 2 active, and element 4 is inactive though its volume is 1; in the
// third, a negative volume at element 2 leaves 1.
TEST(RfileMesh, FirstElementWithoutVolumeDoesNotEndTheActiveOnes) {
  struct Case {
    std::vector<const char*> volumes;
    int nel, nel_a;
  };
  const Case cases[] = {
      {{"1.", "1.", "0.", "1."}, 4, 2},
      {{"0.", "1.", "1."}, 3, 3},
      {{"1.", "-1.", "0."}, 3, 1},
      {{"1.", "1."}, 2, 2},
  };
  for (const Case& c : cases) {
    Reader r;
    r.rocks({{"SAND1", 0.3}});
    std::string m = "ELEME\n";
    for (size_t i = 0; i < c.volumes.size(); ++i)
      m += element("E   " + std::to_string(i + 1), "    1", c.volumes[i]) + "\n";
    // Each case has at least two elements, so this connection finds both names. Its direction 1
    // gives the run one active dimension; with no direction counted the run would stop.
    m += lines({"", "CONNE", connection("E   1", "E   2", "1"), ""});
    r.mesh(m);
    r.run();
    EXPECT_EQ(r.rs.n.NEL, c.nel) << c.volumes.size();
    EXPECT_EQ(r.rs.n.NEL_a, c.nel_a) << c.volumes.size();
  }
}

// Makes a chain of unit elements in rock 1, with connection i joining elements i and i+1. A chain
// needs one connection fewer than elements: mesh_of(3, 3) ends with a connection to an element 4
// that is not in the block.
std::string mesh_of(int elements, int connections) {
  std::string m = "ELEME\n";
  for (int i = 1; i <= elements; ++i) m += element("E" + iw(i, 4), "    1", "1.") + "\n";
  m += "\nCONNE\n";
  for (int i = 1; i <= connections; ++i) m += connection("E" + iw(i, 4), "E" + iw(i + 1, 4), "1") + "\n";
  return m + "\n";
}

// The limits are inclusive: three elements and two connections fill the tables without a message.
// One record more sets ISKIP and returns -1, and the records that fitted stay counted.
TEST(RfileMesh, ExactCapacitiesAreAcceptedOneMoreSkipsTheSimulation) {
  {
    Reader r(Dims{.MNEL = 3, .MNCON = 2});
    r.rocks({{"SAND1", 0.3}});
    r.mesh(mesh_of(3, 2));
    r.run();
    EXPECT_EQ(r.rs.n.NEL, 3);
    EXPECT_EQ(r.rs.n.NCON, 2);
    EXPECT_EQ(r.listing().find("EXCEEDS"), std::string::npos);
  }
  {
    Reader r(Dims{.MNEL = 3, .MNCON = 2});
    r.rocks({{"SAND1", 0.3}});
    // Counts that are not zero beforehand, so that the zeros expected below show a reset and not
    // just an untouched start value.
    r.rs.n.NCON = 7;  // left by the deck blocks
    r.rs.n.NOGN = 2;
    r.mesh(mesh_of(4, 2));
    EXPECT_EQ(r.run(), -1);
    // The whole listing is compared, so this also shows that no dimension box is printed once the
    // element block has overflowed.
    EXPECT_EQ(r.listing(),
              lines({" NUMBER OF ELEMENTS SPECIFIED IN DATA BLOCK \"ELEME\" EXCEEDS ALLOWABLE MAXIMUM OF " + iw(3, 5),
                     " INCREASE PARAMETER *MNEL* IN MAIN PROGRAM, AND RECOMPILE", "",
                     " ----------------- SKIP FLOW SIMULATION -----------------"}));
    EXPECT_EQ(r.rs.ISKIP, 1);
    // What was read and stored, not the deck blocks' counts.
    EXPECT_EQ(r.rs.n.NEL, 3);
    EXPECT_EQ(r.rs.n.NEL_a, 3);
    // The skip is taken before the connection block is read, so neither of its two connections is
    // counted.
    EXPECT_EQ(r.rs.n.NCON, 0);
    EXPECT_EQ(r.rs.n.NOGN, 0);
  }
  {
    Reader r(Dims{.MNEL = 3, .MNCON = 2});
    r.rocks({{"SAND1", 0.3}});
    // The third connection names the missing element 4, yet the listing expected below holds no
    // message about an unknown element: the capacity stops the reading before names are matched.
    r.mesh(mesh_of(3, 3));
    EXPECT_EQ(r.run(), -1);
    EXPECT_EQ(r.listing(),
              lines({"NUMBER OF CONNECTIONS SPECIFIED IN DATA BLOCK \"CONNE\" EXCEEDS ALLOWABLE MAXIMUM OF " + iw(2, 5),
                     " INCREASE PARAMETER *MNCON* IN MAIN PROGRAM AND RECOMPILE", "",
                     " ----------------- SKIP FLOW SIMULATION -----------------"}));
    EXPECT_EQ(r.rs.ISKIP, 1);
    EXPECT_EQ(r.rs.n.NCON, 2);
  }
}

// The first run completes the index block by names, and the second run reads that block back. An
// unknown name is reported and written as 0 in the first run; in the second the 0 is taken as it
// stands, without a message.
TEST(RfileMesh, UnknownNamesGetIndexZeroOnceAndTheCompletedFileIsReadAsItStands) {
  // A 1 occurs twice, as elements 1 and 3. The second connection, B 1 to A 1, must give the pair 2
  // 1 and not 2 3: a name stands for its first element.
  const std::string head = lines({"ELEMEext1", element("A   1", "    1", "1.", "1.5"),
                                  element("B   1", "    1", "1.", "2.5"), element("A   1", "    1", "1.", "3.5"), "",
                                  "CONNE", connection("A   1", "X   9", "1"), connection("B   1", "A   1", "2"),
                                  connection("Y   9", "B   1", "1")});
  Reader r;
  r.rocks({{"SAND1", 0.3}});
  r.mesh(head + lines({"", "records after the end record are lost"}));
  r.run();
  // The marker takes the place of the blank end record and the file ends after the index, so the
  // trailing record is gone. With the ext1 label the numbers are 8 wide, against 5 for the plain
  // label.
  EXPECT_EQ(r.rs.files.MESH.contents(), head + lines({"+++  ", "       1       0       2       1       0       2"}));
  const std::string listing = r.listing();
  const std::string messages = lines({" REFERENCE TO UNKNOWN ELEMENT    X   9 AT CONNECTION    1 --- WILL IGNORE CONNECTION",
                                      " REFERENCE TO UNKNOWN ELEMENT    Y   9 AT CONNECTION    3 --- WILL IGNORE CONNECTION"});
  // The box comes before the messages because directions are counted before names are matched. The
  // two connections with an unknown end still count, giving 2 in X and 1 in Y.
  EXPECT_NE(listing.find(dimension_box(2, 2, 1, 0) + messages), std::string::npos) << listing;
  EXPECT_EQ(r.rs.dropped_input, 2);  // for the count on standard error
  EXPECT_EQ(r.rs.n.NACTD2, 2);

  // A fresh reader shares nothing with the first but the text of the mesh file, so the indices
  // checked below can only come from its index block.
  Reader again;
  again.rocks({{"SAND1", 0.3}});
  again.mesh(r.rs.files.MESH.contents());
  again.run();
  EXPECT_EQ(again.listing().find("UNKNOWN ELEMENT"), std::string::npos);
  EXPECT_EQ(again.rs.conn.IEL1(1), 1);
  EXPECT_EQ(again.rs.conn.IEL2(1), 0);
  EXPECT_EQ(again.rs.conn.IEL1(3), 0);
  EXPECT_EQ(again.rs.conn.IEL2(3), 2);
  // Reading a completed file must leave it unchanged, or each further run would alter it.
  EXPECT_EQ(again.rs.files.MESH.contents(), r.rs.files.MESH.contents());
}

// The index is checked against the elements stored, here 2, because its numbers are later used as
// subscripts. 0 is within the range, being the mark of an unknown element; 3 and -1 stop the run
// with status 1.
TEST(RfileMesh, IndexBlockNumbersOutsideTheElementsAreRefused) {
  struct Case {
    const char* index;
    int bad;
  };
  for (const Case& c : {Case{"    1    3", 3}, Case{"   -1    2", -1}}) {
    Reader r;
    r.rocks({{"SAND1", 0.3}});
    r.mesh(lines({"ELEME", element("A   1", "    1", "1."), element("A   2", "    1", "1."), "", "CONNE",
                  connection("A   1", "A   2", "1"), "+++  ", c.index}));
    EXPECT_EQ(r.run(), 1);
    EXPECT_EQ(r.listing(),
              banner33({tab(6, "The index block of MESH gives element number" + iw(c.bad, 9) +
                                   " to connection" + iw(1, 9) + "; element numbers are 0 to NEL =" +
                                   iw(2, 9))}));
  }
}

// NELST is the number of the element named by ELST, or 0 if the name is blank or not in the mesh.
TEST(RfileMesh, ReportedElementIsTheFirstOfItsName) {
  struct Case {
    int No_CEN;
    const char* ELST;
    int NELST;
  };
  const Case cases[] = {
      {5, "B   1", 2}, {5, "A   1", 1}, {5, "C   1", 0}, {5, "", 0},
      // Five characters of an 8-character ELST in a 5-character run.
      {5, "B   1XYZ", 2},
      {8, "ABCDEFG2", 2}, {8, "ABCDEFG9", 0},
  };
  for (const Case& c : cases) {
    Reader r(Dims{.No_CEN = c.No_CEN});
    r.rocks({{"SAND1", 0.3}});
    r.rs.par.ELST = c.ELST;
    if (c.No_CEN == 5) {
      // Both names are repeated, so a search that kept the last match would give 4 for B 1 and 3
      // for A 1.
      r.mesh(lines({"ELEME", element("A   1", "    1", "1."), element("B   1", "    1", "1."),
                    element("A   1", "    1", "1."), element("B   1", "    1", "1."), "", "CONNE",
                    connection("A   1", "B   1", "1"), ""}));
    } else {
      // Names of 8 characters need the ext2 label and its own columns: the rock in 19-20, the
      // volume from 21, and in a connection the two names in 1-16 with the direction in column 30.
      r.mesh(lines({"ELEMEext2", cols({{1, "ABCDEFG1"}, {19, " 1"}, {21, "1."}}),
                    cols({{1, "ABCDEFG2"}, {19, " 1"}, {21, "1."}}), "", "CONNE",
                    cols({{1, "ABCDEFG1ABCDEFG2"}, {30, "1"}}), ""}));
    }
    r.run();
    EXPECT_EQ(r.rs.par.NELST, c.NELST) << c.ELST;
  }
}

// Runs of 5-character names refuse ext2, and runs of 8-character names need it. The message shows
// the four characters after ELEME, which are blanks for the plain label.
TEST(RfileMesh, MarkerThatDoesNotGoWithTheNameWidthIsRefused) {
  struct Case {
    int No_CEN;
    const char* label;
    const char* shown;
  };
  for (const Case& c : {Case{5, "ELEMEext2", "ext2"}, Case{8, "ELEME", "    "}, Case{8, "ELEMEext1", "ext1"}}) {
    Reader r(Dims{.No_CEN = c.No_CEN});
    r.mesh(lines({c.label, "AAAAAAAA          1", "", "CONNE", ""}));
    EXPECT_EQ(r.run(), 1) << c.label;
    EXPECT_EQ(r.listing(),
              "\n\n" + kErrorRow + "\n\n" + tab(33, "       S I M U L A T I O N   A B O R T E D") + "\n" +
                  tab(6, std::string("The mesh type inicator MESHX = ") + c.shown +
                             " is in conflict with the # of characters in the element name No_CEN = " +
                             std::to_string(c.No_CEN)) +
                  "\n" + tab(32, "               CORRECT AND TRY AGAIN") + "\n\n" + kErrorRow + "\n")
        << c.label;
    // The label alone decides: the run stops before the element record below it is stored.
    EXPECT_EQ(r.rs.n.NEL, 0);
  }
}

// Directions 1, 2 and 3 count for X, Y and Z. Of the negative ones, -2 counts for Z, while -1 and
// -3 count for X: -1, -3 and 3 give 2, 0 and 1. Values such as 0 and 4 count for nothing.
TEST(RfileMesh, ActiveDimensionsFromTheDirectionCounts) {
  struct Case {
    std::vector<const char*> isot;
    int x, y, z;
    int nactdi;  // 0: the run stops
    // The second direction beside X when two are active: 2 for Y, 3 for Z. It is 0 with one or
    // three active dimensions. Y and Z without X also leave it 0, and that combination stops the
    // run.
    int nactd2;
    const char* banner;
  };
  const Case cases[] = {
      {{"1", "2", "3"}, 1, 1, 1, 3, 0, nullptr},
      {{"1", "2", "2"}, 1, 2, 0, 2, 2, nullptr},
      {{"1", "-2"}, 1, 0, 1, 2, 3, nullptr},
      {{"-1", "-3", "3"}, 2, 0, 1, 2, 3, nullptr},
      {{"2"}, 0, 1, 0, 1, 0, nullptr},
      {{"3", "-2"}, 0, 0, 2, 1, 0, nullptr},
      {{"2", "3"}, 0, 0, 0, 0, 0,
       "The index of the second active dimension NACTD2 =  0 is not an acceptable number (must be 2 or 3)"},
      {{"0", "4"}, 0, 0, 0, 0, 0,
       "The determined number of active dimensions NACTDI = 0 is not an acceptable number (must be 1, 2 or 3)"},
  };
  for (const Case& c : cases) {
    Reader r;
    r.rocks({{"SAND1", 0.3}});
    std::string m = lines({"ELEME", element("A   1", "    1", "1."), element("A   2", "    1", "1."), "", "CONNE"});
    // The connections all join the same two elements, as the direction is the one thing that
    // matters here.
    for (const char* i : c.isot) m += connection("A   1", "A   2", i) + "\n";
    r.mesh(m + "\n");
    const int status = r.run();
    if (c.banner) {
      EXPECT_EQ(status, 1) << c.isot.size();
      // The two messages start in different columns, so the column is chosen by the name that
      // appears in the text.
      const int col = std::string(c.banner).find("NACTD2") != std::string::npos ? 10 : 9;
      EXPECT_EQ(r.listing(), banner33({tab(col, c.banner)}));
      continue;
    }
    // A box of zeros serves as a measure of length, since the length does not depend on the
    // numbers. What follows the box in the listing is not compared.
    EXPECT_EQ(r.listing().substr(0, dimension_box(0, 0, 0, 0).size()), dimension_box(c.nactdi, c.x, c.y, c.z));
    // The stored NACTDI is 3 in each case that runs on, even where the box shows 1 or 2. The box
    // has the counted value; code that needs it cannot take it from here.
    EXPECT_EQ(r.rs.n.NACTDI, 3);
    EXPECT_EQ(r.rs.n.NACTD2, c.nactd2);
    EXPECT_EQ(r.rs.NGRWRK, 3 * static_cast<int64_t>(c.isot.size()) + 20);
  }
}

// Coordinates are written while the element records are read, before the material is checked, so A
// 3 is listed although it is dropped. A 2 is left out for its tiny volume without ending the list;
// the zero volume of A 4 ends it, so A 5 is absent.
TEST(RfileMesh, PlotCoordinatesOfTheElementsBeforeTheInactiveOnes) {
  Reader r;
  r.rocks({{"SAND1", 0.3}});
  r.rs.par.MOP(22) = 9;
  r.mesh(lines({"ELEME",
                element("A   1", "    1", "1.", "1.", "-2.5", "3.E-3"),
                element("A   2", "    1", "1.E-11", "7.", "7.", "7."),   // too small a volume
                element("A   3", "NONE ", "1.", "4.", "5.", "6."),      // dropped, still listed
                element("A   4", "    1", "0.", "8.", "8.", "8."),
                element("A   5", "    1", "1.", "9.", "9.", "9."),     // after the active elements
                "", "CONNE", connection("A   1", "A   2", "1"), ""}));
  r.run();
  EXPECT_EQ(r.file("Plot_coord"), lines({" 1.00000000E+00 -2.50000000E+00  3.00000000E-03",
                                         " 4.00000000E+00  5.00000000E+00  6.00000000E+00"}));
  const std::string head =
      lines({" FILE *Plot_coord* DOES NOT EXIST --- OPEN AS A NEW FILE",
             " FILE *Plot_PSdat* DOES NOT EXIST --- OPEN AS A NEW FILE",
             " REFERENCE TO UNKNOWN MATERIAL NONE  AT ELEMENT *   A   3* --- WILL IGNORE ELEMENT"});
  // The messages about opening the two files come ahead of the message for A 3, so both files are
  // opened before the elements are read.
  EXPECT_EQ(r.listing().substr(0, head.size()), head);
  EXPECT_TRUE(std::filesystem::exists(r.dir() / "Plot_PSdat"));
}

// A rock number must name a rock of the deck: a slot of the rock tables
// that no rock record filled (4 here, with one rock) is as unknown as one
// beyond the tables.
TEST(RfileMesh, RockNumbersOutsideTheDecksRocksAreUnknownMaterials) {
  Reader r(Dims{.NROKMX = 4});
  r.rocks({{"SAND1", 0.3}});
  // Each of the first four elements fails in its own way: beyond the tables, negative, an unfilled
  // slot, and a number too wide for its field. A 5 is the one element left, so the connection has
  // to join it to itself.
  r.mesh(lines({"ELEME", element("A   1", "    5", "1."), element("A   2", "   -1", "1."),
                element("A   3", "    4", "1."), element("A   4", "  100", "1."),
                element("A   5", "    1", "1."), "", "CONNE", connection("A   5", "A   5", "1"),
                ""}));
  r.run();
  EXPECT_EQ(r.rs.n.NEL, 1);
  EXPECT_EQ(r.rs.elem.MATERIAL(1), 1);
  const std::string listing = r.listing();
  // The dimension box starts with blank lines, so cutting at the first empty line leaves just the
  // messages. The cut also takes the newline of the last one, which is why the expected text ends
  // without it.
  EXPECT_EQ(listing.substr(0, listing.find("\n\n")),
            " REFERENCE TO UNKNOWN MATERIAL     5 AT ELEMENT *   A   1* --- WILL IGNORE ELEMENT\n"
            " REFERENCE TO UNKNOWN MATERIAL    -1 AT ELEMENT *   A   2* --- WILL IGNORE ELEMENT\n"
            " REFERENCE TO UNKNOWN MATERIAL     4 AT ELEMENT *   A   3* --- WILL IGNORE ELEMENT\n"
            // 100 in columns 18-20 leaves 16-18 not blank: a rock name
            " REFERENCE TO UNKNOWN MATERIAL   100 AT ELEMENT *   A   4* --- WILL IGNORE ELEMENT");
}

// Point 156 appears when BoundB starts with V, and point 157 when QConcB is not C or LPLACE is
// set. An empty QConcB therefore allocates at 157, and CT with C and no LPLACE allocates at
// neither.
TEST(RfileMesh, TablesSizedByTheTracerOptions) {
  struct Case {
    const char* BoundB;
    const char* QConcB;
    int LPLACE;
    const char* log;
  };
  const Case cases[] = {
      {"", "", 0, " MEMORY ALLOCATION AT POINT 157 WAS SUCCESSFUL\n"},
      {"CT", "C", 0, ""},
      {"VS", "C", 0, " MEMORY ALLOCATION AT POINT 156 WAS SUCCESSFUL\n"},
      {"CT", "C", 1, " MEMORY ALLOCATION AT POINT 157 WAS SUCCESSFUL\n"},
      {"VS", "D", 0,
       " MEMORY ALLOCATION AT POINT 156 WAS SUCCESSFUL\n MEMORY ALLOCATION AT POINT 157 WAS SUCCESSFUL\n"},
  };
  for (const Case& c : cases) {
    Reader r(Dims{.MNOGN = 3, .NTRCMX = 2});
    r.rocks({{"SAND1", 0.3}});
    r.rs.trc.BoundB = c.BoundB;
    r.rs.trc.QConcB = c.QConcB;
    r.rs.trc.LPLACE = c.LPLACE;
    r.mesh(mesh_of(3, 2));
    r.run();
    EXPECT_EQ(r.alloc_after_stages(), c.log) << c.BoundB << c.QConcB << c.LPLACE;
    // The boundary codes take one entry for each of the three elements when they are in use, and a
    // single entry otherwise. An empty BoundB is fine here: its first character is the terminating
    // null.
    EXPECT_EQ(r.rs.elem.IBOUND.size(), c.BoundB[0] == 'V' ? 3 : 1);
    if (*c.log && std::string(c.log).find("157") != std::string::npos) {
      // The extents are the source capacity MNOGN, the tracer capacity NTRCMX and MM2LAP + 1. They
      // come from the dimensions of the run, not from the sources read, as this deck gives none.
      EXPECT_EQ(r.rs.gen.QTRLAP.extent1(), 3);
      EXPECT_EQ(r.rs.gen.QTRLAP.extent2(), 2);
      EXPECT_EQ(r.rs.gen.QTRLAP.extent3(), r.rs.dims.MM2LAP + 1);
    }
  }
}

}  // namespace
}  // namespace mirtal::rfile_test
