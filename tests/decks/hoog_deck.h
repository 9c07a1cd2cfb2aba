// De Hoog decks run end to end, and what their checks share: the listing's
// tracer tables and balances at a time, and the inversion itself, applied by
// the test to transforms it computes on its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "decks/tracer_deck.h"
#include "laplace/dehoog_inversion.h"
#include "support/dehoog_tables.h"

namespace mirtal::deck_test {

using cplx = std::complex<double>;

// The tables of the inversion for order M.
struct Inversion {
  RunState rs;
  int count;
  explicit Inversion(int M) : count(2 * M) { EXPECT_TRUE(test::allocate_dehoog_tables(rs.lap, M)); }
  // p_k of a window of length T.
  cplx p(double T, int k) const { return {6.0 / T, k * std::numbers::pi / T}; }
  // The quantity whose transforms at p_0..p_2M are `a` (k = 0 not halved),
  // at the local times tau.
  std::vector<double> invert(std::vector<cplx> a, double T, const std::vector<double>& tau) {
    a[0] *= 0.5;
    HQDALG(rs, a, count);
    std::vector<double> f;
    for (double t : tau) {
      double v = 0;
      EXPECT_TRUE(HINVRT(rs, t, T, count, 6.0 / T, 0.0, v));
      f.push_back(v);
    }
    return f;
  }
};

// The damped Fourier series of the method is that of the history's periodic
// extension: at tau it gives f(tau) + e^-12 f(tau + 2T), up to the
// truncation of the continued fraction (1e-9 of the value at M = 10).
inline constexpr double kAliasing = 6.14421235332821e-06;  // e^(-2 gamma T), gamma T = 6

// One row of an intermediate or print-time element table: X, the two held
// amounts (the models' columns skipped).
struct TableRow {
  double X = -1, S1 = -1, S2 = -1;
};

// Tracer n's table row of element `name` in the tracer printout whose box
// shows Time_t = t (the first such box from `from`); X = -1 when none.
inline TableRow table_row(const std::string& listing, int n, double t, const std::string& name,
                          size_t from = 0) {
  char head[64], time[32];
  std::snprintf(head, sizeof head, "Tracer #%2d: ", n);
  std::snprintf(time, sizeof time, "Time_t =%14.7E sec", t);
  size_t p = from;
  for (;;) {
    p = listing.find(head, p);
    if (p == std::string::npos) return {};
    const size_t eol = listing.find('\n', p);
    if (listing.substr(p, eol - p).find(time) != std::string::npos) break;
    p = eol;
  }
  const size_t row = listing.find("\n  " + name + " ", p);
  TableRow r;
  int e = 0, m1 = 0, m2 = 0;
  double relative = 0, total = 0;
  std::sscanf(listing.c_str() + row + 8, "%d %lf %lf (%d)%lf (%d)%lf %lf", &e, &relative, &r.X,
              &m1, &r.S1, &m2, &r.S2, &total);
  return r;
}

// The total of tracer n (`name`, 5 characters) in place on the balance made
// at time t; -1 when there is none.
inline double balance_total(const std::string& listing, int n, const std::string& name,
                            double t) {
  char time[64], block[64];
  std::snprintf(time, sizeof time, "THE TIME IS %12.5E SECONDS", t);
  std::snprintf(block, sizeof block, "Tracer #%2d - %s: ", n, name.c_str());
  const size_t at = listing.find(time);
  if (at == std::string::npos) return -1.0;
  const size_t b = listing.find(block, listing.find("TRACER MASS IN PLACE", at));
  return std::stod(listing.substr(b + std::string(block).size(), 20));
}

}  // namespace mirtal::deck_test
