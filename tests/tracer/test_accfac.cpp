// The accessibility factor against the closed form of the log-normal
// distribution, and the quadrature on integrals known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tracer/accfac.h"

namespace mirtal {
namespace {

// Standard normal distribution function.
double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// The share of pore diameters between d and exp(mu + 3 sigma).
double closed_form(double d, double mu, double sigma) {
  return Phi(3.0) - Phi((std::log(d) - mu) / sigma);
}

struct Rocks {
  RunState rs;
  explicit Rocks(std::vector<std::pair<double, double>> mu_sigma) {
    const int64_t n = static_cast<int64_t>(mu_sigma.size());
    EXPECT_TRUE(rs.rock.XMULNDP.allocate(n) && rs.rock.SIGLNDP.allocate(n));
    for (int64_t r = 1; r <= n; ++r) {
      rs.rock.XMULNDP(r) = mu_sigma[static_cast<size_t>(r - 1)].first;
      rs.rock.SIGLNDP(r) = mu_sigma[static_cast<size_t>(r - 1)].second;
    }
  }
};

TEST(Accfac, AgreesWithTheLogNormalDistribution) {
  const double mu1 = std::log(1.0e-6), mu2 = std::log(3.0e-8);
  Rocks k({{mu1, 0.1}, {mu1, 0.5}, {mu2, 1.0}, {mu2, 2.0}});
  for (int r = 1; r <= 4; ++r) {
    const double mu = k.rs.rock.XMULNDP(r), sigma = k.rs.rock.SIGLNDP(r);
    // Diameters from far below the pores to just below the largest ones.
    for (double z : {-12.0, -4.0, -1.5, -0.3, 0.0, 0.7, 2.0, 2.9}) {
      const double d = std::exp(mu + z * sigma);
      const double f = ACCFAC(k.rs, d, r);
      // 25 intervals, each to 1e-13 of itself or 1e-15.
      EXPECT_NEAR(f, closed_form(d, mu, sigma), 1.0e-12) << "rock " << r << " z " << z;
      EXPECT_EQ(k.rs.trc.JROCK, r);
    }
  }
}

TEST(Accfac, Edges) {
  const double mu = std::log(2.0e-7), sigma = 0.8;
  Rocks k({{mu, sigma}, {mu, -sigma}});
  // Far below the pore sizes: all of the distribution below exp(mu + 3 sigma).
  EXPECT_NEAR(ACCFAC(k.rs, 1.0e-15, 1), Phi(3.0), 1.0e-12);
  EXPECT_NEAR(ACCFAC(k.rs, 1.0e-15, 1), 0.99865, 1.0e-5);
  // At the median pore diameter.
  EXPECT_NEAR(ACCFAC(k.rs, std::exp(mu), 1), 0.49865, 1.0e-5);
  // At the upper end: nothing to integrate.
  EXPECT_EQ(ACCFAC(k.rs, std::exp(mu + 3.0 * sigma), 1), 0.0);

  // Above the upper end the intervals run backwards: the integral is negative,
  // and no pore is open to the colloid.
  const double big = std::exp(mu + 3.5 * sigma);
  const double raw = accessible_fraction(k.rs, big, 1);
  EXPECT_LT(raw, 0.0);
  EXPECT_NEAR(raw, closed_form(big, mu, sigma), 1.0e-12);
  EXPECT_EQ(ACCFAC(k.rs, big, 1), 0.0);

  // A negative spread stands for its magnitude.
  for (double d : {1.0e-8, 2.0e-7, 5.0e-7}) {
    const double negative = ACCFAC(k.rs, d, 2);
    EXPECT_EQ(k.rs.trc.JROCK, 2);
    EXPECT_EQ(negative, ACCFAC(k.rs, d, 1));
  }
}

TEST(Accfac, LogNormalDensity) {
  Rocks k({{std::log(1.0e-6), 0.5}});
  k.rs.trc.JROCK = 1;
  const double x = 2.0e-6, z = (std::log(x) - std::log(1.0e-6)) / 0.5;
  EXPECT_NEAR(LGNPDF(k.rs, x), std::exp(-0.5 * z * z) / (0.5 * x * std::sqrt(2.0 * M_PI)),
              1.0e-15 * LGNPDF(k.rs, x));
}

// The Kronrod rule is exact for polynomials up to degree 91.
TEST(Adquad, KronrodRuleIntegratesPolynomials) {
  for (int k : {0, 1, 7, 30, 60, 91}) {
    double result = 0, abserr = 0, resabs = 0, resasc = 0;
    GKRULE([k](double x) { return std::pow(x, k); }, 0.0, 1.0, result, abserr, resabs, resasc);
    EXPECT_NEAR(result, 1.0 / (k + 1), 4.0e-16 / (k + 1) * 8) << "x^" << k;
    EXPECT_NEAR(resabs, 1.0 / (k + 1), 1.0e-14);
  }
}

TEST(Adquad, IntegralsAndErrorCodes) {
  double result = 0, abserr = 0;
  int neval = 0, ier = -1, last = 0;
  AdquadWork w(10, 2);

  // A smooth integrand in one interval; a reversed interval gives the negated integral.
  const Integrand gauss = [](double x) { return std::exp(-x * x); };
  const double exact = 0.5 * std::sqrt(M_PI) * std::erf(2.0);
  ADQUAD(gauss, 0.0, 2.0, 2, {}, 1.0e-15, 1.0e-13, 10, result, abserr, neval, ier, w, last);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(neval, 61);
  EXPECT_NEAR(result, exact, 1.0e-15);
  ADQUAD(gauss, 2.0, 0.0, 2, {}, 1.0e-15, 1.0e-13, 10, result, abserr, neval, ier, w, last);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(result, -exact, 1.0e-15);

  // An end-point singularity: bisection towards 0 with extrapolation.
  AdquadWork w50(50, 2);
  ADQUAD([](double x) { return std::log(x); }, 0.0, 1.0, 2, {}, 0.0, 1.0e-10, 50, result, abserr,
         neval, ier, w50, last);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(result, -1.0, 1.0e-10);
  EXPECT_LE(abserr, 1.0e-10);

  // More oscillations than ten subintervals resolve: the limit is reached
  // and the best estimate returned.
  ADQUAD([](double x) { return std::cos(400.0 * x); }, 0.0, 20.0, 2, {}, 1.0e-15, 1.0e-13, 10,
         result, abserr, neval, ier, w, last);
  EXPECT_EQ(ier, 1);
  EXPECT_EQ(last, 10);

  // A break point inside the interval.
  AdquadWork wp(10, 3);
  const double pts[1] = {0.5};
  ADQUAD([](double x) { return std::fabs(x - 0.5); }, 0.0, 1.0, 3, pts, 1.0e-15, 1.0e-13, 10,
         result, abserr, neval, ier, wp, last);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(last, 2);
  EXPECT_NEAR(result, 0.25, 1.0e-15);

  // Invalid input.
  ADQUAD(gauss, 0.0, 1.0, 1, {}, 1.0e-15, 1.0e-13, 10, result, abserr, neval, ier, w, last);
  EXPECT_EQ(ier, 6);
  ADQUAD(gauss, 0.0, 1.0, 2, {}, 0.0, 1.0e-15, 10, result, abserr, neval, ier, w, last);
  EXPECT_EQ(ier, 6);
  ADQUAD(gauss, 0.0, 1.0, 3, pts, 1.0e-15, 1.0e-13, 1, result, abserr, neval, ier, wp, last);
  EXPECT_EQ(ier, 6);
  EXPECT_EQ(result, 0.0);
}

}  // namespace
}  // namespace mirtal
