// SAVE and VELOC against records built by hand from their layouts, SAVE read
// back through the INCON layout, and VELOC replayed by the read mode of MULTI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/incon_layout.h"
#include "common/mesh_layout.h"
#include "flow/multi.h"
#include "flow/test_multi_mesh.h"
#include "flow/wrisav.h"

namespace mirtal {
namespace {

using flow_test::FlowMesh;
using flow_test::lines_of;
using flow_test::Sizes;

// SAVE and VELOC already hold text before WRISAV runs, so the exact comparisons in the tests also
// show that old records are replaced and not appended to.
struct EndOfRun : FlowMesh {
  explicit EndOfRun(const Sizes& z) : FlowMesh(z) {
    rs.files.SAVE.open_text("SAVE", "an earlier SAVE\nwith two records\n");
    rs.files.VELOC.open_text("VELOC", "an earlier VELOC\n");
    // WRISAV lowers this count by one, so 11 here becomes 10 in SAVE, in the listing and in the
    // run state afterwards.
    rs.step.KCYC = 11;
    rs.step.ITERC = 37;
    // The header of SAVE rounds this time to 0.123457E+04, while the restart record keeps all
    // eight digits and so reads back equal.
    rs.step.SUMTIM = 1234.5678;
    rs.par.TSTART = 0.0;
  }
};

TEST(Wrisav, SaveAndVelocWithoutTracers) {
  EndOfRun t(Sizes{2, 2, 1, 8, 3, 1, 5});
  t.rs.elem.POROSITY(1) = 0.35;
  t.rs.elem.POROSITY(2) = 0.1;
  t.rs.elem.X1CONV(1) = 123456.5;
  t.rs.elem.X1CONV(2) = 0.75;
  ConnectionTable& c = t.rs.conn;
  // One row per connection, in the column order of a VELOC record: FLO, VEL, FLUXD, AREA, UPWT.
  // The values have few enough digits to survive the text (ten for the first four columns, two for
  // UPWT), which is why the replay below can compare doubles with EXPECT_EQ.
  const double v[2][5] = {{-1.5e-3, 2.0, 0.0, 1.0e10, 0.5}, {0.0125, 3.25e-7, -7.5e-8, 2.5, 1.0}};
  for (int j = 1; j <= 2; ++j) {
    c.FLO(j) = v[j - 1][0];
    c.VEL(j) = v[j - 1][1];
    c.FLUXD(j) = v[j - 1][2];
    c.AREA(j) = v[j - 1][3];
    c.UPWT(j) = v[j - 1][4];
  }
  WRISAV(t.rs);
  EXPECT_EQ(t.rs.step.KCYC, 10);
  EXPECT_EQ(t.rs.files.SAVE.contents(),
            "INCON -- INITIAL CONDITIONS FOR    2 ELEMENTS AT TIME  0.123457E+04\n"
            "EL001           0.35000000E+00 0\n"
            " 0.1234565000000E+06\n"
            "EL002           0.10000000E+00 0\n"
            " 0.7500000000000E+00\n"
            "+++  \n"
            "   10   37    3 0.00000000E+00 0.12345678E+04\n");
  EXPECT_EQ(t.rs.files.VELOC.contents(),
            "-0.1500000000E-02  0.2000000000E+01  0.0000000000E+00  0.1000000000E+11 0.50E+00\n"
            " 0.1250000000E-01  0.3250000000E-06 -0.7500000000E-07  0.2500000000E+01 0.10E+01\n");
  EXPECT_EQ(
      lines_of(t.listing()),
      (std::vector<std::string>{
          "", " WRITE FILE *SAVE* AFTER   10 TIME STEPS  ---  THE TIME IS 0.123457E+04 SECONDS",
          ""}));
  EXPECT_EQ(t.rs.files.VERS.contents(),
            "      WRISAV   1.0       4 FEBRUARY  1998      AT THE COMPLETION OF A VORTAN/MIRTAL "
            "RUN, WRITE PRIMARY VARIABLES ON FILE *SAVE*\n");

  // The read mode replays what was written.
  for (int j = 1; j <= 2; ++j) c.FLO(j) = c.VEL(j) = c.FLUXD(j) = c.AREA(j) = c.UPWT(j) = -9.0;
  // The -9.0 just stored is none of the written values, so a column that MULTI left unfilled would
  // show. Rewinding puts the read at the first VELOC record.
  t.rs.files.VELOC.rewind();
  MULTI(t.rs, 1, t.DELFOR);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(c.FLO(j), v[j - 1][0]);
    EXPECT_EQ(c.VEL(j), v[j - 1][1]);
    EXPECT_EQ(c.FLUXD(j), v[j - 1][2]);
    EXPECT_EQ(c.AREA(j), v[j - 1][3]);
    EXPECT_EQ(c.UPWT(j), v[j - 1][4]);
  }
}

// Eight-character names, five tracers (two records per group) and the
// boundary codes of the elements.
struct WithTracers : EndOfRun {
  WithTracers() : EndOfRun(Sizes{3, 1, 1, 8, 3, 5, 8}) {
    rs.MESHX = "ext2";
    rs.n.NCON = 0;
    // A record takes four values, so five tracers need two records: four values, then one.
    rs.n.NTRACR = 5;
    rs.elem.IBOUND.allocate(3, 1);
    rs.elem.IBOUND.set(1, "D");
    // Element 3 is given no code; its SAVE record then stops after the tracer count, and the code
    // reads back as a blank.
    rs.elem.IBOUND.set(2, "C");
    for (int i = 1; i <= 3; ++i) {
      rs.elem.POROSITY(i) = 0.35;
      rs.elem.X1CONV(i) = 2.0e5 + i;
      for (int k = 1; k <= 5; ++k) {
        // Varies with both tracer and element, so a group taken from the wrong element shows:
        // tracer 5 is 0.625 for element 1 and 1.875 for element 3.
        rs.et.XTR(i, k) = 0.125 * k * i;
        rs.et.SORB1(i, k) = 2.0 * k;
        rs.et.SORB2(i, k) = 0.0;
      }
    }
  }
};

TEST(Wrisav, TracerGroupsAndBoundaryCodes) {
  WithTracers t;
  WRISAV(t.rs);
  const std::vector<std::string> got = lines_of(t.rs.files.SAVE.contents());
  const std::vector<std::string> first = {
      "INCON -- INITIAL CONDITIONS FOR    3 ELEMENTS AT TIME  0.123457E+04",
      "EL000001        0.35000000E+00 5 D",
      " 0.2000010000000E+06",
      " 0.1250000000000E+00 0.2500000000000E+00 0.3750000000000E+00 0.5000000000000E+00",
      " 0.6250000000000E+00",
      " 0.2000000000000E+01 0.4000000000000E+01 0.6000000000000E+01 0.8000000000000E+01",
      " 0.1000000000000E+02",
      " 0.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00 0.0000000000000E+00",
      " 0.0000000000000E+00",
      "EL000002        0.35000000E+00 5 C",
  };
  // One header, eight records per element and two closing records make 27. The eight are the name
  // record, the primary variable, and two records each for XTR, SORB1 and SORB2.
  ASSERT_EQ(got.size(), 1u + 3 * 8 + 2);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 10), first);
  // An element without a code ends its record at the tracer count.
  EXPECT_EQ(got[17], "EL000003        0.35000000E+00 5");
  EXPECT_EQ(got[26], "   10   37    3 0.00000000E+00 0.12345678E+04");
}

