// The flow field as one tracer sees it: the carrying flux of each
// connection (rs.sys.WORKR2), the velocity factor of each connection
// (rs.conn.COVLFC), the flow vector of each element (rs.conn.VELV, one row
// per element, and its magnitude rs.elem.VABS) and the hydrodynamic
// dispersion tensor of each connection (rs.conn.DTENS). They always describe
// the tracer of the latest DTNSOR call.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/run_state.h"

namespace mirtal {

// The liquid saturation of element i at the time given by the saturation
// weight WS: between SLOLD and the end of the flow step, capped at 1.
inline double saturation_at(const RunState& rs, int i, double WS) {
  const double s0 = rs.elem.SLOLD(i);
  return s0 + WS * (std::fmin(1.0, rs.elem.X1CONV(i)) - s0);
}

// The porosities of rocks ra and rb at the two ends of a connection, as the
// dispersion takes them: the fracture's between two fracture continua.
inline void end_porosities(const RunState& rs, int ra, int rb, double& phia, double& phib) {
  phia = rs.rock.POR(ra);
  phib = rs.rock.POR(rb);
  if (phia > 0.98 && phib > 0.98) {
    phia = rs.rock.FRPOR(ra);
    phib = rs.rock.FRPOR(rb);
  }
}

// The tortuosity of rock r with porosity phi and saturation S: the rock's
// factor, or Millington-Quirk where it gives none.
inline double tortuosity(const RunState& rs, int r, double phi, double S) {
  const double tau = rs.rock.TAUFAC(r);
  return tau > 1.0e-10 ? tau : std::pow(phi, 1.0 / 3.0) * std::pow(S, 7.0 / 3.0);
}

// The dispersive flux density along connection c: UNV1(c) times the
// dispersion tensor applied to block p of the gradients g (GRADX's layout).
double dispersion_along(const RunState& rs, int64_t c, const Array1<double>& g, int p);

// The coefficient of surface diffusion of tracer n across connection j, its
// two ends at liquid saturations Sa and Sb: the distance-weighted harmonic
// mean of DS times the tortuosity of either end (0 when the mean is).
double surface_diffusivity(const RunState& rs, int64_t j, int n, double Sa, double Sb);

// VELV(i, d) for i = 1..NEL: the average over element i's connections of the
// projected carrying fluxes WORKR2·u(d) (u the connection's unit vector at
// i, the flux reversed when i is the connection's second element), each
// weighted by its area times |u(d)|. A component without weight is 0.
void VELWTM(RunState& rs);

// For tracer n at the time given by the flow weight WF and the saturation
// weight WS (0: start of the flow step, 1: its end): COVLFC, WORKR2, VELV
// (through VELWTM), VABS of the active elements, and for every qualifying
// connection the upper triangle of
//   D_ij = (Dm + aT|v|) delta_ij + (aL - aT) v_i v_j / |v|
// row by row in DTENS (NACTDI = 3: (1,1) (1,2) (1,3) (2,2) (2,3) (3,3)).
void DTNSOR(RunState& rs, int n, double WF, double WS);

}  // namespace mirtal
