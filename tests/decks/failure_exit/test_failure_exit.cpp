// The failure exit end to end: the only source of the injection column has
// a rate table for -2000..-1000 s, so every attempt at the first step (which
// starts at 0 s) fails in the assembly. After the 25th reduction the run
// prints the exit message and the flow, writes SAVE (the initial state,
// boundary element included) and VELOC, and ends with status 1 without the
// closing timing line, the exit message's first line on standard error.
#include <gtest/gtest.h>

#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(FailureExit, SourceTableEndingBeforeTheRun) {
  const std::string deck = read_source_file("tests/decks/failure_exit/failure_exit.deck");
  const FlowResult r = run_flow_deck(deck, 0);
  EXPECT_EQ(r.run.status, 1);
  EXPECT_EQ(r.run.err, "mirtal: NO CONVERGENCE AFTER 25 REDUCTIONS OF TIME STEP SIZE (see the listing)\n");
  const std::string& out = r.run.out;
  // 1e10 s reduced 26 times by 4; the 26th attempt had 1e10 / 4^25 s.
  EXPECT_EQ(count(out, "\n +++++++++ REDUCE TIME STEP AT (   1,  1) ++++++++++++++++   NEW DELT = "), 26);
  EXPECT_NE(out.find("NEW DELT = 0.250000E+10\n"), std::string::npos);
  EXPECT_NE(out.find("NEW DELT = 0.222045E-05\n"), std::string::npos);
  const std::string exit_message =
      "\n\n\n NO CONVERGENCE AFTER 25 REDUCTIONS OF TIME STEP SIZE\n"
      " LAST TIME STEP WAS 0.888178E-05 SECONDS \n\n !!!!!!!!!! STOP EXECUTION !!!!!!!!!!\n";
  const size_t e = out.find(exit_message);
  ASSERT_NE(e, std::string::npos);
  // The flow printout of the failed state follows, then SAVE is announced; no closing line.
  const size_t p = out.find("OUTPUT DATA AFTER (   1,  1)-1-TIME STEPS", e);
  EXPECT_NE(p, std::string::npos);
  EXPECT_NE(out.find(" WRITE FILE *SAVE* AFTER    0 TIME STEPS  ---  THE TIME IS 0.000000E+00 SECONDS",
                     p),
            std::string::npos);
  EXPECT_EQ(out.find("END OF VORTAN SIMULATION RUN"), std::string::npos);
  // SAVE: the state no step changed, the boundary element at its own value.
  ASSERT_EQ(r.order.size(), 11u);
  for (const auto& [name, x1] : r.X1) EXPECT_EQ(x1, name == "BDR 1" ? 1.5e5 : 2.0e5) << name;
  EXPECT_EQ(r.KCYC, 0);
  EXPECT_EQ(r.ITERC, 26);
  EXPECT_EQ(r.FLO.size(), 10u);
}

}  // namespace
}  // namespace mirtal::deck_test
