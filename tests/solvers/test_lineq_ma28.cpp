// The linear-equation driver's direct branch: analysis or refactorisation by
// the pattern flag, retries with the system built again or restored, the
// failure records, scaling, and the listing records of MOP(6).
#include <gtest/gtest.h>

#include "solvers/lineq.h"
#include "solvers/ma28_support.h"
#include "solvers/test_clock.h"

namespace mirtal::test {
namespace {

// The order is passed apart from the entries, so a list can leave a row empty or name a row beyond
// the order, as some of the failure cases do. Indices count from 1.
Triads triads(int n, std::initializer_list<std::tuple<int, int, double>> list) {
  Triads t;
  t.n = n;
  for (auto [i, j, v] : list) t.add(i, j, v);
  return t;
}
// Eliminating with the first pivot leaves 1 - 1*1 = 0 for the second. All four positions are
// filled, so the singularity lies in the values and not in the pattern. The next matrix has the
// same four positions but leaves 3 - 1/4 = 2.75, so it can stand in as the repaired system.
const Triads kSingular = triads(2, {{1, 1, 1.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 1.0}});
const Triads kTwo = triads(2, {{1, 1, 4.0}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, 3.0}});

// A tridiagonal 3x3 matrix, triads row by row (the analysis of delta = 0
// then pivots down the diagonal); with delta > 0 the refactorisation on that
// analysis meets pivot (1 + delta) - 1 beside a U entry 1.
Triads chain(double delta) {
  // Both forms list the same seven positions in the same order, which lets the analysis of one be
  // reused for the other. Down the diagonal, delta = 0 gives the pivots 4 and 4 - 1/4 = 3.75;
  // delta = 1e-5 gives 1, then 1e-5, then 1 - 1/1e-5 = -99999.
  const double d = delta == 0 ? 4.0 : 1.0;
  return triads(3, {{1, 1, d}, {1, 2, 1.0}, {2, 1, 1.0}, {2, 2, delta == 0 ? 4.0 : 1.0 + delta},
                    {2, 3, 1.0}, {3, 2, 1.0}, {3, 3, d}});
}

// Every CPU reading of the test clock is 0.5 s after the one before.
const std::string kSolveTime = "      SOLUTION TIME =   0.5000E+00  SECONDS";
// Expected after each singular return, the last one included, so two of these lines go with a
// single rebuild.
const std::string kRetry =
    " MATRIX NUMERICALLY SINGULAR ---------------------------   PERFORM NEW DECOMPOSITION";

// Holds one run state across several solves: a second give() and run() meet the IPATRN flag and
// the pattern left by the first. give() has to come before each run, because the solution replaces
// the right-hand side in RES. The rebuild callback captures this, so a Driver must stay where it
// was constructed.
struct Driver : DirectFixture {
  std::vector<Triads> rebuilt;  // what the assembly builds, call by call (the last repeats)
  std::vector<double> rhs;
  int multi_calls = 0, multi_ifail = 0;
  // The flow's rebuild: its assembly builds the system afresh.
  Rebuild multi = [this](RunState& r) {
    // give() chooses the place of the columns by this flag. It has to be 0 again before the
    // assembly runs, or the rebuilt columns would go to IWORK although the old pattern is being
    // given up.
    EXPECT_EQ(r.IPATRN, 0);
    ++multi_calls;
    // A failing assembly leaves without loading a system; its code is all that the solver gets
    // back.
    if (multi_ifail) {
      r.step.IFAIL = multi_ifail;
      return;
    }
    // Call 1 takes entry 0, and calls past the end take the last entry. The list must not be empty
    // here: min(1, 0) - 1 would wrap around to a huge index, so tests that expect a successful
    // rebuild fill it first.
    give(rebuilt[std::min<size_t>(multi_calls, rebuilt.size()) - 1]);
  };

