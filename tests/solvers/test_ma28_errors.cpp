// Result codes of the direct solver with their records on the LINEQ log, and
// the space management: compressions, discarded factors, and the minimum
// lengths reported for a rerun.
#include <gtest/gtest.h>

#include "solvers/ma28_support.h"

namespace mirtal::test {
namespace {

// These tests pin down the result codes, log text and space statistics that analysis and
// refactorisation leave behind. Each analysis has its own DirectFixture: allocate sizes the files,
// load fills in the triads, and analyse then judges both. The space tests first run with plenty of
// room, read MINIRN and MINICN, and rerun with those lengths or shorter ones. Refactorisation goes
// through Refactor, which analyses one matrix, empties the log and then takes new values.
const std::string k36(36, ' ');
// Each heading is 36 characters long. With its leading + read as Fortran carriage control it
// prints over the 36 blanks of k36, so the heading follows the detail record in the logs below.
const std::string kHeadA = "+ERROR RETURN FROM MA28A/AD BECAUSE ";
const std::string kHeadB = "+ERROR RETURN FROM MA28B/BD BECAUSE ";

// The order is given apart from the entries and is not checked against them, so a case can hold an
// empty row or indices outside 1 to n on purpose.
Triads triads(int n, std::initializer_list<std::tuple<int, int, double>> list) {
  Triads t;
  t.n = n;
  for (auto [i, j, v] : list) t.add(i, j, v);
  return t;
}

struct AnalysisCase {
  const char* name;
  Triads t;
  int64_t lirn, licn;  // 0: room enough
  int iflag;
  // The whole log is compared in order, so an extra record fails a case just as a missing one
  // does.
  std::vector<std::string> log;
};

TEST(MA28A, ResultCodesAndTheirRecords) {
  const Triads two = triads(2, {{1, 1, 4.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 3.0}});
  // The singular cases can be followed by hand. In the empty row case rows 1 and 2 find a column
  // each but row 3 cannot, hence rank 2. With four ones the structure is full, and only
  // elimination shows the second pivot to be 1 - 1 * 1 = 0.
  const std::vector<AnalysisCase> cases = {
      {"order above 32767", [] { Triads t = triads(1, {{1, 1, 1.0}}); t.n = 32768; return t; }(),
       0, 0, -8, {k36 + "N OUT OF RANGE =      32768", kHeadA}},
      {"no triads", triads(2, {}), 0, 0, -9, {k36 + "NZ NON POSITIVE =          0", kHeadA}},
      // LICN is checked before LIRN.
      {"LICN below NZ", two, 3, 3, -10, {k36 + "LICN TOO SMALL =          3", kHeadA}},
      {"LIRN below NZ", two, 3, 4, -11, {k36 + "LIRN TOO SMALL =          3", kHeadA}},
      {"indices out of range",
       triads(2, {{1, 1, 4.0}, {0, 1, 2.5}, {2, 3, -1.0}, {2, 2, 1.0}}), 0, 0, -12,
       {" ERROR RETURN FROM MA28A/AD BECAUSE INDICES FOUND OUT OF RANGE",
        "      2THE ELEMENT WITH VALUE   0.25000000000000E+01 IS OUT OF RANGEWITH INDICES"
        "        0 ,       1",
        "      3THE ELEMENT WITH VALUE  -0.10000000000000E+01 IS OUT OF RANGEWITH INDICES"
        "        2 ,       3"}},
      // After the row sort the triad (1,1,1.0) comes after (1,1,3.0).
      {"duplicate summed",
       triads(2, {{1, 1, 3.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 3.0}, {1, 1, 1.0}}), 0, 0, -14,
       {" DUPLICATE ELEMENT IN POSITION        1 ,       1 WITH VALUE   1.00000000000000E+00"}},
      {"empty row", triads(3, {{1, 1, 1.0}, {1, 3, 1.0}, {2, 2, 1.0}}), 0, 0, -7,
       {std::string(33, ' ') + " MATRIX IS STRUCTURALLY SINGULAR, RANK =      2",
        "+ERROR RETURN FROM MC23A  BECAUSE", k36 + "ERROR RETURN FROM MC23A/AD", kHeadA}},
      // Two blocks need room beyond the entries to be split.
      {"no room for the block form", triads(2, {{1, 1, 1.0}, {2, 1, 1.0}, {2, 2, 1.0}}), 3, 3, -7,
       {std::string(33, ' ') + " LICN NOT BIG ENOUGH INCREASE BY      2",
        "+ERROR RETURN FROM MC23A  BECAUSE", k36 + "ERROR RETURN FROM MC23A/AD", kHeadA}},
      {"numerically singular", triads(2, {{1, 1, 1.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 1.0}}), 0,
       0, -2,
       {" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS  NUMERICALLY SINGULAR",
        k36 + "ERROR RETURN FROM MA30A/AD", kHeadA}},
      {"1x1 zero", triads(1, {{1, 1, 0.0}}), 0, 0, -2,
       {" ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS  NUMERICALLY SINGULAR",
        k36 + "ERROR RETURN FROM MA30A/AD", kHeadA}},
      // No slot for the pivot row's copy, even after compressing and discarding.
      {"row file far too short", two, 4, 4, -4,
       {" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE",
        " ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH",
        " AT STAGE     1 IN BLOCK     1 WITH FIRST ROW     1 AND LAST ROW     2",
        k36 + "ERROR RETURN FROM MA30A/AD", kHeadA}},
  };
  for (const AnalysisCase& c : cases) {
    SCOPED_TRACE(c.name);
    DirectFixture f;
    const int64_t room = 10 * c.t.nz() + 20;
    // The triad arrays keep at least one element for the case without triads.
    f.allocate(c.t.n, c.lirn ? c.lirn : room, c.licn ? c.licn : room, std::max<int64_t>(c.t.nz(), 1));
    f.load(c.t);
    EXPECT_EQ(f.analyse(), c.iflag);
    EXPECT_EQ(f.lines(f.rs.files.LINEQ), c.log);
  }
}

TEST(MA28A, StatisticsOfSmallFailures) {
  DirectFixture f;
  // Both files hold exactly NZ = 4 elements, the least the length checks accept, so the failure
  // comes from the factorisation and not from those checks.
  f.allocate(2, 4, 4, 4);
  f.load(triads(2, {{1, 1, 4.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 3.0}}));
  ASSERT_EQ(f.analyse(), -4);
  // One compression before the discard; the copy of the pivot row would have
  // needed 2 slots beyond the 4 entries.
  EXPECT_EQ(f.rs.solver.ma28.ICNCP, 1);
  EXPECT_EQ(f.rs.solver.ma28.MINICN, 6);
  EXPECT_EQ(f.rs.solver.ma28.MINIRN, 4);

  DirectFixture g;
  g.allocate(2, 10, 10, 4);
  g.load(triads(2, {{1, 1, 1.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 1.0}}));
  ASSERT_EQ(g.analyse(), -2);
  EXPECT_EQ(g.rs.solver.ma28.IRANK, 1);  // the pass that found no acceptable pivot
}

TEST(MA28A, LargestOrderIsAccepted) {
  Triads t;
  t.n = 32767;
  for (int i = 1; i <= t.n; ++i) t.add(i, i, 1.0 + i);
  DirectFixture f;
  // The row file gets n slots beyond the entries because splitting into blocks takes extra room:
  // in the table above, 3 entries in 2 blocks with LICN = 3 were 2 slots short.
  f.allocate(t.n, t.nz(), t.nz() + t.n, t.nz());
  f.load(t);
  ASSERT_EQ(f.analyse(), 0);
  EXPECT_EQ(f.rs.solver.ma28.mc23_blocks, t.n);
  std::vector<double> x = f.solve(std::vector<double>(t.n, 1.0));
  // Diagonal entry i is 1 + i, so the first unknown is 1/2 and the last 1/(1 + 32767).
  EXPECT_DOUBLE_EQ(x[0], 0.5);
  EXPECT_DOUBLE_EQ(x[t.n - 1], 1.0 / 32768.0);
}

TEST(MA28A, TriangularAfterOrderingNeedsNoColumnFile) {
  Triads t = reducible({1, 1, 1, 1, 1, 1, 1, 1}, 70);
  DirectFixture f;
  // LIRN must reach NZ to pass the length check, although blocks of order 1 leave nothing to
  // eliminate and the need reported below is 0.
  f.allocate(t.n, t.nz(), 3 * t.nz(), t.nz());
  f.load(t);
  ASSERT_EQ(f.analyse(), 0);
  EXPECT_EQ(f.rs.solver.ma28.IRNCP, 0);
  EXPECT_EQ(f.rs.solver.ma28.ICNCP, 0);
  EXPECT_EQ(f.rs.solver.ma28.MINIRN, 0);
  std::vector<double> b = rhs_for(t.n, 71);
  EXPECT_LT(max_rel_diff(f.solve(b), dense_solve(t, b)), 1e-13);
}

// The lengths one run reports are the lengths a rerun needs.
TEST(MA28A, TooLittleSpaceReportsTheMinimumAndARerunWithItSucceeds) {
  int column_file_cases = 0;
  for (const Triads& t : {mesh(10, 10, 1, 80), mesh(20, 20, 1, 81), random_sparse(80, 5, 82, true),
                          mesh(6, 6, 6, 83), random_sparse(150, 6, 85, true)}) {
    SCOPED_TRACE(t.n);
    std::vector<double> b = rhs_for(t.n, 84);
    const std::vector<double> ref = dense_solve(t, b);
    // The fixture lives on the heap, so it stays in place while the pair is moved out, and the
    // caller can still read its statistics, log and factors.
    auto run = [&](int64_t lirn, int64_t licn) {
      auto f = std::make_unique<DirectFixture>();
      f->allocate(t.n, lirn, licn, t.nz());
      f->load(t);
      int code = f->analyse();
      return std::make_pair(code, std::move(f));
    };
    auto [code0, roomy] = run(100 * t.nz(), 100 * t.nz());
    ASSERT_EQ(code0, 0);
    const int64_t minirn = roomy->rs.solver.ma28.MINIRN, minicn = roomy->rs.solver.ma28.MINICN;
    EXPECT_EQ(roomy->rs.solver.ma28.ICNCP, 0);
    EXPECT_EQ(roomy->rs.solver.ma28.IRNCP, 0);

    // Both lengths exactly as reported.
    auto [code1, tight] = run(minirn, minicn);
    ASSERT_EQ(code1, 0);
    EXPECT_LT(max_rel_diff(tight->solve(b), ref), 1e-11);

    // Short of row-file space: earlier factors discarded, the run carried on
    // and reports the full need.
    int64_t licn = minicn - 1;
    auto shortc = run(100 * t.nz(), licn);
    // A run just below the reported length may still succeed after compressing, so the length
    // drops by a quarter of NZ until one fails. If it fell below NZ first, the code would be -10
    // and the assertion after the loop would fail.
    while (shortc.first == 0) {
      licn -= t.nz() / 4;
      shortc = run(100 * t.nz(), licn);
    }
    ASSERT_EQ(shortc.first, -5);
    const auto& sc = shortc.second->rs.solver.ma28;
    EXPECT_EQ(sc.MINICN, minicn);
    EXPECT_GT(sc.ICNCP, 0);
    std::vector<std::string> log = shortc.second->lines(shortc.second->rs.files.LINEQ);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], " LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
    EXPECT_EQ(log[log.size() - 2], k36 + "ERROR RETURN FROM MA30A/AD");
    EXPECT_EQ(log.back(), kHeadA);
    auto [code2, rerun] = run(100 * t.nz(), sc.MINICN);
    ASSERT_EQ(code2, 0);
    EXPECT_LT(max_rel_diff(rerun->solve(b), ref), 1e-11);

    // Short of column-file space: compressions, then the code with the need so far.
    // (Compressions may rescue a length below the reported one.)
    // The check LIRN >= NZ comes first: only a matrix with fill enough
    // beyond its entries can run short of column-file space.
    int64_t lirn = minirn - 1;
    auto shortr = run(lirn, 100 * t.nz());
    // The second condition keeps LIRN from dropping below NZ, where -11 would hide the shortage
    // sought here. With NZ = 400 and MINIRN = 900 the lengths tried are 899, 849 and so on down to
    // 449 at the lowest.
    while (shortr.first == 0 && lirn - t.nz() / 8 >= t.nz()) {
      lirn -= t.nz() / 8;
      shortr = run(lirn, 100 * t.nz());
    }
    if (minirn < 2 * t.nz()) continue;
    ++column_file_cases;
    ASSERT_EQ(shortr.first, -3);
    EXPECT_GT(shortr.second->rs.solver.ma28.IRNCP, 0);
    // Unlike the row-file case this is only a lower bound: the run stops where the column file
    // gives out and cannot measure the rest.
    EXPECT_GT(shortr.second->rs.solver.ma28.MINIRN, lirn);
    log = shortr.second->lines(shortr.second->rs.files.LINEQ);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], " ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH");
    EXPECT_EQ(log[1].substr(0, 10), " AT STAGE ");
    EXPECT_EQ(log[2], k36 + "ERROR RETURN FROM MA30A/AD");

  }
  // Guards against the skip above quietly removing the column-file checks for nearly all the
  // matrices.
  EXPECT_GE(column_file_cases, 2);
}

