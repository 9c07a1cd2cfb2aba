// The held phases (sorbed solute, filtered colloid) of one element in
// Laplace space, at a real parameter (Stehfest) or a complex one (De Hoog).
// A phase at parameter q obeys
//   equilibrium (models 1, 8):  S = sigma*F,  sigma = b2*xi*P1
//   kinetic (4, 7 linear; any other model filtration of KCOMOD):
//     (q + lambda + k)*S - S0 = g*F,  so  S = sigma*F + S0*R,
//     R = 1/(q + lambda + k), sigma = g*R,
// F being the dissolved transform and S0 the phase's amount at the start of
// the window: k = P2*P3 and g = b2*xi*P1*P3 for the linear models; for
// filtration R comes from LKINFA or HKINFA and g = b2*xi*P1 (times P3 for
// KCOMOD 1) with the coefficient it stores.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// Whether a phase's model holds it in equilibrium with the dissolved
// phase (1, 8); a model above 1 that is not is kinetic, 0 is none.
inline bool equilibrium_model(int model) { return model == 1 || model == 8; }

template <class T>
struct PhaseTransform {
  T sigma;       // coefficient of the dissolved transform
  T R;           // coefficient of the start amount (0 for an equilibrium phase)
  bool kinetic;
};

// The transform coefficients of phase j (1 primary, 2 secondary) of tracer n
// in element i, rock r, with the solid factors b1, b2 (as solid_factors
// gives them), liquid density rho and viscosity mu.
PhaseTransform<double> phase_transform(RunState& rs, int i, int n, double b1, double b2,
                                       double rho, double mu, int r, int j, double s);
PhaseTransform<cplx> phase_transform(RunState& rs, int i, int n, double b1, double b2,
                                     double rho, double mu, int r, int j, cplx p);

// SORCOF and SORINI of each flavour, made on the first use (a run that
// cannot have the memory stops with status 1). An assembly clears an
// element's entries before its first L_SOFI call and reads them for the
// surface diffusion of the held phases.
SorbedPhaseSums<double>& stehfest_sums(RunState& rs);
SorbedPhaseSums<cplx>& dehoog_sums(RunState& rs);

// L_SOFI, Stehfest: sigma of the phase, and t. mode != 0 (assembly): t is
// the phase's term of the right-hand side, S0*((s + lambda)*R - 1), or -S0
// for an equilibrium phase; sigma is added to SORCOF(i) and S0*R to
// SORINI(i). mode == 0 (after a solve): t = R, and nothing is added.
void L_SOFI(RunState& rs, int i, int n, double b1, double b2, double rho, double mu, int r, int j,
            double s, int mode, double& sigma, double& t);

// L_SOFI, De Hoog: as the Stehfest flavour in its assembly mode, at p (k is
// the index of p).
void L_SOFI(RunState& rs, int i, int k, int n, double b1, double b2, double rho, double mu, int r,
            int j, cplx p, cplx& sigma, cplx& t);

}  // namespace mirtal