  explicit Driver(int order, int64_t room = 4000) {
    allocate(order, room, room, room);
    rs.par.U = 0.1;
    // The cycle and iteration reappear as "(   3,  2)" in the expected failure records.
    rs.step.KCYC = 3;
    rs.step.ITER = 2;
    set_clock_step(0.5);
  }
  // The system as an assembler leaves it: columns in IWORK while IPATRN is 1.
  void give(const Triads& t, uint64_t seed = 5) {
    load(t, rs.IPATRN == 1);
    // A copy is kept because RES is overwritten by the solution. A rebuild comes through here too,
    // so the copy belongs to the system loaded last, the one the solution is compared with.
    rhs = rhs_for(t.n, seed);
    for (int i = 1; i <= t.n; ++i) rs.prim.RES(i) = rhs[i - 1];
  }
  // A flow system: a factorisation to redo asks the assembly.
  void run(int order) {
    // Cleared before each solve, so that a code found afterwards comes from this call and not from
    // an earlier one on the same state.
    rs.step.IFAIL = 0;
    LINEQ_MA28(rs, order, multi);
  }
  // A tracer or Laplace system: restored from the copy taken on entry.
  void run_restored(int order) {
    rs.step.IFAIL = 0;
    LINEQ_MA28(rs, order, kRestoreCopy);
  }
  std::vector<double> solution(int order) {
    return std::vector<double>(rs.prim.RES.data(), rs.prim.RES.data() + order);
  }
  std::vector<std::string> listing() { return lines(rs.files.out); }
  void clear_logs() {
    // Starting both streams afresh lets a test compare whole listings of its next solve without
    // the records of the previous one.
    rs.files.out.open_text("standard output", "");
    rs.files.LINEQ.open_text("LINEQ", "");
  }
};

TEST(LINEQ_MA28, AnalysesThenRefactorisesOnTheStoredPattern) {
  const Triads m1 = mesh(8, 7, 1, 1);
  Driver d(m1.n);
  d.give(m1);
  d.run(m1.n);
  EXPECT_EQ(d.rs.step.IFAIL, 0);
  EXPECT_EQ(d.rs.IPATRN, 1);
  EXPECT_LT(max_rel_diff(d.solution(m1.n), dense_solve(m1, d.rhs)), 1e-12);
  // RMIN is the witness for the path taken: still 0 after an analysis, equal to EPS after the
  // refactorisation below. The solution alone could not tell the two apart.
  EXPECT_EQ(d.rs.solver.ma28.RMIN, 0.0);

  // New values on the same pattern: refactorised (MA28B sets RMIN).
  Triads m2 = mesh(8, 7, 1, 2);
  d.give(m2);
  d.run(m1.n);
  EXPECT_EQ(d.rs.IPATRN, 1);
  EXPECT_EQ(d.rs.solver.ma28.RMIN, d.rs.solver.ma28.EPS);
  EXPECT_LT(max_rel_diff(d.solution(m1.n), dense_solve(m2, d.rhs)), 1e-12);

  // Another pattern while IPATRN is 1: a fresh analysis, not a failure.
  Triads m3 = mesh(8, 7, 1, 3);
  // Two corner entries are added, so the positions no longer match the stored ones although the
  // order is unchanged and the columns were handed over in IWORK.
  m3.add(1, m3.n, 0.5);
  m3.add(m3.n, 1, -0.25);
  d.give(m3);
  d.run(m3.n);
  EXPECT_EQ(d.rs.step.IFAIL, 0);
  EXPECT_EQ(d.rs.IPATRN, 1);
  EXPECT_LT(max_rel_diff(d.solution(m3.n), dense_solve(m3, d.rhs)), 1e-12);
  // An empty listing and no rebuild show that the change of pattern was handled within the call,
  // without passing through the retry path.
  EXPECT_EQ(d.multi_calls, 0);
  EXPECT_EQ(d.listing(), std::vector<std::string>{});
}

TEST(LINEQ_MA28, AnotherOrderGetsAFreshAnalysis) {
  // The De Hoog formulation alternates systems of order N and 2N.
  const Triads half = mesh(5, 4, 1, 10), full = mesh(10, 4, 1, 11);
  Driver d(full.n);
  // The second round adds the step from the larger order back to the smaller one; a single round
  // would only test growth.
  for (int round = 0; round < 2; ++round) {
    d.give(half);
    d.run_restored(half.n);
    EXPECT_LT(max_rel_diff(d.solution(half.n), dense_solve(half, d.rhs)), 1e-12);
    d.give(full);
    d.run_restored(full.n);
    EXPECT_EQ(d.rs.step.IFAIL, 0);
    EXPECT_LT(max_rel_diff(d.solution(full.n), dense_solve(full, d.rhs)), 1e-12);
  }
}

TEST(LINEQ_MA28, TwoSingularReturnsFail) {
  Driver d(2);
  d.rebuilt = {kSingular};
  d.give(kSingular);
  d.run(2);
  EXPECT_EQ(d.listing(), (std::vector<std::string>{
                             kRetry, kRetry,
                             "LINEQ FAILS AT (   3,  2)      IFLAG =  -2 WILL REDUCE DELT",
                             " MATRIX IS NUMERICALLY SINGULAR"}));
  // The first singular return asks for the system again, the second one gives up. Hence two
  // singular returns but one rebuild.
  EXPECT_EQ(d.multi_calls, 1);
  EXPECT_EQ(d.rs.step.IFAIL, 1);
  EXPECT_EQ(d.rs.IPATRN, 0);
  EXPECT_EQ(d.rs.solver.ma28.NSINGR, 2);
}

TEST(LINEQ_MA28, SingularThenTheRebuiltSystemSolves) {
  Driver d(2);
  d.rebuilt = {kTwo};
  d.give(kSingular);
  d.run(2);
  EXPECT_EQ(d.listing(), std::vector<std::string>{kRetry});
  EXPECT_EQ(d.rs.step.IFAIL, 0);
  EXPECT_EQ(d.rs.IPATRN, 1);
  // The count had gone up for the first attempt. It must be back at 0 after the success, or a
  // later single singular return would be taken for the second in a row.
  EXPECT_EQ(d.rs.solver.ma28.NSINGR, 0);
  EXPECT_LT(max_rel_diff(d.solution(2), dense_solve(kTwo, d.rhs)), 1e-14);
}

TEST(LINEQ_MA28, RebuildingFails) {
  Driver d(2);
  // A value other than 1 shows that the code of the assembly is passed on unchanged, since the
  // solver reports its own failures as 1.
  d.multi_ifail = 3;
  d.give(kSingular);
  d.run(2);
  EXPECT_EQ(d.listing(), (std::vector<std::string>{
                             kRetry, " ++++++++++++++++++++ MULTI FAILS ++++++++++++++++++++"}));
  EXPECT_EQ(d.rs.step.IFAIL, 3);
  EXPECT_EQ(d.rs.IPATRN, 0);
}

TEST(LINEQ_MA28, VerySmallPivot) {
  struct Case {
    int mop14;
    std::vector<std::string> listing;
    int multi_calls;
  };
  // With MOP(14) = 0 the small pivot leads to a rebuild and a new analysis, ending with IFLAG 0.
  // With 1 the factors are kept, no rebuild is asked for, and IFLAG stays at 2, the row of the
  // pivot.
  const std::vector<Case> cases = {
      {0,
       {" VERY SMALL PIVOT IN ROW   2  ---  PERFORM NEW DECOMPOSITION,  === IPIV =    1",
        " DECOMPOSITION TIME =   0.5000E+00  SECONDS   ********** IFLAG =   0", kSolveTime},
       1},
      {1,
       {" VERY SMALL PIVOT IN ROW   2  ===  IPIV =    1",
        " DECOMPOSITION TIME =   0.5000E+00  SECONDS   ********** IFLAG =   2", kSolveTime},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mop14);
    Driver d(3);
    d.rs.par.MOP(14) = c.mop14;
    d.rebuilt = {chain(1e-5)};
    d.give(chain(0));
    d.run(3);
    ASSERT_EQ(d.rs.IPATRN, 1);
    // Switched on after the first solve, so the listing holds the time records of the second solve
    // alone.
    d.rs.par.MOP(6) = 1;
    d.give(chain(1e-5));
    d.run(3);
    EXPECT_EQ(d.listing(), c.listing);
    EXPECT_EQ(d.multi_calls, c.multi_calls);
    EXPECT_EQ(d.rs.solver.ma28.IPIV, 1);
    EXPECT_EQ(d.rs.IPATRN, 1);
    EXPECT_EQ(d.rs.step.IFAIL, 0);
    // The bound is looser than for the mesh systems: where the factors are kept, dividing by the
    // pivot 1e-5 can magnify rounding errors of about 1e-16 to about 1e-11.
    EXPECT_LT(max_rel_diff(d.solution(3), dense_solve(chain(1e-5), d.rhs)), 1e-9);
  }
}

// Tracer and Laplace systems are restored from the copy taken on entry; the
// flow assembly is not asked for them.
TEST(LINEQ_MA28, OtherSystemsAreRestoredNotRebuilt) {
  Driver d(3);
  d.give(chain(0));
  d.run_restored(3);
  // The other seed gives this system its own right-hand side, so a copy left from the first solve
  // could not pass the comparison below.
  d.give(chain(1e-5), 7);
  d.run_restored(3);
  EXPECT_EQ(d.multi_calls, 0);
  EXPECT_EQ(d.rs.solver.ma28.IPIV, 1);
  EXPECT_EQ(d.rs.step.IFAIL, 0);
  EXPECT_LT(max_rel_diff(d.solution(3), dense_solve(chain(1e-5), rhs_for(3, 7))), 1e-9);

  // A singular one: the same system twice, then the failure.
  d.clear_logs();
  d.give(kSingular);
  d.run_restored(2);
  EXPECT_EQ(d.multi_calls, 0);
  EXPECT_EQ(d.rs.step.IFAIL, 1);
  std::vector<std::string> log = d.lines(d.rs.files.LINEQ);
  ASSERT_EQ(log.size(), 6u);
  // Each attempt logs three lines. Equal halves mean that the second attempt met the same matrix
  // as the first, although a decomposition works in the arrays that held it.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
            std::vector<std::string>(log.begin() + 3, log.end()));
  EXPECT_EQ(log[0], " ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS  NUMERICALLY SINGULAR");
}

