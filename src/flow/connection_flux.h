// The water flux of one connection, evaluated three times as the flow
// assembly needs it for the derivatives: at the iterate, with the first
// element's primary variable incremented, and with the second's. Pure: it
// reads what it is given and the rock table, and returns every value the
// assembly stores or prints.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The slots of one parameter set of an element, in place in SECPAR.
struct ParameterSet {
  const double* v;
  double S() const { return v[0]; }
  double kr() const { return v[1]; }
  double mu() const { return v[2]; }
  double rho() const { return v[3]; }
  double h() const { return v[4]; }
  double p() const { return v[5]; }
  double Xw() const { return v[6]; }
};

// One end of a connection.
struct FluxEnd {
  int rock = 0;
  double k = 0;    // absolute permeability along the connection, modifier applied
  double phi = 0;  // porosity
  double PM = 0;   // permeability modifier: the special ISOT codes read its sign
  ParameterSet at, incremented;  // parameter sets 1 and 2
};

struct FluxConnection {
  int ISOT = 0;
  double DEL1 = 0, DEL2 = 0, AREA0 = 0;
  double g = 0;  // BETA times GF
};

struct FluxOptions {
  int upstream_flag = 0;  // MOD(MOP(11), 2): mobilities weighted as the density
  int MOP11 = 0, MOP18 = 0;
  double WUP = 0;
};

// Every member is set (all 0 when nothing flows); no defaults, so that the
// assembly's loop over the connections clears nothing twice.
struct FluxEvaluation {
  // false: no mobility on either side, no permeability on one, or a dry
  // upstream element.
  bool flows;
  double k1, k2, k;     // the ends' permeabilities as the ISOT code leaves them, the interface's
  double lam, rhoF, DP;  // mobility term, density of the flux, potential gradient
  double q;             // mass flow
  double F;             // water flux: q times the upstream-weighted water mass fraction
  double area;          // effective area
  double wu;            // upstream weight of the first element
};

struct ConnectionFlux {
  // At the iterate, with the first element's and with the second element's
  // primary variable incremented (parameter set 2 in place of set 1).
  FluxEvaluation eval[3];
  double VEL = 0, FLUXD = 0;  // pore velocity and Darcy flux at the iterate
  double C3 = 0;              // the ISOT -3 coefficient, carried on to the next connection
  // The mass flow of the iterate with every term of its potential gradient
  // taken by its magnitude: what the rounding of that flow is relative to
  // (a flow at rest is a rounding of pressure and gravity terms that cancel).
  double q_scale = 0;
};

// C3 is the ISOT -3 coefficient carried from the connection before. The
// upstream-weighted pore volume at the iterate weights its velocity; when
// it is 0, or the iterate does not flow, no evaluation carries mass.
ConnectionFlux connection_flux(const FluxConnection& c, const FluxEnd& e1, const FluxEnd& e2,
                               const RockTable& R, const FluxOptions& o, double C3);

}  // namespace mirtal
