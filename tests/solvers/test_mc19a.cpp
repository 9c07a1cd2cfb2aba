// Row and column scaling: exact cases by hand, and a general case against
// the least-squares optimum computed by LAPACK.
#include <gtest/gtest.h>

#include "solvers/ma28_support.h"

// The tests run MC19A through Scaling, whose constructor makes the whole call and leaves the row
// and column factors and the failure code to be read. The factors are natural logarithms, so a
// good scaling brings ln|a| + r + c close to 0 for each nonzero entry. The objective function sums
// the squares of these, which lets the last test compare MC19A with the minimum that dgelsd finds.
extern "C" void dgelsd_(int* m, int* n, int* nrhs, double* a, int* lda, double* b, int* ldb,
                        double* s, double* rcond, int* rank, double* work, int* lwork, int* iwork,
                        int* info);

namespace mirtal::test {
namespace {

struct Scaling {
  RunState rs;
  std::vector<double> r, c;
  int fail;
  // The matrix is taken by value, so MC19A gets writable arrays without touching the caller's
  // copy. Order 0 still gets arrays of length 1.
  Scaling(Triads t) {
    rs.files.VERS.open_text("VERS", "");
    const int n = std::max(t.n, 1);
    // Starting from 99 shows that a factor of exactly 0 was written by MC19A and not left over.
    r.assign(n, 99.0);
    c.assign(n, 99.0);
    std::vector<double> w(5 * size_t(n));
    MC19A(rs, t.n, t.nz(), Vec<double>(t.val.data(), t.nz()), Vec<int>(t.row.data(), t.nz()),
          Vec<int>(t.col.data(), t.nz()), Vec<double>(r.data(), n), Vec<double>(c.data(), n),
          Vec<double>(w.data(), 5 * int64_t(n)));
    fail = rs.solver.ma28.MC19FAIL;
  }
};

double objective(const Triads& t, const std::vector<double>& r, const std::vector<double>& c) {
  double f = 0;
  for (int64_t k = 0; k < t.nz(); ++k) {
    if (t.val[k] == 0.0) continue;
    double d = std::log(std::fabs(t.val[k])) + r[t.row[k] - 1] + c[t.col[k] - 1];
    f += d * d;
  }
  return f;
}

TEST(MC19A, EntriesOfMagnitudeOneNeedNoScaling) {
  Triads t = random_sparse(20, 4, 1, true);
  // The logarithm of 1 is 0, so zero factors are already optimal whatever the signs.
  for (double& v : t.val) v = v < 0 ? -1.0 : 1.0;
  Scaling s(t);
  EXPECT_EQ(s.fail, 0);
  EXPECT_EQ(s.r, std::vector<double>(20, 0.0));
  EXPECT_EQ(s.c, std::vector<double>(20, 0.0));
  EXPECT_EQ(s.rs.files.VERS.contents(),
            "      MC19A                                    QUORVEL SUBROUTINE FOR SCALING MATRIX\n");
}

TEST(MC19A, DiagonalPowersOfTenGoToOne) {
  Triads t;
  t.n = 5;
  const int k[5] = {3, -2, 0, 7, -5};
  for (int i = 1; i <= 5; ++i) t.add(i, i, std::pow(10.0, k[i - 1]));
  Scaling s(t);
  EXPECT_EQ(s.fail, 0);
  for (int i = 0; i < 5; ++i) {
    // Any r and c with the right sum would be optimal for a lone diagonal entry. MC19A leaves the
    // row at 0 and puts it all in the column: 10^3 gives c = -3 ln 10, about -6.908.
    EXPECT_EQ(s.r[i], 0.0);
    EXPECT_NEAR(s.c[i], -k[i] * std::log(10.0), 1e-13);
  }
}

TEST(MC19A, EmptyRowAndZeroEntries) {
  // Row 2 holds only an exact zero, which is ignored: it counts as one entry
  // and keeps factor 1.
  Triads t;
  t.n = 3;
  t.add(1, 1, 100.0);
  t.add(2, 2, 0.0);
  t.add(3, 3, 0.01);
  t.add(3, 1, 1.0);
  Scaling s(t);
  EXPECT_EQ(s.fail, 0);
  EXPECT_EQ(s.r[1], 0.0);
  EXPECT_EQ(s.c[1], 0.0);
}

TEST(MC19A, Failures) {
  Triads bad;
  bad.n = 2;
  bad.add(1, 1, 1.0);
  bad.add(2, 3, 2.0);
  EXPECT_EQ(Scaling(bad).fail, 3);
  Triads none;
  none.n = 0;
  EXPECT_EQ(Scaling(none).fail, 1);
  Triads big;
  big.n = 32768;
  EXPECT_EQ(Scaling(big).fail, 2);
}

// A badly scaled matrix: the scaling comes within the method's stopping
// level (0.1 NZ on the squared residual) of the least-squares optimum.
TEST(MC19A, NearTheLeastSquaresOptimum) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    Triads t = random_sparse(60, 5, seed, true);
    Rng g(seed + 100);
    std::vector<double> rf(t.n), cf(t.n);
    for (double& v : rf) v = std::pow(10.0, 8 * g.uniform() - 4);
    for (double& v : cf) v = std::pow(10.0, 8 * g.uniform() - 4);
    for (int64_t k = 0; k < t.nz(); ++k) t.val[k] *= rf[t.row[k] - 1] * cf[t.col[k] - 1];
    Scaling s(t);
    ASSERT_EQ(s.fail, 0);

    // With lwork = -1 the first dgelsd call only returns the best workspace length in query.
    int m = int(t.nz()), nn = 2 * t.n, nrhs = 1, rank = 0, info = 0, lwork = -1;
    std::vector<double> a(size_t(m) * nn, 0.0), b(std::max(m, nn)), sv(nn);
    // Each entry gives one equation r + c = -ln|a|, stored by columns with the n row unknowns
    // first.
    for (int k = 0; k < m; ++k) {
      a[k + size_t(m) * (t.row[k] - 1)] = 1.0;
      a[k + size_t(m) * (t.n + t.col[k] - 1)] = 1.0;
      b[k] = -std::log(std::fabs(t.val[k]));
    }
    // A negative rcond selects machine precision for the rank decision. Adding a constant to every
    // r and taking it from every c changes nothing, so the solution is not unique and the
    // objectives are compared, not the factors.
    double rcond = -1, query = 0;
    std::vector<int> iwork(64 * size_t(nn));
    dgelsd_(&m, &nn, &nrhs, a.data(), &m, b.data(), &m, sv.data(), &rcond, &rank, &query, &lwork,
            iwork.data(), &info);
    lwork = int(query);
    std::vector<double> work(lwork);
    dgelsd_(&m, &nn, &nrhs, a.data(), &m, b.data(), &m, sv.data(), &rcond, &rank, work.data(),
            &lwork, iwork.data(), &info);
    ASSERT_EQ(info, 0);
    const double best = objective(t, std::vector<double>(b.begin(), b.begin() + t.n),
                                  std::vector<double>(b.begin() + t.n, b.begin() + 2 * t.n));
    const double got = objective(t, s.r, s.c);
    const double unscaled = objective(t, std::vector<double>(t.n, 0.0), std::vector<double>(t.n, 0.0));
    EXPECT_GE(got, best - 1e-9 * best);
    // Allows twice the stopping level of 0.1 per entry.
    EXPECT_LT(got - best, 0.2 * m);
    EXPECT_LT(got, unscaled / 20);
  }
}

}  // namespace
}  // namespace mirtal::test
