// Time-domain tracer assembly. Element i's residual, divided by X_Ref(n), is
//   A(X) - ACCOLD + T + rho ratio phi (S_end - S_start) X - P_in
//   - (Dt/V) * (net flux into i),
// where A is the held mass per bulk volume (mobile water, equilibrium
// sorption) plus its decay weighted between the two time levels, T the
// kinetic transfers to the solid and P_in the parent's in-growth. The
// Jacobian is the negative of the residual's forward differences.
#include "tracer/tmulti.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/name_format.h"
#include "flow/eos.h"
#include "flow/tables.h"
#include "solvers/triads.h"
#include "tracer/dispersion.h"
#include "tracer/gradx.h"
#include "tracer/neighbour_index.h"
#include "tracer/t_sofi.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'TMULTI   1.20     15       May 2013',6X,'Assemble all accumulation and flow terms ',"
    "'in the solute equation')");
const Format kSourceVersion(
    "(6X,'QTRACR   1.0      15 February  1998',6X,'ASSEMBLE ALL SOURCE AND SINK TERMS ',"
    "'IN THE TRACER EQUATION(S)')");
const Format kHeader(
    "(/,' ->->->->-> SUBROUTINE TMULTI <-<-<-<-<-',' Tracer #',I2,':',A5,"
    "' ---   [ntrdlt,io] = [',I4,',',I3,']',/)");
const Format kAccumulationHeader("(' ===== Tracer Accumulation Terms =====  Mass Balances',/)");
const NameFormat kElementLine("('       AT ELEMENT *',A5,'*   ',8(1X,E12.6))",
                              "('       AT ELEMENT *',A8,'*   ',8(1X,E12.6))");
const NameFormat kConnectionLine(
    "(/,' ***** CONNECTION #',I5,'   ELEMENTS (',A5,',',A5,')','  ***  (DELT/V1) = ',E12.6,"
    "'   (DELT/V2) = ',E12.6)",
    "(/,' ***** CONNECTION #',I6,'   ELEMENTS (',A8,',',A8,')','  ***  (DELT/V1) = ',E12.6,"
    "'   (DELT/V2) = ',E12.6)");
const Format kFlowTerms("('     * FLOW TERMS',8(1X,E12.6))");
const Format kSourceHeader(
    "(/,' +>+>+>+>+> SUBROUTINE QTRACR <+<+<+<+<+',' Tracer #',I2,':',A5,"
    "' ---   [ntrdlt,io] = [',I4,',',I3,']',/)");
const NameFormat kSourceLine(
    "(' ELEMENT ',A5,'   SOURCE ',A5,'   ---   Flow Rate = ',E12.6,'   Tracer Flow Rate = ',"
    "E12.6)",
    "(' ELEMENT ',A8,'   SOURCE ',A5,'   ---   Flow Rate = ',E12.6,'   Tracer Flow Rate = ',"
    "E12.6)");

constexpr double kRaise = kTracerRaise;

// lambda*Dt of element i, or 0 where a prescribed state does not decay.
double decay_factor(const RunState& rs, int i, int n) {
  const double lambda = rs.tr.ALAMDA(n);
  const double f = lambda * rs.tr.Dt_t(n);
  if (!fixed_state(rs, i)) return f;
  const std::string_view role = rs.tr.PCTYPE(n);
  if (decaying_cell(rs, i) && (role == "P" || role == "D") && lambda > 1.0e-20) return f;
  return 0.0;
}

