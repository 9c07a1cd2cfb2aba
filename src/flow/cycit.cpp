// The flow time-step executive: one pass of the step loop advances the flow
// by one step (Newton iterations on MULTI, LINEQ and EOS; a failed attempt
// is redone from the start-of-step state with a step divided by REDLT), then
// the tracers are advanced and the print decision is taken.
#include "flow/cycit.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/banner.h"
#include "common/name_format.h"
#include "flow/balla.h"
#include "flow/eos.h"
#include "flow/out.h"
#include "flow/steady_balance.h"
#include "flow/step_control.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'CYCIT    1.10     14 September 2000',6X,'EXECUTIVE ROUTINE FOR MARCHING IN TIME ',"
    "'IN THE FLOW EQUATION')");
const Format kVelocOld("(' FILE *VELOC* EXISTS --- OPEN AS AN OLD FILE')");
const Format kVelocNew("(' FILE *VELOC* DOES NOT EXIST --- OPEN AS A NEW FILE')");
const Format kStepHeader(
    "(/,' CYCIT ..........  KC = ',I4,'  KCYC = ',I4,' DELT = ',E12.6,'  SUMTIM = ',E12.6,/)");
const NameFormat kIterating(
    "(' ...ITERATING...  AT [',I4,',',I3,'] --- DELTEX = ',E12.6,'   MAX. RES. = ',E12.6,"
    "'  AT ELEMENT ',A5,'  EQUATION ',I3)",
    "(' ...ITERATING...  AT [',I4,',',I3,'] --- DELTEX = ',E12.6,'   MAX. RES. = ',E12.6,"
    "'  AT ELEMENT ',A8,'  EQUATION ',I3)");
const NameFormat kIterDetail(
    "(31X,'     AT *',A5,'* ...   DX1= ',E12.6,' DX2 = ',E12.6,' T = ',F7.3,' P = ',F9.0,"
    "' S = ',E12.6)",
    "(31X,'     AT *',A8,'* ...   DX1= ',E12.6,' DX2 = ',E12.6,' T = ',F7.3,' P = ',F9.0,"
    "' S = ',E12.6)");
const Format kFailureAfterSteady(
    "(/,' +++++++++ CONVERGENCE FAILURE ON TIME STEP #',I4,' WITH DT = ',E12.6,"
    "' SECONDS, FOLLOWING TWO STEPS',' THAT CONVERGED ON ITER = 1',/,"
    "'           STOP EXECUTION AFTER NEXT TIME STEP')");
const Format kReduce(
    "(' +++++++++ REDUCE TIME STEP AT (',I4,',',I3,') ++++++++++++++++   NEW DELT = ',E12.6)");
const Format kTenSteps(
    "(' +++++++++ FOR 10 CONSECUTIVE TIME STEPS HAVE',' CONVERGENCE ON ITER = 1',/,"
    "'           WRITE OUT CURRENT DATA,',' THEN STOP EXECUTION')");
const NameFormat kStepLine(
    "(1X,A5,'(',I4,',',I3,') ST = ',E12.6,' DT = ',E12.6,' DX1 = ',E12.6,' DX2 = ',E12.6,"
    "' T = ',F7.3,' P = ',F9.0,' S = ',E12.6)",
    "(A8,'(',I4,',',I3,') ST = ',E12.6,' DT = ',E12.6,' DX1 = ',E12.6,' DX2 = ',E12.6,"
    "' T = ',F7.3,' P = ',F9.0,' S = ',E12.6)");
const Format kSwitchBox(
    "(/,/,43('<!>'),/,43('<!>'),/,43('<!>'),/,'<!>',T127,'<!>',/,'<!>',T20,"
    "'T H E   F L O W   F I E L D   H A S   ','B E C O M E   T I M E - I N V A R I A N T',"
    "T127,'<!>',/,'<!>',T21,'Flow-related variables will not be printed ',"
    "'again at the end of the simulation',T127,'<!>',/,'<!>',T127,'<!>',/,43('<!>'),/,"
    "43('<!>'),/,43('<!>'))");
const Format kDeclarationBox(
    "(/,/,43('<!>'),/,43('<!>'),/,43('<!>'),/,'<!>',T127,'<!>',/,'<!>',T28,"
    "'T H E   F L O W   F I E L D   I S   ','T I M E - I N V A R I A N T',T127,'<!>',/,'<!>',"
    "T21,'Flow-related variables will not be ','printed again at the end of the simulation',"
    "T127,'<!>',/,'<!>',T127,'<!>',/,43('<!>'),/,43('<!>'),/,43('<!>'),/,/)");
