// A De Hoog window that cannot be solved ends the run through the failure
// exit, on the deck of a decaying tracer in a cell
// (tests/decks/stehfest_switch) taken through De Hoog windows from the
// start: a rock without pores holds no water, so the tracer's storage is 0
// and the closed cell's Laplace system singular. The sparse direct solver
// says so at the first parameter; the run prints the record, the flow and
// the tracer as it stood at the window's start, writes SAVE and VELOC, and
// ends with status 1 and the message on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decks/tracer_deck.h"

namespace mirtal::deck_test {
namespace {

TEST(HoogStops, WindowThatCannotBeSolvedTakesTheFailureExit) {
  std::string deck = read_source_file("tests/decks/stehfest_switch/stehfest_switch.deck");
  deck = with_field(deck, "ROCKS", 1, 21, "0.  ");
  deck = with_field(deck, "INCON", 1, 16, "0.  ");
  deck = with_field(deck, "TRACR", 1, 20, "steady1HOOG10");
  const TracerResult r = run_tracer_deck(with_mop(deck, 21, 1), 1);
  EXPECT_EQ(r.run().status, 1);
  // The first window ends at the first print time, 5e3 s: gamma = 6/5e3.
  const std::string why =
      "the Laplace-space system at p(0) = (1.20000000E-03,0.00000000E+00) 1/s cannot be solved "
      "(LINEQ fails, pass 1)";
  EXPECT_EQ(r.run().err, "mirtal: De Hoog solution of tracer 1 (PAREN): " + why + "\n");
  const std::vector<std::string> out = lines(r.run().out);
  const size_t record = find_line(out, " DE HOOG SOLUTION OF TRACER # 1 (PAREN) FAILS: " + why);
  ASSERT_LT(record, out.size());
  EXPECT_EQ(out[record + 2], " !!!!!!!!!! STOP EXECUTION !!!!!!!!!!");
  expect_failure_exit_after(out, record, "0.000000E+00");
  EXPECT_EQ(r.at.at("CEL 1").XTR[0], 1.0e-6);
  EXPECT_EQ(r.FLO.size(), 1u);
}

}  // namespace
}  // namespace mirtal::deck_test
