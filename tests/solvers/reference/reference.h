// Reference implementations of the solver kernels that were made faster,
// frozen as they stood before: the full analysis with its factorisation
// kernel, the column-format conversion, the products, the preconditioner
// solves and the default solver. Test-only; the library must give the same
// bits.
#pragma once

#include "common/run_state.h"
#include "solvers/iterative.h"
#include "solvers/ma28.h"

namespace mirtal::reference {

void MA28A(RunState& rs, int N, int64_t NZ, Vec<double> A, int64_t LICN, Vec<int> IRN,
           int64_t LIRN, Vec<int> ICN, double U, Vec<int> IWORK5, Vec<int> NBRPTR, Vec<double> W,
           int& IFLAG);
void MA30A(RunState& rs, int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN,
           Vec<int> LOWLEN, Vec<int> ROWPERM, Vec<int> COLPERM, Vec<int> IRN, int64_t LIRN,
           Vec<int> COLLEN, Vec<int> CNTHEAD, Vec<int> ROWPREV, Vec<int> ROWNEXT,
           Vec<int> COLPREV, Vec<int> COLNEXT, Vec<int> ROWSTART, Vec<int> COLSTART, double& U,
           int& IFLAG);

void TRICOL(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO, RecordFile* log);
void AXMULT(int N, const double* x, double* y, Vec<const int> IRN, Vec<const int> ICN,
            Vec<const double> CO);
void ILUSOL(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK);
void ILUSLT(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK);
void DSLUCS(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR);

}  // namespace mirtal::reference