const NameFormat kUnsteadyBox(
    "(/,/,43('<!>'),/,43('<!>'),/,43('<!>'),/,'<!>',T127,'<!>',/,'<!>',T29,"
    "'T H E   F L O W   D I D   N O T   R E A C H   A   S T E A D Y   F I E L D',T127,'<!>',/,"
    "'<!>',T127,'<!>',/,'<!>',T6,'Largest imbalance: net inflow ',E12.6,' kg/s into element ',A5,"
    "', ',E12.6,' of the mass flows through it',T127,'<!>',/,'<!>',T6,'Last time step ',E12.6,"
    "' s: a step cut short passes the convergence test before the field is reached.',T127,'<!>',/,"
    "'<!>',T6,'Give a large first step (DELTEN) and more Newton iterations (NOITE); ',"
    "'a source with no outlet has no steady field.',T127,'<!>',/,'<!>',T127,'<!>',/,43('<!>'),/,"
    "43('<!>'),/,43('<!>'))",
    "(/,/,43('<!>'),/,43('<!>'),/,43('<!>'),/,'<!>',T127,'<!>',/,'<!>',T29,"
    "'T H E   F L O W   D I D   N O T   R E A C H   A   S T E A D Y   F I E L D',T127,'<!>',/,"
    "'<!>',T127,'<!>',/,'<!>',T6,'Largest imbalance: net inflow ',E12.6,' kg/s into element ',A8,"
    "', ',E12.6,' of the mass flows through it',T127,'<!>',/,'<!>',T6,'Last time step ',E12.6,"
    "' s: a step cut short passes the convergence test before the field is reached.',T127,'<!>',/,"
    "'<!>',T6,'Give a large first step (DELTEN) and more Newton iterations (NOITE); ',"
    "'a source with no outlet has no steady field.',T127,'<!>',/,'<!>',T127,'<!>',/,43('<!>'),/,"
    "43('<!>'),/,43('<!>'))");
const Format kNoStepBox(
    "(/,/,43('<!>'),/,43('<!>'),/,43('<!>'),/,'<!>',T127,'<!>',/,'<!>',T29,"
    "'T H E   F L O W   D I D   N O T   R E A C H   A   S T E A D Y   F I E L D',T127,'<!>',/,"
    "'<!>',T127,'<!>',/,'<!>',T6,'No time step was taken (MCYC =',I5,', TIMAX = ',E12.6,"
    "' s): the flow equations were not solved.',T127,'<!>',/,'<!>',T127,'<!>',/,43('<!>'),/,"
    "43('<!>'),/,43('<!>'))");
const Format kNoConvergence(
    "(/,/,' NO CONVERGENCE AFTER 25 REDUCTIONS',' OF TIME STEP SIZE',/,' LAST TIME STEP WAS ',"
    "E12.6,' SECONDS ',/,/,' !!!!!!!!!! STOP EXECUTION !!!!!!!!!!')");

constexpr int kMaxReductions = 25;

bool steady(const RunState& rs) { return rs.step.FLOWST == "steady"; }

int64_t first_primary(const RunState& rs, int n) { return int64_t{n - 1} * rs.NPRIM + 1; }

// The element of the step and iteration lines: ELST when given, else the
// one with the largest residual. Before any residual was found (a state
// that is already the solution leaves NER at 0) the lines show element 1.
void check_calls(const CycitCalls& calls) {
  const FlowCalls& f = calls.flow;
  if (!f.MULTI || !f.LINEQ || !f.EOS || !f.WRISAV)
    throw std::logic_error("CYCIT: a flow routine is not wired");
}

void open_veloc(RunState& rs) {
  const std::string path = rs.files.path("VELOC");
  RecordFile& f = rs.files.VELOC;
  if (RecordFile::exists(path)) {
    rs.files.out.write(kVelocOld);
    f.open_old(path);
    f.rewind();
    rs.flow.exec.VELEXS = true;
  } else {
    rs.files.out.write(kVelocNew);
    f.open_new(path);
    rs.flow.exec.VELEXS = false;
  }
}

