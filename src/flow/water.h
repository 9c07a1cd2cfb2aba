// Thermophysical properties of water and steam. The steam-table routines
// follow the 1967 IFC Formulation for Industrial Use (IFC-67): saturation
// line, subregion 1 (compressed liquid) and subregion 2 (superheated vapour).
// Temperatures in deg C, pressures in Pa, SI units otherwise. A range failure
// prints its message on the listing and sets IFAIL to 2, leaving the outputs
// unset.
#pragma once

#include <span>

namespace mirtal {

struct RunState;

void SAT(RunState& rs, double T, double& ps);
void TSAT(RunState& rs, double p, double T0, double& Ts);
void COWAT(RunState& rs, double T, double p, double& d, double& u);
void SUPST(RunState& rs, double T, double p, double& d, double& u);
void SIGMA(RunState& rs, double T, double& st);
void VISW(RunState& rs, double T, double p, double ps, double& vw);
void VISS(RunState& rs, double T, double p, double d, double& vs);
void VIS(RunState& rs, double T, double p, double d, double& vw, double& vs, double ps);
void THERC(RunState& rs, double T, double p, double d, double& conw, double& cons, double ps);
// Piecewise-linear value of the table (xtab(i), ytab(i)), i = 1..n, extrapolated
// from its end intervals; xtab ascending.
void TABINT(double x, double& y, std::span<const double> xtab, std::span<const double> ytab,
            int n);

}  // namespace mirtal
