// A solute enters a saturated 1-D column of 10 cells (1 m each, area 1 m2,
// porosity 0.35, k = 1e-12 m2) from a boundary cell held at C0 = 1e-6; the
// water flows at q = rho k A dp / (mu L) from 0.1 Pa over the 11 m between
// the boundary centres, and leaves into a boundary cell held at 0. The flow
// is declared steady; the solute takes 20 steps of 1e10 s (DELTMX, below
// the Courant limit). Each step of the fully implicit upwind scheme is, for
// cell i with X_0 = C0 and X_11 = 0,
//   rho phi V (X_i - X_i,old) / Dt = q (X_(i-1) - X_i)
//                                  + c (X_(i-1) - X_i) + c (X_(i+1) - X_i),
// c = A rho (D0 tau phi + aL |u|) / dx, with the Millington-Quirk
// tortuosity tau = phi^(1/3) of a saturated rock and the Darcy flux u = q/(rho A).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decks/tracer_deck.h"

namespace mirtal::deck_test {
namespace {

// The cells' mass fractions after `steps` steps of the scheme from 0.
std::vector<double> implicit_upwind(int steps) {
  const double rho = 1000.0, mu = 1.0e-3, k = 1.0e-12, A = 1.0, dp = 0.1, L = 11.0;
  const double phi = 0.35, D0 = 1.0e-11, aL = 0.1, C0 = 1.0e-6, Dt = 1.0e10, dx = 1.0;
  const int cells = 10;
  const double q = rho * k * A * dp / (mu * L);
  const double c = A * rho * (D0 * std::cbrt(phi) * phi + aL * q / (rho * A)) / dx;
  const double a = rho * phi * 1.0 / Dt;

  // Thomas algorithm on the tridiagonal system of each step.
  std::vector<double> X(cells + 2, 0.0);
  X[0] = C0;
  for (int s = 0; s < steps; ++s) {
    std::vector<double> lower(cells + 1), diag(cells + 1), upper(cells + 1), rhs(cells + 1);
    for (int i = 1; i <= cells; ++i) {
      lower[i] = -(q + c);
      diag[i] = a + q + 2.0 * c;
      upper[i] = -c;
      rhs[i] = a * X[i];
    }
    rhs[1] += (q + c) * C0;
    for (int i = 2; i <= cells; ++i) {
      const double m = lower[i] / diag[i - 1];
      diag[i] -= m * upper[i - 1];
      rhs[i] -= m * rhs[i - 1];
    }
    X[cells] = rhs[cells] / diag[cells];
    for (int i = cells - 1; i >= 1; --i) X[i] = (rhs[i] - upper[i] * X[i + 1]) / diag[i];
  }
  return X;
}

TEST(TracerColumn, FixedInletFollowsTheImplicitUpwindSchemeWithEverySolver) {
  const std::string deck = read_source_file("tests/decks/tracer_column/tracer_column.deck");
  const double rho = 1000.0, mu = 1.0e-3, k = 1.0e-12, A = 1.0, dp = 0.1, L = 11.0, C0 = 1.0e-6;
  const int cells = 10, steps = 20;
  const double q = rho * k * A * dp / (mu * L);
  const std::vector<double> X = implicit_upwind(steps);

  for (int solver : kSolverChoices) {
    const TracerResult r = run_tracer_deck(with_mop(deck, 21, solver), 1);
    ASSERT_EQ(r.run().status, 0) << "MOP(21) = " << solver << "\n" << r.run().err;
    EXPECT_EQ(r.time, 2.0e11);
    ASSERT_EQ(r.FLO.size(), 11u);
    for (double f : r.FLO) EXPECT_NEAR(f, -q, 1.0e-7 * q) << "MOP(21) = " << solver;
    for (int i = 1; i <= cells; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "CEL%2d", i);
      EXPECT_NEAR(r.at.at(name).XTR[0], X[i], 1.0e-8 * C0) << name << ", MOP(21) = " << solver;
    }
    EXPECT_EQ(r.at.at("BDL 1").XTR[0], C0);
    EXPECT_EQ(r.at.at("BDR 1").XTR[0], 0.0);
  }
}

}  // namespace
}  // namespace mirtal::deck_test

