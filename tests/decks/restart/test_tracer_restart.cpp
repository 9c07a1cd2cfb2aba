// A tracer run in two halves: the column run to the middle, its SAVE given
// to a second run as INCON (the deck without its INCON block), against the
// same deck run whole. The flow is transient by declaration but steady in
// fact, and the steps are the step limit of the tracers, so both runs take
// the same windows: what SAVE carries (the dissolved mass fraction and the
// two held amounts of every tracer) must carry each tracer on as if the run
// had not stopped. The flows are formed from pressures that SAVE rounds to
// 13 digits; the tolerance is that rounding passed on through the column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "decks/column_deck.h"

namespace mirtal::deck_test {
namespace {

std::string without_incon_block(std::string deck) {
  const size_t b = deck.find("\nINCON\n");
  const size_t e = deck.find("\nSTART\n", b + 1);
  deck.erase(b + 1, e - b);
  return deck;
}

struct RestartCase {
  const char* name;
  int ntracr;
  std::vector<double> inlet_XTR;
  std::string tracr;
  char inlet_code = ' ';  // "D": the inlet decays as a boundary cell of its own
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

// Ten cells, steps of 1e8 s at 5e-9 m/s: one Courant step is 1e9 s, so the
// first step's tracer limit is the input's largest step and every window is
// one tracer step.
ColumnDeck column(const RestartCase& c, int steps) {
  ColumnDeck col;
  col.title = std::string("Restart: ") + c.name;
  col.cells = 10;
  col.pore_diameter = 1.0e-5;
  col.flow_at(5.0e-9);
  col.steps_of(1.0e8, steps);
  col.RE1 = 1.0e-7;
  col.inlet_XTR = c.inlet_XTR;
  col.outlet_XTR.assign(c.inlet_XTR.size(), 0.0);
  col.dimension_tracers = c.ntracr;
  col.tracr = c.tracr;
  col.inlet_code = c.inlet_code;
  return col;
}

// IDFACT 1 weights the decay and kinetic terms half and half between the
// time levels.
std::string options(int ntracr, int IDFACT = 0, const char* BoundB = "CT") {
  return "TRACR\n" + iw(ntracr, 5) + " 9999    5    transi0\n0 0 " + std::to_string(IDFACT) +
         " 9 0 5.        0.1       " + BoundB + " C\n";
}

const std::string kSolute = "  1 10   0" + e10(1.0e-4) + "\n0.5       0.05      1.\n";

// A pseudo-colloid with reversible kinetic filtration, velocity factor 1.2.
const std::string kCarrier =
    "COLL PCS  1  0  0  0  0  0    0.        0.        1.        1.E-6\n" + e10(1.0e-6) +
    e10(2500.0) + " 0\n  1 90   0" + e10(2.0e-13) + e10(1.0e-9) + e10(0.0) + "\n" + e10(0.5) +
    e10(0.0) + e10(1.0) + e10(1.2) + e10(0.0) + e10(1.0) + " 2\n";

const RestartCase kCases[] = {
    {"a sorbing chain", 2, {1.0e-6, 0.0},
     options(2) + "PARENSOP  1  0  1  0  1  0    1.E-9     2.E9      241.      1.E-6\n" + kSolute +
         "DAUGHSOD  1  0  0  0  1  1    1.E-9     1.E9      237.      1.E-6\n" + kSolute},
    {"kinetic sorption", 1, {1.0e-6},
     options(1) + "SOLUTSON  1  0  0  0  0  0    0.        0.        1.        1.E-6\n  1 40   0" +
         e10(1.0e-4) + e10(1.0) + e10(1.0e-8) + "\n" + e10(0.5) + e10(0.0) + e10(1.0) + "\n"},
    {"colloid filtration", 1, {1.0e-6},
     options(1) + "COLL TCN  1  0  0  0  0  0    0.        0.        1.        1.E-6\n" +
         e10(1.0e-6) + e10(2500.0) + " 0\n  1 90   0" + e10(2.0e-13) + e10(1.0e-9) + e10(0.0) +
         "\n" + e10(0.5) + e10(0.0) + e10(1.0) + e10(1.0) + e10(0.0) + e10(1.0) + " 2\n"},
    {"a chain carried on a pseudo colloid", 3, {1.0e-6, 1.0e-3, 0.0},
     options(3) + kCarrier +
         "AM241SIP  0  0  1  1  2  0    0.        2.E9      241.      1.E-3\n"
         "NP237SID  0  0  0  1  2  1    0.        1.E9      237.      0.\n"},
    {"a solute sorbing on a pseudo colloid", 2, {1.0e-6, 1.0e-6},
     options(2) + kCarrier + "SORBSSCN  1  0  0  1  0  0    1.E-9     0.        1.        1.E-6\n" +
         kSolute + "1    " + e10(1.0e-1) + e10(0.0) + e10(0.0) + e10(1.0) + "\n"},
    {"kinetic sorption at both time levels", 1, {1.0e-6},
     options(1, 1) + "SOLUTSON  1  0  0  0  0  0    0.        0.        1.        1.E-6\n  1 40   0" +
         e10(1.0e-4) + e10(1.0) + e10(1.0e-8) + "\n" + e10(0.5) + e10(0.0) + e10(1.0) + "\n"},
    {"decaying boundary cells", 1, {1.0e-6},
     options(1, 1, "DT") + "PARENSOP  1  0  0  0  1  0    1.E-9     2.E9      241.      1.E-6\n" +
         kSolute},
    {"a boundary cell marked to decay", 1, {1.0e-6},
     options(1, 1, "VS") + "PARENSOP  1  0  0  0  1  0    1.E-9     2.E9      241.      1.E-6\n" +
         kSolute,
     'D'},
};

class TracerRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(TracerRestart, TwoHalvesMatchTheWholeRun) {
  const RestartCase& c = GetParam();
  const int half = 4;
  const TracerResult whole = run_tracer_deck(column(c, 2 * half).deck(), c.ntracr);
  ASSERT_EQ(whole.run().status, 0) << whole.run().err;
  ASSERT_EQ(whole.time, 2 * half * 1.0e8);

