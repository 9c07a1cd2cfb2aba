// The INCON stage of RFILE: the sequential path, the START path over the
// domain and PARAM defaults, the restart record and the format errors.
#include <gtest/gtest.h>

#include <string>

#include "test_rfile_support.h"

namespace mirtal::rfile_test {
namespace {

const std::string kMesh = lines({"ELEME", element("A   1", "SAND1", "1."), element("A   2", "CLAY ", "1."),
                                 element("B   1", "SAND1", "1."), "", "CONNE", connection("A   1", "A   2", "1"),
                                 connection("A   2", "B   1", "1"), ""});

// Initial-condition record of a 5-character run: porosity in columns 16-30,
// KTRACR right-justified in 31-32, the boundary code in 34.
std::string ic(std::string_view name, std::string_view porosity = "", std::string_view ktracr = "",
               std::string_view code = "") {
  return cols({{1, name}, {16, porosity}, {33 - static_cast<int>(ktracr.size()), ktracr}, {34, code}});
}
// Up to four values in the 20-column fields of one record.
std::string values(std::string_view a, std::string_view b = "", std::string_view c = "") {
  return cols({{1, a}, {21, b}, {41, c}});
}

struct Incon : Reader {
  explicit Incon(const Dims& d = {.NTRCMX = 2}) : Reader(d) {
    rocks({{"SAND1", 0.3}, {"CLAY ", 0.4}});
    mesh(kMesh);
  }
  double x(int n, int i) const { return rs.prim.X((n - 1) * 2 + i); }
};

TEST(RfileIncon, SequentialPathTakesTheGroupsInElementOrder) {
  Incon r;
  r.rs.n.NTRACR = 2;
  r.rs.trc.BoundB = "VS";
  r.rs.tr.TRTYPE.set(1, "SI");
  r.rs.tr.X_Ref(1) = 0.9;
  r.incon(lines({"INCON",
                 ic("A   1", "0.25", "2", "D"), values("1.E5", "0.5"), values("0.1", "0.2"), values("1.1", "1.2"),
                 values("2.1", "2.2"),
                 // Names are not compared; a blank porosity is the rock's.
                 ic("WRONG", "", "0", "C"), values("2.E5"), values("0.3", "0.4"), values("1.3", "1.4"),
                 values("2.3", "2.4"),
                 ic("B   1", "0.15", "", "x"), values("3.E5", "0.7", "9."), values("0.5", "0.6"), values("1.5", "1.6"),
                 values("2.5", "2.6"),
                 ""}));
  EXPECT_EQ(r.run(), -1) << r.message;
  EXPECT_EQ(r.rs.ISKIP, 0);
  const double porosity[] = {0.25, 0.4, 0.15};
  const double x1[] = {1.e5, 2.e5, 3.e5}, x2[] = {0.5, 0.0, 0.7};
  const double xtr[][2] = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
  const char* codes[] = {"D", "C", "C"};
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(r.rs.elem.POROSITY(n), porosity[n - 1]) << n;
    EXPECT_EQ(r.x(n, 1), x1[n - 1]) << n;
    EXPECT_EQ(r.x(n, 2), x2[n - 1]) << n;
    for (int k = 1; k <= 2; ++k) {
      // Kind "SI" keeps the value read on this path.
      EXPECT_EQ(r.rs.et.XTR(n, k), xtr[n - 1][k - 1]) << n << k;
      EXPECT_EQ(r.rs.et.SORB1(n, k), xtr[n - 1][k - 1] + 1.0) << n << k;
      EXPECT_EQ(r.rs.et.SORB2(n, k), xtr[n - 1][k - 1] + 2.0) << n << k;
    }
    EXPECT_EQ(r.rs.elem.IBOUND(n), codes[n - 1]) << n;
    EXPECT_EQ(r.rs.elem.X1CONV(n), 0.0) << n;
  }
}

TEST(RfileIncon, TracerCountOfAGroupMustBeThatOfTheRun) {
  for (const int start : {0, 1}) {
    Incon r;
    r.rs.n.NTRACR = 2;
    r.rs.KSTART = start;
    r.incon(lines({"INCON", ic("A   1", "", "1"), values("1.E5"), values("0.1"), values("0.1"), values("0.1"), ""}));
    EXPECT_EQ(r.run(), 1);
    EXPECT_EQ(from_banner(r.listing()),
              banner33({tab(15, "The number of tracers KTRACR =  1 in INCON is different than NTRACR =  2 in PARAM")}));
  }
}

TEST(RfileIncon, ImproperFilesOnTheSequentialPathSkipTheSimulation) {
  struct Case {
    std::string incon, gener, label;
  };
  const std::string group = ic("A   1") + "\n" + values("1.E5") + "\n";
  const Case cases[] = {
      {"", "", "CONNE"},                           // empty: the last label read was the mesh's
      {"", "GENER\n\n", "GENER"},                  // ... or the source file's
      {"INCOX\n" + group, "", "INCOX"},            // wrong header
      {"INCON\n" + group + group, "", "INCON"},    // a group short
      {"INCON\n" + group + ic("A   2") + "\n", "", "INCON"},  // ends inside a group
  };
  for (const Case& c : cases) {
    Incon r;
    r.incon(c.incon);
    r.gener(c.gener);
    EXPECT_EQ(r.run(), -1) << c.incon;
    EXPECT_EQ(r.rs.ISKIP, 1) << c.incon;
    EXPECT_TRUE(ends_with(r.listing(), lines({" IMPROPER FORMAT ON FILE INCON --- IDENTIFIER \"" + c.label + "\"", "",
                                               " ----------------- SKIP FLOW SIMULATION -----------------"})))
        << r.listing();
  }
  // The record after the last group must be there.
  Incon r;
  r.incon("INCON\n" + group + group + group);
  EXPECT_EQ(r.run(), 2);
  EXPECT_NE(r.message.find("INCON"), std::string::npos) << r.message;
}

TEST(RfileIncon, RestartRecordSetsTheCountersAndTheTime) {
  struct Case {
    int start;
    const char* marker;
    double TIMAX;
    int MOP19;
    double TINIT;
  };
  const Case cases[] = {
      {0, "+++  ", 0.0, 0, 3600.0},
      {0, "XXXXX", 7200.0, 0, 3600.0},  // any record that is not blank, on this path
      {0, "+++  ", 3600.0, 2, 0.0},     // at the end time: the clock restarts
      {1, "+++  ", 1000.0, 3, 0.0},
  };
  for (const Case& c : cases) {
    Incon r;
    r.rs.KSTART = c.start;
    r.rs.par.TIMAX = c.TIMAX;
    r.rs.par.MOP(19) = c.MOP19;
    std::string groups;
    for (const char* n : {"A   1", "A   2", "B   1"}) groups += ic(n) + "\n" + values("1.E5") + "\n";
    r.incon("INCON\n" + groups + c.marker + "\n" + cols({{1, "   10   55    2"}, {16, "1."}, {31, "3.6E3"}}) + "\n");
    EXPECT_EQ(r.run(), -1) << r.message;
    EXPECT_EQ(r.rs.step.KCYC, 10);
    EXPECT_EQ(r.rs.step.ITERC, 55);
    EXPECT_EQ(r.rs.n.NM, 2);
    EXPECT_EQ(r.rs.par.TSTART, 1.0);
    EXPECT_EQ(r.rs.step.TINIT, c.TINIT) << c.TIMAX;
    EXPECT_EQ(r.rs.par.MOP(19), 0);
    const std::string reset = lines({"", "", " SUBROUTINE RFILE: HAVE ENCOUNTERED \"+++\" ON FILE *INCON* --- RESET MOP(19) = " +
                                                 std::to_string(c.MOP19) + " TO DEFAULT VALUE ZERO.",
                                     ""});
    EXPECT_EQ(ends_with(r.listing(), reset), c.MOP19 != 0) << r.listing();
  }
}

// The solutes a colloid carries irreversibly hold their reference value as
// their mass fraction everywhere; a restart carries their decayed value on
// (reference value, its ratio to the chain's start value, every element and
// every injection), on both paths; without a restart record, or with a
// value of 0 (written by hand), the input's reference value stands.
TEST(RfileIncon, RestartCarriesOnTheValueOfACarriedSolute) {
  struct Case {
    int start;
    bool restart;
    const char* value;
  };
  for (const Case c : {Case{0, true, "0.35"}, Case{1, true, "0.35"}, Case{0, false, "0.35"},
                       Case{1, true, "0."}}) {
    Incon r;
    r.rs.KSTART = c.start;
    r.rs.n.NTRACR = 2;
    r.rs.trc.KCOLCA = 1;
    r.rs.tr.TRTYPE.set(1, "PC");
    r.rs.tr.TRTYPE.set(2, "SI");
    r.rs.tr.X_Ref(1) = 1.0e-6;
    r.rs.tr.X_Ref(2) = 0.7;
    r.rs.tr.XREF0(2) = 1.4;
    r.rs.tr.XRATIO(2) = 0.5;
    // An injection and a production, both with the tracer columns.
    r.gener(lines({"GENER", cols({{1, "A   1"}, {6, "INJ 1"}, {36, "COM1"}, {41, "1."}, {72, "2"}}),
                   values("1.E-6", "0.1"),
                   cols({{1, "B   1"}, {6, "PRO 1"}, {36, "COM1"}, {41, "-1."}, {72, "2"}}), ""}));
    std::string groups;
    // On the START path element A 2 keeps its default.
    for (const char* n : {"A   1", "A   2", "B   1"}) {
      if (c.start == 1 && std::string_view(n) == "A   2") continue;
      groups += lines({ic(n, "", "2"), values("1.E5"), values("2.E-7", c.value), values("0.", "0."),
                       values("0.", "0.")});
    }
    r.incon("INCON\n" + groups +
            (c.restart ? lines({"+++  ", cols({{1, "    4   12    2"}, {31, "4.E8"}})}) : "\n"));
    EXPECT_EQ(r.run(), -1) << r.message;
    const bool carried_on = c.restart && std::string_view(c.value) != "0.";
    const double carried = carried_on ? 0.35 : 0.7;
    EXPECT_EQ(r.rs.tr.X_Ref(2), carried);
    EXPECT_EQ(r.rs.tr.XRATIO(2), carried_on ? 0.35 / (1.4 + 1e-30) : 0.5);
    EXPECT_EQ(r.rs.tr.X_Ref(1), 1.0e-6);
    if (carried_on)
      for (int n = 1; n <= 3; ++n) EXPECT_EQ(r.rs.et.XTR(n, 2), 0.35) << n;
    EXPECT_EQ(r.rs.gen.QTRAC(1, 2), carried);
    EXPECT_EQ(r.rs.gen.QTRAC(2, 2), 0.7);  // no injection
  }
}

TEST(RfileIncon, RestartRockCountBeyondTheRockTablesIsRefused) {
  Incon r(Dims{.NROKMX = 4});
  r.rs.KSTART = 1;
  r.incon(lines({"INCON", "+++  ", "    1    1    5"}));
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(from_banner(r.listing()),
            banner33({tab(6, "The number of rock types NM =        5 of the restart record in INCON is outside 0 to "
                             "NROKMX =        4")}));
  EXPECT_EQ(r.rs.n.NM, 2);
}

TEST(RfileIncon, StartPathMatchesNamesOverTheDefaults) {
  Incon r;
  r.rs.KSTART = 1;
  r.rs.n.NTRACR = 2;
  r.rs.trc.BoundB = "VS";
  r.rs.tr.TRTYPE.set(1, "SO");
  r.rs.tr.TRTYPE.set(2, "SI");
  r.rs.tr.X_Ref(2) = 0.7;
  r.rs.par.DEP(1) = 1.013e5;
  r.rs.par.DEP(2) = 0.99;
  r.rs.par.default_XTR = {0.01};  // PARAM announced one tracer only
  r.rs.par.default_SORB1 = {0.02};
  r.rs.par.default_SORB2 = {0.03};
  // Rock 2 (CLAY) received INDOM values.
  r.rs.rock.XINDOM(1, 2) = 2.0e5;
  r.rs.rock.XINDOM(2, 2) = 0.5;
  r.rs.rt.XRK1(2, 1) = 0.05;
  r.rs.rt.XRK1(2, 2) = 0.06;
  r.rs.rt.XRK2(2, 1) = 0.15;
  r.rs.rt.XRK2(2, 2) = 0.16;
  r.rs.rt.XRK3(2, 1) = 0.25;
  r.rs.rt.XRK3(2, 2) = 0.26;
  r.incon(lines({"INCON",
                 ic("B   1", "", "2", "D"), values("3.E5", "0.1"), values("0.5", "0.6"), values("1.5", "1.6"),
                 values("2.5", "2.6"),
                 ic("Q   9", "0.9"), values("9.E5"), values("9.", "9."), values("9.", "9."), values("9.", "9."),
                 ic("A   1", "0.2"), values("4.E5", "0.2"), values("0.3", "0.4"), values("1.3", "1.4"),
                 values("2.3", "2.4")}));  // no end record: accepted on this path
  EXPECT_EQ(r.run(), -1) << r.message;
  EXPECT_EQ(r.listing().substr(r.listing().rfind(" WILL")),
            " WILL IGNORE INITIAL CONDITION AT UNKNOWN ELEMENT    Q   9\n");
  EXPECT_EQ(r.rs.dropped_input, 1);
  // A 1: from its group; A 2: the INDOM values of CLAY; B 1: from its group, porosity of SAND1.
  const double porosity[] = {0.2, 0.4, 0.3};
  const double x1[] = {4.e5, 2.e5, 3.e5}, x2[] = {0.2, 0.5, 0.1};
  const double xtr[][2] = {{0.3, 0.7}, {0.05, 0.7}, {0.5, 0.7}};
  const double sorb1[][2] = {{1.3, 1.4}, {0.15, 0.16}, {1.5, 1.6}};
  const double sorb2[][2] = {{2.3, 2.4}, {0.25, 0.26}, {2.5, 2.6}};
  const char* codes[] = {"C", " ", "D"};
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(r.rs.elem.POROSITY(n), porosity[n - 1]) << n;
    EXPECT_EQ(r.x(n, 1), x1[n - 1]) << n;
    EXPECT_EQ(r.x(n, 2), x2[n - 1]) << n;
    EXPECT_EQ(r.rs.elem.X1CONV(n), x1[n - 1]) << n;
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(r.rs.et.XTR(n, k), xtr[n - 1][k - 1]) << n << k;
      EXPECT_EQ(r.rs.et.SORB1(n, k), sorb1[n - 1][k - 1]) << n << k;
      EXPECT_EQ(r.rs.et.SORB2(n, k), sorb2[n - 1][k - 1]) << n << k;
    }
    EXPECT_EQ(r.rs.elem.IBOUND(n), codes[n - 1]) << n;
  }
}

TEST(RfileIncon, StartPathWithOnlyAHeaderKeepsTheDefaults) {
  Incon r;
  r.rs.KSTART = 1;
  r.rs.n.NTRACR = 1;
  r.rs.tr.TRTYPE.set(1, "SO");
  r.rs.par.DEP(1) = 1.013e5;
  r.rs.par.DEP(2) = 0.99;
  r.incon("INCON\n");
  EXPECT_EQ(r.run(), -1) << r.message;
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(r.x(n, 1), 1.013e5);
    EXPECT_EQ(r.x(n, 2), 0.99);
    EXPECT_EQ(r.rs.elem.X1CONV(n), 1.013e5);
    // No default was announced for the tracer: 0.
    EXPECT_EQ(r.rs.et.XTR(n, 1), 0.0);
  }
  EXPECT_EQ(r.rs.elem.POROSITY(2), 0.4);
  EXPECT_EQ(r.rs.ISKIP, 0);
}

}  // namespace
}  // namespace mirtal::rfile_test
