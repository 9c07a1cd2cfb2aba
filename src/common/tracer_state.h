// State of the tracer subsystem that lives for the whole run. The accessibility
// factor keeps nothing between calls (its rock is rs.trc.JROCK).
#pragma once

#include <complex>
#include <vector>

#include "common/array.h"

namespace mirtal {

// The time-domain executive's own storage, made on its first call. A
// daughter reads its parent's decay-weighted amounts (columns 2 and 3 of
// FLAP2 as the parent left them) for all of its sub-steps: its own commits
// write those columns for its own daughter. A sub-step that is cut back
// undoes the source decay and the carried chains' decay it applied. The
// assembly keeps the sorbed totals that surface diffusion moves (at X and
// at X raised) apart from the colloid-borne pair of FLAP.
struct TimeDomainWork {
  Array1<std::complex<double>> parent_weighted, parent_carrier;  // per element
  Array1<std::complex<double>> surface_held;                      // per element
  std::vector<double> QTRAC_before, X_Ref_before, XRATIO_before;
  bool tmulti_started = false;  // VISLIQ taken from the first element
  // The flow step's Newton increments, kept while the tracers solve in DX.
  std::vector<double> flow_DX;
};

// The held phases of each element summed over one Laplace-space assembly:
// SORCOF their storage coefficients, SORINI their parts of the amounts at the
// start of the window. Real under Stehfest, complex under De Hoog; MNEL
// entries, made on their first use.
template <class T>
struct SorbedPhaseSums {
  Array1<T> SORCOF, SORINI;
};

// The connection flows of the SAVECON file last read, kept while the
// simulation time stays in that file's time bin (bin -1: none read yet).
struct SaveconFlows {
  int bin = -1;
  Array1<double> FLO;  // NCON entries
};

// The held amounts at the start of the window of the tracer last solved in
// De Hoog form: its daughter's assembly needs them once the parent's SORB1
// and SORB2 hold the window's end (tracer 0: none kept).
struct WindowStartAmounts {
  int tracer = 0;
  Array1<double> SORB1, SORB2;  // MNEL entries
};

// The De Hoog executive's element values at the intermediate print times
// of the current window, (element, output j = 1..NFRACT - 1): dissolved mass
// fraction, primary and secondary sorbed or filtered amount. Made on their
// first use for the mesh and NFRACT.
struct IntermediateValues {
  Array2<double> dissolved, primary, secondary;
};

// The De Hoog executive's own storage, made on its first call: the state at
// the window's end (committed only once every value of the window has
// inverted to a number), the flow increments DX that its solves must leave
// as they were, and the transforms of one quantity at the 2M+1 parameters.
struct DeHoogWindow {
  Array1<double> XTR, SORB1, SORB2;  // per element
  Array1<double> DX;                 // per active element
  Array1<std::complex<double>> row;  // 0..2M
};

struct TracerState {
  TimeDomainWork time_domain;
  SorbedPhaseSums<double> stehfest;
  SorbedPhaseSums<std::complex<double>> dehoog;
  SaveconFlows savecon;
  WindowStartAmounts window_start;
  IntermediateValues dehoog_print;
  // The Stehfest executive's sums over its parameters of the part of each
  // element's kinetic primary phase that its amount at the window's start
  // gives (MNEL entries, made on first use): the assembly and the solvers
  // overwrite RWORK between the parameters.
  Array1<double> stehfest_primary_start;
  DeHoogWindow dehoog_window;
};

}  // namespace mirtal
