// Printout of a solute irreversibly sorbed on a colloid. Its XTR is the
// mass ratio of radionuclide to colloid; its amounts are the carrier's
// times that ratio.
#include <string_view>

#include "tracer/gradx.h"
#include "tracer/tout.h"
#include "common/name_format.h"
#include "tracer/tracer_printout.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'SI_TOUT  1.0      16 February 2003',7X,'FOR MIRTAL: PRINT TRACER RESULTS FOR ',"
    "'ELEMENTS AND CONNECTIONS - SOLUTES IRREVERSIBLY','SORBED ON COLLOIDS')");

const Format kPlotRow("(6(1P,E15.8,1X))");
// The two layouts serve element names of five and eight columns. Both take the same arguments in
// the same order, so an edit to one needs its match in the other.
const NameFormat kConnectionHeader(
    "(T11,'ELEM1  ELEM2     INDEX  Total Flux  ','Advective Flux(*)  Diffusive Flux(*) ',"
    "'*: Sorbed on mobile fraction of colloid',A5,/,T11,'                           kg/s     "
    "       ','kg/s            kg/s            kg/s',/)",
    "(T12,'ELEM1     ELEM2     INDEX    Total Flux  ','Advective Flux(*)  Diffusive Flux(*)  ',"
    "'*: Sorbed on mobile fraction of colloid',A5,/,T11,'                                 kg/s"
    "            ','kg/s            kg/s            kg/s',/)");
const Format kRepositoryTotal(
    "(T2,'TOTAL FLUX ACROSS REPOSITORY BOUNDARIES:',1P,E20.13,"
    "' kg/s (sorbed on mobile fraction of colloid',A5,')')");
const Format kBottomTotal(
    "(T2,'TOTAL FLUX ACROSS BOTTOM BOUNDARY      :',1P,E20.13,"
    "' kg/s (sorbed on mobile fraction of colloid',A5,')')");
const NameFormat kSource(
    "(' ELEMENT ',A5,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Cell R/C Mass Ratio = ',1P,E15.8,"
    "5X,'   Injection R/C Mass Ratio = ',1P,E15.8,/,'       H2O Injection Rate  = ',1P,E15.8,"
    "' kg/s','   Tracer Injection Rate    = ',1P,E15.8,' kg/s')",
    "(' ELEMENT ',A8,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Cell R/C Mass Ratio = ',1P,E15.8,"
    "5X,'   Injection R/C Mass Ratio = ',1P,E15.8,/,'       H2O Injection Rate  = ',1P,E15.8,"
    "' kg/s','   Tracer Injection Rate    = ',1P,E15.8,' kg/s')");

void distribution(RunState& rs, int n, int c) {
  const ElementTracerTable& et = rs.et;
  RecordFile* plot = tracer_plot_file(rs, n);
  write_plot_time(plot, rs.tr.Time_t(c));
  print_carried_header(rs);
  for (int i = 1; i <= rs.n.NEL; ++i) {
    const int m = rs.elem.MATERIAL(i);
    const double Xn = et.XTR(i, n);
    // XTR of the carrier is colloid per liquid and Xn is solute per colloid, so the product is
    // solute per liquid: 1e-4 times 0.02 gives 2e-6. The two sorbed amounts below scale with Xn in
    // the same way.
    const double liquid = et.XTR(i, c) * Xn;
    const double f1 = Xn * et.SORB1(i, c), f2 = Xn * et.SORB2(i, c);
    print_carried_row(rs, i, rs.tr.XRATIO(n), Xn, liquid, rs.rt.NSORTP(m, c, 1), f1,
                      rs.rt.NSORTP(m, c, 2), f2);
    // The plot file gets active elements only, while the listing has a row for every element. Its
    // first column is X_Ref itself, where the listing shows XRATIO.
    if (plot && i <= rs.n.NEL_a) plot->write(kPlotRow, rs.tr.X_Ref(n), Xn, liquid, f1, f2);
  }
  print_closing_line(rs);
  if (plot) print_gap(*plot);
}

// NOPRNT suppresses the header and the rows, but the fluxes are still worked out and the boundary
// totals still printed when MOP(22) = 9.
void connections(RunState& rs, int n, int c) {
  auto& out = rs.files.out;
  const std::string_view carrier = rs.tr.TRNAME(c);
  const bool rows = rs.trc.NOPRNT == 0;
  if (rows) out.write(kConnectionHeader(rs), carrier);
  // The gradient is that of the mass ratio.
  GRADX(rs, n, 0);
  // The basis mixes two tracers on purpose: X, tracer and colloid describe the carrier c, while
  // gradient and ratio belong to the solute n. It points at RWORK rather than copying it, so
  // nothing may overwrite that array before connection_fluxes is done.
  FluxBasis f;
  f.X = ElementValues(rs.et.XTR, c);
  f.gradient = &rs.sys.RWORK;
  f.tracer = c;
  f.colloid = rs.tr.TRTYPE(c)[0] != 'S';
  f.ratio = ElementValues(rs.et.XTR, n);
  connection_fluxes(rs, n, f, rows, true);
  if (rs.par.MOP(22) == 9) {
    out.write(kRepositoryTotal, rs.tr.FLXTOP(n), carrier);
    out.write(kBottomTotal, rs.tr.FLXBOT(n), carrier);
  }
  // RWORK is the solvers' array, borrowed here for the gradients; f.gradient no longer points at
  // usable values after this.
  rs.sys.RWORK.fill(0.0);
  print_closing_line(rs);
}

void sources(RunState& rs, int n, int c) {
  const GenerationTable& g = rs.gen;
  print_gap(rs.files.out);
  for (int w = 1; w <= rs.n.NOGN; ++w) {
    // Sinks and sources that bring in none of this solute are left out.
    if (!(g.GRATE(w) > 0.0 && g.QTRAC(w, n) > 0.0)) continue;
    rs.files.out.write(kSource(rs), g.SRCELM(w), g.SOURCE(w),
                       rs.tr.TRNAME(n), source_cell_fraction(rs, w, n), g.QTRAC(w, n), g.GRATE(w),
                       g.GRATE(w) * g.QTRAC(w, c) * g.QTRAC(w, n));
  }
}

}  // namespace

// Finds the carrier first, since every part scales the solute by it. The parts have separate
// conditions: NOPRNT drops the element table, yet the connection part may still run and the
// sources are listed whenever there are any.
void SI_TOUT(RunState& rs, int n) {
  static VersionMark mark;
  rs.version(mark, "SI_TOUT", kVersion);
  const int c = carrier_of(rs, n);
  print_tracer_box(rs, n, c);
  if (rs.trc.NOPRNT == 0) distribution(rs, n, c);
  if (connection_part_runs(rs)) connections(rs, n, c);
  if (rs.n.NOGN != 0) sources(rs, n, c);
}

}  // namespace mirtal
