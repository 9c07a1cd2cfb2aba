// Radioactive decay of the chains that travel on a colloid (solutes of type
// "SI"): their dissolved mass fraction everywhere is the reference value
// X_Ref, so the chain's X_Ref values decay as one closed linear chain
//   dX_k/dt = -lambda_k X_k + lambda_(k-1) (M_k/M_(k-1)) X_(k-1),
// solved exactly (the Bateman solution) over each interval.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The longest carried chain: a parent and six daughters.
inline constexpr int kLongestCarriedChain = 7;

// DCHAIN: advances X_Ref of tracers first..last (a parent and its daughters)
// over t seconds, and sets each member's XRATIO to its X_Ref over the
// parent's XREF0 (0 when that is 0). Nothing happens when last < first. A
// chain longer than kLongestCarriedChain stops the run with the banner of
// check_carried_chains.
void DCHAIN(RunState& rs, double t, int last, int first);

// The solutes the carrier colloid NCOLCA carries move along with it over dt
// seconds: each chain among them decays (DCHAIN), and every member's mass
// fraction, in every element and every injecting source, is its X_Ref.
void carry_chains(RunState& rs, double dt);

// Refuses, with a fatal banner naming its parent, a run in which the carrier
// colloid carries a chain longer than DCHAIN advances. The tracer executive
// calls it once, at the start of the run.
void check_carried_chains(RunState& rs);

}  // namespace mirtal
