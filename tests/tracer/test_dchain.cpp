// The decay of carried chains against the exponential of the chain's
// matrix, computed here in quadruple precision, for chains of one to seven
// members with distinct, equal, nearly equal and zero decay constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/record.h"
#include "support/record_text.h"
#include "support/tracer_tables.h"
#include "tracer/dchain.h"

namespace mirtal {
namespace {

using test::TracerTables;
using quad = __float128;

struct Chain {
  std::string what;
  std::vector<double> lambda, x0, M;
  double t;
};

// exp(A t) x0 with A the chain's lower bidiagonal matrix, -lambda_k on the
// diagonal and lambda_(k-1) M_k/M_(k-1) below it: the Taylor series of
// A t / 2^s, squared s times.
std::vector<double> matrix_exponential(const Chain& c) {
  const int n = static_cast<int>(c.lambda.size());
  std::vector<std::vector<quad>> A(n, std::vector<quad>(n, 0));
  quad norm = 0;
  for (int k = 0; k < n; ++k) {
    A[k][k] = -static_cast<quad>(c.lambda[k]) * c.t;
    if (k > 0) A[k][k - 1] = static_cast<quad>(c.lambda[k - 1]) * c.t * c.M[k] / c.M[k - 1];
    quad row = 0;
    for (int j = 0; j < n; ++j) row += A[k][j] < 0 ? -A[k][j] : A[k][j];
    if (row > norm) norm = row;
  }
  int squarings = 0;
  quad scale = 1;
  while (norm * scale > 0.25) scale /= 2, ++squarings;
  auto product = [n](const auto& X, const auto& Y) {
    std::vector<std::vector<quad>> Z(n, std::vector<quad>(n, 0));
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j) Z[i][j] += X[i][k] * Y[k][j];
    return Z;
  };
  for (auto& row : A)
    for (quad& a : row) a *= scale;
  std::vector<std::vector<quad>> E(n, std::vector<quad>(n, 0)), term = E;
  for (int i = 0; i < n; ++i) E[i][i] = term[i][i] = 1;
  for (int q = 1; q <= 40; ++q) {
    term = product(term, A);
    for (auto& row : term)
      for (quad& a : row) a /= q;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) E[i][j] += term[i][j];
  }
  for (int s = 0; s < squarings; ++s) E = product(E, E);
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    quad sum = 0;
    for (int j = 0; j < n; ++j) sum += E[i][j] * c.x0[j];
    x[i] = static_cast<double>(sum);
  }
  return x;
}

// The textbook partial-fraction form, with 1e-30 added to every difference,
// in double precision; `scale` receives the sum of the magnitudes of its
// terms (its rounding error is a few units of that).
double partial_fractions(const Chain& c, int k, double& scale) {
  double x = 0;
  scale = 0;
  for (int i = 0; i <= k; ++i) {
    double links = 1;
    for (int m = i; m < k; ++m) links *= c.lambda[m];
    for (int j = i; j <= k; ++j) {
      double den = 1;
      for (int p = i; p <= k; ++p)
        if (p != j) den *= c.lambda[p] - c.lambda[j] + 1e-30;
      const double term = c.x0[i] * (c.M[k] / c.M[i]) * links * std::exp(-c.lambda[j] * c.t) / den;
      x += term;
      scale += std::fabs(term);
    }
  }
  return x;
}

// Tracer 1 is the carrier; the chain starts at tracer 2; one tracer follows it.
struct Carried {
  TracerTables t;
  int first = 2, last;
  explicit Carried(const Chain& c)
      : t(1, 1, static_cast<int>(c.lambda.size()) + 2),
        last(first + static_cast<int>(c.lambda.size()) - 1) {
    TracerTable& tr = t.rs.tr;
    double sum = 0;
    for (size_t j = 0; j < c.lambda.size(); ++j) {
      const int n = first + static_cast<int>(j);
      tr.ALAMDA(n) = c.lambda[j];
      tr.X_Ref(n) = c.x0[j];
      tr.MOLWT(n) = c.M[j];
      sum += c.x0[j];
    }
    tr.XREF0(first) = sum;
    tr.X_Ref(last + 1) = 0.125;
    tr.XRATIO(last + 1) = 0.5;
  }
};

