// The flow decks of examples/ keep running: status 0, and the mass balance
// that each describes (everything injected or infiltrated crosses every
// connection). The pressure of the injection strip falls by one Darcy step
// Q mu dx / (rho k A) per cell; with the default water properties rho
// varies by 1e-4 over the strip, which bounds the spread of the steps.
// The injection strip's plot files give that fall against the distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decks/flow_deck.h"
#include "decks/held_phase_column.h"
#include "decks/tracer_deck.h"

namespace mirtal::deck_test {
namespace {

TEST(Examples, InjectionStrip) {
  const FlowResult r = run_flow_deck(read_source_file("examples/injection.deck"), 0);
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  ASSERT_EQ(r.FLO.size(), 20u);
  for (double f : r.FLO) EXPECT_NEAR(f, -0.05, 1.0e-12);
  // mu and rho from the listing's reference state: 1.13595e-3 Pa s, 999.213 kg/m3.
  const double step = 0.05 * 1.13595e-3 * 5.0 / (999.213 * 5.0e-12 * 10.0);
  double lo = 1e30, hi = 0.0;
  for (int i = 1; i <= 20; ++i) {
    char a[8], b[8];
    std::snprintf(a, sizeof a, "AQ %2d", i);
    std::snprintf(b, sizeof b, "AQ %2d", i + 1);
    const double d = r.X1.at(a) - (i < 20 ? r.X1.at(b) : r.X1.at("FAR 1"));
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  EXPECT_NEAR(lo, step, 2.0e-4 * step);
  EXPECT_NEAR(hi, step, 2.0e-4 * step);
}

// The plot files give the pressure against the distance: the cell centres
// 5 m apart from 2.5 m, and the pressure of the last printout falling by
// the Darcy gradient Q mu / (rho k A) along them.
TEST(Examples, InjectionStripPlotFiles) {
  DeckDir dir;
  const DeckRun run = dir.run(read_source_file("examples/injection.deck"));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto coord = lines(dir.read("Plot_coord"));
  ASSERT_EQ(coord.size(), 20u);
  std::vector<double> x;
  for (size_t i = 0; i < coord.size(); ++i) {
    x.push_back(field(coord[i], 1, 15));
    EXPECT_EQ(x.back(), 2.5 + 5.0 * i) << i;
    EXPECT_EQ(field(coord[i], 17, 31), 0.0);
    EXPECT_EQ(field(coord[i], 33, 47), 0.0);
  }
  // The last printout: its TIME record, then one record per cell.
  const auto ps = lines(dir.read("Plot_PSdat"));
  size_t t = ps.size();
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i].rfind("TIME = ", 0) == 0) t = i;
  ASSERT_LE(t + 21, ps.size());
  const double gradient = 0.05 * 1.13595e-3 / (999.213 * 5.0e-12 * 10.0);
  for (size_t i = 0; i + 1 < 20; ++i) {
    const double dp = field(ps[t + 1 + i], 1, 15) - field(ps[t + 2 + i], 1, 15);
    EXPECT_NEAR(dp / (x[i + 1] - x[i]), gradient, 2.0e-4 * gradient) << i;
  }
}

TEST(Examples, Infiltration) {
  const FlowResult r = run_flow_deck(read_source_file("examples/infiltration.deck"), 0);
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  ASSERT_EQ(r.FLO.size(), 40u);
  for (double f : r.FLO) EXPECT_NEAR(f, -2.315e-5, 1.0e-14);
  EXPECT_GT(r.X1.at("SOI 1"), r.X1.at("SOI20"));
  EXPECT_NEAR(r.X1.at("SOI40"), r.X1.at("SOI30"), 1.0e-4);  // gravity-driven: uniform
}

// The Stehfest column with the SAVECON file beside it: the flow settles in
// its first step and carries the injected 1e-4 kg/s through every
// connection. Until the solute reaches the outlet, the mass in place is
// what was injected, r = 1e-10 kg/s, less what decayed: (r/lambda)(1 -
// exp(-lambda t)), within the inversion's error; and in equilibrium the
// grains hold sigma/A = 0.65 * 2650 * 1000 * 2e-4 / 350 of what the water holds.
TEST(Examples, StehfestColumn) {
  const TracerResult r = read_tracer_files(
      run_deck(read_source_file("examples/stehfest.deck"),
               {{"SAVECON_0a.txt", read_source_file("examples/stehfest/SAVECON_0a.txt")}}),
      1);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 9.4608e7);
  ASSERT_EQ(r.FLO.size(), 30u);
  for (double f : r.FLO) EXPECT_EQ(f, -1.0e-4);
  const double lambda = 0.6931471805599453 / 9.4608e8, ratio = 0.65 * 2650.0 * 1000.0 * 2.0e-4 / 350.0;
  const std::vector<std::string> out = lines(r.run().out);
  for (double t : {3.1536e7, 6.3072e7}) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "Time_t = %.6E sec", t);
    const size_t box = find_line(out, stamp);
    ASSERT_LT(box, out.size()) << stamp;
    const std::vector<std::string> after(out.begin() + static_cast<long>(box), out.end());
    const size_t in_place = find_line(after, "    Tracer # 1 - SOLUT:");
    ASSERT_LT(in_place + 1, after.size());
    const double total = field(after[in_place], 25, 44), liquid = field(after[in_place], 51, 70);
    const double solid = field(after[in_place + 1], 51, 70);
    const double M = 1.0e-10 / lambda * (1.0 - std::exp(-lambda * t));
    EXPECT_NEAR(total, M, 1e-4 * M) << t;
    EXPECT_NEAR(solid / liquid, ratio, 1e-12) << t;
  }
}

