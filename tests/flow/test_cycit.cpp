// The time-step executive on a small state with scripted callees: each step
// converges after a given number of linear solves, or a callee fails on
// request. Covers the end tests, growth, print times, reductions and the
// failure exit, the ten-step rule and the switch, the declaration of a
// steady flow, the iteration and step lines, VELOC, restarts and the tracer
// hook points.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "flow/cycit.h"
#include "flow/flow_run_fixture.h"

namespace mirtal {
namespace {

using flow_test::at;
using flow_test::blanks;
using flow_test::count_lines;
using flow_test::FlowRun;
using flow_test::index_of;
using flow_test::lines_of;


// What a callee does in an attempt: converge after `solves` linear solves,
// or fail in MULTI (generation table), LINEQ or EOS at the first iteration.
struct Plan {
  enum Kind { Converge, FailMulti, FailLineq, FailEos };
  Kind kind = Converge;
  int solves = 0;
};

struct Executive : FlowRun {
  // Plan of attempt `attempt` (0 = first) of step KCYC; default: converge at once.
  std::function<Plan(int kcyc, int attempt)> plan = [](int, int) { return Plan{}; };
  int multi = 0, lineq = 0, eos = 0, restores = 0, wrisav = 0;
  int wrisav_KCYC = -1, last_mode = -1;
  std::vector<std::string> events;  // order of the tracer hooks and callees
  Plan current;                     // plan of the attempt under way
  CycitCalls calls;

  explicit Executive(int ntracr = 0, int nogn = 0) : FlowRun(3, 2, 0, nogn, ntracr) {
    rs.rock.PER(1, 1) = 1.0e-12;
    for (int n = 1; n <= 3; ++n) X1(n) = 2.0e5 - 5.0e4 * (n - 1);
    calls.flow.MULTI = [this](RunState& s, int mode, double) {
      ++multi;
      last_mode = mode;
      events.push_back("MULTI");
      current = plan(s.step.KCYC, s.flow.exec.NREDUC);
      if (current.kind == Plan::FailMulti) {
        s.step.IFAIL = 3;
        return;
      }
      // With every residual 0 the largest-residual element is left as it was.
      s.step.RERM = s.step.ITER > current.solves ? 0.0 : 1.0;
      if (s.step.RERM > 0.0) s.step.NER = 1, s.step.KER = 1;
    };
    calls.flow.LINEQ = [this](RunState& s, int kind, const Rebuild&) {
      ++lineq;
      EXPECT_EQ(kind, 1);
      s.step.IFAIL = 0;
      if (current.kind == Plan::FailLineq) {
        s.step.IFAIL = 1;
        return;
      }
      s.prim.DX(1) += 10.0;
    };
    calls.flow.EOS = [this](RunState& s) {
      ++eos;
      events.push_back("EOS");
      if (s.step.KRESTO == 1) ++restores;
      if (s.step.KC == 0) {
        for (int n = 1; n <= s.n.NEL; ++n) saturated(n, X1(n), 1.0e-3, 1000.0, 1.0e-9);
        return;
      }
      if (s.step.KRESTO == 0 && current.kind == Plan::FailEos) s.step.IFAIL = 1;
    };
    calls.flow.WRISAV = [this](RunState& s) {
      ++wrisav;
      wrisav_KCYC = s.step.KCYC;
      events.push_back("WRISAV");
    };
  }
  void run() { CYCIT(rs, calls); }
  int outs() { return count_lines(listing(), "          OUTPUT DATA AFTER ("); }
  int balances() { return count_lines(listing(), " ********** [KCYC,ITER] = ["); }
  std::vector<std::string> step_lines() {
    std::vector<std::string> v;
    for (const std::string& l : listing_lines())
      if (l.rfind(" E   1(", 0) == 0) v.push_back(l);
    return v;
  }
};

std::string step_line(int kcyc, int iter, const char* st, const char* dt, const char* dx1,
                      const char* p) {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                " E   1(%4d,%3d) ST = %s DT = %s DX1 = %s DX2 = 0.000000E+00 T =  15.000 P = %s S = "
                "0.100000E+01",
                kcyc, iter, st, dt, dx1, p);
  return buf;
}

// With MCYC = 0 no step is taken: after the initial EOS and balances the
// run ends through the failure exit, since the flow was never solved: the
// box saying so, the flow printout, SAVE, status 1.
TEST(Cycit, NoStepsWhenMcycIsZero) {
  Executive f;
  f.rs.par.MCYC = 0;
  f.rs.trc.MXTRDT = 0;
  f.rs.par.MOP(2) = 1;
  try {
    f.run();
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.message, "mirtal: THE FLOW DID NOT REACH A STEADY FIELD (see the listing)");
  }
  EXPECT_EQ(f.multi, 0);
  EXPECT_EQ(f.eos, 1);
  EXPECT_EQ(f.balances(), 1);
  EXPECT_EQ(f.outs(), 1);
  EXPECT_EQ(f.wrisav, 1);
  EXPECT_EQ(f.wrisav_KCYC, 1);  // WRISAV makes it 0 steps done
  const auto v = f.listing_lines();
  EXPECT_EQ(v[0], " FILE *VELOC* DOES NOT EXIST --- OPEN AS A NEW FILE");
  const int h = index_of(v, " CYCIT ..........  KC =    1  KCYC =    1 DELT = 0.100000E+01  SUMTIM = "
                            "0.000000E+00");
  ASSERT_NE(h, -1);
  EXPECT_EQ(v[h - 1], "");
  EXPECT_EQ(v[h + 1], "");
  std::string R;
  for (int i = 0; i < 43; ++i) R += "<!>";
  const std::string side = "<!>" + blanks(123) + "<!>";
  const std::vector<std::string> box = {
      "", "", R, R, R, side,
      at(at("<!>", 29,
            "T H E   F L O W   D I D   N O T   R E A C H   A   S T E A D Y   F I E L D"),
         127, "<!>"),
      side,
      at(at("<!>", 6,
            "No time step was taken (MCYC =    0, TIMAX = 0.000000E+00 s): the flow equations "
            "were not solved."),
         127, "<!>"),
      side, R, R, R};
  for (size_t i = 0; i < box.size(); ++i) EXPECT_EQ(v[h + 2 + i], box[i]) << i;
  EXPECT_EQ(v[h + 2 + box.size() + 1], " " + f.rs.TITLE);  // the flow printout follows
  EXPECT_TRUE(std::filesystem::exists(f.dir / "VELOC"));
  EXPECT_EQ(f.rs.files.VERS.contents(),
            "\n      CYCIT    1.10     14 September 2000      EXECUTIVE ROUTINE FOR MARCHING IN TIME "
            "IN THE FLOW EQUATION\n\n      BALLA    1.0-MRTL 27 JANUARY   1998      FOR MIRTAL: "
            "PERFORM SUMMARY BALANCES FOR VOLUME AND MASS\n\n      OUT      1.0-MRTL 22 January   "
            "1998      FOR MIRTAL: PRINT FLOW RESULTS FOR ELEMENTS, CONNECTIONS, AND SINKS/SOURCES\n");
}

