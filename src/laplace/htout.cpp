// Printout of a tracer at an intermediate time of a De Hoog window.
#include "laplace/htout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/banner.h"
#include "laplace/dehoog_inversion.h"
#include "laplace/laplace_sources.h"
#include "tracer/gradx.h"
#include "tracer/tmulti.h"
#include "common/name_format.h"
#include "tracer/tracer_printout.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'HTOUT    1.20     14       May 2013',6X,"
    "'PRINT TRACER RESULTS FOR ELEMENTS AND CONNECTIONS','AT INTERMEDIATE TIMES',/,T48,"
    "'- DeHOOG LT FORMULATION')");
const Format kRefused(warning_layout(
    "T16,'The requested printout time t =',1P,E12.5,' s ','is less than the time to steady "
    "state t =',1P,E15.8,' s',/,/,T23,'The DeHoog inversion is not carried out at this ',"
    "'time as the results would be meaningless',/,",
    "/,T39,'       S I M U L A T I O N   C O N T I N U E S',/,/,17('WARNING-')"));
const Format kBox(
    "(/,/,130('*'),/,'*',T130,'*',/,'*',T47,'T R A C E R    D I S T R I B U T I O N',T130,"
    "'*',/,'*',T130,'*',/,'*',T4,'Tracer #',I2,': ',A5,'(',A1,')',2X,'NTRDLT =',I5,2X,"
    "'NITERT =',I5,2X,'Dt_t =',1P,E14.7,' sec',2X,'Time_t =',1P,E14.7,' sec (',1P,E12.5,"
    "' days)',T130,'*',/,'*',T130,'*',/,130('*'),/,/)");
// The first layout serves five-character element names, the second eight-character ones: it starts
// one column earlier and widens the gap before X/X_Ref by two blanks.
const NameFormat kSorbedHeader(
    "(T2,'ELEMENT   INDEX       X/X_Ref      MASS FRACTION X',5X,'SORBED-Primary',5X,"
    "'SORBED-Secondary',6X,'SORBED-Total')",
    "(T1,'ELEMENT   INDEX         X/X_Ref      MASS FRACTION X',5X,'SORBED-Primary',5X,"
    "'SORBED-Secondary',6X,'SORBED-Total')");
const NameFormat kFilteredHeader(
    "(T2,'ELEMENT   INDEX       X/X_Ref      MASS FRACTION X',4X,'FILTERED-Primary',3X,"
    "'FILTERED-Secondary',4X,'FILTERED-Total')",
    "(T1,'ELEMENT   INDEX         X/X_Ref      MASS FRACTION X',4X,'FILTERED-Primary',3X,"
    "'FILTERED-Secondary',4X,'FILTERED-Total')");
const Format kUnits("(T38,'(kg/kg of H20)',9X,'(kg/m^3)',2(12X,'(kg/m^3)'),/)");

// The element values of t_j: the executive's where it inverted them, the
// state of the window's end where it did not.
void element_values(RunState& rs, int n, int j) {
  const IntermediateValues& v = intermediate_values(rs);
  ElementTable& E = rs.elem;
  LaplaceWork& l = rs.lap;
  for (int e = 1; e <= rs.n.NEL; ++e) {
    if (e <= rs.n.NEL_a || inverted_boundary_element(rs, n, e)) {
      E.DXTR(e) = v.dissolved(e, j);
      l.SORB1PRT(e) = v.primary(e, j);
      // Without a secondary model in the element's rock the amount is set to zero here, so
      // whatever the array holds for that phase reaches neither the table nor the fluxes.
      l.SORB2PRT(e) = rs.rt.NSORTP(E.MATERIAL(e), n, 2) == 0 ? 0.0 : v.secondary(e, j);
    } else {
      E.DXTR(e) = rs.et.XTR(e, n);
      l.SORB1PRT(e) = rs.et.SORB1(e, n);
      l.SORB2PRT(e) = rs.et.SORB2(e, n);
    }
  }
}

// The plot file is optional: plot can be null, and the listing is written either way.
void element_table(RunState& rs, int n, double t) {
    RecordFile* plot = tracer_plot_file(rs, n);
  write_plot_time(plot, t);
  rs.files.out.write(rs.tr.TRTYPE(n)[0] == 'S' ? kSorbedHeader(rs) : kFilteredHeader(rs));
  rs.files.out.write(kUnits);
  for (int e = 1; e <= rs.n.NEL; ++e) {
    const int m = rs.elem.MATERIAL(e);
    const double S1 = rs.lap.SORB1PRT(e), S2 = rs.lap.SORB2PRT(e);
    print_element_row(rs, plot, e, rs.tr.X_Ref(n), rs.elem.DXTR(e), rs.rt.NSORTP(m, n, 1), S1,
                      rs.rt.NSORTP(m, n, 2), S2, S1 + S2);
  }
  print_closing_line(rs);
  if (plot) print_gap(*plot);
}

