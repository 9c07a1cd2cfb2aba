// Whether the flow state is the steady field: the water balance of every
// element, independent of the step length. The convergence test of a time
// step scales an element's residual with the step, so a step cut short
// enough passes it in any state; this test does not.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// Relative tolerance on an element's net inflow against the mass flows
// through it (the sum of the magnitudes of its connection flows and its
// sources). The flow's linear systems are solved to a relative residual of
// 1e-7, so a state reached through such a solve may keep an imbalance of
// that order of the flows its last correction changed: one decade above
// that. A source whose water goes nowhere leaves an imbalance of the order
// of the whole flow through its element, six decades above.
inline constexpr double kSteadyTolerance = 1.0e-6;
// And on the net inflow against the flows the element's connections would
// carry if no term of their potential gradients cancelled another: each
// flow is rounded a few times at the size of those terms, and an element
// sums some tens of flows. A field at rest, every flow a rounding, needs it.
inline constexpr double kRoundingTolerance = 64.0 * 2.220446049250313e-16;

struct SteadyBalance {
  bool steady = true;
  int element = 0;     // the element furthest from its balance (0: every one holds)
  double net = 0.0;    // its net inflow, kg/s
  double through = 0;  // the mass flows through it, kg/s
};

// The balance of the state of the last assembly: connection flows at the
// parameter sets in SECPAR, source rates as QU last applied them. Elements
// of volume 1e20 or more are reservoirs whose state the step keeps fixed:
// their balance is not the field's.
SteadyBalance steady_balance(const RunState& rs);

}  // namespace mirtal
