// Flow assembly. The water balance of an element has no storage term: its
// residual is the net outflow over the step (scaled by DELFOR over the
// volume) plus the sources, and every diagonal of the Jacobian starts at 1.0.
// Each connection evaluates its mass flux three times: at the iterate, with
// the first element's primary variable incremented, and with the second
// element's incremented; the differences over XINC are the derivatives.
#include "flow/multi.h"

#include <cmath>
#include <limits>

#include "common/run_state.h"
#include "common/veloc_layout.h"
#include "flow/eos.h"
#include "flow/qu.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'MULTI    1.5 PM    9 December  1998',6X,'special version for ZANT: sat/unsat. flow; "
    "random k',/,47X,'gravity flow only (no Pcap) at connections where ',/,47X,'rock densities "
    "are LE 0; fracture-matrix interactions')");
const Format kHeader(
    "(/,' $$$$$$$$$$ SUBROUTINE MULTI $$$$$$$$$$','   ---   [KCYC,ITER] = [',I4,',',I3,']',/)");
const Format kAccumulationHeader(
    "(' ===== ACCUMULATION TERMS =====   MASS BALANCES FIRST,',' ENERGY BALANCE LAST',/)");
const Format kElementLine8("('       AT ELEMENT *',A8,'*   ',8(1X,E12.6))");
const Format kElementLine5("('       AT ELEMENT *',A5,'*   ',8(1X,E12.6))");
const Format kConnectionLine8(
    "(/,' ***** CONNECTION #',I5,'   ELEMENTS (',A8,',',A8,')  ***  (DELT/V1) = ',E12.6,'   "
    "(DELT/V2) = ',E12.6)");
const Format kConnectionLine5(
    "(/,' ***** CONNECTION #',I5,'   ELEMENTS (',A5,',',A5,')  ***  (DELT/V1) = ',E12.6,'   "
    "(DELT/V2) = ',E12.6)");
const Format kFluxNumber("(/,'   *** FLUX NO.',I3,'  SECONDARY INDICES (',I5,',',I5,')')");
const Format kFluxPermeabilities(
    "(9X,'NP =',I2,'     SECONDARY INDICES (',I5,',',I5,')',15X,'    PER1 = ',E12.6,' PER2= ',"
    "E12.6,'   PERI = ',E12.6)");
const Format kFluxElement1(
    "('       S1   = ',E12.6,'  REL1 = ',E12.6,'  VIS1 = ',E12.6,'  RHO1 = ',E12.6,'  H1 = ',"
    "E12.6,'  PCAP1 = ',E12.6)");
const Format kFluxElement2(
    "('       S2   = ',E12.6,'  REL2 = ',E12.6,'  VIS2 = ',E12.6,'  RHO2 = ',E12.6,'  H2 = ',"
    "E12.6,'  PCAP2 = ',E12.6)");
const Format kFluxMobility(
    "('       DMOBI= ',E12.6,'  RHOX = ',E12.6,'    DR = ',E12.6,'  FNPM = ',E12.6)");
const Format kFluxTerms("('     * FLOW TERMS',8(1X,E12.6))");
const Format kResidualHeader(
    "(/,' ===== RESIDUALS =====   MASS BALANCES FIRST,',' ENERGY BALANCE LAST',/)");

// Flux evaluations per connection: at the iterate, with the first element's
// and with the second element's primary variable incremented.
constexpr int kNFLXEV = 3;

// The slots of one parameter set that the flux reads, in place in SECPAR.
struct Set {
  const double* v;
  double S() const { return v[0]; }
  double kr() const { return v[1]; }
  double mu() const { return v[2]; }
  double rho() const { return v[3]; }
  double h() const { return v[4]; }
  double p() const { return v[5]; }
  double Xw() const { return v[6]; }
};

struct Sets {
  const Array1<double>& sec;
  int64_t stride, nspar;
  int64_t offset(int el, int set) const {
    return int64_t(el - 1) * stride + int64_t(set - 1) * nspar;
  }
  Set load(int el, int set) const {
    const int64_t b = offset(el, set);
    (void)sec(b + 7);  // the whole set lies in the table
    return {&sec(b + 1)};
  }
};

inline void append_triad(RunState& rs, int row, int col, double value) {
  SparseSystem& s = rs.sys;
  const int64_t k = ++s.NZ;
  s.IRN(k) = row;
  if (rs.IPATRN == 0)
    s.ICN(k) = col;
  else
    s.IWORK(k) = col;
  s.CO(k) = value;
}

