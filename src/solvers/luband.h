// The banded direct solver (LAPACK's banded LU with partial pivoting).
#pragma once

#include <cstdint>

#include "common/run_state.h"

namespace mirtal {

// Solves the first NZ triads (columns in ICN) with RHS in RES, in the band
// storage of RWORK (LDA rows per column) with pivots in IWORK; RES becomes
// the solution. Triads at the same place act as their sum. KL, KU: the band
// measured by the driver. An entry outside that band, or an exactly zero
// pivot, stops the run with its banner.
void LUBAND(RunState& rs, int N, int64_t NZ, int KL, int KU, int LDA, int LDB);

}  // namespace mirtal
