// The ways a Stehfest run stops short, on the deck of a decaying tracer in
// a cell (tests/decks/stehfest_switch): a window whose system cannot be
// solved ends through the failure exit; a run without an end time is
// refused before it starts; a missing SAVECON file is an error of the
// record layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decks/laplace_deck.h"

namespace mirtal::deck_test {
namespace {

std::string cell_deck() { return read_source_file("tests/decks/stehfest_switch/stehfest_switch.deck"); }

// A rock without pores holds no water: the tracer's storage is 0, and the
// closed cell's Laplace system is singular. The sparse direct solver says
// so; the run prints the record, the flow, the tracer as it stood at the
// window's start, writes SAVE and VELOC, and ends with status 1 and the
// message on standard error.
TEST(StehfestStops, WindowThatCannotBeSolvedTakesTheFailureExit) {
  std::string deck = with_field(cell_deck(), "ROCKS", 1, 21, "0.  ");
  deck = with_field(deck, "INCON", 1, 16, "0.  ");
  deck = with_field(deck, "TRACR", 1, 20, "steady");
  const TracerResult r = read_tracer_files(
      run_deck(with_mop(deck, 21, 1), {{"SAVECON_0a.txt", savecon_text({0.0})}}), 1);
  EXPECT_EQ(r.run().status, 1);
  EXPECT_EQ(r.run().err,
            "mirtal: tracer 1 (PAREN): no Laplace-space solution at Stehfest parameter 1 (s = "
            "1.38629E-04 1/s) in the window from 0.00000000E+00 s to 5.00000000E+03 s: its "
            "linear system cannot be solved\n");
  const std::vector<std::string> out = lines(r.run().out);
  const size_t record = find_line(
      out, " NO LAPLACE-SPACE SOLUTION OF TRACER # 1 (PAREN) AT STEHFEST PARAMETER # 1  s =  "
           "1.38629E-04 1/s");
  ASSERT_LT(record, out.size());
  EXPECT_EQ(out[record + 1],
            " IN THE WINDOW FROM Time_t =  0.00000000E+00 TO  5.00000000E+03 SECONDS: ITS LINEAR "
            "SYSTEM CANNOT BE SOLVED");
  expect_failure_exit_after(out, record, "0.000000E+00");
  EXPECT_EQ(r.at.at("CEL 1").XTR[0], 1.0e-6);
  EXPECT_EQ(r.FLO.size(), 1u);
}

TEST(StehfestStops, RunWithoutAnEndTimeIsRefused) {
  const DeckResult r = run_deck(with_field(cell_deck(), "PARAM", 2, 11, "0.        "),
                                {{"SAVECON_0a.txt", savecon_text({0.0})}});
  EXPECT_EQ(r.run.status, 1);
  EXPECT_EQ(r.run.err, "mirtal: tracers in Laplace space need an end time (TIMAX is 0 in PARAM)\n");
  EXPECT_NE(r.run.out.find(
                "         but no end time is given (TIMAX = 0 in PARAM): give the time the "
                "simulation is to reach\n"),
            std::string::npos);
  EXPECT_EQ(r.run.out.find("filename1="), std::string::npos);
  EXPECT_FALSE(r.has_file("SAVE") && r.file("SAVE").find("+++") != std::string::npos);
}

TEST(StehfestStops, MissingSaveconFileIsAnErrorOfTheRecordLayer) {
  const DeckResult r = run_deck(cell_deck());
  EXPECT_EQ(r.run.status, 2);
  EXPECT_EQ(r.run.err, "error opening SAVECON_0a.txt: the file does not exist\n");
}

}  // namespace
}  // namespace mirtal::deck_test
