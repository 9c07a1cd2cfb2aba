// Property module: secondary parameters of every element from its primary
// variable (EOS), and the characteristic curves of the rocks (RELP, PCAP,
// FINDS). Saturations are fractions, capillary pressures in Pa (never
// positive), temperatures in deg C; `rock` indexes the RockTable.
#pragma once

#include <cmath>

namespace mirtal {

struct RunState;

// Both parameter sets of every element (KC = 0: of all NEL elements, after
// the reference state, the rock defaults, the permeability modifiers and the
// initial primary variables have been set up; otherwise of the NEL_a active
// ones). A failure sets IFAIL; on the first call it stops the run.
void EOS(RunState& rs);

// Liquid and gas relative permeabilities at gas saturation SG.
void RELP(RunState& rs, double SG, double& krl, double& krg, int rock);
// Capillary pressure at liquid saturation SL (T is read by the Leverett types only).
void PCAP(RunState& rs, double SL, double T, double& Pc, int rock);
// Gas saturation SG at which PCAP(1 - SG) equals the target Pc; IFAIL 1 (and
// SG unset) when the target is outside the curve's range or cannot be met.
void FINDS(RunState& rs, double& SG, double T, double Pc, int rock);

// Slot `slot` (1..NSPAR) of parameter set `set` (1..NPSET) of element n in SECPAR.
double secpar(const RunState& rs, int n, int set, int slot);

// The permeability multiplier of an element with modifier PM (IPMOD != 0):
// |PM|, and a vanishing one times 1e30.
inline double permeability_modifier(double PM) {
  const double a = std::fabs(PM);
  return a > 1.0e-15 ? a : a * 1.0e30;
}

}  // namespace mirtal
