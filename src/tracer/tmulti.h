// The tracer mass balance of every active element for one Newton iteration of
// a time-domain sub-step: residuals and Jacobian triads, ready for LINEQ.
// The unknown is the dissolved mass fraction XTRNEW; the balance holds the
// mobile water and equilibrium-sorbed mass, the kinetic transfers, decay
// and the parent's in-growth, the sinks and sources (QTRACR), and the flux
// through every connection: upstream-weighted advection, dispersion and
// diffusion of the sorbed phase along surfaces.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The increment of the forward differences of the tracer Jacobian, absolute
// in mass fraction.
inline constexpr double kTracerRaise = 1.0e-8;

// An element whose state is prescribed: a huge volume, or "*" as the second
// character of its name. It keeps its own accumulation but no flux reaches it.
inline bool fixed_state(const RunState& rs, int i) {
  return rs.elem.VOLUME(i) >= 1.0e20 || rs.elem.ELEM(i)[1] == '*';
}

// A boundary cell whose concentration decays: every one with BoundB "DT";
// with "VS" (or "V2") those marked "D" in their initial conditions.
inline bool decaying_cell(const RunState& rs, int i) {
  const std::string& B = rs.trc.BoundB;
  if (B == "DT") return true;
  return !B.empty() && B[0] == 'V' && rs.elem.IBOUND.size() >= i && rs.elem.IBOUND(i) == "D";
}

// TMULTI for tracer n: WF and WS weight the end-of-step flow and saturation
// against the start-of-step ones, iteration counts the Newton iterations of
// the sub-step from 1 (the first stores the start values, XTRNEW and
// ACCOLD), ratio is the sub-step over the flow step. Leaves RES(1..NEL_a)
// (divided by X_Ref(n)), the triads (the NEL_a diagonals first, in element
// order, then two per connection between active elements), RERM with NER
// and KER, WORKR2 (the carrying mass flow of each connection), the sorbed
// totals that surface diffusion moves (rs.tracer.time_domain), and the gradient area of
// RWORK cleared. A residual that is not a number makes RERM infinite.
//
// A daughter's in-growth reads its parent's amounts from
// rs.tracer.time_domain (parent_weighted, parent_carrier), which TCYCIT
// fills at the start of the daughter's window. The element speeds VABS are
// those of the latest DTNSOR call, at the time of the sub-step.
void TMULTI(RunState& rs, int n, double WF, double WS, int iteration, double ratio);

// The sinks and sources of tracer n over the sub-step ending at Time_t(n):
// tabulated rates and mass fractions (the mean of the start and the end of
// the sub-step), injection at a mass fraction or a direct mass rate (a
// negative mass fraction), production at the element's mass fraction with
// its derivative on the diagonal. Called by TMULTI after the element pass.
void QTRACR(RunState& rs, int n, int iteration);

}  // namespace mirtal
