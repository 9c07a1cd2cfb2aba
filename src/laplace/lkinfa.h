// The Laplace-space kinetic filtration factor of the Stehfest formulation.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// LKINFA: 1/(lambda + s + k-) at the real Laplace parameter s, with k- the
// release rate that the time-domain factor gives for filtration model
// `model`, phase p, element e and tracer n (density rho, divisor d,
// viscosity mu); stores the element's filtration coefficient as that factor
// does.
double LKINFA(RunState& rs, int model, int p, int e, int n, double rho, double d, double mu,
              double s);

}  // namespace mirtal
