// A tracer decaying in a cell (half-life 1e4 s) whose flow, at rest, is not
// declared steady: the flow takes steps of 1e3 s, and the tracer one
// implicit sub-step in each (X (1 + lambda dt) = X_old), until ten steps
// have converged at once and the flow is found steady at 1e4 s. From the
// next step on the tracer is solved in Laplace space, one Stehfest window
// of 14 terms per print interval: 1e4 to 2e4, 2e4 to 4e4 and 4e4 to the end
// time 5e4 s, each the sum of the transforms X_start/(s + lambda).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "decks/laplace_deck.h"

namespace mirtal::deck_test {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
const double kLambda = 0.6931471805599453 / 1.0e4;

TEST(StehfestSwitch, TimeStepsUntilTheFlowIsSteadyThenOneWindowPerPrintInterval) {
  const TracerResult r = read_tracer_files(
      run_deck(read_source_file("tests/decks/stehfest_switch/stehfest_switch.deck"),
               {{"SAVECON_0a.txt", savecon_text({0.0})}}),
      1);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 5.0e4);
  const std::vector<std::string> out = lines(r.run().out);
  const size_t box = find_line(out, "T H E   F L O W   F I E L D   H A S   B E C O M E   T I M E");
  ASSERT_LT(box, out.size());
  // Ten time steps, all of them before the switch; the Laplace assemblies,
  // each naming its SAVECON file, all after it.
  int steps = 0, assemblies = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].rfind("   Tracer # 1:PAREN @ CEL 1- NTRDLT =", 0) == 0) {
      ++steps;
      EXPECT_LT(i, box);
    }
    if (out[i].rfind(" filename1= SAVECON_0a.txt", 0) == 0) {
      ++assemblies;
      EXPECT_GT(i, box);
    }
  }
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(assemblies, 3 * 14);

  // The time steps, and the state at the switch, printed there.
  const double X0 = 1.0e-6;
  const double X5 = X0 / std::pow(1.0 + kLambda * 1.0e3, 5), X10 = X5 / std::pow(1.0 + kLambda * 1.0e3, 5);
  EXPECT_NEAR(printed_at(r.run().out, 5.0e3).X.at("CEL 1").at(0), X5, 5e-9 * X5);
  EXPECT_NEAR(printed_at(r.run().out, 1.0e4).X.at("CEL 1").at(0), X10, 5e-9 * X10);

  // Each window: one step of the whole print interval, from the end of the
  // one before.
  const std::vector<double> V = stehfest_weights_of(14);
  struct Window {
    double end, length;
    int steps;
  } windows[] = {{2.0e4, 1.0e4, 11}, {4.0e4, 2.0e4, 12}, {5.0e4, 1.0e4, 13}};
  double X = X10, carried = 5e-9 * X10;
  for (const Window& w : windows) {
    SCOPED_TRACE("window to " + std::to_string(w.end));
    char box_line[160];
    std::snprintf(box_line, sizeof box_line,
                  "*   Tracer # 1: PAREN(S)  NTRDLT = %5d  NITERT = %5d  Dt_t = %.6E sec  Time_t = "
                  "%.6E sec",
                  w.steps, w.steps, w.length, w.end);
    EXPECT_LT(find_line(out, box_line), out.size()) << box_line;
    const StehfestSum s =
        stehfest_sums(V, w.length, [&](double q) { return std::vector<double>{X / (q + kLambda)}; })[0];
    const double got = w.end < 5.0e4 ? printed_at(r.run().out, w.end).X.at("CEL 1").at(0)
                                     : r.at.at("CEL 1").XTR[0];
    const double digits = w.end < 5.0e4 ? 5e-9 * s.value : 0.0;
    EXPECT_NEAR(got, s.value, 32 * kEps * s.magnitude + carried + digits);
    X = s.value;
    carried += 32 * kEps * s.magnitude + digits;
    // Within the method's error of the decay itself.
    EXPECT_NEAR(got, X10 * std::exp(-kLambda * (w.end - 1.0e4)), 1e-6 * X10);
  }
}

