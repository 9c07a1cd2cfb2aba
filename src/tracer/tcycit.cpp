// The time-domain tracer executive. The window of one flow step is split
// into sub-steps; each sub-step interpolates the flow field at its own time
// (the weights of IFFACT and ISFACT), builds the dispersion tensor, and
// solves the tracer balance by Newton iteration. A converged sub-step
// commits the dissolved mass fractions and the held amounts; one that fails
// is undone and retried a quarter as long.
#include "tracer/tcycit.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/name_format.h"
#include "flow/balla.h"
#include "flow/eos.h"
#include "flow/step_control.h"
#include "tracer/accfac.h"
#include "tracer/couran.h"
#include "tracer/dchain.h"
#include "tracer/dispersion.h"
#include "tracer/t_sofi.h"
#include "tracer/tmulti.h"
#include "tracer/tout.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'TCYCIT   1.10     14 September 2000',6X,'EXECUTIVE ROUTINE FOR MARCHING IN TIME ',"
    "'IN THE SOLUTE EQUATION')");
const NameFormat kIterationLine(
    "(T4,'Tracer #',I2,': ',A5,': ... Iterating @ [',I6,',',I3,'] - Dt_t = ',1P,E12.5,"
    "', RERM = ',1P,E15.8,'  at element ',A5)",
    "(T4,'Tracer #',I2,': ',A5,': ... Iterating @ [',I6,',',I3,'] - Dt_t = ',1P,E12.5,"
    "', RERM = ',1P,E15.8,'  at element ',A8)");
const NameFormat kStepLine(
    "(T4,'Tracer #',I2,':',A5,' @ ',A5,'-',' NTRDLT =',I5,2X,'NITERT =',I6,2X,'Adjtim =',1P,"
    "E12.5,2X,'Dt_t =',1P,E12.5,2X,'DX =',1P,E12.5,2X,'X =',1P,E12.5)",
    "(T4,'Tracer #',I2,':',A5,' @ ',A8,'-',' NTRDLT =',I5,2X,'NITERT =',I6,2X,'Adjtim =',1P,"
    "E12.5,2X,'Dt_t =',1P,E12.5,2X,'DX =',1P,E12.5,2X,'X =',1P,E12.5)");
const Format kCutback(
    "(T1,'=>=>=>=>=>=>=> ',7('Dt_t Cutback - '),/,T3,'After ',I2,"
    "' Newtonian iterations in TCYCIT, ','RERM = ',1P,E15.8,' - The new Dt_t = ',1P,E15.8)");
const Format kGiveUp(
    "(/,/,' NO CONVERGENCE OF TRACER #',I2,' (',A5,') AFTER ',I2,' CUTBACKS OF Dt_t',/,"
    "' AT Time_t = ',1P,E15.8,' SECONDS   RERM = ',1P,E15.8,'   LAST Dt_t = ',1P,E15.8,/,/,"
    "' !!!!!!!!!! STOP EXECUTION !!!!!!!!!!')");

// The sub-steps of length dt in the time R: the whole ones, and one more for
// a remainder of a millisecond or more.
double substep_count(double R, double dt) {
  const double whole = std::floor(R / dt);
  return R - whole * dt < 0.001 ? whole : whole + 1.0;
}

// The base of the interpolation weights of one option (0: middle of the
// sub-step, 1: its end, 2: middle of the flow step, 3: its end) for q
// sub-steps in the time left. An option outside them is taken as 0, also in
// the run state.
double weight_base(int& option, double q) {
  switch (option) {
    case 0: return 0.5 / q;
    case 1: return 1.0 / q;
    case 2: return 0.5;
    case 3: return 1.0;
    default: option = 0; return 0.5 / q;
  }
}

// The weight of sub-step k (from 1) of the time left. A sub-step cut to
// end the window (share of a whole one) is weighted at its own middle or end.
double weight_at(int option, double base, double k, double share) {
  if (option == 0) return share == 1.0 ? (2.0 * k - 1.0) * base : (2.0 * k - 2.0 + share) * base;
  if (option == 1) return share == 1.0 ? k * base : (k - 1.0 + share) * base;
  return base;
}

