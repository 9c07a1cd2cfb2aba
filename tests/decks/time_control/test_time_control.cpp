// Step control end to end on the 1-D column (every step solves the steady
// column; only the clock differs). The expected steps follow from the
// definitions by hand:
//
// growth.deck: first step 1e10 s, doubling (MOP(16) = 9), largest step
// 8e10 s, print times 5e10 and 2e11 s with at most 2e10 s after a print time
// (the cap applies only while a later print time remains), end time 3e11 s.
//   step  1  0 -> 1e10     step  6  1.1e11 -> 1.9e11 (8e10: DELTMX)
//   step  2  -> 3e10       step  7  -> 2e11, cut to the print time
//   step  3  -> 5e10, cut to the print time          step  8  -> 2.2e11
//   step  4  -> 7e10 (DTPRMX)                        step  9  -> 2.6e11
//   step  5  -> 1.1e11     step 10  -> 3e11 (cut to the end time), then the end.
// Printouts at the two print times and at the end time.
//
// list.deck: the step list 1e10, 3e10, 0, 5e10, 2e10 without growth: a zero
// entry repeats the last step; MCYC = 5 ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

// ST and DT of every step line.
std::vector<std::string> step_times(const std::string& out) {
  std::vector<std::string> v;
  for (const std::string& l : lines(out))
    if (l.size() > 52 && l.compare(16, 6, " ST = ") == 0)
      v.push_back(l.substr(22, 12) + " " + l.substr(40, 12));
  return v;
}

TEST(TimeControl, GrowthLargestStepPrintTimesAndEndTime) {
  const FlowResult r = run_flow_deck(read_source_file("tests/decks/time_control/growth.deck"), 0);
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(step_times(r.run.out),
            (std::vector<std::string>{
                "0.100000E+11 0.100000E+11", "0.300000E+11 0.200000E+11", "0.500000E+11 0.200000E+11",
                "0.700000E+11 0.200000E+11", "0.110000E+12 0.400000E+11", "0.190000E+12 0.800000E+11",
                "0.200000E+12 0.100000E+11", "0.220000E+12 0.200000E+11", "0.260000E+12 0.400000E+11",
                "0.300000E+12 0.400000E+11"}));
  std::vector<std::string> printed;
  for (const std::string& l : lines(r.run.out))
    if (l.rfind("          OUTPUT DATA AFTER (", 0) == 0) printed.push_back(l.substr(29, 4));
  EXPECT_EQ(printed, (std::vector<std::string>{"   3", "   7", "  10"}));
  EXPECT_EQ(r.time, 3.0e11);
  EXPECT_EQ(r.KCYC, 10);
}

TEST(TimeControl, StepListAndMcyc) {
  const FlowResult r = run_flow_deck(read_source_file("tests/decks/time_control/list.deck"), 0);
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(step_times(r.run.out),
            (std::vector<std::string>{"0.100000E+11 0.100000E+11", "0.400000E+11 0.300000E+11",
                                      "0.700000E+11 0.300000E+11", "0.120000E+12 0.500000E+11",
                                      "0.140000E+12 0.200000E+11"}));
  EXPECT_EQ(r.KCYC, 5);
  EXPECT_EQ(r.time, 1.4e11);
}

}  // namespace
}  // namespace mirtal::deck_test
