// The flow time-step executive and its step control: CYCIT marches the flow
// in time (Newton iterations, step reductions, print decisions, the end of
// the run); CONVER commits a converged step and proposes the next one; TSTEP
// cuts the proposed step to land on the print times.
#pragma once

#include <functional>
#include <string>

#include "common/run_state.h"
#include "solvers/lineq.h"

namespace mirtal {

// The routines the executive calls in a flow step. The program uses the
// real ones (flow_calls()); tests hand in their own.
struct FlowCalls {
  std::function<void(RunState&, int mode, double DELFOR)> MULTI;
  std::function<void(RunState&, int kind, const Rebuild& rebuild)> LINEQ;
  std::function<void(RunState&)> EOS;
  std::function<void(RunState&)> WRISAV;
};

// The tracer side of the step loop, run only when NTRACR > 0, at the six
// points where the tracers join the flow steps. Wired by the main program
// once tracer transport is there; a run with tracers and no tracer side
// stops at entry.
struct TracerSide {
  // At entry, before the first EOS call: the neighbour index and unit vectors.
  std::function<void(RunState&)> entry;
  // First item of the converged path: may shorten DELTEX and DELT in the
  // first step; true asks for the step to be restarted from its start-of-step
  // state (no reduction counted).
  std::function<bool(RunState&)> first_step_limit;
  // After every converged step (and every steady step): advance the tracers
  // over the step, and drive the clock while the flow is steady. Returns ""
  // or why a tracer could not reach the end of the step: the run then takes
  // the failure exit, with that text on standard error.
  std::function<std::string(RunState&)> dispatch;
  // At the switch to a steady flow field, after the switch box.
  std::function<void(RunState&)> switch_actions;
  // In the print decision and in the failure exit.
  std::function<void(RunState&)> printouts;

  bool wired() const {
    return entry && first_step_limit && dispatch && switch_actions && printouts;
  }
};

struct CycitCalls {
  FlowCalls flow;
  TracerSide tracer;
};

// The program's own flow routines: MULTI, LINEQ, EOS and WRISAV.
FlowCalls flow_calls();

// The whole simulation from the initial state to its end. Returns at the
// normal end; a step that cannot be solved after 25 reductions, or a tracer
// that cannot be advanced over a step, ends the run with status 1 after the
// last printouts and SAVE.
void CYCIT(RunState& rs, const CycitCalls& calls);

// The flow state at the start of a step as the tracers read it: SLOLD,
// FLOOLD and FLUXDOLD from the converged state.
void copy_step_start(RunState& rs);

// Commits the converged step (X1 += DX1 on the active elements, SUMTIM +=
// DELTEX) and proposes the next step length DELT.
void CONVER(RunState& rs);

// Shortens DELT so that the step ends on the next print time, and caps the
// step that starts on one (DTPRMX); sets IPRNOW when the step ends on one.
void TSTEP(RunState& rs);

}  // namespace mirtal
