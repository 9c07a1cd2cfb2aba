// The amount of a tracer held on the solid (sorbed solute, filtered colloid)
// in one element over one time-domain sub-step, for every sorption and
// filtration model of the tracer input:
//   1, 8  linear equilibrium    s*Kd*f*X
//   2     Langmuir equilibrium  s*K1*f*X/(1 + K2*rho*f*X)
//   3     Freundlich            r*KF*(rho*f*X)^n
//   4, 7  linear kinetic        gain s*f*k*Kd*Xw, loss rate k*del
//   5     Langmuir kinetic      gain r*kL*K1*C/(1 + K2*C), C = rho*f*Xw, loss rate kL
//   6     Freundlich kinetic    gain r*kf*KF*C^n, loss rate kf
//   9     kinetic filtration    gain s*f*k+*Xw, loss rate k- (TKINFA)
// with f the tracer's XFERMI of the rock and Xw the dissolved mass fraction
// weighted between the start of the sub-step (real part of FLAP2(i,0)) and X
// by WDEXP and WDIMP.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The solid factors of element i for liquid density rho: r the solid mass per
// bulk volume (1 where the porosity exceeds 0.99999) and s = rho*r (there
// 1/PORDIA, or 0 for a pore diameter of at most 1e-8 m).
struct SolidFactors {
  double r, s;
};
SolidFactors solid_factors(const RunState& rs, int i, double rho);

// T_SOFI: the held amount of set k (1 primary, 2 secondary) of tracer n in
// element i, rock m (or the pseudo-rock NROKMX of a solute on its carrier
// colloid), at dissolved mass fraction X, with the solid factors r and s,
// liquid density rho and viscosity mu. S_old is the set's amount at the start
// of the sub-step, which lasts Dt_t(n).
//   out1: the equilibrium amount (0 for the kinetic models);
//   out2: the kinetic amount at the end of the sub-step, from the implicit
//         update of dS/dt = G - (R + lambda)*S weighted by WDEXP and WDIMP
//         (0 for the equilibrium models);
//   out3: flag != 0: the net transfer Dt*G - Dt*R*Sw from the liquid over the
//         sub-step (decay of the held amount is not part of it);
//         flag == 0: the implicit factor 1/(1 + Dt*WDIMP*(R + lambda)).
// A model-9 set stores its element's k+ into its first slot of SORPAR.
void T_SOFI(RunState& rs, int i, int n, double r, double s, double rho, double mu, int m, int k,
            double X, int flag, double S_old, double& out1, double& out2, double& out3);

}  // namespace mirtal
