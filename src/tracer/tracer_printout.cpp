/*
 * Computes the tracer flux through each connection and writes the listing and plot records of the
 * tracer printouts. A caller fills a FluxBasis with the element values and gradients to use;
 * connection_fluxes then walks the connections, gets each flux from connection_flux, prints it if
 * asked and sums the boundary totals into FLXTOP and FLXBOT. The mass flows in WORKR2 and the
 * gradients must already be in place, and print_boundary_totals is meaningful only after that
 * walk. The other functions each format one header, row or block from values the caller supplies,
 * choosing the layout by the width of element names.
 */
#include "tracer/tracer_printout.h"

#include <cmath>
#include <string_view>

#include "tracer/dispersion.h"
#include "tracer/neighbour_index.h"
#include "common/name_format.h"

namespace mirtal {

namespace {

const Format kTracerBox(
    "(/,/,132('*'),/,'*',T132,'*',/,'*',T48,'T R A C E R    D I S T R I B U T I O N',T132,"
    "'*',/,'*',T132,'*',/,'*',T5,'Tracer #',I2,': ',A5,'(',A1,')',2X,'NTRDLT =',I6,2X,"
    "'NITERT =',I6,2X,'Dt_t =',1P,E13.6,' sec',2X,'Time_t =',1P,E13.6,' sec (',1P,E12.5,"
    "' days)',T132,'*',/,'*',T132,'*',/,132('*'),/,/)");
const Format kPlotTime("(T1,'TIME = ',1P,E15.8)");
// The name field is eight wide whatever the run's name width, so plot files have one layout. There
// is room for six values; print_element_row writes five.
const Format kPlotRow("(A8,1X,I6,4X,6(1P,E15.8,1X))");
const Format kClosingLine("(/,65('=>'),/)");
const Format kGap("(/,' ',/)");

// The digit in parentheses before each of the two amounts is the number of the sorption or
// filtration model that produced it.
const NameFormat kElementRow(
    "(T3,A5,2X,I6,4X,1P,E15.8,3X,1P,E15.8,3X,2('(',I1,')',1P,E15.8,2X),1X,1P,E15.8)",
    "(A8,1X,I6,4X,1P,E15.8,3X,1P,E15.8,3X,2('(',I1,')',1P,E15.8,2X),1X,1P,E15.8)");

const NameFormat kCarriedHeader(
    "(T21,'RADIONUCLIDE',T37,'RADIONUCLIDE/COL',T57,'MASS FRACTION',T76,'SORBED ON FILTERED',"
    "T97,'SORBED ON FILTERED',T118,'(*): Sorbed on',/,T2,'ELEMENT',T12,'INDEX',T20,"
    "'DECAY FRACTION',T39,'MASS RATIO X',T57,'IN LIQ. PHASE(*)',T77,'COLLOIDS-Primary',T97,"
    "'COLLOIDS-secondary',T123,'mobile colloids',/,T57,'(kg/kg of H20)',T81,'(kg/m^3)',T102,"
    "'(kg/m^3)',/)",
    "(T22,'RADIONUCLIDE',T38,'RADIONUCLIDE/COL',T58,'MASS FRACTION',T77,'SORBED ON FILTERED',"
    "T98,'SORBED ON FILTERED',T119,'(*): Sorbed on',/,T1,'ELEMENT',T11,'INDEX',T21,"
    "'DECAY FRACTION',T40,'MASS RATIO X',T58,'IN LIQ. PHASE(*)',T78,'COLLOIDS-Primary',T98,"
    "'COLLOIDS-secondary',T124,'mobile colloids',/,T58,'(kg/kg of H20)',T82,'(kg/m^3)',T103,"
    "'(kg/m^3)',/)");
const NameFormat kCarriedRow(
    "(T3,A5,3X,I6,T19,1P,E15.8,T37,1P,E15.8,T57,1P,E15.8,T76,'(',I1,')',1P,E15.8,T97,'(',I1,')',"
    "1P,E15.8)",
    "(A8,1X,I6,T19,1P,E15.8,T37,1P,E15.8,T57,1P,E15.8,T76,'(',I1,')',1P,E15.8,T97,'(',I1,')',"
    "1P,E15.8)");

const NameFormat kConnectionHeader(
    "(T11,'ELEM1  ELEM2     INDEX  Total Flux    ','Advective Flux  Diffusive Flux  Surface Dif. "
    "Flux',/,T11,'                           kg/s            ','kg/s            kg/s            "
    "kg/s',/)",
    "(T12,'ELEM1     ELEM2     INDEX    Total Flux    ','Advective Flux  Diffusive Flux  Surface "
    "Dif. Flux',/,T11,'                                 kg/s            ','kg/s            kg/s"
    "            kg/s',/)");
const NameFormat kConnectionRow("(T11,A5,2X,A5,1X,I7,2X,4(1P,E14.7,2X))",
                                     "(T11,A8,2X,A8,1X,I7,2X,4(1P,E14.7,2X))");
const Format kRepositoryTotal("(T2,'TOTAL FLUX ACROSS REPOSITORY BOUNDARIES:',1P,E20.13,' kg/s')");
const Format kBottomTotal("(T2,'TOTAL FLUX ACROSS BOTTOM BOUNDARY      :',1P,E20.13,' kg/s')");

const NameFormat kSource(
    "(' ELEMENT ',A5,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Cell Mass Fraction = ',1P,E15.8,"
    "5X,'   Injection Mass Fraction  = ',1P,E15.8,/,'       H2O Injection Rate = ',1P,E15.8,"
    "' kg/s','   Tracer Injection Rate    = ',1P,E15.8,' kg/s')",
    "(' ELEMENT ',A8,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Cell Mass Fraction = ',1P,E15.8,"
    "5X,'   Injection Mass Fraction  = ',1P,E15.8,/,'       H2O Injection Rate = ',1P,E15.8,"
    "' kg/s','   Tracer Injection Rate    = ',1P,E15.8,' kg/s')");
const NameFormat kSourceRate(
    "(' ELEMENT ',A5,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Cell Mass Fraction = ',1P,E15.8,"
    "'   Tracer Injection Rate = ',1P,E15.8,' kg/s')",
    "(' ELEMENT ',A8,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Cell Mass Fraction = ',1P,E15.8,"
    "'   Tracer Injection Rate = ',1P,E15.8,' kg/s')");

// A smaller magnitude needs a three-digit exponent, which a Fortran E field without an exponent
// width prints without its letter E.
constexpr double kNegligible = 1.0e-99;

// Keeps the sign of what it passes on, and lets a not-a-number through because the comparison is
// then false.
double cut(double v) { return std::fabs(v) < kNegligible ? 0.0 : v; }

// The surface-diffusion coefficient of the interface at the saturations
// SLOLD of its ends (capped at 1 in the De Hoog form).
double surface_coefficient(const RunState& rs, const FluxBasis& f, int64_t c) {
  double Sa = rs.elem.SLOLD(rs.conn.IEL1(c)), Sb = rs.elem.SLOLD(rs.conn.IEL2(c));
  if (f.dehoog) {
    Sa = std::fmin(1.0, Sa);
    Sb = std::fmin(1.0, Sb);
  }
  return surface_diffusivity(rs, c, f.diffusing, Sa, Sb);
}

// Active elements are numbered first, 1 to NEL_a, so the index alone decides.
bool inactive(const RunState& rs, int e) { return e > rs.n.NEL_a; }

bool named_bt(std::string_view name) { return name.substr(0, 2) == "BT"; }

bool domain_is(const RunState& rs, int e, std::string_view name) {
  return rs.rock.MAT(rs.elem.MATERIAL(e)) == name;
}

// The totals across the repository boundaries and across the bottom
// boundary, from the connections to inactive elements.
struct BoundaryTotals {
  double repository = 0.0, bottom = 0.0;

