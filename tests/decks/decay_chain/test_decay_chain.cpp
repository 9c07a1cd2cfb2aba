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

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decks/tracer_deck.h"

namespace mirtal::deck_test {
namespace {

const double kHalfLife[3] = {1000.0, 500.0, 2000.0}, kM[3] = {238.0, 234.0, 230.0};

// One step of the scheme, we the weight of the old time level.
void chain_step(double X[3], double Dt, double we, const double* half_life = kHalfLife) {
  const double wi = 1.0 - we;
  double parent_weighted = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double l = std::log(2.0) / half_life[k];
    double gain = 0.0;
    if (k > 0) gain = parent_weighted * Dt * std::log(2.0) / half_life[k - 1] * kM[k] / kM[k - 1];
    const double x = (X[k] * (1.0 - we * l * Dt) + gain) / (1.0 + wi * l * Dt);
    parent_weighted = we * X[k] + wi * x;
    X[k] = x;
  }
}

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
    double X[3] = {1.0e-6, 0.0, 0.0};
    for (int s = 0; s < steps; ++s) chain_step(X, Dt, c.IDFACT == 1 ? 0.5 : 0.0);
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

namespace mirtal::deck_test {
namespace {

// The chain's Bateman solution from the parent alone, with the conversion of
// mass fractions by the molecular weights:
//   X_k(t) = X0 (M_k/M_1) l_1 ... l_(k-1) sum_j exp(-l_j t) / prod_(p != j) (l_p - l_j).
std::vector<double> bateman(double X0, const std::vector<double>& l, const std::vector<double>& M,
                            double t) {
  std::vector<double> X(l.size());
  for (size_t k = 0; k < l.size(); ++k) {
    double links = 1.0, sum = 0.0;
    for (size_t m = 0; m < k; ++m) links *= l[m];
    for (size_t j = 0; j <= k; ++j) {
      double den = 1.0;
      for (size_t p = 0; p <= k; ++p)
        if (p != j) den *= l[p] - l[j];
      sum += std::exp(-l[j] * t) / den;
    }
    X[k] = X0 * M[k] / M[0] * links * sum;
  }
  return X;
}

// Against Bateman. The scheme is the implicit Euler step (IDFACT 0) or the
// trapezoidal rule (IDFACT 1) of dX/dt = A X, A the chain's lower
// bidiagonal matrix (-l_k on the diagonal, l_(k-1) M_k/M_(k-1) below), so
// that n steps of Dt give (I - Dt A)^-n X0 = exp(t A + t Dt A2/2 + ...) X0,
// or exp(t A + t Dt2 A3/12 + ...) X0: their errors at t are, to leading
// order, t Dt/2 A2 X(t) and t Dt2/12 A3 X(t). With the largest l Dt = 0.069
// and l t = 2.8 the next terms are below 5 % of the largest leading one.
TEST(DecayChain, ClosedCellMeetsBatemanWithinTheErrorOfTheTimeSteps) {
  const std::string deck = read_source_file("tests/decks/decay_chain/decay_chain.deck");
  const std::vector<double> M(kM, kM + 3);
  std::vector<double> l;
  for (double half_life : kHalfLife) l.push_back(std::log(2.0) / half_life);
  const double X0 = 1.0e-6, Dt = 50.0, t = 2000.0;
  const std::vector<double> X = bateman(X0, l, M, t);
  auto A = [&](const std::vector<double>& y) {
    std::vector<double> r(y.size());
    for (size_t k = 0; k < y.size(); ++k)
      r[k] = -l[k] * y[k] + (k > 0 ? l[k - 1] * M[k] / M[k - 1] * y[k - 1] : 0.0);
    return r;
  };
  const std::vector<double> A2X = A(A(X)), A3X = A(A2X);
  for (int IDFACT : {0, 1}) {
    const TracerResult r =
        run_tracer_deck(with_field(deck, "TRACR", 2, 5, std::to_string(IDFACT)), 3);
    ASSERT_EQ(r.run().status, 0) << r.run().err;
    ASSERT_EQ(r.time, t);
    std::vector<double> lead(3);
    double largest = 0.0;
    for (size_t k = 0; k < 3; ++k) {
      lead[k] = IDFACT == 0 ? t * Dt / 2.0 * A2X[k] : t * Dt * Dt / 12.0 * A3X[k];
      largest = std::max(largest, std::fabs(lead[k]));
    }
    // The implicit step's error is some 2 % of the amounts, the trapezoidal
    // rule's some 0.01 %.
    EXPECT_GT(largest, IDFACT == 0 ? 5.0e-9 : 2.0e-11);
    const TracerValues& cell = r.at.at("CEL 1");
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(cell.XTR[k] - X[k], lead[k], 0.05 * largest)
          << "tracer " << k + 1 << ", IDFACT " << IDFACT;
    }
  }
}

}  // namespace
}  // namespace mirtal::deck_test