// The tracer column: Pu-241 from the inlet held at 1e-9 and its daughter
// Am-241 in 20 cells of 1 m, each in its own steps of 5e6 s, against the
// implicit upwind scheme solved in the test (held_phase_column.h): the
// retarded mass rho phi R per unit mass fraction, decay, the dispersive
// conductance (rho A phi tau D0 + aL q)/dx with the Millington-Quirk
// tortuosity phi^(1/3), and for Am-241 the in-growth
// l_Pu Dt (M_Am/M_Pu) rho phi R_Pu X_Pu of each step. The printouts come at
// the print times and at the end.
TEST(Examples, DecayColumn) {
  const TracerResult r = run_tracer_deck(read_source_file("examples/decay_column.deck"), 2);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 6.3e8);
  ASSERT_EQ(r.FLO.size(), 21u);
  const double q = std::fabs(r.FLO[0]), rho = 1000.0, phi = 0.3, Dt = 5.0e6;
  EXPECT_NEAR(q / (rho * phi), 1.0e-7, 1.0e-12);
  const double solid = rho * (1.0 - phi) * 2650.0, tau = std::cbrt(phi);
  const double Kd[2] = {2.0e-4, 5.0e-4}, half_life[2] = {4.51e8, 1.363e10};
  std::vector<std::vector<double>> parent;
  for (int n = 0; n < 2; ++n) {
    HeldPhaseColumn scheme{.cells = 20,
                           .steps = 126,
                           .C0 = n == 0 ? 1.0e-9 : 0.0,
                           .a = rho * phi + solid * Kd[n],
                           .f = Dt,
                           .q = q,
                           .c = rho * phi * tau * 1.0e-9 + 0.5 * q,
                           .l = Dt * std::log(2.0) / half_life[n]};
    if (n == 1) {
      const double a_parent = rho * phi + solid * Kd[0];
      for (const std::vector<double>& Xp : parent) {
        std::vector<double> gain(Xp.size());
        for (size_t i = 0; i < Xp.size(); ++i)
          gain[i] = Dt * std::log(2.0) / half_life[0] * a_parent * Xp[i];  // M_Am = M_Pu
        scheme.in_growth.push_back(gain);
      }
    }
    std::vector<double> X, S;
    scheme.run(X, S, n == 0 ? &parent : nullptr);
    for (int i = 1; i <= 20; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "COL%2d", i);
      EXPECT_NEAR(r.at.at(name).XTR[n], X[i], 1.0e-8 * 1.0e-9) << name << ", tracer " << n + 1;
      EXPECT_NEAR(r.at.at(name).SORB1[n], solid * Kd[n] * X[i], 1.0e-8 * solid * Kd[n] * 1.0e-9)
          << name << ", tracer " << n + 1;
    }
  }
  // Each tracer printed at 1.5e8 s, 3e8 s and the end.
  for (const char* n : {"Tracer # 1: PU241(S)", "Tracer # 2: AM241(S)"}) {
    std::vector<std::string> times;
    for (const std::string& l : lines(r.run().out))
      if (l.find(n) != std::string::npos) times.push_back(l.substr(l.find("Time_t =") + 9, 12));
    EXPECT_EQ(times, (std::vector<std::string>{"1.500000E+08", "3.000000E+08", "6.300000E+08"}))
        << n;
  }
}

// The De Hoog column: every printout that its print fractions ask for
// inside the windows, the one that lies before its window refused, and a
// solute that fills the column from its inlet: the mass in place grows from
// printout to printout, the mass fractions lie between 0 and the inlet's
// and fall along the column, and the kinetically sorbed amounts stay below
// their equilibrium with the water (Kd times the solid factor), which a
// rising concentration keeps ahead of them.
TEST(Examples, DeHoogColumn) {
  const TracerResult r = run_tracer_deck(read_source_file("examples/dehoog.deck"), 1);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  const std::string& out = r.run().out;
  EXPECT_EQ(r.time, 9.4608e7);
  double previous = 0;
  for (double years : {0.6, 0.8, 1.0, 1.2, 1.6, 2.0, 2.4, 3.0}) {
    char time[48];
    std::snprintf(time, sizeof time, "THE TIME IS %12.5E SECONDS", years * 3.1536e7);
    const size_t at = out.find(time);
    ASSERT_NE(at, std::string::npos) << years;
    const size_t block = out.find("Tracer # 1 - SOLUT: ", at);
    const double mass = std::stod(out.substr(block + 20, 20));
    EXPECT_GT(mass, previous) << years;
    previous = mass;
  }
  EXPECT_NE(out.find("The requested printout time t = 5.67648E+07 s"), std::string::npos);
  const double sorbing = 0.65 * 2650.0 * 1000.0 * 2.0e-4;
  double upstream = 1.0e-6;
  for (int i = 1; i <= 30; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "COL%2d", i);
    const TracerValues& v = r.at.at(name);
    EXPECT_GT(v.XTR[0], 0.0) << name;
    EXPECT_LT(v.XTR[0], upstream) << name;
    EXPECT_GT(v.SORB1[0], 0.0) << name;
    EXPECT_LT(v.SORB1[0], sorbing * v.XTR[0]) << name;
    upstream = v.XTR[0];
  }
}

}  // namespace
}  // namespace mirtal::deck_test
