// The time-domain tracer executive: advances one tracer over the flow step
// just converged, in sub-steps no longer than its DTMAX, each solved by
// Newton iteration, cut back when Newton fails and grown when it converges
// quickly.
#pragma once

#include <functional>
#include <string>

#include "common/run_state.h"
#include "solvers/lineq.h"

namespace mirtal {

// The routines TCYCIT calls in a sub-step. The program uses the real ones
// (tracer_calls()); tests hand in their own.
struct TracerCalls {
  std::function<void(RunState&, int n, double WF, double WS, int iteration, double ratio)> TMULTI;
  std::function<void(RunState&, int kind, const Rebuild& rebuild)> LINEQ;
  std::function<void(RunState&, int n)> TOUT;
};

// TMULTI, LINEQ and TOUT.
TracerCalls tracer_calls();

// The most cut-backs of one window, and the shortest sub-step as a share
// of the window: past either the tracer gives up.
inline constexpr int kMaxCutbacks = 25;
inline constexpr double kShortestSubstep = 1.0e-10;

// TCYCIT: tracer n from Time_t(n) to Time_t(n) + DELTEX. Leaves Time_t(n) at
// the window end, exactly, unless the tracer has used its MXTRDT steps;
// updates NTRDLT, NITERT, Dt_t, the element values XTR, SORB1, SORB2 and
// FLAP2, FLAP, and ends with the next DTMAX(n) (COURAN). A sub-step whose
// Newton iteration fails (NOITTR iterations, a linear solve that fails, a
// residual or iterate that is not a number) is cut back to a quarter and
// retried, with everything it did before its Newton loop undone. Returns ""
// or, when the cut-backs are exhausted, the message for the run's failure
// exit (also written on the listing); the tracer then stands at the start of
// the failed sub-step.
std::string TCYCIT(RunState& rs, int n, const TracerCalls& calls);

}  // namespace mirtal
