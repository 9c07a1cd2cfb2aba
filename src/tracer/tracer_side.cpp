// The tracer side of the flow executive. Every tracer but the solutes held
// irreversibly on a colloid (their carrier's executive moves them) is
// advanced over the window of each converged flow step; once the flow is
// frozen the tracers' own steps set the clock.
#include "tracer/tracer_side.h"

#include <algorithm>
#include <stdexcept>

#include "flow/balla.h"
#include "flow/step_control.h"
#include "tracer/couran.h"
#include "tracer/dchain.h"
#include "tracer/neighbour_index.h"
#include "tracer/tracer_printout.h"

namespace mirtal {
namespace {

bool dispatched(const RunState& rs, int n) { return rs.tr.TRTYPE(n) != "SI"; }

bool steady(const RunState& rs) { return rs.step.FLOWST == "steady"; }

bool laplace_space(const RunState& rs) { return rs.trc.LPLACE == 1; }

void entry(RunState& rs) {
  tracer_entry(rs);
  check_carried_chains(rs);
}

// The first step is no longer than the shortest tracer step limit, which
// also becomes the run's largest step.
bool first_step_limit(RunState& rs) {
  StepState& st = rs.step;
  if (st.KCYC != 1 || rs.trc.NDDDTR <= 0 || rs.trc.LPLACE == 1) return false;
  COURAN_DTMAX(rs, 0, 1, 1);
  double shortest = 1.0e30;
  for (int n = 1; n <= rs.n.NTRACR; ++n)
    if (dispatched(rs, n)) shortest = std::min(shortest, rs.tr.DTMAX(n));
  rs.par.DELTMX = shortest;
  if (!(st.DELTEX > shortest)) return false;
  st.DELT = st.DELTEX = shortest;
  return true;
}

constexpr double kNoLimit = 1.0e30;

// A steady flow under the Laplace-space formulation takes no Courant limit:
// each window is solved whole. The input's declaration of a steady flow
// freezes it in this dispatch only at the first step; a run restarted from
// a saved state solves its flow steps, and their tracer steps in the time
// domain need the limits.
void step_limits(RunState& rs) {
  const bool declared = rs.trc.FLOWFI == "steady" && rs.step.KCYC == 1;
  if (laplace_space(rs) && (steady(rs) || declared)) {
    for (int n = 1; n <= rs.n.NTRACR; ++n) rs.tr.DTMAX(n) = kNoLimit;
    return;
  }
  COURAN_DTMAX(rs, rs.flow.exec.KSTOP, 1, 1);
}

// The first window of a flow the input declares steady, in Laplace space:
// from the start of the run to the first print time after it, or to the
// end time when that comes first, whatever the flow step was; it ends with
// a printout. Returns the time it ends on.
double first_window(RunState& rs, double TTRST) {
  StepState& st = rs.step;
  const Params& p = rs.par;
  double end = kNoLimit;
  for (int k = 1; k <= std::min(p.NTPRNT, p.TPRINT.size()); ++k)
    if (p.TPRINT(k) > TTRST) {
      end = p.TPRINT(k);
      break;
    }
  if (p.TIMAX - TTRST < end - TTRST) end = p.TIMAX;
  st.IPRNOW = 1;
  st.DELT = st.DELTEX = std::min(kNoLimit, end - TTRST);
  // As in every later window, the simulation time stands at the window's
  // start while it is solved (it chooses the flows' SAVECON file), not at
  // the end of the flow step; the clock moves it on after.
  st.SUMTIM = TTRST;
  return end;
}

// The executive of tracer n over the window of this step.
std::string advance(RunState& rs, int n, const TracerCalls& calls,
                    const LaplaceExecutives& laplace) {
  if (!laplace_space(rs) || !steady(rs)) return TCYCIT(rs, n, calls);
  // The input admits no other inversion with LPLACE 1.
  const std::string& type = rs.trc.LPTYPE;
  if (type != "STFS" && type != "HOOG") return {};
  const auto& executive = type == "STFS" ? laplace.STFS : laplace.HOOG;
  if (!executive) throw std::logic_error("tracer side: no Laplace-space executive for " + type);
  return executive(rs, n);
}

// While the flow is steady the clock follows tracer 1, and the next step is
// its step limit, up to the end time. A tracer that reached the end of its
// window [TTRST, TTRST + DELTEX] stands at `window_end`, the time the step
// was cut to end on, whatever the rounding of its start plus its length.
void steady_clock(RunState& rs, double TTRST, double window_end) {
  StepState& st = rs.step;
  const double TIMAX = rs.par.TIMAX;
  const double TTR1 = rs.tr.Time_t(1), DTTR1 = rs.tr.DTMAX(1);
  if (TIMAX != 0.0 && TTR1 == TIMAX) st.IPRNOW = 1;
  if (st.MINDLT == rs.trc.MXTRDT) st.IPRNOW = 1;
  double TGAP = TIMAX - TTR1;
  if (TIMAX != 0.0 && TGAP < 1.0e-6) {
    st.SUMTIM = TIMAX;
    st.IPRNOW = 1;
    TGAP = 0.0;
  } else {
    st.SUMTIM = TTR1 == TTRST + st.DELTEX ? window_end : TTR1;
  }
  st.DELT = TIMAX != 0.0 ? std::min(DTTR1, TGAP) : DTTR1;
}

// The tracers solve in the flow's increments and leave their own residual:
// the flow printouts after them show the flow step's. Kept in storage made
// once, restored on every way out of the dispatch.
class FlowNewtonState {
 public:
  explicit FlowNewtonState(RunState& rs) : rs_(rs) {
    std::vector<double>& dx = rs.tracer.time_domain.flow_DX;
    const int64_t n = int64_t{rs.NPRIM} * rs.n.NEL;
    if (dx.size() != static_cast<size_t>(n)) dx.assign(static_cast<size_t>(n), 0.0);
    for (int64_t i = 1; i <= n; ++i) dx[static_cast<size_t>(i - 1)] = rs.prim.DX(i);
    RERM_ = rs.step.RERM;
    NER_ = rs.step.NER;
    KER_ = rs.step.KER;
  }
  ~FlowNewtonState() {
    const std::vector<double>& dx = rs_.tracer.time_domain.flow_DX;
    for (size_t i = 0; i < dx.size(); ++i) rs_.prim.DX(static_cast<int64_t>(i) + 1) = dx[i];
    rs_.step.RERM = RERM_;
    rs_.step.NER = NER_;
    rs_.step.KER = KER_;
  }
  FlowNewtonState(const FlowNewtonState&) = delete;
  FlowNewtonState& operator=(const FlowNewtonState&) = delete;

