// The stages that a lower layer calls in a higher one, wired once: the mesh
// maker for the deck reader, the simulation with its flow and tracer calls,
// and the accessibility factor of the tracer input. The program and the
// whole-run fuzz target share this wiring.
#pragma once

#include "common/banner.h"
#include "common/run_state.h"
#include "flow/cycit.h"
#include "input/stages.h"
#include "meshmaker/meshm.h"
#include "tracer/accfac.h"
#include "tracer/tracer_side.h"

namespace mirtal {

inline Stages program_stages() {
  Stages stages;
  stages.MESHM = MESHM;
  stages.CYCIT = [](RunState& s) {
    // Tracers in Laplace space are not there yet.
    if (s.n.NTRACR > 0 && s.trc.LPLACE == 1)
      stop_not_supported(s, "TRACER TRANSPORT", "tracer transport in Laplace space");
    CYCIT(s, {flow_calls(), tracer_side()});
  };
  stages.ACCFAC = ACCFAC;
  return stages;
}

}  // namespace mirtal