bool is_parent(const RunState& rs, int n) {
  return rs.tr.PCTYPE(n) == "P" && rs.tr.ALAMDA(n) > 1.0e-20;
}
bool is_daughter(const RunState& rs, int n) {
  return rs.tr.PCTYPE(n) == "D" && n > 1 && rs.tr.ALAMDA(n - 1) > 1.0e-20;
}

// What an attempt at a sub-step changes before its Newton loop, kept so that
// a cut-back can undo it: the injected mass fractions and the reference
// values of the carried chains.
struct Undo {
  RunState& rs;
  bool carrier;
  void save() {
    TimeDomainWork& w = rs.tracer.time_domain;
    const int nt = rs.n.NTRACR;
    for (int s = 1; s <= rs.n.NOGN; ++s)
      for (int t = 1; t <= nt; ++t)
        w.QTRAC_before[size_t(s - 1) * nt + size_t(t - 1)] = rs.gen.QTRAC(s, t);
    for (int t = 1; t <= nt; ++t) {
      w.X_Ref_before[size_t(t - 1)] = rs.tr.X_Ref(t);
      w.XRATIO_before[size_t(t - 1)] = rs.tr.XRATIO(t);
    }
  }
  void restore() {
    TimeDomainWork& w = rs.tracer.time_domain;
    const int nt = rs.n.NTRACR;
    for (int s = 1; s <= rs.n.NOGN; ++s)
      for (int t = 1; t <= nt; ++t)
        rs.gen.QTRAC(s, t) = w.QTRAC_before[size_t(s - 1) * nt + size_t(t - 1)];
    for (int t = 1; t <= nt; ++t) {
      rs.tr.X_Ref(t) = w.X_Ref_before[size_t(t - 1)];
      rs.tr.XRATIO(t) = w.XRATIO_before[size_t(t - 1)];
    }
    // The carried solutes everywhere hold their reference value.
    if (carrier)
      for (int j = rs.trc.NCOLCA + 1; j <= rs.trc.NCOLCA + rs.trc.NSOLCA; ++j)
        for (int i = 1; i <= rs.n.NEL; ++i) rs.et.XTR(i, j) = rs.tr.X_Ref(j);
  }
};

// The work storage of the run, and a daughter's copy of its parent's amounts.
void prepare(RunState& rs, int n) {
  TimeDomainWork& w = rs.tracer.time_domain;
  const int nel = rs.n.NEL > 0 ? rs.n.NEL : 1;
  if (w.parent_weighted.size() < nel) {
    if (!w.parent_weighted.allocate(nel) || !w.parent_carrier.allocate(nel))
      throw RunStop{1, "mirtal: no memory for the tracers' work arrays"};
  }
  const size_t sources = size_t(rs.n.NOGN) * size_t(rs.n.NTRACR);
  if (w.QTRAC_before.size() != sources) w.QTRAC_before.assign(sources, 0.0);
  if (w.X_Ref_before.size() != size_t(rs.n.NTRACR)) {
    w.X_Ref_before.assign(size_t(rs.n.NTRACR), 0.0);
    w.XRATIO_before.assign(size_t(rs.n.NTRACR), 0.0);
  }
  if (rs.tr.PCTYPE(n) != "D") return;
  for (int i = 1; i <= rs.n.NEL; ++i) {
    w.parent_weighted(i) = rs.lap.FLAP2(i, 2);
    w.parent_carrier(i) = rs.lap.FLAP2(i, 3);
  }
}

