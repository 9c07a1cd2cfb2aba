// The incomplete-LU preconditioned iterative solvers and what they
// share: the in-place conversion of triads to the column format, the ILU
// factors without fill in the two work arrays, products and preconditioner
// solves, constants and result codes.
//
// Arrays are 1-based views over the caller's storage; the work arrays'
// lengths are the views' lengths. A solver writes nothing behind the extents
// of its layout.
#pragma once

#include <cstdint>

#include "common/array.h"

namespace mirtal {

class RecordFile;
struct ColumnOrder;

// Fixed numbers of the iterative solvers.
inline constexpr double EPSMCH = 1.1101827117665e-16;
inline constexpr double kTolFloor = 500.0 * EPSMCH;
inline constexpr double kBreakdown = EPSMCH * EPSMCH;
inline constexpr double kWorkFail = 1.79769313486231e+308;

// Sorts keys K(1..n) into increasing (kflag 1) or decreasing (kflag -1) order,
// moving IC and RC along; not stable.
void QS2I1D(Vec<int> K, Vec<int> IC, Vec<double> RC, int64_t n, int kflag, RecordFile* log);

// Triads -> column format in place (pointers in ICN(1..N+1), the diagonal at
// the head of each column, the other rows increasing). ICN needs
// max(NNZ, N+1) places. A system already in column format is left alone.
// With NNZ + N + 1 integers of IWORK and NNZ reals of RWORK as scratch the
// work is linear in NNZ where the result does not depend on how the sort
// orders equal keys; else, and without the scratch, the entries are sorted.
// Given `order`, such a conversion is kept there, and the next one first
// gathers by it: where every column it gathers holds its own entries with
// the diagonal at the head and the other rows strictly increasing, that is
// the column format of those triads, whatever they were before. true when
// the order gave the format; its NLOWER then counts the entries below the
// diagonal.
bool TRICOL(int N, int64_t NNZ, Vec<int> IRN, Vec<int> ICN, Vec<double> CO, RecordFile* log,
            Vec<int> IWORK = {}, Vec<double> RWORK = {}, ColumnOrder* order = nullptr);

// Entries of the column format below (row > column) and above the diagonal.
// A repeated diagonal entry counts as lower, where ILUSET puts it.
void count_triangles(int N, Vec<const int> IRN, Vec<const int> ICN, int64_t& NLOWER,
                     int64_t& NUPPER);

// Where the factors and the solver's vectors live.
struct IluLayout {
  int64_t NLOWER = 0, NUPPER = 0;
  int64_t lptr = 0, lcol = 0, urow = 0, uptr = 0, lcount = 0, ucount = 0;  // in IWORK
  int64_t lval = 0, pivinv = 0, uval = 0;                                 // in RWORK
  int64_t int_need = 0, real_need = 0;  // one more than the last position used
};
// int_base is 10 (positions 11.. hold the factor structure) for DSLUBC,
// DSLUCS and DLUSTB, 30 for DSLUGM; real_tail is what follows UVAL.
IluLayout ilu_layout(int N, int64_t NLOWER, int64_t NUPPER, int64_t int_base, int64_t real_tail);

// Compares the work arrays with the layout; on a shortage writes the
// diagnostic records of `solver` on `log` (when given), sets IERR 1, ITER 0,
// ERR the failure value and returns false.
bool WRKCHK(const char* solver, const IluLayout& lay, int64_t NRWORK, int64_t NIWORK, int& IERR,
            int& ITER, double& ERR, RecordFile* log);

// Directory in IWORK(1..10) for the layout.
void store_directory(const IluLayout& lay, Vec<int> IWORK);

// Incomplete factors L D U of the column-format matrix.
void ILUSET(int N, Vec<const int> IRN, Vec<const int> ICN, Vec<const double> CO,
            Vec<int> LPTR, Vec<int> LCOL, Vec<double> LVAL, Vec<double> PIVINV,
            Vec<int> UROW, Vec<int> UPTR, Vec<double> UVAL, Vec<int> LCOUNT,
            Vec<int> UCOUNT);
// ILUSET into the places of the directory.
void iluset_at(int N, Vec<const int> IRN, Vec<const int> ICN, Vec<const double> CO,
               Vec<double> RWORK, Vec<int> IWORK);

// y = A x and y = A^T x for the column format.
void AXMULT(int N, const double* x, double* y, Vec<const int> IRN, Vec<const int> ICN,
            Vec<const double> CO);
void ATMULT(int N, const double* x, double* y, Vec<const int> IRN, Vec<const int> ICN,
            Vec<const double> CO);
// x = (L D U)^-1 b and x = ((L D U)^T)^-1 b through the directory; b != x.
void ILUSOL(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK);
void ILUSLT(int N, const double* b, double* x, Vec<const double> RWORK, Vec<const int> IWORK);

// Sums of products in four interleaved partial sums, added pairwise.
double dot(int N, const double* a, const double* b);
double norm2(int N, const double* a);

// The common argument list. IERR: 0 converged, 1 work space too short,
// 2 iteration limit, 3 empty system, 4 tolerance raised (then converged),
// 5 breakdown, 6 stagnation.
struct IterativeArgs {
  int N = 0;
  Vec<const double> RHS;
  Vec<double> SOLN;
  int64_t NNZ = 0;
  Vec<int> IRN, ICN;
  Vec<double> CO;
  Vec<double> RWORK;  // NRWORK = RWORK.size()
  Vec<int> IWORK;     // NIWORK = IWORK.size()
  RecordFile* log = nullptr;  // LOGUNIT; nullptr writes nothing
  ColumnOrder* order = nullptr;  // kept from solve to solve by the caller (TRICOL)
};

// The preconditioner of every solver: empty-system test (IERR 3),
// conversion, counts, the layout of ilu_layout(int_base, real_tail) and its
// work check, directory and factors. false when the solve ends there.
bool ilu_setup(const char* name, const IterativeArgs& a, int64_t int_base, int64_t real_tail,
               int& ITER, double& ERR, int& IERR, IluLayout& lay);

// The opening of DSLUBC, DSLUCS and DLUSTB: ilu_setup, ITER 0, tolerance
// floor. false when the solve ends there.
bool solver_opening(const char* name, const IterativeArgs& a, double& TOLER, int& ITER,
                    double& ERR, int& IERR, IluLayout& lay);

void DSLUBC(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR);
void DSLUCS(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR);
void DLUSTB(const IterativeArgs& a, double& TOLER, int MAXIT, int& ITER, double& ERR, int& IERR);
void DSLUGM(const IterativeArgs& a, int KRYSIZ, double& TOLER, int MAXIT, int& ITER, double& ERR,
            int& IERR);

// Real work DSLUGM needs for a system of order N with NNZ entries, each
// column holding its diagonal once.
int64_t dslugm_real_need(int64_t N, int64_t NNZ, int KRYSIZ);

}  // namespace mirtal
