// ACTIVE mode: the connections that touch an active element go to CONN_act,
// in the layout of the run's name width, and the run ends there.
#include <gtest/gtest.h>

#include <string>

#include "test_rfile_support.h"

namespace mirtal::rfile_test {
namespace {

TEST(RfileActive, ConnectionsTouchingAnActiveElementGoToConnAct) {
  Reader r(Dims{.ACTOPT = "ACTIVE"});
  r.rocks({{"SAND1", 0.3}});
  r.rs.par.SCALE = 2.0;
  r.rs.trc.QConcB = "C";
  // A GENER that cannot be read: it must not be.
  r.gener(lines({"GENER", "A   1SRC 1          text"}));
  r.mesh(lines({"ELEMEext1", element("A   1", "    1", "1."), element("A   2", "    1", "1."),
                element("A   3", "    1", "0."), element("A   4", "    1", "1."), "", "CONNE",
                connection("A   1", "A   2", "1", "1.", ".5", "3."),  // both active
                connection("A   3", "A   4", "1"),                    // both inactive
                connection("A   2", "A   3", "2", "1.", ".5", "3.", "1."),
                connection("A   3", "X   9", "1"),                    // inactive and unknown
                connection("X   8", "X   9", "1"),                    // both unknown
                connection("A   4", "A   1", "1", "1.", ".5", "3."),  // second active
                connection("X   7", "A   2", "1", "1.", ".5", "3."),  // unknown and active
                ""}));
  EXPECT_EQ(r.run(), 0) << r.message;

  // 5-character records and (16I5) for a run of 5-character names, scaled values.
  const std::string rec = "                   1";  // columns 11-30: 15X and ISOT
  EXPECT_EQ(r.file("CONN_act"),
            lines({"CONNE", "A   1A   2" + rec + "0.2000E+010.1000E+010.1200E+020.0000E+00",
                   "A   2A   3                   20.2000E+010.1000E+010.1200E+020.1000E+01",
                   "A   4A   1" + rec + "0.2000E+010.1000E+010.1200E+020.0000E+00",
                   "X   7A   2" + rec + "0.2000E+010.1000E+010.1200E+020.0000E+00", "+++  ",
                   "    1    2    2    3    4    1    0    2"}));
  // The mesh file gets its own index in the layout of its marker.
  const std::string mesh = r.rs.files.MESH.contents();
  EXPECT_EQ(mesh.substr(mesh.find("+++  ")),
            lines({"+++  ", "       1       2       3       4       2       3       3       0       0       0",
                   "       4       1       0       2"}));
  EXPECT_EQ(r.rs.n.NCON_a, 4);
  const int keep[] = {1, 0, 1, 0, 0, 1, 1};
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(r.rs.conn.IACTC(c), keep[c - 1]) << c;

  const std::string listing = r.listing();
  const std::string row = [] {
    std::string s;
    for (int i = 0; i < 12; ++i) s += "ATTENTION-";
    return s;
  }();
  const std::string tail =
      lines({"", "", " The number of active connections (involving at least an active element) NCON_a =        4",
             "", "", "", "", row, "", tab(41, "S I M U L A T I O N   C O M P L E T E D"), "",
             tab(15, "The reduced CONNE block (incuding only active connections) is stored in the file "
                     "\"CONN_act\""),
             "", row});
  ASSERT_GE(listing.size(), tail.size());
  EXPECT_EQ(listing.substr(listing.size() - tail.size()), tail);
  EXPECT_NE(listing.find(" REFERENCE TO UNKNOWN ELEMENT    X   7 AT CONNECTION    7 --- WILL IGNORE CONNECTION"),
            std::string::npos);
  EXPECT_EQ(r.alloc_after_stages(), " MEMORY ALLOCATION AT POINT 158 WAS SUCCESSFUL\n");
}

TEST(RfileActive, EightCharacterRunsAndAnOldConnActFile) {
  Reader r(Dims{.No_CEN = 8, .ACTOPT = "ACTIVE"});
  r.rocks({{"SAND1", 0.3}});
  {
    std::ofstream old(r.dir() / "CONN_act");
    for (int i = 0; i < 50; ++i) old << "a longer file of an earlier run\n";
  }
  // The index block is read from the file as it stands.
  r.mesh(lines({"ELEMEext2", cols({{1, "ABCDEFG1"}, {19, " 1"}, {21, "1."}}),
                cols({{1, "ABCDEFG2"}, {19, " 1"}, {21, "-1."}}), "", "CONNE",
                cols({{1, "ABCDEFG1ABCDEFG2"}, {30, "3"}, {31, "0.25"}, {41, "0.75"}, {51, "2."}, {61, "-1."}}),
                cols({{1, "ABCDEFG2ABCDEFG2"}, {30, "3"}}), "+++  ", "       1       2       2       2"}));
  EXPECT_EQ(r.run(), 0) << r.message;
  EXPECT_EQ(r.file("CONN_act"),
            lines({"CONNE", "ABCDEFG1ABCDEFG2" + std::string(13, ' ') + "30.2500E+000.7500E+000.2000E+01-.1000E+01",
                   "+++  ", "       1       2"}));
  EXPECT_EQ(r.listing().find("UNKNOWN"), std::string::npos);
}

}  // namespace
}  // namespace mirtal::rfile_test
