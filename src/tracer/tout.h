// The tracer printouts of the time domain, at print times and after each
// tracer step when KDATA is 10 or more.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// Tracer n at the time its solution has reached: the header box, the
// distribution over the elements (also to its Plot_ file), by KDATA the
// fluxes through the connections with the totals across the boundaries
// (FLXTOP(n), FLXBOT(n)), and the sources. Reads the flow field of the
// latest DTNSOR (WORKR2, DTENS); GRADX's gradients in RWORK, which is
// cleared after them. A tracer of kind "SI" goes to SI_TOUT.
void TOUT(RunState& rs, int n);

// The printout of a solute irreversibly sorbed on its carrier colloid: what
// it has on the mobile and on the filtered colloid, the carrier's times and
// step counts, and the carrier's fluxes scaled by its mass ratio.
void SI_TOUT(RunState& rs, int n);

}  // namespace mirtal
