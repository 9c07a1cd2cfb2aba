// Two closed cells (1 m3, porosity 0.35, grains of 2650 kg/m3: water content
// A = 350 kg/m3, solid factor b2 = 0.65 * 2650 * 1000) and three Stehfest
// windows of 1e8 s. A parent (half-life 1.386294e8 s) sorbs slowly, by the
// linear kinetic model (Kd 1e-4 m3/kg, rate 1e-8 1/s: gain g = b2 Kd k, release
// k), into its daughter (half-life 3.465736e8 s, Kd 2e-5 m3/kg in
// equilibrium). Cell 1 starts with both, the parent's sorbed amount
// 0.03 kg/m3 of its own; cell 2 starts empty and gets 1e-9 kg/s of the
// parent from a source that gives the tracer's mass rate directly. The flow,
// at rest, is declared steady: its first step is 1e3 s long, and the first
// window still runs from the start to the first print time.
//
// Over a window from X0, S0 each cell's balances in Laplace space are
//   (s + l)(A F + S) = A X0 + S0 + r/s,  S = sigma F + S0 R,
//   R = 1/(s + l + k), sigma = g R,
// and for the daughter, which gains l_P (M_D/M_P) of the parent's amount,
//   (A + sigma_D)((s + l_D) F_D - X_D0) = l_P (M_D/M_P)(A F + S).
// In the time domain the parent's whole amount M obeys M' = -l M + r, and
// the daughter's amount gains l_P (M_D/M_P) M: closed forms whatever the
// kinetics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "decks/laplace_deck.h"

namespace mirtal::deck_test {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kA = 350.0, kB2 = 0.65 * 2650.0 * 1000.0;
constexpr double kG = kB2 * 1.0e-4 * 1.0e-8, kK = 1.0e-8, kSigmaD = kB2 * 2.0e-5;
constexpr double kRate = 1.0e-9, kT = 1.0e8, kRatio = 234.0 / 238.0;
const double kLP = 0.6931471805599453 / 1.386294e8, kLD = 0.6931471805599453 / 3.465736e8;

// A cell's values: the parent's dissolved and sorbed amounts, the daughter's.
struct Cell {
  double XP, SP, XD;
};

// The Stehfest sums over a window from c, with the parent's source r.
struct Sums {
  StehfestSum XP, SP, XD;
};
Sums window(const std::vector<double>& V, const Cell& c, double r) {
  const std::vector<StehfestSum> s = stehfest_sums(V, kT, [&](double s) {
    const double R = 1.0 / (s + kLP + kK), sigma = kG * R, q = s + kLP;
    const double F = (kA * c.XP + c.SP - q * c.SP * R + r / s) / (q * (kA + sigma));
    const double M = kA * F + sigma * F + c.SP * R;
    const double FD = ((kA + kSigmaD) * c.XD + kLP * kRatio * M) / ((kA + kSigmaD) * (s + kLD));
    return std::vector<double>{F, sigma * F, c.SP * R, FD};
  });
  // The two parts of the kinetic phase are summed apart.
  return {s[0], {s[1].value + s[2].value, s[1].magnitude + s[2].magnitude}, s[3]};
}

// The program's value against the sum: the sum's rounding, and the 9 or 13
// digits of what it printed and of the start it was given.
void expect_sum(double got, const StehfestSum& want, double digits, const std::string& what) {
  EXPECT_NEAR(got, want.value, 32 * kEps * want.magnitude + digits * std::fabs(want.value)) << what;
}

TEST(StehfestCells, WindowsOfAKineticParentItsDaughterAndAMassRateSource) {
  const TracerResult r = read_tracer_files(
      run_deck(read_source_file("tests/decks/stehfest_cells/stehfest_cells.deck"),
               {{"SAVECON_0a.txt", savecon_text({0.0, 0.0})}}),
      2);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  EXPECT_EQ(r.time, 3.0 * kT);
  const std::vector<double> V = stehfest_weights_of(18);
  const std::string names[2] = {"CEL 1", "CEL 2"};
  const double source[2] = {0.0, kRate};
  Cell start[2] = {{4.0e-5, 0.03, 1.0e-6}, {0.0, 0.0, 0.0}};
  const double M0 = kA * 4.0e-5 + 0.03, MD0 = (kA + kSigmaD) * 1.0e-6;

  for (int w = 1; w <= 3; ++w) {
    SCOPED_TRACE("window " + std::to_string(w));
    const double t = w * kT;
    const PrintedValues p = printed_at(r.run().out, t);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(names[i]);
      // Each window starts from what the one before left, as printed.
      const double digits = w == 1 ? 0.0 : 1e-8;
      const Sums s = window(V, start[i], source[i]);
      Cell got;
      if (w < 3) {
        ASSERT_EQ(p.X.at(names[i]).size(), 2u);
        got = {p.X.at(names[i])[0], p.S1.at(names[i])[0], p.X.at(names[i])[1]};
        expect_sum(got.XP, s.XP, digits + 5e-9, "parent");
        expect_sum(got.SP, s.SP, digits + 5e-9, "parent sorbed");
        expect_sum(got.XD, s.XD, digits + 5e-9, "daughter");
        EXPECT_NEAR(p.S1.at(names[i])[1], kSigmaD * got.XD, 5e-9 * kSigmaD * got.XD);
      } else {
        const TracerValues& v = r.at.at(names[i]);
        got = {v.XTR[0], v.SORB1[0], v.XTR[1]};
        expect_sum(got.XP, s.XP, digits, "parent");
        expect_sum(got.SP, s.SP, digits, "parent sorbed");
        expect_sum(got.XD, s.XD, digits, "daughter");
      }
      start[i] = got;

      // The time domain: the parent's amount decays in cell 1 and builds up
      // toward r/l in cell 2, with the daughter's after it.
      const double eP = std::exp(-kLP * t), eD = std::exp(-kLD * t);
      const double M = i == 0 ? M0 * eP : kRate / kLP * (1.0 - eP);
      const double MD = i == 0 ? MD0 * eD + kLP * kRatio * M0 * (eP - eD) / (kLD - kLP)
                               : kRatio * kRate * ((1.0 - eD) / kLD - (eP - eD) / (kLD - kLP));
      EXPECT_NEAR(kA * got.XP + got.SP, M, 1e-4 * M) << "parent's amount";
      EXPECT_NEAR((kA + kSigmaD) * got.XD, MD, 1e-4 * MD) << "daughter's amount";
    }
    // The source gives its mass rate in every window.
    if (w < 3)
      EXPECT_NE(r.run().out.find(" ---   Cell Mass Fraction = " + test::E(p.X.at("CEL 2")[0], 15, 8) +
                                 "   Tracer Injection Rate =  1.00000000E-09 kg/s"),
                std::string::npos);
  }
}

}  // namespace
}  // namespace mirtal::deck_test
