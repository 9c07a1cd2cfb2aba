// The De Hoog form of what a decaying parent feeds into its daughter (the
// derivation is in laplace/lpacon.h).
#pragma once

#include "common/run_state.h"

namespace mirtal {

// HPACON: the whole amount of parent P in element i at the complex parameter
// p, A_P*F plus the transform of each held phase of the parent, formed here
// from its dissolved transform F with the parent's own parameters. S1_0 and
// S2_0 are the parent's primary and secondary amounts at the start of the
// window: by the time its daughter is solved, SORB1 and SORB2 of the parent
// hold the window's end. The daughter D does not enter: the parent's amount
// is its own.
cplx HPACON(RunState& rs, int i, int P, int D, double rho, double mu, cplx p, cplx F, double S1_0,
            double S2_0);

}  // namespace mirtal