void read_flow_field(RunState& rs) {
  ConnectionTable& c = rs.conn;
  FlowRecord r;
  for (int i = 1; i <= rs.n.NCON; ++i) {
    veloc_file::read_connection(rs.files.VELOC, r);
    c.FLO(i) = r.FLO;
    c.VEL(i) = r.VEL;
    c.FLUXD(i) = r.FLUXD;
    c.AREA(i) = r.AREA;
    c.UPWT(i) = r.UPWT;
  }
  rs.step.NER = 1;
  rs.step.RERM = 0.0;
}

void connection_terms(RunState& rs, double DELFOR) {
  const Counts& n = rs.n;
  ConnectionTable& C = rs.conn;
  const ElementTable& E = rs.elem;
  const RockTable& R = rs.rock;
  PrimaryVariables& P = rs.prim;
  RecordFile& out = rs.files.out;
  const Sets sets{rs.sec.SECPAR, int64_t(rs.NPSET) * rs.NSPAR, rs.NSPAR};
  const int mop3 = rs.par.MOP(3), mop11 = rs.par.MOP(11), mop18 = rs.par.MOP(18);
  const int flag = rs.flow.assembly.upstream_flag;
  const bool ipmod = rs.flow.props.IPMOD != 0;
  const bool ext2 = rs.MESHX == "ext2";
  const double GF = rs.par.GF, WUP = rs.par.WUP;
  double C3 = 0.0;  // interaction coefficient of ISOT -3, carried from connection to connection

  for (int i = 1; i <= n.NCON; ++i) {
    const int e1 = C.IEL1(i), e2 = C.IEL2(i);
    // An element number outside the tables (from a damaged index block)
    // counts as no element.
    if (e1 < 1 || e2 < 1 || e1 > n.NEL || e2 > n.NEL) continue;
    const bool a1 = e1 <= n.NEL_a, a2 = e2 <= n.NEL_a;
    if (!a1 && !a2) continue;

    const double DEL1 = C.DEL1(i), DEL2 = C.DEL2(i);
    const double D = DEL1 + DEL2;
    const double w1 = DEL2 / D, w2 = 1.0 - w1;
    const int r1 = E.MATERIAL(e1), r2 = E.MATERIAL(e2);
    const int isot = C.ISOT(i);
    // Direction codes 0 and above 3 name no direction: x, as for the
    // negative codes other than -2.
    const int d = isot >= 1 && isot <= 3 ? isot : (isot == -2 ? 3 : 1);
    const double g = C.BETA(i) * GF;
    const double A0 = C.AREA0(i);
    const double c1 = a1 ? DELFOR / E.VOLUME(e1) : 0.0;
    const double c2 = a2 ? DELFOR / E.VOLUME(e2) : 0.0;
    if (mop3 >= 4)
      out.write(ext2 ? kConnectionLine8 : kConnectionLine5, i, E.ELEM(e1), E.ELEM(e2), c1, c2);

    const Set u1 = sets.load(e1, 1), u2 = sets.load(e2, 1);
    const Set v1 = sets.load(e1, 2), v2 = sets.load(e2, 2);
    double k1b = R.PER(d, r1), k2b = R.PER(d, r2);
    if (ipmod) {
      k1b *= permeability_modifier(E.PM(e1));
      k2b *= permeability_modifier(E.PM(e2));
    }
    const double den = w1 * k1b + w2 * k2b;
    const double kh = den != 0.0 ? k1b * k2b / den : 0.0;
    const bool pressure_driven = R.DROK(r1) > 0.0 && R.DROK(r2) > 0.0;
    // The unperturbed potential gradient decides every upstream choice.
    double wr0 = u1.rho() != 0.0 ? 0.5 : 0.0;
    if (u2.rho() == 0.0) wr0 = 1.0;
    const double rhog0 = wr0 * u1.rho() + (1.0 - wr0) * u2.rho();
    const double DP0 = pressure_driven ? (u2.p() - u1.p()) / D - g * rhog0 : -g * rhog0;

    double F[4] = {0.0, 0.0, 0.0, 0.0};
    double phiS1 = 0.0;  // pore-volume weight of evaluation 1; 0 when it carried no flux
    for (int m = 1; m <= kNFLXEV; ++m) {
      const Set& s1 = m == 2 ? v1 : u1;
      const Set& s2 = m == 3 ? v2 : u2;
      F[m] = 0.0;
      if ((mop3 >= 6 && m == 1) || mop3 >= 8)
        out.write(kFluxNumber, m, sets.offset(e1, m == 2 ? 2 : 1), sets.offset(e2, m == 3 ? 2 : 1));
      double k1 = k1b, k2 = k2b;
      if (m == 1) {
        C.VEL(i) = 0.0;
        C.FLUXD(i) = 0.0;
      }
      double kr1 = s1.kr(), kr2 = s2.kr();
      if ((kr1 == 0.0 && kr2 == 0.0) || k1 == 0.0 || k2 == 0.0) {
        if (m == 1) C.FLO(i) = 0.0;
        continue;
      }
      double wr = s1.rho() != 0.0 ? 0.5 : 0.0;
      if (s2.rho() == 0.0) wr = 1.0;
      const double rhog = wr * s1.rho() + (1.0 - wr) * s2.rho();
      const double DP = pressure_driven ? (s2.p() - s1.p()) / D - g * rhog : -g * rhog;
      // Nothing flows out of an upstream element that holds no water.
      if ((DP0 > 0.0 && s2.S() == 0.0) || (DP0 < 0.0 && s1.S() == 0.0)) {
        if (m == 1) C.FLO(i) = 0.0;
        continue;
      }
      double wu = flag == 1 ? wr : (DP0 > 0.0 ? 1.0 - WUP : WUP);
      if (s1.rho() == 0.0) wu = 0.0;
      if (s2.rho() == 0.0) wu = 1.0;
      if (DEL1 == 0.0 && kr1 == 0.0) kr1 = kr2;
      if (DEL2 == 0.0 && kr2 == 0.0) kr2 = kr1;

      const bool up2 = DP0 > 0.0;  // the second element is upstream
      double f = 1.0;
      switch (isot) {
        case -1:
          f = up2 ? s2.S() : s1.S();
          break;
        case -2:
          if (k1 > k2) {
            k1 = k2 * kr2 / (kr1 + 1e-6);
            if (DEL1 == 0.0 && kr1 == 0.0) kr1 = kr2;
          } else {
            k2 = k1 * kr1 / (kr2 + 1e-6);
            if (DEL2 == 0.0 && kr2 == 0.0) kr2 = kr1;
          }
          break;
        case -3:
          if (E.PM(e1) > 0.0)
            C3 = R.RP(7, r1);
          else if (E.PM(e2) > 0.0)
            C3 = R.RP(7, r2);
          f = (up2 ? kr2 : kr1) * C3;
          break;
        case -4:
          f = up2 ? kr2 : kr1;
          break;
        case -7:
          if (E.PM(e1) > 0.0)
            f = R.PER(3, r1) * 9.8066e6 * kr1 / s1.mu() / 0.0098;
          else if (E.PM(e2) > 0.0)
            f = R.PER(3, r2) * 9.8066e6 * kr2 / s2.mu() / 0.0098;
          break;
        case -8: {
          const double s = up2 ? s2.S() : s1.S();
          if (E.PM(e1) > 1.0)
            f = R.PER(3, r1) * 9.8066e6 * kr1 / s1.mu() * s / 0.0098;
          else if (E.PM(e2) > 0.0)
            f = R.PER(3, r2) * 9.8066e6 * kr2 / s2.mu() * s / 0.0098;
          else
            f = s;
          break;
        }
        case -9:
          if (E.PM(e1) > 0.0)
            f = R.RP(6, r1);
          else if (E.PM(e2) > 0.0)
            f = R.RP(6, r2);
          break;
        case -10: {
          // Effective saturation of the upstream element; below its residual
          // saturation it holds no mobile water (0, not a power of a negative).
          int re = 0;
          double S = 0.0;
          if (DP0 >= 0.0 && DEL1 >= DEL2) {
            re = r2;
            S = s2.S();
          } else if (DP0 < 0.0 && DEL2 >= DEL1) {
            re = r1;
            S = s1.S();
          }
          if (re != 0) {
            const double Sr = R.RP(2, re);
            double Se = (S - Sr) / (1.0 - Sr);
            if (Se < 0.0) Se = 0.0;
            f = std::pow(Se, R.PCPAR(6, re) + 1.0);
          }
          break;
        }
        default:
          break;
      }

      double k = mop11 <= 1 ? (up2 ? k2 : k1) : kh;
      if (DEL1 == 0.0) k = k2;
      if (DEL2 == 0.0) k = k1;
      double lam = 0.0;
      if (mop11 == 4) {
        const double l1 = k1 * kr1 / s1.mu(), l2 = k2 * kr2 / s2.mu();
        const double dl = w1 * l1 + w2 * l2;
        lam = dl != 0.0 ? l1 * l2 / dl : 0.0;
      } else {
        lam = (wu * kr1 / s1.mu() + (1.0 - wu) * kr2 / s2.mu()) * k;
      }
      if (m == 1) {
        phiS1 = E.POROSITY(e1) * s1.S() * wu + E.POROSITY(e2) * s2.S() * (1.0 - wu);
        if (phiS1 != 0.0) {
          C.VEL(i) = DP * lam / phiS1;
          C.FLUXD(i) = DP * lam;
        }
      }
      const double rhoF = mop18 == 0 || s1.S() == 0.0 || s2.S() == 0.0
                              ? wu * s1.rho() + (1.0 - wu) * s2.rho()
                              : rhog;
      C.AREA(i) = f * A0;
      C.UPWT(i) = wu;
      const double q = phiS1 != 0.0 ? DP * lam * f * A0 * rhoF : 0.0;
      F[m] = q * (wu * s1.Xw() + (1.0 - wu) * s2.Xw());
      if (m == 1) C.FLO(i) = q;
      if ((mop3 >= 7 && m == 1) || mop3 >= 9) {
        out.write(kFluxPermeabilities, 1, sets.offset(e1, m == 2 ? 2 : 1),
                  sets.offset(e2, m == 3 ? 2 : 1), k1, k2, k);
        out.write(kFluxElement1, s1.S(), s1.kr(), s1.mu(), s1.rho(), s1.h(), s1.p());
        out.write(kFluxElement2, s2.S(), s2.kr(), s2.mu(), s2.rho(), s2.h(), s2.p());
        out.write(kFluxMobility, lam, rhoF, DP, q);
        out.write(kFluxTerms, F[m], 0.0);
      }
    }

    const double F1 = F[1], F2 = F[2], F3 = F[3];
    if (a1) P.RES(e1) = P.RES(e1) - c1 * F1;
    if (a2) P.RES(e2) = P.RES(e2) + c2 * F1;
    const double xi1 = a1 ? P.XINC(int64_t(e1 - 1) * rs.NPRIM + 1) : 0.0;
    const double xi2 = a2 ? P.XINC(int64_t(e2 - 1) * rs.NPRIM + 1) : 0.0;
    if (a1 && a2) {
      append_triad(rs, e1, e2, c1 * (F3 - F1) / xi2);
      append_triad(rs, e2, e1, -c2 * (F2 - F1) / xi1);
    }
    if (a1) rs.sys.CO(e1) = rs.sys.CO(e1) + c1 * (F2 - F1) / xi1;
    if (a2) rs.sys.CO(e2) = rs.sys.CO(e2) - c2 * (F3 - F1) / xi2;
  }
}

}  // namespace

