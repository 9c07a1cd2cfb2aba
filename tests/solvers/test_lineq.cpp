// The driver: solver choice and settings, fill and compaction, the update of
// DX, failures, the banded solver, and every record against its layout.
#include "solvers/lineq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/record.h"
#include "solvers/systems.h"
#include "solvers/test_clock.h"

namespace mirtal::test {
namespace {

// A run state holding the solver's tables for MNEL elements, with the
// listing, VERS and LINEQ in memory and a clock that advances 0.25 s per
// reading.
struct Rig {
  RunState rs;

  Rig(int mnel, int64_t mnz, int mop21, int64_t nrwork = -1, int64_t niwork = -1) {
    rs.dims.MNEL = mnel;
    rs.dims.MNZ = rs.dims.LIRN = rs.dims.LICN = mnz;
    rs.par.MOP(21) = mop21;
    rs.par.WNR = 1.0;
    rs.NPRIM = 2;
    auto& s = rs.sys;
    const int64_t cap = std::max<int64_t>(mnz, 2 * int64_t(mnel) + 1);
    s.IRN.allocate(cap);
    s.ICN.allocate(cap);
    s.CO.allocate(cap);
    rs.dims.NRWORK = nrwork >= 0 ? nrwork : mnz + 40 * int64_t(mnel) + 1000;
    rs.dims.NIWORK = niwork >= 0 ? niwork : mnz + 5 * int64_t(mnel) + 100;
    s.RWORK.allocate(rs.dims.NRWORK);
    s.IWORK.allocate(rs.dims.NIWORK);
    s.WORKR1.allocate(2 * mnel);
    rs.prim.RES.allocate(2 * mnel);
    rs.prim.DX.allocate(2 * mnel);
    rs.elem.ELEM.allocate(mnel, 5);
    for (int i = 1; i <= mnel; ++i) rs.elem.ELEM.set(i, "A" + std::to_string(100 + i).substr(1));
    rs.files.out.open_text("standard output", "");
    rs.files.LINEQ.open_text("LINEQ", "");
    rs.files.VERS.open_text("VERS", "");
    set_clock_step(0.25);
    rs.step.KCYC = 12;
    rs.step.ITER = 3;
    rs.step.DELTEX = 1000.0;
  }

  // The assembled system: triads and right-hand side.
  void load(const System& s) {
    rs.sys.NZ = int64_t(s.t.size());
    for (size_t k = 0; k < s.t.size(); ++k) {
      rs.sys.IRN(k + 1) = s.t[k].i;
      rs.sys.ICN(k + 1) = s.t[k].j;
      rs.sys.CO(k + 1) = s.t[k].a;
    }
    for (int i = 0; i < s.n; ++i) rs.prim.RES(i + 1) = s.b[i];
  }