// The injected mass fractions at the local time tau into QTRINV, then the
// lines of the injecting sources. A tracer mass rate (a negative value,
// whose transforms are negative) is inverted by its magnitude and keeps its
// sign: the inversion returns no negative values. A fraction that inverts
// to no number is reported, and no source line is printed.
void sources(RunState& rs, int n, double tau, IntermediatePrintout& r) {
  GenerationTable& g = rs.gen;
  const int count = 2 * rs.trc.NITR;
  // T and gamma have to be those of the parameters p_k at which the executive formed QTRLAP, or
  // the series would be summed for another contour.
  const double T = rs.tr.Dt_t(n), gamma = 6.0 / T;
  std::vector<cplx> a(static_cast<size_t>(count) + 1);
  for (int w = 1; w <= rs.n.NOGN; ++w) {
    // p_0 is the real gamma, so the real part at k = 0 shows the sign of the injected value
    // without an imaginary part to confuse it.
    const double sign = g.QTRLAP(w, n, 0).real() < 0.0 ? -1.0 : 1.0;
    for (int k = 0; k <= count; ++k) a[static_cast<size_t>(k)] = sign * g.QTRLAP(w, n, k);
    // The series takes its first term by half. Halving the copy leaves QTRLAP whole for the next
    // print time, which reads the same transforms again.
    a[0] *= 0.5;
    HQDALG(rs, a, count);
    // All sources are inverted before the first line is printed, so a failure here leaves no
    // partial source list. The sources before w already have their new QTRINV by then.
    if (!HINVRT(rs, tau, T, count, gamma, rs.tr.X_Ref(n), g.QTRINV(w))) {
      r.outcome = IntermediatePrintout::Outcome::not_finite;
      r.source = w;
      r.element = g.IELG(w);
      return;
    }
    g.QTRINV(w) *= sign;
  }
  print_gap(rs.files.out);
  for (int w = 1; w <= rs.n.NOGN; ++w) {
    // Only injecting sources get a line. The negated test also passes over a rate that is not a
    // number.
    if (!(g.GRATE(w) > 0.0)) continue;
    const double cell = source_cell(rs, w), q = g.QTRINV(w);
    // The sign of QTRAC tells what q is. A mass fraction is multiplied by the injection rate: q =
    // 0.001 at GRATE = 2 prints a tracer rate of 0.002. A negative QTRAC marks q as a tracer rate
    // already, printed by its magnitude.
    if (g.QTRAC(w, n) >= 0.0)
      print_source(rs, w, n, cell, q, g.GRATE(w), q * g.GRATE(w));
    else
      print_source_rate(rs, w, n, cell, std::fabs(q));
  }
}

}  // namespace

IntermediateValues& intermediate_values(RunState& rs) {
  IntermediateValues& v = rs.tracer.dehoog_print;
  const int64_t nel = std::max<int64_t>(rs.dims.MNEL, rs.n.NEL);
  // The last fraction needs no column, so NFRACT = 4 gives three; the lower bound of 1 keeps the
  // extent valid when NFRACT is 1 or less.
  const int64_t outputs = std::max(rs.par.NFRACT - 1, 1);
  // The three arrays are allocated together with the same extents, so the size of the first stands
  // for them all.
  if (v.dissolved.extent1() >= nel && v.dissolved.extent2() >= outputs) return v;
  if (!v.dissolved.allocate(nel, outputs) || !v.primary.allocate(nel, outputs) ||
      !v.secondary.allocate(nel, outputs))
    throw RunStop{1, "mirtal: no memory for the values of " + std::to_string(nel) +
                         " elements at " + std::to_string(outputs) +
                         " intermediate print times"};
  return v;
}

void make_held_values(RunState& rs) {
  LaplaceWork& l = rs.lap;
  const int64_t nel = std::max<int64_t>(rs.dims.MNEL, rs.n.NEL);
  if (l.SORB1PRT.size() >= nel && l.SORB2PRT.size() >= nel) return;
  if (!l.SORB1PRT.allocate(nel) || !l.SORB2PRT.allocate(nel))
    throw RunStop{1, "mirtal: no memory for the sorbed amounts of " + std::to_string(nel) +
                         " elements at the intermediate print times"};
}

bool inverted_boundary_element(const RunState& rs, int n, int e) {
  return decaying_cell(rs, e) && decaying_chain_member(rs, n);
}

