// The rules of the step length that the time-step executives share: a step
// cut to end on a target time ends there exactly, a step that converged
// quickly is followed by a longer one, a step that failed is retried
// shorter. The flow keeps its landing in StepState; a tracer executive
// keeps one beside the time of its own sub-steps.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The element an iteration line names: the one of the largest residual
// (NER), element 1 when that is no element.
inline int residual_element(const RunState& rs) {
  const int e = rs.step.NER;
  return e >= 1 && e <= rs.n.NEL ? e : 1;
}

// The element a step line follows: NELST when the deck names one, else the
// one of the largest residual; element 1 when that is no element.
inline int line_element(const RunState& rs) {
  const int e = rs.par.NELST != 0 ? rs.par.NELST : rs.step.NER;
  return e >= 1 && e <= rs.n.NEL ? e : 1;
}

// The step of length dt that starts at t is the one cut to end at target.
void land_on(Landing& l, double t, double dt, double target);

// The time a step of length dt that starts at t ends at: the target when it
// is the step cut for it (whatever the rounding of t + dt), else t + dt.
// Either way the landing is used up.
double step_end(Landing& l, double t, double dt);

// The step after one of length dt that converged in `iterations` Newton
// iterations: dt times `growth` when that took `quick` iterations or fewer.
double grown_step(double dt, int iterations, int quick, double growth);

// The step that retries a failed one of length dt.
double reduced_step(double dt, double reduction);

}  // namespace mirtal