// The normal end of the run: at the top of a step, before anything of it.
bool run_ends(const RunState& rs) {
  const StepState& st = rs.step;
  // Also past it: a run that starts beyond its end time has nothing to go
  // forward to (landing on it would take steps backwards in time).
  const bool at_end = rs.par.TIMAX != 0.0 && st.SUMTIM >= rs.par.TIMAX;
  const bool tracer_limit = st.MINDLT >= rs.trc.MXTRDT;
  if (steady(rs)) {
    if (tracer_limit || at_end) return true;
  } else {
    if (st.KC > rs.par.MCYC || tracer_limit || at_end) return true;
  }
  return rs.n.NTRACR == 0 && rs.flow.exec.KSTOP != 0;
}

void iteration_lines(RunState& rs) {
  auto& out = rs.files.out;
  const StepState& st = rs.step;
  const int mop1 = rs.par.MOP(1);
  const std::string_view name =
      rs.n.NEL >= 1 ? rs.elem.ELEM(residual_element(rs)) : std::string_view();
  out.write(kIterating(rs), st.KCYC, st.ITER, st.DELTEX, st.RERM, name, st.KER);
  if (mop1 < 2 || rs.n.NEL < 1) return;
  const int k = line_element(rs);
  const int64_t i = first_primary(rs, k);
  out.write(kIterDetail(rs), rs.elem.ELEM(k), rs.prim.DX(i), rs.prim.DX(i + 1),
            secpar(rs, k, 1, 8), rs.prim.X(i) + rs.prim.DX(i), secpar(rs, k, 1, 1));
}

void step_line(RunState& rs) {
  if (rs.n.NEL < 1) return;
  const StepState& st = rs.step;
  const int k = line_element(rs);
  const int64_t i = first_primary(rs, k);
  rs.files.out.write(kStepLine(rs), rs.elem.ELEM(k), st.KCYC, st.ITER,
                     st.SUMTIM, st.DELTEX, rs.prim.DX(i), rs.prim.DX(i + 1), secpar(rs, k, 1, 8),
                     rs.prim.X(i), secpar(rs, k, 1, 1));
}

// The end of a run that did not do its job, once the listing has said why:
// the last printouts, SAVE and VELOC, and status 1 with `reason` on
// standard error. SAVE counts the step under way as not done (WRISAV takes
// one off KCYC); `step_done` says the step was completed.
[[noreturn]] void failed_end(RunState& rs, const CycitCalls& calls, bool step_done,
                             const std::string& reason) {
  OUT(rs);
  if (rs.n.NTRACR > 0) calls.tracer.printouts(rs);
  if (step_done) ++rs.step.KCYC;
  calls.flow.WRISAV(rs);
  throw RunStop{1, reason};
}

[[noreturn]] void failure_exit(RunState& rs, const CycitCalls& calls) {
  failed_end(rs, calls, false, stop_message(list_records(rs, kNoConvergence, rs.step.DELTEX)));
}

// A tracer that could not reach the end of the step; the tracer side has
// said why on the listing.
[[noreturn]] void tracer_failure_exit(RunState& rs, const CycitCalls& calls,
                                      const std::string& reason) {
  failed_end(rs, calls, false, reason);
}

// A field found or declared steady, and a flow-only run at its end, must be
// the steady field: a state the convergence test passed only because the
// steps were short is no solution. A flow replayed from VELOC is not solved
// here.
// `in_step`: at the end of a completed step rather than at the top of the
// next; `stepped`: a step was taken at all.
void require_steady_field(RunState& rs, const CycitCalls& calls, bool in_step, bool stepped) {
  if (rs.flow.exec.IVMODE == 1) return;
  if (!stepped)
    failed_end(rs, calls, in_step,
               stop_message(list_records(rs, kNoStepBox, rs.par.MCYC, rs.par.TIMAX)));
  const SteadyBalance b = steady_balance(rs);
  if (b.steady) return;
  failed_end(rs, calls, in_step,
             stop_message(list_records(rs, kUnsteadyBox(rs), b.net, rs.elem.ELEM(b.element),
                                       std::fabs(b.net) / b.through, rs.step.DELTEX)));
}

// The start-of-step state again, for a step redone from its (re)start.
void restore_step_start(RunState& rs, const CycitCalls& calls) {
  StepState& st = rs.step;
  st.ITER = 0;
  st.KRESTO = 1;
  calls.flow.EOS(rs);
  st.KRESTO = 0;
}

