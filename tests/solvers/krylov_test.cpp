// The four iterative solvers: convergence against LAPACK, and each result
// and breakdown code on a system built to produce it.
#include <gtest/gtest.h>

#include <cmath>

#include "common/record.h"
#include "solvers/harness.h"

namespace mirtal::test {
namespace {

const Solver kAll[] = {Solver::BC, Solver::CS, Solver::GM, Solver::STB};

std::string solver_name(const ::testing::TestParamInfo<Solver>& i) { return name(i.param); }

class EachSolver : public ::testing::TestWithParam<Solver> {};

TEST_P(EachSolver, NoFillPatternsConvergeInOneIteration) {
  for (const System& s : {tridiagonal(40), tree(5)}) {
    SolverRun r(s);
    r.TOLER = 1e-7;
    r.solve(GetParam());
    EXPECT_EQ(r.IERR, 0);
    EXPECT_EQ(r.ITER, 1);
    EXPECT_LT(r.ERR, 1e-13);
    EXPECT_LT(rel_diff(lapack_solve(s), r.soln.data()), 1e-13);
  }
}

TEST_P(EachSolver, SevenPointSystemsAgreeWithLapack) {
  // Diagonally dominant with a margin of 1: condition numbers near 13, so
  // the relative error stays within a small multiple of the tolerance.
  for (double upwind : {0.0, 2.0}) {
    const System s = seven_point(8, 7, 6, 1.0, upwind);
    for (double tol : {1e-7, 1e-11}) {
      SolverRun r(s);
      r.TOLER = tol;
      r.MAXIT = 200;
      r.solve(GetParam());
      EXPECT_EQ(r.IERR, 0) << "upwind " << upwind << " tol " << tol;
      EXPECT_LE(r.ERR, tol);
      EXPECT_GT(r.ITER, 1);
      EXPECT_LT(rel_diff(lapack_solve(s), r.soln.data()), 30 * tol) << "upwind " << upwind;
    }
  }
}

TEST_P(EachSolver, ComplexSystemInFourTriadsAgreesWithZgesv) {
  const ComplexSystem c = complex_seven_point(5, 4, 3, 0.8);
  SolverRun r(c.real);
  r.TOLER = 1e-11;
  r.MAXIT = 300;
  r.solve(GetParam());
  EXPECT_EQ(r.IERR, 0);
  const auto x = zlapack_solve(c);
  double d = 0, n = 0;
  for (int i = 0; i < c.n; ++i) {
    d += std::norm(x[i] - std::complex<double>(r.soln[2 * i], r.soln[2 * i + 1]));
    n += std::norm(x[i]);
  }
  EXPECT_LT(std::sqrt(d / n), 1e-9);
}

TEST_P(EachSolver, SecondCallOnConvertedArraysGivesTheSameSolution) {
  const System s = shuffled_copy(seven_point(4, 4, 3, 1.0, 1.0));
  SolverRun r(s);
  r.solve(GetParam());
  const std::vector<double> first = r.soln;
  const int iter = r.ITER;
  r.soln.assign(s.n, 0.0);
  r.solve(GetParam());
  EXPECT_EQ(r.soln, first);
  EXPECT_EQ(r.ITER, iter);
}

TEST_P(EachSolver, EmptySystemChangesNothing) {
  const System s = tridiagonal(3);
  SolverRun r(s);
  r.ITER = 17;
  r.NNZ = 0;
  r.solve(GetParam());
  EXPECT_EQ(r.IERR, 3);
  EXPECT_EQ(r.ITER, 17);
  EXPECT_EQ(r.soln, std::vector<double>(3, 0.0));
}

INSTANTIATE_TEST_SUITE_P(All, EachSolver, ::testing::ValuesIn(kAll), solver_name);

// --- Codes shared by DSLUBC, DSLUCS and DLUSTB --------------------------------

class FloorSolver : public ::testing::TestWithParam<Solver> {};

TEST_P(FloorSolver, ToleranceBelowTheFloorIsRaisedAndFlagged) {
  const System s = tridiagonal(10);
  SolverRun r(s);
  r.TOLER = 0.0;
  r.solve(GetParam());
  EXPECT_EQ(r.TOLER, 5.5509135588325e-14);
  EXPECT_EQ(r.IERR, 4);
  EXPECT_LE(r.ERR, r.TOLER);
}

TEST_P(FloorSolver, ZeroIterationLimitOnlyTestsTheStart) {
  SolverRun r(tridiagonal(10));
  r.MAXIT = 0;
  r.solve(GetParam());
  EXPECT_EQ(r.IERR, 2);
  EXPECT_EQ(r.ITER, 1);
  EXPECT_EQ(r.soln, std::vector<double>(10, 0.0));
}

TEST_P(FloorSolver, StartVectorThatSolvesReturnsAtIterationZero) {
  System s;
  s.n = 3;
  s.t = {{1, 1, 2}, {2, 2, 4}, {3, 3, 8}};
  s.b = {1, 1, 1};
  SolverRun r(s);
  r.soln = {0.5, 0.25, 0.125};
  r.solve(GetParam());
  EXPECT_EQ(r.IERR, 0);
  EXPECT_EQ(r.ITER, 0);
  EXPECT_EQ(r.ERR, 0.0);
}

TEST_P(FloorSolver, ZeroRightHandSideStagnatesAtTheFirstIteration) {
  System s = tridiagonal(6);
  s.b.assign(6, 0.0);
  SolverRun r(s);
  r.solve(GetParam());
  EXPECT_EQ(r.IERR, 6);
  EXPECT_EQ(r.ITER, 1);
  EXPECT_TRUE(std::isnan(r.ERR));
  EXPECT_EQ(r.soln, std::vector<double>(6, 0.0));
}

TEST_P(FloorSolver, IterationLimitKeepsTheLastIterate) {
  const System s = seven_point(6, 6, 6, 0.01, 0.0);
  SolverRun r(s);
  r.MAXIT = 3;
  r.solve(GetParam());
  EXPECT_EQ(r.IERR, 2);
  EXPECT_EQ(r.ITER, 4);
  EXPECT_GT(r.ERR, r.TOLER);
  double n = 0;
  for (double v : r.soln) n += v * v;
  EXPECT_GT(n, 0.0) << "the iterate of three iterations is returned";
}

INSTANTIATE_TEST_SUITE_P(Floor, FloorSolver,
                         ::testing::Values(Solver::BC, Solver::CS, Solver::STB), solver_name);

TEST(Dslubc, PivotsOfBothSignsBreakDownAtOnce) {
  // diag(1, -1) with b = (1, 1): z . rs = b^T A^-1 b = 1 - 1 = 0.
  System s;
  s.n = 2;
  s.t = {{1, 1, 1}, {2, 2, -1}};
  s.b = {1, 1};
  SolverRun r(s);
  r.solve(Solver::BC);
  EXPECT_EQ(r.IERR, 6);
  EXPECT_EQ(r.ITER, 1);
  EXPECT_EQ(r.soln, (std::vector<double>{0, 0}));
}

// The zero pivot of [[1,1],[1,1]] (d2 = 1 - 1*1*1 = 0) makes every
// preconditioned vector infinite or not a number; no test fires on those.
TEST(ZeroPivot, RunsToTheIterationLimit) {
  System s;
  s.n = 2;
  s.t = {{1, 1, 1}, {2, 2, 1}, {1, 2, 1}, {2, 1, 1}};
  s.b = {1, 2};
  for (Solver sv : {Solver::BC, Solver::CS, Solver::STB}) {
    SolverRun r(s);
    r.MAXIT = 5;
    r.solve(sv);
    EXPECT_EQ(r.IERR, 2) << name(sv);
    EXPECT_EQ(r.ITER, 6) << name(sv);
  }
}

// --- Constructed breakdowns -----------------------------------------------------

// A = [[1,0,1],[1,1,0],[0,1,1]] drops the fill at (2,3): M = [[1,0,1],[1,1,1],
// [0,1,1]] and M^-1 A = I - M^-1 e2 e3^T with M^-1 e2 = (1,1,-1). With b = (1,1,1)
// the preconditioned start residual is r0 = -e3, and by hand (all values dyadic,
// so exact in floating point):
//   iteration 1: rho = 1, w = M^-1 A r0 = (1,1,-2), sigma = 2, alpha = 1/2,
//                r = (-1/4,-1/4,0), ERR = sqrt(1/8);
//   iteration 2: rho = r0 . r = 0, beta = 0, p = r, w = (-1/4,-1/4,0), sigma = 0:
//                stagnation (IERR 6) before the breakdown test can see rho.
System dropped_fill() {
  System s;
  s.n = 3;
  s.t = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {2, 1, 1}, {3, 2, 1}, {1, 3, 1}};
  s.b = {1, 1, 1};
  return s;
}

TEST(Dslucs, StagnationAfterAnExactlyVanishingRho) {
  SolverRun r(dropped_fill());
  r.solve(Solver::CS);
  EXPECT_EQ(r.IERR, 6);
  EXPECT_EQ(r.ITER, 2);
  EXPECT_EQ(r.ERR, std::sqrt(0.125));
  EXPECT_EQ(r.soln, (std::vector<double>{0.25, 0.25, 0.5}));  // x = -alpha w after iteration 1
}

// With g = 2^-16 the same pattern, A = [[1,0,1],[1,1,0],[0,1,g]], has the
// small pivot g and M^-1 A = I - m e3^T, m = M^-1 e2 = (1/g, 1, -1/g). For
// b = -s (1,1,g) the start residual is r0 = s e3, so rho = s^2 while
// sigma = r0 . M^-1 A r0 = s^2 (1 + 1/g). With s = 2^-57, rho (4.8e-35) is
// below the breakdown threshold (1.2e-32) and sigma (3.2e-30) above it: the
// first iteration runs, leaving r = s (1, g, 0) / (1+g)^2 and
// ERR = sqrt(1 + g^2) / (1+g)^2, and the second stops on the tiny rho.
TEST(Dslucs, BreakdownOnATinyRhoOfThePreviousIteration) {
  const double g = std::ldexp(1.0, -16), sc = std::ldexp(1.0, -57);
  System s;
  s.n = 3;
  s.t = {{1, 1, 1}, {2, 2, 1}, {3, 3, g}, {2, 1, 1}, {3, 2, 1}, {1, 3, 1}};
  s.b = {-sc, -sc, -sc * g};
  SolverRun r(s);
  r.solve(Solver::CS);
  EXPECT_EQ(r.IERR, 5);
  EXPECT_EQ(r.ITER, 2);
  EXPECT_NEAR(r.ERR, std::sqrt(1 + g * g) / ((1 + g) * (1 + g)), 1e-12);
}

// The right-preconditioned operator of that matrix is A M^-1 = I - e2 n^T with
// n = (1/g, -1/g, 1/g). For b = t (1,1,1): rho = 3 t^2 (below the threshold for
// t = 2^-57) while r~ . v = t^2 (3 - 1/g) is far above it in magnitude. The
// half step leaves s = c S, c = t/(1-3g), S = (1,-2,1), then t-vector = c T with
// T = (1, -2-4/g, 1), omega = T.S / T.T and ERR = |S - omega T| / ((1-3g) sqrt 3);
// the second iteration stops on rho of the first.
TEST(Dlustb, BreakdownOnATinyRhoOfThePreviousIteration) {
  const double g = std::ldexp(1.0, -16), t = std::ldexp(1.0, -57);
  System s;
  s.n = 3;
  s.t = {{1, 1, 1}, {2, 2, 1}, {3, 3, g}, {2, 1, 1}, {3, 2, 1}, {1, 3, 1}};
  s.b = {t, t, t};
  SolverRun r(s);
  r.solve(Solver::STB);
  EXPECT_EQ(r.IERR, 5);
  EXPECT_EQ(r.ITER, 2);
  const double S[3] = {1, -2, 1}, T[3] = {1, -2 - 4 / g, 1};
  const double omega = (T[0] * S[0] + T[1] * S[1] + T[2] * S[2]) /
                       (T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
  double e = 0;
  for (int i = 0; i < 3; ++i) e += (S[i] - omega * T[i]) * (S[i] - omega * T[i]);
  EXPECT_NEAR(r.ERR, std::sqrt(e) / ((1 - 3 * g) * std::sqrt(3.0)), 1e-9);
}

TEST(Dlustb, ZeroRightHandSideStagnatesWithTheZeroSolution) {
  System s = tridiagonal(4);
  s.b.assign(4, 0.0);
  SolverRun r(s);
  r.solve(Solver::STB);
  EXPECT_EQ(r.IERR, 6);
  EXPECT_EQ(r.ITER, 1);
}

TEST(Dlustb, NonZeroStartVectorIsTakenIntoTheResidual) {
  const System s = seven_point(4, 3, 3, 1.0, 1.0);
  SolverRun r(s);
  r.soln = random_rhs(s.n, 77);
  r.solve(Solver::STB);
  EXPECT_EQ(r.IERR, 0);
  EXPECT_LT(rel_diff(lapack_solve(s), r.soln.data()), 1e-8);
}

// --- DSLUGM ---------------------------------------------------------------------

TEST(Dslugm, KrylovSizeOfOneIsRefused) {
  SolverRun r(tridiagonal(4));
  r.KRYSIZ = 1;
  r.ITER = 9;
  r.solve(Solver::GM);
  EXPECT_EQ(r.IERR, 3);
  EXPECT_EQ(r.ERR, 0.0);
  EXPECT_EQ(r.ITER, 9);
}

TEST(Dslugm, ToleranceZeroBecomesTheFloorWithoutAFlag) {
  SolverRun r(tridiagonal(10));
  r.TOLER = 0.0;
  r.solve(Solver::GM);
  EXPECT_EQ(r.TOLER, 5.5509135588325e-14);
  EXPECT_EQ(r.IERR, 0);
  SolverRun q(tridiagonal(10));
  q.TOLER = 1e-14;
  q.solve(Solver::GM);
  EXPECT_EQ(q.TOLER, 1e-14);
}

TEST(Dslugm, MoreIterationsThanTheLimitIsCodeTwoEvenWhenConverged) {
  const System s = tridiagonal(10);
  SolverRun r(s);
  r.MAXIT = 0;
  r.solve(Solver::GM);
  EXPECT_EQ(r.ITER, 1);
  EXPECT_EQ(r.IERR, 2);
  EXPECT_LT(rel_diff(lapack_solve(s), r.soln.data()), 1e-13);
}

TEST(Dslugm, ZeroRightHandSideBuildsAWholeCycleForNothing) {
  System s = seven_point(3, 3, 2, 1.0, 0.0);
  s.b.assign(s.n, 0.0);
  SolverRun r(s);
  r.solve(Solver::GM);
  EXPECT_EQ(r.IERR, 2);
  EXPECT_EQ(r.ITER, 18);  // m = N = 18 < 30
  EXPECT_TRUE(std::isnan(r.ERR));
  EXPECT_EQ(r.soln, std::vector<double>(18, 0.0));
}

// A singular matrix on the 4-cycle pattern whose ILU factors are exact in
// binary: L21 = L32 = L41 = L43 = -1, D = I, U12 = U14 = U23 = U34 = -1/2, so
// A = (LDU on the pattern) has the row sums 0 (A 1 = 0) while M = LDU adds the
// dropped fill M24 = M42 = 1/2. With b = M 1 = (0,1/2,0,1/2) the first basis
// vector is exactly (1,1,1,1)/2, A v1 = 0, the new vector is zero, and the
// rotation leaves an exactly zero diagonal: the cycle adds nothing.
TEST(Dslugm, ExactlyZeroDiagonalEndsTheCycleWithoutCorrection) {
  System s;
  s.n = 4;
  s.t = {{1, 1, 1},     {2, 2, 1.5},   {3, 3, 1.5},   {4, 4, 2},     {1, 2, -0.5}, {1, 4, -0.5},
         {2, 1, -1},    {2, 3, -0.5},  {3, 2, -1},    {3, 4, -0.5},  {4, 1, -1},   {4, 3, -1}};
  s.b = {0, 0.5, 0, 0.5};
  RecordFile log;
  log.open_text("LINEQ", "");
  SolverRun r(s);
  r.log = &log;
  r.solve(Solver::GM);
  EXPECT_EQ(r.IERR, 2);
  EXPECT_EQ(r.ITER, 1);
  EXPECT_EQ(r.ERR, 1.0);
  EXPECT_EQ(r.soln, std::vector<double>(4, 0.0));
  EXPECT_EQ(log.contents(),
            " Generalized Minimum Residual(  4  4) for N, ITOL =     4    0\n"
            " ITER   Natral Err Est   Error Estimate\n"
            "    0    0.1000000E+01    0.1000000E+01\n");
}

// Each cycle of ten vectors exhausts the space of a system of order ten but
// leaves a rounding residual above a tolerance of 1e-300: four cycles (the
// restart limit 100 div 30 = 3, plus one) of ten, each reducing the estimate.
TEST(Dslugm, RestartLimitReachedWithEveryCycleReducing) {
  SolverRun r(seven_point(5, 2, 1, 1.0, 1.0));
  r.TOLER = 1e-300;
  r.MAXIT = 100;
  r.solve(Solver::GM);
  EXPECT_EQ(r.IERR, 1);
  EXPECT_EQ(r.ITER, 40);
}

TEST(Dslugm, RestartsWhenTheBasisIsFull) {
  // N = 1000 > 30: each cycle is 30 vectors; the closed box with a weak
  // diagonal (condition near 1e4) needs more than one of them.
  const System s = seven_point(10, 10, 10, 1e-3, 0.0, true);
  RecordFile log;
  log.open_text("LINEQ", "");
  SolverRun r(s);
  r.log = &log;
  r.TOLER = 1e-12;
  r.MAXIT = 300;
  r.solve(Solver::GM);
  EXPECT_EQ(r.IERR, 0);
  EXPECT_GT(r.ITER, 30);
  EXPECT_LT(rel_diff(lapack_solve(s), r.soln.data()), 1e-9);
  // The next cycle opens with the count of the last line of the one before,
  // its estimate recomputed from the next residual.
  const std::string text = log.contents();
  const size_t first = text.find("\n   30 "), second = text.find("\n   30 ", first + 1);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_EQ(text.find("\n   31 "), text.find("\n", second + 1));
}

// --- Log records ----------------------------------------------------------------

TEST(Logs, HeadersAndIterationRecordsFollowTheirLayouts) {
  // diag(2,4) with b = (2,0): the preconditioner is exact, every vector stays
  // on the first axis, and each solver ends after one iteration with the
  // values worked out below (all exact in binary).
  System s;
  s.n = 2;
  s.t = {{1, 1, 2}, {2, 2, 4}};
  s.b = {2, 0};
  struct Want {
    Solver sv;
    std::string text;
  };
  const Want want[] = {
      {Solver::BC,
       // r = rs = (2,0), z = zs = (1,0), bknum = 2, p = (1,0), A p = (2,0),
       // akden = 2, alpha = 1, r = 0; beta stays 0.
       " Preconditioned BiConjugate Gradient for N, ITOL =     2    1\n"
       " ITER   Error Estimate            Alpha             Beta\n"
       "    0    0.1000000E+01    0.0000000E+00    0.0000000E+00\n"
       "    1    0.0000000E+00    0.1000000E+01    0.0000000E+00\n"},
      {Solver::CS,
       // r = M^-1(-b) = (-1,0), bnorm = 1; rho = 1, beta = rho/1 = 1,
       // w = (-1,0), sigma = 1, alpha = 1, q = 0, r = 0.
       " Preconditioned BiConjugate Gradient Squared for N, ITOL =     2    2\n"
       " ITER   Error Estimate            Alpha             Beta\n"
       "    0    0.1000000E+01    0.0000000E+00    0.0000000E+00\n"
       "    1    0.0000000E+00    0.1000000E+01    0.1000000E+01\n"},
      {Solver::STB,
       // rho = 4, beta = 4, z = (1,0), v = (2,0), r~.v = 4, alpha = 1, s = 0:
       // converged at the half step, shown with the start omega 1.
       " Preconditioned BiConjugate Gradient Stabilized for N, ITOL =     2    2\n"
       " ITER   Error Estimate            Alpha             Beta             Omega\n"
       "    0    1.0000000E+00    1.0000000E+00    0.0000000E+00    1.0000000E+00\n"
       "    1    0.0000000E+00    1.0000000E+00    4.0000000E+00    1.0000000E+00\n"},
      {Solver::GM,
       // v1 = (1,0), M^-1 A v1 = v1, nothing is left after the orthogonalisation:
       // s_w = 0, the rotation's sine is 0 and so is the estimate at k = 1.
       " Generalized Minimum Residual(  2  2) for N, ITOL =     2    0\n"
       " ITER   Natral Err Est   Error Estimate\n"
       "    0    0.1000000E+01    0.1000000E+01\n"
       "    1    0.0000000E+00    0.0000000E+00\n"},
  };
  for (const Want& w : want) {
    RecordFile log;
    log.open_text("LINEQ", "");
    SolverRun r(s);
    r.log = &log;
    r.solve(w.sv);
    EXPECT_EQ(log.contents(), w.text) << name(w.sv);
  }
}

TEST(Logs, NotANumberIsPrintedInTheEstimateColumns) {
  System s;
  s.n = 2;
  s.t = {{1, 1, 2}, {2, 2, 4}};
  s.b = {0, 0};
  RecordFile log;
  log.open_text("LINEQ", "");
  SolverRun r(s);
  r.log = &log;
  r.solve(Solver::GM);
  EXPECT_EQ(log.contents(),
            " Generalized Minimum Residual(  2  2) for N, ITOL =     2    0\n"
            " ITER   Natral Err Est   Error Estimate\n"
            "    0              NaN              NaN\n"
            "    1              NaN              NaN\n"
            "    2              NaN              NaN\n");
}

}  // namespace
}  // namespace mirtal::test