namespace mirtal::deck_test {
namespace {

// The column run to half its end time, then restarted from its SAVE (the
// deck without its INCON block, the whole end time): the restarted run goes
// on counting steps, so its flow is not declared steady again, and its
// first step starts without a flow of its own. The solute must go on as
// the scheme does, from its first window on: 20 steps in all.
TEST(TracerColumn, RestartedRunGoesOnFromItsFirstStep) {
  const std::string deck = read_source_file("tests/decks/tracer_column/tracer_column.deck");
  DeckDir first;
  const DeckRun r1 = first.run(with_field(deck, "PARAM", 2, 11, "1.E11     "));
  ASSERT_EQ(r1.status, 0) << r1.err;
  std::string restart = deck;
  const size_t b = restart.find("\nINCON\n");
  restart.erase(b + 1, restart.find("\n\n", b + 1) + 1 - b);
  DeckDir second;
  second.put("INCON", first.read("SAVE"));
  DeckResult r2;
  r2.run = second.run(restart);
  r2.files = {{"SAVE", second.read("SAVE")}, {"VELOC", second.read("VELOC")}};
  const TracerResult r = read_tracer_files(std::move(r2), 1);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 2.0e11);
  const std::vector<double> X = implicit_upwind(20);
  for (int i = 1; i <= 10; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "CEL%2d", i);
    EXPECT_NEAR(r.at.at(name).XTR[0], X[i], 1.0e-8 * 1.0e-6) << name;
  }
  const std::vector<std::string> out = lines(r.run().out);
  const size_t first_step = find_line(out, " NTRDLT =    1  ");
  ASSERT_LT(first_step, out.size());
  EXPECT_NE(out[first_step].find("Adjtim = 1.10000E+11"), std::string::npos) << out[first_step];
}

// The flow printed after the tracers have moved shows the flow step's own
// increments, not the tracer's: with a transient flow printed every step,
// the first step raises cell 1 from 2e5 Pa to its share of the linear
// profile between the boundaries, 2e5 + 0.1 (10/11) Pa (the largest
// change), and the later steps change nothing. The tracer's scaled
// increments in the same places are 0.25 and more.
TEST(TracerColumn, FlowPrintoutAfterTheTracersShowsTheFlowsIncrements) {
  std::string deck = read_source_file("tests/decks/tracer_column/tracer_column.deck");
  deck = with_field(deck, "PARAM", 1, 5, "   3   0   1");
  deck.replace(deck.find("steady0"), 7, "transi0");
  const DeckResult r = run_deck(deck);
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  const std::vector<std::string> out = lines(r.run.out);
  std::vector<std::string> largest;
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i].find("TOTAL TIME     KCYC   ITER  ITERC   KON        DX1M") != std::string::npos)
      largest.push_back(out[i + 1].substr(47, 37));
  const std::vector<std::string> expected = {
      "0.90909E-01  0.00000E+00  0.00000E+00",
      "0.00000E+00  0.00000E+00  0.00000E+00",
      "0.00000E+00  0.00000E+00  0.00000E+00"};
  EXPECT_EQ(largest, expected);
}

// One Newton iteration per sub-step can never converge (the first iteration
// never counts): the first window is cut back 16 times, until the next
// attempt would be shorter than 1e-10 of it, and the run takes the failure
// exit: its message on the listing and on standard error, the flow and the
// tracer printouts, SAVE with the tracer where it stood, status 1.
TEST(TracerColumn, TracerThatCannotConvergeEndsTheRunAtTheBound) {
  const std::string deck = read_source_file("tests/decks/tracer_column/tracer_column.deck");
  const TracerResult r = run_tracer_deck(with_field(deck, "TRACR", 1, 11, "    1"), 1);
  EXPECT_EQ(r.run().status, 1);
  EXPECT_EQ(r.run().err.rfind("mirtal: tracer 1 (SOLUT) does not converge at Time_t = "
                              "0.00000000E+00 s (RERM = ",
                              0),
            0u)
      << r.run().err;
  EXPECT_NE(r.run().err.find(") after 16 cut-backs of its step"), std::string::npos) << r.run().err;
  const std::vector<std::string> out = lines(r.run().out);
  EXPECT_EQ(std::count(out.begin(), out.end(), "=>=>=>=>=>=>=> " + rep("Dt_t Cutback - ", 7)), 16);
  const size_t gave_up =
      find_line(out, " NO CONVERGENCE OF TRACER # 1 (SOLUT) AFTER 16 CUTBACKS OF Dt_t");
  ASSERT_LT(gave_up, out.size());
  EXPECT_EQ(out[gave_up + 1].rfind(" AT Time_t =  0.00000000E+00 SECONDS   RERM = ", 0), 0u);
  const std::vector<std::string> after(out.begin() + static_cast<long>(gave_up), out.end());
  const size_t printout = find_line(after, "T R A C E R    D I S T R I B U T I O N");
  const size_t save = find_line(after, " WRITE FILE *SAVE* AFTER");
  EXPECT_LT(printout, save);
  ASSERT_LT(save, after.size());
  for (int i = 1; i <= 10; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "CEL%2d", i);
    EXPECT_EQ(r.at.at(name).XTR[0], 0.0) << name;
  }
  EXPECT_EQ(r.at.at("BDL 1").XTR[0], 1.0e-6);
}

