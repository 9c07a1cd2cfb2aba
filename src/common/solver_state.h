// State of the solver subsystem that lives for the whole run (members are added
// by the routines that own them).
#pragma once

#include <cstdint>

#include "common/array.h"

namespace mirtal {

struct SolverState {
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
};

}  // namespace mirtal
