// The linear-equation driver: first-call settings, diagonal fill, compaction
// of the triads, the iterative and banded solves with their log, and the
// update of the Newton increments. The sparse direct branch is LINEQ_MA28.
#include "solvers/lineq.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/banner.h"
#include "common/name_format.h"
#include "common/record.h"
#include "common/thyme.h"
#include "solvers/iterative.h"
#include "solvers/luband.h"

namespace mirtal {

static const Format kVersion(
    "(6X,'LINEQ    0.91 CG  31 January   1994',6X,'Interface for linear equation solvers',/,"
    "47X,'can call MA28 or a package of conjugate ','gradient solvers')");
static const Format kHeader(
    "(/,' !!!!! L I N E Q !!!!!     !!!!!     !!!!!     MA =',I4,'   N =',I4,'   NZ =',I6)");
static const Format kDumpHeading("(/,' MATRIX OF COEFFICIENTS',/)");
static const Format kKeptHeading("(/,' Number of non-zero matrix elements is NNZ =',I6,/)");
static const Format kTriads("(5(1X,I5,I5,E14.6))");
static const Format kSolutionTime("('      SOLUTION TIME = ',E12.4,'  SECONDS')");
static const Format kIncrementHeading(
    "(/,' ===== INCREMENTS ====   MASS BALANCES FIRST,',' ENERGY BALANCE LAST',/)");
static const NameFormat kIncrement(
    "('       AT ELEMENT *',A5,'*   ',1X,E12.6)",
    "('       AT ELEMENT *',A8,'*   ',1X,E12.6)");
static const Format kSolveLog(
    "(' at [',I4,',',I3,']',' DELT=',E12.6,' IERR=',I1,'& ERR=',E12.6,' IT=',I5,' ITC=',I8)");
static const Format kSolveFails("(' at [',I4,',',I3,']',' LINEQ FAILS, IFAIL = 1: ',A)");
static const Format kBandTooSmall(
    "(/,/,20('ERROR-'),/,/,T33,'       S I M U L A T I O N   A B O R T E D',/,"
    "T40,'DECLARED BANDWIDTH SMALLER THAN NEEDED',/,"
    "T33,'        PLEASE CORRECT AND TRY AGAIN',/,/,"
    "T20,'THE NUMBER OF NEEDED DIAGONALS IS',I4,' WHILE THE AVAILABLE NUMBER IS ',I4,/,/,"
    "T27,'THE PARAMETER nrwork MUST BE INCREASED TO ','AT LEAST ',I10,/,/,20('ERROR-'))");

double cpu_reading(RunState& rs) {
  double t1 = 0.0, t2 = 0.0;
  THYME(rs, 0, t1, t2);
  return t1;
}

namespace {

bool hoog(const RunState& rs) { return rs.trc.LPLACE == 1 && rs.trc.LPTYPE == "HOOG"; }

// The lengths the solvers are given are the declared ones (the tables may be
// longer for other users), never more than what is there.
int64_t NRWORK(const RunState& rs) { return std::min(rs.dims.NRWORK, rs.sys.RWORK.size()); }
int64_t NIWORK(const RunState& rs) { return std::min(rs.dims.NIWORK, rs.sys.IWORK.size()); }
int64_t triad_capacity(const RunState& rs) {
  return std::min({rs.dims.MNZ, rs.sys.IRN.size(), rs.sys.ICN.size(), rs.sys.CO.size()});
}

// The triads' column: in IWORK while the direct solver's pattern is stored.
int column(RunState& rs, int64_t k) { return rs.IPATRN == 1 ? rs.sys.IWORK(k) : rs.sys.ICN(k); }

// Triads k = 1..n five to a record.
void write_triads(RunState& rs, int64_t n) {
  std::vector<detail::OutItem> items;
  items.reserve(static_cast<size_t>(3 * n));
  for (int64_t k = 1; k <= n; ++k) {
    detail::add_out(items, rs.sys.IRN(k));
    detail::add_out(items, column(rs, k));
    detail::add_out(items, rs.sys.CO(k));
  }
  if (items.empty()) return;
  detail::write_items(rs.files.out, kTriads, items);
}

}  // namespace

void write_matrix_dump(RunState& rs) {
  rs.files.out.write(kDumpHeading);
  write_triads(rs, rs.sys.NZ);
}

void write_solution_time(RunState& rs, double seconds) {
  rs.files.out.write(kSolutionTime, seconds);
}

namespace {

void first_call(RunState& rs) {
  SolverState& S = rs.solver;
  rs.version("LINEQ", kVersion);
  int c = rs.par.MOP(21);
  if (c < 1 || c > 6) c = 3;
  S.choice = c;
  S.MAXIT = 100;
  if (rs.n.NEL / 5 >= 100) S.MAXIT = rs.n.NEL / 5;
  S.TOL1 = 1.0e-7;
  S.FILL = 1.0e-25;
  S.KRYSIZ = 30;

  if (c == 6) {
    int KL = 0, KU = 0;
    const int64_t nz = std::clamp<int64_t>(rs.sys.NZ, 0, triad_capacity(rs));
    for (int64_t k = 1; k <= nz; ++k) {
      const int d = column(rs, k) - rs.sys.IRN(k);
      if (d > KU) KU = d;
      if (-d > KL) KL = -d;
    }
    int64_t order = rs.n.NEL_a;
    if (hoog(rs)) {
      // A complex coefficient of element offset d spans the real offsets
      // 2d-1 .. 2d+1 of the four-triad layout.
      KL = 2 * KL + 1;
      KU = 2 * KU + 1;
      order *= 2;
    }
    S.KL = KL;
    S.KU = KU;
    S.LDA = 2 * KL + KU + 1;
    const int64_t nrwork = NRWORK(rs);
    if (order >= 1 && nrwork / order < S.LDA) {
      fatal(rs, kBandTooSmall, S.LDA, nrwork / order, order * S.LDA);
    }
  }

  if (c == 4) {
    // The second allocation stage gives DSLUGM less than its layout needs
    // unless the declared capacities are generous: make room once for the
    // largest system the run can hand over.
    int64_t Nmax = rs.n.NEL_a;
    if (hoog(rs)) Nmax *= 2;
    const int64_t need = dslugm_real_need(Nmax, triad_capacity(rs), S.KRYSIZ);
    if (NRWORK(rs) < need && !S.GMRWRK.allocate(need))
      throw RunStop{1, "mirtal: no memory for the work space of the GMRES solver (" +
                           std::to_string(need) + " reals)"};
  }
}

// Fails the solve: IFAIL 1 and a line on the LINEQ log; DX is left alone.
void fail(RunState& rs, std::string_view reason) {
  rs.step.IFAIL = 1;
  rs.files.LINEQ.write(kSolveFails, rs.step.KCYC, rs.step.ITER, reason);
}

// Keeps the triads with a non-zero coefficient, in their order, at the front;
// returns their count. For the iterative solvers each row
// also ends with exactly one diagonal triad: repeated ones are summed into the
// first, a missing one is added with the fill value. Returns -1 after a
// failure.
int64_t compact(RunState& rs, int N, bool iterative) {
  auto& sys = rs.sys;
  const int64_t NZ = sys.NZ;
  if (rs.IPATRN == 1)
    for (int64_t k = 1; k <= NZ; ++k) sys.ICN(k) = sys.IWORK(k);
  if (!iterative) {
    int64_t n = 0;
    for (int64_t k = 1; k <= NZ; ++k) {
      if (sys.CO(k) == 0.0) continue;
      ++n;
      sys.IRN(n) = sys.IRN(k);
      sys.ICN(n) = sys.ICN(k);
      sys.CO(n) = sys.CO(k);
    }
    return n;
  }

  for (int64_t k = 1; k <= NZ; ++k) {
    if (sys.IRN(k) < 1 || sys.IRN(k) > N || sys.ICN(k) < 1 || sys.ICN(k) > N) {
      fail(rs, "TRIAD INDEX OUT OF RANGE");
      return -1;
    }
  }
  if (NIWORK(rs) < N) {
    fail(rs, "SOLVER WORK SPACE TOO SHORT");
    return -1;
  }
  // IWORK(i): where row i's diagonal triad was kept (0: none yet).
  for (int i = 1; i <= N; ++i) sys.IWORK(i) = 0;
  int64_t n = 0;
  for (int64_t k = 1; k <= NZ; ++k) {
    if (sys.CO(k) == 0.0) continue;
    const int i = sys.IRN(k), j = sys.ICN(k);
    if (i == j && sys.IWORK(i) != 0) {
      sys.CO(sys.IWORK(i)) += sys.CO(k);
      continue;
    }
    ++n;
    sys.IRN(n) = i;
    sys.ICN(n) = j;
    sys.CO(n) = sys.CO(k);
    if (i == j) sys.IWORK(i) = static_cast<int>(n);
  }
  const int64_t cap = triad_capacity(rs);
  for (int i = 1; i <= N; ++i) {
    if (sys.IWORK(i) != 0) continue;
    if (n + 1 > cap) {
      fail(rs, "NO ROOM FOR A DIAGONAL TRIAD");
      return -1;
    }
    ++n;
    sys.IRN(n) = i;
    sys.ICN(n) = i;
    sys.CO(n) = rs.solver.FILL;
  }
  // The column format needs N+1 column pointers.
  if (sys.ICN.size() < static_cast<int64_t>(N) + 1) {
    fail(rs, "TRIAD ARRAYS TOO SHORT");
    return -1;
  }
  return n;
}

bool iterative_solve(RunState& rs, int N, int64_t NNZ, double tolerance) {
  SolverState& S = rs.solver;
  auto& sys = rs.sys;
  for (int i = 1; i <= N; ++i) sys.WORKR1(i) = 0.0;

  IterativeArgs a;
  a.N = N;
  a.RHS = Vec<const double>(rs.prim.RES.data(), N);
  a.SOLN = Vec<double>(sys.WORKR1.data(), N);
  a.NNZ = NNZ;
  a.IRN = vec(sys.IRN);
  a.ICN = vec(sys.ICN);
  a.CO = vec(sys.CO);
  a.RWORK = Vec<double>(sys.RWORK.data(), NRWORK(rs));
  a.IWORK = Vec<int>(sys.IWORK.data(), NIWORK(rs));
  a.log = &rs.files.LINEQ;
  a.order = &S.columns;

  // A zero right-hand side is solved by the zero start vector, however the
  // iteration ends on it (its estimate is 0/0).
  bool zero_rhs = true;
  for (int i = 1; i <= N && zero_rhs; ++i) zero_rhs = rs.prim.RES(i) == 0.0;

  double TOLER = tolerance, ERR = 0.0;
  int ITER = 0, IERR = 0;
  switch (S.choice) {
    case 2:
      DSLUBC(a, TOLER, S.MAXIT, ITER, ERR, IERR);
      break;
    case 4:
      if (S.GMRWRK.size() > 0) a.RWORK = vec(S.GMRWRK);
      DSLUGM(a, S.KRYSIZ, TOLER, S.MAXIT, ITER, ERR, IERR);
      break;
    case 5:
      DLUSTB(a, TOLER, S.MAXIT, ITER, ERR, IERR);
      break;
    default:
      DSLUCS(a, TOLER, S.MAXIT, ITER, ERR, IERR);
      break;
  }

  for (int i = 1; i <= N; ++i) rs.prim.RES(i) = sys.WORKR1(i);
  S.ITC += ITER;
  rs.files.LINEQ.write(kSolveLog, rs.step.KCYC, rs.step.ITER, rs.step.DELTEX, IERR, ERR, ITER,
                       S.ITC);

  // IERR 1 before any iteration is the work-space check, whose zero
  // solution is no increment.
  if (IERR == 1 && ITER == 0) {
    fail(rs, "SOLVER WORK SPACE TOO SHORT");
    return false;
  }
  for (int i = 1; i <= N; ++i)
    if (!std::isfinite(rs.prim.RES(i))) {
      fail(rs, "SOLUTION IS NOT FINITE");
      return false;
    }
  if (zero_rhs) return true;
  // The last iterate of a broken-down iteration is no solution, however small.
  if (IERR == 5 || IERR == 6) {
    fail(rs, "ITERATION BROKE DOWN");
    return false;
  }
  // From the zero start vector every solver's estimate begins at 1: an
  // estimate above it (or not a number) is a solve that made things worse.
  if (!(ERR <= 1.0)) {
    fail(rs, "RESIDUAL ABOVE ITS STARTING VALUE");
    return false;
  }
  return true;
}

// Choices 2 to 6 from the attempt on. false after a failure.
bool solve_other(RunState& rs, int N, double tolerance) {
  SolverState& S = rs.solver;
  const int MOP6 = rs.par.MOP(6);
  if (MOP6 >= 7) write_matrix_dump(rs);
  const double t0 = MOP6 != 0 ? cpu_reading(rs) : 0.0;

  const int64_t NNZ = compact(rs, N, S.choice != 6);
  if (NNZ < 0) return false;
  if (MOP6 >= 8) {
    rs.files.out.write(kKeptHeading, NNZ);
    write_triads(rs, NNZ);
  }

  if (S.choice == 6) {
    const int64_t nrwork = NRWORK(rs);
    if (static_cast<int64_t>(N) * S.LDA > nrwork) {
      fatal(rs, kBandTooSmall, S.LDA, N >= 1 ? nrwork / N : 0, static_cast<int64_t>(N) * S.LDA);
    }
    if (NIWORK(rs) < N)
      throw RunStop{1, "mirtal: IWORK is too short for the pivots of the banded solver"};
    LUBAND(rs, N, NNZ, S.KL, S.KU, S.LDA, N);
  } else if (!iterative_solve(rs, N, NNZ, tolerance)) {
    return false;
  }
  if (MOP6 != 0) write_solution_time(rs, cpu_reading(rs) - t0);
  return true;
}

}  // namespace

void LINEQ(RunState& rs, int kind, const Rebuild& rebuild) {
  SolverState& S = rs.solver;
  auto& sys = rs.sys;
  if (S.MA == 0) first_call(rs);

  const double tolerance = (kind == 2 || kind == 3) ? rs.trc.CRLAPL : S.TOL1;
  const int N = kind == 3 ? 2 * rs.n.NEL_a : rs.n.NEL_a;
  ++S.MA;

  if (S.choice != 1 && (sys.NZ < 0 || sys.NZ > triad_capacity(rs))) {
    rs.step.IFAIL = 0;
    fail(rs, "TRIAD ARRAYS TOO SHORT");
    return;
  }
  if (S.choice >= 2 && S.choice <= 5) {
    // Every diagonal triad, not only the first N: the complex layout has its
    // diagonals among the others.
    for (int64_t k = 1; k <= sys.NZ; ++k)
      if (sys.IRN(k) == column(rs, k) && sys.CO(k) == 0.0) sys.CO(k) = S.FILL;
  }

  rs.step.IFAIL = 0;
  const int MOP6 = rs.par.MOP(6);
  if (MOP6 != 0) rs.files.out.write(kHeader, S.MA, rs.n.NEL_a, sys.NZ);

  if (S.choice == 1) {
    LINEQ_MA28(rs, N, rebuild);
    if (rs.step.IFAIL != 0) return;
  } else if (!solve_other(rs, N, tolerance)) {
    return;
  }

  if (MOP6 >= 5) rs.files.out.write(kIncrementHeading);
  const double WNR = rs.par.WNR;
  for (int i = 1; i <= rs.n.NEL_a; ++i) {
    if (MOP6 >= 5)
      rs.files.out.write(kIncrement(rs), rs.elem.ELEM(i), rs.prim.RES(i));
    double& dx = rs.prim.DX(1 + static_cast<int64_t>(i - 1) * rs.NPRIM);
    dx = dx + WNR * rs.prim.RES(i);
  }
}

}  // namespace mirtal
