// The sparse direct solver family: analysis and factorisation of a triad
// system (MA28A with the structural ordering MC23A and the factorisation
// kernel MA30A), refactorisation of new values on a stored analysis (MA28B),
// solution with the stored factors (MA28S), and row and column scaling
// (MC19A). Everything works in place in the arrays of the SparseSystem; the
// family's settings and statistics live in rs.solver.ma28.
#pragma once

#include <cstdint>

#include "common/run_state.h"

namespace mirtal {

// MA28A: analysis and factorisation of the N x N matrix given by the NZ triads
// (IRN(k), ICN(k), A(k)). On return A/ICN hold the off-diagonal blocks and the
// LU factors, IWORK5 (5 columns of N) ROWLEN, ROWPERM, COLPERM, LOWLEN,
// OFFLEN. NBRPTR (9 columns of N) and W (N) are work; on success W(1) holds
// the growth estimate and W(2) the largest entry. IFLAG: 0, -14 (duplicates
// summed), or a failure code (-1 .. -12).
void MA28A(RunState& rs, int N, int64_t NZ, Vec<double> A, int64_t LICN, Vec<int> IRN,
           int64_t LIRN, Vec<int> ICN, double U, Vec<int> IWORK5, Vec<int> NBRPTR, Vec<double> W,
           int& IFLAG);

// MA28B: factorisation of new values, given as triads with rows in IRN and
// columns in JCN, on the analysis of the last MA28A (ICN holds its pattern).
// IFLAG: 0; k > 0 the row with the smallest pivot ratio below EPS; -14
// duplicates summed; -2 singular; -9 .. -13 failures.
void MA28B(RunState& rs, int N, int64_t NZ, Vec<double> A, int64_t LICN, Vec<int> IRN,
           Vec<int> JCN, Vec<int> ICN, Vec<int> IWORK5, Vec<int> NBRPTR, Vec<double> W, int& IFLAG);

// MA28S: solves A x = b (SOLVEKIND 1) with the stored factors; RHS holds b on
// entry and x on return. W (N) is work.
void MA28S(RunState& rs, int N, Vec<double> A, int64_t LICN, Vec<int> ICN, Vec<int> IWORK5,
           Vec<double> RHS, Vec<double> W, int SOLVEKIND);

// MC19A: natural logarithms R (N) and C (N) of row and column factors that
// bring the NZ entries close to magnitude 1; W is work of 5 columns of N.
// A failure sets rs.solver.ma28.MC19FAIL (1: N < 1, 2: N > 32767, 3: an index
// outside 1..N).
void MC19A(RunState& rs, int N, int64_t NZ, Vec<double> A, Vec<int> rows, Vec<int> cols,
           Vec<double> R, Vec<double> C, Vec<double> W);

// --- the parts of the family -------------------------------------------------

// Block triangular form of the row-wise matrix (rows contiguous from position
// 1, ROWLEN(i) entries each). Failure through rs.solver.ma28.LUSPAN(1): -1
// structurally singular, -2 LICN too small. W5 holds 5 and W2 2 columns of N.
void MC23A(RunState& rs, int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN,
           Vec<int> ROWPERM, Vec<int> COLPERM, Vec<int> OFFLEN, Vec<int> W5, Vec<int> W2);

// Maximum transversal of the row-wise structure: assign(j) = the row matched
// to column j. Returns the number of matched columns; unmatched columns are
// then given the unmatched rows in increasing order. work: 5 columns of N,
// heads: N list heads (rows of length 1..N; the empty rows are listed apart).
int max_transversal(int N, Vec<int> ICN, Vec<int> rowstart, Vec<int> rowlen, Vec<int> assign,
                    Vec<int> work, Vec<int> heads);

// Strong components of the directed graph with an edge i -> ICN(p) for every
// entry p of row i. number(i) = the position of vertex i in the order;
// blockstart(b) = the first position of block b. Returns the number of
// blocks. work: 3 columns of N.
int strong_components(int N, Vec<int> ICN, Vec<int> rowstart, Vec<int> rowlen, Vec<int> number,
                      Vec<int> blockstart, Vec<int> work);

// Moves the rows of a row-wise array in place so that row k of the result is
// old row |rowperm(k)| (old rows contiguous in increasing order, lengths
// len(old row)), and replaces each column index j by the position of j in
// colperm (read without signs). notes: one slot per entry; work: 2 columns
// of N.
void permute_rows_in_place(int N, Vec<int> ICN, Vec<double> A, int64_t nent, Vec<int> len,
                           Vec<int> rowperm, Vec<int> colperm, Vec<int> notes, Vec<int> work);

// MA30A: factorisation of the diagonal blocks laid out by MA28A. The eight
// work columns are those of NBRPTR; ROWMAX (N reals) and ROWVER (N) keep
// what the pivot search knows of the rows between its steps. U
// is clamped to 0 .. 0.999999999. Sets the statistics IRNCP, ICNCP, MINIRN,
// MINICN and IRANK of rs.solver.ma28.
void MA30A(RunState& rs, int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN,
           Vec<int> LOWLEN, Vec<int> ROWPERM, Vec<int> COLPERM, Vec<int> IRN, int64_t LIRN,
           Vec<int> COLLEN, Vec<int> CNTHEAD, Vec<int> ROWPREV, Vec<int> ROWNEXT,
           Vec<int> COLPREV, Vec<int> COLNEXT, Vec<int> ROWSTART, Vec<int> COLSTART,
           Vec<double> ROWMAX, Vec<int> ROWVER, double& U, int& IFLAG);

// MA30B: numerical factorisation on the known pivot sequence. rowstart: work
// of N. Returns through IFLAG 0, k > 0 (row k has the smallest ratio of its
// pivot to its largest entry below EPS) or -k (zero or missing pivot in row
// k); RMIN receives that smallest ratio, EPS when none is below it.
void MA30B(RunState& rs, int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN,
           Vec<int> LOWLEN, Vec<double> W, Vec<int> rowstart, int& IFLAG);

// MA30S: the substitution behind MA28S.
void MA30S(int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN, Vec<int> LOWLEN,
           Vec<int> OFFLEN, const int64_t LUSPAN[2], Vec<int> ROWPERM, Vec<int> COLPERM,
           Vec<double> RHS, Vec<double> W, int SOLVEKIND);

// The growth estimate of the factors (rows in pivot order from position
// first): the largest sum of absolute L values of a row times the largest
// absolute off-pivot U entry. W (N) is work.
double factor_growth(int N, Vec<double> A, Vec<int> ICN, int64_t first, Vec<int> ROWLEN,
                     Vec<int> LOWLEN, Vec<double> W);

// The file behind a message unit of the family (15: the LINEQ log), or none.
inline RecordFile* solver_unit(RunState& rs, int unit) {
  return unit != 0 && rs.files.LINEQ.is_open() ? &rs.files.LINEQ : nullptr;
}

// The direct solver's statistics record of the linear-equation driver (on
// standard output after the solution-time record when MOP(6) >= 2).
void write_ma28_statistics(RunState& rs);

}  // namespace mirtal
