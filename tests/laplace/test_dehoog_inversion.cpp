// The De Hoog inversion on transforms whose originals are known in closed
// form, the quotient-difference coefficients against the power series they
// must reproduce, and the floor, sign and failure rules of the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "laplace/dehoog_inversion.h"
#include "support/dehoog_tables.h"

namespace mirtal {
namespace {

constexpr double kPi = std::numbers::pi;

// The De Hoog tables as the second allocation stage makes them for order M.
struct Hoog {
  RunState rs;
  int count;
  explicit Hoog(int M) : count(2 * M) { EXPECT_TRUE(test::allocate_dehoog_tables(rs.lap, M)); }
};

using Transform = cplx (*)(cplx);
using Original = double (*)(double);

// F at p_k = gamma + i k pi / T, k = 0..2M, gamma = 6/T, the k = 0 value halved.
std::vector<cplx> samples(Transform F, double T, int count) {
  const double gamma = 6.0 / T;
  std::vector<cplx> a(static_cast<size_t>(count) + 1);
  for (int k = 0; k <= count; ++k) a[static_cast<size_t>(k)] = F(cplx(gamma, k * kPi / T));
  a[0] *= 0.5;
  return a;
}

double invert(Hoog& h, Transform F, double T, double tau) {
  HQDALG(h.rs, samples(F, T, h.count), h.count);
  double f = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(HINVRT(h.rs, tau, T, h.count, 6.0 / T, 1.0, f));
  return f;
}

// What the untruncated series gives: the original plus its images from
// later periods, sum over n of exp(-2 n gamma T) f(tau + 2 n T). With
// gamma T = 6 the first image weighs e^-12 = 6.1e-6: the discretisation
// error of the method, whatever M.
double series_value(Original f, double T, double tau) {
  const double gamma = 6.0 / T;
  double sum = 0.0;
  for (int n = 0; n <= 10; ++n) sum += std::exp(-2.0 * n * gamma * T) * f(tau + 2.0 * n * T);
  return sum;
}

cplx one_over_s(cplx s) { return 1.0 / s; }
double one(double) { return 1.0; }
cplx one_over_s_plus_1(cplx s) { return 1.0 / (s + 1.0); }
double exp_minus_t(double t) { return std::exp(-t); }
cplx one_over_s_plus_10(cplx s) { return 1.0 / (s + 10.0); }
double exp_minus_10t(double t) { return std::exp(-10.0 * t); }
cplx exp_minus_sqrt_s_over_s(cplx s) { return std::exp(-std::sqrt(s)) / s; }
double erfc_half_over_sqrt_t(double t) { return std::erfc(0.5 / std::sqrt(t)); }
cplx inverse_sqrt_s(cplx s) { return 1.0 / std::sqrt(s); }
double inverse_sqrt_pi_t(double t) { return 1.0 / std::sqrt(kPi * t); }

struct KnownPair {
  const char* name;
  Transform F;
  Original f;
  double T, tau;
  int M;
  double accuracy;    // |inverted - f| / f
  double truncation;  // |inverted - series value| / f: the continued fraction's part
};

// The images (series_value) give the discretisation error in closed form:
// e^-12/(1 - e^-12) = 6.1e-6 for a constant, e^-10 (e^-22) smaller for
// e^-t at T = 5 (e^-t at T = 1), 8.8e-6 for erfc and 3.5e-6 for 1/sqrt(pi t)
// at T = tau = 1. The truncation of the continued fraction falls by orders
// of magnitude from M = 5 to 10 and grows towards tau = 0. Both bounds are
// the measured errors with a margin of about 2.
const KnownPair kPairs[] = {
    {"1/s", one_over_s, one, 1.0, 1.0, 5, 6.5e-6, 3e-7},
    {"1/s", one_over_s, one, 1.0, 1.0, 6, 6.2e-6, 1.5e-8},
    {"1/s", one_over_s, one, 1.0, 1.0, 8, 6.2e-6, 6e-12},
    {"1/s", one_over_s, one, 1.0, 1.0, 10, 6.2e-6, 1e-13},
    {"1/s", one_over_s, one, 5.0, 5.0, 6, 6.2e-6, 1.5e-8},
    {"1/s", one_over_s, one, 5.0, 2.5, 5, 6.5e-6, 3e-7},
    {"1/s", one_over_s, one, 5.0, 2.5, 10, 6.2e-6, 1e-13},
    {"1/s", one_over_s, one, 5.0, 0.5, 5, 2e-4, 2e-4},
    {"1/s", one_over_s, one, 5.0, 0.5, 6, 7e-5, 6e-5},
    {"1/s", one_over_s, one, 5.0, 0.5, 8, 8e-6, 1.6e-6},
    {"1/s", one_over_s, one, 5.0, 0.5, 10, 6.2e-6, 3e-8},
    {"1/(s+1)", one_over_s_plus_1, exp_minus_t, 5.0, 5.0, 5, 4e-5, 4e-5},
    {"1/(s+1)", one_over_s_plus_1, exp_minus_t, 5.0, 5.0, 6, 9e-7, 9e-7},
    {"1/(s+1)", one_over_s_plus_1, exp_minus_t, 5.0, 5.0, 8, 8e-10, 5e-10},
    {"1/(s+1)", one_over_s_plus_1, exp_minus_t, 5.0, 5.0, 10, 2.9e-10, 3e-12},
    {"1/(s+1)", one_over_s_plus_1, exp_minus_t, 5.0, 2.5, 5, 8e-6, 8e-6},
    {"1/(s+1)", one_over_s_plus_1, exp_minus_t, 5.0, 2.5, 6, 3e-7, 3e-7},
    {"1/(s+1)", one_over_s_plus_1, exp_minus_t, 5.0, 2.5, 10, 2.9e-10, 1e-12},
    {"exp(-sqrt s)/s", exp_minus_sqrt_s_over_s, erfc_half_over_sqrt_t, 1.0, 1.0, 5, 9e-6, 2e-8},
    {"exp(-sqrt s)/s", exp_minus_sqrt_s_over_s, erfc_half_over_sqrt_t, 1.0, 1.0, 6, 8.8e-6, 2e-8},
    {"exp(-sqrt s)/s", exp_minus_sqrt_s_over_s, erfc_half_over_sqrt_t, 1.0, 1.0, 8, 8.8e-6, 1e-12},
    {"exp(-sqrt s)/s", exp_minus_sqrt_s_over_s, erfc_half_over_sqrt_t, 1.0, 1.0, 10, 8.8e-6, 1e-13},
    {"s^-1/2", inverse_sqrt_s, inverse_sqrt_pi_t, 1.0, 1.0, 5, 4e-6, 4e-7},
    {"s^-1/2", inverse_sqrt_s, inverse_sqrt_pi_t, 1.0, 1.0, 6, 3.6e-6, 8e-9},
    {"s^-1/2", inverse_sqrt_s, inverse_sqrt_pi_t, 1.0, 1.0, 8, 3.6e-6, 2e-12},
    {"s^-1/2", inverse_sqrt_s, inverse_sqrt_pi_t, 1.0, 1.0, 10, 3.6e-6, 2e-13},
    {"1/(s+10)", one_over_s_plus_10, exp_minus_10t, 1.0, 1.0, 5, 1e-3, 1e-3},
    {"1/(s+10)", one_over_s_plus_10, exp_minus_10t, 1.0, 1.0, 6, 4e-5, 4e-5},
    {"1/(s+10)", one_over_s_plus_10, exp_minus_10t, 1.0, 1.0, 8, 4e-8, 4e-8},
    {"1/(s+10)", one_over_s_plus_10, exp_minus_10t, 1.0, 1.0, 10, 2e-10, 2e-10},
};

TEST(DeHoogInversion, KnownPairsToTheAccuracyOfTheirOrder) {
  for (const KnownPair& p : kPairs) {
    SCOPED_TRACE(std::string(p.name) + ", T = " + std::to_string(p.T) +
                 ", tau = " + std::to_string(p.tau) + ", M = " + std::to_string(p.M));
    Hoog h(p.M);
    const double value = invert(h, p.F, p.T, p.tau);
    const double f = p.f(p.tau);
    EXPECT_LE(std::fabs(value - f) / f, p.accuracy);
    EXPECT_LE(std::fabs(value - series_value(p.f, p.T, p.tau)) / f, p.truncation);
  }
}

// At tau = 0 the series is that of the periodic extension at its jump,
// whose mean is half of f(0+) (the images add e^-12 f(2T-)); the continued
// fraction, evaluated on its circle of convergence there, tends to it
// slowly: a constant inverts to 0.62 of itself at M = 6 and 0.56 at M = 10.
// This is why the executive and its printouts show no time at the very
// start of a window.
TEST(DeHoogInversion, AtTheWindowStartAConstantInvertsToLittleMoreThanHalfOfIt) {
  double previous = 1.0;
  for (int M : {6, 10}) {
    Hoog h(M);
    const double v = invert(h, one_over_s, 5.0, 0.0);
    EXPECT_GT(v, 0.5) << "M = " << M;
    EXPECT_LT(v, std::min(previous, 0.65)) << "M = " << M;
    previous = v;
  }
}

// The n-th convergent of d0/(1 + d1 z/(1 + d2 z/(1 + ... d_n z))) as a power
// series in z up to z^n. The quotient-difference coefficients are right
// when it reproduces the series a(0) + a(1) z + ... + a(n) z^n.
std::vector<cplx> convergent_series(const LaplaceWork& l, int n) {
  using Poly = std::vector<cplx>;
  const size_t len = static_cast<size_t>(n) + 1;
  Poly a_prev(len), b_prev(len), a(len), b(len);
  b_prev[0] = 1.0;  // A_-1 = 0, B_-1 = 1
  a[0] = l.DCF(0);  // A_0 = d0, B_0 = 1
  b[0] = 1.0;
  for (int k = 1; k <= n; ++k) {
    Poly a_next = a, b_next = b;
    for (size_t j = 1; j < len; ++j) {
      a_next[j] += l.DCF(k) * a_prev[j - 1];
      b_next[j] += l.DCF(k) * b_prev[j - 1];
    }
    a_prev = a;
    b_prev = b;
    a = a_next;
    b = b_next;
  }
  Poly c(len);
  for (size_t j = 0; j < len; ++j) {
    cplx v = a[j];
    for (size_t i = 1; i <= j; ++i) v -= b[i] * c[j - i];
    c[j] = v / b[0];
  }
  return c;
}

TEST(DeHoogInversion, CoefficientsReproduceThePowerSeries) {
  struct Case {
    Transform F;
    double T;
    int M;
  };
  for (const Case& c : {Case{one_over_s_plus_1, 5.0, 10}, Case{exp_minus_sqrt_s_over_s, 1.0, 6},
                        Case{inverse_sqrt_s, 1.0, 5}, Case{one_over_s_plus_10, 1.0, 8}}) {
    SCOPED_TRACE("M = " + std::to_string(c.M));
    Hoog h(c.M);
    const std::vector<cplx> a = samples(c.F, c.T, h.count);
    HQDALG(h.rs, a, h.count);
    const std::vector<cplx> series = convergent_series(h.rs.lap, h.count);
    for (int k = 0; k <= h.count; ++k) {
      const cplx ak = a[static_cast<size_t>(k)];
      EXPECT_LE(std::abs(series[static_cast<size_t>(k)] - ak), 1e-10 * std::abs(a[0]))
          << "z^" << k;
    }
  }
}

TEST(DeHoogInversion, AllZeroTransformsGiveZero) {
  Hoog h(6);
  HQDALG(h.rs, std::vector<cplx>(13, 0.0), h.count);
  for (int k = 0; k <= h.count; ++k) EXPECT_EQ(h.rs.lap.DCF(k), cplx(0.0)) << k;
  for (double tau : {0.1, 1.0, 1.9}) {
    double f = -1.0;
    EXPECT_TRUE(HINVRT(h.rs, tau, 1.0, h.count, 6.0, 1.0, f));
    EXPECT_EQ(f, 0.0);
    EXPECT_FALSE(std::signbit(f));
  }
}

TEST(DeHoogInversion, ZeroValueGivesZeroQuotientWithoutDivision) {
  Hoog h(5);
  std::vector<cplx> a = samples(one_over_s_plus_1, 5.0, h.count);
  a[0] = 0.0;
  a[3] = 0.0;
  HQDALG(h.rs, a, h.count);
  const LaplaceWork& l = h.rs.lap;
  auto q1 = [&l](int j) { return l.QDTAB2(l.IQD3(0) + j + 1); };
  EXPECT_EQ(q1(0), cplx(0.0));  // a(0) = 0
  EXPECT_EQ(q1(2), cplx(0.0));  // a(3) = 0 over a(2)
  EXPECT_EQ(q1(3), cplx(0.0));  // a(3) = 0 below a(4): no division
  EXPECT_LE(std::abs(q1(5) - a[6] / a[5]), 1e-15 * std::abs(a[6] / a[5]));
  for (int k = 0; k <= h.count; ++k) {
    EXPECT_TRUE(std::isfinite(l.DCF(k).real()) && std::isfinite(l.DCF(k).imag())) << k;
  }
  double f = 0.0;
  EXPECT_TRUE(HINVRT(h.rs, 5.0, 5.0, h.count, 6.0 / 5.0, 1.0, f));
}

// A transform whose only non-zero value is a(0) = c has the coefficients
// d(0) = c and 0 otherwise, and evaluates to exp(gamma t)/T * c: at t = 0,
// T = 1 exactly c.
TEST(DeHoogInversion, FloorSignAndNonFiniteResults) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double c, x_ref, t;
    bool finite;
    double f;  // when finite
  };
  const Case cases[] = {
      {0.25, 1.0, 0.0, true, 0.25},
      {-1e-10, 1.0, 0.0, true, 0.0},
      {-0.0, 1.0, 0.0, true, 0.0},
      {5e-21, 1.0, 0.0, true, 0.0},
      {1e-20, 1.0, 0.0, true, 1e-20},
      // The floor follows the tracer's reference mass fraction.
      {2e-23, 1e-3, 0.0, true, 2e-23},
      {1e-23, 1e-3, 0.0, true, 1e-23},
      {5e-24, 1e-3, 0.0, true, 0.0},
      {5e-16, 1e5, 0.0, true, 0.0},
      // Not a number is reported, never returned as a value of 0.
      {nan, 1.0, 0.0, false, nan},
      {inf, 1.0, 0.0, false, nan},
      {-inf, 1.0, 0.0, false, nan},
      {1e308, 1.0, 1.0, false, nan},  // exp(6) 1e308 overflows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("c = " + std::to_string(c.c) + ", x_ref = " + std::to_string(c.x_ref));
    Hoog h(5);
    std::vector<cplx> a(11, 0.0);
    a[0] = c.c;
    HQDALG(h.rs, a, h.count);
    double f = 0.0;
    ASSERT_EQ(HINVRT(h.rs, c.t, 1.0, h.count, 6.0, c.x_ref, f), c.finite);
    if (!c.finite) {
      EXPECT_FALSE(std::isfinite(f));
    } else {
      EXPECT_EQ(f, c.f);
      EXPECT_EQ(std::signbit(f), std::signbit(c.f));
    }
  }
}

