// The SAVECON flows of the Stehfest assembly: the file of each time bin,
// the field rules of its records, the listing lines, the file kept while
// the time stays in its bin, and the stops.
#include "laplace/savecon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laplace/laplace_system.h"
#include "support/record_text.h"

namespace mirtal::test {
namespace {

constexpr double kYear = 3.1536e7;

TEST(Savecon, FileOfEachTimeBin) {
  struct Case {
    double t;
    std::string name;
  };
  const std::vector<Case> cases = {
      {-5.0, "SAVECON_0a.txt"},
      {0.0, "SAVECON_0a.txt"},
      {std::nextafter(3.1536e8, 0.0), "SAVECON_0a.txt"},
      {3.1536e8, "SAVECON_10a.txt"},
      {95 * kYear, "SAVECON_90a.txt"},
      {100 * kYear, "SAVECON_100a.txt"},
      {std::nextafter(2000 * kYear, 0.0), "SAVECON_1000a.txt"},
      {2000 * kYear, "SAVECON_2000a.txt"},
      {54321 * kYear, "SAVECON_50000a.txt"},
      {std::nextafter(900000 * kYear, 0.0), "SAVECON_800000a.txt"},
      {900000 * kYear, "SAVECON_900000a.txt"},
      {3.1536e13, "SAVECON_900000a.txt"},
  };
  for (const Case& c : cases) {
    const SaveconBin b = savecon_bin(c.t);
    EXPECT_EQ(b.name, c.name) << c.t;
    EXPECT_GE(b.bin, 0) << c.t;
  }
  // Every bin its own number, rising with the time.
  EXPECT_EQ(savecon_bin(0.0).bin, 0);
  EXPECT_EQ(savecon_bin(3.1536e13).bin, 45);
  EXPECT_LT(savecon_bin(90 * kYear).bin, savecon_bin(100 * kYear).bin);
  EXPECT_EQ(savecon_bin(std::nextafter(3.1536e13, 1e14)).bin, -1);
}

struct Flows : LaplaceSystem {
  explicit Flows(int ncon) : LaplaceSystem({2, 2, ncon, 1, 1, 0, 20}) {
    for (int c = 1; c <= ncon; ++c) connect(c, 1, 2, 0.5, 0.5, 1.0, 7.0, 0.0);
  }
  void at(double t) { rs.step.SUMTIM = t; }
};

// The real field is columns 26-45: one without a decimal point holds
// digits times 1e-15 (an exponent still applies), a blank or missing one is
// 0. A connection without a second element still has its record.
TEST(Savecon, FieldsOfTheRecords) {
  Flows f(7);
  f.rs.conn.IEL2(3) = 0;
  f.mesh.put("SAVECON_0a.txt",
             "AAAAAAAAAABBBBBBBBBBBBBBB1\n"
             "AAAAAAAAAABBBBBBBBBBBBBBB1.\n"
             "AAAAAAAAAABBBBBBBBBBBBBBB                  25   99\n"
             "SHORT\n"
             "AAAAAAAAAABBBBBBBBBBBBBBB  -2.5E-3\n"
             "AAAAAAAAAABBBBBBBBBBBBBBB12E2\n"
             "AAAAAAAAAABBBBBBBBBBBBBBB    1.250000000E+01\n"
             "NOT READ\n");
  read_savecon_flows(f.rs);
  const std::vector<double> want = {1.0e-15, 1.0, 25.0e-15, 0.0, -2.5e-3, 12.0e-13, 12.5};
  for (int c = 1; c <= 7; ++c) EXPECT_DOUBLE_EQ(f.rs.conn.FLO(c), want[size_t(c - 1)]) << c;
}

// Two list-directed lines name the file (1024 characters with the blanks
// after it) and the time, after the byte 0xB4.
TEST(Savecon, ListingLines) {
  Flows f(1);
  f.savecon("SAVECON_10a.txt", {1.0});
  f.at(3.1536e8);
  read_savecon_flows(f.rs);
  const std::string name = "SAVECON_10a.txt" + blanks(1024 - 15);
  EXPECT_EQ(f.listing(), " filename1= " + name + "\n SUMTIM\xB4=   315360000.00000000     \n");
}

// Read on the first call in a bin and kept there: a file changed meanwhile
// is seen only when the time comes back to its bin from another one. The
// listing names the file on every call.
TEST(Savecon, FileKeptWhileTheTimeStaysInItsBin) {
  Flows f(2);
  f.savecon("SAVECON_0a.txt", {1.0, 2.0});
  f.savecon("SAVECON_10a.txt", {3.0, 4.0});
  f.at(1.0e7);
  read_savecon_flows(f.rs);
  f.savecon("SAVECON_0a.txt", {5.0, 6.0});
  f.rs.conn.FLO(1) = f.rs.conn.FLO(2) = -1.0;
  f.at(2.0e8);
  read_savecon_flows(f.rs);
  EXPECT_EQ(f.rs.conn.FLO(1), 1.0);
  EXPECT_EQ(f.rs.conn.FLO(2), 2.0);
  f.at(3.2e8);
  read_savecon_flows(f.rs);
  EXPECT_EQ(f.rs.conn.FLO(1), 3.0);
  EXPECT_EQ(f.rs.conn.FLO(2), 4.0);
  f.at(2.0e8);
  read_savecon_flows(f.rs);
  EXPECT_EQ(f.rs.conn.FLO(1), 5.0);
  EXPECT_EQ(f.rs.conn.FLO(2), 6.0);
  const std::string text = f.listing();
  size_t lines = 0;
  for (size_t p = text.find("filename1="); p != std::string::npos; p = text.find("filename1=", p + 1))
    ++lines;
  EXPECT_EQ(lines, 4u);
}

// A missing file, one with fewer records than connections and a field that
// is no number stop the run with the record layer's report naming the file.
TEST(Savecon, FileErrorsStopTheRun) {
  struct Case {
    std::string what, text;
  };
  const std::vector<Case> cases = {
      {"missing", ""},
      {"short", "A         B              1.0\n"},
      {"text in the field", "A         B              1.0\nA         B              ABC\n"},
  };
  for (const Case& c : cases) {
    Flows f(2);
    if (!c.text.empty()) f.mesh.put("SAVECON_0a.txt", c.text);
    try {
      read_savecon_flows(f.rs);
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 2) << c.what;
      EXPECT_NE(stop.message.find("SAVECON_0a.txt"), std::string::npos) << c.what << ": " << stop.message;
    }
  }
}

TEST(Savecon, TimeBeyondTheLastBinIsFatal) {
  Flows f(1);
  f.savecon("SAVECON_900000a.txt", {1.0});
  f.at(3.5e13);
  try {
    read_savecon_flows(f.rs);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_EQ(f.listing(),
            banner(kTitle33,
                   {tab(10, "The simulation time SUMTIM =  3.50000000E+13 s ( 1.10984E+06 years) "
                            "lies beyond the last SAVECON flow field"),
                    tab(10, "(SAVECON_900000a.txt holds the flows up to 1000000 years)")},
                   kClosing32));
}

}  // namespace
}  // namespace mirtal::test
