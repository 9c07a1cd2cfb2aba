// The files written at the end of a run: SAVE (the state of every element in
// the INCON layout with a restart record) and VELOC (the flow results of every
// connection), which the read mode of MULTI replays.
#pragma once

namespace mirtal {

struct RunState;

// Counts back KCYC to the last completed step, announces it on the listing,
// and writes SAVE and VELOC from their starts.
void WRISAV(RunState& rs);

}  // namespace mirtal
