// The linear-equation driver's sparse direct branch (solver choice 1), from
// the first factorisation attempt to the solution: full analysis or
// refactorisation on the stored pattern, the retries after a numerically
// singular matrix or a very small pivot with the system built afresh, the
// optional scaling, the failure records, the solve, and the solution-time
// and statistics records of the common end.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "solvers/lineq.h"
#include "solvers/ma28.h"

namespace mirtal {

namespace {
const Format kDecompTime("(' DECOMPOSITION TIME = ',E12.4,'  SECONDS','   ********** IFLAG =',I4)");
const Format kSingularRetry(
    "(' MATRIX NUMERICALLY SINGULAR ---------------------------','   PERFORM NEW DECOMPOSITION')");
const Format kSingularScale(
    "(' MATRIX NUMERICALLY SINGULAR ---------------------------','   PERFORM SCALING')");
const Format kPivotRetry(
    "(' VERY SMALL PIVOT IN ROW',I4,'  ---  PERFORM NEW',' DECOMPOSITION,  === IPIV =',I5)");
const Format kPivotAccepted("(' VERY SMALL PIVOT IN ROW',I4,'  ===  IPIV =',I5)");
const Format kPivotRescale("(' PIVOT FAILURE IN ROW',I4,' --- RESCALE MATRIX','   === IPIV =',I5)");
const Format kMultiFails("(' ++++++++++++++++++++ MULTI FAILS ++++++++++++++++++++')");
const Format kFails("('LINEQ FAILS AT (',I4,',',I3,')      IFLAG =',I4,' WILL REDUCE DELT')");
const Format kStructSingular("(' MATRIX IS STRUCTURALLY SINGULAR')");
const Format kNumSingular("(' MATRIX IS NUMERICALLY SINGULAR')");
const Format kIrnShort("(' INCREASE DIMENSION OF ARRAY IRN TO AT LEAST ',I6,' ELEMENTS')");
const Format kIcnMuchTooSmall("(' DIMENSIONS OF ARRAYS ICN AND CO ARE MUCH TOO SMALL')");
const Format kIcnShort("(' INCREASE DIMENSION OF ARRAYS ICN AND CO TO AT LEAST ',I7,' ELEMENTS')");
const Format kBothShort(
    "(' INSUFFICIENT DIMENSIONS; NEED AT LEAST  IRN - ',I6,' ELEMENTS;   ICN AND CO  - ',I7,"
    "' ELEMENTS')");
const Format kBlockForm("(' ERROR IN BLOCK TRIANGULARIZATION')");
const Format kLirnNz("(' MAKE LIRN LARGER THAN NZ = ',I7)");
const Format kLicnNz("(' MAKE LICN LARGER THAN NZ = ',I7)");
const Format kNzPositive("(' NUMBER OF NON-ZERO MATRIX ELEMENTS NZ = ',I7,' MUST BE LARGER THAN ZERO')");
const Format kOrderRange("(' ORDER OF MATRIX MUST BE BETWEEN 1 AND 32767')");
const Format kIndexRange("(' ROW OR COLUMN INDEX IS OUT OF RANGE, INCREASE ARRAY',' DIMENSIONS')");
const Format kStatistics(
    "('EPS = ',E10.4,'  RMIN = ',E10.4,'  RESID = ',E10.4,'  IRNCP =',I6,'  ICNCP =',I6,"
    "'  MINIRN =',I6,'  MINICN =',I6,'  IRANK =',I4)");

// Grows a work array of the direct solver that cannot hold the order asked
// for (the complex Laplace systems have twice the order of the flow system).
template <class T>
bool hold(Array1<T>& a, int64_t n) {
  if (a.size() >= n) return false;
  if (!a.allocate(n)) throw RunStop{1, "mirtal: memory allocation for the direct solver failed"};
  return true;
}

// The reason record of a failure, by the condition whichever routine found it.
void write_reason(RunState& rs, int iflag, bool refactorised) {
  auto& st = rs.solver.ma28;
  RecordFile& out = rs.files.out;
  const int64_t nz = rs.sys.NZ;
  int cond = iflag;  // in the full analysis's numbering
  if (refactorised) {
    switch (iflag) {
      case -11: cond = -8; break;   // order
      case -10: cond = -9; break;   // NZ not positive
      case -9: cond = -10; break;   // LICN < NZ
      case -13: cond = -1; break;   // outside the stored pattern
      default: break;
    }
  }
  switch (cond) {
    case -1: out.write(kStructSingular); break;
    case -2: out.write(kNumSingular); break;
    case -3: out.write(kIrnShort, st.MINIRN); break;
    case -4: out.write(kIcnMuchTooSmall); break;
    case -5: out.write(kIcnShort, st.MINICN); break;
    case -6: out.write(kBothShort, st.MINIRN, st.MINICN); break;
    case -7: out.write(kBlockForm); break;
    case -8: out.write(kOrderRange); break;
    case -9: out.write(kNzPositive, nz); break;
    case -10: out.write(kLicnNz, nz); break;
    case -11: out.write(kLirnNz, nz); break;
    case -12: out.write(kIndexRange); break;
    default: break;
  }
}
}  // namespace

void write_ma28_statistics(RunState& rs) {
  auto& st = rs.solver.ma28;
  rs.files.out.write(kStatistics, st.EPS, st.RMIN, st.RESID, st.IRNCP, st.ICNCP, st.MINIRN,
                     st.MINICN, st.IRANK);
}

void LINEQ_MA28(RunState& rs, int order, const Rebuild& rebuild) {
  auto& st = rs.solver.ma28;
  auto& sys = rs.sys;
  auto& RES = rs.prim.RES;
  RecordFile& out = rs.files.out;
  const int N = order;
  const int mop6 = rs.par.MOP(6), mop14 = rs.par.MOP(14), mop17 = rs.par.MOP(17);
  st.NSINGR = 0;

  if (N >= 1) {
    if (hold(sys.IWORK5, 5 * int64_t(N))) st.order = 0;
    hold(sys.NBRPTR, 9 * int64_t(N));
    hold(sys.WORKR1, int64_t(N));
  }
  // Positions of the factor storage are kept in integer tables: never offer
  // more than they can address.
  const int64_t lirn = std::min<int64_t>({rs.dims.LIRN, sys.IRN.size(), INT_MAX});
  const int64_t licn = std::min<int64_t>({rs.dims.LICN, sys.CO.size(), sys.ICN.size(), INT_MAX});
  const int64_t n1 = std::max(1, N);
  // The pivot sequence (5 columns of N) and the family's scratch (9 columns).
  const Vec<int> pivots = vec(sys.IWORK5, std::min(sys.IWORK5.size(), 5 * n1));
  const Vec<int> scratch = vec(sys.NBRPTR, std::min(sys.NBRPTR.size(), 9 * n1));

  // Without an assembly to build the system again, it is restored from a
  // copy taken here.
  const bool by_assembly = static_cast<bool>(rebuild);
  const int64_t nz_in = std::clamp<int64_t>(sys.NZ, 0, std::min(sys.IRN.size(), sys.CO.size()));
  auto triad_cols = [&]() { return rs.IPATRN == 1 ? vec(sys.IWORK) : vec(sys.ICN); };
  if (!by_assembly) {
    Vec<int> cols = triad_cols();
    const int64_t nzc = std::min(nz_in, cols.size());
    st.keep_row.assign(sys.IRN.data(), sys.IRN.data() + nzc);
    st.keep_col.assign(cols.data(), cols.data() + nzc);
    st.keep_val.assign(sys.CO.data(), sys.CO.data() + nzc);
    st.keep_rhs.assign(RES.data(), RES.data() + std::clamp<int64_t>(N, 0, RES.size()));
  }

  // A stored analysis serves only the order and the triad pattern it was made for.
  if (rs.IPATRN == 1) {
    bool same = st.order == N && N >= 1 && int64_t(st.pat_row.size()) == sys.NZ &&
                sys.NZ <= sys.IWORK.size() && sys.NZ <= sys.ICN.size();
    for (int64_t k = 1; same && k <= sys.NZ; ++k)
      same = st.pat_row[k - 1] == sys.IRN(k) && st.pat_col[k - 1] == sys.IWORK(k);
    if (!same) {
      const int64_t nzc = std::min({nz_in, sys.IWORK.size(), sys.ICN.size()});
      for (int64_t k = 1; k <= nzc; ++k) sys.ICN(k) = sys.IWORK(k);
      rs.IPATRN = 0;
      st.order = 0;
    }
  }

  auto reassemble = [&]() -> bool {
    rs.IPATRN = 0;
    st.order = 0;
    if (by_assembly) {
      rebuild(rs);
      if (rs.step.IFAIL != 0) {
        out.write(kMultiFails);
        return false;
      }
      return true;
    }
    const int64_t nzc = static_cast<int64_t>(st.keep_row.size());
    for (int64_t k = 1; k <= nzc; ++k) {
      sys.IRN(k) = st.keep_row[k - 1];
      sys.ICN(k) = st.keep_col[k - 1];
      sys.CO(k) = st.keep_val[k - 1];
    }
    sys.NZ = nzc;
    for (size_t i = 1; i <= st.keep_rhs.size(); ++i) RES(i) = st.keep_rhs[i - 1];
    return true;
  };

  // Scaling: factors from the system as it stands, applied before every
  // factorisation attempt of this call.
  auto make_scaling = [&]() -> bool {
    if (N < 1) return false;
    // Work of its own: the tracer side keeps data in WORKR2 across solves.
    st.R.assign(N, 0.0);
    st.C.assign(N, 0.0);
    st.scale_work.assign(5 * size_t(N), 0.0);
    MC19A(rs, N, sys.NZ, vec(sys.CO), vec(sys.IRN), triad_cols(), Vec<double>(st.R.data(), N),
          Vec<double>(st.C.data(), N), Vec<double>(st.scale_work.data(), 5 * int64_t(N)));
    if (st.MC19FAIL != 0) return false;
    for (int i = 0; i < N; ++i) {
      st.R[i] = std::exp(st.R[i]);
      st.C[i] = std::exp(st.C[i]);
    }
    return true;
  };
  bool scaled = false;
  if (mop17 >= 7 || ((mop17 == 5 || mop17 == 6) && rs.step.ITER == 1)) scaled = make_scaling();

  auto fail = [&](int iflag, bool refactorised) {
    rs.step.IFAIL = 1;
    rs.IPATRN = 0;
    st.order = 0;
    out.write(kFails, rs.step.KCYC, rs.step.ITER, iflag);
    write_reason(rs, iflag, refactorised);
  };

  // CPU readings before the last factorisation attempt and before the solve.
  double t_decomp = 0.0, t_solve = 0.0;
  for (;;) {
    // The attempt: dump, CPU reading, factorisation.
    if (mop6 >= 7) write_matrix_dump(rs);
    if (mop6 != 0) t_decomp = cpu_reading(rs);
    if (scaled) {
      // A triad outside 1..N stays as it is: the factorisation reports it.
      Vec<int> cols = triad_cols();
      for (int64_t k = 1; k <= sys.NZ; ++k) {
        const int i = sys.IRN(k), j = cols(k);
        if (i >= 1 && i <= N && j >= 1 && j <= N) sys.CO(k) = st.R[i - 1] * sys.CO(k) * st.C[j - 1];
      }
    }

    int iflag = 0;
    const bool refactorised = rs.IPATRN == 1;
    if (refactorised) {
      MA28B(rs, N, sys.NZ, vec(sys.CO, licn), licn, vec(sys.IRN), vec(sys.IWORK),
            vec(sys.ICN, licn), pivots, scratch, vec(sys.WORKR1), iflag);
    } else {
      const int64_t nzc = std::clamp<int64_t>(sys.NZ, 0, std::min(lirn, licn));
      st.pat_row.assign(sys.IRN.data(), sys.IRN.data() + nzc);
      st.pat_col.assign(sys.ICN.data(), sys.ICN.data() + nzc);
      MA28A(rs, N, sys.NZ, vec(sys.CO, licn), licn, vec(sys.IRN, lirn), lirn, vec(sys.ICN, licn),
            rs.par.U, pivots, scratch, vec(sys.WORKR1), iflag);
      st.order = N;
    }

    if (iflag == -2) {
      st.order = 0;
      if (!scaled && (mop17 == 1 || mop17 == 3)) {
        if (mop6 != 0) out.write(kSingularScale);
        if (!reassemble()) return;
        scaled = make_scaling();
        continue;
      }
      out.write(kSingularRetry);
      if (++st.NSINGR >= 2) return fail(iflag, refactorised);
      if (!reassemble()) return;
      continue;
    }
    st.NSINGR = 0;
    if (iflag > 0) {
      ++st.IPIV;
      if (!scaled && (mop17 == 2 || mop17 == 3)) {
        if (mop6 != 0) out.write(kPivotRescale, iflag, st.IPIV);
        if (!reassemble()) return;
        scaled = make_scaling();
        continue;
      }
      if (mop14 != 0) {
        rs.IPATRN = 1;
        if (mop6 != 0) {
          out.write(kPivotAccepted, iflag, st.IPIV);
          out.write(kDecompTime, cpu_reading(rs) - t_decomp, iflag);
        }
        break;
      }
      if (mop6 != 0) out.write(kPivotRetry, iflag, st.IPIV);
      if (!reassemble()) return;
      continue;
    }
    rs.IPATRN = 1;
    if (mop6 != 0) out.write(kDecompTime, cpu_reading(rs) - t_decomp, iflag);
    if (iflag >= -13 && iflag <= -1) return fail(iflag, refactorised);
    break;
  }

  if (mop6 != 0) t_solve = cpu_reading(rs);
  if (scaled)
    for (int i = 1; i <= N; ++i) RES(i) *= st.R[i - 1];
  MA28S(rs, N, vec(sys.CO, licn), licn, vec(sys.ICN, licn), pivots, vec(RES, N), vec(sys.WORKR1), 1);
  if (scaled)
    for (int i = 1; i <= N; ++i) RES(i) *= st.C[i - 1];
  if (mop6 != 0) write_solution_time(rs, cpu_reading(rs) - t_solve);
  if (mop6 >= 2) write_ma28_statistics(rs);
}

}  // namespace mirtal