const std::vector<double> kLambda7 = {1.0e-6, 3.0e-6, 7.0e-7, 2.0e-5, 5.0e-6, 1.3e-6, 4.0e-7};
const std::vector<double> kX7 = {1.0e-3, 2.0e-4, 0.0, 5.0e-5, 0.0, 1.0e-6, 3.0e-4};
const std::vector<double> kM7 = {238.0, 234.0, 234.0, 230.0, 226.0, 222.0, 218.0};

std::vector<double> head(const std::vector<double>& v, size_t n) {
  return {v.begin(), v.begin() + static_cast<long>(n)};
}

std::vector<Chain> chains() {
  std::vector<Chain> v;
  for (size_t n = 1; n <= 7; ++n)
    v.push_back({"distinct, " + std::to_string(n) + " members", head(kLambda7, n), head(kX7, n),
                 head(kM7, n), 2.0e5});
  const double e9 = 1.0e-9, e12 = 1.0e-12;
  const std::vector<double> M4 = {238, 234, 230, 226}, M5 = {238, 234, 230, 226, 222};
  v.push_back({"stable last", {1.0e-6, 2.0e-6, 0.0}, {1.0e-3, 0, 0}, {238, 234, 230}, 1.0e6});
  v.push_back({"stable in the middle", {1.0e-6, 0.0, 2.0e-6, 1.0e-6}, {1.0e-3, 1.0e-4, 0, 0},
               M4, 1.0e6});
  v.push_back({"two stable", {1.0e-6, 0.0, 0.0, 3.0e-6}, {1.0e-3, 0, 2.0e-4, 0}, M4, 1.0e6});
  v.push_back({"stable parent", {0.0, 1.0e-6, 2.0e-6}, {1.0e-3, 1.0e-4, 0}, {238, 234, 230},
               1.0e6});
  v.push_back({"all equal", {1.0e-6, 1.0e-6, 1.0e-6, 1.0e-6}, {1.0e-3, 0, 0, 0}, M4, 2.5e6});
  v.push_back({"equal pairs", {2.0e-6, 1.0e-6, 2.0e-6, 1.0e-6, 2.0e-6}, {1.0e-3, 1e-5, 0, 2e-6, 0},
               M5, 7.0e5});
  v.push_back({"seven equal", std::vector<double>(7, 4.0e-7), kX7, kM7, 9.0e6});
  v.push_back({"1e-9 apart",
               {1.0e-6, 1.0e-6 * (1 + e9), 1.0e-6 * (1 - e9), 1.0e-6 * (1 + 2 * e9)},
               {1.0e-3, 0, 0, 0}, M4, 1.0e6});
  v.push_back({"1e-3 apart", {1.0e-6, 1.001e-6, 1.002e-6, 1.003e-6, 1.004e-6, 1.005e-6, 1.006e-6},
               kX7, kM7, 1.0e6});
  v.push_back({"spread about 4", {1.0e-6, 2.0e-6, 3.0e-6, 4.5e-6, 5.0e-6, 5.1e-6}, head(kX7, 6),
               head(kM7, 6), 1.0e6});
  v.push_back({"1e-12 apart", {1.0e-6, 1.0e-6 * (1 + e12), 3.0e-6}, {1.0e-3, 0, 0},
               {238, 234, 230}, 1.0e6});
  v.push_back({"clusters and gaps",
               {1.0e-6, 1.0e-6 * (1 + e9), 5.0e-5, 5.0e-5, 3.0e-8, 1.0e-6, 1.0e-6},
               {1.0e-3, 0, 2.0e-5, 0, 0, 1.0e-7, 0}, kM7, 1.0e6});
  v.push_back({"stiff", {1.0e-3, 1.0e-7, 5.0e-4, 2.0e-6}, {1.0e-3, 0, 0, 0}, M4, 1.0e5});
  return v;
}