// Divides the step after a failed attempt and restores the start-of-step
// state; the step is then redone from its (re)start.
void reduce_step(RunState& rs, const CycitCalls& calls) {
  auto& out = rs.files.out;
  StepState& st = rs.step;
  ExecutiveState& ex = rs.flow.exec;
  st.DELT = reduced_step(st.DELTEX, rs.par.REDLT);
  st.IFAIL = 0;
  if (ex.NITER1 >= 2 && rs.par.MOP(16) != 0) {
    out.write(kFailureAfterSteady, st.KCYC, st.DELTEX);
    ex.KSTOP = 1;
  }
  out.write(kReduce, st.KCYC, st.ITER, st.DELT);
  if (++ex.NREDUC > kMaxReductions) failure_exit(rs, calls);
  restore_step_start(rs, calls);
}

// Newton iterations of one attempt at the step; false when the step must
// be reduced.
bool newton(RunState& rs, const CycitCalls& calls) {
  StepState& st = rs.step;
  ExecutiveState& ex = rs.flow.exec;
  const Params& p = rs.par;
  const int64_t ndx = int64_t{2} * rs.n.NEL;
  for (;;) {
    if (st.ITER == 0) {
      for (int64_t i = 1; i <= ndx; ++i) rs.prim.DX(i) = 0.0;
    }
    ++st.ITER;
    ++st.ITERC;
    const double DELFOR = st.DELTEX * p.FOR;
    if (ex.VELEXS && p.MOP(24) == 9) ex.IVMODE = 1;
    calls.flow.MULTI(rs, ex.IVMODE, DELFOR);
    if (st.IFAIL == 3) return false;
    if (st.RERM <= p.RE1) return true;
    if (p.MOP(1) != 0) iteration_lines(rs);
    if (st.ITER > p.NOITE) return false;
    // A factorisation to redo starts from the system assembled afresh.
    calls.flow.LINEQ(rs, 1, [&](RunState& r) { calls.flow.MULTI(r, 0, DELFOR); });
    if (st.IFAIL != 0) return false;
    calls.flow.EOS(rs);
    if (st.IFAIL != 0) return false;
    if (p.KDATA >= 10) OUT(rs);
  }
}

// A transient step from its start to its committed state.
void transient_step(RunState& rs, const CycitCalls& calls) {
  StepState& st = rs.step;
  ExecutiveState& ex = rs.flow.exec;
  const bool tracers = rs.n.NTRACR > 0;
  st.KRESTO = 0;
  ex.NREDUC = 0;
  if (rs.n.NTRACR >= 1 && st.KCYC >= 2) copy_step_start(rs);
  for (;;) {
    // (Re)start of the step.
    st.ITER = 0;
    st.IPRNOW = 0;
    if (rs.par.NTPRNT != 0) TSTEP(rs);
    st.DELTEX = st.DELT;
    st.KON = 1;
    if (!newton(rs, calls)) {
      reduce_step(rs, calls);
      continue;
    }
    if (tracers && calls.tracer.first_step_limit(rs)) {
      restore_step_start(rs, calls);
      continue;
    }
    break;
  }
  st.KON = 2;
  CONVER(rs);
  if (st.ITER == 1) {
    if (++ex.NITER1 >= 10) {
      rs.files.out.write(kTenSteps);
      ex.KSTOP = 1;
    }
  } else {
    ex.NITER1 = 0;
  }
  step_line(rs);
}

// The flow is frozen: no flow equation is solved; the tracers drive the clock.
void steady_step(RunState& rs) {
  StepState& st = rs.step;
  st.IPRNOW = 0;
  if (rs.par.NTPRNT != 0) TSTEP(rs);
  st.DELTEX = st.DELT;
  st.RERM = 0.001 * rs.par.RE1;
}

