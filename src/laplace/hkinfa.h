// The Laplace-space kinetic filtration factor of the De Hoog formulation.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// HKINFA: 1/(p + lambda + k-) at the complex Laplace parameter p, with k- the
// release rate that the time-domain factor gives for filtration model m,
// phase j, element i and tracer n (density rho, solid factor b1 as the
// divisor, viscosity mu); stores the element's filtration coefficient as that
// factor does. One version record for every caller.
cplx HKINFA(RunState& rs, int m, int j, int i, int n, double rho, double b1, double mu, cplx p);

}  // namespace mirtal
