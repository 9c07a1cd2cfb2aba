// The De Hoog executive: one tracer over a whole window of the frozen flow
// field. The tracer equation is linear and the flow constant, so the window
// needs no time steps: it is solved at the 2M+1 parameters
// p_k = gamma + i k pi/T (gamma = 6/T, T the window's length), and every
// element's transforms are inverted at the window's end and at the print
// fractions inside it.
#pragma once

#include <string>

#include "common/run_state.h"

namespace mirtal {

// HCYCIT: tracer n over the window [Time_t(n), Time_t(n) + DELTEX], in two
// passes for a colloid (the first finds the upstream element of each
// connection's dispersive flux, rs.conn.IWORK5, for the second). Leaves
// Time_t(n) at the window's end, NTRDLT(n) and NITERT(n) counted up per
// pass, XTR, SORB1 and SORB2 of the window's end, QTRAC of the decaying
// injections, FLAP2 the tracer's dissolved transforms for its daughter;
// prints the intermediate times with their balances and moves the solutes
// a carrier colloid carries. Returns "" or the message for the run's
// failure exit (also on the listing): a system LINEQ cannot solve, or a
// value that inverts to no number. The tracer then stands at the start of
// its window with its state untouched, unless only an intermediate
// printout failed.
std::string HCYCIT(RunState& rs, int n);

// HICTRM: the solution of parameter k (RES, in units of X_Ref(n)) into
// FLAP(., k), and for the inactive elements the transform they are held at;
// the values of k = 0 are halved, as the inversion takes them.
void HICTRM(RunState& rs, int k, cplx p, int n);

}  // namespace mirtal