// Every element's converged state is known once the initial state is set,
// the inactive ones included (they are what SAVE writes for them).
TEST(Cycit, ConvergedStateKnownFromTheStart) {
  Executive f;
  f.rs.par.MCYC = 0;
  f.rs.trc.MXTRDT = 0;
  auto eos = f.calls.flow.EOS;
  f.calls.flow.EOS = [&](RunState& s) {
    eos(s);
    s.prim.X(5) = 123.0;  // the initialisation may rewrite X (capillary pressure to saturation)
  };
  EXPECT_THROW(f.run(), RunStop);  // no step taken: the flow was never solved
  EXPECT_EQ(f.wrisav, 1);
  EXPECT_EQ(f.rs.elem.X1CONV(1), 2.0e5);
  EXPECT_EQ(f.rs.elem.X1CONV(2), 1.5e5);
  EXPECT_EQ(f.rs.elem.X1CONV(3), 123.0);
}

// A factorisation that the solver must redo starts from the system that the
// executive's own assembly builds afresh (mode 0), not from another one.
TEST(Cycit, SolverRebuildsThroughTheExecutivesAssembly) {
  Executive f;
  f.rs.par.MCYC = 1;
  f.plan = [](int, int) { return Plan{Plan::Converge, 1}; };
  auto lineq = f.calls.flow.LINEQ;
  int rebuilds = 0;
  f.calls.flow.LINEQ = [&](RunState& s, int kind, const Rebuild& rebuild) {
    ASSERT_TRUE(rebuild);
    const int before = f.multi;
    f.last_mode = -1;
    rebuild(s);
    EXPECT_EQ(f.multi, before + 1);
    EXPECT_EQ(f.last_mode, 0);
    ++rebuilds;
    lineq(s, kind, rebuild);
  };
  f.run();
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(f.multi, 3);  // two iterations and the rebuild
}

