// A restart: the injection deck run for 4 steps (MCYC), its SAVE given to a
// second run as INCON (the deck without its INCON block). The second run
// starts at the saved time, continues the step count KCYC and the
// iteration count ITERC, and finds the saved state converged: its first
// step needs one iteration and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {
namespace {

// MCYC is columns 5-8 of the record after PARAM.
std::string with_mcyc(std::string deck, int mcyc) {
  const size_t rec = deck.find("\nPARAM\n") + 7;
  deck.replace(rec + 4, 4, iw(mcyc, 4));
  return deck;
}
std::string without_incon_block(std::string deck) {
  const size_t b = deck.find("\nINCON\n");
  const size_t e = deck.find("\n\n", b + 1);
  deck.erase(b + 1, e + 1 - b);  // the keyword record up to its blank end record
  return deck;
}

TEST(Restart, SaveAsInconContinuesCountsAndState) {
  const std::string deck = read_source_file("tests/decks/injection/injection.deck");
  DeckDir first;
  const DeckRun r1 = first.run(with_mcyc(deck, 4));
  ASSERT_EQ(r1.status, 0) << r1.err;
  const FlowResult a = read_flow_files(r1, first.read("SAVE"), first.read("VELOC"));
  EXPECT_EQ(a.KCYC, 4);
  EXPECT_EQ(a.time, 4.0e10);

  DeckDir second;
  second.put("INCON", a.save);
  const DeckRun r2 = second.run(without_incon_block(with_mcyc(deck, 3)));
  ASSERT_EQ(r2.status, 0) << r2.err;
  const FlowResult b = read_flow_files(r2, second.read("SAVE"), second.read("VELOC"));
  EXPECT_EQ(b.KCYC, 7);
  EXPECT_EQ(b.ITERC, a.ITERC + 3);
  EXPECT_EQ(b.time, 7.0e10);
  EXPECT_NE(r2.out.find("(   5,  1) ST = 0.500000E+11 DT = 0.100000E+11 DX1 = 0.000000E+00"),
            std::string::npos);
  EXPECT_EQ(b.X1, a.X1);
  EXPECT_EQ(b.FLO, a.FLO);
}

}  // namespace
}  // namespace mirtal::deck_test
