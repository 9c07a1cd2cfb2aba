// State of the flow subsystem that lives for the whole run (members are added
// by the routines that own them).
#pragma once

namespace mirtal {

struct FlowState {
};

}  // namespace mirtal