void MULTI(RunState& rs, int mode, double DELFOR) {
  AssemblyState& as = rs.flow.assembly;
  if (!as.multi_started) {
    rs.version("MULTI", kVersion);
    as.upstream_flag = rs.par.MOP(11) % 2;
    for (int i = 1; i <= rs.n.NCON; ++i) rs.conn.AREA0(i) = rs.conn.AREA(i);
    as.multi_started = true;
  }
  if (mode == 1) {
    read_flow_field(rs);
    return;
  }

  StepState& st = rs.step;
  PrimaryVariables& P = rs.prim;
  RecordFile& out = rs.files.out;
  const int mop3 = rs.par.MOP(3);
  const bool ext2 = rs.MESHX == "ext2";
  const Format& element_line = ext2 ? kElementLine8 : kElementLine5;
  rs.sys.NZ = 0;
  if (mop3 >= 2) out.write(kHeader, st.KCYC, st.ITER);
  if (mop3 >= 3) out.write(kAccumulationHeader);
  for (int e = 1; e <= rs.n.NEL_a; ++e) {
    // No storage: the accumulation of both parameter sets is 0.
    P.RES(e) = 0.0;
    if (mop3 >= 3) out.write(element_line, rs.elem.ELEM(e), 0.0);
    if (st.ITER == 1)
      P.ACCOLD(e) = 0.0;
    else
      P.RES(e) = P.RES(e) + 0.0 - P.ACCOLD(e);
    append_triad(rs, e, e, 1.0);
  }

  if (rs.n.NOGN != 0) {
    QU(rs, DELFOR);
    if (st.IFAIL == 3) return;
  }
  connection_terms(rs, DELFOR);

  st.RERM = 0.0;
  if (mop3 >= 2) out.write(kResidualHeader);
  const double RE2 = rs.par.RE2;
  const double inf = std::numeric_limits<double>::infinity();
  for (int e = 1; e <= rs.n.NEL_a; ++e) {
    if (mop3 >= 2) out.write(element_line, rs.elem.ELEM(e), P.RES(e));
    const double d = std::fabs(P.ACCOLD(e)) < RE2 ? RE2 : P.ACCOLD(e);
    const double r = std::fabs(P.RES(e) / d);
    // A residual that is not a number can never pass as converged.
    if (!std::isfinite(r)) {
      if (st.RERM != inf) {
        st.RERM = inf;
        st.NER = e;
        st.KER = 1;
      }
    } else if (r > st.RERM) {
      st.RERM = r;
      st.NER = e;
      st.KER = 1;
    }
  }
}

}  // namespace mirtal
