// What the iterative solvers share: sort, conversion, factors,
// products, preconditioner solves, work-space check and directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "common/record.h"
#include "solvers/harness.h"

namespace mirtal::test {
namespace {

// --- QS2I1D -----------------------------------------------------------------

struct SortCase {
  const char* what;
  std::vector<int> keys;
};

// Keys are drawn from -range to range, both ends included, so a range of 3 allows seven different
// keys. The fixed seed makes a run repeatable with the same standard library.
std::vector<int> random_keys(int n, int range, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_int_distribution<int> u(-range, range);
  std::vector<int> k(n);
  for (int& v : k) v = u(g);
  return k;
}

class SortTest : public ::testing::TestWithParam<SortCase> {};

// Each key travels with an IC and an RC value computed from its starting index. Comparing the
// triples before and after as multisets proves that the arrays were permuted together, without
// demanding any order among equal keys.
TEST_P(SortTest, SortsKeysAndCarriesTheirValues) {
  for (int kflag : {1, -1}) {
    std::vector<int> K = GetParam().keys, IC(K.size());
    std::vector<double> RC(K.size());
    std::multiset<std::tuple<int, int, double>> before;
    for (size_t i = 0; i < K.size(); ++i) {
      // 7 i + 1 and 0.5 i differ for each index, so even entries with equal keys can be told
      // apart.
      IC[i] = int(i) * 7 + 1;
      RC[i] = 0.5 * double(i);
      before.insert({K[i], IC[i], RC[i]});
    }
    const int64_t n = int64_t(K.size());
    QS2I1D({K.data(), n}, {IC.data(), n}, {RC.data(), n}, n, kflag, nullptr);
    std::vector<int> want = GetParam().keys;
    if (kflag == 1) {
      std::sort(want.begin(), want.end());
    } else {
      std::sort(want.begin(), want.end(), std::greater<int>());
    }
    EXPECT_EQ(K, want) << GetParam().what << " k=" << kflag;
    std::multiset<std::tuple<int, int, double>> after;
    for (size_t i = 0; i < K.size(); ++i) after.insert({K[i], IC[i], RC[i]});
    EXPECT_EQ(after, before) << GetParam().what << ": an entry lost its carried values";
  }
}

// The short lists cover the smallest counts, the middle ones input that is already in order or
// exactly reversed, and the random ones many ties (500 keys with at most seven values) and a
// larger count.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortTest,
    ::testing::Values(SortCase{"one", {5}}, SortCase{"two", {2, 1}}, SortCase{"three", {3, 1, 2}},
                      SortCase{"all equal", std::vector<int>(17, 4)},
                      SortCase{"sorted", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      SortCase{"reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1}},
                      SortCase{"few distinct", random_keys(500, 3, 1)},
                      SortCase{"many", random_keys(5000, 100000, 2)}));

TEST(Sort, RefusedCountAndFlagWriteTheirMessages) {
  RecordFile log;
  log.open_text("LINEQ", "");
  std::vector<int> K{3, 1}, IC{1, 2};
  std::vector<double> RC{0, 0};
  // The first call has a valid flag but a count of 0, the second a valid count but the flag 2, so
  // each message has a single cause. The keys must come back untouched from both.
  QS2I1D({K.data(), 2}, {IC.data(), 2}, {RC.data(), 2}, 0, 1, &log);
  QS2I1D({K.data(), 2}, {IC.data(), 2}, {RC.data(), 2}, 2, 2, &log);
  EXPECT_EQ(K, (std::vector<int>{3, 1}));
  EXPECT_EQ(log.contents(),
            "\n"
            "QS2I1D- the number of values to be sorted was NOT POSITIVE.\n"
            "\n"
            "QS2I1D- the sort control parameter, k, was not 1 OR -1.\n");
}

// --- TRICOL -------------------------------------------------------------------

// The column format of s: per column the diagonal and then the other rows
// with their values, as a multiset so that duplicates count.
using Entries = std::multiset<std::pair<int, double>>;

// Works from the triads, not from converted arrays, so it is an independent reference. A column
// without off-diagonal entries gets no key in the map, which the caller must allow for.
std::map<int, Entries> columns_of(const System& s) {
  std::map<int, Entries> c;
  for (const Triad& e : s.t)
    if (e.i != e.j) c[e.j].insert({e.i, e.a});
  return c;
}

// Positions stored in icn count from 1, while the vectors count from 0, hence the - 1 in the
// indexing. Column j occupies positions icn[j - 1] to icn[j] - 1, with its diagonal first. Values
// are compared exactly because conversion only moves them.
void expect_column_format(const SolverRun& r, const System& s) {
  ASSERT_EQ(r.icn[0], 1);
  ASSERT_EQ(r.icn[s.n], r.NNZ + 1);
  std::map<int, double> diag;
  for (const Triad& e : s.t)
    if (e.i == e.j) diag[e.i] = e.a;
  const auto want = columns_of(s);
  for (int j = 1; j <= s.n; ++j) {
    const int first = r.icn[j - 1], last = r.icn[j] - 1;
    ASSERT_LE(first, last) << "column " << j << " is empty";
    EXPECT_EQ(r.irn[first - 1], j) << "head of column " << j;
    EXPECT_EQ(r.co[first - 1], diag[j]);
    Entries got;
    for (int p = first + 1; p <= last; ++p) {
      // The first off-diagonal row is not compared with the diagonal before it, which stands at
      // the head whatever its row number. Equal neighbours are allowed since duplicates stay
      // separate.
      if (p > first + 1) {
        EXPECT_LE(r.irn[p - 2], r.irn[p - 1]) << "rows out of order in column " << j;
      }
      got.insert({r.irn[p - 1], r.co[p - 1]});
    }
    const auto it = want.find(j);
    EXPECT_EQ(got, it == want.end() ? Entries{} : it->second) << "column " << j;
  }
}

TEST(Tricol, ShuffledTriadsGiveTheColumnFormatOnceOnly) {
  System s = seven_point(4, 3, 2, 1.0, 0.5);
  s.t.push_back({2, 1, 0.25});  // a duplicate off-diagonal entry stays separate
  s = shuffled_copy(s, 9);
  SolverRun r(s);
  TRICOL(r.N, r.NNZ, r.args().IRN, r.args().ICN, r.args().CO, nullptr);
  expect_column_format(r, s);
  const std::vector<int> irn = r.irn, icn = r.icn;
  const std::vector<double> co = r.co;
  // The second call receives arrays already in column format and has to leave them exactly as they
  // are; reading them as triads again would scramble them.
  TRICOL(r.N, r.NNZ, r.args().IRN, r.args().ICN, r.args().CO, nullptr);
  EXPECT_EQ(r.irn, irn);
  EXPECT_EQ(r.icn, icn);
  EXPECT_EQ(r.co, co);
}

// With 4 triads and N = 4 the arrays have 5 places, so icn[4] lies behind the triads. It is set to
// 5, the value a finished conversion would have there, and the triads must still be sorted. The
// last places of irn and co are never part of the matrix and stay 0.
TEST(Tricol, DiagonalAloneIsConvertedWhateverLiesBehindIt) {
  System s;
  s.n = 4;
  for (int i : {3, 1, 4, 2}) s.t.push_back({i, i, 10.0 * i});
  SolverRun r(s);
  r.icn[4] = 5;  // position N+1 happens to read NNZ+1
  TRICOL(r.N, r.NNZ, r.args().IRN, r.args().ICN, r.args().CO, nullptr);
  EXPECT_EQ(r.icn, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.irn, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(r.co, (std::vector<double>{10, 20, 30, 40, 0}));
}

// --- Factors, products and solves ---------------------------------------------

struct Prepared {
  // A system converted and factored, ready for products and preconditioner solves. The arrays
  // belong to run; args() only gives views of them, so tests can ask for new views after
  // construction.
  SolverRun run;
  IluLayout lay;
  explicit Prepared(const System& s) : run(s) {
    IterativeArgs a = run.args();
    // The order matters: the triangles are counted on the column format, the counts fix the
    // layout, and the directory must be in IWORK before the factorisation, which is not handed lay
    // itself.
    TRICOL(a.N, a.NNZ, a.IRN, a.ICN, a.CO, nullptr);
    int64_t NL = 0, NU = 0;
    count_triangles(a.N, a.IRN, a.ICN, NL, NU);
    lay = ilu_layout(a.N, NL, NU, 10, 7 * int64_t(a.N));
    store_directory(lay, a.IWORK);
    iluset_at(a.N, a.IRN, a.ICN, a.CO, a.RWORK, a.IWORK);
  }
};

// Elimination creates no new entries in these patterns, so the incomplete factors are the complete
// ones. One preconditioner solve must then equal a direct solve, with the matrix for ILUSOL and
// with its transpose for ILUSLT.
TEST(Ilu, NoFillPatternsFactorExactly) {
  for (const System& s : {tridiagonal(12), tree(4)}) {
    Prepared p(s);
    IterativeArgs a = p.run.args();
    std::vector<double> x(s.n);
    ILUSOL(s.n, s.b.data(), x.data(), a.RWORK, a.IWORK);
    EXPECT_LT(rel_diff(lapack_solve(s), x.data()), 1e-14);
    ILUSLT(s.n, s.b.data(), x.data(), a.RWORK, a.IWORK);
    EXPECT_LT(rel_diff(lapack_solve(s, true), x.data()), 1e-14);
  }
}

TEST(Ilu, DroppedFillGivesTheFactorsWorkedByHand) {
  // A = [[1,0,1],[1,1,0],[0,1,1]]: the fill at (2,3) is dropped, so
  // L = [[1],[1,1],[0,1,1]], D = I, U = [[1,0,1],[0,1,0],[0,0,1]] and
  // M = LDU = [[1,0,1],[1,1,1],[0,1,1]]; M^-1 (0,1,0) = (1,1,-1).
  System s;
  s.n = 3;
  s.t = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {2, 1, 1}, {3, 2, 1}, {1, 3, 1}};
  s.b = {0, 1, 0};
  Prepared p(s);
  IterativeArgs a = p.run.args();
  EXPECT_EQ(p.lay.NLOWER, 2);
  EXPECT_EQ(p.lay.NUPPER, 1);
  std::vector<double> x(3);
  ILUSOL(3, s.b.data(), x.data(), a.RWORK, a.IWORK);
  // A itself would give (0.5, 0.5, -0.5), so this result distinguishes dropped fill from a full
  // factorisation. Exact comparison works because the arithmetic stays on small integers.
  EXPECT_EQ(x, (std::vector<double>{1, 1, -1}));
}

TEST(Products, MatchTheDenseProductsWithDuplicatesSummed) {
  System s = seven_point(3, 3, 2, 0.5, 0.7);
  s.t.push_back({5, 4, 0.125});
  s.t.push_back({5, 4, 0.25});
  s = shuffled_copy(s, 4);
  Prepared p(s);
  IterativeArgs a = p.run.args();
  // The reference is stored by columns, entry (i, j) at i + j * n, and is built from the triads,
  // so it does not depend on the conversion under test.
  const std::vector<double> A = dense(s), x = random_rhs(s.n, 21);
  std::vector<double> y(s.n), yt(s.n), want(s.n, 0.0), want_t(s.n, 0.0);
  for (int i = 0; i < s.n; ++i)
    for (int j = 0; j < s.n; ++j) {
      want[i] += A[i + j * s.n] * x[j];
      want_t[j] += A[i + j * s.n] * x[i];
    }
  AXMULT(s.n, x.data(), y.data(), a.IRN, a.ICN, a.CO);
  ATMULT(s.n, x.data(), yt.data(), a.IRN, a.ICN, a.CO);
  EXPECT_LT(rel_diff(want, y.data()), 1e-15);
  EXPECT_LT(rel_diff(want_t, yt.data()), 1e-15);
}

// --- Work space -----------------------------------------------------------------

TEST(Directory, PositionsOfTheLayout) {
  // Tridiagonal of order 5: NLOWER = NUPPER = 4.
  for (Solver sv : {Solver::CS, Solver::GM}) {
    SolverRun r(tridiagonal(5));
    // 95 / 30 is 3 in integer division, which agrees with the last GMRES entry checked below.
    r.MAXIT = 95;
    r.solve(sv);
    // The integer positions advance by N + 1 = 6, then 4 and 4: 11, 17, 21, 25. GMRES has the same
    // steps from 31. The real positions advance by 4 and then N = 5: 1, 5, 10.
    const std::vector<int> want =
        sv == Solver::GM ? std::vector<int>{31, 37, 41, 45, 1, 5, 10}
                         : std::vector<int>{11, 17, 21, 25, 1, 5, 10};
    EXPECT_EQ(std::vector<int>(r.iwork.begin(), r.iwork.begin() + 7), want) << name(sv);
    // These two entries hold the lengths needed, by the same formulas as ineed and rneed in the
    // next test: 41 and 49 for DSLUCS, 61 and 1185 for DSLUGM.
    EXPECT_EQ(r.iwork[8], sv == Solver::GM ? 8 + 20 + 33 : 8 + 20 + 13);
    EXPECT_EQ(r.iwork[9], sv == Solver::GM ? 8 + 990 + 5 * 37 + 2 : 8 + 40 + 1);
    if (sv == Solver::GM) {
      EXPECT_EQ(std::vector<int>(r.iwork.begin() + 10, r.iwork.begin() + 15),
                (std::vector<int>{30, 30, 0, -1, 3}));
    }
  }
}

class WorkSpace : public ::testing::TestWithParam<Solver> {};

TEST_P(WorkSpace, ExactLengthsSufficeAndOneLessFails) {
  const Solver sv = GetParam();
  const System s = seven_point(3, 2, 2, 1.0, 0.0);
  // NLU is the number of off-diagonal entries, which equals NLOWER + NUPPER.
  const int64_t N = s.n, NLU = int64_t(s.t.size()) - N;
  const int64_t ineed = NLU + 4 * N + (sv == Solver::GM ? 33 : 13);
  const int64_t rneed = sv == Solver::GM ? NLU + 30 * 33 + N * 37 + 2 : NLU + 8 * N + 1;
  {
    SolverRun r(s, rneed, ineed);
    r.solve(sv);
    // Only the shortage code 1 is ruled out; whether the solver converges is not the question
    // here.
    EXPECT_NE(r.IERR, 1) << name(sv);
    EXPECT_GT(r.ITER, 0);
  }
  for (int which = 0; which < 2; ++which) {
    // The comparisons count as 0 or 1, so the first pass shortens the integer array by one and the
    // second the real array.
    SolverRun r(s, rneed - (which == 1), ineed - (which == 0));
    // A nonzero start shows that a refused call leaves the solution alone.
    r.soln.assign(N, 0.5);
    r.solve(sv);
    EXPECT_EQ(r.IERR, 1) << name(sv) << (which ? " real" : " integer");
    EXPECT_EQ(r.ITER, 0);
    EXPECT_EQ(r.ERR, 1.79769313486231e+308);
    EXPECT_EQ(r.soln, std::vector<double>(N, 0.5));
    // The lengths depend on the triangle counts, so conversion comes before the check and stays in
    // place when the check fails.
    EXPECT_EQ(r.icn[N], r.NNZ + 1) << "the triads are left converted";
  }
}

INSTANTIATE_TEST_SUITE_P(AllSolvers, WorkSpace,
                         ::testing::Values(Solver::BC, Solver::CS, Solver::GM, Solver::STB),
                         [](const auto& i) { return std::string(name(i.param)); });

// Both arrays are one short, and a single call must report both, the integer array first.
TEST(WorkSpace, ShortageIsReportedOnTheLog) {
  RecordFile log;
  log.open_text("LINEQ", "");
  const System s = tridiagonal(5);  // NLOWER + NUPPER = 8
  SolverRun r(s, 48, 40);                 // needs 49 and 41
  r.log = &log;
  r.solve(Solver::CS);
  EXPECT_EQ(log.contents(),
            "DSLUCS: INTEGER work array too short.  IWORK needs           41: have allocated"
            "           40.\n"
            "DSLUCS: REAL work array too short.  RWORK needs           49: have allocated"
            "           48.\n");
}

// The literals are compared exactly, so any change to a constant shows. The floor equals 500 times
// 1.1101827117665e-16, and the breakdown threshold is the square of that same number.
TEST(Constants, ToleranceFloorAndThresholds) {
  EXPECT_EQ(kTolFloor, 5.5509135588325e-14);
  EXPECT_EQ(kBreakdown, 1.1101827117665e-16 * 1.1101827117665e-16);
}

}  // namespace
}  // namespace mirtal::test
