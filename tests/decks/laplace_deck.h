// Tracer decks in Laplace space run end to end: the files such a run reads
// besides the deck (the SAVECON flows, a VELOC flow field to replay), the
// tracer tables the listing prints at each print time, and what the
// references of these decks are made of: the Stehfest weights, the sum of a
// transform with the size of its terms, a tridiagonal solve.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "decks/tracer_deck.h"
#include "laplace/stehfest.h"

namespace mirtal::deck_test {

// A SAVECON file: one record (A10,A15,E20.15) per connection.
inline std::string savecon_text(const std::vector<double>& flows) {
  std::string t;
  for (double f : flows) {
    char field[32];
    std::snprintf(field, sizeof field, "%20.12E", f);
    t += "CONNECTION" + std::string(15, ' ') + field + "\n";
  }
  return t;
}

// A VELOC file of `n` connections that all carry the same flow results
// (FLO kg/s, pore velocity VEL and Darcy flux FLUXD, m/s), area 1 and the
// first element upstream: (4(E17.10,1X),E8.2).
inline std::string veloc_text(int n, double FLO, double VEL, double FLUXD) {
  char r[96];
  std::snprintf(r, sizeof r, "%17.10E %17.10E %17.10E %17.10E %8.2E\n", FLO, VEL, FLUXD, 1.0, 1.0);
  std::string t;
  for (int c = 0; c < n; ++c) t += r;
  return t;
}

// The tracer tables of the listing at time t (as its box gives Time_t, 7
// digits): for each element name, per table at t in order, its mass fraction
// X (columns 38-52) and primary held amount (columns 59-73).
struct PrintedValues {
  std::map<std::string, std::vector<double>> X, S1;
};
inline PrintedValues printed_at(const std::string& listing, double t) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "Time_t = %.6E sec", t);
  PrintedValues v;
  const std::vector<std::string> L = lines(listing);
  for (size_t i = 0; i < L.size(); ++i) {
    if (L[i].find("T R A C E R    D I S T R I B U T I O N") == std::string::npos) continue;
    if (i + 2 >= L.size() || L[i + 2].find(stamp) == std::string::npos) continue;
    size_t r = i + 3;
    while (r < L.size() && L[r].find("ELEMENT   INDEX") == std::string::npos) ++r;
    for (r += 3; r < L.size() && L[r].size() >= 73; ++r) {
      const std::string name = L[r].substr(2, 5);
      v.X[name].push_back(std::stod(L[r].substr(37, 15)));
      v.S1[name].push_back(std::stod(L[r].substr(58, 15)));
    }
  }
  return v;
}

// The Stehfest weights of N terms (checked against their exact values by
// the tests of the weights).
inline std::vector<double> stehfest_weights_of(int N) {
  RunState rs;
  rs.trc.NITR = N;
  const LaplaceWork& w = stehfest_weights(rs);
  std::vector<double> V;
  for (int k = 1; k <= N; ++k) V.push_back(w.VSTEHF(k));
  return V;
}

// ln2/T sum_k V(k) F(s_k), and ln2/T sum_k |V(k) F(s_k)|: what a relative
// error of each F(s_k) becomes in the sum.
struct StehfestSum {
  double value = 0, magnitude = 0;
};
inline double stehfest_s(double T, int k) { return 0.6931471805599453 * (1.0 / T) * k; }

// The sums for every component of a vector-valued transform.
inline std::vector<StehfestSum> stehfest_sums(const std::vector<double>& V, double T,
                                              const std::function<std::vector<double>(double)>& F) {
  std::vector<StehfestSum> r;
  for (size_t k = 1; k <= V.size(); ++k) {
    const std::vector<double> f = F(stehfest_s(T, static_cast<int>(k)));
    if (r.empty()) r.resize(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
      r[i].value += V[k - 1] * f[i];
      r[i].magnitude += std::fabs(V[k - 1] * f[i]);
    }
  }
  const double c = 0.6931471805599453 / T;
  for (StehfestSum& s : r) {
    s.value *= c;
    s.magnitude *= c;
  }
  return r;
}

// Solves the tridiagonal system lower(i) x(i-1) + diag(i) x(i) + upper(i) x(i+1) = rhs(i).
inline std::vector<double> tridiagonal(std::vector<double> lower, std::vector<double> diag,
                                       std::vector<double> upper, std::vector<double> rhs) {
  const size_t n = diag.size();
  for (size_t i = 1; i < n; ++i) {
    const double m = lower[i] / diag[i - 1];
    diag[i] -= m * upper[i - 1];
    rhs[i] -= m * rhs[i - 1];
  }
  std::vector<double> x(n);
  x[n - 1] = rhs[n - 1] / diag[n - 1];
  for (size_t i = n - 1; i-- > 0;) x[i] = (rhs[i] - upper[i] * x[i + 1]) / diag[i];
  return x;
}

}  // namespace mirtal::deck_test
