// A closed cell (1 m3, porosity 0.35, saturated, no flow to its boundary
// cell, and a tortuosity of 1e-9 that keeps the colloid's Brownian
// diffusion from it) through three De Hoog windows, [0, 3e4], [3e4, 8e4] and
// [8e4, 1.5e5] s, with the print fraction 0.5. Per unit volume, with the
// water A = rho phi = 350 kg and the solid factor b = (1 - phi) rho_s rho,
//   parent    A X_P' = -lP A X_P - g_P X_P + k_P S_P,  S_P' = g_P X_P - (k_P + lP) S_P
//   daughter  A X_D' = -lD A X_D - g_D X_D + k_D S_D + lP (M_D/M_P)(A X_P + S_P),
//             S_D' = g_D X_D - (k_D + lD) S_D
//   colloid   A C' = -g_C C + k_C F,  F' = g_C C - k_C F
// (linear kinetic sorption, g = b Kd k; kinetic filtration with given
// rates, g = b k+), all of it from their initial amounts, sorbed ones
// included. The test carries the closed-form solution over each window as
// the inversion sees it (from what the window before left, with the
// images of the series), so that every value the run prints is checked to
// the truncation of the method.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decks/hoog_deck.h"

namespace mirtal::deck_test {
namespace {

using L = long double;

// e^(K t) y, K n x n row by row (Taylor series with scaling and squaring).
std::vector<double> evolve(const std::vector<L>& K, double t, const std::vector<double>& y) {
  const size_t n = y.size();
  L norm = 0;
  for (L v : K) norm = std::max(norm, std::fabs(v * t));
  int squarings = 0;
  while (norm > 0.05L) norm /= 2, ++squarings;
  const L h = t / std::ldexp(1.0L, squarings);
  std::vector<L> E(n * n, 0), term(n * n, 0);
  for (size_t i = 0; i < n; ++i) E[i * n + i] = term[i * n + i] = 1;
  for (int k = 1; k <= 30; ++k) {
    std::vector<L> next(n * n, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t m = 0; m < n; ++m)
        for (size_t j = 0; j < n; ++j) next[i * n + j] += term[i * n + m] * K[m * n + j] * h / k;
    term = next;
    for (size_t q = 0; q < n * n; ++q) E[q] += term[q];
  }
  for (int s = 0; s < squarings; ++s) {
    std::vector<L> F(n * n, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t m = 0; m < n; ++m)
        for (size_t j = 0; j < n; ++j) F[i * n + j] += E[i * n + m] * E[m * n + j];
    E = F;
  }
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) {
    L s = 0;
    for (size_t j = 0; j < n; ++j) s += E[i * n + j] * y[j];
    out[i] = static_cast<double>(s);
  }
  return out;
}

// What the inversion shows of the history from y at tau into a window of
// length T.
std::vector<double> shown(const std::vector<L>& K, double tau, double T,
                          const std::vector<double>& y) {
  std::vector<double> v = evolve(K, tau, y);
  const std::vector<double> image = evolve(K, tau + 2 * T, y);
  for (size_t i = 0; i < v.size(); ++i) v[i] += kAliasing * image[i];
  return v;
}

constexpr double kA = 1000.0 * 0.35, kB = 0.65 * 2650.0 * 1000.0;
const double kLP = 0.6931471805599453 / 34657.359, kLD = 0.6931471805599453 / 138629.44;
constexpr double kGP = kB * 1.0e-3 * 1.0e-5, kKP = 1.0e-5;
constexpr double kGD = kB * 5.0e-4 * 2.0e-5, kKD = 2.0e-5;
constexpr double kGC = kB * 1.0e-8, kKC = 1.0e-5;

// (X_P, S_P, X_D, S_D) and (C, F).
std::vector<L> chain_matrix() {
  const L r = 234.0L / 238.0L;
  return {-kLP - kGP / kA, kKP / kA, 0, 0,
          kGP, -(kKP + kLP), 0, 0,
          kLP * r, kLP * r / kA, -kLD - kGD / kA, kKD / kA,
          0, 0, kGD, -(kKD + kLD)};
}
std::vector<L> colloid_matrix() { return {-kGC / kA, kKC / kA, kGC, -kKC}; }

TEST(HoogCells, KineticPhasesChainAndColloidOverThreeWindows) {
  const std::string deck = read_source_file("tests/decks/hoog_cells/hoog_cells.deck");
  const TracerResult r = run_tracer_deck(deck, 3);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  const std::string& out = r.run().out;
  EXPECT_EQ(r.time, 1.5e5);

  const std::vector<L> chain = chain_matrix(), colloid = colloid_matrix();
  std::vector<double> y = {1.0e-3, 0.05, 2.0e-4, 0.01}, c = {1.0e-6, 2.0e-4};
  const double ends[3] = {3.0e4, 8.0e4, 1.5e5};
  double start = 0;
  int window = 0;
  for (double end : ends) {
    ++window;
    const double T = end - start, t = 0.5 * end, tau = t - start;
    const std::string at = "window " + std::to_string(window);
    if (tau > 0) {
      // The print fraction inside the window: the tables of the three
      // tracers, and the parent's balance, at t.
      const std::vector<double> v = shown(chain, tau, T, y), w = shown(colloid, tau, T, c);
      const TableRow P = table_row(out, 1, t, "CEL 1"), D = table_row(out, 2, t, "CEL 1"),
                     C = table_row(out, 3, t, "CEL 1");
      EXPECT_NEAR(P.X, v[0], 1e-8 * v[0]) << at;
      EXPECT_NEAR(P.S1, v[1], 1e-8 * v[1]) << at;
      EXPECT_NEAR(D.X, v[2], 1e-8 * v[2]) << at;
      EXPECT_NEAR(D.S1, v[3], 1e-8 * v[3]) << at;
      EXPECT_NEAR(C.X, w[0], 1e-8 * w[0]) << at;
      EXPECT_NEAR(C.S1, w[1], 1e-8 * w[1]) << at;
      const double mass = kA * v[0] + v[1];
      EXPECT_NEAR(balance_total(out, 1, "PAREN", t), mass, 1e-10 * mass) << at;
    } else {
      // 0.5 of 1.5e5 lies before the last window: refused for each tracer,
      // with no balance.
      char refused[96];
      std::snprintf(refused, sizeof refused, "The requested printout time t =%12.5E s", t);
      size_t count = 0;
      for (size_t p = out.find(refused); p != std::string::npos; p = out.find(refused, p + 1))
        ++count;
      EXPECT_EQ(count, 3u) << at;
      EXPECT_EQ(balance_total(out, 1, "PAREN", t), -1.0) << at;
    }
    y = shown(chain, T, T, y);
    c = shown(colloid, T, T, c);
    start = end;
  }

  const TracerValues& v = r.at.at("CEL 1");
  EXPECT_NEAR(v.XTR[0], y[0], 1e-9 * y[0]);
  EXPECT_NEAR(v.SORB1[0], y[1], 1e-9 * y[1]);
  EXPECT_NEAR(v.XTR[1], y[2], 1e-9 * y[2]);
  EXPECT_NEAR(v.SORB1[1], y[3], 1e-9 * y[3]);
  EXPECT_NEAR(v.XTR[2], c[0], 1e-9 * c[0]);
  EXPECT_NEAR(v.SORB1[2], c[1], 1e-9 * c[1]);
  // The boundary cell holds its state (BoundB CT).
  for (int n = 0; n < 3; ++n) EXPECT_EQ(r.at.at("BND 1").XTR[size_t(n)], 0.0);

  // The colloid takes two passes over each window, the solutes one: the
  // counts in the intermediate printout of the second window and in the
  // printout at the end.
  for (const char* box : {"Tracer # 1: PAREN(S)  NTRDLT =    2", "Tracer # 3: COLL (T)  NTRDLT =    4",
                          "Tracer # 1: PAREN(S)  NTRDLT =     3", "Tracer # 3: COLL (T)  NTRDLT =     6"})
    EXPECT_NE(out.find(box), std::string::npos) << box;
  // The frozen flow's box, once, from the De Hoog executive of the first
  // window (with its flow printout before it).
  const std::string box = "T H E   F L O W   F I E L D   I S   T I M E - I N V A R I A N T";
  EXPECT_NE(out.find(box), std::string::npos);
  EXPECT_EQ(out.find(box, out.find(box) + 1), std::string::npos);
}

}  // namespace
}  // namespace mirtal::deck_test
