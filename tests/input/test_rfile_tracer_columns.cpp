// Tracer values of a deck through their files: the GENER and INCON blocks
// write the injected mass fractions, the tabular mass fractions and the
// initial dissolved and sorbed amounts to GENER and INCON, and RFILE reads
// them back into the source and element tables. The whole input phase runs
// in-process (the simulation is a stub); every expected value is the deck's
// own text, which the files' fields hold with digits to spare.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/program_run.h"
#include "support/record_text.h"

namespace mirtal {
namespace {

using test::cols;
using test::iw;
using test::lines;

// MNEL 10, MNCON 20, 5-character names; MNOGN 4, MGTAB 12; NROKMX 4; NTRCMX 2.
const std::string kHead = lines({"VORTAN/MIRTAL MEMORY ALLOCATION", "        10        20 5",
                                 "         4        12", "         4", "         2",
                                 "Tracer columns read back"});

// Two tracers announced (ITRACR, columns 71-72), with default values of 0.
const std::string kParam = lines({"PARAM", cols({{5, "  10"}, {71, " 2"}}),
                                  cols({{11, "1.E5"}, {21, "10."}, {31, "1000."}}), "", "1.E5", "",
                                  "", ""});

const std::string kRocks =
    lines({"ROCKS",
           cols({{1, "ROCK1"}, {10, "1"}, {11, "2600."}, {21, "0.35"}, {31, "1.E-12"}, {41, "1.E-12"},
                 {51, "1.E-12"}, {61, "2."}, {71, "1000."}}),
           "1.E-8", ""});

// Two dissolved tracers in the time domain: 2 tracers, steady flow; the
// tracer records give D0 and X_Ref.
std::string tracer(const char* name) {
  return cols({{1, name}, {6, "SO"}, {8, "N"}, {9, iw(0, 3)}, {18, iw(0, 3)}, {31, "1.E-9"}, {61, "1."}});
}
const std::string kTracr =
    lines({"TRACR", cols({{1, iw(2, 5)}, {6, "  100"}, {11, "    3"}, {20, "steady"}, {26, "0"}}),
           cols({{1, "0 0 0 0 0"}, {11, "0.5"}, {21, "0.05"}, {31, "CT"}, {34, "C"}}), tracer("IODIN"),
           tracer("CESIU")});

const std::string kMesh = lines({
    "ELEME",
    cols({{1, "A11 1"}, {16, "ROCK1"}, {21, "1.0"}}),
    cols({{1, "A11 2"}, {16, "ROCK1"}, {21, "1.0"}}),
    cols({{1, "A11 3"}, {16, "ROCK1"}, {21, "1.0"}}),
    "",
    "CONNE",
    cols({{1, "A11 1A11 2"}, {30, "1"}, {31, "0.5"}, {41, "0.5"}, {51, "1.0"}}),
    cols({{1, "A11 2A11 3"}, {30, "1"}, {31, "0.5"}, {41, "0.5"}, {51, "1.0"}}),
    "",
});

// An injection with a table of three entries, a production (its two tracers
// announced, nothing to read for them), an injection with a table of two.
// Each injection: the mass fractions (4E20.13), then times, rates and the
// mass fractions of each tracer at the table times (4E14.7).
const std::string kGener = lines({
    "GENER",
    cols({{1, "A11 1INJ 1"}, {30, "3"}, {36, "COM1"}, {41, "2.0"}, {71, " 2"}}),
    cols({{1, "0.25"}, {21, "0.125"}}),
    cols({{1, "0."}, {15, "100."}, {29, "200."}}),
    cols({{1, "1.0"}, {15, "2.0"}, {29, "3.0"}}),
    cols({{1, "0.11"}, {15, "0.12"}, {29, "0.13"}}),
    cols({{1, "0.21"}, {15, "0.22"}, {29, "0.23"}}),
    cols({{1, "A11 2PRO 1"}, {36, "MASS"}, {41, "-1.0"}, {71, " 2"}}),
    cols({{1, "A11 3INJ 2"}, {30, "2"}, {36, "COM1"}, {41, "1.5"}, {71, " 2"}}),
    cols({{1, "0.5"}, {21, "0.0625"}}),
    cols({{1, "0."}, {15, "50."}}),
    cols({{1, "1.5"}, {15, "1.0"}}),
    cols({{1, "0.31"}, {15, "0.32"}}),
    cols({{1, "0.41"}, {15, "0.42"}}),
    "",
});

// A11 1 on its own; A11 2 and A11 3 from one record with sequence count 1
// and name step 1, blank porosity (the rock's) and blank KTRACR (taken as
// the two tracers). After each: X1, X2, then XTR, SORB1, SORB2 of the two
// tracers (4E20.13).
const std::string kIncon = lines({
    "INCON",
    cols({{1, "A11 1"}, {16, "0.3"}, {31, " 2"}}),
    cols({{1, "1.E5"}, {21, "0.5"}}),
    cols({{1, "1.0E-3"}, {21, "2.0E-3"}}),
    cols({{1, "3.0E-4"}, {21, "4.0E-4"}}),
    cols({{1, "5.0E-5"}, {21, "6.0E-5"}}),
    cols({{1, "A11 2"}, {6, "    1"}, {11, "    1"}}),
    cols({{1, "2.E5"}, {21, "0.25"}}),
    cols({{1, "1.5E-2"}, {21, "2.5E-2"}}),
    cols({{1, "3.5E-3"}, {21, "4.5E-3"}}),
    cols({{1, "5.5E-4"}, {21, "6.5E-4"}}),
    "",
});

// The program's run up to the simulation, which is a stub that notes it ran.
struct InputRun {
  bool simulated = false;
  test::ProgramRun run;
  explicit InputRun(const std::string& deck) : run(deck, stages(simulated)) {}
  static Stages stages(bool& simulated) {
    Stages s;
    s.CYCIT = [&simulated](RunState&) { simulated = true; };
    return s;
  }
};

struct Element {
  const char* name;
  double porosity, X1, X2;
  std::vector<double> XTR, SORB1, SORB2;
};
const Element kElements[] = {
    {"A11 1", 0.3, 1.0e5, 0.5, {1.0e-3, 2.0e-3}, {3.0e-4, 4.0e-4}, {5.0e-5, 6.0e-5}},
    {"A11 2", 0.35, 2.0e5, 0.25, {1.5e-2, 2.5e-2}, {3.5e-3, 4.5e-3}, {5.5e-4, 6.5e-4}},
    {"A11 3", 0.35, 2.0e5, 0.25, {1.5e-2, 2.5e-2}, {3.5e-3, 4.5e-3}, {5.5e-4, 6.5e-4}},
};

// Both readers of INCON: in element order, and by name after START.
TEST(TracerColumns, GenerAndInconValuesReadBackByRfile) {
  for (const bool start : {false, true}) {
    SCOPED_TRACE(start ? "START path" : "sequential path");
    InputRun run(kHead + (start ? "START\n" : "") + kParam + kRocks + kTracr + kMesh + kGener + kIncon +
                 "ENDCY\n");
    ASSERT_EQ(run.run.status, 0) << run.run.listing();
    ASSERT_TRUE(run.simulated);
    const RunState& rs = run.run.rs;
    ASSERT_EQ(rs.n.NTRACR, 2);
    ASSERT_EQ(rs.n.NEL, 3);
    ASSERT_EQ(rs.n.NOGN, 3);

    for (int n = 1; n <= 3; ++n) {
      const Element& e = kElements[n - 1];
      SCOPED_TRACE(e.name);
      EXPECT_EQ(rs.elem.ELEM(n), e.name);
      EXPECT_EQ(rs.elem.POROSITY(n), e.porosity);
      EXPECT_EQ(rs.prim.X(2 * n - 1), e.X1);
      EXPECT_EQ(rs.prim.X(2 * n), e.X2);
      for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(rs.et.XTR(n, k), e.XTR[k - 1]) << "tracer " << k;
        EXPECT_EQ(rs.et.SORB1(n, k), e.SORB1[k - 1]) << "tracer " << k;
        EXPECT_EQ(rs.et.SORB2(n, k), e.SORB2[k - 1]) << "tracer " << k;
      }
    }

    const GenerationTable& g = rs.gen;
    const char* sources[] = {"INJ 1", "PRO 1", "INJ 2"};
    const int ltab[] = {3, 1, 2};
    const double rate[] = {2.0, -1.0, 1.5};
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(g.SOURCE(n), sources[n - 1]);
      EXPECT_EQ(g.IELG(n), n);
      EXPECT_EQ(g.LTAB(n), ltab[n - 1]);
      EXPECT_EQ(g.GRATE(n), rate[n - 1]);
    }
    EXPECT_EQ(g.QTRAC(1, 1), 0.25);
    EXPECT_EQ(g.QTRAC(1, 2), 0.125);
    EXPECT_EQ(g.QTRAC(3, 1), 0.5);
    EXPECT_EQ(g.QTRAC(3, 2), 0.0625);
    // The second table follows the first: times and rates from position 4,
    // its mass fractions after the 3 x 2 of the first table, tracer by tracer.
    EXPECT_EQ(g.ITABST(1), 0);
    EXPECT_EQ(g.ITABST(3), 3);
    const std::vector<double> times = {0.0, 100.0, 200.0, 0.0, 50.0}, rates = {1.0, 2.0, 3.0, 1.5, 1.0},
                              f3 = {0.11, 0.12, 0.13, 0.21, 0.22, 0.23, 0.31, 0.32, 0.41, 0.42};
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(g.GTTIME(i), times[i - 1]) << i;
      EXPECT_EQ(g.GTRATE(i), rates[i - 1]) << i;
    }
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(g.F3(i), f3[i - 1]) << i;
  }
}

}  // namespace
}  // namespace mirtal