// One element's accumulation at both evaluation points; the diagonal starts here.
void element_terms(RunState& rs, int n, double WS, int iteration, double ratio) {
  const ElementTable& E = rs.elem;
  const TracerTable& T = rs.tr;
  const RockTracerTable& RT = rs.rt;
  PrimaryVariables& P = rs.prim;
  const Array2<cplx>& FLAP2 = rs.lap.FLAP2;
  TimeDomainWork& work = rs.tracer.time_domain;
  RecordFile& out = rs.files.out;
  const int mop3 = rs.par.MOP(3);
  const double WDIMP = rs.trc.WDIMP, WDEXP = rs.trc.WDEXP;
  const bool sc = T.TRTYPE(n) == "SC";
  const int carrier = sc ? T.NADDID(n) : 0;
  const int pseudo_rock = static_cast<int>(rs.dims.NROKMX);
  const bool daughter = T.PCTYPE(n) == "D" && n > 1;
  // In-growth per unit of the parent's amount: nothing from a stable parent.
  const double growth = daughter && T.ALAMDA(n - 1) > 0.0
                            ? T.Dt_t(n) * T.ALAMDA(n - 1) * T.MOLWT(n) / T.MOLWT(n - 1)
                            : 0.0;
  if (mop3 > 2) out.write(kAccumulationHeader);
  const Format& element_line = kElementLine(rs);

  for (int i = 1; i <= rs.n.NEL_a; ++i) {
    P.RES(i) = 0.0;
    const int m = E.MATERIAL(i);
    const double phi = E.POROSITY(i);
    const double S = saturation_at(rs, i, WS);
    const double rho = secpar(rs, i, 1, 4), mu = secpar(rs, i, 1, 3);
    const double L =
        S != 0.0 ? rho * phi * (S - rs.rock.SWIMM(m) + RT.XFERMI(m, n) * rs.rock.SWIMM(m)) : 0.0;
    const SolidFactors sf = solid_factors(rs, i, rho);

    // Mass held, transfers T1..T3 and the sorbed totals, at X and X + raise.
    double M[2] = {0.0, 0.0}, held[2] = {0.0, 0.0};
    double Tk[2][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    if (S != 0.0) {
      for (int c = 0; c < 2; ++c) {
        const double X = E.XTRNEW(i) + (c == 1 ? kRaise : 0.0);
        double o1 = 0, o2 = 0, o3 = 0;
        M[c] = L * X;
        T_SOFI(rs, i, n, sf.r, sf.s, rho, mu, m, 1, X, 1, FLAP2(i, 0).imag(), o1, o2, o3);
        M[c] += o1;
        Tk[c][0] = o3;
        held[c] += o1 + o2;
        if (!sc && RT.NSORTP(m, n, 2) != 0) {
          T_SOFI(rs, i, n, sf.r, sf.s, rho, mu, m, 2, X, 1, FLAP2(i, 1).real(), o1, o2, o3);
          M[c] += o1;
          Tk[c][1] = o3;
          held[c] += o1 + o2;
        }
        if (sc) {
          const double rc =
              L * rs.et.XTR(i, carrier) + rs.et.SORB1(i, carrier) + rs.et.SORB2(i, carrier);
          T_SOFI(rs, i, n, rc, rho * rc, rho, mu, pseudo_rock, 1, X, 1,
                 FLAP2(i, 1).real() + FLAP2(i, 1).imag(), o1, o2, o3);
          // As on the rock: a kinetic amount on the colloid enters through its
          // transfer alone; held as well, it would be counted (and decayed) twice.
          M[c] += o1;
          Tk[c][2] = o3;
        }
      }
    }

    const double f = decay_factor(rs, i, n);
    const double D1 = f * M[0], D2 = f * M[1];
    if (iteration == 1) P.ACCOLD(i) = M[0];
    // The decay at the start of the sub-step is that of the mass it started with.
    const double Dold = f * P.ACCOLD(i);
    const double A1 = M[0] + WDIMP * D1 + WDEXP * Dold;
    const double A2 = M[1] + WDIMP * D2 + WDEXP * Dold;
    if (mop3 > 2) out.write(element_line, E.ELEM(i), A1);
    if (RT.DS(m, n) > 0.0) work.surface_held(i) = cplx(held[0], held[1]);

    double Pin = 0.0;
    if (growth != 0.0) {
      const cplx parent = work.parent_weighted(i);
      const double cbar = sc ? work.parent_carrier(i).real() + work.parent_carrier(i).imag() : 0.0;
      Pin = (L * parent.real() + parent.imag() + cbar) * T.Dt_t(n) * T.ALAMDA(n - 1) * T.MOLWT(n) /
            T.MOLWT(n - 1);
    }
    const double S_end = std::fmin(1.0, E.X1CONV(i));
    P.RES(i) = 1.0e-80 + A1 - P.ACCOLD(i) + Tk[0][0] + Tk[0][1] + Tk[0][2] +
               rho * ratio * phi * (S_end - E.SLOLD(i)) * E.XTRNEW(i) - Pin;

    double diagonal = -(A2 - A1) / kRaise - (Tk[1][0] - Tk[0][0]) / kRaise -
                      (Tk[1][1] - Tk[0][1]) / kRaise - (Tk[1][2] - Tk[0][2]) / kRaise;
    if (phi == 0.0 && rs.NPRIM != 1) diagonal = 1.0;
    append_triad(rs, i, i, diagonal);
  }
}

// The volume factor Dt/V of one end: 0 where no flux may reach it.
double end_factor(const RunState& rs, int e, double Dt) {
  if (e > rs.n.NEL_a || fixed_state(rs, e)) return 0.0;
  return Dt / rs.elem.VOLUME(e);
}

void connection_terms(RunState& rs, int n, double WF, double WS, double ratio) {
  ConnectionTable& C = rs.conn;
  const ElementTable& E = rs.elem;
  const RockTracerTable& RT = rs.rt;
  PrimaryVariables& P = rs.prim;
  RecordFile& out = rs.files.out;
  const int mop3 = rs.par.MOP(3);
  const double Dt = rs.tr.Dt_t(n);
  const Array1<double>& G = rs.sys.RWORK;
  const Format& connection_line = kConnectionLine(rs);
  const Array1<cplx>& surface_held = rs.tracer.time_domain.surface_held;
  // An element whose rock lets nothing diffuse along its surfaces has no totals.
  auto held = [&](int e) {
    return RT.DS(E.MATERIAL(e), n) > 0.0 ? surface_held(e) : cplx(0.0, 0.0);
  };

  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    if (!takes_part(rs, j)) continue;
    const int a = C.IEL1(j), b = C.IEL2(j);
    const bool a_active = a <= rs.n.NEL_a, b_active = b <= rs.n.NEL_a;
    const int ra = E.MATERIAL(a), rb = E.MATERIAL(b);
    const double fa = end_factor(rs, a, Dt), fb = end_factor(rs, b, Dt);
    if (mop3 >= 4) out.write(connection_line, j, E.ELEM(a), E.ELEM(b), fa, fb);

    const double Fw = C.COVLFC(j) * (WF * (C.FLO(j) - C.FLOOLD(j)) + C.FLOOLD(j));
    rs.sys.WORKR2(j) = Fw;
    const double w = C.UPWT(j);
    // Each end's share is scaled by the accessibility of the rock at the other end.
    const double fca = RT.F_C(ra, n), fcb = RT.F_C(rb, n);
    auto carried = [&](double Xa, double Xb) { return w * Xa * fcb + (1.0 - w) * Xb * fca; };

    // Diffusion of the sorbed phase: the distance-weighted harmonic mean of
    // the two ends' effective coefficients.
    const double dsa = RT.DS(ra, n), dsb = RT.DS(rb, n);
    const double Dsurf = dsa != 0.0 || dsb != 0.0
                             ? surface_diffusivity(rs, j, n, saturation_at(rs, a, WS),
                                                   saturation_at(rs, b, WS))
                             : 0.0;

    double F[3];
    for (int k = 0; k < 3; ++k) {
      const double Xa = E.XTRNEW(a) + (k == 1 ? kRaise : 0.0);
      const double Xb = E.XTRNEW(b) + (k == 2 ? kRaise : 0.0);
      const double advective = Fw * carried(Xa, Xb);
      const double dispersive = C.AREA(j) * dispersion_along(rs, j, G, k + 1);
      double surface = 0.0;
      if (dsa != 0.0 || dsb != 0.0) {
        const cplx sa = held(a), sb = held(b);
        const double sigma_a = k == 1 ? sa.imag() : sa.real();
        const double sigma_b = k == 2 ? sb.imag() : sb.real();
        surface = (sigma_b - sigma_a) * C.AREA(j) * Dsurf / (C.DEL1(j) + C.DEL2(j));
      }
      F[k] = advective + dispersive + surface;
      if (mop3 > 8 || (mop3 > 6 && k == 0)) out.write(kFlowTerms, F[k]);
    }
    // The change of the flow over the step carries no tracer of its own.
    const double H =
        ratio * C.COVLFC(j) * (C.FLO(j) - C.FLOOLD(j)) * carried(E.XTRNEW(a), E.XTRNEW(b));
    if (a_active) P.RES(a) -= fa * (F[0] - H);
    if (b_active) P.RES(b) += fb * (F[0] - H);
    if (a_active && b_active) {
      append_triad(rs, a, b, fa * (F[2] - F[0]) / kRaise);
      append_triad(rs, b, a, -fb * (F[1] - F[0]) / kRaise);
    }
    if (a_active) add_to_diagonal(rs, a, fa * (F[1] - F[0]) / kRaise);
    if (b_active) add_to_diagonal(rs, b, -(fb * (F[2] - F[0]) / kRaise));
  }
}

