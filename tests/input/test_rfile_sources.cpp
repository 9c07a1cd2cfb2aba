// The GENER stage of RFILE (type words, source options, mass fractions, time
// tables and their capacities, the index block), the De Hoog work-space test
// and the per-tracer plot files.
#include <gtest/gtest.h>

#include <string>

#include "test_rfile_support.h"

namespace mirtal::rfile_test {
namespace {

// Runs RFILE in-process on small text decks and checks the source tables, the listing and the
// files it leaves. A test passes its dimensions to the constructor of Sources, because the
// allocation stages run there; it then changes the run state and supplies GENER text, and only
// afterwards calls run(). That call gives -1 when RFILE returns and the stop status when a RunStop
// ends it, so warnings and skipped simulations show as -1 and fatal banners as 1. The three mesh
// elements are numbered 1 to 3 in the order written here, and the expected source indices rest on
// that order.
const std::string kMesh = lines({"ELEME", element("A   1", "    1", "1."), element("A   2", "    1", "1."),
                                 element("B   1", "    1", "1."), "", "CONNE", connection("A   1", "A   2", "1"),
                                 connection("A   2", "B   1", "1"), ""});

// Source record of a 5-character run: LTAB right-justified in columns 26-30,
// the reals as text in their ten-column fields, NTRQ right-justified in 71-72.
std::string source(std::string_view element, std::string_view name, std::string_view ltab, std::string_view type,
                   std::string_view rate = "", std::string_view enthalpy = "", std::string_view layer = "",
                   std::string_view ntrq = "", std::string_view option = "", std::string_view table_option = "") {
  // Right-justified fields start at the column after the field minus the text length: LTAB "-2"
  // starts at 31 - 2 = 29 and fills 29-30, NTRQ "2" lands in column 72. An empty text writes
  // nothing, but cols still pads the record with blanks up to its place.
  return cols({{1, element}, {6, name}, {31 - static_cast<int>(ltab.size()), ltab}, {36, type}, {40, table_option},
               {41, rate}, {51, enthalpy}, {61, layer}, {73 - static_cast<int>(ntrq.size()), ntrq}, {74, option}});
}

// A reader with the mesh above and no initial conditions to read.
struct Sources : Reader {
  // The base constructor has already sized the tables from d, so rocks and mesh text can be set
  // here. Changing d later would have no effect.
  explicit Sources(const Dims& d = {}) : Reader(d) {
    rocks({{"SAND1", 0.3}});
    mesh(kMesh);
    rs.KSTART = 1;
  }
};

TEST(RfileSources, TypeWordsAndIndexCompletionByName) {
  // Thirteen records are written and twelve are kept, so the capacity of 13 is never exceeded in
  // this test.
  Sources r(Dims{.MNOGN = 13});
  const std::string head = lines({
      "GENER",
      source("A   1", "SRC 1", "", "WATR"), source("A   2", "SRC 2", "", "NACL"),
      source("B   1", "SRC 3", "", "MASS"), source("A   1", "SRC 4", "1", "WATE"),
      source("A   1", "SRC 5", "", "COM1"), source("A   1", "SRC 6", "", "AIR "),
      source("A   1", "SRC99", "", "XXXX", "5."),  // dropped: the next record is source 7
      source("A   1", "SRC 7", "", "COM2"), source("Z   9", "SRC 8", "", "COM3"),
      source("A   1", "SRC 9", "", "COM4"), source("A   2", "SRC10", "", "HEAT", "3.", "4.", "5."),
      source("B   1", "SRC11", "", "DELV", "1.E-12", "2.E5", "10."), source("A   1", "SRC12", "", "VOL.", "7."),
  });
  // The blank record ends the block. The text after it must be gone from GENER once the index
  // block has been written.
  r.gener(head + lines({"", "records after the end record are lost"}));
  EXPECT_EQ(r.run(), -1) << r.message;
  const GenerationTable& g = r.rs.gen;
  // Stops the test on a wrong count, since the loop below indexes the tables up to 12.
  ASSERT_EQ(r.rs.n.NOGN, 12);
  // Entry n belongs to the nth source kept: SRC99 has no entry, so COM2 stands at 7 with type 2.
  // Several words share a number; AIR, COM2 and HEAT all give 2.
  const int types[] = {2, 1, 1, 1, 1, 2, 2, 3, 4, 2, 3, 4};
  // Found by matching element names with the mesh. Z   9 matches none and gets 0, yet its source
  // keeps position 8.
  const int elements[] = {1, 2, 3, 1, 1, 1, 1, 0, 1, 2, 3, 1};
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(g.IGTYPE(n), types[n - 1]) << n;
    EXPECT_EQ(g.IELG(n), elements[n - 1]) << n;
    EXPECT_EQ(g.QCONC(n), "C") << n;
    EXPECT_EQ(g.ITABST(n), 0) << n;
  }
  EXPECT_EQ(g.SOURCE(7), "SRC 7");
  EXPECT_EQ(g.SRCELM(8), "Z   9");
  // LTAB = 1 brings no table records with it: the record after SRC 4 is read as the next source,
  // and ITABST(4) stays 0.
  EXPECT_EQ(g.LTAB(4), 1);
  // The type word decides where the same columns go. Columns 41-50 fill GRATE for HEAT, PI for
  // DELV and GWORK1 for VOL., while the layer goes to GLAYER for both HEAT and DELV.
  EXPECT_EQ(g.GRATE(10), 3.0);
  EXPECT_EQ(g.GENTH(10), 4.0);
  EXPECT_EQ(g.GLAYER(10), 5.0);
  EXPECT_EQ(g.PI(11), 1.0e-12);
  EXPECT_EQ(g.PWB(11), 2.0e5);
  EXPECT_EQ(g.GLAYER(11), 10.0);
  EXPECT_EQ(g.GWORK1(12), 7.0);
  // The records are kept as written, including the dropped SRC99. The blank end record is replaced
  // by +++ and one element number for each source kept, the 0 of source 8 among them.
  EXPECT_EQ(r.rs.files.GENER.contents(),
            head + lines({"+++  ", "    1    2    3    1    1    1    1    0    1    2    3    1"}));
  EXPECT_TRUE(ends_with(r.listing(),
                        lines({" IGNORE UNKNOWN GENERATION OPTION *XXXX* AT ELEMENT *   A   1* SOURCE *SRC99*",
                               " REFERENCE TO UNKNOWN ELEMENT    Z   9 AT SOURCE  8 --- WILL IGNORE SOURCE"})))
      << r.listing();
  EXPECT_EQ(r.rs.dropped_input, 2);  // for the count on standard error
}

TEST(RfileSources, TimeTablesAndMassFractionsOfTwoTracers) {
  // Seven table entries for two tracers would fill 7*2 = 14 places of F3. The production needs
  // none of them, so its four must stay zero.
  Sources r(Dims{.MGTAB = 14, .NTRCMX = 2});
  r.rs.n.NTRACR = 2;
  r.rs.tr.TRTYPE.set(1, "SO");
  r.rs.tr.TRTYPE.set(2, "SI");
  r.rs.tr.X_Ref(2) = 0.25;
  // After an injection come its mass fractions, times, rates and one column for each tracer. LTAB
  // = -2 still means two entries. The closing index block contradicts the element names on
  // purpose: A   1 would be 1 by name but is given 3.
  r.gener(lines({
      "GENER",
      source("A   1", "INJ 1", "3", "COM1", "1.", "", "", "2", "D"),
      cols({{1, "0.1"}, {21, "0.2"}}),
      cols({{1, "10."}, {15, "20."}, {29, "30."}}),
      cols({{1, "1."}, {15, "2."}, {29, "3."}}),
      cols({{1, "0.11"}, {15, "0.12"}, {29, "0.13"}}),
      cols({{1, "0.21"}, {15, "0.22"}, {29, "0.23"}}),
      source("A   2", "INJ 2", "-2", "COM1", "2.", "", "", "2"),
      cols({{1, "0.3"}, {21, "0.4"}}),
      cols({{1, "40."}, {15, "50."}}),
      cols({{1, "4."}, {15, "5."}}),
      cols({{1, "0.31"}, {15, "0.32"}}),
      cols({{1, "0.41"}, {15, "0.42"}}),
      // Production: no mass fractions and no tracer columns.
      source("B   1", "PRO 1", "2", "COM1", "-1.", "", "", "2"),
      cols({{1, "60."}, {15, "70."}}),
      cols({{1, "6."}, {15, "7."}}),
      "+++  ",
      "    3    2    1",
  }));
  EXPECT_EQ(r.run(), -1) << r.message;
  const GenerationTable& g = r.rs.gen;
  ASSERT_EQ(r.rs.n.NOGN, 3);
  EXPECT_EQ(g.ITABST(1), 0);
  // ITABST is the number of entries before a source's table: 0, then 3, then 3 + 2 = 5. The
  // production's first time, 60, is therefore at position 6.
  EXPECT_EQ(g.ITABST(2), 3);
  EXPECT_EQ(g.ITABST(3), 5);
  const double times[] = {10, 20, 30, 40, 50, 60, 70};
  const double rates[] = {1, 2, 3, 4, 5, 6, 7};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(g.GTTIME(i), times[i - 1]) << i;
    EXPECT_EQ(g.GTRATE(i), rates[i - 1]) << i;
  }
  // Each source's tracer columns one after the other; the second source's at 2*3 + 1.
  const double f3[] = {0.11, 0.12, 0.13, 0.21, 0.22, 0.23, 0.31, 0.32, 0.41, 0.42, 0, 0, 0, 0};
  // The tabular columns of the second tracer stay as read (0.21 and on); the reference value
  // replaces only its constant mass fraction in QTRAC.
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(g.F3(i), f3[i - 1]) << i;
  // The irreversibly sorbed tracer is injected at its reference mass fraction.
  EXPECT_EQ(g.QTRAC(1, 1), 0.1);
  EXPECT_EQ(g.QTRAC(1, 2), 0.25);
  EXPECT_EQ(g.QTRAC(2, 1), 0.3);
  EXPECT_EQ(g.QTRAC(2, 2), 0.25);
  // The production reads no mass fractions, so its first tracer stays 0 while the second still
  // gets the reference value.
  EXPECT_EQ(g.QTRAC(3, 1), 0.0);
  EXPECT_EQ(g.QTRAC(3, 2), 0.25);
  EXPECT_EQ(g.QCONC(1), "D");
  EXPECT_EQ(g.IELG(1), 3);
  // The numbers of the index block win over the names: B   1 is element 3 in the mesh, but the
  // block says 1.
  EXPECT_EQ(g.IELG(3), 1);
  EXPECT_EQ(r.rs.trc.QConcB, "");  // LPLACE 0: the decaying injection changes nothing
}

