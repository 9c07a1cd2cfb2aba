// Kinetic filtration of colloids: the filtration coefficient k+ of a held
// phase (given, proportional to the pore-water speed, or from a
// single-collector correlation) and the release rate k- that goes with it.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The release rate k- (1/s) of filtration model `model` (a KCOMOD value) for
// phase k (1 primary, 2 secondary) of tracer n in element i; rho and mu are
// the liquid density and viscosity, r the divisor of the element (solid mass
// per bulk volume, or 1 where the element is all pore). Models 3 to 6, and
// any value outside 1 to 6, compute k+ and store it into
// SORPAR(MATERIAL(i), n, 3k-2) before k- is formed: it is the element's own
// value and holds until the next evaluation. Writes no version record, so
// that each of the three formulations can write its own.
double filtration_release_rate(RunState& rs, int model, int k, int i, int n, double rho, double r,
                               double mu);

// TKINFA: the same for the time domain, with its version record.
double TKINFA(RunState& rs, int model, int k, int i, int n, double rho, double r, double mu);

}  // namespace mirtal