// The flows of a window come from the SAVECON file of the time bin of its
// start: a flow declared steady, a first window from 0 to 20 years (the
// first flow step ends there) with the flows of SAVECON_0a.txt, the next,
// to 30 years, with those of SAVECON_20a.txt; no other file is read.
TEST(StehfestSwitch, EachWindowReadsTheSaveconFileOfItsStart) {
  std::string deck = read_source_file("tests/decks/stehfest_switch/stehfest_switch.deck");
  deck = with_field(deck, "TRACR", 1, 20, "steady");
  deck = with_field(deck, "TRACR", 3, 41, "9.4608E8  ");                  // half-life 30 years
  deck = with_field(deck, "PARAM", 2, 1, "0.        9.4608E8  1.E12     0.        ");
  deck.replace(deck.find("TIMES\n    3\n5.E3      2.E4      4.E4\n"), 37, "TIMES\n    1\n6.3072E8\n");
  const TracerResult r = read_tracer_files(
      run_deck(deck, {{"SAVECON_0a.txt", savecon_text({0.0})}, {"SAVECON_20a.txt", savecon_text({0.0})}}),
      1);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  std::vector<std::string> files;
  for (const std::string& l : lines(r.run().out))
    if (l.rfind(" filename1= ", 0) == 0) files.push_back(l.substr(12, 15));
  ASSERT_EQ(files.size(), 28u);
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(files[i], i < 14 ? "SAVECON_0a.txt " : "SAVECON_20a.txt") << i;
  const double lambda = 0.6931471805599453 / 9.4608e8;
  EXPECT_NEAR(r.at.at("CEL 1").XTR[0], 1.0e-6 * std::exp(-lambda * 9.4608e8), 1e-6 * 1.0e-6);
}

// More tracers than Stehfest terms: eleven copies of the tracer, tracer i
// starting from i times 1e-7, with 10 terms. Until the flow is found steady
// every tracer takes its time steps, which keep a work pair per tracer
// beside the Laplace transforms; each then follows its own windows.
TEST(StehfestSwitch, MoreTracersThanTermsTakeTheirStepsAndWindows) {
  constexpr int kTracers = 11, kTerms = 10;
  std::string deck = read_source_file("tests/decks/stehfest_switch/stehfest_switch.deck");
  deck.replace(deck.find("         3\n         1\n"), 22, "         3\n        11\n");
  deck = with_field(deck, "TRACR", 1, 1, "   11");
  deck = with_field(deck, "TRACR", 1, 31, "10");
  const std::string record = "PARENSOP  0  0  0  0  1  0    0.        1.E4      238.      1.E-6\n";
  std::string records;
  for (int i = 1; i <= kTracers; ++i) {
    char r[96];
    std::snprintf(r, sizeof r, "TR%03dSOP  0  0  0  0%3d  0    0.        1.E4      238.      1.E-6\n",
                  i, i);
    records += r;
  }
  deck.replace(deck.find(record), record.size(), records);
  // Three records of four values per group.
  auto group = [](const std::vector<double>& v) {
    std::string g;
    for (size_t i = 0; i < v.size(); ++i) {
      char f[24];
      std::snprintf(f, sizeof f, "%-20.6E", v[i]);
      g += f;
      if (i % 4 == 3 || i + 1 == v.size()) g += "\n";
    }
    return g;
  };
  std::vector<double> X0(kTracers), zero(kTracers, 0.0);
  for (int i = 1; i <= kTracers; ++i) X0[size_t(i - 1)] = 1.0e-7 * i;
  const size_t incon = deck.find("INCON\n") + 6;
  deck.replace(incon, deck.find("START\n") - incon,
               "CEL 1          0.35           11\n2.E5\n" + group(X0) + group(zero) + group(zero) +
                   "BND 1          0.35           11\n2.E5\n" + group(zero) + group(zero) +
                   group(zero) + "\n");
  const TracerResult r = read_tracer_files(
      run_deck(deck, {{"SAVECON_0a.txt", savecon_text({0.0})}}), kTracers);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 5.0e4);

  const std::vector<double> V = stehfest_weights_of(kTerms);
  const double lengths[3] = {1.0e4, 2.0e4, 1.0e4};
  for (int i = 1; i <= kTracers; ++i) {
    double X = X0[size_t(i - 1)] / std::pow(1.0 + kLambda * 1.0e3, 10), bound = 0.0;
    for (double T : lengths) {
      const StehfestSum s =
          stehfest_sums(V, T, [&](double q) { return std::vector<double>{X / (q + kLambda)}; })[0];
      X = s.value;
      bound += 32 * kEps * s.magnitude;
    }
    EXPECT_NEAR(r.at.at("CEL 1").XTR[size_t(i - 1)], X, bound + 1e-12 * X) << "tracer " << i;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