TEST(RfileSources, CapacitiesOfSourcesAndTimeTables) {
  const std::string skip = lines({"", " ----------------- SKIP FLOW SIMULATION -----------------"});
  {
    // A table filled exactly to its capacity is accepted and the simulation is not skipped.
    Sources r(Dims{.MNOGN = 2});
    r.gener(lines({"GENER", source("A   1", "S   1", "", "COM1"), source("A   1", "S   2", "", "COM1"), ""}));
    r.run();
    EXPECT_EQ(r.rs.n.NOGN, 2);
    EXPECT_EQ(r.rs.ISKIP, 0);
  }
  {
    Sources r(Dims{.MNOGN = 2});
    // The third source is one too many. RFILE still returns, keeps the two that fit and sets
    // ISKIP, so only the flow simulation is given up.
    r.gener(lines({"GENER", source("A   1", "S   1", "", "COM1"), source("A   1", "S   2", "", "COM1"),
                   source("A   1", "S   3", "", "COM1"), ""}));
    EXPECT_EQ(r.run(), -1);
    EXPECT_EQ(r.rs.n.NOGN, 2);
    EXPECT_EQ(r.rs.ISKIP, 1);
    EXPECT_TRUE(ends_with(r.listing(),
                          lines({" NUMBER OF SINKS/SOURCES SPECIFIED IN DATA BLOCK \"GENER\" EXCEEDS ALLOWABLE MAXIMUM OF " +
                                     iw(2, 4),
                                 " INCREASE PARAMETER *MNOGN* IN MAIN PROGRAM, AND RECOMPILE"}) +
                              skip))
        << r.listing();
  }
  {
    // The first table takes two of four places and the second asks for three: 2 + 3 = 5 exceeds 4.
    Sources r(Dims{.MGTAB = 4});
    r.gener(lines({"GENER", source("A   1", "S   1", "2", "COM1", "1."), cols({{1, "1."}, {15, "2."}}),
                   cols({{1, "3."}, {15, "4."}}),
                   source("A   1", "S   2", "3", "COM1", "1."), "1.", "1.", ""}));
    EXPECT_EQ(r.run(), -1);
    EXPECT_EQ(r.rs.n.NOGN, 2);  // the source whose table does not fit was read
    EXPECT_TRUE(ends_with(r.listing(),
                          lines({" NUMBER OF TABULAR GENERATION DATA SPECIFIED IN DATA BLOCK \"GENER\" EXCEEDS "
                                 "ALLOWABLE MAXIMUM OF " + iw(4, 5),
                                 " INCREASE PARAMETER *MGTAB* IN MAIN PROGRAM, AND RECOMPILE"}) +
                              skip))
        << r.listing();
  }
  {
    // Times and rates fit; the tracer columns of three entries for two tracers do not.
    Sources r(Dims{.MGTAB = 4, .NTRCMX = 2});
    // F3 needs 3 entries * 2 tracers = 6 places and has 4. Unlike the two overflows above, this
    // one stops the run with status 1.
    r.rs.n.NTRACR = 2;
    r.gener(lines({"GENER", source("A   1", "S   1", "3", "COM1", "1.", "", "", "2"), "0.1", "1.", "1.", "1.", "1.",
                   ""}));
    EXPECT_EQ(r.run(), 1);
    EXPECT_EQ(from_banner(r.listing()), banner33({tab(16, "The required dimension size of F3 = " + iw(6, 5) +
                                                 " exceeds the declared dimension MGTAB = " + iw(4, 5))}));
  }
}