// A colloid that shrinks as it decays: its diameter at the sub-step's end,
// and the accessibility and velocity factors that follow from it.
void shrink(RunState& rs, int n) {
  TracerTable& T = rs.tr;
  T.COLDIA(n) = std::fabs(T.COLDIN(n)) * std::exp(-T.ALAMDA(n) * T.Time_t(n) / 3.0);
  const int64_t rocks = rs.dims.NROKMX;
  for (int m = 1; m <= rocks; ++m)
    if (std::fabs(rs.rock.SIGLNDP(m)) > 1.0e-10) rs.rt.F_C(m, n) = ACCFAC(rs, T.COLDIA(n), m);
  if (T.I_axess(n) >= 0) return;
  for (int m = 1; m <= rocks; ++m) {
    // A rock without a pore diameter gives no factor of its own.
    if (!(rs.rock.PORDIA(m) > 0.0)) continue;
    const double x = T.COLDIA(n) / rs.rock.PORDIA(m);
    rs.rt.COVLFA(m, n) = 1.0 + x - x * x / 2.0;
  }
}

// The injected mass fractions that decay with the tracer (option "D").
void decay_injections(RunState& rs, int n, double dt) {
  GenerationTable& g = rs.gen;
  const TracerTable& T = rs.tr;
  const bool parent = is_parent(rs, n);
  if (!parent && !is_daughter(rs, n)) return;
  for (int s = 1; s <= rs.n.NOGN; ++s) {
    if (!(g.GRATE(s) >= 0.0) || g.QCONC(s) != "D") continue;
    if (parent)
      g.QTRAC(s, n) = g.QTRAC(s, n) / (1.0 + T.ALAMDA(n) * dt);
    else
      g.QTRAC(s, n) =
          (g.QTRAC(s, n) + g.QTRAC(s, n - 1) * T.ALAMDA(n - 1) * dt * T.MOLWT(n) / T.MOLWT(n - 1)) /
          (1.0 + T.ALAMDA(n) * dt);
  }
}

// The inactive boundary elements that decay, at the end of the sub-step.
void decay_boundaries(RunState& rs, int n, double dt) {
  const TracerTable& T = rs.tr;
  const double WDEXP = rs.trc.WDEXP, WDIMP = rs.trc.WDIMP;
  const double lambda = T.ALAMDA(n);
  const bool parent = is_parent(rs, n);
  if (!parent && !is_daughter(rs, n)) return;
  for (int i = rs.n.NEL_a + 1; i <= rs.n.NEL; ++i) {
    if (!decaying_cell(rs, i)) continue;
    const double X = rs.et.XTR(i, n);
    if (parent) {
      rs.elem.XTRNEW(i) = X * (1.0 - WDEXP * lambda * dt) / (1.0 + WDIMP * lambda * dt);
    } else {
      const double P = rs.tracer.time_domain.parent_weighted(i).real();
      rs.elem.XTRNEW(i) = (X * (1.0 - WDEXP * lambda * dt) +
                           P * T.ALAMDA(n - 1) * dt * T.MOLWT(n) / T.MOLWT(n - 1)) /
                          (1.0 + WDIMP * lambda * dt);
    }
  }
}

