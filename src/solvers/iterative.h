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
#include <type_traits>

#include "common/array.h"

namespace mirtal {

class RecordFile;

// A 1-based window on n values owned elsewhere.
template <class T>
struct Vec1 {
  T* p = nullptr;
  int64_t n = 0;
  Vec1() = default;
  Vec1(T* p_, int64_t n_) : p(p_), n(n_) {}
  // A read-only window from a writable one.
  template <class U, class = std::enable_if_t<std::is_same_v<const U, T>>>
  Vec1(const Vec1<U>& o) : p(o.p), n(o.n) {}
  T& operator()(int64_t i) const {
    MIRTAL_BOUND("solver array index", i, 1, n);
    return p[i - 1];
  }
  // The window starting at position `first` (1-based) of length `len`.
  Vec1 sub(int64_t first, int64_t len) const {
    MIRTAL_BOUND("solver window start", first, 1, n + 1);
    MIRTAL_BOUND("solver window end", first + len - 1, 0, n);
    return {p + (first - 1), len};
  }
};

template <class T>
Vec1<T> vec1(Array1<T>& a) {
  return {a.data(), a.size()};
}

// Fixed numbers of the iterative solvers.
inline constexpr double EPSMCH = 1.1101827117665e-16;
inline constexpr double kTolFloor = 500.0 * EPSMCH;
inline constexpr double kBreakdown = EPSMCH * EPSMCH;
inline constexpr double kWorkFail = 1.79769313486231e+308;

// Sorts keys K(1..n) into increasing (kflag 1) or decreasing (kflag -1) order,
// moving IC and RC along; not stable.
void QS2I1D(Vec1<int> K, Vec1<int> IC, Vec1<double> RC, int64_t n, int kflag, RecordFile* log);

// Triads -> column format in place (pointers in ICN(1..N+1), the diagonal at
// the head of each column, the other rows increasing). ICN needs
// max(NNZ, N+1) places. A system already in column format is left alone.
void TRICOL(int N, int64_t NNZ, Vec1<int> IRN, Vec1<int> ICN, Vec1<double> CO, RecordFile* log);

// Entries of the column format below (row > column) and above the diagonal.
// A repeated diagonal entry counts as lower, where ILUSET puts it.
void count_triangles(int N, Vec1<const int> IRN, Vec1<const int> ICN, int64_t& NLOWER,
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
void store_directory(const IluLayout& lay, Vec1<int> IWORK);

// Incomplete factors L D U of the column-format matrix.
void ILUSET(int N, Vec1<const int> IRN, Vec1<const int> ICN, Vec1<const double> CO,
            Vec1<int> LPTR, Vec1<int> LCOL, Vec1<double> LVAL, Vec1<double> PIVINV,
            Vec1<int> UROW, Vec1<int> UPTR, Vec1<double> UVAL, Vec1<int> LCOUNT,
            Vec1<int> UCOUNT);
// ILUSET into the places of the directory.
void iluset_at(int N, Vec1<const int> IRN, Vec1<const int> ICN, Vec1<const double> CO,
               Vec1<double> RWORK, Vec1<int> IWORK);

// y = A x and y = A^T x for the column format.
void AXMULT(int N, const double* x, double* y, Vec1<const int> IRN, Vec1<const int> ICN,
            Vec1<const double> CO);
void ATMULT(int N, const double* x, double* y, Vec1<const int> IRN, Vec1<const int> ICN,
            Vec1<const double> CO);
// x = (L D U)^-1 b and x = ((L D U)^T)^-1 b through the directory; b != x.
void ILUSOL(int N, const double* b, double* x, Vec1<const double> RWORK, Vec1<const int> IWORK);
void ILUSLT(int N, const double* b, double* x, Vec1<const double> RWORK, Vec1<const int> IWORK);

// Sums of products in four interleaved partial sums, added pairwise.
double dot(int N, const double* a, const double* b);
double norm2(int N, const double* a);

// The common argument list. IERR: 0 converged, 1 work space too short,
// 2 iteration limit, 3 empty system, 4 tolerance raised (then converged),
// 5 breakdown, 6 stagnation.
struct IterativeArgs {
  int N = 0;
  Vec1<const double> RHS;
  Vec1<double> SOLN;
  int64_t NNZ = 0;
  Vec1<int> IRN, ICN;
  Vec1<double> CO;
  Vec1<double> RWORK;  // NRWORK = RWORK.n
  Vec1<int> IWORK;     // NIWORK = IWORK.n
  RecordFile* log = nullptr;  // LOGUNIT; nullptr writes nothing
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