// Through the De Hoog inversion (order 6) the same column runs to its end
// time in one window: the front is monotone and bounded by the inlet's
// concentration (its values against the column's exact transforms are the
// hoog_column deck's).
TEST(TracerColumn, DeHoogInversionRunsTheColumn) {
  std::string deck = read_source_file("tests/decks/tracer_column/tracer_column.deck");
  deck = with_field(deck, "TRACR", 1, 26, "1HOOG06");
  const TracerResult r = run_tracer_deck(deck, 1);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 2.0e11);
  double previous = 1.0e-6;
  for (int i = 1; i <= 10; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "CEL%2d", i);
    const double X = r.at.at(name).XTR[0];
    EXPECT_GT(X, 0.0) << name;
    EXPECT_LT(X, previous) << name;
    previous = X;
  }
}

}  // namespace
}  // namespace mirtal::deck_test

namespace mirtal::deck_test {
namespace {

// A second tracer that is nowhere (no initial mass, no source, nothing at
// the inlet): its residuals are the assembly's 1e-80 alone, and its steps
// are solved all the same; it stays 0 and leaves the first tracer as a run
// of its own has it.
TEST(TracerColumn, TracerThatIsNowhereStaysZero) {
  const std::string deck = read_source_file("tests/decks/tracer_column/tracer_column.deck");
  std::string two = deck;
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t p = two.find(from);
    ASSERT_NE(p, std::string::npos) << from;
    two.replace(p, from.size(), to);
  };
  replace("         5\n         1\n", "         5\n         2\n");
  replace("TRACR\n    1  500", "TRACR\n    2  500");
  replace("0.1       0.01      1.\nELEME",
          "0.1       0.01      1.\n"
          "OTHERSON  1  0  0  0  0  0    1.E-11    0.        1.        1.E-6\n"
          "  1 10   00.\n0.1       0.01      1.\nELEME");
  for (const char* b : {"BDL 1          0.35            1\n200000.1\n1.E-6\n0.\n0.\n",
                        "BDR 1          0.35            1\n2.E5\n0.\n0.\n0.\n"}) {
    std::string group(b);
    const bool inlet = group.rfind("BDL", 0) == 0;
    replace(group, group.substr(0, 31) + "2\n" + (inlet ? "200000.1\n" : "2.E5\n") +
                       (inlet ? "1.E-6" : "0.   ") + "               0.\n" +
                       "0.                  0.\n0.                  0.\n");
  }
  const TracerResult one = run_tracer_deck(deck, 1), both = run_tracer_deck(two, 2);
  ASSERT_EQ(one.run().status, 0) << one.run().err;
  ASSERT_EQ(both.run().status, 0) << both.run().err;
  EXPECT_EQ(both.time, one.time);
  EXPECT_EQ(both.run().out.find("Cutback"), std::string::npos);
  ASSERT_EQ(one.order.size(), 12u);  // the ten cells and the two boundary elements
  for (const std::string& name : one.order) {
    EXPECT_EQ(both.at.at(name).XTR[0], one.at.at(name).XTR[0]) << name;
    EXPECT_EQ(both.at.at(name).XTR[1], 0.0) << name;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