bool window_shows(const RunState& rs, int s, int j, double& t, double& tau) {
  // Time_t is the window's end, and the fraction applies to that time, not to the window's length.
  // For a window from 100 to 300 s (Dt_t = 200), FRPRNT = 0.5 gives t = 150 and tau = 200 + 150 -
  // 300 = 50; FRPRNT = 0.25 gives t = 75 and tau = -25, which is refused.
  const double end = rs.tr.Time_t(s);
  t = rs.par.FRPRNT(j) * end;
  tau = rs.tr.Dt_t(s) + t - end;
  // From the second window on, a fraction of the end time can fall before
  // the window: the window's transforms say nothing about that time. At its
  // very start the series inverts towards the mean of the jump of its
  // periodic extension, half the state there (which the previous print time
  // showed).
  return !(t < rs.step.TSTEDY || tau <= 0.0);
}

IntermediatePrintout intermediate_time(RunState& rs, int s, int j, double& tau) {
  IntermediatePrintout r;
  // window_shows sets r.t before it decides, so the warning can name the refused time.
  if (!window_shows(rs, s, j, r.t, tau)) {
    rs.files.out.write(kRefused, r.t, rs.step.TSTEDY);
    r.outcome = IntermediatePrintout::Outcome::refused;
  }
  return r;
}

// Names tracer n but takes the step and iteration counters from s, the tracer whose window is
// printed. The Dt_t field shows tau, the time elapsed since the window's start, not the window's
// full length.
void print_intermediate_box(RunState& rs, int n, int s, double tau, double t) {
  const TracerTable& T = rs.tr;
  rs.files.out.write(kBox, n, T.TRNAME(n), T.TRTYPE(n), T.NTRDLT(s), T.NITERT(s), tau, t,
                     t / 86400.0);
}

double source_cell(const RunState& rs, int w) {
  const int e = rs.gen.IELG(w);
  return e >= 1 ? rs.elem.DXTR(e) : 0.0;
}

void intermediate_connections(RunState& rs, int n, int carrier) {
  const bool rows = rs.trc.NOPRNT == 0;
  print_connection_header(rs, rows ? name_width(rs) : 5);
  // The gradients go into CO, which f.gradient points to below, so CO must stay untouched until
  // connection_fluxes has returned.
  GRADX(rs, n, -1);
  FluxBasis f;
  f.X = ElementValues(rs.elem.DXTR);
  f.gradient = &rs.sys.CO;
  // With a carrier, the fluxes and the colloid test follow the carrier's type, while the diffusing
  // species stays n and its XTR supplies the ratio that scales the result.
  f.tracer = carrier != 0 ? carrier : n;
  f.colloid = rs.tr.TRTYPE(f.tracer)[0] != 'S';
  f.diffusing = n;
  f.S1 = ElementValues(rs.lap.SORB1PRT);
  f.S2 = ElementValues(rs.lap.SORB2PRT);
  if (carrier != 0) f.ratio = ElementValues(rs.et.XTR, n);
  f.dehoog = true;
  connection_fluxes(rs, n, f, rows, false);
  if (rs.par.MOP(22) == 9) print_boundary_totals(rs, n);
  // Clears what the gradients of this mesh occupy plus a margin of 100 entries, cut at the array's
  // end, instead of the whole declared capacity. With used = 600 entries 1 to 700 are cleared, or
  // 1 to 650 if CO ends there.
  const int64_t used = gradient_position(rs, rs.n.NCON, rs.n.NACTDI, 1);
  const int64_t last = std::min<int64_t>(used + 100, rs.sys.CO.hi());
  for (int64_t k = 1; k <= last; ++k) rs.sys.CO(k) = 0.0;
  print_closing_line(rs);
}

IntermediatePrintout HTOUT(RunState& rs, int n, int j) {
  static VersionMark mark;
  rs.version(mark, "HTOUT", kVersion);
  // Handed over before the time test, because a carried solute has its own printout routine that
  // is given the same n and j.
  if (rs.tr.TRTYPE(n) == "SI") return SI_HTOUT(rs, n, j);
  double tau = 0.0;
  IntermediatePrintout r = intermediate_time(rs, n, j, tau);
  // Leaves before anything is stored, so a refused time keeps DXTR, SORB1PRT and SORB2PRT as they
  // were.
  if (r.outcome == IntermediatePrintout::Outcome::refused) return r;
  print_intermediate_box(rs, n, n, tau, r.t);
  make_held_values(rs);
  // Runs even when NOPRNT suppresses the table: the connection fluxes and the source lines below
  // read these arrays, and so do callers after the return. The held arrays must have been made
  // first.
  element_values(rs, n, j);
  if (rs.trc.NOPRNT == 0) element_table(rs, n, r.t);
  if (connection_part_runs(rs)) intermediate_connections(rs, n, 0);
  // Comes last, since it can turn the outcome to not_finite; the box, table and fluxes are then
  // already printed.
  if (rs.n.NOGN != 0) sources(rs, n, tau, r);
  return r;
}

}  // namespace mirtal