// The Newton iterations of one attempt; the iterations it took, or 0 when
// it failed.
int newton(RunState& rs, int n, const TracerCalls& calls, double WF, double WS, double dt) {
  TracerTable& T = rs.tr;
  StepState& st = rs.step;
  Array2<cplx>& FLAP2 = rs.lap.FLAP2;
  const bool sc = T.TRTYPE(n) == "SC";
  const double XRef = T.X_Ref(n);
  const int stride = rs.NPRIM;
  const int noittr = rs.trc.NOITTR;
  for (int iteration = 1;; ++iteration) {
    if (iteration == 1) {
      for (int i = 1; i <= rs.n.NEL; ++i) {
        FLAP2(i, 0) = cplx(rs.et.XTR(i, n), rs.et.SORB1(i, n));
        // What a solute holds on its carrier at the sub-step's start is its
        // own last pair: column 3 is shared, and every other tracer's commit
        // (its carrier's, first in each window) writes it; it is also
        // weighted between two sub-steps rather than a held amount.
        FLAP2(i, 1) = sc ? rs.lap.FLAP(i, n) : cplx(rs.et.SORB2(i, n), 0.0);
        rs.prim.DX(int64_t(i - 1) * stride + 1) = 0.0;
        rs.prim.DX(int64_t(i - 1) * stride + 2) = 0.0;
        rs.elem.DXTR(i) = 0.0;
      }
    }
    calls.TMULTI(rs, n, WF, WS, iteration, dt / st.DELTEX);
    if (st.RERM <= rs.par.RE1 && iteration > 1) return iteration;
    T.NITERT(n) += 1;
    if (rs.par.MOP(1) != 0 && rs.n.NEL >= 1) {
      rs.files.out.write(kIterationLine(rs), n, T.TRNAME(n), T.NTRDLT(n), iteration, dt, st.RERM,
                         rs.elem.ELEM(residual_element(rs)));
    }
    calls.LINEQ(rs, 1, kRestoreCopy);
    if (st.IFAIL != 0) {
      // The flow executive must not see the tracer's failed solve.
      st.IFAIL = 0;
      return -iteration;
    }
    bool finite = true;
    for (int i = 1; i <= rs.n.NEL_a; ++i) {
      rs.elem.DXTR(i) = rs.prim.DX(int64_t(i - 1) * stride + 1) * XRef;
      rs.elem.XTRNEW(i) = rs.et.XTR(i, n) + rs.elem.DXTR(i);
      finite = finite && std::isfinite(rs.elem.XTRNEW(i));
    }
    if (!finite) return -iteration;
    decay_boundaries(rs, n, dt);
    if (iteration >= noittr) return -iteration;
  }
}