TEST(Dchain, AgreesWithTheMatrixExponential) {
  for (const Chain& c : chains()) {
    Carried k(c);
    DCHAIN(k.t.rs, c.t, k.last, k.first);
    const std::vector<double> ref = matrix_exponential(c);
    for (size_t j = 0; j < ref.size(); ++j) {
      const int n = k.first + static_cast<int>(j);
      EXPECT_NEAR(k.t.rs.tr.X_Ref(n), ref[j], 4e-16 * std::fabs(ref[j])) << c.what << " " << j;
      EXPECT_EQ(k.t.rs.tr.XRATIO(n), k.t.rs.tr.X_Ref(n) / k.t.rs.tr.XREF0(k.first));
    }
    // The tracer after the chain is not touched.
    EXPECT_EQ(k.t.rs.tr.X_Ref(k.last + 1), 0.125) << c.what;
    EXPECT_EQ(k.t.rs.tr.XRATIO(k.last + 1), 0.5) << c.what;
  }
}

TEST(Dchain, ThreeMemberChain) {
  Carried k({"", {1.0e-6, 2.0e-6, 0.0}, {1.0e-3, 0, 0}, {238, 234, 230}, 1.0e6});
  DCHAIN(k.t.rs, 1.0e6, 4, 2);
  EXPECT_NEAR(k.t.rs.tr.X_Ref(2), 3.6787944117e-4, 1e-14);
  EXPECT_NEAR(k.t.rs.tr.X_Ref(3), 2.2863585276e-4, 1e-14);
  EXPECT_NEAR(k.t.rs.tr.X_Ref(4), 3.8614526137e-4, 1e-14);
  EXPECT_NEAR(k.t.rs.tr.XRATIO(3), 2.2863585276e-1, 1e-11);
}

// Where the textbook form is well conditioned, the two agree to its own
// rounding; where constants are (nearly) equal it fails and DCHAIN does not.
TEST(Dchain, TextbookFormWhereItHolds) {
  for (const Chain& c : chains()) {
    if (c.what.rfind("distinct", 0) != 0 && c.what != "stiff") continue;
    Carried k(c);
    DCHAIN(k.t.rs, c.t, k.last, k.first);
    // The textbook form also rounds each lambda t before its exponential.
    double largest = 0;
    for (double l : c.lambda) largest = std::max(largest, l * c.t);
    for (size_t j = 0; j < c.lambda.size(); ++j) {
      double scale = 0;
      const double x = partial_fractions(c, static_cast<int>(j), scale);
      EXPECT_NEAR(k.t.rs.tr.X_Ref(k.first + static_cast<int>(j)), x,
                  (2e-15 + 1.2e-16 * largest) * scale)
          << c.what;
    }
  }
  const std::vector<Chain> all = chains();
  for (const Chain& c : all) {
    if (c.what != "all equal" && c.what != "1e-12 apart") continue;
    const std::vector<double> ref = matrix_exponential(c);
    double scale = 0;
    EXPECT_GT(std::fabs(partial_fractions(c, 1, scale) - ref[1]), 1e-3 * ref[1]) << c.what;
    Carried k(c);
    DCHAIN(k.t.rs, c.t, k.last, k.first);
    EXPECT_NEAR(k.t.rs.tr.X_Ref(k.first + 1), ref[1], 4e-16 * ref[1]) << c.what;
  }
}

// Equal constants in closed form: X_k = sum_i X0_i (M_k/M_i) (lambda t)^(k-i)/(k-i)! e^(-lambda t).
TEST(Dchain, EqualConstantsInClosedForm) {
  const double lambda = 4.0e-7, t = 9.0e6, lt = lambda * t;
  Carried k({"", std::vector<double>(7, lambda), kX7, kM7, t});
  DCHAIN(k.t.rs, t, k.last, k.first);
  for (int j = 0; j < 7; ++j) {
    double x = 0, power = 1;
    for (int i = j; i >= 0; --i) {
      x += kX7[static_cast<size_t>(i)] * (kM7[static_cast<size_t>(j)] / kM7[static_cast<size_t>(i)]) *
           power * std::exp(-lt);
      power *= lt / (j - i + 1);
    }
    EXPECT_NEAR(k.t.rs.tr.X_Ref(k.first + j), x, 1e-14 * x) << j;
  }
}

