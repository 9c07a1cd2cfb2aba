// Flow assembly. The water balance of an element has no storage term: its
// residual is the net outflow over the step (scaled by DELFOR over the
// volume) plus the sources, and every diagonal of the Jacobian starts at 1.0.
// Each connection evaluates its mass flux three times: at the iterate, with
// the first element's primary variable incremented, and with the second
// element's incremented; the differences over XINC are the derivatives.
#include "flow/multi.h"

#include <cmath>
#include <limits>

#include "common/name_format.h"
#include "common/run_state.h"
#include "common/veloc_layout.h"
#include "flow/connection_flux.h"
#include "flow/eos.h"
#include "flow/qu.h"
#include "solvers/triads.h"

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
const NameFormat kElementLine(
    "('       AT ELEMENT *',A5,'*   ',8(1X,E12.6))",
    "('       AT ELEMENT *',A8,'*   ',8(1X,E12.6))");
const NameFormat kConnectionLine(
    "(/,' ***** CONNECTION #',I5,'   ELEMENTS (',A5,',',A5,')  ***  (DELT/V1) = ',E12.6,'   "
    "(DELT/V2) = ',E12.6)",
    "(/,' ***** CONNECTION #',I5,'   ELEMENTS (',A8,',',A8,')  ***  (DELT/V1) = ',E12.6,'   "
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

struct Sets {
  const Array1<double>& sec;
  int64_t stride, nspar;
  int64_t offset(int el, int set) const {
    return int64_t(el - 1) * stride + int64_t(set - 1) * nspar;
  }
  ParameterSet load(int el, int set) const {
    const int64_t b = offset(el, set);
    (void)sec(b + 7);  // the whole set lies in the table
    return {&sec(b + 1)};
  }
};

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

// The evaluations of one connection's flux on the listing (MOP(3) 6 to 9).
void print_evaluations(RecordFile& out, const Sets& sets, int e1, int e2, const ConnectionFlux& flux,
                       int mop3) {
  for (int m = 1; m <= kNFLXEV; ++m) {
    const FluxEvaluation& ev = flux.eval[m - 1];
    const int set1 = m == 2 ? 2 : 1, set2 = m == 3 ? 2 : 1;
    if (m == 1 || mop3 >= 8) out.write(kFluxNumber, m, sets.offset(e1, set1), sets.offset(e2, set2));
    if (!ev.flows || !((mop3 >= 7 && m == 1) || mop3 >= 9)) continue;
    const ParameterSet s1 = sets.load(e1, set1), s2 = sets.load(e2, set2);
    out.write(kFluxPermeabilities, 1, sets.offset(e1, set1), sets.offset(e2, set2), ev.k1, ev.k2,
              ev.k);
    out.write(kFluxElement1, s1.S(), s1.kr(), s1.mu(), s1.rho(), s1.h(), s1.p());
    out.write(kFluxElement2, s2.S(), s2.kr(), s2.mu(), s2.rho(), s2.h(), s2.p());
    out.write(kFluxMobility, ev.lam, ev.rhoF, ev.DP, ev.q);
    out.write(kFluxTerms, ev.F, 0.0);
  }
}

void connection_terms(RunState& rs, double DELFOR) {
  const Counts& n = rs.n;
  ConnectionTable& C = rs.conn;
  const ElementTable& E = rs.elem;
  PrimaryVariables& P = rs.prim;
  RecordFile& out = rs.files.out;
  const Sets sets{rs.sec.SECPAR, int64_t(rs.NPSET) * rs.NSPAR, rs.NSPAR};
  const int mop3 = rs.par.MOP(3);
  ConnectionFluxes fluxes(rs);
  ConnectionFlux flux;

  for (int i = 1; i <= n.NCON; ++i) {
    if (!fluxes.at(i, flux)) continue;
    const int e1 = C.IEL1(i), e2 = C.IEL2(i);
    const bool a1 = e1 <= n.NEL_a, a2 = e2 <= n.NEL_a;
    const double c1 = a1 ? DELFOR / E.VOLUME(e1) : 0.0;
    const double c2 = a2 ? DELFOR / E.VOLUME(e2) : 0.0;
    if (mop3 >= 4)
      out.write(kConnectionLine(rs), i, E.ELEM(e1), E.ELEM(e2), c1, c2);

    C.VEL(i) = flux.VEL;
    C.FLUXD(i) = flux.FLUXD;
    C.FLO(i) = flux.eval[0].q;
    // The last evaluation that carries flow leaves its area and weight.
    for (const FluxEvaluation& ev : flux.eval) {
      if (!ev.flows) continue;
      C.AREA(i) = ev.area;
      C.UPWT(i) = ev.wu;
    }
    if (mop3 >= 6) print_evaluations(out, sets, e1, e2, flux, mop3);

    const double F1 = flux.eval[0].F, F2 = flux.eval[1].F, F3 = flux.eval[2].F;
    if (a1) P.RES(e1) = P.RES(e1) - c1 * F1;
    if (a2) P.RES(e2) = P.RES(e2) + c2 * F1;
    const double xi1 = a1 ? P.XINC(int64_t(e1 - 1) * rs.NPRIM + 1) : 0.0;
    const double xi2 = a2 ? P.XINC(int64_t(e2 - 1) * rs.NPRIM + 1) : 0.0;
    if (a1 && a2) {
      append_triad(rs, e1, e2, c1 * (F3 - F1) / xi2);
      append_triad(rs, e2, e1, -c2 * (F2 - F1) / xi1);
    }
    if (a1) add_to_diagonal(rs, e1, c1 * (F2 - F1) / xi1);
    if (a2) add_to_diagonal(rs, e2, -(c2 * (F3 - F1) / xi2));
  }
}

}  // namespace