// Rate and mass fraction of tracer n of tabulated source s, the means of
// their values at the two ends of the sub-step. A time outside the table
// (FINDL says so on the listing) leaves both as they stand.
void tabulated_source(RunState& rs, int s, int n, double t_old, double t_new) {
  GenerationTable& g = rs.gen;
  TableSearch& ts = rs.flow.table;
  const int L = std::abs(g.LTAB(s));
  const int64_t o = g.ITABST(s);
  // Tracer k's mass fractions follow the table's times and rates, L to a tracer.
  const int64_t c = int64_t{rs.n.NTRACR} * o + int64_t{L} * (n - 1);
  const bool fractions = g.GTABOPT(s)[0] != ' ';
  double r[2] = {0.0, 0.0}, x[2] = {0.0, 0.0};
  const double t[2] = {t_old, t_new};
  for (int k = 0; k < 2; ++k) {
    ts.TTAB = t[k];
    ts.NTAB = L;
    ts.KTABOK = 16;
    FINDL(rs, o);
    if (ts.KTABOK == 0) return;
    if (rs.par.MOP(12) == 1) {
      r[k] = g.GTRATE(o + ts.KTAB);
      if (fractions) x[k] = g.F3(c + ts.KTAB);
    } else {
      QINTER(rs, r[k], o);
      if (fractions) HINTER(rs, x[k], c, o);
    }
  }
  g.GRATE(s) = (r[0] + r[1]) / 2.0;
  if (fractions && g.GRATE(s) > 0.0) g.QTRAC(s, n) = (x[0] + x[1]) / 2.0;
}

}  // namespace

