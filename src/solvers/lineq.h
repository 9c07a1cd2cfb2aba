// The linear-equation driver: solves the assembled triad system of the run
// state with the solver chosen at its first call (MOP(21)).
#pragma once

#include <functional>

#include "common/run_state.h"
#include "solvers/cpu_reading.h"

namespace mirtal {

// How the direct solver gets back the system it was given when a
// factorisation must be redone (a numerically singular matrix, a very small
// pivot). The flow hands in its assembly, which builds the system afresh
// and sets IFAIL when it cannot. An empty action, kRestoreCopy, makes LINEQ
// keep a copy of the triads and the right-hand side on entry and restore
// it: the tracer and Laplace systems cannot be assembled again in place.
using Rebuild = std::function<void(RunState&)>;
inline const Rebuild kRestoreCopy;

// kind 1: real flow or time-domain tracer system of order NEL_a;
// kind 2: real Laplace system of order NEL_a;
// kind 3: complex Laplace system of order 2*NEL_a in the four-triad layout.
// On return RES(1..order) holds the solution and WNR*RES(i) has been added
// to DX(1+(i-1)*NPRIM) for i = 1..NEL_a; a failure sets IFAIL.
void LINEQ(RunState& rs, int kind, const Rebuild& rebuild);

// The sparse direct branch of LINEQ (solver choice 1): everything the driver
// does for that choice between choosing the branch and the common update of
// DX: analysis or refactorisation on the stored pattern (IPATRN), the solve,
// the handling of every flag with its retries and rebuilds, the messages.
// Returns with the solution in RES(1..order), or with IFAIL set.
void LINEQ_MA28(RunState& rs, int order, const Rebuild& rebuild);

// The matrix dump of MOP(6) >= 7: its heading, then the NZ triads as the
// assembly left them, five to a record.
void write_matrix_dump(RunState& rs);
// The record of the seconds a solve took (MOP(6) != 0).
void write_solution_time(RunState& rs, double seconds);

}  // namespace mirtal