  // Connections touching "topbd", or with both ends on the same bottom mark, count nowhere. The
  // repository sum needs exactly one end of positive volume and leaves out a connection that has
  // both a "BT" name and a "botbd" rock among its ends. The bottom sum needs either mark and ISOT
  // 3 or -2. The tests are independent, so a connection with a "BT" name, no "botbd" rock and ISOT
  // 3 can enter both sums.
  void add(const RunState& rs, int64_t c, double to_repository, double to_bottom) {
    const ConnectionTable& C = rs.conn;
    const int e1 = C.IEL1(c), e2 = C.IEL2(c);
    if (domain_is(rs, e1, "topbd") || domain_is(rs, e2, "topbd")) return;
    const bool B1 = named_bt(C.ELEM1(c)), B2 = named_bt(C.ELEM2(c));
    const bool D1 = domain_is(rs, e1, "botbd"), D2 = domain_is(rs, e2, "botbd");
    if ((B1 && B2) || (D1 && D2)) return;
    const bool one_positive = (rs.elem.VOLUME(e1) > 0.0) != (rs.elem.VOLUME(e2) > 0.0);
    if (one_positive && ((!B1 && !B2) || (!D1 && !D2))) repository += to_repository;
    const int dir = C.ISOT(c);
    if ((dir == 3 || dir == -2) && (B1 || B2 || D1 || D2)) bottom += to_bottom;
  }
};

}  // namespace

// A positive flux runs from the second element into the first, the sign TMULTI uses when it adds
// the flux to its balances.
ConnectionFlux connection_flux(const RunState& rs, const FluxBasis& f, int64_t c) {
  const ConnectionTable& C = rs.conn;
  const int e1 = C.IEL1(c), e2 = C.IEL2(c);
  const int r1 = rs.elem.MATERIAL(e1), r2 = rs.elem.MATERIAL(e2);
  const double w = C.UPWT(c);
  // A carried solute moves with its carrier in the carrier's proportions
  // upstream; the mass ratio is weighted as the carrier is.
  const double R = f.ratio.empty() ? 1.0 : f.ratio(e1) * w + (1.0 - w) * f.ratio(e2);
  const bool two_rocks = f.colloid && r1 != r2;

  ConnectionFlux x;
  // With w = 1, X(e1) = 2e-4 and WORKR2 = -3 kg/s, the result is -6e-4 kg/s: the first element's
  // fraction leaves it for the second.
  x.advective = R * (f.X(e1) * w + (1.0 - w) * f.X(e2)) * rs.sys.WORKR2(c);
  // A negative FLO runs from the first element into the second, so r2 is then the rock entered.
  // Within one rock no factor is applied.
  if (two_rocks) x.advective *= rs.rt.F_C(C.FLO(c) < 0.0 ? r2 : r1, f.tracer);

  // f.gradient is dereferenced only when NACTDI is at least 1; it must then point to the gradients
  // of the same tracer state as f.X.
  x.dispersive = rs.n.NACTDI >= 1 ? R * C.AREA(c) * dispersion_along(rs, c, *f.gradient, 1) : 0.0;
  if (two_rocks) {
    // Between two rocks the colloid disperses with the factor of the side
    // the flux enters. Only the De Hoog executive lists that element for the
    // dispersive flux (the second one when it runs from the first into it);
    // after a time-domain or Stehfest step the rock the flow enters is
    // taken, as for the advective flux.
    const bool second = f.dehoog ? C.IWORK5(c) == e2 : C.FLO(c) < 0.0;
    x.dispersive *= rs.rt.F_C(second ? r2 : r1, f.tracer);
  }
  x.dispersive = cut(x.dispersive);

  // The test for 0 comes first because 0 means no surface diffusion and is no valid tracer index
  // for DS.
  if (f.diffusing != 0 &&
      (rs.rt.DS(r1, f.diffusing) != 0.0 || rs.rt.DS(r2, f.diffusing) != 0.0)) {
    const double Ds = surface_coefficient(rs, f, c);
    // Both branches form the same sum, but the grouping rounds differently, so merging them can
    // change the last printed digits.
    const double dS = f.dehoog ? (f.S1(e2) - f.S1(e1)) + (f.S2(e2) - f.S2(e1))
                               : f.S1(e2) - f.S1(e1) + f.S2(e2) - f.S2(e1);
    // Positive when the second element holds more. With R = 1, Ds = 1e-10, an area of 2, dS = 0.5
    // and distances adding to 1, the flux is 1e-10.
    x.surface = cut(R * (Ds * C.AREA(c) * dS / (C.DEL1(c) + C.DEL2(c))));
  }
  return x;
}

// Only the last digit of KDATA counts, so 12 acts as 2. At 2 the part is skipped if the printout
// is reduced and no boundary totals are asked for; from 3 to 9 it runs regardless.
bool connection_part_runs(const RunState& rs) {
  const int k = rs.par.KDATA % 10;
  if (k < 2) return false;
  if (k == 2) return rs.trc.NOPRNT == 0 || rs.par.MOP(22) == 9;
  return true;
}

// A nonzero NOPRNT limits the work to connections with an inactive end, the only ones the totals
// use. With carried set, the surface part is left out of the total flux, and its column stays
// empty in the row.
void connection_fluxes(RunState& rs, int n, const FluxBasis& f, bool rows, bool carried) {
  const ConnectionTable& C = rs.conn;
  const Format& row = kConnectionRow(rs);
  const bool reduced = rs.trc.NOPRNT != 0;
  const bool totals_asked = rs.par.MOP(22) == 9;
  BoundaryTotals totals;
  for (int64_t c = 1; c <= rs.n.NCON; ++c) {
    if (!takes_part(rs, c)) continue;
    const bool boundary = inactive(rs, C.IEL1(c)) || inactive(rs, C.IEL2(c));
    if (reduced && !boundary) continue;
    const ConnectionFlux x = connection_flux(rs, f, c);
    const double t = carried ? x.advective + x.dispersive : x.advective + x.dispersive + x.surface;
    if (rows) {
      if (carried)
        rs.files.out.write(row, C.ELEM1(c), C.ELEM2(c), c, t, x.advective, x.dispersive);
      else
        rs.files.out.write(row, C.ELEM1(c), C.ELEM2(c), c, t, x.advective, x.dispersive, x.surface);
    }
    // Magnitudes add up without cancelling, while signed values can cancel: fluxes of +2 and -2
    // give 4 in the first case and 0 in the second. A carried solute's bottom total is the signed
    // one.
    if (totals_asked && boundary) {
      if (carried)
        totals.add(rs, c, std::fabs(t), t);
      else
        totals.add(rs, c, std::fabs(x.advective), std::fabs(t));
    }
  }
  // Stored on every call; when no totals were asked for, both become 0 and replace earlier values.
  rs.tr.FLXTOP(n) = totals.repository;
  rs.tr.FLXBOT(n) = totals.bottom;
}

void print_connection_header(RunState& rs, int width) {
  rs.files.out.write(kConnectionHeader.for_width(width));
}

void print_boundary_totals(RunState& rs, int n) {
  rs.files.out.write(kRepositoryTotal, rs.tr.FLXTOP(n));
  rs.files.out.write(kBottomTotal, rs.tr.FLXBOT(n));
}

void print_closing_line(RunState& rs) { rs.files.out.write(kClosingLine); }

void print_gap(RecordFile& f) { f.write(kGap); }

// Returns a pointer into rs.files, which keeps ownership, or null if MOP(22) is below 8, n has no
// entry or its file is not open. The test n < 1 must precede the cast, since a negative n would
// turn into a huge unsigned number.
RecordFile* tracer_plot_file(RunState& rs, int n) {
  if (rs.par.MOP(22) < 8 || n < 1 || static_cast<size_t>(n) > rs.files.Plot_tracer.size())
    return nullptr;
  RecordFile& f = rs.files.Plot_tracer[static_cast<size_t>(n - 1)];
  return f.is_open() ? &f : nullptr;
}

void write_plot_time(RecordFile* plot, double t) {
  if (plot) plot->write(kPlotTime, t);
}

// n names the tracer and s selects whose step counts and times are shown, so a carried solute can
// appear with its carrier's clock. A time of 172800 s is also printed as 2 days.
void print_tracer_box(RunState& rs, int n, int s) {
  const TracerTable& T = rs.tr;
  rs.files.out.write(kTracerBox, n, T.TRNAME(n), T.TRTYPE(n), T.NTRDLT(s), T.NITERT(s), T.Dt_t(s),
                     T.Time_t(s), T.Time_t(s) / 86400.0);
}

// x_ref must not be zero, as X is divided by it. The meaning of last depends on the caller: the
// sum of both amounts, or the amount on the filtered colloid.
void print_element_row(RunState& rs, RecordFile* plot, int e, double x_ref, double X, int model1,
                       double A1, int model2, double A2, double last) {
  const std::string_view name = rs.elem.ELEM(e);
  const double relative = X / x_ref;
  rs.files.out.write(kElementRow(rs), name, e, relative, X, model1, A1, model2, A2,
                     last);
  // Inactive elements and the model numbers go to the listing only.
  if (plot && e <= rs.n.NEL_a) plot->write(kPlotRow, name, e, relative, X, A1, A2, last);
}

void print_carried_header(RunState& rs) { rs.files.out.write(kCarriedHeader(rs)); }

void print_carried_row(RunState& rs, int e, double decay_fraction, double ratio, double liquid,
                       int model1, double filtered1, int model2, double filtered2) {
  rs.files.out.write(kCarriedRow(rs), rs.elem.ELEM(e), e, decay_fraction, ratio,
                     liquid, model1, filtered1, model2, filtered2);
}

// The caller supplies the tracer rate ready-made; nothing here checks it against fraction times
// water.
void print_source(RunState& rs, int w, int n, double cell, double fraction, double water,
                  double rate) {
  const GenerationTable& g = rs.gen;
  rs.files.out.write(kSource(rs), g.SRCELM(w), g.SOURCE(w),
                     rs.tr.TRNAME(n), cell, fraction, water, rate);
}

void print_source_rate(RunState& rs, int w, int n, double cell, double rate) {
  const GenerationTable& g = rs.gen;
  rs.files.out.write(kSourceRate(rs), g.SRCELM(w), g.SOURCE(w),
                     rs.tr.TRNAME(n), cell, rate);
}

// A source with no element has an index below 1; it gets 0 so that XTR is not read outside its
// range.
double source_cell_fraction(const RunState& rs, int w, int n) {
  const int e = rs.gen.IELG(w);
  return e >= 1 ? rs.et.XTR(e, n) : 0.0;
}

}  // namespace mirtal
