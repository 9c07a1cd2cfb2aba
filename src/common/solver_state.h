// State of the solver subsystem that lives for the whole run (members are added
// by the routines that own them).
#pragma once

namespace mirtal {

struct SolverState {
};

}  // namespace mirtal
