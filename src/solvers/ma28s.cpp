// Solution of A x = b with the stored factors.
#include "solvers/ma28.h"

namespace mirtal {

void MA28S(RunState& rs, int N, Vec<double> A, int64_t LICN, Vec<int> ICN, Vec<int> IWORK5,
           Vec<double> RHS, Vec<double> W, int SOLVEKIND) {
  auto& st = rs.solver.ma28;
  st.RESID = 0.0;
  MA30S(N, ICN, A, LICN, IWORK5.column(1, N), IWORK5.column(4, N), IWORK5.column(5, N),
        st.LUSPAN, IWORK5.column(2, N), IWORK5.column(3, N), RHS, W, SOLVEKIND);
}

}  // namespace mirtal
