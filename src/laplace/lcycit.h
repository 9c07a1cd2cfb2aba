// The Stehfest executive: one tracer over one whole window of a frozen flow
// field, without time steps. The tracer equation is linear, so the window
// [Time_t, Time_t + DELTEX] is solved as one real Laplace-space system per
// Stehfest parameter s_k = k ln2/T (LMULTI, LINEQ kind 2), and the element
// values at the window's end are the Stehfest sums of those solutions.
#pragma once

#include <functional>
#include <string>

#include "common/run_state.h"
#include "solvers/lineq.h"

namespace mirtal {

// The routines LCYCIT calls. The program uses the real ones
// (stehfest_calls()); tests hand in their own.
struct StehfestCalls {
  std::function<void(RunState&, int n, double s, int k)> LMULTI;
  std::function<void(RunState&, int kind, const Rebuild& rebuild)> LINEQ;
  std::function<void(RunState&, int n)> TOUT;
  std::function<void(RunState&, int mode, double time, int tracer)> BALLA;
};

// LMULTI, LINEQ, TOUT and BALLA.
StehfestCalls stehfest_calls();

// LCYCIT: tracer n over the window of length DELTEX that starts at
// Time_t(n). Leaves Time_t(n) at the window's end, Dt_t(n) = DELTEX, one
// more step in NTRDLT(n) and NITERT(n), the end values XTR, SORB1, SORB2 of
// the active elements and of the decaying boundary elements, the injected
// fractions of the decaying injections, the carried chains moved with their
// carrier, and the tracer's transforms in FLAP and FLAP2 for its daughter.
// Returns "" or, when a parameter's system cannot be solved or a value
// comes out as no finite number, the message for the run's failure exit
// (also written on the listing); the tracer then stands at the window's
// start.
std::string LCYCIT(RunState& rs, int n, const StehfestCalls& calls = stehfest_calls());

}  // namespace mirtal