TEST(RfileSources, InjectionWithAnotherTracerCountStopsTheRun) {
  Sources r(Dims{.NTRCMX = 2});
  r.rs.n.NTRACR = 2;
  // LTAB is blank, so the single mass fraction is the only record that belongs to the source.
  r.gener(lines({"GENER", source("A   1", "SRC 1", "", "COM1", "1.", "", "", "1"), "0.1", ""}));
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(from_banner(r.listing()),
            banner33({tab(11, "The # of tracers NTRQ =  1 in source/sink \"SRC 1\" differs from NTRACR =  2. Reset "
                              "NTRQ in GENER")},
                     true));
}

TEST(RfileSources, ConcentrationOptionsUnderTheLaplaceFormulation) {
  Sources r;
  r.rs.trc.LPLACE = 1;
  // Starts as C so that the change to V by the second source can be seen.
  r.rs.trc.QConcB = "C";
  r.gener(lines({"GENER", source("A   1", "SRC 1", "2", "COM1", "1.", "", "", "", "D"),
                 cols({{1, "1."}, {15, "2."}}), cols({{1, "3."}, {15, "4."}}),
                 source("A   1", "SRC 2", "1", "COM1", "1.", "", "", "", "V"),
                 source("A   1", "SRC 3", "", "COM1"), ""}));
  EXPECT_EQ(r.run(), -1) << r.message;
  // V goes to the run-wide option and not to its source, whose QCONC remains C; D is stored with
  // its source. The third source, with a blank option, resets neither.
  EXPECT_EQ(r.rs.trc.QConcB, "V");
  EXPECT_EQ(r.rs.gen.QCONC(1), "D");
  EXPECT_EQ(r.rs.gen.QCONC(2), "C");
  EXPECT_EQ(r.rs.gen.QCONC(3), "C");
  std::string row;
  for (int i = 0; i < 15; ++i) row += "WARNING-";
  const std::string warning = lines({
      "", "", row, "",
      tab(28, "For source/sink SRC 1 the parameter LTAB =   2 indicates time-variable rates,"),
      tab(31, "while LPLACE = 1 (indicating a Laplace transform formulation)."),
      tab(7, "For injection, the simulation results will be valid only if the flow rate is constant and the "
             "concentration"),
      tab(14, "step-wise constant, or if the flow rate is step-wise constant and the concentration constant."),
      "", tab(41, "S I M U L A T I O N   P R O C E E D I N G"), "", row});
  const std::string listing = r.listing();
  // The listing must end with the warning for SRC 1, so LTAB = 1 and a blank LTAB add none after
  // it.
  EXPECT_TRUE(ends_with(listing, warning)) << listing;
}

