// The parts every tracer printout is made of, in the time domain and in
// Laplace space: the fluxes of a tracer through the connections with the
// totals across the model boundaries, the element rows, the source lines,
// and the records of the tracer's time-series file Plot_<name>.
#pragma once

#include <cstdint>

#include "common/array.h"
#include "common/run_state.h"

namespace mirtal {

// A printout's value per element: a tracer's column of an element-by-tracer
// table, or an element array.
class ElementValues : public Vec<const double> {
 public:
  ElementValues() = default;
  explicit ElementValues(const Array1<double>& a) : Vec(a.data(), a.size()) {}
  ElementValues(const Array2<double>& a, int n)
      : Vec(a.data() + (n - a.lo2()) * a.extent1(), a.extent1()) {
    MIRTAL_BOUND("tracer column", n, a.lo2(), a.lo2() + a.extent2() - 1);
  }
  bool empty() const { return data() == nullptr; }
};

// What a printout forms the fluxes of one tracer from.
struct FluxBasis {
  ElementValues X;                            // the carried mass fraction
  const Array1<double>* gradient = nullptr;   // GRADX's block of its gradient
  int tracer = 0;        // whose accessibility factors apply...
  bool colloid = false;  // ...between two rocks, to a colloid
  int diffusing = 0;     // whose surface diffusion of the held amounts S1 + S2 (0: none)
  ElementValues S1, S2;
  ElementValues ratio;   // mass ratio that scales every part (empty: none)
  // The De Hoog printouts' form: the dispersive flux takes the rock of the
  // upstream element the executive listed in rs.conn.IWORK5, the tortuosity
  // min(1, SLOLD), and the differences of the two held amounts are formed
  // apart before they are added.
  bool dehoog = false;
};

struct ConnectionFlux {
  double advective = 0.0, dispersive = 0.0, surface = 0.0;
};

ConnectionFlux connection_flux(const RunState& rs, const FluxBasis& f, int64_t c);

// Whether a printout's connection part runs: KDATA mod 10 of 3 or more, or
// 2 with the full printout or the plot option 9.
bool connection_part_runs(const RunState& rs);

// The connection part's loop over the qualifying connections (only those to
// an inactive element under NOPRNT): a row per connection when `rows`, and
// with MOP(22) = 9 the totals across the repository and the bottom
// boundaries into FLXTOP(n), FLXBOT(n). `carried` is the table of a solute
// irreversibly sorbed on a colloid after a time-domain step: no surface
// column, and totals of the whole flux, the bottom one with its sign.
void connection_fluxes(RunState& rs, int n, const FluxBasis& f, bool rows, bool carried);

void print_connection_header(RunState& rs, int width);
// The two total lines of FLXTOP(n) and FLXBOT(n).
void print_boundary_totals(RunState& rs, int n);
// The line of "=>" between the parts, with an empty record on either side.
void print_closing_line(RunState& rs);
// An empty record, one holding a blank, an empty record: before the sources
// on the listing, and after each group on the time-series file.
void print_gap(RecordFile& f);

// The tracer's time-series file, when the printouts write to it (MOP(22) of
// 8 or more) and it is open. The files are opened only under MOP(22) = 9,
// so with 8 there is none and nothing is written.
RecordFile* tracer_plot_file(RunState& rs, int n);
void write_plot_time(RecordFile* plot, double t);

// The header box of the time-domain printouts: tracer n's number, name and
// kind, and the step counts and times of tracer s (n itself, or the carrier).
void print_tracer_box(RunState& rs, int n, int s);

// One element's row: name, index, X/X_Ref, X, the two held amounts with
// their model numbers and a last value; and, for an active element, its
// record on `plot` (the same values without the model numbers).
void print_element_row(RunState& rs, RecordFile* plot, int e, double x_ref, double X, int model1,
                       double A1, int model2, double A2, double last);

// The column header and a row of a solute irreversibly sorbed on a colloid.
void print_carried_header(RunState& rs);
void print_carried_row(RunState& rs, int e, double decay_fraction, double ratio, double liquid,
                       int model1, double filtered1, int model2, double filtered2);

// The lines of an injecting source w for tracer n: the element's fraction
// `cell`, the injected fraction, the water and the tracer injection rates;
// or only the tracer injection rate when the source gives it.
void print_source(RunState& rs, int w, int n, double cell, double fraction, double water,
                  double rate);
void print_source_rate(RunState& rs, int w, int n, double cell, double rate);
// XTR(IELG(w), n) as the source lines list it: 0 for a source whose element
// the mesh does not have (IELG 0), which the run goes on without.
double source_cell_fraction(const RunState& rs, int w, int n);

// The carrier colloid of a solute that sorbs on one ("SC", "SI").
inline int carrier_of(const RunState& rs, int n) { return rs.tr.NADDID(n); }

}  // namespace mirtal
