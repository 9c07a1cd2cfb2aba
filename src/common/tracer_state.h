// State of the tracer subsystem that lives for the whole run (members are added
// by the routines that own them).
#pragma once

namespace mirtal {

struct TracerState {
};

}  // namespace mirtal