TEST(RfileSources, UnknownTypeWordDropsTheSourceWithItsTables) {
  Sources r(Dims{.NTRCMX = 1});
  r.rs.n.NTRACR = 1;
  // Four records belong to the bad source: mass fraction, times, rates and one tracer column. All
  // must be passed over, or the next of them would be read as a source.
  r.gener(lines({"GENER", source("A   1", "SRC 1", "2", "BAD ", "1.", "", "", "1"), "0.5",
                 cols({{1, "1."}, {15, "2."}}), cols({{1, "3."}, {15, "4."}}), cols({{1, "5."}, {15, "6."}}),
                 source("A   2", "SRC 2", "", "COM1"), ""}));
  EXPECT_EQ(r.run(), -1) << r.message;
  ASSERT_EQ(r.rs.n.NOGN, 1);
  EXPECT_EQ(r.rs.gen.SOURCE(1), "SRC 2");
  // The dropped table takes no room, so the next table would still start at the beginning.
  EXPECT_EQ(r.rs.gen.ITABST(1), 0);
  EXPECT_EQ(r.rs.gen.IELG(1), 2);
}

TEST(RfileSources, IndexBlockNumbersOutsideTheElementsAreRefused) {
  Sources r;
  // One above NEL = 3, the smallest number refused. Zero is allowed because it marks a source
  // without a known element.
  r.gener(lines({"GENER", source("A   1", "SRC 1", "", "COM1"), "+++  ", "    4"}));
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(from_banner(r.listing()),
            banner33({tab(6, "The index block of GENER gives element number" + iw(4, 9) + " to source" + iw(1, 9) +
                                 "; element numbers are 0 to NEL =" + iw(3, 9))}));
}