namespace mirtal::deck_test {
namespace {

// The tracers keep the clock of a steady flow and the print times of TIMES
// hold: with print times at 125, 1000 and 1730 s the steps of 50 s are cut
// to land on each of them and on the end time (50, 50, 25, 50, ..., 25, 50,
// ..., 30, ..., 20), and the tracers are printed there and at the end:
// whether the flow is declared steady, or found steady after ten steps
// (then also at the switch, at 475 s). The printed mass fractions and those
// of SAVE follow the scheme (the deck's trapezoidal weights) over these
// steps.
TEST(DecayChain, TracersArePrintedAtThePrintTimesOfTheirClock) {
  std::string deck = read_source_file("tests/decks/decay_chain/decay_chain.deck");
  deck.replace(deck.find("ELEME\n"), 6, "TIMES\n    3    3\n125.      1000.     1730.\nELEME\n");
  // Steps grow back to the step limit after a cut.
  deck = with_mop(deck, 16, 1);
  const std::vector<double> print_times = {125.0, 1000.0, 1730.0, 2000.0};
  for (const char* FLOWFI : {"steady", "transi"}) {
    const bool found = std::string(FLOWFI) == "transi";
    const TracerResult r = run_tracer_deck(with_field(deck, "TRACR", 1, 20, FLOWFI), 3);
    ASSERT_EQ(r.run().status, 0) << FLOWFI << "\n" << r.run().err;
    ASSERT_EQ(r.time, 2000.0);
    // The expected printouts: the print times, and the switch after the
    // tenth step.
    std::vector<double> expected;
    std::vector<std::vector<double>> values;
    double X[3] = {1.0e-6, 0.0, 0.0}, t = 0.0;
    int step = 0;
    for (double target : print_times) {
      while (t < target) {
        const double dt = std::min(50.0, target - t);
        chain_step(X, dt, 0.5);
        t += dt;
        if (++step == 10 && found) {
          expected.push_back(t);
          values.push_back({X[0], X[1], X[2]});
        }
      }
      expected.push_back(t);
      values.push_back({X[0], X[1], X[2]});
    }
    EXPECT_EQ(step, 42);
    // Each tracer's printouts: their times and the mass fraction of the cell.
    const std::vector<std::string> out = lines(r.run().out);
    for (int n = 1; n <= 3; ++n) {
      std::vector<double> times, printed;
      const std::string head = "*   Tracer # " + std::to_string(n) + ": ";
      for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].rfind(head, 0) != 0) continue;
        times.push_back(std::stod(out[i].substr(out[i].find("Time_t =") + 8, 13)));
        size_t row = i;
        while (row < out.size() && out[row].rfind("  CEL 1", 0) != 0) ++row;
        printed.push_back(std::stod(out.at(row).substr(37, 15)));
      }
      ASSERT_EQ(times.size(), expected.size()) << FLOWFI << ", tracer " << n;
      for (size_t p = 0; p < times.size(); ++p) {
        EXPECT_NEAR(times[p], expected[p], 1.0e-6 * expected[p]) << FLOWFI << ", tracer " << n;
        EXPECT_NEAR(printed[p], values[p][n - 1], 1.0e-8 * values[p][n - 1])
            << FLOWFI << ", tracer " << n << " at " << expected[p] << " s";
      }
      EXPECT_NEAR(r.at.at("CEL 1").XTR[n - 1], X[n - 1], 2.0e-12 * X[n - 1]) << FLOWFI;
    }
  }
}

}  // namespace
}  // namespace mirtal::deck_test

namespace mirtal::deck_test {
namespace {

// A parent of half-life 25 s decays away: 800 steps of 2.5 s take it to
// some 1e-30 of its start, its daughters on to their own decay. However
// small its residuals get, every step is solved (the linear solver's tests
// of a breakdown keep to the system's own scale), and the run ends.
TEST(DecayChain, ParentThatDecaysAwayLeavesTheRunToItsEnd) {
  std::string deck = read_source_file("tests/decks/decay_chain/decay_chain.deck");
  deck = with_field(deck, "TRACR", 3, 41, "25.       ");
  deck = with_field(deck, "TRACR", 1, 6, " 9999");
  const TracerResult r = run_tracer_deck(deck, 3);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 2000.0);
  EXPECT_EQ(r.run().out.find("Cutback"), std::string::npos);
  const double half_life[3] = {25.0, 500.0, 2000.0};
  double X[3] = {1.0e-6, 0.0, 0.0};
  for (int s = 0; s < 800; ++s) chain_step(X, 2.5, 0.5, half_life);
  EXPECT_LT(X[0], 1.0e-6 * 1.0e-24);
  const TracerValues& cell = r.at.at("CEL 1");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(cell.XTR[k], X[k], 2.0e-12 * X[k]) << "tracer " << k + 1;
}

}  // namespace
}  // namespace mirtal::deck_test
