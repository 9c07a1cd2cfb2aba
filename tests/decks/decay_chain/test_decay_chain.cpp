// A parent, its daughter and its granddaughter (half-lives 1000, 500 and
// 2000 s, molecular weights 238, 234 and 230) in one closed cell of a
// steady, saturated flow field: nothing flows, nothing sorbs. The tracers
// drive the clock in steps of HLFRAC times the shortest half-life (50 s) to
// 2000 s. Each step of the time-weighted scheme is, per member k,
//   X_k (1 + wi l_k Dt) = X_k,old (1 - we l_k Dt)
//                         + (we X_(k-1),old + wi X_(k-1)) l_(k-1) Dt M_k / M_(k-1),
// with we, wi the weights of the old and the new time level (IDFACT 0:
// 0 and 1; 1: 0.5 and 0.5).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decks/tracer_deck.h"

namespace mirtal::deck_test {
namespace {

// The same steps whether the flow is declared steady, or found steady after
// ten steps that converge at once (the tracers then keep the clock from the
// switch on), and whether the run ends at its end time or, without one, at
// the tracers' step limit (40 steps).
TEST(DecayChain, ClosedCellFollowsTheSchemeToPrintPrecision) {
  const std::string deck = read_source_file("tests/decks/decay_chain/decay_chain.deck");
  struct Case {
    const char* what;
    const char* FLOWFI;
    int IDFACT;
    bool end_time;
  } cases[] = {
      {"declared steady, implicit", "steady", 0, true},
      {"declared steady, trapezoidal", "steady", 1, true},
      {"found steady, trapezoidal", "transi", 1, true},
      {"no end time, implicit", "steady", 0, false},
  };
  const double half_life[3] = {1000.0, 500.0, 2000.0}, M[3] = {238.0, 234.0, 230.0};
  const double Dt = 50.0;
  const int steps = 40;
  for (const Case& c : cases) {
    std::string d = with_field(deck, "TRACR", 2, 5, std::to_string(c.IDFACT));
    d = with_field(d, "TRACR", 1, 20, c.FLOWFI);
    if (!c.end_time) {
      d = with_field(d, "PARAM", 1, 5, "  40");
      d = with_field(d, "PARAM", 2, 11, "0.        ");
      d = with_field(d, "TRACR", 1, 6, "   40");
    }
    const TracerResult r = run_tracer_deck(d, 3);
    ASSERT_EQ(r.run().status, 0) << c.what << "\n" << r.run().err << r.run().out;
    EXPECT_EQ(r.time, 2000.0) << c.what;
    const double we = c.IDFACT == 1 ? 0.5 : 0.0, wi = 1.0 - we;
    double X[3] = {1.0e-6, 0.0, 0.0};
    for (int s = 0; s < steps; ++s) {
      double parent_weighted = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double l = std::log(2.0) / half_life[k];
        double gain = 0.0;
        if (k > 0) gain = parent_weighted * Dt * std::log(2.0) / half_life[k - 1] * M[k] / M[k - 1];
        const double x = (X[k] * (1.0 - we * l * Dt) + gain) / (1.0 + wi * l * Dt);
        parent_weighted = we * X[k] + wi * x;
        X[k] = x;
      }
    }
    const TracerValues& cell = r.at.at("CEL 1");
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(cell.XTR[k], X[k], 2.0e-12 * X[k]) << "tracer " << k + 1 << ", " << c.what;
    // The boundary cell keeps its (zero) concentrations.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r.at.at("BND 1").XTR[k], 0.0);
    // One line per tracer and step, the last at the end time.
    const std::string& out = r.run().out;
    EXPECT_NE(
        out.find("Tracer # 3:DAUG2 @ CEL 1- NTRDLT =   40  NITERT =    40  Adjtim = 2.00000E+03"),
        std::string::npos)
        << c.what;
    EXPECT_EQ(out.find("NTRDLT =   41"), std::string::npos) << c.what;
    const bool found = std::string(c.FLOWFI) == "transi";
    EXPECT_EQ(
        out.find(
            "T H E   F L O W   F I E L D   H A S   B E C O M E   T I M E - I N V A R I A N T") !=
            std::string::npos,
        found)
        << c.what;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