void QTRACR(RunState& rs, int n, int iteration) {
  static VersionMark mark;
  rs.version(mark, "QTRACR", kSourceVersion);
  GenerationTable& g = rs.gen;
  PrimaryVariables& P = rs.prim;
  const TracerTable& T = rs.tr;
  RecordFile& out = rs.files.out;
  const int mop4 = rs.par.MOP(4);
  if (mop4 > 0) out.write(kSourceHeader, n, T.TRNAME(n), T.NTRDLT(n), iteration);
  const double Dt = T.Dt_t(n);
  const double t_new = T.Time_t(n), t_old = t_new - Dt;
  for (int s = 1; s <= rs.n.NOGN; ++s) {
    const int e = g.IELG(s);
    if (e < 1 || e > rs.n.NEL_a) continue;
    const double f = Dt / rs.elem.VOLUME(e);
    // The layer count of a deliverability well is no time table.
    if (std::abs(g.LTAB(s)) >= 2 && g.IGTYPE(s) != 3) tabulated_source(rs, s, n, t_old, t_new);
    const double q = g.GRATE(s);
    const double X = rs.elem.XTRNEW(e);
    if (q >= 0.0) {
      const double C = g.QTRAC(s, n);
      if (C < 0.0)
        P.RES(e) += f * C;  // a direct tracer mass rate
      else
        P.RES(e) -= f * q * C;
    } else {
      const double here = -f * q * X, raised = -f * q * (X + kRaise);
      P.RES(e) += here;
      add_to_diagonal(rs, e, -((raised - here) / kRaise));
    }
    if (mop4 > 1) out.write(kSourceLine(rs), g.SRCELM(s), g.SOURCE(s), q, q * X);
  }
}

