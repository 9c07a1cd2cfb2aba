// The tracers' part in the flow executive: the advance of every tracer over
// a converged flow step, the declared steady flow and the clock the tracers
// keep while the flow is frozen, the switch to the frozen flow, the limit of
// the first step, and the printouts; the tracer executive's assembly is the
// scripted stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/step_control.h"
#include "tracer/scripted_assembly.h"
#include "tracer/time_domain_fixture.h"
#include "tracer/tracer_side.h"

namespace mirtal {
namespace {

using test::Scripted;
using test::TimeDomain;
using test::TimeDomainSizes;

struct Side : TimeDomain {
  Scripted script;
  TracerSide side;
  explicit Side(const TimeDomainSizes& z = {}) : TimeDomain(z), side(tracer_side(script.calls())) {
    rs.step.KCYC = 3;
    rs.par.DELTMX = 50.0;  // every tracer's step limit
  }
};

// A transient step from 400 s to 500 s: every tracer but the solutes held
// irreversibly on a colloid is advanced over it, from its start; MINDLT is
// the fewest steps any of them has taken.
TEST(TracerSide, DispatchAdvancesEveryTracerOverTheFlowStep) {
  Side f({2, 2, 0, 8, 2, 3});
  f.rs.tr.TRTYPE.set(1, "PC");
  f.rs.tr.TRTYPE.set(2, "SI");
  f.rs.step.SUMTIM = 500.0;
  f.rs.step.DELTEX = 100.0;
  f.rs.tr.NTRDLT(1) = 10;
  f.rs.tr.NTRDLT(3) = 4;
  for (int n = 1; n <= 3; ++n) f.rs.tr.DTMAX(n) = 50.0;
  EXPECT_EQ(f.side.dispatch(f.rs), "");
  std::vector<int> advanced;
  for (const auto& s : f.script.seen) advanced.push_back(s.n);
  EXPECT_EQ(advanced, (std::vector<int>{1, 1, 3, 3}));
  EXPECT_EQ(f.script.seen[0].Time_t, 450.0);
  EXPECT_EQ(f.rs.tr.Time_t(1), 500.0);
  EXPECT_EQ(f.rs.tr.Time_t(3), 500.0);
  EXPECT_EQ(f.rs.step.MINDLT, 6);
  // A transient step leaves the clock to the flow.
  EXPECT_EQ(f.rs.step.SUMTIM, 500.0);
  EXPECT_EQ(f.rs.step.FLOWST, "transi");
}

// A flow the input declares steady: at the end of the first step the flow
// is frozen before the tracers run, so they take the step in one sub-step
// of the end-of-step field; from then on tracer 1 keeps the clock.
TEST(TracerSide, DeclaredSteadyFlowFreezesBeforeTheFirstTracers) {
  Side f;
  f.rs.trc.FLOWFI = "steady";
  f.rs.step.KCYC = 1;
  f.rs.step.SUMTIM = f.rs.step.DELTEX = 1000.0;
  f.rs.elem.X1CONV(1) = 0.7;
  f.rs.conn.FLO(1) = -3.0e-6;
  f.rs.conn.FLUXD(1) = -3.0e-9;
  EXPECT_EQ(f.side.dispatch(f.rs), "");
  EXPECT_EQ(f.rs.step.FLOWST, "steady");
  EXPECT_EQ(f.rs.step.TSTEDY, 0.0);
  ASSERT_EQ(f.script.seen.size(), 1u);
  EXPECT_EQ(f.script.seen[0].Dt_t, 1000.0);
  EXPECT_EQ(f.script.seen[0].WF, 1.0);
  // The first step's start is its converged end.
  EXPECT_EQ(f.rs.elem.SLOLD(1), 0.7);
  EXPECT_EQ(f.rs.elem.SLOLD(2), 1.0);
  EXPECT_EQ(f.rs.conn.FLOOLD(1), -3.0e-6);
  EXPECT_EQ(f.rs.conn.FLUXDOLD(1), -3.0e-9);
  EXPECT_EQ(f.rs.step.SUMTIM, 1000.0);
  EXPECT_EQ(f.rs.step.DELT, 50.0);
}

// The clock while the flow is steady: SUMTIM follows tracer 1 and the next
// step is its step limit, up to the end time; an end time within 1e-6 s is
// taken as reached, and reaching it or the step budget asks for a print.
TEST(TracerSide, SteadyClockFollowsTracerOne) {
  struct Case {
    const char* what;
    double TIMAX;
    int MXTRDT;
    double SUMTIM, DELT;
    int IPRNOW;
  } cases[] = {
      {"no end time", 0.0, 99999, 400.0, 50.0, 0},
      {"far from the end", 1000.0, 99999, 400.0, 50.0, 0},
      {"20 s left", 420.0, 99999, 400.0, 20.0, 0},
      {"at the end", 400.0, 99999, 400.0, 0.0, 1},
      {"within 1e-6 s of the end", 400.0000005, 99999, 400.0000005, 0.0, 1},
      {"the step budget used up", 1000.0, 8, 300.0, 50.0, 1},
  };
  for (const Case& c : cases) {
    Side f;
    f.rs.step.FLOWST = "steady";
    f.rs.step.SUMTIM = 300.0;
    f.rs.step.DELTEX = 100.0;
    f.rs.par.TIMAX = c.TIMAX;
    f.rs.trc.MXTRDT = c.MXTRDT;
    f.rs.tr.NTRDLT(1) = 8;
    f.script.plan = {5};
    f.rs.tr.DTMAX(1) = 50.0;
    f.rs.step.IPRNOW = 0;
    EXPECT_EQ(f.side.dispatch(f.rs), "") << c.what;
    EXPECT_EQ(f.rs.step.SUMTIM, c.SUMTIM) << c.what;
    EXPECT_NEAR(f.rs.step.DELT, c.DELT, 1.0e-9) << c.what;
    EXPECT_EQ(f.rs.step.IPRNOW, c.IPRNOW) << c.what;
  }
  // A window that the step control cut to end on a print time ends there.
  Side f;
  f.rs.step.FLOWST = "steady";
  f.rs.step.SUMTIM = 300.0;
  f.rs.step.DELTEX = 100.0;
  land_on(f.rs.step.landing, 300.0, 100.0, 400.0 + 1.0e-9);
  f.side.dispatch(f.rs);
  EXPECT_EQ(f.rs.step.SUMTIM, 400.0 + 1.0e-9);
}

// The switch to the frozen flow: the tracers are printed, the flow becomes
// steady at this time, and the frozen state is the start of every later
// window, so that no change of saturation or flow acts on the tracers again.
TEST(TracerSide, SwitchFreezesTheFlowAsTheStartOfEveryLaterWindow) {
  Side f({2, 2, 0, 8, 2, 2});
  f.rs.step.SUMTIM = 7.0e4;
  f.rs.elem.X1CONV(1) = 0.6;
  f.rs.elem.SLOLD(1) = 0.4;
  f.rs.conn.FLO(1) = -2.0e-6;
  f.rs.conn.FLOOLD(1) = -1.0e-6;
  f.rs.conn.FLUXD(1) = -2.0e-9;
  f.rs.conn.FLUXDOLD(1) = -1.0e-9;
  f.side.switch_actions(f.rs);
  EXPECT_EQ(f.script.printed, (std::vector<int>{1, 2}));
  EXPECT_EQ(f.rs.step.FLOWST, "steady");
  EXPECT_EQ(f.rs.step.TSTEDY, 7.0e4);
  EXPECT_EQ(f.rs.elem.SLOLD(1), 0.6);
  EXPECT_EQ(f.rs.conn.FLOOLD(1), -2.0e-6);
  EXPECT_EQ(f.rs.conn.FLUXDOLD(1), -2.0e-9);
  EXPECT_NE(f.listing().find("V O L U M E -   A N D   M A S S - B A L A N C E S"),
            std::string::npos);
  f.side.printouts(f.rs);
  EXPECT_EQ(f.script.printed, (std::vector<int>{1, 2, 1, 2}));
}

// A print time after a step whose last tracer was a solute: the printout
// of the pseudo-colloid before it forms its fluxes from its own velocity
// factor and diffusion coefficient, the solute's from its own, and the
// solute carried by the colloid from its carrier's; all at the end of the
// flow step.
TEST(TracerSide, EachPrintoutFormsItsFluxesFromItsOwnFlowField) {
  Side f({2, 2, 0, 8, 2, 3});
  RunState& rs = f.rs;
  rs.tr.TRTYPE.set(1, "PC");
  rs.tr.TRTYPE.set(2, "SI");
  rs.tr.NADDID(2) = 1;
  for (int m = 1; m <= 2; ++m) rs.rt.COVLFA(m, 1) = 0.5;
  rs.tr.D0(1) = 1.0e-9, rs.tr.D0(3) = 4.0e-9;
  // The flow at the end of the step (kg/s and m/s), the start's different.
  rs.conn.FLO(1) = -2.0e-6, rs.conn.FLOOLD(1) = -1.0e-6;
  rs.conn.FLUXD(1) = -2.0e-9, rs.conn.FLUXDOLD(1) = -1.0e-9;
  // What the solute's last sub-step left, at the middle of the step.
  DTNSOR(rs, 3, 0.5, 0.5);
  rs.sys.WORKR2(1) = -1.5e-6;

  struct Field {
    int n;
    double flow, dispersion;
  };
  std::vector<Field> seen;
  TracerCalls calls = f.script.calls();
  calls.TOUT = [&](RunState& r, int n) { seen.push_back({n, r.sys.WORKR2(1), r.conn.DTENS(1, 1)}); };
  const TracerSide side = tracer_side(calls);

  rs.par.KDATA = 2;
  rs.step.KON = 2;  // the flow step converged
  side.printouts(rs);
  // Saturated, tortuosity 1, porosity 0.25, no dispersivity: 0.25 D0.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].n, 1);
  EXPECT_DOUBLE_EQ(seen[0].flow, 0.5 * -2.0e-6);
  EXPECT_DOUBLE_EQ(seen[0].dispersion, 0.25 * 1.0e-9);
  EXPECT_DOUBLE_EQ(seen[1].flow, 0.5 * -2.0e-6);
  EXPECT_DOUBLE_EQ(seen[1].dispersion, 0.25 * 1.0e-9);
  EXPECT_DOUBLE_EQ(seen[2].flow, -2.0e-6);
  EXPECT_DOUBLE_EQ(seen[2].dispersion, 0.25 * 4.0e-9);

  // Without the connection table, or after a flow step that failed (its
  // flows are an iterate), nothing is recomputed.
  for (const int kdata : {1, 2}) {
    seen.clear();
    rs.sys.WORKR2(1) = -1.5e-6;
    rs.par.KDATA = kdata;
    rs.step.KON = kdata == 1 ? 2 : 1;
    side.printouts(rs);
    ASSERT_EQ(seen.size(), 3u);
    for (const Field& s : seen) EXPECT_EQ(s.flow, -1.5e-6);
  }
  rs.step.KON = 2;

  // A frozen flow in Laplace space: the De Hoog assembly carries with the
  // flow alone; the Stehfest one weights the share of each end by the
  // accessibility of the rock the flow enters, but leaves a colloid's flow
  // between two rocks unweighted (the printout weights it by the rock the
  // flow enters itself).
  rs.par.KDATA = 2;
  rs.trc.LPLACE = 1;
  rs.step.FLOWST = "steady";
  rs.rt.F_C(1, 1) = 0.5, rs.rt.F_C(2, 1) = 0.25;
  rs.conn.UPWT(1) = 0.75;
  for (const int rock2 : {1, 2}) {
    rs.elem.MATERIAL(2) = rock2;
    for (const char* type : {"HOOG", "STFS"}) {
      rs.trc.LPTYPE = type;
      seen.clear();
      side.printouts(rs);
      ASSERT_EQ(seen.size(), 3u);
      const double shares = std::string(type) == "STFS" && rock2 == 1 ? 0.5 : 1.0;
      EXPECT_DOUBLE_EQ(seen[0].flow, 0.5 * -2.0e-6 * shares) << type << rock2;
      EXPECT_DOUBLE_EQ(seen[2].flow, -2.0e-6) << type << rock2;
      EXPECT_DOUBLE_EQ(seen[2].dispersion, 0.25 * 4.0e-9) << type << rock2;
    }
  }
}

// The first step of a run with daughters is no longer than the shortest
// tracer step limit, which becomes the run's largest step; a longer one is
// restarted. Later steps, and runs without daughters, are left alone.
TEST(TracerSide, FirstStepLimit) {
  struct Case {
    int KCYC, daughters;
    double DELTEX;
    bool restart;
    double after, DELTMX;
  } cases[] = {
      {1, 1, 500.0, true, 40.0, 40.0},
      {1, 1, 30.0, false, 30.0, 40.0},
      {1, 0, 500.0, false, 500.0, 0.0},
      {2, 1, 500.0, false, 500.0, 0.0},
  };
  for (const Case& c : cases) {
    Side f({2, 2, 0, 8, 2, 2});
    f.rs.par.DELTMX = 0.0;
    f.rs.step.KCYC = c.KCYC;
    f.rs.trc.NDDDTR = c.daughters;
    f.rs.step.DELTEX = f.rs.step.DELT = c.DELTEX;
    f.rs.tr.THALF(1) = 400.0;   // 0.1 of it: 40 s
    f.rs.tr.THALF(2) = 2000.0;  // 200 s
    EXPECT_EQ(f.side.first_step_limit(f.rs), c.restart) << c.KCYC << " " << c.DELTEX;
    EXPECT_EQ(f.rs.step.DELTEX, c.after);
    EXPECT_EQ(f.rs.step.DELT, c.after);
    EXPECT_EQ(f.rs.par.DELTMX, c.DELTMX);
  }
}

// A tracer that cannot reach the end of the step stops the dispatch with
// its message; the tracers after it are not advanced.
TEST(TracerSide, FailureStopsTheDispatch) {
  Side f({2, 2, 0, 8, 2, 2});
  f.script.plan = {0};
  f.rs.step.SUMTIM = 500.0;
  f.rs.step.DELTEX = 100.0;
  const std::string failure = f.side.dispatch(f.rs);
  EXPECT_EQ(failure.rfind("mirtal: tracer 1 (TRAC1) does not converge", 0), 0u) << failure;
  ASSERT_FALSE(f.script.seen.empty());
  for (const auto& s : f.script.seen) EXPECT_EQ(s.n, 1);
}

}  // namespace
}  // namespace mirtal
