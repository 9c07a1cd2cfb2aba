// Intermediate De Hoog printout of a solute irreversibly sorbed on a
// colloid: its mass ratio times the element values its carrier's printout
// of the same time left.
#include "laplace/htout.h"
#include "tracer/tracer_printout.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'SI_HTOUT 1.20     16      May  2013',7X,"
    "'PRINT TRACER RESULTS FOR ELEMENTS AND CONNECTIONS','AT INTERMEDIATE TIMES',/,T48,"
    "'- DeHOOG LT FORMULATION')");
// Unlike the other element records, no blanks before the first value.
const Format kPlotRow("(A8,1X,I6,6(1P,E15.8,1X))");

void element_table(RunState& rs, int n, int c, double t) {
  RecordFile* plot = tracer_plot_file(rs, n);
  write_plot_time(plot, t);
  print_carried_header(rs);
  for (int e = 1; e <= rs.n.NEL; ++e) {
    const int m = rs.elem.MATERIAL(e);
    const double X = rs.et.XTR(e, n);
    const double liquid = X * rs.elem.DXTR(e);
    const double f1 = X * rs.lap.SORB1PRT(e), f2 = X * rs.lap.SORB2PRT(e);
    print_carried_row(rs, e, rs.tr.XRATIO(n), X, liquid, rs.rt.NSORTP(m, c, 1), f1,
                      rs.rt.NSORTP(m, c, 2), f2);
    if (plot && e <= rs.n.NEL_a)
      plot->write(kPlotRow, rs.elem.ELEM(e), e, rs.tr.X_Ref(n), X, liquid, f1, f2);
  }
  print_closing_line(rs);
  if (plot) print_gap(*plot);
}

void sources(RunState& rs, int n) {
  const GenerationTable& g = rs.gen;
  print_gap(rs.files.out);
  for (int w = 1; w <= rs.n.NOGN; ++w) {
    if (!(g.GRATE(w) > 0.0 && g.QTRAC(w, n) > 0.0)) continue;
    print_source(rs, w, n, source_cell(rs, w), g.QTRINV(w), g.GRATE(w),
                 g.GRATE(w) * g.QTRINV(w) * g.QTRAC(w, n));
  }
}

}  // namespace

IntermediatePrintout SI_HTOUT(RunState& rs, int n, int j) {
  static VersionMark mark;
  rs.version(mark, "SI_HTOUT", kVersion);
  const int c = carrier_of(rs, n);
  double tau = 0.0;
  IntermediatePrintout r = intermediate_time(rs, c, j, tau);
  if (r.outcome == IntermediatePrintout::Outcome::refused) return r;
  print_intermediate_box(rs, n, c, tau, r.t);
  make_held_values(rs);
  if (rs.trc.NOPRNT == 0) element_table(rs, n, c, r.t);
  // The radionuclide moves with its carrier: its fluxes are the carrier's
  // times its mass ratio.
  if (connection_part_runs(rs)) intermediate_connections(rs, n, c);
  if (rs.n.NOGN != 0) sources(rs, n);
  return r;
}

}  // namespace mirtal