// Intervals compose, and an empty interval changes nothing.
TEST(Dchain, IntervalsCompose) {
  for (const Chain& c : chains()) {
    Carried once(c), twice(c), none(c);
    DCHAIN(once.t.rs, c.t, once.last, once.first);
    DCHAIN(twice.t.rs, 0.3 * c.t, twice.last, twice.first);
    DCHAIN(twice.t.rs, c.t - 0.3 * c.t, twice.last, twice.first);
    DCHAIN(none.t.rs, 0.0, none.last, none.first);
    for (size_t j = 0; j < c.lambda.size(); ++j) {
      const int n = once.first + static_cast<int>(j);
      const double x = once.t.rs.tr.X_Ref(n);
      EXPECT_NEAR(twice.t.rs.tr.X_Ref(n), x, 2e-14 * x) << c.what << " " << j;
      EXPECT_EQ(none.t.rs.tr.X_Ref(n), c.x0[j]) << c.what << " " << j;
    }
  }
}

TEST(Dchain, EmptyChainsAndStartValues) {
  // A chain with nothing in it: the ratio to a zero start value is 0, not 0/0.
  Carried k({"", {1.0e-6, 2.0e-6}, {0.0, 0.0}, {0.0, 0.0}, 1.0e6});
  DCHAIN(k.t.rs, 1.0e6, k.last, k.first);
  EXPECT_EQ(k.t.rs.tr.X_Ref(2), 0.0);
  EXPECT_EQ(k.t.rs.tr.XRATIO(3), 0.0);
  // A lone parent needs no molecular weight; last < first is no chain.
  Carried p({"", {1.0e-6}, {2.0e-3}, {0.0}, 1.0e6});
  DCHAIN(p.t.rs, 1.0e6, p.first - 1, p.first);
  EXPECT_EQ(p.t.rs.tr.X_Ref(2), 2.0e-3);
  DCHAIN(p.t.rs, 1.0e6, p.last, p.first);
  EXPECT_NEAR(p.t.rs.tr.X_Ref(2), 2.0e-3 * std::exp(-1.0), 1e-18);
  EXPECT_NEAR(p.t.rs.tr.XRATIO(2), std::exp(-1.0), 1e-15);
}

// A carrier colloid (tracer 1) with the "SI" solutes 2.. after it.
struct CarriedRun {
  TracerTables t;
  explicit CarriedRun(int daughters) : t(1, 1, daughters + 3) {
    TracerOptions& o = t.rs.trc;
    o.KCOLCA = 1;
    o.NCOLCA = 1;
    o.NSOLCA = daughters + 2;
    t.rs.tr.TRNAME.set(1, "COLL1");
    t.rs.tr.TRNAME.set(2, "U238 ");
    t.rs.tr.PCTYPE.set(2, "P");
    t.rs.tr.NDAUGH(2) = daughters;
    for (int j = 3; j <= daughters + 2; ++j) t.rs.tr.PCTYPE.set(j, "D");
    t.rs.tr.PCTYPE.set(daughters + 3, "N");
  }
};

TEST(Dchain, LongerCarriedChainIsRefused) {
  CarriedRun seven(6);
  check_carried_chains(seven.t.rs);
  EXPECT_EQ(seven.t.listing(), "");

  const std::string expected = test::banner(
      test::kTitle33,
      {"    Tracer # 2 (U238 ) heads a decay chain of   8 tracers carried on the colloid COLL1",
       "    A chain carried on a colloid may hold at most 7 tracers (a parent and 6 daughters)"},
      test::kClosing32);
  CarriedRun eight(7);
  try {
    check_carried_chains(eight.t.rs);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& s) {
    EXPECT_EQ(s.status, 1);
  }
  EXPECT_EQ(eight.t.listing(), expected);

  // DCHAIN itself refuses such a chain rather than leave members undecayed.
  CarriedRun direct(7);
  EXPECT_THROW(DCHAIN(direct.t.rs, 1.0, 9, 2), RunStop);
  EXPECT_EQ(direct.t.listing(), expected);

  // Only chains that ride on a carrier are advanced here.
  CarriedRun sorbing(7);
  sorbing.t.rs.trc.KCOLCA = 2;
  check_carried_chains(sorbing.t.rs);
  EXPECT_EQ(sorbing.t.listing(), "");
}

}  // namespace
}  // namespace mirtal
