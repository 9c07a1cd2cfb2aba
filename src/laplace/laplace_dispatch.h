// The executives that the tracer side of the flow executive calls once the
// flow is steady under the Laplace-space formulation (LPLACE 1).
#pragma once

#include "tracer/tracer_side.h"

namespace mirtal {

// "STFS": LCYCIT; "HOOG": HCYCIT.
LaplaceExecutives laplace_executives();

}  // namespace mirtal
