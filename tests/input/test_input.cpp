// The keyword loop of INPUT (mesh marker, dispatch, the small handlers) and
// its end-of-input rules, run in-process on decks held in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_state.h"
#include "input/input.h"
#include "input/input_blocks.h"
#include "input/memalc.h"
#include "support/deck_harness.h"

namespace mirtal {
namespace {

using deck_test::at;
using deck_test::banner;
using deck_test::blanks;
using deck_test::iw;
using deck_test::join;
using deck_test::kClosing32;
using deck_test::kTitle33;
using deck_test::lines;
using deck_test::rep;

// MNEL 10, MNCON 20; MNOGN 2, MGTAB 4; NROKMX 4; NTRCMX 2.
std::string dims(int no_cen) {
  // These four records and the title record before them are what MEMALC reads, five in all. The
  // name length is right-aligned in two columns.
  return "        10        20" + iw(no_cen, 2) + "\n         2         4\n         4\n         2\n";
}

// A run state after the first allocation stage, its deck stream positioned
// at the keyword records.
struct Deck {
  // Declared before rs and therefore destroyed after it, so the directory outlasts the run state
  // whose files lie in it.
  deck_test::DeckDir dir;  // ALLOC goes here
  RunState rs;
  Stages stages;
  // The directory and the streams must be in place before MEMALC, which takes the allocation
  // records from the start of the input and leaves the stream at the first keyword. Empty keywords
  // are enough for tests that only call end().
  explicit Deck(const std::string& keywords, int no_cen = 5) {
    rs.files.dir = dir.path().string();
    rs.files.in.open_text("standard input",
                          "VORTAN/MIRTAL MEMORY ALLOCATION\n" + dims(no_cen) + keywords);
    rs.files.out.open_text("standard output", "");
    rs.files.VERS.open_text("VERS", "");
    MEMALC(rs);
  }
  std::string out() { return rs.files.out.contents(); }
  // Runs INPUT; the status of its stop, or -1 when it returns.
  int input() {
    // A stop arrives as an exception carrying its status, in these tests 1 for refused input and 2
    // for a record that cannot be read. An exception of another type is not caught here and fails
    // the test.
    try {
      INPUT(rs, stages);
    } catch (const RunStop& s) {
      return s.status;
    }
    return -1;
  }
  // Calls the completion step directly with a hand-made InputState, so a test can present flags
  // and counts without building the deck blocks that would set them.
  int end(InputState& in) {
    try {
      end_of_input(rs, in);
    } catch (const RunStop& s) {
      return s.status;
    }
    return -1;
  }
};

const std::string kEndfiRecord =
    join({"", " HAVE READ KEYWORD *ENDFI* IN FILE INPUT --- BYPASS FLOW SIMULATION   " + rep("*", 62),
          " OPTIONAL  PRINTOUT OF INPUT DATA (FOR MOP(7).NE.0) IS AVAILABLE"});

// Expected when the input completes with no TRACR block and no tracers announced in PARAM. Tests
// about other rules set tracr_flag to 1 to keep it out of the listing.
std::string tracer_heading() {
  return join({"", "", rep("*", 130), rep("*", 130), at("*", 130, "*"),
               at(at("*", 40, "T R A C E R - R E L A T E D   I N F O R M A T I O N"), 130, "*"),
               at("*", 130, "*"), rep("*", 130), rep("*", 130), "",
               blanks(9) + "D0 : Molecular Diffusion Coefficient" + blanks(30) +
                   "T(1/2) : Half life of a radioactive tracer",
               ""});
}

TEST(InputLoop, MeshMarker) {
  struct Case {
    const char* what;
    int no_cen;
    std::string records;  // keyword records before ENDFI
    std::string meshx;    // "" when the run stops with the MESHX banner
  };
  // The marker stands in columns 6 to 9 of a keyword record, right after the five-character label.
  // Once read, ext1 survives later records that are blank there or hold something else such as
  // abcd, and it counts even behind an unknown label. With no marker MESHX stays four blanks,
  // while eight-character names give ext2 in either case.
  const Case cases[] = {
      {"taken and kept over blank markers", 5, "STARText1\nRESTA\nNOVER    \n", "ext1"},
      {"taken from an unknown label", 5, "xxxxxext1\n", "ext1"},
      {"a later ext1 replaces nothing else", 5, "STARText1\nRESTAabcd\n", "ext1"},
      {"upper case is not a marker", 5, "STARTEXT1\n", "    "},
      {"8-character names force ext2", 8, "START\n", "ext2"},
      {"ext1 becomes ext2 with 8-character names", 8, "STARText1\n", "ext2"},
      {"ext2 with 5-character names", 5, "RESTA\nSTARText2\n", ""},
      {"ext2 on the ENDFI record", 5, "ENDFIext2\n", ""},
  };
  for (const Case& c : cases) {
    Deck d(c.records + "ENDFI\n", c.no_cen);
    const int status = d.input();
    if (c.meshx.empty()) {
      EXPECT_EQ(status, 1) << c.what;
      const std::string want =
          banner(kTitle33,
                 {blanks(5) + "The mesh type inicator MESHX = ext2 is in conflict with the # of "
                              "characters in the element name No_CEN = 5"},
                 kClosing32);
      // Only unknown labels before it could have been written: none here.
      EXPECT_EQ(d.out(), want) << c.what;
      // The conflict is found before the keyword is dispatched: STARText2 must leave KSTART at 0,
      // and ENDFIext2 must leave ISKIP at 0.
      EXPECT_EQ(d.rs.KSTART, 0) << c.what << ": the keyword's handler must not run";
      EXPECT_EQ(d.rs.ISKIP, 0) << c.what;
    } else {
      EXPECT_EQ(status, -1) << c.what;
      EXPECT_EQ(d.rs.MESHX, c.meshx) << c.what;
    }
  }
}

TEST(InputLoop, MeshMakerLeavesTheStreamAndTheMarkerToTheLoop) {
  struct Case {
    std::string marker_left;  // MESHX as the mesh maker leaves it
    int status;
  };
  // A blank marker lets the deck complete. With ext2 left behind, the five-character run is
  // refused by the loop's own check, before START takes effect.
  for (const Case& c : {Case{"    ", -1}, Case{"ext2", 1}}) {
    Deck d("MESHM\nXYZ  \n   12.0\n     \nSTART\nENDFI\n");
    int consumed = 0;
    // Stands in for the mesh maker and reads its records up to and including the blank label: XYZ,
    // 12.0 and the blank one, three in all. The test comes after the read so that the blank record
    // is consumed and does not reach the keyword loop.
    d.stages.MESHM = [&](RunState& rs) {
      std::string label;
      FixedText label5{label, 5};
      static const Format kLabel("(A5)");
      do {
        rs.files.in.read(kLabel, label5);
        ++consumed;
      } while (label != "     ");
      rs.MESHX = c.marker_left;
    };
    EXPECT_EQ(d.input(), c.status);
    EXPECT_EQ(consumed, 3);
    // The record after the blank label is a keyword record again: START runs,
    // unless the marker left behind conflicts with 5-character names.
    EXPECT_EQ(d.rs.KSTART, c.status == -1 ? 1 : 0);
    // Had the loop taken one of the mesh maker's records as a keyword, it would have been reported
    // as an unknown label.
    EXPECT_EQ(d.out().find("UNKNOWN BLOCK LABEL"), std::string::npos);
  }
}

TEST(InputLoop, SmallHandlersAndTheEndOfTheDeck) {
  Deck d("START\nNOVER\nMULTI\n    1    1    1    6    9\nRESTA\nENDCY\nNOT READ\n");
  // Starts nonzero, so the zero expected below has to be written during the run.
  d.rs.IVSUM = 7;
  d.rs.ISKIP = 3;  // INPUT starts afresh
  EXPECT_EQ(d.input(), -1);
  EXPECT_EQ(d.rs.KSTART, 1);
  EXPECT_EQ(d.rs.IVSUM, 0);
  EXPECT_EQ(d.rs.ISKIP, 0);
  // The record after MULTI is MULTI's own, and nothing after ENDCY is read.
  EXPECT_EQ(d.out(), tracer_heading());
  // Five allocation records, then START, NOVER, MULTI, its data record, RESTA and ENDCY: reading
  // stops at record 11, before the "NOT READ" line.
  EXPECT_EQ(d.rs.files.in.record_number(), 5 + 6);
}

TEST(InputLoop, EndfiCompletesTheInputAndTheSecondStage) {
  Deck d("ENDFI\n");
  // Values planted before the run, so that the zeros expected afterwards show the arrays were
  // cleared and not merely untouched.
  d.rs.et.XTR(3, 2) = 1.5;
  d.rs.rt.XRK2(1, 1) = 2.5;
  d.rs.sys.WORKR1(4) = 3.5;
  EXPECT_EQ(d.input(), -1);
  EXPECT_EQ(d.rs.ISKIP, 1);
  // The record of the keyword precedes the tracer heading, which comes from the completion step
  // that follows the loop. A deck ended by ENDCY gets the heading alone.
  EXPECT_EQ(d.out(), kEndfiRecord + tracer_heading());
  EXPECT_EQ(d.rs.et.XTR(3, 2), 0.0);
  EXPECT_EQ(d.rs.rt.XRK2(1, 1), 0.0);
  EXPECT_EQ(d.rs.sys.WORKR1(4), 0.0);
  // The deck supplies no rock or print data, so the values from here to FRPRNT(1) are the defaults
  // filled in for it.
  EXPECT_EQ(d.rs.rock.CPDEF(1), 0.0);
  EXPECT_EQ(d.rs.rock.CPDEF(3), 1.0);
  EXPECT_EQ(d.rs.rock.KRPDEF, 5);
  EXPECT_EQ(d.rs.rock.KCPDEF, 1);
  EXPECT_EQ(d.rs.NPRIM, 2);
  EXPECT_EQ(d.rs.NSPAR, 9);
  EXPECT_EQ(d.rs.par.NFRACT, 1);
  EXPECT_EQ(d.rs.par.FRPRNT(1), 1.0);
  // The second stage has run: MNZ = MNEL + 2 MNCON triads, and ALLOC is complete.
  EXPECT_EQ(d.rs.dims.MNZ, 50);
  EXPECT_EQ(d.rs.sys.IRN.size(), 50);
  EXPECT_EQ(lines(d.rs.files.ALLOC.contents()).size(), 155u);
  EXPECT_EQ(lines(d.rs.files.VERS.contents()),
            (std::vector<std::string>{"", blanks(6) + "INPUT    1.2-MRTL 15       May 2013" +
                                              blanks(6) + "READ ALL DATA PROVIDED THROUGH FILE *INPUT*"}));
}

TEST(InputLoop, MultiRecordWithTextInANumericFieldIsARecordLayerError) {
  // The second five-column field holds "one", so the read itself fails and the status is 2, not
  // the 1 of a refused value.
  Deck d("MULTI\n    1  one    1\nENDFI\n");
  EXPECT_EQ(d.input(), 2);
}

TEST(EndOfInput, DomainValuesGoToTheFirstRockOfEachName) {
  Deck d("");
  auto& rs = d.rs;
  rs.n.NM = 3;
  rs.rock.MAT.set(1, "ROCK1");
  rs.rock.MAT.set(2, "ROCK2");
  rs.rock.MAT.set(3, "ROCK1");
  rs.n.NTRACR = 2;
  InputState in;
  in.tracr_flag = 1;
  // The position in this list is also the first index of XIND1 to XIND3 below. NOSUC matches no
  // rock and is passed over without a stop.
  in.indom = {{"ROCK1", {1, 2, 3, 4}}, {"NOSUC", {9, 9, 9, 9}}, {"ROCK1", {5, 6, 7, 8}},
              {"ROCK2", {10, 11, 12, 13}}};
  for (int dd = 1; dd <= 4; ++dd)
    for (int k = 1; k <= 2; ++k) {
      // Each value encodes its origin, so a result shows which entry it came from: XRK1(1, k) =
      // 300 + k points to entry 3, the later ROCK1, and XRK3(2, k) = 300 * 4 + k to entry 4,
      // ROCK2.
      rs.rt.XIND1(dd, k) = 100 * dd + k;
      rs.rt.XIND2(dd, k) = 200 * dd + k;
      rs.rt.XIND3(dd, k) = 300 * dd + k;
    }
  for (int r = 1; r <= 4; ++r)
    for (int j = 1; j <= 4; ++j) rs.rock.XINDOM(j, r) = -1.0;
  EXPECT_EQ(d.end(in), -1);

  // The later ROCK1 entry wins; the second rock named ROCK1 receives nothing.
  EXPECT_EQ(rs.rock.XINDOM(1, 1), 5.0);
  EXPECT_EQ(rs.rock.XINDOM(2, 1), 6.0);
  EXPECT_EQ(rs.rock.XINDOM(3, 1), -1.0);
  EXPECT_EQ(rs.rock.XINDOM(4, 1), -1.0);
  EXPECT_EQ(rs.rock.XINDOM(1, 2), 10.0);
  EXPECT_EQ(rs.rock.XINDOM(2, 2), 11.0);
  EXPECT_EQ(rs.rock.XINDOM(1, 3), -1.0);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(rs.rt.XRK1(1, k), 300 + k);
    EXPECT_EQ(rs.rt.XRK2(1, k), 600 + k);
    EXPECT_EQ(rs.rt.XRK3(1, k), 900 + k);
    EXPECT_EQ(rs.rt.XRK1(2, k), 400 + k);
    EXPECT_EQ(rs.rt.XRK3(2, k), 1200 + k);
    EXPECT_EQ(rs.rt.XRK1(3, k), 0.0);
  }
}

TEST(EndOfInput, TracerChecks) {
  const std::string box = join(
      {"", "", rep("*", 130), at("*", 130, "*"),
       at(at("*", 21, "!!!!!     Although ITRACR =  2 is non-zero in PARAM, no TRACR data block is "
                      "present     !!!!!"),
          130, "*"),
       at(at("*", 31, "!!!!!     No tracers (NTRACR = 0) are assumed present in the system     !!!!!"),
          130, "*"),
       at(at("*", 44, "Only the flow equation (Richards equation) is solved"), 130, "*"),
       at("*", 130, "*"), rep("*", 130), ""});
  const std::string kd = join(
      {"", "", rep("WARNING-", 17), "",
       blanks(7) + "The number of rocks/soils with for which Kd values are provided exceeds the",
       "number NM from ROCKS", "",
       blanks(13) + "Only the first NM Kd values will be considered in the solute transport simulations",
       "", blanks(30) + "       S I M U L A T I O N   C O N T I N U E S", "", rep("WARNING-", 17)});
  const std::string itracr = banner(
      kTitle33,
      {blanks(11) + "The number of tracers declared in PARAM (ITRACR) and from TRACR (NTRACR) are "
                    "different",
       ""},
      kClosing32);
  auto ktracr = [&](int k, int n) {
    return banner(kTitle33,
                  {blanks(14) + "The number of tracers KTRACR = " + iw(k, 2) +
                   " in INCON is different than NTRACR = " + iw(n, 2) + " in TRACR"},
                  kClosing32);
  };
  struct Case {
    const char* what;
    int tracr_flag, ITRACR, NTRACR, NMROCK_max, NM, ic_flag, KTRACR;
    std::string listing;
    int status;  // -1: the input completes
    int NTRACR_after;
  };
  // The rows also fix the order of the checks. Without TRACR the box replaces the heading and the
  // run goes on, so a KTRACR of 2 can still stop it against NTRACR = 0. The Kd warning needs more
  // rocks than NM (4 against 3, not 3 against 3) and comes before the PARAM comparison. An ITRACR
  // of 0 does not count as a disagreement, and KTRACR is compared only when ic_flag is set: the Kd
  // row completes with KTRACR 0 and NTRACR 1.
  const Case cases[] = {
      {"no TRACR, no tracers", 0, 0, 0, 0, 1, 0, 0, tracer_heading(), -1, 0},
      {"no TRACR, tracers announced", 0, 2, 0, 0, 1, 0, 0, box, -1, 0},
      {"no TRACR, INCON with the announced tracers", 0, 2, 0, 0, 1, 1, 2, box + ktracr(2, 0), 1, 0},
      {"Kd values for more rocks than NM", 1, 0, 1, 4, 3, 0, 0, kd, -1, 1},
      {"PARAM and TRACR disagree", 1, 2, 1, 0, 3, 0, 0, itracr, 1, 1},
      {"Kd warning, then the disagreement", 1, 2, 1, 4, 3, 0, 0, kd + itracr, 1, 1},
      {"PARAM and TRACR agree", 1, 1, 1, 3, 3, 1, 1, "", -1, 1},
      {"INDOM or INCON with another count", 1, 0, 2, 0, 3, 1, 1, ktracr(1, 2), 1, 2},
  };
  for (const Case& c : cases) {
    Deck d("");
    d.rs.n.NTRACR = c.NTRACR;
    d.rs.n.NM = c.NM;
    InputState in;
    in.tracr_flag = c.tracr_flag;
    in.ITRACR = c.ITRACR;
    in.NMROCK_max = c.NMROCK_max;
    in.ic_flag = c.ic_flag;
    in.KTRACR = c.KTRACR;
    EXPECT_EQ(d.end(in), c.status) << c.what;
    EXPECT_EQ(d.out(), c.listing) << c.what;
    EXPECT_EQ(d.rs.n.NTRACR, c.NTRACR_after) << c.what;
  }
}

TEST(EndOfInput, TracerStepLimitCoversTheFlowSteps) {
  struct Case {
    int MXTRDT, MCYC;
    bool record;
    int after;
  };
  // The limit is raised by MCYC, not up to it: 20 against 50 becomes 70. Equal values are left
  // alone, because the test is strictly less than, and 99999 is the largest number the five-column
  // field can show.
  for (const Case& c : {Case{0, 50, true, 50}, Case{20, 50, true, 70}, Case{50, 50, false, 50},
                        Case{99999, 50, false, 99999}, Case{0, 0, false, 0}}) {
    Deck d("");
    d.rs.trc.MXTRDT = c.MXTRDT;
    d.rs.par.MCYC = c.MCYC;
    InputState in;
    in.tracr_flag = 1;  // no tracer heading
    EXPECT_EQ(d.end(in), -1);
    const std::string record =
        join({"",
              blanks(4) + "The maximum number of allowable Dt_t MXTRDT = " + iw(c.MXTRDT, 5) +
                  " < KCYC = " + iw(c.MCYC, 5),
              blanks(9) + " MXTRDT is reset to MXTRDT+KCYC", ""});
    EXPECT_EQ(d.out(), c.record ? record : "") << c.MXTRDT << " " << c.MCYC;
    EXPECT_EQ(d.rs.trc.MXTRDT, c.after);
  }
}

// A Laplace-space run goes window by window up to its end time: without one
// it is refused, before any allocation for the simulation.
TEST(EndOfInput, LaplaceSpaceRunNeedsAnEndTime) {
  const std::string refused = banner(
      kTitle33,
      {blanks(9) + "The tracers are solved in Laplace space (LPLACE = 1), window by window up to "
                   "the end time,",
       blanks(9) + "but no end time is given (TIMAX = 0 in PARAM): give the time the simulation "
                   "is to reach"},
      kClosing32);
  struct Case {
    const char* what;
    int LPLACE, NTRACR;
    double TIMAX;
    bool refused;
  };
  // Each passing case changes one condition of the refused one, so the stop is shown to need both
  // LPLACE = 1 and TIMAX = 0.
  for (const Case& c : {Case{"Laplace space, no end time", 1, 1, 0.0, true},
                        Case{"Laplace space with an end time", 1, 1, 1.0e9, false},
                        Case{"time domain, no end time", 0, 1, 0.0, false}}) {
    Deck d("");
    d.rs.n.NTRACR = c.NTRACR;
    d.rs.trc.LPLACE = c.LPLACE;
    d.rs.par.TIMAX = c.TIMAX;
    InputState in;
    in.tracr_flag = 1;
    EXPECT_EQ(d.end(in), c.refused ? 1 : -1) << c.what;
    EXPECT_EQ(d.out(), c.refused ? refused : "") << c.what;
  }
}

// Langmuir and Freundlich isotherms have no Laplace-space form: a solute
// that sorbs by one of them in a rock of the deck is refused there, in
// either phase; the linear models, a colloid's filtration and the time
// domain pass.
TEST(EndOfInput, NonlinearSorptionInLaplaceSpaceIsRefused) {
  struct Case {
    const char* type;
    int LPLACE, model1, model2;
    bool refused;
    int model, phase;  // of the banner
  };
  // Models 2, 3, 5 and 6 are refused, and the second case shows that the scan goes on to phase 2
  // after a linear model in phase 1. Models 4 and 7 pass, as do 2 and 5 with LPLACE = 0. The TC
  // row passes with model 9 because its type is not a solute's.
  for (const Case& c : {Case{"SO", 1, 2, 0, true, 2, 1}, Case{"SO", 1, 1, 6, true, 6, 2},
                        Case{"SO", 1, 3, 0, true, 3, 1}, Case{"SO", 1, 5, 0, true, 5, 1},
                        Case{"SO", 1, 4, 7, false, 0, 0}, Case{"SO", 0, 2, 5, false, 0, 0},
                        Case{"TC", 1, 9, 0, false, 0, 0}}) {
    Deck d("");
    d.rs.n.NTRACR = 1;
    d.rs.n.NM = 2;
    d.rs.trc.LPLACE = c.LPLACE;
    d.rs.par.TIMAX = 1.0e9;
    d.rs.tr.TRNAME.set(1, "IODIN");
    d.rs.tr.TRTYPE.set(1, c.type);
    // NSORTP is indexed by rock, tracer and phase. Rock 1 is acceptable, so the banner has to name
    // rock 2 and the search cannot stop at the first rock.
    d.rs.rt.NSORTP(1, 1, 1) = 1;  // rock 1: linear equilibrium
    d.rs.rt.NSORTP(2, 1, 1) = c.model1;
    d.rs.rt.NSORTP(2, 1, 2) = c.model2;
    InputState in;
    in.tracr_flag = 1;
    const std::string what = std::string(c.type) + " " + std::to_string(c.model1) + "/" +
                             std::to_string(c.model2) + " LPLACE " + std::to_string(c.LPLACE);
    EXPECT_EQ(d.end(in), c.refused ? 1 : -1) << what;
    // For the cases that pass, only the completion status is checked, not the listing.
    if (!c.refused) continue;
    EXPECT_EQ(d.out(),
              banner(kTitle33,
                     {blanks(9) + "Tracer # 1 (IODIN) sorbs in rock   2 by the nonlinear model "
                                  "NSORTP = " + std::to_string(c.model) + " (phase " +
                          std::to_string(c.phase) + "),",
                      blanks(9) + "which the Laplace-space formulation (LPLACE = 1) cannot "
                                  "represent: use LPLACE = 0 or a linear model (1, 4 or 7)"},
                     kClosing32))
        << what;
  }
}

// A solute held on its carrier colloid ("SC") in proportion to the
// colloid's amount has no Laplace-space form either: refused there; one
// carried irreversibly ("SI") and the time domain pass.
TEST(EndOfInput, SoluteSorbingOnAColloidInLaplaceSpaceIsRefused) {
  struct Case {
    const char* type;
    int LPLACE;
    bool refused;
  };
  for (const Case& c : {Case{"SC", 1, true}, Case{"SI", 1, false}, Case{"SC", 0, false}}) {
    Deck d("");
    d.rs.n.NTRACR = 2;
    d.rs.n.NM = 1;
    d.rs.trc.LPLACE = c.LPLACE;
    d.rs.par.TIMAX = 1.0e9;
    d.rs.tr.TRNAME.set(1, "COLLO");
    d.rs.tr.TRTYPE.set(1, "PC");
    d.rs.tr.TRNAME.set(2, "IODIN");
    d.rs.tr.TRTYPE.set(2, c.type);
    // Names tracer 1 as the carrier of tracer 2, which is how the banner comes to mention COLLO.
    // No sorption model is set here, so the refusal rests on the type SC together with LPLACE = 1.
    d.rs.tr.NADDID(2) = 1;
    InputState in;
    in.tracr_flag = 1;
    const std::string what = std::string(c.type) + " LPLACE " + std::to_string(c.LPLACE);
    EXPECT_EQ(d.end(in), c.refused ? 1 : -1) << what;
    EXPECT_EQ(d.out(),
              c.refused
                  ? banner(kTitle33,
                           {blanks(9) + "Tracer # 2 (IODIN) sorbs on its carrier colloid, tracer "
                                        "# 1 (COLLO), in proportion to the colloid mass fraction,",
                            blanks(9) + "which the Laplace-space formulation (LPLACE = 1) cannot "
                                        "represent: use LPLACE = 0"},
                           kClosing32)
                  : "")
        << what;
  }
}

TEST(EndOfInput, PrintFractionsDefaultOnlyWithoutTimes) {
  Deck d("");
  // With print times present (NTPRNT = 2), the given fractions must survive. The ENDFI test covers
  // the opposite case, where no times are given and NFRACT and FRPRNT(1) both become 1.
  d.rs.par.NTPRNT = 2;
  d.rs.par.NFRACT = 3;
  d.rs.par.FRPRNT(1) = 0.25;
  InputState in;
  in.tracr_flag = 1;
  EXPECT_EQ(d.end(in), -1);
  EXPECT_EQ(d.rs.par.NFRACT, 3);
  EXPECT_EQ(d.rs.par.FRPRNT(1), 0.25);
}

}  // namespace
}  // namespace mirtal
