// The flow printout on a hand-filled state: a saturated, an unsaturated and
// an inactive element, connections (one without its second element), sources
// of each listing kind with a layered deliverability well, one tracer. The
// expected records are written from the layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/flow_run_fixture.h"
#include "flow/out.h"

namespace mirtal {
namespace {

using flow_test::at;
using flow_test::blanks;
using flow_test::FlowRun;
using flow_test::lines_of;

// A separator record is one blank and 131 '@', 132 characters in all. DetailLevels counts these
// records to tell how many tables were printed, so the string must match a full listing line.
const std::string kSep = " " + std::string(131, '@');

// 3 elements (E 3 inactive), 3 connections, 5 sources, 1 tracer, 2 rocks.
struct Printout : FlowRun {
  Printout() : FlowRun(3, 2, 3, 5, 1, 2) {
    auto& r = rs.rock;
    // The two rocks differ only in COMPR. Both have permeability 1e-12, so with viscosity 1e-3 the
    // mobility k*kr/mu is 1e-9 for E 1 (kr 1) and 2.5e-10 for E 2 (kr 0.25).
    r.PER(1, 1) = 1.0e-12;
    r.COMPR(1) = 1.0e-9;
    r.PER(1, 2) = 1.0e-12;
    r.COMPR(2) = 1.0e-6;
    // E 1: saturated at 2e5 Pa, compressibility 1e-9.
    saturated(1, 2.0e5, 1.0e-3, 1000.0, 1.0e-9);
    // E 2: unsaturated, S = 0.5, kr = 0.25, Pc = -20000 Pa, dPl/dS = 1e6 Pa.
    rs.elem.MATERIAL(2) = 2;
    X1(2) = 0.5;
    XINC1(2) = 0.5;
    // The slope comes from the difference of the two parameter sets: (581300 - 81300) / (1.0 -
    // 0.5) = 1e6 Pa. The capillary pressure is slot 6 less slot 9 in set 1, 81300 - 101300 =
    // -20000 Pa. Changing one slot here therefore moves several expected columns.
    for (int set = 1; set <= 2; ++set) {
      sp(2, set, 1) = set == 1 ? 0.5 : 1.0;
      sp(2, set, 2) = 0.25, sp(2, set, 3) = 1.0e-3, sp(2, set, 4) = 1000.0;
      sp(2, set, 6) = set == 1 ? 81300.0 : 581300.0;
      sp(2, set, 8) = 15.0, sp(2, set, 9) = 101300.0;
    }
    // E 3: inactive boundary element at 1e5 Pa.
    saturated(3, 1.0e5, 1.0e-3, 1000.0, 1.0e-9);
    // Each element has two primaries, so entries 1 and 2 belong to E 1 and entry 3 is the first of
    // E 2. The negative value is the largest in magnitude, so the summary must show DX1M as 3.0
    // without its sign, while the table of primaries keeps -3.0.
    rs.prim.DX(1) = -3.0;
    rs.prim.DX(2) = 0.25;
    rs.prim.DX(3) = 0.5;

    auto& c = rs.conn;
    // Connection 2 has 0 as its second element. Its row must be missing from the connection table,
    // yet connection 3 keeps its own index 3 there.
    const int e1[] = {1, 1, 2}, e2[] = {2, 0, 3};
    for (int j = 1; j <= 3; ++j) {
      c.IEL1(j) = e1[j - 1];
      c.IEL2(j) = e2[j - 1];
      c.ELEM1.set(j, rs.elem.ELEM(e1[j - 1]));
      c.ELEM2.set(j, e2[j - 1] ? rs.elem.ELEM(e2[j - 1]) : "?????");
    }
    c.FLO(1) = 1.0e-3;
    c.VEL(1) = -2.5e-5;

    auto& g = rs.gen;
    // Source 2 has element 0 and must leave no trace in the listing. Sources 3 and 4 are type 3
    // and follow each other under one name, which makes them the two layers of a single well with
    // a common total.
    const int ielg[] = {1, 0, 1, 2, 2}, type[] = {1, 1, 3, 3, 1};
    const char* name[] = {"inj 1", "lost ", "wel 1", "wel 1", "pro 1"};
    const double q[] = {0.5, 9.0, -0.2, -0.3, -0.1};
    const double h[] = {1.0e5, 0.0, 1.0e6, 2.0e6, 5.0e4};
    for (int n = 1; n <= 5; ++n) {
      g.IELG(n) = ielg[n - 1];
      g.IGTYPE(n) = type[n - 1];
      g.SOURCE.set(n, name[n - 1]);
      g.SRCELM.set(n, ielg[n - 1] ? rs.elem.ELEM(ielg[n - 1]) : "NONE ");
      g.GRATEC(n) = q[n - 1];
      g.GENTH(n) = h[n - 1];
    }
    // The rows of the two layers must show this -1.0, whereas the total line adds their GRATEC
    // values. Keeping the two arrays different shows which one each record reads.
    g.GRATE(3) = g.GRATE(4) = -1.0;
    g.FF(3) = 0.4, g.FF(4) = 0.6, g.FF(5) = 1.0;
    g.PWB(3) = g.PWB(4) = 1.0e5;
    // The injection prints this value as it stands, not divided by its rate of 0.5. The producing
    // sources print the XTR of their own element instead: 2e-6 for source 3 in E 1, 4e-6 for
    // sources 4 and 5 in E 2.
    g.QTRAC(1, 1) = 1.0e-3;
    rs.tr.TRNAME.set(1, "Tr 01");
    rs.et.XTR(1, 1) = 2.0e-6;
    rs.et.XTR(2, 1) = 4.0e-6;

    auto& st = rs.step;
    // With KON at 2 the saturation column shows X1 alone, so E 2 prints 0.5 although its increment
    // is also 0.5. IteratingStateShowsTheIterate sets KON to 1 to get the sum.
    st.KCYC = 3, st.ITER = 2, st.ITERC = 17, st.KON = 2;
    st.SUMTIM = 216000.0;  // 2.5 days
    st.DELTEX = 1000.0;
    st.RERM = 1.5e-6, st.NER = 2, st.KER = 1;
  }
};

// The numbers are those of the unmodified Printout state; a test that changes the step data or DX
// cannot compare against these records. Two separators belong to this block.
std::vector<std::string> head_and_summary(const std::string& title) {
  return {"",
          " " + title,
          "",
          "          OUTPUT DATA AFTER (   3,  2)-2-TIME STEPS" + blanks(52) +
              "THE TIME IS  0.25000E+01 DAYS",
          "",
          kSep,
          "",
          "  TOTAL TIME     KCYC   ITER  ITERC   KON        DX1M" + blanks(9) + "DX2M" + blanks(9) +
              "DX3M" + blanks(10) + "MAX. RES." + blanks(6) + "NER    KER        DELTEX",
          "  0.21600E+06      3      2     17     2       0.30000E+01  0.25000E+00  0.00000E+00"
          "    0.15000E-05       2     1       0.10000E+04",
          "",
          kSep,
          ""};
}

// DIFFUS. is the mobility over a storage term: 1e-9 / 1e-9 = 1 for E 1 and 2.5e-10 / 1e-6 = 2.5e-4
// for E 2. PRES of the unsaturated E 2 is the 101300 of slot 9, not its liquid pressure of 81300.
// Negative numbers drop the leading zero, which keeps every field 11 characters wide.
std::vector<std::string> element_table() {
  return {" ELEM.  INDEX   PRES       S(liq)      PCAP        K(rel)      DIFFUS.",
          blanks(16) + "(PA)" + blanks(19) + "(PA)" + blanks(20) + "(m^2/s)",
          "",
          " E   1      1 0.20000E+06 0.10000E+01 0.00000E+00 0.10000E+01 0.10000E+01",
          " E   2      2 0.10130E+06 0.50000E+00 -.20000E+05 0.25000E+00 0.25000E-03",
          " E   3      3 0.10000E+06 0.10000E+01 0.00000E+00 0.10000E+01 0.10000E+01",
          "",
          kSep,
          ""};
}

// This heading precedes the connection, primary-variable and source tables. The element table has
// none, since it follows the summary directly.
std::vector<std::string> table_title(const std::string& title) {
  return {"", blanks(10) + title, "",
          blanks(80) + "KCYC =    3  -  ITER =    2  -  TIME = 0.21600E+06", ""};
}

void append(std::vector<std::string>& v, const std::vector<std::string>& w) {
  v.insert(v.end(), w.begin(), w.end());
}

TEST(Out, FullPrintoutWithConnectionsPrimariesAndSources) {
  Printout f;
  f.rs.par.KDATA = 3;
  OUT(f.rs);
  // The title is read back from the run state, so the expected header does not depend on what the
  // fixture puts there.
  const std::string& T = f.rs.TITLE;
  std::vector<std::string> want = head_and_summary(T);
  append(want, element_table());
  append(want, table_title(T));
  append(want, {"      ELEM1    ELEM2    INDEX    FLO(LIQ.)   VEL(LIQ.)",
                blanks(34) + "(KG/S)" + blanks(8) + "(M/S)",
                "",
                blanks(8) + "  E   1  E   2       1  0.10000E-02 -0.25000E-04",
                blanks(8) + "  E   2  E   3       3  0.00000E+00  0.00000E+00",
                "",
                kSep,
                ""});
  append(want, table_title(T));
  // Each row holds eight numbers: the two primaries, their two increments, kr, the 101300 of slot
  // 9, a value that is 1e-9 for the saturated elements and 0 for E 2, and the viscosity.
  append(want,
         {" ELEM.  INDEX   X1" + blanks(10) + "X2" + blanks(10) + "X3" + blanks(10) + "DX1" +
              blanks(9) + "DX2" + blanks(9) + "DX3" + blanks(8) +
              "K(GAS)     K(LIQ.)     H(GAS)      H(LIQ.)",
          blanks(110) + "(J/KG)      (J/KG)",
          "",
          " E   1      1 0.20000E+06 0.00000E+00 -.30000E+01 0.25000E+00 0.10000E+01 0.10130E+06"
          " 0.10000E-08 0.10000E-02",
          " E   2      2 0.50000E+00 0.00000E+00 0.50000E+00 0.00000E+00 0.25000E+00 0.10130E+06"
          " 0.00000E+00 0.10000E-02",
          " E   3      3 0.10000E+06 0.00000E+00 0.00000E+00 0.00000E+00 0.10000E+01 0.10130E+06"
          " 0.10000E-08 0.10000E-02",
          "",
          kSep,
          ""});
  // The frame is 130 characters wide: a side line is a star, 128 blanks and a star, and the title
  // line gets its closing star in the same last column.
  const std::string stars(130, '*'), side = "*" + blanks(128) + "*";
  append(want, {"", "", stars, stars, side,
                at(at("*", 48, "S O U R C E S    A N D    S I N K S"), 130, "*"), side, stars,
                stars, "", ""});
  append(want, table_title(T));
  const std::string tracer_head = " TRACER MASS FRACTION IN THE FLOW RATE OF SOURCE/SINK ";
  const std::string fraction = blanks(9) + "Mass fraction of tracer # 1 (Tr 01) = ";
  // The total after the second layer sums GRATEC, -0.2 - 0.3 = -0.5 kg/s, and weights the enthalpy
  // by those rates: (0.2*1e6 + 0.3*2e6) / 0.5 = 1.6e6 J/kg. Weighting by the printed rates of -1.0
  // would give 1.5e6. The total comes before the tracer record of that layer.
  append(want,
         {" ELEMENT SOURCE INDEX      GENERATION RATE     ENTHALPY    FF(GAS)      FF(LIQ.)      "
          "P(WB)",
          blanks(29) + "(KG/S) OR (W)     (J/KG)" + blanks(33) + "(PA)",
          "",
          "  E   1   inj 1    1" + blanks(10) + " 0.50000E+00    0.10000E+06",
          "",
          tracer_head + "inj 1",
          fraction + " 1.00000000E-03 kg/kg",
          "  E   1   wel 1    3" + blanks(10) +
              "-0.10000E+01    0.10000E+07  0.40000E+00  0.10000E+06",
          "",
          tracer_head + "wel 1",
          fraction + " 2.00000000E-06 kg/kg",
          "  E   2   wel 1    4" + blanks(10) +
              "-0.10000E+01    0.20000E+07  0.60000E+00  0.10000E+06",
          " ***** SOURCE  $wel 1$     RATE =-0.50000E+00 KG/S     FLOWING ENTHALPY = 0.16000E+07"
          " J/KG     *****",
          "",
          "",
          tracer_head + "wel 1",
          fraction + " 4.00000000E-06 kg/kg",
          "  E   2   pro 1    5" + blanks(10) +
              "-0.10000E+00    0.50000E+05  0.10000E+01",
          "",
          tracer_head + "pro 1",
          fraction + " 4.00000000E-06 kg/kg",
          "",
          kSep,
          ""});
  const std::vector<std::string> got = f.listing_lines();
  // The sizes must agree before the loop, because it indexes both vectors by the length of the
  // expected one.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "record " << i + 1;
  EXPECT_EQ(f.rs.files.VERS.contents(),
            "\n      OUT      1.0-MRTL 22 January   1998      FOR MIRTAL: PRINT FLOW RESULTS FOR "
            "ELEMENTS, CONNECTIONS, AND SINKS/SOURCES\n");
}

// KDATA 1: header, summary, element table, and the sources; 12 prints as 2.
TEST(Out, DetailLevels) {
  struct Level {
    int KDATA;
    bool connections, primaries;
  };
  // Only the last digit of KDATA selects the tables, so 12 must behave as 2.
  for (const Level lv : {Level{1, false, false}, Level{2, true, false}, Level{12, true, false},
                         Level{3, true, true}}) {
    Printout f;
    f.rs.par.KDATA = lv.KDATA;
    // Without sources the source table and its closing separator disappear, which the separator
    // count below relies on.
    f.rs.n.NOGN = 0;
    OUT(f.rs);
    const std::string text = f.listing();
    EXPECT_EQ(text.find("ELEM1    ELEM2") != std::string::npos, lv.connections) << lv.KDATA;
    EXPECT_EQ(text.find("K(GAS)") != std::string::npos, lv.primaries) << lv.KDATA;
    EXPECT_EQ(text.find("S O U R C E S"), std::string::npos);
    // Summary and element table give three separators, and the connection and primary-variable
    // tables add one each: 3 for KDATA 1, 4 for 2 and 12, 5 for 3.
    EXPECT_EQ(flow_test::count_lines(text, kSep), lv.KDATA % 10 + 2) << lv.KDATA;
  }
}

// While a step iterates the saturation column shows X1 + DX1; a saturated
// element's pressure is still the X1 of the step start.
TEST(Out, IteratingStateShowsTheIterate) {
  Printout f;
  // Only the saturation follows the iterate. Capillary pressure, relative permeability and
  // diffusivity still come from the stored parameter sets, so E 2 is expected at 0.6 with its old
  // -20000 Pa and 0.25.
  f.rs.step.KON = 1;
  f.rs.n.NOGN = 0;
  f.rs.prim.DX(1) = 5.0e4;  // E 1 stays saturated
  f.rs.prim.DX(3) = 0.1;    // E 2 at S = 0.6
  OUT(f.rs);
  const auto v = f.listing_lines();
  EXPECT_NE(flow_test::index_of(
                v, " E   1      1 0.20000E+06 0.10000E+01 0.00000E+00 0.10000E+01 0.10000E+01"),
            -1);
  EXPECT_NE(flow_test::index_of(
                v, " E   2      2 0.10130E+06 0.60000E+00 -.20000E+05 0.25000E+00 0.25000E-03"),
            -1);
}

// Eight-character names and permeability modifiers: the wide layouts, the
// modifier column (signed as stored), and |PM| scaling the diffusivity.
TEST(Out, LongNamesAndModifiers) {
  Printout f;
  f.rs.dims.No_CEN = 8;
  f.rs.MESHX = "ext2";
  auto& e = f.rs.elem;
  auto& c = f.rs.conn;
  // The name tables are allocated again for eight characters and so are filled again. Of the
  // connections only the first gets names, because only its row is compared.
  e.ELEM.allocate(3, 8);
  for (int k = 1; k <= 3; ++k) e.ELEM.set(k, "E   " + std::to_string(k));
  c.ELEM1.allocate(3, 8);
  c.ELEM2.allocate(3, 8);
  c.ELEM1.set(1, "E   1");
  c.ELEM2.set(1, "E   2");
  f.rs.n.NOGN = 0;
  f.rs.par.KDATA = 2;
  f.rs.flow.props.IPMOD = 1;
  // The sign shows in the modifier column but not in the diffusivity: E 1 gives 1 * 4 = 4 and E 2
  // gives 2.5e-4 * 2 = 5e-4. For E 3 the factor is 1e-31 * 1e30 = 0.1, while the column still
  // prints 1e-31.
  f.rs.elem.PM(1) = -4.0;
  f.rs.elem.PM(2) = 2.0;
  f.rs.elem.PM(3) = 1.0e-31;  // a vanishing modifier counts 1e30 times
  OUT(f.rs);
  const auto v = f.listing_lines();
  EXPECT_NE(flow_test::index_of(v, " ELEM.    INDEX    PRES       S(liq)      PCAP        K(rel)     "
                                   " DIFFUS.     PER.MOD."),
            -1);
  EXPECT_NE(flow_test::index_of(v, blanks(19) + "(PA)" + blanks(19) + "(PA)" + blanks(20) +
                                       "(m^2/s)"),
            -1);
  EXPECT_NE(flow_test::index_of(v, "E   1         1 0.20000E+06 0.10000E+01 0.00000E+00 "
                                   "0.10000E+01 0.40000E+01 -.40000E+01"),
            -1);
  EXPECT_NE(flow_test::index_of(v, "E   2         2 0.10130E+06 0.50000E+00 -.20000E+05 "
                                   "0.25000E+00 0.50000E-03 0.20000E+01"),
            -1);
  EXPECT_NE(flow_test::index_of(v, "E   3         3 0.10000E+06 0.10000E+01 0.00000E+00 "
                                   "0.10000E+01 0.10000E+00 0.10000E-30"),
            -1);
  EXPECT_NE(flow_test::index_of(v, blanks(34) + "(KG/S)" + blanks(7) + "(M/S)"), -1);
  EXPECT_NE(flow_test::index_of(v, "     E   1    E   2          1  0.10000E-02 -0.25000E-04"),
            -1);
}

// Plot_PSdat: the time record, one record per active element, and with
// MOP(22) = 9 the closing layout (/,/), which ends three empty records as
// the Fortran runtime writes it; with 8 they are left out.
TEST(Out, PlotRecords) {
  for (int mop22 : {8, 9}) {
    Printout f;
    f.rs.n.NOGN = 0;
    f.rs.par.MOP(22) = mop22;
    // The test opens the file itself, since the option value 8 does not do so.
    f.rs.files.Plot_PSdat.open_text("Plot_PSdat", "");
    OUT(f.rs);
    // The second call must append a full second set of records to the first, including the time
    // record.
    OUT(f.rs);
    // The two element records hold pressure, saturation, capillary pressure and relative
    // permeability. The inactive E 3 gets no record.
    std::vector<std::string> one = {
        "TIME =  2.16000000E+05",
        " 2.00000000E+05  1.00000000E+00  0.00000000E+00  1.00000000E+00",
        " 1.01300000E+05  5.00000000E-01 -2.00000000E+04  2.50000000E-01"};
    if (mop22 == 9) one.insert(one.end(), {"", "", ""});
    std::vector<std::string> want = one;
    want.insert(want.end(), one.begin(), one.end());
    EXPECT_EQ(lines_of(f.rs.files.Plot_PSdat.contents()), want) << mop22;
  }
}

// With modifiers the plot records carry the permeability behind the diffusivity.
TEST(Out, PlotRecordsWithModifiers) {
  Printout f;
  f.rs.n.NOGN = 0;
  f.rs.par.MOP(22) = 8;
  f.rs.flow.props.IPMOD = 2;
  // The fifth column is the rock permeability times the modifier: 1e-12 * 3 = 3e-12 for E 1, and 0
  // for E 2 with its zero modifier. The relative permeability before it stays unscaled.
  f.rs.elem.PM(1) = 3.0;
  f.rs.elem.PM(2) = 0.0;
  f.rs.files.Plot_PSdat.open_text("Plot_PSdat", "");
  OUT(f.rs);
  EXPECT_EQ(lines_of(f.rs.files.Plot_PSdat.contents()),
            (std::vector<std::string>{
                "TIME =  2.16000000E+05",
                " 2.00000000E+05  1.00000000E+00  0.00000000E+00  1.00000000E+00  3.00000000E-12",
                " 1.01300000E+05  5.00000000E-01 -2.00000000E+04  2.50000000E-01  0.00000000E+00"}));
}

// The plot option without the file open (MOP(22) = 8 opens nothing) writes
// no plot records, and the listing is unchanged.
TEST(Out, PlotOptionWithoutTheFile) {
  // The two states differ only in MOP(22), so any difference between the listings would come from
  // the plot option.
  Printout a, b;
  a.rs.par.MOP(22) = 8;
  OUT(a.rs);
  OUT(b.rs);
  EXPECT_EQ(a.listing(), b.listing());
}

}  // namespace
}  // namespace mirtal
