// Running one iterative solver on a test system with arrays of its own.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "solvers/iterative.h"
#include "solvers/systems.h"

namespace mirtal::test {

enum class Solver { BC, CS, GM, STB };

// The default answers for STB, so a solver added to the enum needs a case of its own here.
inline const char* name(Solver s) {
  switch (s) {
    case Solver::BC: return "DSLUBC";
    case Solver::CS: return "DSLUCS";
    case Solver::GM: return "DSLUGM";
    default: return "DLUSTB";
  }
}

// Owns the arrays of one run. ERR, ITER and IERR start at -1 so that a result the solver never
// sets stands out. A negative length in the constructor asks for ample work space; tests of the
// length check pass exact ones.
struct SolverRun {
  std::vector<int> irn, icn, iwork;
  std::vector<double> co, rwork, rhs, soln;
  int N = 0;
  int64_t NNZ = 0;
  double TOLER = 1e-10, ERR = -1;
  int MAXIT = 100, ITER = -1, IERR = -1, KRYSIZ = 30;
  RecordFile* log = nullptr;

  explicit SolverRun(const System& s, int64_t rwork_len = -1, int64_t iwork_len = -1) {
    N = s.n;
    NNZ = static_cast<int64_t>(s.t.size());
    // Column format needs N + 1 places in icn, which exceeds the number of triads for a purely
    // diagonal matrix: N = 4 with 4 triads gives 5.
    const size_t cap = std::max<size_t>(s.t.size(), static_cast<size_t>(N) + 1);
    irn.assign(cap, 0);
    icn.assign(cap, 0);
    co.assign(cap, 0.0);
    for (size_t k = 0; k < s.t.size(); ++k) {
      irn[k] = s.t[k].i;
      icn[k] = s.t[k].j;
      co[k] = s.t[k].a;
    }
    rhs = s.b;
    soln.assign(N, 0.0);
    // Room for every solver's layout (GMRES with KRYSIZ 30 needs the most).
    const int64_t rn = rwork_len >= 0 ? rwork_len : NNZ + 40 * int64_t(N) + 1000;
    // GMRES needs NNZ - N + 4 N + 33 integers, which this covers.
    const int64_t in = iwork_len >= 0 ? iwork_len : NNZ + 4 * int64_t(N) + 40;
    rwork.assign(rn, 0.0);
    iwork.assign(in, 0);
  }

  // The views point into the vectors, so resizing one afterwards makes them stale; call this again
  // then.
  IterativeArgs args() {
    IterativeArgs a;
    a.N = N;
    a.RHS = Vec<const double>(rhs.data(), N);
    a.SOLN = Vec<double>(soln.data(), N);
    a.NNZ = NNZ;
    a.IRN = Vec<int>(irn.data(), int64_t(irn.size()));
    a.ICN = Vec<int>(icn.data(), int64_t(icn.size()));
    a.CO = Vec<double>(co.data(), int64_t(co.size()));
    a.RWORK = Vec<double>(rwork.data(), int64_t(rwork.size()));
    a.IWORK = Vec<int>(iwork.data(), int64_t(iwork.size()));
    a.log = log;
    return a;
  }

  // Works in place: the triads end up converted and soln holds the result, so a second call does
  // not start from the original state.
  void solve(Solver s) {
    const IterativeArgs a = args();
    switch (s) {
      case Solver::BC: DSLUBC(a, TOLER, MAXIT, ITER, ERR, IERR); break;
      case Solver::CS: DSLUCS(a, TOLER, MAXIT, ITER, ERR, IERR); break;
      case Solver::GM: DSLUGM(a, KRYSIZ, TOLER, MAXIT, ITER, ERR, IERR); break;
      case Solver::STB: DLUSTB(a, TOLER, MAXIT, ITER, ERR, IERR); break;
    }
  }
};

}  // namespace mirtal::test
