// The De Hoog printouts at the intermediate times t_j = FRPRNT(j)*Time_t(n)
// of a window, from the values the executive inverted for them.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// What an intermediate printout came to.
struct IntermediatePrintout {
  enum class Outcome {
    printed,
    // t_j lies before the flow became steady or before the window's start:
    // nothing was evaluated there, and only the warning box is printed.
    refused,
    // The injected mass fraction of a source inverted to no number; the
    // source lines are not printed.
    not_finite,
  };
  Outcome outcome = Outcome::printed;
  double t = 0.0;   // t_j
  int source = 0;   // not_finite: the source
  int element = 0;  // not_finite: its element
};

// The executive's values at the intermediate times, (element, j), sized for
// the mesh and NFRACT on the first use (a run that cannot have the memory
// stops with status 1). The executive stores into them after its solves.
IntermediateValues& intermediate_values(RunState& rs);

// SORB1PRT and SORB2PRT, made on their first use (status 1 without memory).
void make_held_values(RunState& rs);

// Whether the executive inverts inactive element e for tracer n: a decaying
// boundary element (BoundB "DT", or "V..." with IBOUND "D") of a decaying
// parent or of a daughter of one.
bool inverted_boundary_element(const RunState& rs, int n, int e);

// Prints tracer n at the j-th intermediate time of its window (j = 1 ..
// NFRACT - 1): the header box, the element table (also to its Plot_ file),
// by KDATA the connection fluxes with FLXTOP(n), FLXBOT(n), and the sources,
// whose injected fractions it inverts into QTRINV. Leaves the element values
// of t_j in DXTR, SORB1PRT and SORB2PRT for the balances and for the solutes
// the tracer carries. Reads the flow field of the latest DTNSOR and, for a
// colloid, the upstream list rs.conn.IWORK5; GRADX's gradients in CO, which
// is cleared after them. A tracer of kind "SI" goes to SI_HTOUT.
IntermediatePrintout HTOUT(RunState& rs, int n, int j);

// The intermediate printout of a solute irreversibly sorbed on its carrier,
// right after the carrier's own of the same time: the carrier's element
// values times the mass ratio, the carrier's fluxes scaled by it.
IntermediatePrintout SI_HTOUT(RunState& rs, int n, int j);

// ---- Shared by the two ----

// t_j = FRPRNT(j)*Time_t(s) and its local time tau = Dt_t + t_j - Time_t
// in tracer s's window; false where the window's transforms do not show
// t_j: before the flow became steady, or not after the window's start. The
// executive inverts exactly the times this admits.
bool window_shows(const RunState& rs, int s, int j, double& t, double& tau);
// The same, with the warning box when it is refused.
IntermediatePrintout intermediate_time(RunState& rs, int s, int j, double& tau);
void print_intermediate_box(RunState& rs, int n, int s, double tau, double t);
// DXTR of source w's element as an intermediate printout lists it: 0 for a
// source whose element the mesh does not have (IELG 0).
double source_cell(const RunState& rs, int w);
// The connection part of an intermediate printout of tracer n, from the
// element values of t_j; for a solute on a colloid (`carrier` not 0) the
// carrier's fluxes, its accessibility factors included, times n's mass ratio.
void intermediate_connections(RunState& rs, int n, int carrier);

}  // namespace mirtal