// Ten steps converging on their first iteration: the message and the step
// line, then the flow printout, the switch box and the balances, then the
// next header and the end. A state that is already the solution never
// names a largest residual: the lines show element 1.
TEST(Cycit, TenFirstIterationStepsEndTheRun) {
  Executive f;
  f.rs.par.MCYPR = 1000;
  f.rs.par.MOP(2) = 1;
  f.run();
  EXPECT_EQ(f.multi, 10);
  EXPECT_EQ(f.lineq, 0);
  EXPECT_EQ(f.wrisav_KCYC, 11);
  const auto steps = f.step_lines();
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[0], step_line(1, 1, "0.100000E+01", "0.100000E+01", "0.000000E+00", "  200000."));
  EXPECT_EQ(steps[9], step_line(10, 1, "0.100000E+02", "0.100000E+01", "0.000000E+00", "  200000."));

  const auto v = f.listing_lines();
  const int msg = index_of(v, " +++++++++ FOR 10 CONSECUTIVE TIME STEPS HAVE CONVERGENCE ON ITER = 1");
  ASSERT_NE(msg, -1);
  EXPECT_EQ(v[msg + 1], "           WRITE OUT CURRENT DATA, THEN STOP EXECUTION");
  EXPECT_EQ(v[msg + 2], steps[9]);
  // Flow printout, switch box, balances, the header of step 11.
  EXPECT_EQ(v[msg + 4], " " + f.rs.TITLE);
  std::string R;
  for (int i = 0; i < 43; ++i) R += "<!>";
  const std::string side = "<!>" + blanks(123) + "<!>";
  const int box = index_of(v, R, msg);
  ASSERT_NE(box, -1);
  EXPECT_EQ(v[box - 1], "");
  EXPECT_EQ(v[box - 2], "");
  const std::vector<std::string> want_box = {
      R, R, R, side,
      at(at("<!>", 20,
            "T H E   F L O W   F I E L D   H A S   B E C O M E   T I M E - I N V A R I A N T"),
         127, "<!>"),
      at(at("<!>", 21,
            "Flow-related variables will not be printed again at the end of the simulation"),
         127, "<!>"),
      side, R, R, R};
  for (size_t i = 0; i < want_box.size(); ++i) EXPECT_EQ(v[box + i], want_box[i]) << i;
  EXPECT_EQ(f.outs(), 1);
  EXPECT_EQ(f.balances(), 2);  // the initial one and the one of the switch
  EXPECT_EQ(v[v.size() - 2],
            " CYCIT ..........  KC =   11  KCYC =   11 DELT = 0.100000E+01  SUMTIM = 0.100000E+02");
  EXPECT_EQ(count_lines(f.listing(), " +++++++++ FOR 10 CONSECUTIVE"), 1);
}

// A step that never converges: 26 reductions by REDLT, the failure exit with
// the last step length, the flow printout and SAVE, then status 1.
TEST(Cycit, FailureExitAfterTwentyFiveReductions) {
  Executive f;
  f.rs.par.NOITE = 2;
  f.plan = [](int, int) { return Plan{Plan::Converge, 1000}; };
  try {
    f.run();
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.message,
              "mirtal: NO CONVERGENCE AFTER 25 REDUCTIONS OF TIME STEP SIZE (see the listing)");
  }
  EXPECT_EQ(f.multi, 26 * 3);  // iterations 1..3 of each attempt; the third exceeds NOITE
  EXPECT_EQ(f.lineq, 26 * 2);
  EXPECT_EQ(f.restores, 25);
  EXPECT_EQ(f.wrisav, 1);
  EXPECT_EQ(f.wrisav_KCYC, 1);
  const auto v = f.listing_lines();
  EXPECT_EQ(count_lines(f.listing(), " +++++++++ REDUCE TIME STEP AT (   1,  3) ++++++++++++++++"), 26);
  EXPECT_NE(index_of(v, " +++++++++ REDUCE TIME STEP AT (   1,  3) ++++++++++++++++   NEW DELT = "
                        "0.250000E+00"),
            -1);
  // 4^-26 = 2^-52.
  const int last = index_of(v, " +++++++++ REDUCE TIME STEP AT (   1,  3) ++++++++++++++++   NEW DELT = "
                               "0.222045E-15");
  ASSERT_NE(last, -1);
  const std::vector<std::string> want = {"", "", " NO CONVERGENCE AFTER 25 REDUCTIONS OF TIME STEP SIZE",
                                         " LAST TIME STEP WAS 0.888178E-15 SECONDS ", "",
                                         " !!!!!!!!!! STOP EXECUTION !!!!!!!!!!"};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(v[last + 1 + i], want[i]) << i;
  EXPECT_EQ(v[last + 8], " " + f.rs.TITLE);  // the flow printout follows
  EXPECT_EQ(f.outs(), 1);
  EXPECT_TRUE(f.step_lines().empty());
  EXPECT_EQ(f.events.back(), "WRISAV");
}