TEST(DeHoogInversion, IndexTablesLocateTheQdColumns) {
  for (int M : {5, 10, 14}) {
    SCOPED_TRACE("M = " + std::to_string(M));
    Hoog h(M);
    HQDALG(h.rs, samples(one_over_s, 1.0, h.count), h.count);
    const LaplaceWork& l = h.rs.lap;
    const int n = 2 * M;
    EXPECT_EQ(l.IQD1(0), n);
    for (int j = 1; j <= l.IQD1.hi(); ++j) EXPECT_EQ(l.IQD1(j), j <= n ? n + 1 - j : 0) << j;
    // e_0 has 2M entries, e_r 2M - 2r + 1; q_r has 2M - 2r + 2.
    EXPECT_EQ(l.IQD2(-1), 0);
    EXPECT_EQ(l.IQD3(-1), 0);
    EXPECT_EQ(l.IQD3(0), 0);
    for (int r = 0; r <= l.IQD2.hi(); ++r) {
      EXPECT_EQ(l.IQD2(r), r <= M ? 2 * M * (r + 1) - r * r : 0) << r;
      if (r >= 1) {
        EXPECT_EQ(l.IQD3(r), r <= M ? r * (2 * M + 1) - r * r : 0) << r;
      }
    }
  }
}

TEST(DeHoogInversion, AnotherCountRemakesTheIndexTables) {
  // Tables with room for order 10, used for order 5 first: the columns of
  // order 5 are too short for order 10.
  Hoog shared(10), order5(5), order10(10);
  shared.count = 10;
  EXPECT_EQ(invert(shared, one_over_s_plus_1, 5.0, 5.0),
            invert(order5, one_over_s_plus_1, 5.0, 5.0));
  shared.count = 20;
  EXPECT_EQ(invert(shared, one_over_s_plus_1, 5.0, 5.0),
            invert(order10, one_over_s_plus_1, 5.0, 5.0));
  EXPECT_EQ(shared.rs.lap.IQD1(0), 20);
}

TEST(DeHoogInversion, CountsTheTablesCannotHoldAreRefused) {
  Hoog h(10);  // room for 2M = 20
  const std::vector<cplx> a(25, 1.0);
  double f = 0.0;
  EXPECT_THROW(HQDALG(h.rs, a, 22), std::invalid_argument);
  EXPECT_THROW(HQDALG(h.rs, a, 11), std::invalid_argument);
  EXPECT_THROW(HQDALG(h.rs, a, 0), std::invalid_argument);
  EXPECT_THROW(HQDALG(h.rs, std::span<const cplx>(a.data(), 20), 20), std::invalid_argument);
  EXPECT_THROW((void)HINVRT(h.rs, 1.0, 1.0, 22, 6.0, 1.0, f), std::invalid_argument);
  EXPECT_THROW((void)HINVRT(h.rs, 1.0, 1.0, 9, 6.0, 1.0, f), std::invalid_argument);
}

}  // namespace
}  // namespace mirtal
