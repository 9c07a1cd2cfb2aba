// The flow decks of examples/ keep running: status 0, and the mass balance
// that each describes (everything injected or infiltrated crosses every
// connection). The pressure of the injection strip falls by one Darcy step
// Q mu dx / (rho k A) per cell; with the default water properties rho
// varies by 1e-4 over the strip, which bounds the spread of the steps.
// The injection strip's plot files give that fall against the distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decks/flow_deck.h"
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