// A failure of any callee reduces the step at that iteration; the step is
// then redone from its start with IFAIL cleared.
TEST(Cycit, EachFailureReducesTheStep) {
  for (Plan::Kind k : {Plan::FailMulti, Plan::FailLineq, Plan::FailEos}) {
    Executive f;
    f.rs.par.MCYC = 1;
    f.plan = [k](int, int attempt) { return attempt == 0 ? Plan{k, 1} : Plan{Plan::Converge, 1}; };
    f.run();
    const auto v = f.listing_lines();
    EXPECT_NE(index_of(v, " +++++++++ REDUCE TIME STEP AT (   1,  1) ++++++++++++++++   NEW DELT = "
                          "0.250000E+00"),
              -1)
        << k;
    EXPECT_EQ(f.restores, 1) << k;
    EXPECT_EQ(f.rs.step.IFAIL, 0) << k;
    EXPECT_EQ(f.rs.step.ITERC, 3) << k;  // 1 failed + 2 of the redone step
    const auto steps = f.step_lines();
    ASSERT_EQ(steps.size(), 1u) << k;
    EXPECT_EQ(steps[0], step_line(1, 2, "0.250000E+00", "0.250000E+00", "0.100000E+02", "  200010."))
        << k;
  }
}

// With MOP(16) set, a failure after two first-iteration steps stops the run
// after the step, through the switch printout.
TEST(Cycit, FailureAfterFirstIterationStepsStopsAfterTheStep) {
  Executive f;
  f.rs.par.MOP(16) = 1;
  f.rs.par.MCYPR = 1000;
  f.plan = [](int kcyc, int attempt) {
    return kcyc == 4 && attempt == 0 ? Plan{Plan::FailLineq, 1} : Plan{};
  };
  f.run();
  const auto v = f.listing_lines();
  const int m = index_of(v, " +++++++++ CONVERGENCE FAILURE ON TIME STEP #   4 WITH DT = 0.800000E+01 "
                            "SECONDS, FOLLOWING TWO STEPS THAT CONVERGED ON ITER = 1");
  ASSERT_NE(m, -1);
  EXPECT_EQ(v[m - 1], "");
  EXPECT_EQ(v[m + 1], "           STOP EXECUTION AFTER NEXT TIME STEP");
  EXPECT_EQ(v[m + 2], " +++++++++ REDUCE TIME STEP AT (   4,  1) ++++++++++++++++   NEW DELT = "
                      "0.200000E+01");
  const auto steps = f.step_lines();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[3], step_line(4, 1, "0.900000E+01", "0.200000E+01", "0.000000E+00", "  200000."));
  EXPECT_EQ(f.outs(), 1);
  EXPECT_NE(f.listing().find("T H E   F L O W   F I E L D   H A S"), std::string::npos);
  EXPECT_EQ(f.wrisav_KCYC, 5);
}

// Growth by DTGROW up to the end time, the last step cut to end on it, the
// print at the end time and the end at the next step top.
TEST(Cycit, EndTimeWithGrowth) {
  Executive f;
  f.rs.par.MOP(16) = 1;
  f.rs.par.MCYPR = 1000;
  f.rs.par.TIMAX = 10.0;
  f.run();
  const auto steps = f.step_lines();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[2], step_line(3, 1, "0.700000E+01", "0.400000E+01", "0.000000E+00", "  200000."));
  EXPECT_EQ(steps[3], step_line(4, 1, "0.100000E+02", "0.300000E+01", "0.000000E+00", "  200000."));
  EXPECT_EQ(f.outs(), 1);  // IPRNOW at the end time
  EXPECT_EQ(f.wrisav_KCYC, 5);
}