// Both files short: the column file runs out after factors were discarded.
TEST(MA28A, BothFilesShort) {
  const Triads t = mesh(6, 6, 6, 83);
  DirectFixture roomy;
  roomy.allocate(t.n, 100 * t.nz(), 100 * t.nz(), t.nz());
  roomy.load(t);
  ASSERT_EQ(roomy.analyse(), 0);
  const int64_t minirn = roomy.rs.solver.ma28.MINIRN, minicn = roomy.rs.solver.ma28.MINICN;
  bool found = false;
  // The search covers tenths of the two minima, from a mild column-file and severe row-file
  // shortage onwards, so that factors tend to be discarded before the column file runs out.
  // Multiplying before dividing keeps the fraction: 9 * 1234 / 10 is 1110. The first pair that
  // gives -6 ends both loops.
  for (int fi = 9; fi >= 5 && !found; --fi)
    for (int fc = 5; fc <= 9 && !found; ++fc) {
      DirectFixture f;
      f.allocate(t.n, fi * minirn / 10, fc * minicn / 10, t.nz());
      f.load(t);
      if (f.analyse() != -6) continue;
      found = true;
      std::vector<std::string> log = f.lines(f.rs.files.LINEQ);
      ASSERT_GE(log.size(), 5u);
      EXPECT_EQ(log[0], " LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
      EXPECT_EQ(log[log.size() - 4], " ERROR RETURN FROM MA30A/AD LIRN AND LICN TOO SMALL");
      EXPECT_EQ(log[log.size() - 3].substr(0, 10), " AT STAGE ");
      EXPECT_EQ(log[log.size() - 2], k36 + "ERROR RETURN FROM MA30A/AD");
      EXPECT_EQ(log.back(), kHeadA);
    }
  EXPECT_TRUE(found);
}

// --- refactorisation ----------------------------------------------------------

struct Refactor {
  DirectFixture f;
  Refactor(const Triads& analysed, int64_t licn = 0) {
    const int64_t room = licn ? licn : 20 * analysed.nz() + 20;
    f.allocate(analysed.n, room, room, analysed.nz() + 4);
    f.load(analysed);
    // A fatal ASSERT returns from the enclosing function and does not compile in a constructor,
    // hence EXPECT.
    EXPECT_EQ(f.analyse(), 0);
    f.rs.files.LINEQ.open_text("LINEQ", "");
  }
  int with(const Triads& values) {
    f.load(values, true);
    return f.refactorise();
  }
};

TEST(MA28B, ResultCodesAndTheirRecords) {
  // Pivoting down the diagonal of this tridiagonal matrix creates no fill, so positions (1,3) and
  // (3,1) are in neither factor. In the triangular matrix after it, (1,2) lies above two 1x1
  // blocks; that gives the same code -13 but a different record.
  const Triads tri = triads(3, {{1, 1, 4.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 4.0}, {2, 3, 1.0},
                                {3, 2, 1.0}, {3, 3, 4.0}});
  const Triads lower = triads(2, {{1, 1, 1.0}, {2, 1, 1.0}, {2, 2, 1.0}});
  const Triads two = triads(2, {{1, 1, 2.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 2.0}});
  struct Case {
    const char* name;
    Triads analysed, values;
    int iflag;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"index out of range", two, triads(2, {{0, 1, 2.5}, {1, 1, 1.0}}), -12,
       {" ELEMENT      1 WITH VALUE   2.50000000000000D+00 HAS INDICES        0 ,       1",
        k36 + "INDICES OUT OF RANGE", kHeadB}},
      {"entry above the blocks", lower, triads(2, {{1, 1, 1.0}, {1, 2, 5.0}}), -13,
       {k36 + "NON-ZERO      1 ,     2 IN ZERO OFF-DIAGONAL BLOCK", kHeadB}},
      {"entry outside the factors (upper)", tri, triads(3, {{1, 1, 1.0}, {1, 3, 5.0}}), -13,
       {k36 + " ELEMENT      1 ,     3 WAS NOT IN L/U PATTERN", kHeadB}},
      {"entry outside the factors (lower)", tri, triads(3, {{2, 2, 1.0}, {3, 1, 5.0}}), -13,
       {k36 + " ELEMENT      3 ,     1 WAS NOT IN L/U PATTERN", kHeadB}},
      {"zero pivot", two, triads(2, {{1, 1, 1.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 1.0}}), -2,
       {" ERROR RETURN FROM MA30B/BD SINGULARITY DETECTED IN ROW        2",
        k36 + "ERROR RETURN FROM MA30B/BD", kHeadB}},
      // With one unknown the zero is a singular matrix too.
      {"1x1 zero", triads(1, {{1, 1, 3.0}}), triads(1, {{1, 1, 0.0}}), -2,
       {" ERROR RETURN FROM MA30B/BD SINGULARITY DETECTED IN ROW        1",
        k36 + "ERROR RETURN FROM MA30B/BD", kHeadB}},
      {"1x1", triads(1, {{1, 1, 3.0}}), triads(1, {{1, 1, -2.0}}), 0, {}},
      {"a fill position without triad", tri, triads(3, {{3, 3, 2.0}, {1, 1, 1.0}, {2, 2, 1.0}}), 0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Refactor r(c.analysed);
    EXPECT_EQ(r.with(c.values), c.iflag);
    EXPECT_EQ(r.f.lines(r.f.rs.files.LINEQ), c.log);
  }

  // MA28B is called directly here so that N, NZ and LICN can each be wrong by themselves while the
  // arrays stay those of a good analysis.
  Refactor r(two);
  r.f.rs.sys.NZ = 0;
  int iflag = 0;
  auto& s = r.f.rs.sys;
  MA28B(r.f.rs, 32768, 4, vec(s.CO), 100, vec(s.IRN), vec(s.IWORK), vec(s.ICN), r.f.keep(),
        vec(s.NBRPTR), vec(s.WORKR1), iflag);
  // The codes are not those of MA28A for the same faults: N out of range is -11 here and -8 there,
  // NZ non-positive -10 against -9, and LICN too small -9 against -10.
  EXPECT_EQ(iflag, -11);
  MA28B(r.f.rs, 2, 0, vec(s.CO), 100, vec(s.IRN), vec(s.IWORK), vec(s.ICN), r.f.keep(),
        vec(s.NBRPTR), vec(s.WORKR1), iflag);
  EXPECT_EQ(iflag, -10);
  MA28B(r.f.rs, 2, 4, vec(s.CO), 3, vec(s.IRN), vec(s.IWORK), vec(s.ICN), r.f.keep(),
        vec(s.NBRPTR), vec(s.WORKR1), iflag);
  EXPECT_EQ(iflag, -9);
  EXPECT_EQ(r.f.lines(r.f.rs.files.LINEQ),
            (std::vector<std::string>{k36 + "N OUT OF RANGE =      32768", kHeadB,
                                      k36 + "NZ NON POSITIVE =          0", kHeadB,
                                      k36 + "LICN TOO SMALL =          3", kHeadB}));
}

// Small pivot ratios: the row where the running minimum last fell, and RMIN.
TEST(MA28B, SmallPivotRowAndRatio) {
  // Two tridiagonal 3x3 blocks; the analysis pivots down each diagonal. The
  // new values leave pivot 2 of a block at d = (1 + delta) - 1 beside a U
  // entry 1, a ratio of d.
  auto blocks = [](double d1, double d2) {
    Triads t;
    t.n = 6;
    for (int b = 0; b < 2; ++b) {
      int o = 3 * b;
      double d = b == 0 ? d1 : d2;
      // A zero d selects the values for the analysis, whose diagonal of 4 outweighs the
      // off-diagonal ones; otherwise the pivot under test becomes (1 + d) - 1 * 1.
      bool analysed = d == 0;
      t.add(o + 1, o + 1, analysed ? 4.0 : 1.0);
      t.add(o + 1, o + 2, 1.0);
      t.add(o + 2, o + 1, 1.0);
      t.add(o + 2, o + 2, analysed ? 4.0 : 1.0 + d);
      t.add(o + 2, o + 3, 1.0);
      t.add(o + 3, o + 2, 1.0);
      // The third pivot is 1 - 1/d, about -99999 for d = 1e-5, so it is large and the small ratio
      // belongs to the second pivot alone.
      t.add(o + 3, o + 3, analysed ? 4.0 : 1.0);
    }
    return t;
  };
  // Computed with the same rounding as the elimination, because the result is not exactly 1e-6 and
  // RMIN is compared for equality.
  const double r6 = (1.0 + 1e-6) - 1.0;
  {
    Refactor r(blocks(0, 0));
    // Row 2 brings the minimum to about 1e-5 and row 5 lowers it to about 1e-6, so the code is 5.
    // With the values swapped, row 5 does not lower it again and the code stays 2.
    EXPECT_EQ(r.with(blocks(1e-5, 1e-6)), 5);
    EXPECT_EQ(r.f.rs.solver.ma28.RMIN, r6);
    EXPECT_EQ(r.f.lines(r.f.rs.files.LINEQ), std::vector<std::string>{});
    std::vector<double> b = rhs_for(6, 90);
    // The tolerance is wider than elsewhere because a pivot near 1e-6 magnifies rounding errors.
    EXPECT_LT(max_rel_diff(r.f.solve(b), dense_solve(blocks(1e-5, 1e-6), b)), 1e-9);
  }
  {
    Refactor r(blocks(0, 0));
    EXPECT_EQ(r.with(blocks(1e-6, 1e-5)), 2);
    EXPECT_EQ(r.f.rs.solver.ma28.RMIN, r6);
  }
  {
    Refactor r(blocks(0, 0));
    EXPECT_EQ(r.with(blocks(1e-3, 1e-3)), 0);
    // A ratio of about 1e-3 does not fall below EPS, so RMIN keeps that value and no row is
    // reported.
    EXPECT_EQ(r.f.rs.solver.ma28.RMIN, r.f.rs.solver.ma28.EPS);
  }
}

}  // namespace
}  // namespace mirtal::test
