// The sparse direct solver's analysis, factorisation, refactorisation and
// solve, checked against LAPACK's dense solution and against an independent
// structural analysis.
#include <gtest/gtest.h>

#include "solvers/ma28_support.h"

namespace mirtal::test {
namespace {

struct SolveCase {
  const char* name;
  Triads t;
  double u;
  double tol = 1e-11;
};

std::vector<SolveCase> solve_cases() {
  return {
      {"random diagonal", random_sparse(40, 4, 1, false), 0.1},
      {"random rows permuted", random_sparse(60, 3, 2, true), 0.1},
      // Without a threshold the pivots are chosen for sparsity alone.
      {"random dense-ish, U 0", random_sparse(30, 12, 3, true), 0.0, 1e-9},
      {"random, U above 1", random_sparse(50, 5, 4, true), 2.0},
      {"reducible", reducible({5, 1, 7, 3, 1, 1, 12, 2}, 5), 0.1},
      {"reducible of 1x1 blocks", reducible({1, 1, 1, 1, 1, 1}, 6), 0.1},
      {"mesh 2-D 12x9", mesh(12, 9, 1, 7), 0.1},
      {"mesh 3-D 6x5x4", mesh(6, 5, 4, 8), 0.1},
      {"mesh 3-D 9x9x9", mesh(9, 9, 9, 9), 0.1},
      {"1x1", [] { Triads t; t.n = 1; t.add(1, 1, -4.0); return t; }(), 0.1},
  };
}

TEST(MA28A, SolvesLikeDenseLapack) {
  for (const SolveCase& c : solve_cases()) {
    SCOPED_TRACE(c.name);
    DirectFixture f;
    const int64_t room = 40 * c.t.nz() + 100;
    f.allocate(c.t.n, room, room, c.t.nz());
    f.load(c.t);
    ASSERT_EQ(f.analyse(c.u), 0);
    EXPECT_EQ(f.rs.solver.ma28.IRANK, c.t.n);
    std::vector<double> b = rhs_for(c.t.n, 11);
    int info = 0;
    std::vector<double> ref = dense_solve(c.t, b, &info);
    ASSERT_EQ(info, 0);
    EXPECT_LT(max_rel_diff(f.solve(b), ref), c.tol);
    // The factors serve any number of right-hand sides.
    std::vector<double> b2 = rhs_for(c.t.n, 12);
    EXPECT_LT(max_rel_diff(f.solve(b2), dense_solve(c.t, b2)), c.tol);
  }
}

TEST(MA28A, BlockStructureMatchesIndependentAnalysis) {
  const std::vector<std::vector<int>> shapes = {
      {4, 1, 6, 2, 9, 1, 1, 3}, {1, 1, 1, 1, 1}, {17}, {2, 2, 2, 2, 2, 2, 2}, {30, 1, 5}};
  uint64_t seed = 20;
  for (const auto& shape : shapes) {
    Triads t = reducible(shape, ++seed);
    SCOPED_TRACE(t.n);
    DirectFixture f;
    f.allocate(t.n, 20 * t.nz(), 20 * t.nz(), t.nz());
    f.load(t);
    ASSERT_EQ(f.analyse(), 0);
    std::vector<int> mc;
    EXPECT_EQ(f.rs.solver.ma28.mc23_rank, matching(t, mc));
    std::vector<int> expect = block_orders(t);
    EXPECT_EQ(f.stored_block_orders(), expect);
    EXPECT_EQ(f.rs.solver.ma28.mc23_blocks, int(expect.size()));
    EXPECT_EQ(f.rs.solver.ma28.mc23_largest, expect.back());
    // Every entry lies in or below the diagonal blocks of the permuted matrix.
    std::vector<int> pos_row(t.n + 1), pos_col(t.n + 1), block_of(t.n + 1);
    for (int k = 1, b = 1; k <= t.n; ++k) {
      pos_row[std::abs(f.column(2)(k))] = k;
      pos_col[f.column(3)(k)] = k;
      block_of[k] = b;
      if (f.column(2)(k) < 0) ++b;
    }
    for (int64_t k = 0; k < t.nz(); ++k)
      EXPECT_GE(block_of[pos_row[t.row[k]]], block_of[pos_col[t.col[k]]]);
    if (expect.size() == 1) {
      EXPECT_EQ(f.column(5)(1), -1);
      EXPECT_EQ(f.rs.solver.ma28.LUSPAN[0], 1);
    }
  }
}

TEST(MA28A, StructurallySingularReportsRankOfMaximumMatching) {
  // A matrix with two rows confined to one column and an empty row.
  for (uint64_t seed = 30; seed < 34; ++seed) {
    Triads t = random_sparse(25, 3, seed, true);
    Triads s;
    s.n = t.n;
    for (int64_t k = 0; k < t.nz(); ++k) {
      if (t.row[k] == 3) continue;                       // empty row
      if (t.row[k] == 7 || t.row[k] == 8) {             // rows 7, 8 only in column 5
        if (t.row[k] == 7) s.add(7, 5, 1.0), s.add(8, 5, 2.0);
        continue;
      }
      s.add(t.row[k], t.col[k], t.val[k]);
    }
    std::vector<int> mc;
    const int rank = matching(s, mc);
    ASSERT_LT(rank, s.n);
    DirectFixture f;
    f.allocate(s.n, 10 * s.nz(), 10 * s.nz(), s.nz());
    f.load(s);
    EXPECT_EQ(f.analyse(), -7);
    EXPECT_EQ(f.rs.solver.ma28.mc23_rank, rank);
  }
}

// Refactorisation: the same matrix in another triad order, and with an entry
// split into two triads, gives the same factors as the original order.
TEST(MA28B, PermutedTriadOrderGivesTheSameFactors) {
  for (const Triads& base : {mesh(7, 6, 3, 40), reducible({3, 1, 8, 4, 1, 6}, 41),
                             random_sparse(45, 4, 42, true)}) {
    DirectFixture f;
    const int64_t room = 30 * base.nz() + 100;
    f.allocate(base.n, room, room, base.nz() + 1);
    f.load(base);
    ASSERT_EQ(f.analyse(), 0);

    // New values on the same pattern.
    Rng g(43);
    Triads t = base;
    for (double& v : t.val) v *= 0.5 + g.uniform();
    f.load(t, true);
    ASSERT_EQ(f.refactorise(), 0);
    const int64_t lu2 = f.rs.solver.ma28.LUSPAN[1];
    std::vector<double> factors(f.rs.sys.CO.data(), f.rs.sys.CO.data() + lu2);
    std::vector<int> pattern(f.rs.sys.ICN.data(), f.rs.sys.ICN.data() + lu2);
    std::vector<double> b = rhs_for(t.n, 44);
    EXPECT_LT(max_rel_diff(f.solve(b), dense_solve(t, b)), 1e-11);

    Triads p = t;
    std::vector<int> perm = g.permutation(int(t.nz()));
    for (int64_t k = 0; k < t.nz(); ++k) {
      p.row[k] = t.row[perm[k] - 1];
      p.col[k] = t.col[perm[k] - 1];
      p.val[k] = t.val[perm[k] - 1];
    }
    f.load(p, true);
    ASSERT_EQ(f.refactorise(), 0);
    EXPECT_EQ(std::vector<double>(f.rs.sys.CO.data(), f.rs.sys.CO.data() + lu2), factors);
    EXPECT_EQ(std::vector<int>(f.rs.sys.ICN.data(), f.rs.sys.ICN.data() + lu2), pattern);

    // One value given as two triads that sum to it.
    Triads d = p;
    d.val[0] = 0.25 * p.val[0];
    d.add(p.row[0], p.col[0], 0.75 * p.val[0]);
    f.load(d, true);
    EXPECT_EQ(f.refactorise(), -14);
    EXPECT_LT(max_rel_diff(f.solve(b), dense_solve(t, b)), 1e-11);
  }
}

TEST(MA28B, FillPositionsWithoutTriadsAreCleared) {
  // An arrow matrix whose factors have fill; refactorising a matrix whose
  // fill positions differ from the last values must not see stale numbers.
  Triads t = mesh(5, 5, 1, 50);
  DirectFixture f;
  f.allocate(t.n, 20 * t.nz(), 20 * t.nz(), t.nz());
  f.load(t);
  ASSERT_EQ(f.analyse(), 0);
  for (int round = 0; round < 3; ++round) {
    Triads u = t;
    Rng g(51 + round);
    for (double& v : u.val) v *= 1.0 + g.uniform();
    f.load(u, true);
    ASSERT_EQ(f.refactorise(), 0);
    std::vector<double> b = rhs_for(t.n, 52);
    EXPECT_LT(max_rel_diff(f.solve(b), dense_solve(u, b)), 1e-11);
  }
}

TEST(MA28S, ZeroRightHandSideAndRepeatedSolves) {
  Triads t = reducible({2, 5, 1, 3}, 60);
  DirectFixture f;
  f.allocate(t.n, 20 * t.nz(), 20 * t.nz(), t.nz());
  f.load(t);
  ASSERT_EQ(f.analyse(), 0);
  std::vector<int> rowperm(f.column(2).data(), f.column(2).data() + t.n);
  EXPECT_EQ(f.solve(std::vector<double>(t.n, 0.0)), std::vector<double>(t.n, 0.0));
  std::vector<double> b = rhs_for(t.n, 61);
  std::vector<double> x1 = f.solve(b), x2 = f.solve(b);
  EXPECT_EQ(x1, x2);
  EXPECT_EQ(std::vector<int>(f.column(2).data(), f.column(2).data() + t.n), rowperm);
  EXPECT_EQ(f.rs.solver.ma28.RESID, 0.0);
}

}  // namespace
}  // namespace mirtal::test