 private:
  RunState& rs_;
  double RERM_;
  int NER_, KER_;
};

std::string dispatch(RunState& rs, const TracerCalls& calls, const LaplaceExecutives& laplace) {
  StepState& st = rs.step;
  const FlowNewtonState flow_newton(rs);
  step_limits(rs);
  // In the first step the tracers see the converged state at both ends. So
  // does the first step of a restarted run: no flow of its own came before
  // it, and the zero flow its start copied would carry the tracers along at
  // an interpolated speed, with a flow change that is none.
  if (st.KCYC == 1 || st.KC == 1) copy_step_start(rs);
  st.MINDLT = 1000000;
  const double TTRST = steady(rs) ? st.SUMTIM : st.SUMTIM - st.DELTEX;
  // A transient step has ended where the flow stands; a steady one ends
  // where the step control cut it to end.
  double window_end = steady(rs) ? step_end(st.landing, st.SUMTIM, st.DELTEX) : st.SUMTIM;
  if (rs.trc.FLOWFI == "steady" && st.KCYC == 1) {
    st.FLOWST = "steady";
    st.TSTEDY = 0.0;
    if (laplace_space(rs)) window_end = first_window(rs, TTRST);
  }
  for (int n = 1; n <= rs.n.NTRACR; ++n) {
    if (!dispatched(rs, n)) continue;
    rs.tr.Time_t(n) = TTRST;
    const std::string failure = advance(rs, n, calls, laplace);
    if (!failure.empty()) return failure;
    st.MINDLT = std::min(st.MINDLT, rs.tr.NTRDLT(n));
  }
  if (steady(rs)) steady_clock(rs, TTRST, window_end);
  return {};
}

// The connection fluxes of a printout come from the carrying flows and the
// dispersion tensor left by the latest DTNSOR and assembly: the tracer
// solved last, with its velocity factors and diffusion. At a print time
// every tracer gets its own again (a carried solute its carrier's), at the
// end of the step or window where the tracers stand. A flow step that
// failed (KON not 2) has no converged field: the printouts of the failure
// exit keep what the last tracer step left.
void own_flow_field(RunState& rs, const TracerCalls& calls, int n) {
  if (!connection_part_runs(rs) || rs.step.KON != 2) return;
  const int s = rs.tr.TRTYPE(n) == "SI" ? carrier_of(rs, n) : n;
  calls.DTNSOR(rs, s, 1.0, 1.0);
  // The carrying mass flow, as the assembly leaves it; the Stehfest one
  // weights each end's share by the accessibility of the rock it enters,
  // except a colloid's between two rocks, which the printout weights itself.
  const bool shares = laplace_space(rs) && steady(rs) && rs.trc.LPTYPE == "STFS";
  const bool solute = rs.tr.TRTYPE(s)[0] == 'S';
  const ConnectionTable& C = rs.conn;
  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    if (!takes_part(rs, j)) continue;
    double q = C.COVLFC(j) * C.FLO(j);
    const bool two_rocks = rs.elem.MATERIAL(C.IEL1(j)) != rs.elem.MATERIAL(C.IEL2(j));
    if (shares && (solute || !two_rocks)) {
      const double w = C.UPWT(j);
      q *= w * rs.rt.F_C(rs.elem.MATERIAL(C.IEL2(j)), s) +
           (1.0 - w) * rs.rt.F_C(rs.elem.MATERIAL(C.IEL1(j)), s);
    }
    rs.sys.WORKR2(j) = q;
  }
}

void print_tracer(RunState& rs, const TracerCalls& calls, int n) {
  own_flow_field(rs, calls, n);
  calls.TOUT(rs, n);
}

void printouts(RunState& rs, const TracerCalls& calls) {
  for (int n = 1; n <= rs.n.NTRACR; ++n) print_tracer(rs, calls, n);
}

void switch_actions(RunState& rs, const TracerCalls& calls) {
  for (int n = 1; n <= rs.n.NTRACR; ++n) {
    print_tracer(rs, calls, n);
    if (laplace_space(rs)) rs.tr.DTMAX(n) = kNoLimit;
  }
  StepState& st = rs.step;
  st.FLOWST = "steady";
  st.TSTEDY = st.SUMTIM;
  // The frozen flow is the state at both ends of every later window: no
  // change of saturation or flow remains to act as a source.
  copy_step_start(rs);
  // In Laplace space the next window runs to the end time, which the step
  // control cuts at the next print time.
  if (laplace_space(rs))
    st.DELT = std::min(kNoLimit, rs.par.TIMAX - rs.tr.Time_t(1));
  else
    BALLA(rs, 0, 0.0, 0);
}

}  // namespace

TracerSide tracer_side(const TracerCalls& calls, const LaplaceExecutives& laplace) {
  TracerSide t;
  t.entry = entry;
  t.first_step_limit = first_step_limit;
  t.dispatch = [calls, laplace](RunState& rs) { return dispatch(rs, calls, laplace); };
  t.switch_actions = [calls](RunState& rs) { switch_actions(rs, calls); };
  t.printouts = [calls](RunState& rs) { printouts(rs, calls); };
  return t;
}

}  // namespace mirtal
