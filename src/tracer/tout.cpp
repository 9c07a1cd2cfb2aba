// Printout of a tracer after a time-domain step or at a print time.
#include "tracer/tout.h"

#include <cmath>
#include <string_view>

#include "tracer/gradx.h"
#include "common/name_format.h"
#include "tracer/tracer_printout.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'TOUT     1.10     16       May 2013',6X,'FOR MIRTAL: PRINT TRACER RESULTS FOR ',"
    "'ELEMENTS AND CONNECTIONS')");

// Each pair holds the layout for five-character names first and the one for eight-character names
// second. Their columns must stay lined up with both layouts of kElementRow.
const NameFormat kFilteredHeader(
    "(T2,'ELEMENT   INDEX       X/X_Ref       MASS FRACTION X',4X,'FILTERED-Primary',3X,"
    "'FILTERED-Secondary',4X,'FILTERED-Total')",
    "(T1,'ELEMENT   INDEX         X/X_Ref      MASS FRACTION X',4X,'FILTERED-Primary',3X,"
    "'FILTERED-Secondary',4X,'FILTERED-Total')");
const NameFormat kSorbedHeader(
    "(T2,'ELEMENT   INDEX       X/X_Ref       MASS FRACTION X',5X,'SORBED-Primary',5X,"
    "'SORBED-Secondary',6X,'SORBED-Total')",
    "(T1,'ELEMENT   INDEX         X/X_Ref      MASS FRACTION X',5X,'SORBED-Primary',5X,"
    "'SORBED-Secondary',6X,'SORBED-Total')");
const NameFormat kOnColloidHeader(
    "(T2,'ELEMENT   INDEX       X/X_Ref       MASS FRACTION X',5X,'SORBED-Primary',5X,"
    "'SORBED on M-',A5,3X,'SORBED on I-',A5)",
    "(T1,'ELEMENT   INDEX         X/X_Ref      MASS FRACTION X',5X,'SORBED-Primary',5X,"
    "'SORBED on M-',A5,3X,'SORBED on I-',A5)");
const Format kUnits("(T39,'(kg/kg of H20)',9X,'(kg/m^3)',2(11X,'(kg/m^3)'),/)");

// Runs over all NEL elements, so inactive ones reach the listing, while print_element_row keeps
// them out of the plot file. plot is null when the tracer has no open file, which the helpers and
// the last line test for.
void distribution(RunState& rs, int n) {
  const TracerTable& T = rs.tr;
  const ElementTracerTable& et = rs.et;
  auto& out = rs.files.out;
    const bool on_colloid = T.TRTYPE(n) == "SC";
  RecordFile* plot = tracer_plot_file(rs, n);
  write_plot_time(plot, T.Time_t(n));
  if (on_colloid) {
    const std::string_view carrier = T.TRNAME(carrier_of(rs, n));
    out.write(kOnColloidHeader(rs), carrier, carrier);
  } else {
    // "SC" is handled above and TOUT sends "SI" elsewhere, so a leading 'S' here means another
    // sorbing kind; the rest get the filtration headings.
    out.write(T.TRTYPE(n)[0] == 'S' ? kSorbedHeader(rs) : kFilteredHeader(rs));
  }
  out.write(kUnits);
  // The model number for sorption on the colloid is kept under rock number NROKMX, the slot TMULTI
  // passes to T_SOFI, and not under the element's own rock.
  const int colloid_rock = static_cast<int>(rs.dims.NROKMX);
  for (int i = 1; i <= rs.n.NEL; ++i) {
    const int m = rs.elem.MATERIAL(i);
    const double X = et.XTR(i, n), S1 = et.SORB1(i, n);
    if (on_colloid) {
      // The amounts on the mobile and on the filtered carrier.
      const cplx pair = rs.lap.FLAP(i, n);
      print_element_row(rs, plot, i, T.X_Ref(n), X, rs.rt.NSORTP(m, n, 1), S1,
                        rs.rt.NSORTP(colloid_rock, n, 1), pair.real(), pair.imag());
    } else {
      const double S2 = et.SORB2(i, n);
      print_element_row(rs, plot, i, T.X_Ref(n), X, rs.rt.NSORTP(m, n, 1), S1,
                        rs.rt.NSORTP(m, n, 2), S2, S1 + S2);
    }
  }
  print_closing_line(rs);
  if (plot) print_gap(*plot);
}

// GRADX has to fill RWORK before connection_fluxes reads it through f.gradient, and the totals are
// printed after that call because it stores FLXTOP and FLXBOT. With rows false the loop still
// runs, to form the totals.
void connections(RunState& rs, int n) {
  const bool rows = rs.trc.NOPRNT == 0;
  if (rows) print_connection_header(rs, name_width(rs));
  GRADX(rs, n, 0);
  FluxBasis f;
  f.X = ElementValues(rs.et.XTR, n);
  f.gradient = &rs.sys.RWORK;
  f.tracer = n;
  f.colloid = rs.tr.TRTYPE(n)[0] != 'S';
  f.diffusing = n;
  f.S1 = ElementValues(rs.et.SORB1, n);
  f.S2 = ElementValues(rs.et.SORB2, n);
  connection_fluxes(rs, n, f, rows, false);
  if (rs.par.MOP(22) == 9) print_boundary_totals(rs, n);
  rs.sys.RWORK.fill(0.0);
  print_closing_line(rs);
}

void sources(RunState& rs, int n) {
  const GenerationTable& g = rs.gen;
  print_gap(rs.files.out);
  for (int w = 1; w <= rs.n.NOGN; ++w) {
    // The negated test skips production, zero and not-a-number rates alike. For 2 kg/s of water at
    // a fraction of 0.001 the tracer rate printed is 0.002 kg/s.
    if (!(g.GRATE(w) > 0.0)) continue;
    const double cell = source_cell_fraction(rs, w, n), q = g.QTRAC(w, n);
    // A negative injected fraction stands for the tracer's own injection rate.
    if (q < 0.0)
      print_source_rate(rs, w, n, cell, std::fabs(q));
    else
      print_source(rs, w, n, cell, q, g.GRATE(w), g.GRATE(w) * q);
  }
}

}  // namespace

void TOUT(RunState& rs, int n) {
  static VersionMark mark;
  rs.version(mark, "TOUT", kVersion);
  if (rs.tr.TRTYPE(n) == "SI") {
    SI_TOUT(rs, n);
    return;
  }
  print_tracer_box(rs, n, n);
  // A nonzero NOPRNT drops the element table and the plot rows with it, but the connection part
  // may still run for the boundary totals.
  if (rs.trc.NOPRNT == 0) distribution(rs, n);
  if (connection_part_runs(rs)) connections(rs, n);
  if (rs.n.NOGN != 0) sources(rs, n);
}

}  // namespace mirtal