TEST(LINEQ_MA28, FailureReasons) {
  const Triads lower = triads(2, {{1, 1, 1.0}, {2, 1, 1.0}, {2, 2, 1.0}});
  struct Case {
    const char* name;
    Triads t;
    int order;
    int64_t lirn, licn;
    int iflag;
    std::string reason;
  };
  // A length of 0 keeps the one set by the fixture. The short lengths sit on the edge: with four
  // entries, 3 is refused at once with -10 or -11, while 4 passes that check and fails later with
  // -4. In the structurally singular case row 2 has no entry at all.
  const std::vector<Case> cases = {
      {"no triads", triads(2, {}), 2, 0, 0, -9,
       " NUMBER OF NON-ZERO MATRIX ELEMENTS NZ =       0 MUST BE LARGER THAN ZERO"},
      {"LICN", kTwo, 2, 4, 3, -10, " MAKE LICN LARGER THAN NZ =       4"},
      {"LIRN", kTwo, 2, 3, 4, -11, " MAKE LIRN LARGER THAN NZ =       4"},
      {"order", kTwo, 0, 0, 0, -8, " ORDER OF MATRIX MUST BE BETWEEN 1 AND 32767"},
      {"index", triads(2, {{1, 1, 1.0}, {3, 1, 1.0}}), 2, 0, 0, -12,
       " ROW OR COLUMN INDEX IS OUT OF RANGE, INCREASE ARRAY DIMENSIONS"},
      {"block form", lower, 2, 3, 3, -7, " ERROR IN BLOCK TRIANGULARIZATION"},
      {"structurally singular", triads(2, {{1, 1, 1.0}, {1, 2, 1.0}}), 2, 0, 0, -7,
       " ERROR IN BLOCK TRIANGULARIZATION"},
      {"row file far too short", kTwo, 2, 4, 4, -4,
       " DIMENSIONS OF ARRAYS ICN AND CO ARE MUCH TOO SMALL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver d(2);
    if (c.lirn) d.rs.dims.LIRN = c.lirn;
    if (c.licn) d.rs.dims.LICN = c.licn;
    d.give(c.t);
    d.run(c.order);
    char fails[64];
    std::snprintf(fails, sizeof fails, "LINEQ FAILS AT (   3,  2)      IFLAG =%4d WILL REDUCE DELT",
                  c.iflag);
    EXPECT_EQ(d.listing(), (std::vector<std::string>{fails, c.reason}));
    EXPECT_EQ(d.rs.step.IFAIL, 1);
    EXPECT_EQ(d.rs.IPATRN, 0);
    // None of these failures can be cured by assembling the same system again, so no retry is
    // expected.
    EXPECT_EQ(d.multi_calls, 0);
  }
}

// Too little space: the reason names the length a rerun needs, and a run
// with that length succeeds.
TEST(LINEQ_MA28, TooLittleSpaceAndTheRerun) {
  const Triads t = mesh(6, 6, 6, 83);
  Driver roomy(t.n, 100 * t.nz());
  roomy.give(t);
  roomy.run(t.n);
  ASSERT_EQ(roomy.rs.step.IFAIL, 0);
  // The needs of an ample run serve as the yardstick for the shortened runs below.
  const int64_t minirn = roomy.rs.solver.ma28.MINIRN, minicn = roomy.rs.solver.ma28.MINICN;

  Driver d(t.n, 100 * t.nz());
  // The declared length is cut, not the allocated storage. Multiplying before dividing keeps the
  // integer arithmetic from rounding 8 / 10 down to 0.
  d.rs.dims.LICN = minicn * 8 / 10;
  d.give(t);
  d.run(t.n);
  ASSERT_EQ(d.rs.step.IFAIL, 1);
  char want[160];
  std::snprintf(want, sizeof want, " INCREASE DIMENSION OF ARRAYS ICN AND CO TO AT LEAST %7lld ELEMENTS",
                static_cast<long long>(minicn));
  EXPECT_EQ(d.listing(), (std::vector<std::string>{
                             "LINEQ FAILS AT (   3,  2)      IFLAG =  -5 WILL REDUCE DELT", want}));
  d.clear_logs();
  d.rs.dims.LICN = d.rs.solver.ma28.MINICN;
  d.give(t);
  d.run(t.n);
  EXPECT_EQ(d.rs.step.IFAIL, 0);
  EXPECT_LT(max_rel_diff(d.solution(t.n), dense_solve(t, d.rhs)), 1e-11);

  Driver r(t.n, 100 * t.nz());
  r.rs.dims.LIRN = minirn * 8 / 10;
  r.give(t);
  r.run(t.n);
  ASSERT_EQ(r.rs.step.IFAIL, 1);
  std::snprintf(want, sizeof want, " INCREASE DIMENSION OF ARRAY IRN TO AT LEAST %6lld ELEMENTS",
                static_cast<long long>(r.rs.solver.ma28.MINIRN));
  // For the row array the reported need is checked to exceed the length that was given; equality
  // with the ample run is not demanded, unlike for ICN above.
  EXPECT_GT(r.rs.solver.ma28.MINIRN, minirn * 8 / 10);
  EXPECT_EQ(r.listing(), (std::vector<std::string>{
                             "LINEQ FAILS AT (   3,  2)      IFLAG =  -3 WILL REDUCE DELT", want}));

  Driver b(t.n, 100 * t.nz());
  b.rs.dims.LIRN = minirn * 7 / 10;
  b.rs.dims.LICN = minicn * 6 / 10;
  b.give(t);
  b.run(t.n);
  ASSERT_EQ(b.rs.step.IFAIL, 1);
  std::snprintf(want, sizeof want,
                " INSUFFICIENT DIMENSIONS; NEED AT LEAST  IRN - %6lld ELEMENTS;   ICN AND CO  - "
                "%7lld ELEMENTS",
                static_cast<long long>(b.rs.solver.ma28.MINIRN),
                static_cast<long long>(b.rs.solver.ma28.MINICN));
  EXPECT_EQ(b.listing(), (std::vector<std::string>{
                             "LINEQ FAILS AT (   3,  2)      IFLAG =  -6 WILL REDUCE DELT", want}));
}

TEST(LINEQ_MA28, DumpBeforeEveryRetry) {
  Driver d(2);
  d.rs.par.MOP(6) = 7;
  d.rebuilt = {kSingular};
  d.give(kSingular);
  d.run(2);
  const std::vector<std::string> dump = {
      "", " MATRIX OF COEFFICIENTS", "",
      "     1    1  0.100000E+01     1    2  0.100000E+01     2    1  0.100000E+01"
      "     2    2  0.100000E+01"};
  // The matrix is listed once per attempt, the second time as rebuilt. No time records appear,
  // even at this print level, because neither attempt yields factors.
  std::vector<std::string> want = dump;
  want.push_back(kRetry);
  want.insert(want.end(), dump.begin(), dump.end());
  want.push_back(kRetry);
  want.push_back("LINEQ FAILS AT (   3,  2)      IFLAG =  -2 WILL REDUCE DELT");
  want.push_back(" MATRIX IS NUMERICALLY SINGULAR");
  EXPECT_EQ(d.listing(), want);
}

TEST(LINEQ_MA28, Scaling) {
  // A badly scaled mesh system: scaled or not, the solution is the same.
  Triads t = mesh(6, 5, 1, 20);
  Rng g(21);
  std::vector<double> rf(t.n), cf(t.n);
  // The exponent is 6u - 3, so u = 0.5 gives the factor 1 and u = 0 gives 0.001. Each entry is
  // multiplied by one row factor and one column factor, which spreads the magnitudes widely
  // without changing the pattern.
  for (double& v : rf) v = std::pow(10.0, 6 * g.uniform() - 3);
  for (double& v : cf) v = std::pow(10.0, 6 * g.uniform() - 3);
  for (int64_t k = 0; k < t.nz(); ++k) t.val[k] *= rf[t.row[k] - 1] * cf[t.col[k] - 1];
  struct Case {
    int mop17, iter;
    bool scales;
  };
  for (Case c : {Case{7, 2, true}, Case{5, 1, true}, Case{6, 2, false}, Case{4, 1, false}}) {
    SCOPED_TRACE(c.mop17);
    Driver d(t.n);
    d.rs.par.MOP(17) = c.mop17;
    d.rs.step.ITER = c.iter;
    d.give(t);
    d.run(t.n);
    EXPECT_EQ(d.rs.step.IFAIL, 0);
    EXPECT_LT(max_rel_diff(d.solution(t.n), dense_solve(t, d.rhs)), 1e-10);
    // MC19A writes its version record when it is first called.
    EXPECT_EQ(d.rs.files.VERS.contents().empty(), !c.scales);
  }

  // A singular return switches scaling on (MOP(17) 1 or 3) instead of
  // counting as the first singular return.
  Driver s(2);
  s.rs.par.MOP(17) = 1;
  s.rs.par.MOP(6) = 1;
  s.rebuilt = {kSingular};
  s.give(kSingular);
  s.run(2);
  EXPECT_EQ(s.listing(),
            (std::vector<std::string>{
                " MATRIX NUMERICALLY SINGULAR ---------------------------   PERFORM SCALING",
                kRetry, kRetry, "LINEQ FAILS AT (   3,  2)      IFLAG =  -2 WILL REDUCE DELT",
                " MATRIX IS NUMERICALLY SINGULAR"}));
  // Three attempts are made: the first singular return switches scaling on and rebuilds, the
  // second rebuilds once more, and the third fails. Without scaling the same matrix gets one
  // rebuild.
  EXPECT_EQ(s.multi_calls, 2);

  // A very small pivot switches it on (MOP(17) 2 or 3).
  Driver p(3);
  p.rs.par.MOP(17) = 2;
  p.rebuilt = {chain(1e-5)};
  p.give(chain(0));
  p.run(3);
  p.rs.par.MOP(6) = 1;
  p.give(chain(1e-5));
  p.run(3);
  // The rescaling message takes the place of the one announcing a new decomposition, and IFLAG
  // ends at 0 because the small pivot was not kept.
  EXPECT_EQ(p.listing(),
            (std::vector<std::string>{
                " PIVOT FAILURE IN ROW   2 --- RESCALE MATRIX   === IPIV =    1",
                " DECOMPOSITION TIME =   0.5000E+00  SECONDS   ********** IFLAG =   0",
                kSolveTime}));
  EXPECT_LT(max_rel_diff(p.solution(3), dense_solve(chain(1e-5), p.rhs)), 1e-9);
}

TEST(LINEQ_MA28, TimesAndStatisticsRecords) {
  Driver d(2);
  d.rs.par.MOP(6) = 2;
  d.give(kTwo);
  d.run(2);
  // The statistics belong to an analysis, hence RMIN = 0. MINIRN equals the four entries, while
  // MINICN is 6, which is why a length of 4 for ICN was too small among the failure cases.
  EXPECT_EQ(d.listing(),
            (std::vector<std::string>{
                " DECOMPOSITION TIME =   0.5000E+00  SECONDS   ********** IFLAG =   0", kSolveTime,
                "EPS = 0.1000E-03  RMIN = 0.0000E+00  RESID = 0.0000E+00  IRNCP =     0"
                "  ICNCP =     0  MINIRN =     4  MINICN =     6  IRANK =   2"}));
  // MOP(6) = 1: the times only.
  d.clear_logs();
  d.rs.par.MOP(6) = 1;
  d.give(kTwo);
  // The pattern is now stored, so this solve refactorises, and it still writes one record for each
  // of the two times.
  d.run(2);
  EXPECT_EQ(d.listing().size(), 2u);
}

}  // namespace
}  // namespace mirtal::test