// A converged sub-step: the new mass fractions, the held amounts, and the
// decay-weighted amounts that a daughter reads.
void commit(RunState& rs, int n, double WS) {
  TracerTable& T = rs.tr;
  ElementTable& E = rs.elem;
  ElementTracerTable& ET = rs.et;
  Array2<cplx>& FLAP2 = rs.lap.FLAP2;
  Array2<cplx>& FLAP = rs.lap.FLAP;
  const double WDEXP = rs.trc.WDEXP, WDIMP = rs.trc.WDIMP;
  const std::string& B = rs.trc.BoundB;
  const bool boundaries_decay =
      (B == "DT" || (!B.empty() && B[0] == 'V')) && (is_parent(rs, n) || is_daughter(rs, n));
  const int last = boundaries_decay ? rs.n.NEL : rs.n.NEL_a;
  const bool sc = T.TRTYPE(n) == "SC";
  const int carrier = sc ? T.NADDID(n) : 0;
  const int pseudo_rock = static_cast<int>(rs.dims.NROKMX);
  T.DXTMAX(n) = 0.0;
  T.XTMAX(n) = 0.0;

  for (int i = 1; i <= last; ++i) {
    if (E.XTRNEW(i) < 1.0e-99) E.XTRNEW(i) = 0.0;
    const double weighted = WDIMP * E.XTRNEW(i) + WDEXP * ET.XTR(i, n);
    ET.XTR(i, n) = E.XTRNEW(i);
    double S1 = 0.0, S2 = 0.0, C1 = 0.0, C2 = 0.0;
    if (i <= rs.n.NEL_a) {
      if (std::fabs(E.DXTR(i)) > T.DXTMAX(n)) {
        T.DXTMAX(n) = std::fabs(E.DXTR(i));
        T.NDXTMX(n) = i;
      }
      if (E.XTRNEW(i) > T.XTMAX(n)) {
        T.XTMAX(n) = E.XTRNEW(i);
        T.NXTMAX(n) = i;
      }
      const double phi = E.POROSITY(i);
      const int m = E.MATERIAL(i);
      const double rho = secpar(rs, i, 1, 4), mu = secpar(rs, i, 1, 3);
      const SolidFactors sf = solid_factors(rs, i, rho);
      const double X = ET.XTR(i, n);
      double o1 = 0, o2 = 0, o3 = 0;
      T_SOFI(rs, i, n, sf.r, sf.s, rho, mu, m, 1, X, 0, FLAP2(i, 0).imag(), o1, o2, o3);
      S1 = o1 + o2;
      if (!sc && rs.rt.NSORTP(m, n, 2) != 0) {
        T_SOFI(rs, i, n, sf.r, sf.s, rho, mu, m, 2, X, 0, FLAP2(i, 1).real(), o1, o2, o3);
        S2 = o1 + o2;
      }
      if (sc) {
        const double swimm = rs.rock.SWIMM(m);
        const double S = saturation_at(rs, i, WS) - swimm + rs.rt.XFERMI(m, n) * swimm;
        const double r1 = phi * rho * S * ET.XTR(i, carrier);
        T_SOFI(rs, i, n, r1, rho * r1, rho, mu, pseudo_rock, 1, X, 0, FLAP2(i, 1).real(), o1, o2,
               o3);
        C1 = o1 + o2;
        const double r2 = ET.SORB1(i, carrier) + ET.SORB2(i, carrier);
        T_SOFI(rs, i, n, r2, rho * r2, rho, mu, pseudo_rock, 1, X, 0, FLAP2(i, 1).imag(), o1, o2,
               o3);
        C2 = o1 + o2;
      }
      S1 = std::fmax(S1, 0.0);
      S2 = std::fmax(S2, 0.0);
      C1 = std::fmax(C1, 0.0);
      C2 = std::fmax(C2, 0.0);
    }
    FLAP2(i, 2) = cplx(weighted, WDIMP * (S1 + S2) + WDEXP * (ET.SORB1(i, n) + ET.SORB2(i, n)));
    FLAP2(i, 3) =
        cplx(WDIMP * C1 + WDEXP * FLAP(i, n).real(), WDIMP * C2 + WDEXP * FLAP(i, n).imag());
    ET.SORB1(i, n) = S1 < 1.0e-99 ? 0.0 : S1;
    ET.SORB2(i, n) = S2 < 1.0e-99 ? 0.0 : S2;
    FLAP(i, n) = cplx(C1, C2);
  }
  // The boundary elements this tracer holds unchanged: a decaying daughter
  // grows from what it holds there, not from what an earlier tracer left.
  for (int i = last + 1; i <= rs.n.NEL; ++i)
    FLAP2(i, 2) = cplx(ET.XTR(i, n), ET.SORB1(i, n) + ET.SORB2(i, n));
}

// The next step limit of the tracer, also when the run has no end time.
std::string finish(RunState& rs, int n) {
  if (rs.par.TIMAX == 0.0 || rs.tr.Time_t(n) < rs.par.TIMAX) COURAN_DTMAX(rs, 0, 2, n);
  return "";
}

std::string give_up(RunState& rs, int n, int cutbacks, double dt) {
  const TracerTable& T = rs.tr;
  rs.files.out.write(kGiveUp, n, T.TRNAME(n), cutbacks, T.Time_t(n), rs.step.RERM, dt);
  char text[256];
  std::snprintf(text, sizeof text,
                "mirtal: tracer %d (%.5s) does not converge at Time_t = %.8E s (RERM = %.8E) "
                "after %d cut-backs of its step",
                n, std::string(T.TRNAME(n)).c_str(), T.Time_t(n), rs.step.RERM, cutbacks);
  return text;
}

}  // namespace

TracerCalls tracer_calls() {
  TracerCalls c;
  c.DTNSOR = DTNSOR;
  c.TMULTI = TMULTI;
  c.LINEQ = LINEQ;
  c.TOUT = TOUT;
  return c;
}