ConnectionFluxes::ConnectionFluxes(const RunState& rs)
    : rs_(rs),
      options_{rs.flow.assembly.upstream_flag, rs.par.MOP(11), rs.par.MOP(18), rs.par.WUP},
      ipmod_(rs.flow.props.IPMOD != 0) {}

bool ConnectionFluxes::at(int i, ConnectionFlux& flux) {
  const RunState& rs = rs_;
  const Counts& n = rs.n;
  const ConnectionTable& C = rs.conn;
  const ElementTable& E = rs.elem;
  const RockTable& R = rs.rock;
  const int e1 = C.IEL1(i), e2 = C.IEL2(i);
  // An element number outside the tables (from a damaged index block)
  // counts as no element.
  if (e1 < 1 || e2 < 1 || e1 > n.NEL || e2 > n.NEL) return false;
  if (e1 > n.NEL_a && e2 > n.NEL_a) return false;
  const Sets sets{rs.sec.SECPAR, int64_t(rs.NPSET) * rs.NSPAR, rs.NSPAR};

  const int isot = C.ISOT(i);
  // Direction codes 0 and above 3 name no direction: x, as for the
  // negative codes other than -2.
  const int d = isot >= 1 && isot <= 3 ? isot : (isot == -2 ? 3 : 1);
  FluxEnd end1, end2;
  end1.rock = E.MATERIAL(e1);
  end2.rock = E.MATERIAL(e2);
  end1.k = R.PER(d, end1.rock);
  end2.k = R.PER(d, end2.rock);
  if (ipmod_) {
    end1.k *= permeability_modifier(E.PM(e1));
    end2.k *= permeability_modifier(E.PM(e2));
  }
  end1.phi = E.POROSITY(e1);
  end2.phi = E.POROSITY(e2);
  end1.PM = E.PM(e1);
  end2.PM = E.PM(e2);
  end1.at = sets.load(e1, 1);
  end1.incremented = sets.load(e1, 2);
  end2.at = sets.load(e2, 1);
  end2.incremented = sets.load(e2, 2);
  const FluxConnection con{isot, C.DEL1(i), C.DEL2(i), C.AREA0(i), C.BETA(i) * rs.par.GF};
  flux = connection_flux(con, end1, end2, R, options_, C3_);
  C3_ = flux.C3;
  return true;
}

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
  const Format& element_line = kElementLine(rs);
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
