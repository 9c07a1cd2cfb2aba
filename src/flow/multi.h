// Flow assembly: residuals of the water balance of every active element and
// the Jacobian triads for the current Newton iterate, with the flow results
// of every connection; or, in read mode, a stored flow field from VELOC.
#pragma once

#include "flow/connection_flux.h"

namespace mirtal {

struct RunState;

// mode 1: read the next NCON records of VELOC into FLO, VEL, FLUXD, AREA,
// UPWT and leave RERM = 0 (nothing else is touched). Any other mode:
// assemble RES(1..NEL_a), the triads (the NEL_a diagonals in element order,
// then two per connection between active elements, in connection order) and
// RERM/NER/KER from the two parameter sets of SECPAR; the sources go in
// through QU, and an exceeded generation table (IFAIL 3) ends the assembly
// right after them. DELFOR is the step length times FOR, the factor of
// every flux and source term.
void MULTI(RunState& rs, int mode, double DELFOR);

// The fluxes of the connections at the parameter sets in SECPAR, as the
// assembly evaluates them, in connection order (the ISOT -3 coefficient
// carries from one connection to the next).
class ConnectionFluxes {
 public:
  explicit ConnectionFluxes(const RunState& rs);
  // false for a connection the assembly skips: no element at one end, or
  // two inactive ones.
  bool at(int i, ConnectionFlux& flux);

 private:
  const RunState& rs_;
  FluxOptions options_;
  bool ipmod_;
  double C3_ = 0.0;
};

}  // namespace mirtal
