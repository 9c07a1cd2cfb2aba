// State of the tracer subsystem that lives for the whole run. The accessibility
// factor keeps nothing between calls (its rock is rs.trc.JROCK).
#pragma once

namespace mirtal {

struct TracerState {
};

}  // namespace mirtal