  const TracerResult first = run_tracer_deck(column(c, half).deck(), c.ntracr);
  ASSERT_EQ(first.run().status, 0) << first.run().err;
  ASSERT_EQ(first.time, half * 1.0e8);
  const TracerResult second = read_tracer_files(
      run_deck(without_incon_block(column(c, 2 * half).deck()),
               {{"INCON", first.result.file("SAVE")}}),
      c.ntracr);
  ASSERT_EQ(second.run().status, 0) << second.run().err;
  ASSERT_EQ(second.time, 2 * half * 1.0e8);
  ASSERT_EQ(second.order, whole.order);

  for (int k = 0; k < c.ntracr; ++k) {
    // The largest value of each column scales its tolerance.
    double big[3] = {0, 0, 0};
    for (const auto& [name, v] : whole.at) {
      big[0] = std::max(big[0], std::fabs(v.XTR[k]));
      big[1] = std::max(big[1], std::fabs(v.SORB1[k]));
      big[2] = std::max(big[2], std::fabs(v.SORB2[k]));
    }
    ASSERT_GT(big[0], 0.0);
    for (const auto& [name, w] : whole.at) {
      const TracerValues& s = second.at.at(name);
      EXPECT_NEAR(s.XTR[k], w.XTR[k], 1.0e-9 * big[0]) << name << " tracer " << k + 1;
      EXPECT_NEAR(s.SORB1[k], w.SORB1[k], 1.0e-9 * big[1]) << name << " tracer " << k + 1;
      EXPECT_NEAR(s.SORB2[k], w.SORB2[k], 1.0e-9 * big[2]) << name << " tracer " << k + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TracerRestart, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

}  // namespace
}  // namespace mirtal::deck_test

namespace mirtal::deck_test {
namespace {

// A deck that declares its flow steady for the Stehfest formulation,
// restarted from a saved state (its INCON block ends with a restart record):
// the declaration takes effect only at the first step, so the restarted run
// solves its flow step and moves the tracer through it in the time domain,
// in steps of its limit: the Courant step (DEL1 + DEL2) COURAN / v =
// 1 m x 0.15 / 5e-9 m/s = 3e7 s splits the step of 1e8 s into four, the
// first of 2.5e7 s (later ones grow). The limit of a frozen flow (none)
// would take it in one.
TEST(TracerRestartLaplace, RestartedStepsOfADeclaredSteadyFlowKeepTheTracerLimits) {
  ColumnDeck col;
  col.title = "Restart of a declared steady flow";
  col.flow_at(5.0e-9);
  col.steps_of(1.0e8, 1);
  col.inlet_XTR = {1.0e-6};
  col.outlet_XTR = {0.0};
  col.tracr = "TRACR\n    1 9999    5    steady1STFS18\n0 0 0 9 0 0.15      0.1       CT C\n"
              "SOLUTSON  1  0  0  0  0  0    1.E-9     0.        1.        1.E-6\n" +
              kSolute;
  std::string deck = col.deck();
  const size_t end = deck.find("\n\nSTART\n");
  ASSERT_NE(end, std::string::npos);
  deck.insert(end + 1, "+++  \n    4   10    2 0.00000000E+00 0.00000000E+00\n");
  deck.erase(deck.find("\n\nSTART\n") + 1, 1);  // the blank end record gives way to the marker
  const DeckResult r = run_deck(deck);
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  const std::vector<std::string> out = lines(r.run.out);
  std::vector<std::string> steps;
  for (const std::string& l : out)
    if (l.find("Tracer # 1:SOLUT @") != std::string::npos) steps.push_back(l);
  ASSERT_FALSE(steps.empty());
  EXPECT_NE(steps[0].find("Adjtim = 2.50000E+07  Dt_t = 2.50000E+07"), std::string::npos)
      << steps[0];
  EXPECT_NE(steps.back().find("Adjtim = 1.00000E+08"), std::string::npos) << steps.back();
}

}  // namespace
}  // namespace mirtal::deck_test
