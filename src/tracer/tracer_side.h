// The tracers' part in the flow executive's step loop, in the time domain:
// the neighbour index at entry, the limit of the first step, the advance of
// every tracer over each converged step, the switch to a steady flow field
// (after which the tracers drive the clock) and the tracer printouts.
#pragma once

#include "flow/cycit.h"
#include "tracer/tcycit.h"

namespace mirtal {

// The five actions of CYCIT's tracer side, each tracer advanced by TCYCIT
// with `calls`.
TracerSide tracer_side(const TracerCalls& calls = tracer_calls());

}  // namespace mirtal
