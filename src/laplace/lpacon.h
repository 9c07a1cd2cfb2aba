// What a decaying parent feeds into its daughter, in Laplace space. The
// parent decays wherever it is, so the daughter's element gains
//   lambda_P (M_D/M_P) (A_P*X_P + S_P1 + S_P2)
// per unit time and bulk volume, with A_P = rho*phi*(S - S_im + xi_P*S_im)
// its liquid storage and S_P1, S_P2 its held amounts. Transformed, every
// term keeps its form: the in-growth is lambda_P (M_D/M_P) times the
// parent's whole transformed amount, A_P*F + S1 + S2, where each held phase
// is the parent's own transform (laplace/l_sofi.h): sigma*F + S0*R with the
// parent's parameters and its amounts at the start of the window, or
// sigma*F for an equilibrium phase. The callers apply lambda_P (M_D/M_P).
#pragma once

#include "common/run_state.h"

namespace mirtal {

// A_P: the liquid storage of tracer P in element e with liquid density rho,
// 0 in a dry element (SLOLD 0).
double parent_liquid_storage(const RunState& rs, int e, int P, double rho);

// LPACON: the amount of parent P in element e at the Stehfest parameter s,
// from its dissolved transform C (mass fraction) and the transforms S1, S2 of
// its primary and secondary held phases that its own solution left (a
// secondary phase without a model holds nothing). The daughter D, mu and s
// do not enter: the parent's transforms already hold its kinetics.
double LPACON(RunState& rs, int e, int P, int D, double rho, double mu, double s, double C,
              double S1, double S2);

}  // namespace mirtal