// The end time reached by a cut step ends the run without a step of the
// rounding residue; a first step longer than the run is cut to it.
TEST(Cycit, EndTimeLandedExactly) {
  struct Case {
    double TINIT, DELTEN, TIMAX;
    int steps;
  };
  // 0.3 + (0.82 - 0.3) rounds below 0.82; 5 > 2.9 - 0.7 and 0.7 + 2.2 rounds above 2.9.
  for (const Case c : {Case{0.0, 0.3, 0.82, 2}, Case{0.7, 5.0, 2.9, 1}}) {
    Executive f;
    f.rs.par.MOP(16) = 1;
    f.rs.par.MCYPR = 1000;
    f.rs.par.TIMAX = c.TIMAX;
    f.rs.par.DELTEN = c.DELTEN;
    f.rs.step.TINIT = c.TINIT;
    f.run();
    EXPECT_EQ(static_cast<int>(f.step_lines().size()), c.steps) << c.TIMAX;
    EXPECT_EQ(f.rs.step.SUMTIM, c.TIMAX);
    EXPECT_EQ(f.wrisav_KCYC, c.steps + 1);
  }
}

// Print times: the step cut to land on each, the printout there, DTPRMX
// after it; MCYC ends the run.
TEST(Cycit, PrintTimes) {
  Executive f;
  f.rs.par.MOP(16) = 1;
  f.rs.par.MCYPR = 1000;
  f.rs.par.MCYC = 6;
  f.rs.trc.MXTRDT = 6;
  f.rs.par.NTPRNT = 2;
  f.rs.par.TPRINT(1) = 1.5;
  f.rs.par.TPRINT(2) = 4.0;
  f.rs.par.DTPRMX = 0.25;
  f.run();
  std::vector<std::string> st;
  for (const std::string& l : f.step_lines()) st.push_back(l.substr(22, 12) + " " + l.substr(40, 12));
  EXPECT_EQ(st, (std::vector<std::string>{
                    "0.100000E+01 0.100000E+01", "0.150000E+01 0.500000E+00",
                    "0.175000E+01 0.250000E+00", "0.225000E+01 0.500000E+00",
                    "0.325000E+01 0.100000E+01", "0.400000E+01 0.750000E+00"}));
  EXPECT_EQ(f.outs(), 2);
  EXPECT_EQ(f.wrisav_KCYC, 7);
}

// A step list given in the input: step k of the run takes DTLIST(k).
TEST(Cycit, StepList) {
  Executive f;
  f.rs.par.MCYC = 3;
  f.rs.trc.MXTRDT = 3;
  f.rs.par.NDTREC = 1;
  f.rs.par.DTLIST(1) = 2.0;
  f.rs.par.DTLIST(2) = 5.0;
  f.rs.par.DTLIST(3) = 0.5;
  f.rs.par.DELTEN = 2.0;
  f.rs.par.DELTMX = 4.0;
  f.run();
  std::vector<std::string> dt;
  for (const std::string& l : f.step_lines()) dt.push_back(l.substr(40, 12));
  EXPECT_EQ(dt, (std::vector<std::string>{"0.200000E+01", "0.400000E+01", "0.500000E+00"}));
}

// The iteration lines of MOP(1) = 1 and 2, for every unconverged iteration.
TEST(Cycit, IterationLines) {
  for (int mop1 : {1, 2}) {
    Executive f;
    f.rs.par.MCYC = 1;
    f.rs.par.MOP(1) = mop1;
    f.plan = [](int, int) { return Plan{Plan::Converge, 1}; };
    f.run();
    const auto v = f.listing_lines();
    const std::string it =
        " ...ITERATING...  AT [   1,  1] --- DELTEX = 0.100000E+01   MAX. RES. = 0.100000E+01  AT "
        "ELEMENT E   1  EQUATION   1";
    const int i = index_of(v, it);
    ASSERT_NE(i, -1) << mop1;
    EXPECT_EQ(count_lines(f.listing(), " ...ITERATING..."), 1);
    const std::string detail =
        blanks(31) +
        "     AT *E   1* ...   DX1= 0.000000E+00 DX2 = 0.000000E+00 T =  15.000 P =   200000. S = "
        "0.100000E+01";
    EXPECT_EQ(v[i + 1] == detail, mop1 == 2) << mop1;
  }
}

