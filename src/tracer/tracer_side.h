// The tracers' part in the flow executive's step loop: the neighbour index
// at entry, the limit of the first step, the advance of every tracer over
// each converged step, the switch to a steady flow field (after which the
// tracers drive the clock) and the tracer printouts. The tracers go through
// the time domain, and under the Laplace-space formulation (LPLACE 1) once
// the flow is steady through its executives, one window per print interval.
#pragma once

#include <functional>
#include <string>

#include "flow/cycit.h"
#include "tracer/tcycit.h"

namespace mirtal {

// The executives of a frozen flow under the Laplace-space formulation, by
// LPTYPE: each advances tracer n over the whole window [Time_t(n),
// Time_t(n) + DELTEX] and returns "" or the message of the run's failure
// exit. They live above this layer; the main program hands them in.
struct LaplaceExecutives {
  std::function<std::string(RunState&, int n)> STFS, HOOG;
};

// The five actions of CYCIT's tracer side, each tracer advanced by TCYCIT
// with `calls`, or by the executive of `laplace` for its LPTYPE.
TracerSide tracer_side(const TracerCalls& calls = tracer_calls(),
                       const LaplaceExecutives& laplace = {});

}  // namespace mirtal