TEST(Wrisav, SaveReadsBackThroughTheInitialConditionLayout) {
  WithTracers t;
  WRISAV(t.rs);
  RecordFile& f = t.rs.files.SAVE;
  f.rewind();
  std::string label, rest;
  ASSERT_TRUE(incon_file::read_header(f, label, rest));
  EXPECT_EQ(label, "INCON");
  const char codes[3] = {'D', 'C', ' '};
  for (int i = 1; i <= 3; ++i) {
    InitialCondition ic;
    ASSERT_TRUE(incon_file::read_initial_condition(f, NameLayout::ext2, ic));
    EXPECT_EQ(ic.name, std::string(t.rs.elem.ELEM(i)));
    EXPECT_EQ(ic.porosity, t.rs.elem.POROSITY(i));
    EXPECT_EQ(ic.KTRACR, 5);
    EXPECT_EQ(ic.code, codes[i - 1]);
    // The record holds one value. Starting from -1.0 shows that read_values stores 0.0 for the
    // blank second field and does not leave it untouched.
    double x[2] = {-1.0, -1.0};
    incon_file::read_values(f, x);
    EXPECT_EQ(x[0], t.rs.elem.X1CONV(i));
    EXPECT_EQ(x[1], 0.0);  // the second primary variable is not written
    // The groups must be read in the order SAVE holds them. A vector of five makes read_values go
    // on to the second record for the fifth value.
    for (const Array2<double>* a : {&t.rs.et.XTR, &t.rs.et.SORB1, &t.rs.et.SORB2}) {
      std::vector<double> v(5, -1.0);
      incon_file::read_values(f, v);
      for (int k = 1; k <= 5; ++k) EXPECT_EQ(v[k - 1], (*a)(i, k)) << i << " " << k;
    }
  }
  std::string marker;
  ASSERT_TRUE(f.read_line(marker));
  EXPECT_EQ(marker.substr(0, 5), "+++  ");
  RestartRecord r;
  incon_file::read_restart(f, r);
  EXPECT_EQ(r.KCYC, 10);
  EXPECT_EQ(r.ITERC, 37);
  EXPECT_EQ(r.NM, 3);
  EXPECT_EQ(r.TSTART, 0.0);
  EXPECT_EQ(r.time, 1234.5678);
  // The restart record must be the last one in the file.
  EXPECT_FALSE(f.read_line(marker));
}

