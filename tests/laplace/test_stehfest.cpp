// Stehfest weights against their exact rational values, and the inversion
// of transforms whose originals are known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "laplace/stehfest.h"

namespace mirtal {
namespace {

using i128 = __int128;
constexpr double kEps = std::numeric_limits<double>::epsilon();

i128 binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  i128 r = 1;
  for (int j = 1; j <= k; ++j) r = r * (n - k + j) / j;
  return r;
}

i128 factorial(int n) {
  i128 r = 1;
  for (int j = 2; j <= n; ++j) r *= j;
  return r;
}

// h! V(i), i = 1..N (index 0 unused): the defining sum rearranged into
// binomials, V(i) = (-1)^(h+i)/h! * sum_k k^(h+1) C(h,k) C(2k,k) C(k,i-k),
// which makes every term an integer.
std::vector<i128> scaled_weights(int N) {
  const int h = N / 2;
  std::vector<i128> w(static_cast<size_t>(N) + 1, 0);
  for (int i = 1; i <= N; ++i) {
    i128 sum = 0;
    for (int k = (i + 1) / 2; k <= std::min(i, h); ++k) {
      i128 power = 1;
      for (int j = 0; j <= h; ++j) power *= k;
      sum += power * binomial(h, k) * binomial(2 * k, k) * binomial(k, i - k);
    }
    w[static_cast<size_t>(i)] = (h + i) % 2 == 0 ? sum : -sum;
  }
  return w;
}

std::vector<long double> exact_weights(int N) {
  const std::vector<i128> w = scaled_weights(N);
  const long double hf = static_cast<long double>(factorial(N / 2));
  std::vector<long double> v(w.size(), 0.0L);
  for (size_t i = 1; i < w.size(); ++i) v[i] = static_cast<long double>(w[i]) / hf;
  return v;
}

const LaplaceWork& weights_for(RunState& rs, int N) {
  rs.trc.NITR = N;
  return stehfest_weights(rs);
}

TEST(StehfestWeights, TenTermsAreThePublishedRationals) {
  struct Rational { i128 p, q; };
  const Rational published[10] = {{1, 12},      {-385, 12},    {1279, 1},     {-46871, 3},
                                  {505465, 6},  {-473915, 2},  {1127735, 3},  {-1020215, 3},
                                  {328125, 2},  {-65625, 2}};
  RunState rs;
  const LaplaceWork& w = weights_for(rs, 10);
  ASSERT_EQ(w.NSTEHF, 10);
  const std::vector<i128> scaled = scaled_weights(10);
  for (int i = 1; i <= 10; ++i) {
    const Rational r = published[i - 1];
    // The reference of the other tests agrees exactly: 5! V(i) q = 5! p.
    EXPECT_TRUE(scaled[static_cast<size_t>(i)] * r.q == 120 * r.p) << "V(" << i << ")";
    const long double exact = static_cast<long double>(r.p) / static_cast<long double>(r.q);
    EXPECT_LE(std::fabs((w.VSTEHF(i) - exact) / exact), 4 * kEps) << "V(" << i << ")";
  }
}

TEST(StehfestWeights, EveryEvenCountGivesTheExactWeightsAndTheirIdentities) {
  // lcm(1..20): makes sum V(i)/i = 1 an identity between integers.
  const i128 lcm = 232792560;
  for (int N = 10; N <= 20; N += 2) {
    SCOPED_TRACE("N = " + std::to_string(N));
    const std::vector<i128> scaled = scaled_weights(N);
    i128 sum = 0, sum_over_i = 0;
    for (int i = 1; i <= N; ++i) {
      sum += scaled[static_cast<size_t>(i)];
      sum_over_i += scaled[static_cast<size_t>(i)] * (lcm / i);
    }
    ASSERT_TRUE(sum == 0);
    ASSERT_TRUE(sum_over_i == lcm * factorial(N / 2));

    RunState rs;
    const LaplaceWork& w = weights_for(rs, N);
    ASSERT_EQ(w.NSTEHF, N);
    const std::vector<long double> exact = exact_weights(N);
    // Each weight is a short sum of terms of one sign, each a power and five
    // factorial products and quotients: a few roundings, no cancellation.
    long double s = 0, s_over_i = 0, s_abs = 0, s_abs_over_i = 0;
    for (int i = 1; i <= N; ++i) {
      const long double v = w.VSTEHF(i);
      EXPECT_LE(std::fabs((v - exact[static_cast<size_t>(i)]) / exact[static_cast<size_t>(i)]),
                4 * kEps)
          << "V(" << i << ")";
      s += v;
      s_over_i += v / i;
      s_abs += std::fabs(v);
      s_abs_over_i += std::fabs(v) / i;
    }
    // What is left of the identities is the rounding of the weights alone.
    EXPECT_LE(std::fabs(s), 4 * kEps * s_abs);
    EXPECT_LE(std::fabs(s_over_i - 1), 4 * kEps * s_abs_over_i);
  }
}

TEST(StehfestWeights, AreMadeOnceForTheCountOfTheirFirstUse) {
  RunState rs;
  const LaplaceWork& w = weights_for(rs, 12);
  EXPECT_NEAR(w.VSTEHF(1), -1.0 / 60.0, kEps / 60.0);
  for (int i = 0; i <= 12; ++i) {
    EXPECT_EQ(w.FACTRL[static_cast<size_t>(i)], static_cast<double>(factorial(i)));
  }

  rs.trc.NITR = 16;
  const LaplaceWork& again = stehfest_weights(rs);
  EXPECT_EQ(again.NSTEHF, 12);
  EXPECT_NEAR(again.VSTEHF(1), -1.0 / 60.0, kEps / 60.0);
  EXPECT_EQ(again.VSTEHF(13), 0.0);
  // The sum runs over the weights that were made: 1/s still inverts to 1.
  EXPECT_NEAR(stehfest_inverse(rs, 3.0, [](double s) { return 1.0 / s; }), 1.0, 1.0e-9);

  RunState none;
  EXPECT_EQ(weights_for(none, 0).NSTEHF, 0);
  EXPECT_EQ(none.lap.FACTRL[0], 1.0);
  EXPECT_EQ(stehfest_inverse(none, 1.0, [](double s) { return 1.0 / s; }), 0.0);

  RunState too_many;
  EXPECT_THROW(weights_for(too_many, 22), std::invalid_argument);
}

struct KnownPair {
  const char* name;
  long double (*transform)(long double s);
  double (*original)(double t);
  // Largest relative error at t = 0.5, 1 and 2 for N = 10, 12, ..., 20.
  double accuracy[6];
};

// The error is the method's own, which the extended-precision sum below
// shows and which falls as N grows, plus the rounding of a sum whose terms
// reach sum|V(k)| (1e6 at N = 10, 8e12 at N = 20) times the result. Rounding
// takes over from N = 16 to 18; 1/s, whose exact Stehfest sum is 1, shows it
// alone. The bounds are the measured errors with a margin of 2.
const KnownPair kPairs[] = {
    {"1/s", [](long double s) { return 1.0L / s; }, [](double) { return 1.0; },
     {1e-11, 4e-10, 6e-9, 7e-8, 1.1e-6, 5e-5}},
    {"1/(s+1)", [](long double s) { return 1.0L / (s + 1.0L); },
     [](double t) { return std::exp(-t); }, {4e-3, 9e-4, 1.5e-4, 2.4e-5, 9e-6, 3e-4}},
    {"exp(-sqrt s)/s", [](long double s) { return std::exp(-std::sqrt(s)) / s; },
     [](double t) { return std::erfc(0.5 / std::sqrt(t)); },
     {6e-4, 5e-5, 4e-5, 1.1e-5, 1e-6, 1e-5}},
};

TEST(StehfestInversion, KnownPairsWithinTheMethodsError) {
  for (const KnownPair& pair : kPairs) {
    for (int N = 10; N <= 20; N += 2) {
      RunState rs;
      weights_for(rs, N);
      const std::vector<long double> exact = exact_weights(N);
      for (double t : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(std::string(pair.name) + ", N = " + std::to_string(N) +
                     ", t = " + std::to_string(t));
        const double value = stehfest_inverse(
            rs, t, [&](double s) { return static_cast<double>(pair.transform(s)); });

        // The same sum with exact weights in extended precision, and the
        // first-order bound of the double sum's rounding: a few roundings in
        // each term, and half an ulp of a partial sum at each of N additions.
        const long double c = std::log(2.0L) / t;
        long double reference = 0, magnitude = 0;
        for (int k = 1; k <= N; ++k) {
          const long double term = exact[static_cast<size_t>(k)] * pair.transform(c * k);
          reference += term;
          magnitude += std::fabs(term);
        }
        reference *= c;
        const double rounding = (4 + N / 2) * kEps * static_cast<double>(c * magnitude);
        EXPECT_NEAR(value, static_cast<double>(reference), rounding);

        const double f = pair.original(t);
        EXPECT_LE(std::fabs(value - f) / f, pair.accuracy[(N - 10) / 2]);
      }
    }
  }
}

}  // namespace
}  // namespace mirtal