std::string TCYCIT(RunState& rs, int n, const TracerCalls& calls) {
  static VersionMark mark;
  rs.version(mark, "TCYCIT", kVersion);
  TracerTable& T = rs.tr;
  TracerOptions& o = rs.trc;
  StepState& st = rs.step;
  prepare(rs, n);

  const double DELTEX = st.DELTEX;
  const double E = T.Time_t(n) + DELTEX;
  const bool steady = st.FLOWST == "steady";
  double Dt = DELTEX, q = 1.0, count = 1.0;
  if (steady) {
    o.IFFACT = 3;
    o.ISFACT = 3;
  } else if (T.DTMAX(n) < DELTEX) {
    // No step at all is allowed: the tracer stays where it is.
    if (!(T.DTMAX(n) > 0.0)) return finish(rs, n);
    count = substep_count(DELTEX, T.DTMAX(n));
    Dt = DELTEX / count;
    q = count;
  }
  double baseF = 1.0, baseS = 1.0;
  auto bases = [&] {
    if (steady) return;
    baseS = weight_base(o.ISFACT, q);
    baseF = weight_base(o.IFFACT, q);
  };
  bases();
  T.Dt_t(n) = Dt;

  const bool carrier = o.KCOLCA == 1 && n == o.NCOLCA;
  Undo undo{rs, carrier};
  Landing landing;
  double k = 1.0;
  int cutbacks = 0;
  for (;;) {
    if (T.NTRDLT(n) >= o.MXTRDT) return "";
    // The sub-step that ends the counted ones, or would pass the window
    // end, ends there.
    const double t0 = T.Time_t(n);
    double dt = Dt;
    if ((k >= count || t0 + Dt > E) && t0 + Dt != E) {
      dt = E - t0;
      land_on(landing, t0, dt, E);
    }
    T.NTRDLT(n) += 1;
    T.Time_t(n) = step_end(landing, t0, dt);
    T.Dt_t(n) = dt;

    undo.save();
    if (carrier) carry_chains(rs, dt);
    const double share = dt / Dt;
    const double WF = steady ? 1.0 : weight_at(o.IFFACT, baseF, k, share);
    const double WS = steady ? 1.0 : weight_at(o.ISFACT, baseS, k, share);
    if (T.ISHRNK(n) == 1 && T.COLDIN(n) < 0.0) shrink(rs, n);
    calls.DTNSOR(rs, n, WF, WS);
    decay_injections(rs, n, dt);

    const int iterations = newton(rs, n, calls, WF, WS, dt);
    if (iterations <= 0) {
      undo.restore();
      T.Time_t(n) = t0;
      T.NTRDLT(n) -= 1;
      // A quarter of the attempt, also of one cut to end the window.
      const double shorter = reduced_step(dt, 4.0);
      if (cutbacks >= kMaxCutbacks || shorter < kShortestSubstep * DELTEX) {
        T.Dt_t(n) = dt;
        return give_up(rs, n, cutbacks, dt);
      }
      rs.files.out.write(kCutback, -iterations, st.RERM, shorter);
      ++cutbacks;
      Dt = shorter;
      const double R = E - T.Time_t(n);
      q = R / Dt;
      count = substep_count(R, Dt);
      bases();
      T.Dt_t(n) = Dt;
      k = 1.0;
      continue;
    }

    commit(rs, n, WS);
    const int e = line_element(rs);
    rs.files.out.write(kStepLine(rs), n, T.TRNAME(n), rs.elem.ELEM(e), T.NTRDLT(n), T.NITERT(n),
                       T.Time_t(n), dt, rs.elem.DXTR(e), rs.et.XTR(e, n));
    if (rs.par.KDATA >= 10) {
      calls.TOUT(rs, n);
      BALLA(rs, 0, 0.0, 0);
    }
    if (T.Time_t(n) >= E) break;
    const double R = E - T.Time_t(n);
    if (R >= 1.0e-4 && iterations <= 4) {
      Dt = std::fmin(grown_step(Dt, iterations, 4, 2.0), R);
      q = R / Dt;
      count = substep_count(R, Dt);
      bases();
      T.Dt_t(n) = Dt;
      k = 1.0;
    } else {
      k += 1.0;
      if (k > count) break;
    }
  }
  return finish(rs, n);
}

}  // namespace mirtal
