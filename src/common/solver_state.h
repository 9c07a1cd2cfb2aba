// State of the solver subsystem that lives for the whole run, grouped by the
// routines that keep it.
#pragma once

#include <cstdint>
#include <vector>

#include "common/array.h"

namespace mirtal {

// ---- Sparse direct solver (MA28 family and the driver's direct branch) ----
struct MA28State {
  // Settings, fixed for the run. A unit of 0 silences the routine using it;
  // 15 is the LINEQ log.
  int ERRUNIT = 15;
  int MSGUNIT = 15;
  double EPS = 1.0e-4;  // small-pivot ratio of the refactorisation

  // Statistics of the family, as the driver prints them: MA30A's of the
  // last analysis, MA30B's smallest pivot ratio of the last refactorisation.
  int64_t IRNCP = 0, ICNCP = 0, MINIRN = 0, MINICN = 0;
  int IRANK = 0;
  double RMIN = 0, RESID = 0;

  // The unit MA28A or MA28B hands to the kernels for its call.
  int k_unit = 15;

  // Bounds of the factor storage: LUSPAN[0] the first position of the
  // diagonal-block factors, LUSPAN[1] their last (see MA30A).
  int64_t LUSPAN[2] = {0, 0};

  // Structural ordering statistics: transversal size, blocks, largest block.
  int mc23_rank = 0, mc23_blocks = 0, mc23_largest = 0;

  int MC19FAIL = 0;

  // Driver's direct branch.
  int NSINGR = 0;  // numerically singular returns in a row within a call
  int IPIV = 0;    // very-small-pivot events over the run
  // The stored analysis: its order and the triad pattern it was made for
  // (order 0: none usable).
  int order = 0;
  std::vector<int> pat_row, pat_col;
  // Copy of a system the re-assembly cannot rebuild (tracer and Laplace
  // systems), and the scaling factors of the current call.
  std::vector<int> keep_row, keep_col;
  std::vector<double> keep_val, keep_rhs;
  std::vector<double> R, C, scale_work;
};

// ---- Iterative solvers ---------------------------------------------------
// Where the last conversion to the column format took each triad. The
// assemblies write the same pattern in the same order at every Newton
// iteration, so the next conversion can be a gather; it is used only when
// the gathered entries form the column format (see TRICOL).
struct ColumnOrder {
  int N = 0;
  int64_t NNZ = 0;   // 0: none kept
  Array1<int> from;  // from(p): the triad that went to position p
  Array1<int> ptr;   // the column pointers, N + 1
  int64_t NLOWER = 0;  // entries below the diagonal in the format it gave last
};

struct SolverState {
  MA28State ma28;

  // --- The driver LINEQ and the iterative and banded solvers -------------
  int MA = 0;             // calls of LINEQ; the first one fixes the settings below
  int choice = 0;         // solver choice from MOP(21): 1 MA28 .. 6 LUBAND
  int MAXIT = 0;          // iteration limit of the iterative solvers
  double TOL1 = 1.0e-7;   // tolerance of kind-1 systems
  double FILL = 1.0e-25;  // value given to a zero diagonal
  int KRYSIZ = 30;        // Krylov size of DSLUGM
  int KL = 0, KU = 0, LDA = 0;  // band of the banded solver, measured once
  int64_t ITC = 0;        // iterations of all iterative solves of the run
  // Real work of DSLUGM when RWORK is shorter than the largest system of the
  // declared dimensions needs; empty otherwise.
  Array1<double> GMRWRK;
  ColumnOrder columns;  // of the last iterative solve
};

}  // namespace mirtal