  std::string out() { return rs.files.out.contents(); }
  std::string log() { return rs.files.LINEQ.contents(); }
};

// The increments LINEQ leaves in DX slot 1 of each element.
std::vector<double> increments(Rig& r) {
  std::vector<double> d;
  for (int i = 1; i <= r.rs.n.NEL_a; ++i) d.push_back(r.rs.prim.DX(1 + 2 * (i - 1)));
  return d;
}

class EachChoice : public ::testing::TestWithParam<int> {};

TEST_P(EachChoice, FlowSystemUpdatesTheFirstSlotOfEachElement) {
  const System s = seven_point(5, 4, 3, 0.5, 1.5);
  Rig r(s.n, 10 * s.n, GetParam());
  r.rs.n.NEL = r.rs.n.NEL_a = s.n;
  r.rs.par.WNR = 0.5;
  for (int i = 1; i <= 2 * s.n; ++i) r.rs.prim.DX(i) = 1.0;
  r.load(s);
  LINEQ(r.rs, 1, kRestoreCopy);
  EXPECT_EQ(r.rs.step.IFAIL, 0);
  const std::vector<double> x = lapack_solve(s);
  std::vector<double> want(s.n);
  for (int i = 0; i < s.n; ++i) want[i] = 1.0 + 0.5 * x[i];
  EXPECT_LT(rel_diff(want, increments(r).data()), 1e-7);
  EXPECT_LT(rel_diff(x, r.rs.prim.RES.data()), 1e-6) << "RES holds the solution";
  for (int i = 1; i <= s.n; ++i) EXPECT_EQ(r.rs.prim.DX(2 * i), 1.0) << "second slot untouched";
}

// A De Hoog run: a real system first (its band is measured), then the complex
// system of the same mesh in four triads.
TEST_P(EachChoice, ComplexSystemAfterARealOneAgreesWithZgesv) {
  const ComplexSystem c = complex_seven_point(4, 3, 3, 0.7);
  const System real = seven_point(4, 3, 3, 0.5, 0.3);
  Rig r(c.n, 2 * int64_t(c.real.t.size()), GetParam(), 20000);
  r.rs.n.NEL = r.rs.n.NEL_a = c.n;
  r.rs.trc.LPLACE = 1;
  r.rs.trc.LPTYPE = "HOOG";
  r.rs.trc.CRLAPL = 1e-12;
  r.load(real);
  LINEQ(r.rs, 2, kRestoreCopy);
  ASSERT_EQ(r.rs.step.IFAIL, 0);
  for (int i = 1; i <= 2 * c.n; ++i) r.rs.prim.DX(i) = 0.0;
  r.load(c.real);
  LINEQ(r.rs, 3, kRestoreCopy);
  ASSERT_EQ(r.rs.step.IFAIL, 0);
  const auto x = zlapack_solve(c);
  double d = 0, n = 0;
  for (int i = 0; i < c.n; ++i) {
    d += std::norm(x[i] - std::complex<double>(r.rs.prim.RES(2 * i + 1), r.rs.prim.RES(2 * i + 2)));
    n += std::norm(x[i]);
  }
  EXPECT_LT(std::sqrt(d / n), 1e-9);
  // DX takes the first NEL_a entries of the solution of order 2 NEL_a.
  for (int i = 1; i <= c.n; ++i) EXPECT_EQ(r.rs.prim.DX(1 + 2 * (i - 1)), r.rs.prim.RES(i));
}

INSTANTIATE_TEST_SUITE_P(Choices2To6, EachChoice, ::testing::Values(2, 3, 4, 5, 6),
                         [](const auto& i) { return "MOP21_" + std::to_string(i.param); });

// The iterative solvers convert each system by the order the last one kept
// where it fits: every solve of a sequence (other values, the same entries
// in another order, a pattern that compaction changes, a complex system, the
// first one again) gives the bits of the same system solved in a run of its
// own.
TEST(Lineq, EachSolveAfterOthersGivesTheBitsOfAFreshRun) {
  const System flow = seven_point(5, 4, 3, 0.5, 1.5);
  System other = flow;
  for (Triad& t : other.t) t.a *= 1.0 + 0.001 * t.i;
  other.b = random_rhs(flow.n, 8);
  System reordered = other;  // the same entries, two of them listed the other way round
  std::swap(reordered.t[flow.n + 3], reordered.t[flow.n + 20]);
  System dropped = other;
  dropped.t[flow.n + 7].a = 0.0;  // left out by the compaction
  const ComplexSystem complex = complex_seven_point(5, 4, 3, 0.7);
  const std::vector<std::pair<const System*, int>> steps = {
      {&flow, 1}, {&other, 1}, {&reordered, 1}, {&dropped, 1}, {&complex.real, 3}, {&complex.real, 3}, {&flow, 1}};
  auto solve = [&](Rig& r, const System& s, int kind) {
    r.load(s);
    LINEQ(r.rs, kind, kRestoreCopy);
    EXPECT_EQ(r.rs.step.IFAIL, 0);
    std::vector<uint64_t> bits(s.n);
    std::memcpy(bits.data(), r.rs.prim.RES.data(), bits.size() * sizeof(double));
    return bits;
  };
  auto rig = [&](int mop21) {
    auto r = std::make_unique<Rig>(flow.n, int64_t(complex.real.t.size()), mop21);
    r->rs.n.NEL = r->rs.n.NEL_a = flow.n;
    r->rs.trc.LPLACE = 1;
    r->rs.trc.LPTYPE = "HOOG";
    r->rs.trc.CRLAPL = 1e-12;
    return r;
  };
  for (int mop21 : {2, 3, 4, 5}) {
    SCOPED_TRACE("MOP(21) " + std::to_string(mop21));
    auto run = rig(mop21);
    for (size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE("solve " + std::to_string(k + 1));
      const auto& [s, kind] = steps[k];
      EXPECT_EQ(solve(*run, *s, kind), solve(*rig(mop21), *s, kind));
    }
  }
}

// diag(2, 4, 8): every iterative solver ends in one iteration with ERR 0.
System diagonal3() {
  System s;
  s.n = 3;
  s.t = {{1, 1, 2}, {2, 2, 4}, {3, 3, 8}};
  s.b = {2, 4, 8};
  return s;
}

TEST(Lineq, LogRecordPerIterativeSolveWithTheRunningTotal) {
  Rig r(3, 20, 3);
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  r.load(diagonal3());
  LINEQ(r.rs, 1, kRestoreCopy);
  System z = diagonal3();
  z.b = {0, 0, 0};  // ERR is 0/0: not a number, IERR 6 after one iteration
  r.rs.step.ITER = 4;
  r.rs.step.DELTEX = 0.125;
  r.load(z);
  LINEQ(r.rs, 1, kRestoreCopy);
  const std::string log = r.log();
  const std::string first =
      " at [  12,  3] DELT=0.100000E+04 IERR=0& ERR=0.000000E+00 IT=    1 ITC=       1\n";
  const std::string second =
      " at [  12,  4] DELT=0.125000E+00 IERR=6& ERR=         NaN IT=    1 ITC=       2\n";
  EXPECT_NE(log.find(first), std::string::npos) << log;
  EXPECT_NE(log.find(second), std::string::npos) << log;
  EXPECT_LT(log.find(first), log.find(second));
  EXPECT_EQ(r.rs.step.IFAIL, 0);
}

TEST(Lineq, SolveEndingBeforeItsFirstIterationLogsZeros) {
  // No active element: the solver refuses the empty system (code 3) without
  // setting its count or estimate; the driver logs them as 0.
  for (int mop21 : {2, 3, 4, 5}) {
    Rig r(2, 20, mop21);
    r.rs.n.NEL = 2;
    r.rs.n.NEL_a = 0;
    r.rs.sys.NZ = 0;
    LINEQ(r.rs, 1, kRestoreCopy);
    EXPECT_EQ(r.log(),
              " at [  12,  3] DELT=0.100000E+04 IERR=3& ERR=0.000000E+00 IT=    0 ITC=       0\n")
        << mop21;
    EXPECT_EQ(r.rs.step.IFAIL, 0);
  }
}

TEST(Lineq, ChoicesOutsideOneToSixSelectTheDefaultForTheWholeRun) {
  for (int mop21 : {0, 7, 8, 9}) {
    Rig r(3, 20, mop21);
    r.rs.n.NEL = r.rs.n.NEL_a = 3;
    r.load(diagonal3());
    LINEQ(r.rs, 1, kRestoreCopy);
    r.rs.par.MOP(21) = 2;  // read once: no effect now
    r.load(diagonal3());
    LINEQ(r.rs, 1, kRestoreCopy);
    const std::string log = r.log();
    size_t n = 0;
    for (size_t p = 0; (p = log.find(" Preconditioned BiConjugate Gradient Squared for ", p)) !=
                       std::string::npos;
         ++p)
      ++n;
    EXPECT_EQ(n, 2u) << "MOP(21) = " << mop21;
  }
}

// [[1,1],[1,1]] has the ILU pivot d2 = 0: the iterates are not finite, the
// solve runs to its limit (100, or NEL div 5 when that is 100 or more), and
// the driver reports the failure instead of applying the increments.
TEST(Lineq, NonFiniteSolutionIsAFailureAtTheIterationLimit) {
  for (int nel : {499, 1000}) {
    Rig r(nel, 20, 3);
    r.rs.n.NEL = nel;
    r.rs.n.NEL_a = 2;
    System s;
    s.n = 2;
    s.t = {{1, 1, 1}, {2, 2, 1}, {1, 2, 1}, {2, 1, 1}};
    s.b = {1, 2};
    r.load(s);
    r.rs.prim.DX(1) = 7.0;
    LINEQ(r.rs, 1, kRestoreCopy);
    EXPECT_EQ(r.rs.step.IFAIL, 1);
    EXPECT_EQ(r.rs.prim.DX(1), 7.0);
    const std::string it = nel == 499 ? "IT=  101 ITC=     101" : "IT=  201 ITC=     201";
    EXPECT_NE(r.log().find("IERR=2& ERR=         NaN " + it +
                           "\n"
                           " at [  12,  3] LINEQ FAILS, IFAIL = 1: SOLUTION IS NOT FINITE\n"),
              std::string::npos)
        << r.log();
  }
}

// ||b - A x|| / ||b|| of the iterate the driver left in RES.
double true_residual(const System& s, const RunState& rs) {
  std::vector<double> r = s.b;
  for (const Triad& e : s.t) r[e.i - 1] -= e.a * rs.prim.RES(e.j);
  double rn = 0, bn = 0;
  for (int i = 0; i < s.n; ++i) {
    rn += r[i] * r[i];
    bn += s.b[i] * s.b[i];
  }
  return std::sqrt(rn / bn);
}

// An iteration that breaks down, or ends further from the solution than its
// zero start, is a failed solve: its reason follows the log record and DX
// is left alone. The same systems solved properly by another choice pass.
TEST(Lineq, BrokenDownOrWorseningSolveIsAFailure) {
  // diag(1, -1) with b = (1, 1): b' A^-1 b = 0, so the bi-conjugate
  // gradient's first inner product vanishes; conjugate gradient squared
  // with the exact (diagonal) preconditioner solves it in one step.
  System indefinite;
  indefinite.n = 2;
  indefinite.t = {{1, 1, 1}, {2, 2, -1}};
  indefinite.b = {1, 1};
  // A 4x4 system whose incomplete factors drop fill: conjugate gradient
  // squared runs to its limit and ends far from the solution.
  System drifting;
  drifting.n = 4;
  drifting.t = {{1, 1, -0.5}, {2, 2, -0.75}, {3, 3, 0.5}, {4, 4, -0.75}, {1, 2, -3}, {1, 4, 1},
                {2, 1, -2},   {2, 3, -3},    {3, 1, 2},   {4, 2, 1},     {4, 3, -1}};
  drifting.b = {0, 0, 0, -2};
  struct Case {
    const char* what;
    const System* s;
    int mop21;
    const char* log;  // the end of the log; "" for a solve that passes
  };
  const Case cases[] = {
      {"breakdown", &indefinite, 2,
       " IERR=6& ERR=0.100000E+01 IT=    1 ITC=       1\n"
       " at [  12,  3] LINEQ FAILS, IFAIL = 1: ITERATION BROKE DOWN\n"},
      {"worse than the start", &drifting, 3,
       " IT=  101 ITC=     101\n"
       " at [  12,  3] LINEQ FAILS, IFAIL = 1: RESIDUAL ABOVE ITS STARTING VALUE\n"},
      {"solved in one step", &indefinite, 3, ""},
      {"solved by GMRES", &drifting, 4, ""},
  };
  for (const Case& c : cases) {
    Rig r(c.s->n, 20, c.mop21);
    r.rs.n.NEL = r.rs.n.NEL_a = c.s->n;
    r.load(*c.s);
    for (int i = 1; i <= 2 * c.s->n; ++i) r.rs.prim.DX(i) = 7.0;
    LINEQ(r.rs, 1, kRestoreCopy);
    const std::string log = r.log();
    if (*c.log != '\0') {
      EXPECT_EQ(r.rs.step.IFAIL, 1) << c.what;
      EXPECT_TRUE(log.size() >= std::strlen(c.log) &&
                  log.compare(log.size() - std::strlen(c.log), std::string::npos, c.log) == 0)
          << c.what << "\n" << log;
      for (int i = 1; i <= 2 * c.s->n; ++i) EXPECT_EQ(r.rs.prim.DX(i), 7.0) << c.what;
      // The refused iterate is no better than the zero vector it started from.
      EXPECT_GE(true_residual(*c.s, r.rs), 1.0) << c.what;
    } else {
      EXPECT_EQ(r.rs.step.IFAIL, 0) << c.what << "\n" << log;
      EXPECT_LT(true_residual(*c.s, r.rs), 1e-7) << c.what;
    }
  }
}

TEST(Lineq, IterationLimitStillUpdatesTheIncrements) {
  // GMRES keeps a tolerance of 1e-300 (no floor): four cycles of 30 pass
  // the limit of 100 iterations, which is code 2 with a usable iterate.
  const System s = seven_point(4, 4, 4, 0.5, 1.0);
  Rig r(s.n, 10 * s.n, 4);
  r.rs.n.NEL = r.rs.n.NEL_a = s.n;
  r.rs.trc.CRLAPL = 1e-300;
  r.load(s);
  LINEQ(r.rs, 2, kRestoreCopy);
  EXPECT_EQ(r.rs.step.IFAIL, 0);
  EXPECT_NE(r.log().find(" IERR=2& ERR="), std::string::npos) << r.log();
  EXPECT_LT(rel_diff(lapack_solve(s), increments(r).data()), 1e-12);
}

TEST(Lineq, WorkSpaceShortageIsAFailureNotAZeroIncrement) {
  // Diagonal of order 3 needs 8*3 + 1 = 25 reals for DSLUCS.
  Rig r(3, 20, 3, 24);
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  r.load(diagonal3());
  LINEQ(r.rs, 1, kRestoreCopy);
  EXPECT_EQ(r.rs.step.IFAIL, 1);
  EXPECT_EQ(r.log(),
            "DSLUCS: REAL work array too short.  RWORK needs           25: have allocated"
            "           24.\n"
            " at [  12,  3] DELT=0.100000E+04 IERR=1& ERR=0.179769+309 IT=    0 ITC=       0\n"
            " at [  12,  3] LINEQ FAILS, IFAIL = 1: SOLVER WORK SPACE TOO SHORT\n");
}

TEST(Lineq, GmresGetsTheWorkSpaceItNeeds) {
  // The allocation rule for choice 4 without Laplace: MNZ + 18 MNEL + 1000,
  // short of the 37 per equation GMRES needs once the system is large.
  const System s = seven_point(10, 10, 6, 0.5, 1.0);
  const int64_t mnz = int64_t(s.t.size());
  Rig r(s.n, mnz, 4, mnz + 18 * int64_t(s.n) + 1000);
  r.rs.n.NEL = r.rs.n.NEL_a = s.n;
  r.load(s);
  LINEQ(r.rs, 1, kRestoreCopy);
  EXPECT_EQ(r.rs.step.IFAIL, 0);
  EXPECT_LT(rel_diff(lapack_solve(s), increments(r).data()), 1e-6);
}

TEST(Lineq, ZeroDiagonalsAreFilledAndZeroOffDiagonalsDropped) {
  // Triads: diagonal 0.0 and -0.0, a zero off-diagonal, and the rest.
  System s;
  s.n = 3;
  s.t = {{1, 1, 0.0}, {2, 2, -0.0}, {3, 3, 2.0}, {1, 2, 1.0}, {2, 3, 0.0}, {2, 1, 1.0}};
  s.b = {1, 1, 2};
  for (int mop21 : {3, 6}) {
    Rig r(3, 20, mop21);
    r.rs.n.NEL = r.rs.n.NEL_a = 3;
    r.rs.par.MOP(6) = 8;
    r.load(s);
    LINEQ(r.rs, 1, kRestoreCopy);
    const std::string out = r.out();
    const std::string kept =
        mop21 == 3
            ? "\n Number of non-zero matrix elements is NNZ =     5\n\n"
              "     1    1  0.100000E-24     2    2  0.100000E-24     3    3  0.200000E+01"
              "     1    2  0.100000E+01     2    1  0.100000E+01\n"
            : "\n Number of non-zero matrix elements is NNZ =     3\n\n"
              "     3    3  0.200000E+01     1    2  0.100000E+01     2    1  0.100000E+01\n";
    EXPECT_NE(out.find(kept), std::string::npos) << "MOP(21) = " << mop21 << "\n" << out;
  }
}

TEST(Lineq, ComplexDiagonalsAreFilledWhereverTheyStand) {
  // One element, coefficient 0 + 1i: the diagonal triads (1,1) and (2,2) of
  // the four-triad layout hold 0 and come after the off-diagonal ones.
  Rig r(1, 20, 3);
  r.rs.n.NEL = r.rs.n.NEL_a = 1;
  r.rs.par.MOP(6) = 8;
  r.rs.trc.CRLAPL = 1e-12;
  System s;
  s.n = 2;
  s.t = {{1, 2, -1.0}, {2, 1, 1.0}, {1, 1, 0.0}, {2, 2, 0.0}};
  s.b = {2, 4};
  r.load(s);
  LINEQ(r.rs, 3, kRestoreCopy);
  EXPECT_NE(r.out().find("\n Number of non-zero matrix elements is NNZ =     4\n\n"
                         "     1    2 -0.100000E+01     2    1  0.100000E+01"
                         "     1    1  0.100000E-24     2    2  0.100000E-24\n"),
            std::string::npos)
      << r.out();
}

TEST(Lineq, RepeatedDiagonalTriadsActAsTheirSum) {
  System s = seven_point(3, 3, 2, 1.0, 0.5);
  System twice = s;
  for (int i = 1; i <= s.n; ++i) {
    twice.t[i - 1].a -= 1.5;
    twice.t.push_back({i, i, 1.5});
  }
  for (int mop21 : {2, 3, 4, 5}) {
    Rig r(s.n, 200, mop21);
    r.rs.n.NEL = r.rs.n.NEL_a = s.n;
    r.load(twice);
    LINEQ(r.rs, 1, kRestoreCopy);
    EXPECT_EQ(r.rs.step.IFAIL, 0);
    EXPECT_LT(rel_diff(lapack_solve(s), increments(r).data()), 1e-6) << mop21;
  }
}

TEST(Lineq, TriadOutsideTheSystemIsAFailure) {
  Rig r(3, 20, 3);
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  System s = diagonal3();
  s.t.push_back({4, 1, 1.0});
  r.load(s);
  LINEQ(r.rs, 1, kRestoreCopy);
  EXPECT_EQ(r.rs.step.IFAIL, 1);
  EXPECT_EQ(r.log(), " at [  12,  3] LINEQ FAILS, IFAIL = 1: TRIAD INDEX OUT OF RANGE\n");
}

TEST(Lineq, ListingRecordsOfTheDriver) {
  Rig r(3, 20, 3);
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  r.rs.par.MOP(6) = 7;
  r.rs.par.WNR = 1.0;
  r.load(diagonal3());
  LINEQ(r.rs, 1, kRestoreCopy);
  // Readings at 0.25 (attempt) and 0.5 (solution).
  EXPECT_EQ(r.out(),
            "\n"
            " !!!!! L I N E Q !!!!!     !!!!!     !!!!!     MA =   1   N =   3   NZ =     3\n"
            "\n"
            " MATRIX OF COEFFICIENTS\n"
            "\n"
            "     1    1  0.200000E+01     2    2  0.400000E+01     3    3  0.800000E+01\n"
            "      SOLUTION TIME =   0.2500E+00  SECONDS\n"
            "\n"
            " ===== INCREMENTS ====   MASS BALANCES FIRST, ENERGY BALANCE LAST\n"
            "\n"
            "       AT ELEMENT *A01  *    0.100000E+01\n"
            "       AT ELEMENT *A02  *    0.100000E+01\n"
            "       AT ELEMENT *A03  *    0.100000E+01\n");
}

TEST(Lineq, EightCharacterNamesAndTheComplexHeader) {
  Rig r(1, 20, 3);
  r.rs.n.NEL = r.rs.n.NEL_a = 1;
  r.rs.par.MOP(6) = 5;
  r.rs.dims.No_CEN = 8;
  r.rs.MESHX = "ext2";
  r.rs.elem.ELEM.allocate(1, 8);
  r.rs.elem.ELEM.set(1, "ABCDEFGH");
  r.rs.trc.CRLAPL = 1e-12;
  System s;
  s.n = 2;
  s.t = {{1, 1, 2.0}, {1, 2, 0.0}, {2, 1, 0.0}, {2, 2, 2.0}};
  s.b = {1, 3};
  r.load(s);
  LINEQ(r.rs, 3, kRestoreCopy);
  const std::string out = r.out();
  EXPECT_NE(
      out.find(" !!!!! L I N E Q !!!!!     !!!!!     !!!!!     MA =   1   N =   1   NZ =     4\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("       AT ELEMENT *ABCDEFGH*    0.500000E+00\n"), std::string::npos) << out;
}

TEST(Lineq, VersionRecordOnTheFirstCallOnly) {
  Rig r(3, 20, 3);
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  for (int k = 0; k < 2; ++k) {
    r.load(diagonal3());
    LINEQ(r.rs, 1, kRestoreCopy);
  }
  EXPECT_EQ(r.rs.files.VERS.contents(),
            "      LINEQ    0.91 CG  31 January   1994      Interface for linear equation solvers\n"
            "                                               can call MA28 or a package of "
            "conjugate gradient solvers\n");
}

TEST(Lineq, DirectChoiceGoesToItsBranch) {
  Rig r(3, 20, 1);
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  r.load(diagonal3());
  LINEQ(r.rs, 1, kRestoreCopy);
  // Only the direct branch keeps an analysis for the next call.
  EXPECT_EQ(r.rs.IPATRN, 1);
  EXPECT_EQ(r.rs.step.IFAIL, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.rs.prim.RES(i), 1.0);
}

// --- Banded solver ----------------------------------------------------------------

TEST(Luband, BandIsMeasuredOnceAndNarrowerSystemsStillSolve) {
  const System wide = seven_point(4, 3, 2, 0.5, 1.0);  // KL = KU = 12
  Rig r(wide.n, 400, 6);
  r.rs.n.NEL = r.rs.n.NEL_a = wide.n;
  r.load(wide);
  LINEQ(r.rs, 1, kRestoreCopy);
  EXPECT_LT(rel_diff(lapack_solve(wide), r.rs.prim.RES.data()), 1e-13);
  const System narrow = tridiagonal(wide.n);
  r.load(narrow);
  LINEQ(r.rs, 1, kRestoreCopy);
  EXPECT_LT(rel_diff(lapack_solve(narrow), r.rs.prim.RES.data()), 1e-13);
}

TEST(Luband, LaterEntryOutsideTheBandStopsTheRun) {
  const System first = tridiagonal(6);
  Rig r(6, 100, 6);
  r.rs.n.NEL = r.rs.n.NEL_a = 6;
  r.load(first);
  LINEQ(r.rs, 1, kRestoreCopy);
  System later = first;
  later.t.push_back({5, 1, 0.5});
  r.load(later);
  EXPECT_THROW(LINEQ(r.rs, 1, kRestoreCopy), RunStop);
  const std::string out = r.out();
  std::string errors;
  for (int i = 0; i < 20; ++i) errors += "ERROR-";
  EXPECT_NE(
      out.find("\n\n" + errors + "\n\n" + std::string(32, ' ') +
               "       S I M U L A T I O N   A B O R T E D\n" + std::string(32, ' ') +
               "MATRIX ENTRY OUTSIDE THE BAND MEASURED AT THE FIRST SOLVE\n" +
               std::string(32, ' ') + "        PLEASE CORRECT AND TRY AGAIN\n\n" +
               std::string(19, ' ') +
               "THE ENTRY IN ROW       5 AND COLUMN       1 OF THE SYSTEM OF ORDER       6\n" +
               std::string(19, ' ') +
               "LIES OUTSIDE THE    1 SUB-DIAGONALS AND    1 SUPER-DIAGONALS\n\n" + errors + "\n"),
      std::string::npos)
      << out;
}

TEST(Luband, DeclaredStorageExactlyTheBandIsEnoughAndOneLessStops) {
  const System s = tridiagonal(5);  // KL = KU = 1, LDA = 4, needs 20
  {
    Rig r(5, 20, 6, 20);
    r.rs.n.NEL = r.rs.n.NEL_a = 5;
    r.load(s);
    LINEQ(r.rs, 1, kRestoreCopy);
    EXPECT_LT(rel_diff(lapack_solve(s), r.rs.prim.RES.data()), 1e-13);
  }
  Rig r(5, 20, 6, 19);
  r.rs.n.NEL = r.rs.n.NEL_a = 5;
  r.load(s);
  EXPECT_THROW(LINEQ(r.rs, 1, kRestoreCopy), RunStop);
  std::string errors;
  for (int i = 0; i < 20; ++i) errors += "ERROR-";
  EXPECT_EQ(r.out(),
            "\n\n" + errors + "\n\n" + std::string(32, ' ') +
                "       S I M U L A T I O N   A B O R T E D\n" + std::string(39, ' ') +
                "DECLARED BANDWIDTH SMALLER THAN NEEDED\n" + std::string(32, ' ') +
                "        PLEASE CORRECT AND TRY AGAIN\n\n" + std::string(19, ' ') +
                "THE NUMBER OF NEEDED DIAGONALS IS   4 WHILE THE AVAILABLE NUMBER IS    3\n\n" +
                std::string(26, ' ') +
                "THE PARAMETER nrwork MUST BE INCREASED TO AT LEAST         20\n\n" + errors +
                "\n");
}

TEST(Luband, DiagonalSystemHasBandOneAndRepeatedTriadsAreSummed) {
  System s;
  s.n = 3;
  s.t = {{1, 1, 5.0}, {2, 2, 4.0}, {3, 3, 8.0}, {1, 1, 2.0}};
  s.b = {2, 4, 8};
  Rig r(3, 20, 6, 3);  // LDA 1: three reals
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  r.load(s);
  LINEQ(r.rs, 1, kRestoreCopy);
  EXPECT_EQ(r.rs.prim.RES(1), 2.0 / 7.0);
  EXPECT_EQ(r.rs.prim.RES(2), 1.0);
  EXPECT_EQ(r.rs.prim.RES(3), 1.0);
}

// A mesh whose connections are each listed twice, each time with half the
// coefficient: the Jacobian is the sum of both, and the banded solver gives
// the answer of the direct and the iterative solvers. The storage behind the
// band holds left-over values that must not matter.
TEST(Luband, RepeatedConnectionsGiveTheOtherSolversAnswer) {
  System s = seven_point(6, 5, 4, 0.5, 1.5);
  const size_t nt = s.t.size();
  for (size_t k = static_cast<size_t>(s.n); k < nt; ++k) {
    s.t[k].a *= 0.5;
    s.t.push_back(s.t[k]);
  }
  const std::vector<double> x = lapack_solve(s);
  std::vector<std::vector<double>> got;
  for (int choice : {1, 3, 6}) {
    Rig r(s.n, 40 * int64_t(s.t.size()), choice);  // room for the direct solver's fill
    r.rs.n.NEL = r.rs.n.NEL_a = s.n;
    r.rs.par.U = 0.1;  // a threshold: pure Markowitz order is unstable here
    r.rs.sys.RWORK.fill(NAN);
    for (int solve = 1; solve <= 2; ++solve) {
      // While the direct solver keeps its factors in ICN the columns go to IWORK.
      auto& sys = r.rs.sys;
      sys.NZ = int64_t(s.t.size());
      for (size_t k = 0; k < s.t.size(); ++k) {
        sys.IRN(k + 1) = s.t[k].i;
        (r.rs.IPATRN == 1 ? sys.IWORK : sys.ICN)(k + 1) = s.t[k].j;
        sys.CO(k + 1) = s.t[k].a;
      }
      for (int i = 0; i < s.n; ++i) r.rs.prim.RES(i + 1) = s.b[i];
      LINEQ(r.rs, 1, kRestoreCopy);
      ASSERT_EQ(r.rs.step.IFAIL, 0) << "MOP(21) = " << choice;
      // The iterative solver stops at its relative tolerance of 1e-7.
      EXPECT_LT(rel_diff(x, r.rs.prim.RES.data()), choice == 3 ? 1e-6 : 1e-12)
          << "MOP(21) = " << choice;
    }
    got.emplace_back(r.rs.prim.RES.data(), r.rs.prim.RES.data() + s.n);
  }
  EXPECT_LT(rel_diff(got[0], got[2].data()), 1e-12) << "banded against direct";
}

TEST(Luband, ZeroPivotStopsWithItsRowAndTheTimings) {
  // Column 2 holds no triad: U(2,2) is exactly zero.
  System s;
  s.n = 3;
  s.t = {{1, 1, 1.0}, {3, 3, 1.0}, {2, 1, 1.0}, {2, 3, 1.0}};
  s.b = {1, 1, 1};
  Rig r(3, 20, 6);
  r.rs.n.NEL = r.rs.n.NEL_a = 3;
  r.rs.par.MOP(6) = 1;
  r.load(s);
  EXPECT_THROW(LINEQ(r.rs, 1, kRestoreCopy), RunStop);
  std::string errors;
  for (int i = 0; i < 20; ++i) errors += "ERROR-";
  const std::string out = r.out();
  EXPECT_NE(out.find(" LU DECOMPOSITION TIME =   2.5000E-01  SECONDS   **********  INFO =   2\n"
                     "\n\n" +
                     errors + "\n\n" + std::string(32, ' ') +
                     "       S I M U L A T I O N   A B O R T E D\n" + std::string(23, ' ') +
                     "THE UPPER TRIANGULAR MATRIX ELEMENT U(I,I) IS EXACTLY ZERO AT I =     2\n" +
                     std::string(37, ' ') + "THE FACTORIZATION IS COMPLETED BUT DIVISION\n" +
                     std::string(37, ' ') + "BY ZERO WILL OCCUR IF SOLUTION IS ATTEMPTED\n\n" +
                     errors + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(
      r.rs.files.VERS.contents().find(
          "      LUBAND   1.0      12 January   1997      Direct banded matrix solver using LU "
          "decomposition\n"),
      std::string::npos);
}

}  // namespace
}  // namespace mirtal::test