// Counts past the five columns of the restart record stay at 99999 there, and
// the record reads back: a long run can always be restarted.
TEST(Wrisav, CountsBeyondTheRestartRecordStayAtItsLargest) {
  EndOfRun t(Sizes{1, 1, 1, 8, 3, 1, 5});
  t.rs.n.NCON = 0;
  t.rs.elem.POROSITY(1) = 0.35;
  t.rs.elem.X1CONV(1) = 2.0e5;
  // Lowered by one this is 100000, still six digits, so it is held at 99999 just as ITERC is.
  t.rs.step.KCYC = 100001;
  t.rs.step.ITERC = 123456;
  WRISAV(t.rs);
  const std::vector<std::string> out = lines_of(t.rs.files.SAVE.contents());
  ASSERT_FALSE(out.empty());
  // The first two counts fill their five columns and run together without a blank, so a reader has
  // to split them by column.
  EXPECT_EQ(out.back(), "9999999999    3 0.00000000E+00 0.12345678E+04");
  RecordFile& f = t.rs.files.SAVE;
  f.rewind();
  std::string line;
  // Steps over the records before the last, so that read_restart starts on the restart record.
  for (size_t i = 0; i + 1 < out.size(); ++i) ASSERT_TRUE(f.read_line(line));
  RestartRecord r;
  incon_file::read_restart(f, r);
  EXPECT_EQ(r.KCYC, 99999);
  EXPECT_EQ(r.ITERC, 99999);
}

TEST(Wrisav, TracerCountBeyondItsFieldIsAnError) {
  EndOfRun t(Sizes{1, 1, 1, 8, 3, 100, 5});
  t.rs.n.NCON = 0;
  // The element record has two columns for this count, so 99 is the largest that fits and 100 must
  // end the run with status 2.
  t.rs.n.NTRACR = 100;
  try {
    WRISAV(t.rs);
    FAIL() << "no error";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 2);
  }
}

}  // namespace
}  // namespace mirtal