// KDATA >= 10: a flow printout after every iteration, and at every step.
TEST(Cycit, PrintoutAfterEveryIteration) {
  Executive f;
  f.rs.par.MCYC = 1;
  f.rs.par.KDATA = 11;
  f.rs.par.MCYPR = 1000;
  f.plan = [](int, int) { return Plan{Plan::Converge, 2}; };
  f.run();
  EXPECT_EQ(f.outs(), 3);
}

// The input's declaration of a steady flow without tracers: at the end of
// the first step the flow printout, the balances and the declaration box,
// then the print decision; the flow is still solved step by step. A
// restart (KCYC from INCON) never takes the first-step actions.
TEST(Cycit, SteadyFlowDeclaredWithoutTracers) {
  std::string R;
  for (int i = 0; i < 43; ++i) R += "<!>";
  const std::string side = "<!>" + blanks(123) + "<!>";
  const std::vector<std::string> box = {
      "", "", R, R, R, side,
      at(at("<!>", 28, "T H E   F L O W   F I E L D   I S   T I M E - I N V A R I A N T"), 127,
         "<!>"),
      at(at("<!>", 21,
            "Flow-related variables will not be printed again at the end of the simulation"),
         127, "<!>"),
      side, R, R, R, "", ""};
  for (int restart : {0, 5}) {
    Executive f;
    f.rs.trc.FLOWFI = "steady";
    f.rs.par.MCYC = 2;
    f.rs.trc.MXTRDT = 2;
    f.rs.step.KCYC = restart;
    f.rs.step.ITERC = 3 * restart;
    f.run();
    const auto v = f.listing_lines();
    const int b = index_of(v, R);
    if (restart == 0) {
      ASSERT_NE(b, -1);
      for (size_t i = 0; i < box.size(); ++i) EXPECT_EQ(v[b - 2 + i], box[i]) << i;
      EXPECT_EQ(f.outs(), 3);      // declaration + print decisions of steps 1, 2
      EXPECT_EQ(f.balances(), 4);  // initial, declaration, steps 1 and 2
    } else {
      EXPECT_EQ(b, -1);
      EXPECT_EQ(f.outs(), 2);
      EXPECT_EQ(f.step_lines()[0].substr(0, 16), " E   1(   6,  1)");
      EXPECT_EQ(f.rs.step.ITERC, 17);
    }
    EXPECT_EQ(f.multi, 2);
    EXPECT_EQ(f.rs.step.FLOWST, "transi");
  }
}