void end_of_step(RunState& rs, const CycitCalls& calls) {
  auto& out = rs.files.out;
  const StepState& st = rs.step;
  const bool tracers = rs.n.NTRACR > 0;
  const int noprnt = rs.trc.NOPRNT;

  if (rs.flow.exec.KSTOP != 0 && !steady(rs)) {
    require_steady_field(rs, calls, true, true);
    if (noprnt == 0) OUT(rs);
    out.write(kSwitchBox);
    if (tracers)
      calls.tracer.switch_actions(rs);
    else if (rs.trc.LPLACE != 1)
      BALLA(rs, 0, 0.0, 0);
    return;
  }
  if (rs.trc.FLOWFI == "steady" && st.KCYC == 1) {
    // With tracers the declaration freezes this step's field for them.
    if (tracers) require_steady_field(rs, calls, true, true);
    // The De Hoog executive with intermediate print times prints this itself.
    const bool printed_by_hoog =
        tracers && rs.trc.LPLACE == 1 && rs.trc.LPTYPE == "HOOG" && rs.par.NFRACT > 1;
    if (!printed_by_hoog) {
      if (noprnt == 0) OUT(rs);
      BALLA(rs, 0, 0.0, 0);
      out.write(kDeclarationBox);
    }
  }
  const int mcypr = rs.par.MCYPR != 0 ? rs.par.MCYPR : 1;
  if (st.IPRNOW == 1 || st.KCYC % mcypr == 0 || rs.par.KDATA >= 10) {
    if (!steady(rs) && noprnt == 0) OUT(rs);
    if (tracers) calls.tracer.printouts(rs);
    BALLA(rs, 0, 0.0, 0);
  }
}

}  // namespace

void copy_step_start(RunState& rs) {
  for (int i = 1; i <= rs.n.NEL; ++i) {
    const double s = rs.elem.X1CONV(i);
    rs.elem.SLOLD(i) = s < 1.0 ? s : 1.0;
  }
  for (int j = 1; j <= rs.n.NCON; ++j) {
    rs.conn.FLOOLD(j) = rs.conn.FLO(j);
    rs.conn.FLUXDOLD(j) = rs.conn.FLUXD(j);
  }
}

void CYCIT(RunState& rs, const CycitCalls& calls) {
  check_calls(calls);
  StepState& st = rs.step;
  ExecutiveState& ex = rs.flow.exec;
  const Params& p = rs.par;
  const bool tracers = rs.n.NTRACR > 0;
  if (tracers && !calls.tracer.wired())
    stop_not_supported(rs, "TRACER TRANSPORT", "tracer transport in the time steps");

  rs.version("CYCIT", kVersion);
  ex = ExecutiveState{};
  open_veloc(rs);
  // Written at the end: a file that cannot take them stops the run before its first step.
  rs.files.VELOC.check_writable();
  rs.files.SAVE.check_writable();
  if (tracers) calls.tracer.entry(rs);

  st.SUMTIM = st.TINIT;
  st.DELT = p.DELTEN;
  st.landing = Landing{};
  // A first step longer than the whole run would overshoot the end time.
  if (p.TIMAX != 0.0 && st.TINIT < p.TIMAX && st.DELT > p.TIMAX - st.TINIT) {
    st.DELT = p.TIMAX - st.TINIT;
    land_on(st.landing, st.SUMTIM, st.DELT, p.TIMAX);
  }
  st.KC = 0;
  st.KON = 1;
  st.IFAIL = 0;
  st.ITER = 0;
  st.KRESTO = 0;
  st.FLOWST = "transi";
  st.MINDLT = 0;
  for (int n = 1; n <= rs.n.NTRACR; ++n) {
    rs.tr.NTRDLT(n) = 0;
    rs.tr.NITERT(n) = 0;
  }
  rs.lap.FLAP2.fill(cplx(0.0, 0.0));

  calls.flow.EOS(rs);
  // Every element's converged state is known from the start, so that SAVE
  // holds the initial state of elements no step has touched.
  for (int n = 1; n <= rs.n.NEL; ++n) rs.elem.X1CONV(n) = rs.prim.X(first_primary(rs, n));
  BALLA(rs, 0, 0.0, 0);
  ex.NITER1 = 0;

  for (;;) {
    ++st.KCYC;
    ++st.KC;
    if (p.MOP(2) != 0) rs.files.out.write(kStepHeader, st.KC, st.KCYC, st.DELT, st.SUMTIM);
    if (run_ends(rs)) break;
    if (steady(rs))
      steady_step(rs);
    else
      transient_step(rs, calls);
    if (tracers) {
      const std::string failure = calls.tracer.dispatch(rs);
      if (!failure.empty()) tracer_failure_exit(rs, calls, failure);
    }
    end_of_step(rs, calls);
  }
  // A run that stopped at the switch was checked there.
  if (!tracers && ex.KSTOP == 0) require_steady_field(rs, calls, false, st.KC > 1);
  calls.flow.WRISAV(rs);
}

}  // namespace mirtal