void TMULTI(RunState& rs, int n, double WF, double WS, int iteration, double ratio) {
  static VersionMark mark;
  rs.version(mark, "TMULTI", kVersion);
  TimeDomainWork& work = rs.tracer.time_domain;
  const TracerTable& T = rs.tr;
  if (work.surface_held.size() < rs.n.NEL && !work.surface_held.allocate(rs.n.NEL))
    throw RunStop{1, "mirtal: no memory for the tracers' work arrays"};
  // The shrinking colloid's Brownian diffusion uses the viscosity of the
  // first element. The element speeds are DTNSOR's, at the sub-step's time.
  const bool shrinking_factor = T.I_axess(n) < 0 && T.COLDIN(n) < 0.0 && T.ISHRNK(n) == 1;
  if ((!work.tmulti_started || shrinking_factor) && rs.n.NEL >= 1) {
    rs.trc.VISLIQ = secpar(rs, 1, 1, 3);
    work.tmulti_started = true;
  }
  RecordFile& out = rs.files.out;
  PrimaryVariables& P = rs.prim;
  const int mop3 = rs.par.MOP(3);
  if (mop3 >= 2) out.write(kHeader, n, T.TRNAME(n), T.NTRDLT(n), iteration);

  rs.sys.NZ = 0;
  if (iteration == 1)
    for (int i = 1; i <= rs.n.NEL; ++i) rs.elem.XTRNEW(i) = rs.et.XTR(i, n);
  element_terms(rs, n, WS, iteration, ratio);
  if (rs.n.NOGN != 0) QTRACR(rs, n, iteration);
  GRADX(rs, n, 1);
  connection_terms(rs, n, WF, WS, ratio);
  // The gradients are cleared away; the solvers write the rest of their work
  // area before they read it, as they do after the flow assembly.
  const int64_t used = std::min<int64_t>(3 * rs.NGRWRK, rs.sys.RWORK.size());
  for (int64_t k = 1; k <= used; ++k) rs.sys.RWORK(k) = 0.0;

  const double XRef = T.X_Ref(n);
  const double RE2 = rs.par.RE2;
  const double inf = std::numeric_limits<double>::infinity();
  const Format& element_line = kElementLine(rs);
  StepState& st = rs.step;
  st.RERM = 0.0;
  for (int i = 1; i <= rs.n.NEL_a; ++i) {
    P.RES(i) = P.RES(i) / XRef;
    if (mop3 > 1) out.write(element_line, rs.elem.ELEM(i), P.RES(i));
    const double acc = P.ACCOLD(i);
    const double d = RE2 > std::max(std::fabs(acc), 1.0e-80) ? RE2 : acc;
    const double r = std::fabs(P.RES(i) / d);
    // A residual that is not a number never passes as converged.
    if (!std::isfinite(r)) {
      if (st.RERM != inf) {
        st.RERM = inf;
        st.NER = i;
      }
    } else if (r > st.RERM) {
      st.RERM = r;
      st.NER = i;
    }
  }
  st.KER = 1;
}

}  // namespace mirtal