// A field that does not balance (a source puts 0.05 kg/s into element 1 and
// no connection takes it away) is no steady field: where the flow would be
// frozen (ten first-iteration steps, with or without tracers, or a flow
// declared steady in a run with tracers) the run ends through the failure
// exit instead, with the flow printout, the tracers' and SAVE; so does a
// flow-only run that ends by its step limit. Without tracers a declared
// steady flow goes on to the switch; a flow replayed from VELOC is not the
// run's own and is not checked.
TEST(Cycit, UnbalancedFieldIsNoSteadyField) {
  struct Case {
    const char* what;
    int ntracr;
    const char* FLOWFI;
    bool replay;
    int MCYC;
    int last_step;  // the step after which the run stops; 0: it ends normally
    int outs;       // flow printouts: the failure exit's, and the declaration's
  };
  const Case cases[] = {
      {"flow only", 0, "transi", false, 100, 10, 1},
      {"flow only, ending by MCYC", 0, "transi", false, 3, 3, 1},
      {"tracers", 1, "transi", false, 100, 10, 1},
      {"tracers, declared steady", 1, "steady", false, 100, 1, 1},
      {"flow only, declared steady", 0, "steady", false, 100, 10, 2},
      {"replayed from VELOC", 0, "transi", true, 100, 0, 0},
  };
  std::string R;
  for (int i = 0; i < 43; ++i) R += "<!>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Executive f(c.ntracr, 1);
    f.rs.par.MCYPR = 1000;
    f.rs.trc.FLOWFI = c.FLOWFI;
    f.rs.par.MCYC = c.MCYC;
    f.rs.trc.MXTRDT = c.MCYC;
    if (c.replay) {
      f.put_file("VELOC", "");
      f.rs.par.MOP(24) = 9;
    }
    f.rs.gen.IELG(1) = 1;
    f.rs.flow.assembly.source_inflow.allocate(1);
    f.rs.flow.assembly.source_inflow(1) = 0.05;
    auto& ev = f.events;
    TracerSide& t = f.calls.tracer;
    t.entry = [](RunState&) {};
    t.first_step_limit = [](RunState&) { return false; };
    t.dispatch = [](RunState&) { return std::string(); };
    t.switch_actions = [&](RunState&) { ev.push_back("switch"); };
    t.printouts = [&](RunState&) { ev.push_back("printouts"); };
    std::string message;
    try {
      f.run();
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
      message = stop.message;
    }
    const std::string listing = f.listing();
    if (c.last_step == 0) {
      EXPECT_EQ(message, "");
      EXPECT_NE(listing.find("B E C O M E   T I M E - I N V A R I A N T"), std::string::npos);
      continue;
    }
    EXPECT_EQ(message, "mirtal: THE FLOW DID NOT REACH A STEADY FIELD (see the listing)");
    EXPECT_EQ(f.step_lines().size(), static_cast<size_t>(c.last_step));
    EXPECT_EQ(f.wrisav_KCYC, c.last_step + 1);  // SAVE counts the last step as done
    EXPECT_EQ(listing.find("H A S   B E C O M E   T I M E - I N V A R I A N T"), std::string::npos);
    const auto v = f.listing_lines();
    const int b = index_of(v, at(at("<!>", 6,
                                    "Largest imbalance: net inflow 0.500000E-01 kg/s into element "
                                    "E   1, 0.100000E+01 of the mass flows through it"),
                                 127, "<!>"));
    ASSERT_NE(b, -1);
    EXPECT_EQ(v[b + 1], at(at("<!>", 6, "Last time step 0.100000E+01 s: a step cut short passes the "
                                        "convergence test before the field is reached."),
                           127, "<!>"));
    EXPECT_EQ(v[b + 3], "<!>" + blanks(123) + "<!>");
    EXPECT_EQ(v[b + 6], R);
    EXPECT_NE(index_of(v, " " + f.rs.TITLE, b), -1);  // the flow printout follows
    EXPECT_EQ(f.outs(), c.outs);
    // No switch to the tracers; their printouts come before SAVE.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "switch"), 0);
    ASSERT_GE(ev.size(), 2u);
    EXPECT_EQ(ev[ev.size() - 2], c.ntracr > 0 ? "printouts" : "MULTI");
  }
}

// VELOC: an existing file is opened as old and, with MOP(24) = 9, the
// assembly is asked to replay it.
TEST(Cycit, VelocReplay) {
  for (int mop24 : {0, 9}) {
    Executive f;
    f.put_file("VELOC", "");
    f.rs.par.MCYC = 1;
    f.rs.par.MOP(24) = mop24;
    f.run();
    EXPECT_EQ(f.listing_lines()[0], " FILE *VELOC* EXISTS --- OPEN AS AN OLD FILE");
    EXPECT_EQ(f.last_mode, mop24 == 9 ? 1 : 0);
  }
}

// With tracers the executive refuses to run without the tracer side, and
// calls its hook points where the tracers join the steps.
TEST(Cycit, TracerHookPoints) {
  {
    Executive f(1);
    try {
      f.run();
      FAIL() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(f.multi, 0);
  }
  Executive f(1);
  f.rs.tr.NTRDLT(1) = 7;
  f.rs.par.MCYC = 2;
  f.rs.trc.MXTRDT = 2;
  auto& ev = f.events;
  TracerSide& t = f.calls.tracer;
  t.entry = [&](RunState&) { ev.push_back("entry"); };
  t.first_step_limit = [&](RunState& s) {
    ev.push_back("limit");
    return false;
  };
  t.dispatch = [&](RunState& s) {
    ev.push_back("dispatch");
    // The start-of-step copies of the second step come from the first.
    if (s.step.KCYC == 2) {
      EXPECT_EQ(s.elem.SLOLD(1), 1.0);
    }
    return std::string();
  };
  t.switch_actions = [&](RunState&) { ev.push_back("switch"); };
  t.printouts = [&](RunState&) { ev.push_back("printouts"); };
  f.run();
  EXPECT_EQ(f.rs.tr.NTRDLT(1), 0);
  EXPECT_EQ(ev, (std::vector<std::string>{"entry", "EOS", "MULTI", "limit", "dispatch", "printouts",
                                          "MULTI", "limit", "dispatch", "printouts", "WRISAV"}));
}

}  // namespace
}  // namespace mirtal
