// Sinks and sources of the water balance.
#pragma once

namespace mirtal {

struct RunState;

// Adds every source of the generation table to RES and to the diagonal triads
// (triad n is the diagonal of element n) of the assembly under way, and
// stores the rates applied (GRATEC), each term scaled by DELFOR over the
// element's volume. A tabulated source whose table does not cover the step
// sets IFAIL 3 and ends the call.
void QU(RunState& rs, double DELFOR);

}  // namespace mirtal