TEST(RfileSources, DeHoogWorkSpace) {
  // NEL 3, NCON 2: NGRWRK = 3*2 + 20 = 26, and three print fractions need 3*(3-1) more.
  for (const int nrwork : {31, 32}) {
    Sources r;
    r.rs.trc.LPLACE = 1;
    r.rs.trc.LPTYPE = "HOOG";
    r.rs.par.NFRACT = 3;
    // Set after the allocation stages have run, so the test chooses the limit directly instead of
    // through the dimension header.
    r.rs.dims.NRWORK = nrwork;
    const int status = r.run();
    if (nrwork == 31) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(from_banner(r.listing()),
                banner33({tab(10, "The dimension NRWORK = " + iw(31, 8) +
                                      " of array RWORK must be reset to a minimum of NRWORK = " + iw(32, 8))}));
    } else {
      EXPECT_EQ(status, -1);
    }
  }
}

TEST(RfilePlotFiles, OneFilePerTracerNamedAfterIt) {
  Sources r(Dims{.NTRCMX = 2});
  r.rs.par.MOP(22) = 9;
  r.rs.n.NTRACR = 2;
  r.rs.tr.TRNAME.set(1, "AB");
  // Names are held padded to five characters. The listing shows the padding, as in "Plot_AB   ",
  // but the file on disk is Plot_AB.
  r.rs.tr.TRNAME.set(2, "XY1Z5");
  { std::ofstream(r.dir() / "Plot_PSdat") << "earlier\n"; }
  // The temporary stream above has closed by now, so Plot_PSdat is on disk and must be reported as
  // an old file.
  r.run();
  const std::string listing = r.listing();
  // The text before the first blank line holds just the opening messages: the two fixed files
  // first, then the tracers in order.
  EXPECT_EQ(listing.substr(0, listing.find("\n\n")),
            " FILE *Plot_coord* DOES NOT EXIST --- OPEN AS A NEW FILE\n"
            " FILE *Plot_PSdat* EXISTS --- OPEN AS AN OLD FILE\n"
            " FILE *Plot_AB   * DOES NOT EXIST --- OPEN AS A NEW FILE\n"
            " FILE *Plot_XY1Z5* DOES NOT EXIST --- OPEN AS A NEW FILE");
  EXPECT_TRUE(std::filesystem::exists(r.dir() / "Plot_AB"));
  EXPECT_TRUE(std::filesystem::exists(r.dir() / "Plot_XY1Z5"));
  ASSERT_EQ(r.rs.files.Plot_tracer.size(), 2u);
  // The vector counts from 0, so this is the file of tracer 2.
  EXPECT_TRUE(r.rs.files.Plot_tracer[1].is_open());
}

TEST(RfilePlotFiles, NamesThatCannotGiveAFileOfTheirOwnAreRefused) {
  struct Case {
    const char* first;
    const char* second;
    const char* name;
    int tracer;
    const char* why;
  };
  // The last case differs only in trailing blanks, which the padding makes equal; the later tracer
  // is the one refused.
  const Case cases[] = {
      {"AB", "a/b", "a/b  ", 2, "it holds a path separator"},
      {"coord", "AB", "coord", 1, "Plot_coord and Plot_PSdat are the fixed plot files"},
      {"AB", "PSdat", "PSdat", 2, "Plot_coord and Plot_PSdat are the fixed plot files"},
      {"AB   ", "AB", "AB   ", 2, "tracer #1 has the same plot file"},
  };
  for (const Case& c : cases) {
    Sources r(Dims{.NTRCMX = 2});
    r.rs.par.MOP(22) = 9;
    r.rs.n.NTRACR = 2;
    r.rs.tr.TRNAME.set(1, c.first);
    r.rs.tr.TRNAME.set(2, c.second);
    EXPECT_EQ(r.run(), 1) << c.why;
    // The whole listing is compared, so no file may be announced before the refusal: the names are
    // checked before the first plot file is opened.
    EXPECT_EQ(r.listing(), banner33({tab(6, std::string("The name ") + c.name + " of tracer #" + iw(c.tracer, 3) +
                                                " cannot name a plot file of its own: " + c.why)}));
    EXPECT_FALSE(std::filesystem::exists(r.dir() / "Plot_coord"));
  }
}

}  // namespace
}  // namespace mirtal::rfile_test
