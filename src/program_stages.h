// The stages that a lower layer calls in a higher one, wired once: the mesh
// maker for the deck reader, the simulation with its flow and tracer calls,
// and the accessibility factor of the tracer input. The program and the
// whole-run fuzz target share this wiring.
#pragma once

#include "common/run_state.h"
#include "flow/cycit.h"
#include "input/stages.h"
#include "laplace/laplace_dispatch.h"
#include "meshmaker/meshm.h"
#include "tracer/accfac.h"
#include "tracer/tracer_side.h"

namespace mirtal {

inline Stages program_stages() {
  Stages stages;
  stages.MESHM = MESHM;
  stages.CYCIT = [](RunState& s) {
    CYCIT(s, {flow_calls(), tracer_side(tracer_calls(), laplace_executives())});
  };
  stages.ACCFAC = ACCFAC;
  return stages;
}

}  // namespace mirtal
