// The tracer mass balance of a column with sources and an outflow boundary,
// from the listing alone. Water enters the top cell of a vertical column of
// ten cells, a little more with a source that also injects the parent at a
// fixed mass rate, a well in the sixth cell produces, and the rest leaves
// through the boundary element "BT  1" below the last cell. A parent (half-
// life 1.5e9 s) and its daughter (3e9 s), both sorbing (Kd 1e-4 and 2e-4
// m3/kg) and dispersing, with trapezoidal decay (IDFACT 1), in a flow
// declared steady; the tracers take one step of Dt = 1e8 s per flow step.
//
// Each step k, from the masses in place M (the balances), the flux across
// the bottom boundary F (the tracer printout with MOP(22) = 9) and the mass
// fraction X6 of the producing cell (the tracer distribution), balances
// to the precision the listing prints them with:
//   M_k - M_k-1 + l Dt (M_k + M_k-1)/2
//     = Dt (injected - q6 X6_k - F_k) [+ l_p Dt M_d/M_p (Mp_k + Mp_k-1)/2],
// the in-growth for the daughter. The direct solver leaves no residual of
// the linear steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "decks/column_deck.h"

namespace mirtal::deck_test {
namespace {

struct Printed {
  double time = 0;   // Time_t of the tracer printout, or the balance time
  double value = 0;  // the tracer's total in place, or its bottom flux
  double X6 = 0;     // tracer printout: mass fraction of the producing cell
};

// The listing's balances (totals in place, per tracer) and tracer
// printouts (bottom flux and producing cell, per tracer), in order.
struct Listing {
  std::vector<Printed> in_place[2], printout[2];
};

Listing read_listing(const std::string& out) {
  Listing l;
  const std::vector<std::string> v = lines(out);
  double balance_time = 0.0;
  int printing = 0;  // the tracer whose printout is being read, from 1
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string& s = v[i];
    if (s.find("THE TIME IS ") != std::string::npos && s.find("[KCYC,ITER]") != std::string::npos)
      balance_time = std::stod(s.substr(s.find("THE TIME IS ") + 12, 12));
    if (s == " TRACER MASS IN PLACE") {
      for (int n = 0; n < 2; ++n)
        l.in_place[n].push_back({balance_time, std::stod(v.at(i + 1 + 3 * n).substr(24, 20)), 0});
    }
    if (s.rfind("*   Tracer # ", 0) == 0) {
      printing = std::stoi(s.substr(13, 2));
      l.printout[printing - 1].push_back(
          {std::stod(s.substr(s.find("Time_t =") + 8, 13)), 0.0, 0.0});
    }
    if (printing > 0 && s.rfind("  C00 6", 0) == 0)
      l.printout[printing - 1].back().X6 = std::stod(s.substr(37, 15));
    if (printing > 0 && s.rfind(" TOTAL FLUX ACROSS BOTTOM BOUNDARY      :", 0) == 0)
      l.printout[printing - 1].back().value = std::stod(s.substr(41, 20));
  }
  return l;
}

std::string source(const std::string& cell, const std::string& name, double rate,
                   const std::vector<double>& fractions) {
  char ntr[8];
  std::snprintf(ntr, sizeof ntr, "%2d", static_cast<int>(fractions.size()));
  std::string s = cell + name + std::string(25, ' ') + "MASS " + e10(rate) + std::string(20, ' ') +
                  (fractions.empty() ? "" : ntr) + "\n";
  for (double f : fractions) s += e20(f);
  return fractions.empty() ? s : s + "\n";
}

TEST(TracerBalance, InPlaceDecayedOutAndInCloseToPrintPrecision) {
  const double Dt = 1.0e8, q_in = 1.0e-6, q_direct = 1.0e-8, q6 = -2.0e-7, rate = -5.0e-13;
  const double X_in[2] = {1.0e-6, 5.0e-7};
  const double half_life[2] = {1.5e9, 3.0e9}, M[2] = {238.0, 234.0};
  const int steps = 30;
  ColumnDeck col;
  col.title = "Tracer balance: a column with sources, a well and an outflow boundary";
  col.direction = 3;
  col.inlet = "";
  col.outlet = "BT  1";
  col.outlet_XTR = {0.0, 0.0};
  col.KDATA = 2;
  col.MCYPR = 1;
  col.MOP = "000000000000000000001900";  // MOP(21) = 1, MOP(22) = 9
  col.DELTEN = col.DELTMX = Dt;
  col.TIMAX = steps * Dt;
  col.dimension_tracers = 2;
  col.tracr =
      "TRACR\n    2 9999    5    steady0\n0 0 1 9 0 5.        0.1       CT C\n"
      "PARENSOP  1  0  1  0  1  0    0.        1.5E9     238.      1.E-6\n"
      "  1 10   01.E-4\n0.5       0.        1.\n"
      "DAUGHSOD  1  0  0  0  1  1    0.        3.E9      234.      1.E-6\n"
      "  1 10   02.E-4\n0.5       0.        1.\n";
  col.gener = "GENER\n" + source("C00 1", "INJ 1", q_in, {X_in[0], X_in[1]}) +
              source("C00 3", "DIR 1", q_direct, {rate, 0.0}) + source("C00 6", "PRO 1", q6, {}) +
              "\n";
  const DeckResult r = run_deck(col.deck());
  ASSERT_EQ(r.run.status, 0) << r.run.err;
  Listing l = read_listing(r.run.out);

  const double injected[2] = {q_in * X_in[0] + std::fabs(rate), q_in * X_in[1]};
  for (int n = 0; n < 2; ++n) {
    const double lambda = std::log(2.0) / half_life[n];
    // One printout per step; the balances at the start, at the declaration of
    // the steady flow and at every step.
    ASSERT_EQ(l.printout[n].size(), static_cast<size_t>(steps)) << "tracer " << n + 1;
    ASSERT_EQ(l.in_place[n].size(), static_cast<size_t>(steps + 2)) << "tracer " << n + 1;
    EXPECT_EQ(l.in_place[n][0].value, 0.0);
    EXPECT_EQ(l.in_place[n][1].value, l.in_place[n][2].value);
    l.in_place[n].erase(l.in_place[n].begin() + 1);
    for (int k = 1; k <= steps; ++k) {
      const Printed& p = l.printout[n][k - 1];
      EXPECT_NEAR(p.time, k * Dt, 1.0e-6 * k * Dt);
      const double now = l.in_place[n][k].value, before = l.in_place[n][k - 1].value;
      EXPECT_NEAR(l.in_place[n][k].time, k * Dt, 1.0e-5 * k * Dt);
      const double decayed = lambda * Dt * (now + before) / 2.0;
      double gained = 0.0;
      if (n == 1) {
        const double parent = (l.in_place[0][k].value + l.in_place[0][k - 1].value) / 2.0;
        gained = std::log(2.0) / half_life[0] * Dt * M[1] / M[0] * parent;
      }
      const double produced = Dt * std::fabs(q6) * p.X6, out = Dt * p.value;
      const double residual = now - before + decayed - gained - Dt * injected[n] + produced + out;
      // 14 digits of the masses and the flux, 9 of the producing cell.
      const double precision =
          1.0e-13 * (std::fabs(now) + std::fabs(before) + decayed + gained + out) +
          1.0e-8 * produced;
      EXPECT_LE(std::fabs(residual), precision) << "tracer " << n + 1 << ", step " << k;
      // Every term takes part.
      EXPECT_GT(decayed, 0.0);
      EXPECT_GT(produced, 0.0);
      EXPECT_GT(out, 0.0);
    }
  }
}

}  // namespace
}  // namespace mirtal::deck_test
