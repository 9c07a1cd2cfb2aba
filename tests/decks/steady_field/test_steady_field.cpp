// A flow-only run ends normally only on the steady field. The injection
// strip (0.05 kg/s into the first of n cells of 50 m3, out through a 2 bar
// boundary cell) is run as the example has it and as a user gets it wrong:
// more cells than 8 Newton iterations can solve, a short or zero first step,
// a wall of zero permeability closing the strip, no time step at all. Each
// wrong one used to freeze the initial state as "time-invariant" and end
// with status 0; now it ends with status 1, the box saying why, the flow
// printout, SAVE and VELOC, and one line on standard error.
//
// The false state is the initial one, 2 bar everywhere and nothing flowing,
// so the injection cell keeps all 0.05 kg/s: the whole of what flows
// through it. The residual scales with the step over the cell volume, and
// 0.05 kg/s passes the test 1e-5 once the step is below 1e-5 * 50 / 0.05 =
// 1e-2 s: 1e11 s cut 22 times by 4 (5.68434e-3 s), or a first step of 1e-5
// s (which MOP(16) = 0 never grows), or 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

struct Strip {
  int cells = 20;
  const char* NOITE = " 8";     // columns 1-2 of PARAM record 1
  const char* MCYC = " 100";    // columns 5-8
  const char* DELTEN = "1.E11";  // columns 21-30 of PARAM record 2
  bool wall = false;            // the last cell of zero permeability
  const char* TSTART = "0.";    // columns 1-10 of PARAM record 2
  const char* TIMAX = "0.";     // columns 11-20
};

std::string strip_deck(const Strip& s) {
  char buf[160];
  std::string d =
      "VORTAN/MIRTAL MEMORY ALLOCATION\n"
      "       100       200 5\n"
      "        10       100\n"
      "         5\n"
      "         0\n"
      "Injection into a strip of cells held at 2 bar at its far end\n"
      "ROCKS\n"
      "SAND1    12650.     0.30      5.E-12    5.E-12    5.E-13\n\n"
      "WALL1    12650.     0.30      0.        0.        0.\n\n\n";
  std::snprintf(buf, sizeof buf, "PARAM\n%s 2%s   0 100000000000000000000000000\n", s.NOITE, s.MCYC);
  d += buf;
  std::snprintf(buf, sizeof buf, "%-10s%-10s%-10s0.                  0.\n", s.TSTART, s.TIMAX,
                s.DELTEN);
  d += buf;
  d += "1.E-5\n2.E5\nSTART\nELEME\n";
  for (int i = 1; i <= s.cells; ++i) {
    std::snprintf(buf, sizeof buf, "AQ %2d          %s50.                           %g\n", i,
                  s.wall && i == s.cells ? "WALL1" : "SAND1", 5.0 * i - 2.5);
    d += buf;
  }
  std::snprintf(buf, sizeof buf, "FAR 1          SAND10.                            %g\n\n", 5.0 * s.cells + 2.5);
  d += buf;
  std::snprintf(buf, sizeof buf,
                "CONNE\nAQ  1AQ  2%5d    1    1    12.5       2.5       10.\n"
                "AQ %2dFAR 1                   12.5       2.5       10.\n\n",
                s.cells - 2, s.cells);
  d += buf;
  d += "GENER\nAQ  1INJ 1                         MASS 5.E-2     1.E5\n\n"
       "INCON\nFAR 1          0.30\n2.E5\n\nENDCY\n";
  return d;
}

std::string box_line(int col, const std::string& text) { return at(at("<!>", col, text), 127, "<!>"); }

TEST(SteadyField, RunsThatDoNotReachItFail) {
  struct Case {
    const char* what;
    Strip strip;
    const char* last_step;  // nullptr: no step taken
    const char* no_step = "MCYC =    0, TIMAX = 0.000000E+00";
  };
  const Case cases[] = {
      {"50 cells, 8 iterations", {50}, "0.568434E-02"},
      {"a short first step", {20, " 8", " 100", "1.E-5"}, "0.100000E-04"},
      {"a zero first step", {20, " 8", " 100", "0."}, "0.000000E+00"},
      {"a wall closing the strip", {20, " 8", " 100", "1.E11", true}, "0.568434E-02"},
      {"MCYC blank", {20, " 8", "    "}, nullptr},
      // The end time already passed at the start: no step can go forward
      // (the first ones went backwards in time until MCYC).
      {"a start beyond the end", {20, " 8", " 100", "1.E11", false, "1.E5", "5.E4"}, nullptr,
       "MCYC =  100, TIMAX = 0.500000E+05"},
  };
  const std::string title = box_line(
      29, "T H E   F L O W   D I D   N O T   R E A C H   A   S T E A D Y   F I E L D");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FlowResult r = run_flow_deck(strip_deck(c.strip), 0);
    EXPECT_EQ(r.run.status, 1);
    EXPECT_EQ(r.run.err, "mirtal: THE FLOW DID NOT REACH A STEADY FIELD (see the listing)\n");
    const auto v = lines(r.run.out);
    const size_t t = find_line(v, title);
    ASSERT_LT(t, v.size());
    if (c.last_step) {
      EXPECT_EQ(v[t + 2], box_line(6, "Largest imbalance: net inflow 0.500000E-01 kg/s into element "
                                      "AQ  1, 0.100000E+01 of the mass flows through it"));
      EXPECT_EQ(v[t + 3], box_line(6, std::string("Last time step ") + c.last_step +
                                          " s: a step cut short passes the convergence test "
                                          "before the field is reached."));
    } else {
      EXPECT_EQ(v[t + 2], box_line(6, std::string("No time step was taken (") + c.no_step +
                                          " s): the flow equations were not solved."));
    }
    EXPECT_EQ(r.run.out.find("T I M E - I N V A R I A N T"), std::string::npos);
    // Then the flow printout, SAVE and VELOC, and no closing line.
    EXPECT_LT(find_line(v, "OUTPUT DATA AFTER ("), v.size());
    EXPECT_GT(find_line(v, "OUTPUT DATA AFTER ("), t);
    EXPECT_LT(find_line(v, " WRITE FILE *SAVE* AFTER"), v.size());
    EXPECT_EQ(r.run.out.find("END OF VORTAN SIMULATION RUN"), std::string::npos);
    EXPECT_EQ(r.order.size(), static_cast<size_t>(c.strip.cells + 1));
    EXPECT_EQ(r.FLO.size(), static_cast<size_t>(c.strip.cells));
    for (const auto& [name, x1] : r.X1) EXPECT_EQ(x1, 2.0e5) << name;
    for (double f : r.FLO) EXPECT_EQ(f, 0.0);
  }
}

// The example, and the 50 cells given enough iterations, do reach it: every
// connection carries the injected rate and the switch box is printed.
TEST(SteadyField, RunsThatReachItEndNormally) {
  for (const Strip s : {Strip{20}, Strip{50, "12"}}) {
    SCOPED_TRACE(s.cells);
    const FlowResult r = run_flow_deck(strip_deck(s), 0);
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.run.err, "");
    EXPECT_NE(r.run.out.find("T H E   F L O W   F I E L D   H A S   B E C O M E   T I M E"),
              std::string::npos);
    EXPECT_EQ(r.run.out.find("D I D   N O T"), std::string::npos);
    ASSERT_EQ(r.FLO.size(), static_cast<size_t>(s.cells));
    for (double f : r.FLO) EXPECT_NEAR(f, -0.05, 1.0e-12);
  }
}

}  // namespace
}  // namespace mirtal::deck_test
