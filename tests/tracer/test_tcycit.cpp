// The time-domain tracer executive. Its step control runs against a
// scripted assembly that converges at the iteration each attempt is given
// (or never): the split of the window, the growth, the landing on the
// window end, the weights of the flow field, the cut-backs and what they
// undo, their bounds, the step budget, the next step limit. Its commits and
// the parent's amounts a daughter reads run against the real assembly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tracer/scripted_assembly.h"
#include "tracer/tcycit.h"
#include "tracer/time_domain_fixture.h"

namespace mirtal {
namespace {

using test::Scripted;
using test::Seen;
using test::TimeDomain;
using test::TimeDomainSizes;

// One window of DELTEX from t = 0 with the tracer's DTMAX.
struct Window : TimeDomain {
  Scripted script;
  explicit Window(double DELTEX, double DTMAX, const TimeDomainSizes& z = {}) : TimeDomain(z) {
    rs.step.DELTEX = DELTEX;
    rs.tr.DTMAX(1) = DTMAX;
    rs.tr.Time_t(1) = 0.0;
  }
  std::string run(int n = 1) { return TCYCIT(rs, n, script.calls()); }
  std::vector<double> lengths() const {
    std::vector<double> v;
    for (const Seen& s : script.seen) v.push_back(s.Dt_t);
    return v;
  }
};

// The window split into sub-steps no longer than DTMAX (one more for a
// remainder of 1 ms or more), each converging at the iteration of the plan:
// within 4 iterations the next is twice as long, up to the time left; the
// last ends on the window end, cut short where it would pass it. The flow
// weight (IFFACT 0) is the middle of each sub-step in the time it shares.
TEST(Tcycit, SplitGrowthAndLandingOnTheWindowEnd) {
  struct Case {
    const char* what;
    double DELTEX, DTMAX;
    std::vector<int> plan;
    std::vector<double> lengths, weights;
  } cases[] = {
      {"one sub-step", 100.0, 200.0, {5}, {100.0}, {0.5}},
      {"2.5 limits make 3",
       100.0,
       40.0,
       {5},
       {100.0 / 3, 100.0 / 3, 100.0 / 3},
       {1.0 / 6, 0.5, 5.0 / 6}},
      {"a remainder under 1 ms is dropped",
       100.0005,
       50.0,
       {5},
       {50.00025, 50.00025},
       {0.25, 0.75}},
      {"a remainder of 2 ms is a sub-step",
       100.002,
       50.0,
       {5},
       {100.002 / 3, 100.002 / 3, 100.002 / 3},
       {1.0 / 6, 0.5, 5.0 / 6}},
      {"growth up to the time left", 100.0, 40.0, {2}, {100.0 / 3, 200.0 / 3}, {1.0 / 6, 0.5}},
      // Grown to 5 s in 7.5 s left, then no growth: the second 5 s sub-step
      // would end at 12.5 s; it ends at 10 s, weighted at its own middle.
      {"the last sub-step cut to the window end",
       10.0,
       3.0,
       {2, 5},
       {2.5, 5.0, 2.5},
       {0.125, 1.0 / 3, 2.5 / 3}},
  };
  for (const Case& c : cases) {
    Window f(c.DELTEX, c.DTMAX);
    f.script.plan = c.plan;
    EXPECT_EQ(f.run(), "") << c.what;
    const std::vector<double> got = f.lengths();
    ASSERT_EQ(got.size(), c.lengths.size()) << c.what;
    double t = 0.0;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k], c.lengths[k], 1.0e-12 * c.DELTEX) << c.what << ", sub-step " << k + 1;
      EXPECT_NEAR(f.script.seen[k].WF, c.weights[k], 1.0e-12) << c.what << ", sub-step " << k + 1;
      EXPECT_EQ(f.script.seen[k].WF, f.script.seen[k].WS) << c.what;
      EXPECT_NEAR(f.script.seen[k].ratio, got[k] / c.DELTEX, 1.0e-15) << c.what;
      t += got[k];
      EXPECT_NEAR(f.script.seen[k].Time_t, t, 1.0e-12 * c.DELTEX) << c.what;
    }
    EXPECT_EQ(f.rs.tr.Time_t(1), c.DELTEX) << c.what;
    EXPECT_EQ(f.rs.tr.NTRDLT(1), static_cast<int>(got.size())) << c.what;
    EXPECT_EQ(f.rs.tr.Dt_t(1), got.back()) << c.what;
  }
}

// The options of the flow and saturation weights: the middle or the end of
// each sub-step, the middle or the end of the flow step; a value outside
// them is taken as 0, also in the run state. A steady flow takes the whole
// window in one sub-step at the end-of-step field, whatever DTMAX is.
TEST(Tcycit, WeightOptionsAndTheSteadyFlow) {
  struct Case {
    int option;
    std::vector<double> weights;
    int kept;
  } cases[] = {
      {1, {1.0 / 3, 2.0 / 3, 1.0}, 1},
      {2, {0.5, 0.5, 0.5}, 2},
      {3, {1.0, 1.0, 1.0}, 3},
      {7, {1.0 / 6, 0.5, 5.0 / 6}, 0},
  };
  for (const Case& c : cases) {
    for (int which = 0; which < 2; ++which) {
      Window f(100.0, 40.0);
      f.script.plan = {5};
      (which == 0 ? f.rs.trc.IFFACT : f.rs.trc.ISFACT) = c.option;
      f.run();
      ASSERT_EQ(f.script.seen.size(), 3u);
      for (size_t k = 0; k < 3; ++k) {
        const Seen& s = f.script.seen[k];
        EXPECT_NEAR(which == 0 ? s.WF : s.WS, c.weights[k], 1.0e-12) << "option " << c.option;
        EXPECT_NEAR(which == 0 ? s.WS : s.WF, (2.0 * k + 1.0) / 6.0, 1.0e-12);
      }
      EXPECT_EQ(which == 0 ? f.rs.trc.IFFACT : f.rs.trc.ISFACT, c.kept);
    }
  }
  Window f(100.0, 1.0);
  f.rs.step.FLOWST = "steady";
  f.run();
  ASSERT_EQ(f.script.seen.size(), 1u);
  EXPECT_EQ(f.script.seen[0].Dt_t, 100.0);
  EXPECT_EQ(f.script.seen[0].WF, 1.0);
  EXPECT_EQ(f.script.seen[0].WS, 1.0);
  EXPECT_EQ(f.rs.trc.IFFACT, 3);
  EXPECT_EQ(f.rs.trc.ISFACT, 3);
}

// Every sub-step solves at least once: the first iteration never counts as
// converged, even when the assembly finds nothing to do. NITERT counts the
// solves, and the step line reports each converged sub-step.
TEST(Tcycit, FirstIterationNeverConvergesAndTheStepLine) {
  for (int width : {5, 8}) {
    TimeDomainSizes z;
    z.ncen = width;
    Window f(100.0, 40.0, z);
    f.script.plan = {1};
    f.rs.par.MOP(1) = 1;
    f.run();
    EXPECT_EQ(f.script.lineq, 2);
    EXPECT_EQ(f.rs.tr.NITERT(1), 2);
    const std::string name = width == 8 ? "ELEM   1" : "EL  1";
    const auto lines = f.listing_lines();
    const std::string iterating =
        "   Tracer # 1: TRAC1: ... Iterating @ [     1,  1] - Dt_t =  3.33333E+01, RERM =  "
        "0.00000000E+00  at element " +
        name;
    EXPECT_NE(std::find(lines.begin(), lines.end(), iterating), lines.end()) << f.listing();
    const std::string step = "   Tracer # 1:TRAC1 @ " + name +
                             "- NTRDLT =    2  NITERT =     2  Adjtim = 1.00000E+02  "
                             "Dt_t = 6.66667E+01  DX = 0.00000E+00  X = 0.00000E+00";
    EXPECT_NE(std::find(lines.begin(), lines.end(), step), lines.end()) << f.listing();
  }
}

// With KDATA 10 or more every converged sub-step is printed, with the
// balances; the executive's version record comes first.
TEST(Tcycit, EverySubStepPrintedWithKdataTen) {
  Window f(100.0, 40.0);
  f.script.plan = {2};
  f.rs.par.KDATA = 10;
  f.run();
  EXPECT_EQ(f.script.printed, (std::vector<int>{1, 1}));
  const auto lines = f.listing_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("V O L U M E -   A N D   M A S S - B A L A N C E S") !=
                                   std::string::npos;
                          }),
            2);
  EXPECT_NE(
      f.rs.files.VERS.contents().find(
          "\n      TCYCIT   1.10     14 September 2000      EXECUTIVE ROUTINE FOR MARCHING IN "
          "TIME IN THE SOLUTE EQUATION\n"),
      std::string::npos)
      << f.rs.files.VERS.contents();
}

// A sub-step that does not converge in NOITTR iterations is retried a
// quarter as long, from where it started, with the step count it had; the
// decay of the injected mass fraction (option "D") is applied once for each
// sub-step that is kept, never for the abandoned attempt.
TEST(Tcycit, CutBackRetriesAQuarterAndUndoesTheSourceDecay) {
  Window f(100.0, 200.0, {2, 2, 1});
  f.script.plan = {0, 5};
  f.decaying(1, 500.0);
  f.rs.tr.PCTYPE.set(1, "P");
  f.rs.gen.IELG(1) = 1;
  f.rs.gen.GRATE(1) = 1.0e-3;
  f.rs.gen.QTRAC(1, 1) = 1.0e-6;
  f.rs.gen.QCONC.set(1, "D");
  EXPECT_EQ(f.run(), "");
  EXPECT_EQ(f.lengths(), (std::vector<double>{100.0, 25.0, 25.0, 25.0, 25.0}));
  EXPECT_EQ(f.script.seen[1].Time_t, 25.0);
  EXPECT_EQ(f.script.lineq, 5 + 4 * 4);
  EXPECT_EQ(f.rs.tr.NTRDLT(1), 4);
  const double lambda = std::log(2.0) / 500.0;
  EXPECT_NEAR(f.rs.gen.QTRAC(1, 1), 1.0e-6 / std::pow(1.0 + lambda * 25.0, 4), 1.0e-18);
  const std::vector<std::string> message = {
      "=>=>=>=>=>=>=> " + test::rep("Dt_t Cutback - ", 7),
      "  After  5 Newtonian iterations in TCYCIT, RERM =  1.00000000E+00 - The new Dt_t =  "
      "2.50000000E+01"};
  const auto lines = f.listing_lines();
  const auto at = std::find(lines.begin(), lines.end(), message[0]);
  ASSERT_NE(at, lines.end()) << f.listing();
  ASSERT_NE(at + 1, lines.end());
  EXPECT_EQ(*(at + 1), message[1]);
}

// A cut-back of the sub-step cut to end the window is a quarter of that
// sub-step, not of the nominal one.
TEST(Tcycit, CutBackOfTheLastSubStepIsAQuarterOfIt) {
  Window f(10.0, 3.0);
  f.script.plan = {2, 5, 0, 5};
  EXPECT_EQ(f.run(), "");
  EXPECT_EQ(f.lengths(), (std::vector<double>{2.5, 5.0, 2.5, 0.625, 0.625, 0.625, 0.625}));
  EXPECT_EQ(f.rs.tr.Time_t(1), 10.0);
  EXPECT_EQ(f.rs.tr.NTRDLT(1), 6);
}

// The carried chain on a colloid decays once per kept sub-step of its
// carrier: X_Ref of a carried parent ends at X0 exp(-lambda DELTEX), and
// every element and injection holds it.
TEST(Tcycit, CarriedChainDecaysOncePerKeptSubStep) {
  Window f(100.0, 200.0, {2, 2, 1, 8, 2, 2});
  f.script.plan = {0, 5};
  f.rs.tr.TRTYPE.set(1, "PC");
  f.rs.tr.PCTYPE.set(1, "S");
  f.rs.tr.TRTYPE.set(2, "SI");
  f.rs.tr.PCTYPE.set(2, "P");
  f.decaying(2, 300.0);
  f.rs.tr.X_Ref(2) = f.rs.tr.XREF0(2) = 2.0e-6;
  f.rs.trc.KCOLCA = 1;
  f.rs.trc.NCOLCA = 1;
  f.rs.trc.NSOLCA = 1;
  f.rs.gen.IELG(1) = 1;
  f.rs.gen.GRATE(1) = 1.0e-3;
  EXPECT_EQ(f.run(1), "");
  const double expected = 2.0e-6 * std::exp(-std::log(2.0) / 300.0 * 100.0);
  EXPECT_NEAR(f.rs.tr.X_Ref(2), expected, 1.0e-14 * expected);
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(f.rs.et.XTR(i, 2), f.rs.tr.X_Ref(2));
  EXPECT_EQ(f.rs.gen.QTRAC(1, 2), f.rs.tr.X_Ref(2));
}

// A failed linear solve and an iterate that is not a number are failed
// iterations: the sub-step is cut back, and the failure code is not left
// for the flow executive.
TEST(Tcycit, FailedSolveAndNonFiniteIterateCutBack) {
  for (int kind = 0; kind < 2; ++kind) {
    Window f(100.0, 200.0);
    f.script.plan = {3};
    f.script.solve = [kind](RunState& rs, size_t attempt) {
      if (attempt != 0) return;
      if (kind == 0)
        rs.step.IFAIL = 1;
      else
        rs.prim.DX(1) = std::numeric_limits<double>::quiet_NaN();
    };
    EXPECT_EQ(f.run(), "");
    EXPECT_EQ(f.rs.step.IFAIL, 0);
    ASSERT_GE(f.script.seen.size(), 2u);
    EXPECT_EQ(f.script.seen[1].Dt_t, 25.0) << "kind " << kind;
    EXPECT_NE(f.listing().find("  After  1 Newtonian iterations in TCYCIT"), std::string::npos);
    EXPECT_TRUE(std::isfinite(f.rs.et.XTR(1, 1)));
    EXPECT_EQ(f.rs.tr.Time_t(1), 100.0);
  }
}

// Cut-backs are bounded: a sub-step that never converges gives up once the
// next would be shorter than 1e-10 of the window (the 17th here), and
// cut-backs that alternate with short advances give up at the 26th failure
// of the window. The tracer then stands at the start of the failed attempt,
// with the counts it had, and the message names it, its time and RERM.
TEST(Tcycit, CutBacksAreBounded) {
  struct Case {
    std::vector<int> plan;
    int cutbacks;
  } cases[] = {{{0}, 16}, {{0, 2}, 25}};
  for (const Case& c : cases) {
    Window f(100.0, 200.0);
    f.script.plan = c.plan;
    for (int k = 0; k < 60 && c.plan.size() > 1; ++k) f.script.plan.push_back(k % 2 == 0 ? 0 : 2);
    const double X = 3.0e-6;
    f.X(1) = X;
    const std::string failure = f.run();
    const std::string message = "mirtal: tracer 1 (TRAC1) does not converge at Time_t = ";
    ASSERT_EQ(failure.rfind(message, 0), 0u) << failure;
    EXPECT_NE(failure.find("after " + std::to_string(c.cutbacks) + " cut-backs"), std::string::npos)
        << failure;
    const auto lines = f.listing_lines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "=>=>=>=>=>=>=> " + test::rep("Dt_t Cutback - ", 7)),
        c.cutbacks);
    const Seen& last = f.script.seen.back();
    EXPECT_NEAR(f.rs.tr.Time_t(1), last.Time_t - last.Dt_t, 1.0e-12);
    EXPECT_EQ(f.rs.tr.NTRDLT(1), static_cast<int>(f.script.seen.size()) - 1 - c.cutbacks);
    EXPECT_EQ(f.X(1), X);
    char block[200];
    std::snprintf(block, sizeof block,
                  " NO CONVERGENCE OF TRACER # 1 (TRAC1) AFTER %2d CUTBACKS OF Dt_t", c.cutbacks);
    EXPECT_NE(std::find(lines.begin(), lines.end(), block), lines.end()) << f.listing();
  }
  // The first bound: 100 s / 4^16 is the shortest attempt.
  Window f(100.0, 200.0);
  f.script.plan = {0};
  f.run();
  EXPECT_EQ(f.script.seen.back().Dt_t, 100.0 / std::pow(4.0, 16));
}

// The step budget: a tracer that has taken MXTRDT steps does nothing more,
// not even its next step limit; one that reaches it inside the window stops
// there, behind the flow.
TEST(Tcycit, StepBudgetStopsTheTracer) {
  {
    Window f(100.0, 200.0);
    f.rs.trc.MXTRDT = 7;
    f.rs.tr.NTRDLT(1) = 7;
    f.rs.tr.DTMAX(1) = 123.0;
    EXPECT_EQ(f.run(), "");
    EXPECT_TRUE(f.script.seen.empty());
    EXPECT_EQ(f.rs.tr.Time_t(1), 0.0);
    EXPECT_EQ(f.rs.tr.DTMAX(1), 123.0);
  }
  Window f(100.0, 40.0);
  f.script.plan = {5};
  f.rs.trc.MXTRDT = 2;
  EXPECT_EQ(f.run(), "");
  EXPECT_EQ(f.rs.tr.NTRDLT(1), 2);
  EXPECT_NEAR(f.rs.tr.Time_t(1), 200.0 / 3.0, 1.0e-12);
  EXPECT_EQ(f.rs.tr.DTMAX(1), 40.0);
}

// The next step limit from the Courant step of the connections, at the end
// of every call; also without an end time, but not once the end time is
// reached.
TEST(Tcycit, NextStepLimitAtTheEndOfEveryCall) {
  struct Case {
    double TIMAX, expected;
  } cases[] = {{0.0, 2.0e5}, {1000.0, 2.0e5}, {100.0, 200.0}};
  for (const Case& c : cases) {
    Window f(100.0, 200.0);
    f.rs.trc.COURAN = 0.5;
    f.rs.par.TIMAX = c.TIMAX;
    f.rs.conn.VEL(1) = -2.5e-6;  // 1 m between the centres: 0.5 / 2.5e-6 s
    f.run();
    EXPECT_NEAR(f.rs.tr.DTMAX(1), c.expected, 1.0e-12 * c.expected) << "TIMAX " << c.TIMAX;
  }
}

// The inactive boundary elements of a decaying parent: constant with "CT",
// decaying with "DT", and with "VS" only those marked "D"; each decays over
// the sub-step as the weighted scheme decays a closed element.
TEST(Tcycit, BoundaryElementsDecayByTheirOption) {
  struct Case {
    const char* BoundB;
    const char* code;
    bool decays;
  } cases[] = {{"CT", "D", false}, {"DT", "C", true}, {"VS", "D", true}, {"VS", "C", false}};
  const double X = 2.0e-6, Dt = 100.0, lambda = std::log(2.0) / 400.0;
  for (double we : {0.0, 0.5}) {
    for (const Case& c : cases) {
      Window f(Dt, 200.0, {2, 1});
      f.script.plan = {2};
      f.rs.trc.WDEXP = we;
      f.rs.trc.WDIMP = 1.0 - we;
      f.rs.trc.BoundB = c.BoundB;
      f.rs.elem.IBOUND.set(2, c.code);
      f.rs.tr.PCTYPE.set(1, "P");
      f.decaying(1, 400.0);
      f.X(2) = X;
      f.run();
      const double expected =
          c.decays ? X * (1.0 - we * lambda * Dt) / (1.0 + (1.0 - we) * lambda * Dt) : X;
      EXPECT_NEAR(f.X(2), expected, 1.0e-15 * X) << c.BoundB << " " << c.code << " WDEXP " << we;
    }
  }
}

// A new mass fraction below 1e-99 (here a small negative one) is committed
// as 0; its change still counts for the largest change of the sub-step.
TEST(Tcycit, NegativeIterateIsCommittedAsZero) {
  Window f(100.0, 200.0);
  f.script.plan = {2};
  const double X = 1.0e-6;
  f.X(2) = X;
  f.script.solve = [X](RunState& rs, size_t) { rs.prim.DX(3) = -(X + 1.0e-12); };
  f.run();
  EXPECT_EQ(f.X(2), 0.0);
  EXPECT_NEAR(f.rs.tr.DXTMAX(1), X + 1.0e-12, 1.0e-22);
  EXPECT_EQ(f.rs.tr.NDXTMX(1), 2);
}

// Tracer n as a member of a decay chain: its role ("P" or "D"), its
// half-life (0: stable) and its molecular weight.
void chain_member(TimeDomain& f, int n, const char* role, double half_life, double M) {
  f.rs.tr.PCTYPE.set(n, role);
  if (half_life > 0.0) f.decaying(n, half_life);
  f.rs.tr.MOLWT(n) = M;
}

// Every tracer in turn over one window of D from t = 0, as the dispatch does.
void advance_all(TimeDomain& f, double D) {
  f.rs.step.DELTEX = D;
  const TracerCalls calls = tracer_calls();
  for (int n = 1; n <= f.rs.n.NTRACR; ++n) {
    f.rs.tr.Time_t(n) = 0.0;
    ASSERT_EQ(TCYCIT(f.rs, n, calls), "") << "tracer " << n;
  }
}

// A daughter that takes two sub-steps of a window in which its parent took
// one reads the parent's decay-weighted amounts in both, never its own: in
// one closed element, fully implicit,
//   X_p = X_p0 / (1 + l_p D),  X_d,k = (X_d,k-1 + X_p l_p h M_d/M_p) / (1 + l_d h),
// with the daughter's sub-steps h = D/2.
TEST(Tcycit, DaughterReadsItsParentsAmountsInEverySubStep) {
  TimeDomain f({1, 1, 0, 8, 2, 2});
  const double D = 100.0, h = D / 2, Xp0 = 1.0e-6, Md = 210.0, Mp = 214.0;
  chain_member(f, 1, "P", 300.0, Mp);
  chain_member(f, 2, "D", 700.0, Md);
  f.rs.tr.X_Ref(1) = f.rs.tr.X_Ref(2) = 1.0e-6;
  f.X(1, 1) = Xp0;
  f.rs.tr.DTMAX(1) = 1.0e30;
  f.rs.tr.DTMAX(2) = h;
  advance_all(f, D);
  if (HasFatalFailure()) return;
  const double lp = std::log(2.0) / 300.0, ld = std::log(2.0) / 700.0;
  const double Xp = Xp0 / (1.0 + lp * D);
  double Xd = 0.0;
  for (int k = 0; k < 2; ++k) Xd = (Xd + Xp * lp * h * Md / Mp) / (1.0 + ld * h);
  EXPECT_EQ(f.rs.tr.NTRDLT(2), 2);
  EXPECT_NEAR(f.X(1, 1), Xp, 1.0e-13 * Xp);
  EXPECT_NEAR(f.X(1, 2), Xd, 1.0e-13 * Xd);
  // What the daughter leaves for its own daughter is its own amount.
  EXPECT_NEAR(f.rs.lap.FLAP2(1, 2).real(), Xd, 1.0e-13 * Xd);
}

// A decaying boundary element grows a daughter from its parent's mass
// fraction there also when the parent holds that element unchanged (its
// own parent is stable): here tracer 2 keeps X2 in the inactive element,
// and tracer 3 gets, fully implicit, X3 = X2 l2 D (M3/M2) / (1 + l3 D).
TEST(Tcycit, DaughterGrowsFromABoundaryValueItsParentHolds) {
  TimeDomain f({2, 1, 0, 8, 2, 3});
  const double D = 100.0, X2 = 1.0e-6, M2 = 230.0, M3 = 226.0;
  f.rs.trc.BoundB = "DT";
  chain_member(f, 1, "P", 0.0, 234.0);
  chain_member(f, 2, "D", 300.0, M2);
  chain_member(f, 3, "D", 700.0, M3);
  f.X(2, 2) = X2;
  advance_all(f, D);
  if (HasFatalFailure()) return;
  const double l2 = std::log(2.0) / 300.0, l3 = std::log(2.0) / 700.0;
  const double X3 = X2 * l2 * D * M3 / M2 / (1.0 + l3 * D);
  EXPECT_EQ(f.X(2, 2), X2);
  EXPECT_NEAR(f.X(2, 3), X3, 1.0e-13 * X3);
}

}  // namespace
}  // namespace mirtal

namespace mirtal {
namespace {

// A solute sorbing on its carrier colloid (equilibrium, Kd on the colloid)
// in one closed element: it holds Kd rho times the colloid mass per bulk
// volume, on the mobile colloid (rho phi X_c) and on the filtered one
// (its two held amounts), and stays at its mass fraction.
TEST(Tcycit, SoluteOnItsCarrierColloidHoldsKdTimesTheColloidMass) {
  test::TimeDomain f({1, 1, 0, 8, 2, 2});
  const double Kd = 3.0e-3, X = 2.0e-6, Xc = 4.0e-6, S1c = 5.0e-4, S2c = 1.0e-4;
  RunState& rs = f.rs;
  f.solute_on_carrier(1, {Kd});
  rs.et.XTR(1, 1) = Xc;
  rs.et.SORB1(1, 1) = S1c;
  rs.et.SORB2(1, 1) = S2c;
  rs.et.XTR(1, 2) = X;
  rs.step.DELTEX = 100.0;
  rs.tr.DTMAX(2) = 1.0e30;
  rs.tr.Time_t(2) = 0.0;
  ASSERT_EQ(TCYCIT(rs, 2, tracer_calls()), "");
  const double rho = 1000.0, phi = 0.25;
  EXPECT_NEAR(rs.et.XTR(1, 2), X, 1.0e-14 * X);
  EXPECT_NEAR(rs.lap.FLAP(1, 2).real(), rho * rho * phi * Xc * Kd * X, 1.0e-13);
  EXPECT_NEAR(rs.lap.FLAP(1, 2).imag(), rho * (S1c + S2c) * Kd * X, 1.0e-13);
  EXPECT_EQ(rs.et.SORB1(1, 2), 0.0);
}

// A solute sorbing kinetically on its carrier colloid keeps what it holds
// there from one sub-step to the next and from one window to the next,
// although its carrier, committed before it in every window, writes the
// shared work pairs in between. One closed element, the carrier at rest
// (mass fraction Xc, nothing filtered), two sub-steps per window, both
// weightings; with e = WDEXP, a = h k Kd rho (rho phi Xc), b = h k del, each
// sub-step of length h conserves rho phi X + C and solves
//   C = ((1 - e b) C_old + a (e X_old + (1 - e) X)) / (1 + (1 - e) b).
TEST(Tcycit, SoluteKeepsWhatItHoldsOnItsCarrierAcrossWindows) {
  for (double e : {0.0, 0.5}) {
    test::TimeDomain f({1, 1, 0, 8, 2, 2});
    RunState& rs = f.rs;
    const double Kd = 0.1, del = 0.01, k = 1.0e-2, X0 = 1.0e-6, Xc = 0.01, D = 100.0, h = D / 2;
    rs.trc.WDEXP = e;
    rs.trc.WDIMP = 1.0 - e;
    f.solute_on_carrier(4, {Kd, del, k});
    rs.rt.SORPAR(1, 1, 1) = 0.0;
    rs.et.XTR(1, 1) = Xc;
    f.X(1, 2) = X0;
    rs.step.DELTEX = D;
    const double rho = 1000.0, L = rho * 0.25;
    const double a = h * k * Kd * rho * (L * Xc), b = h * k * del;
    double X = X0, C = 0.0;
    const TracerCalls calls = tracer_calls();
    for (int window = 0; window < 3; ++window) {
      for (int n = 1; n <= 2; ++n) {
        rs.tr.Time_t(n) = window * D;
        rs.tr.DTMAX(n) = n == 1 ? 1.0e30 : h;
        ASSERT_EQ(TCYCIT(rs, n, calls), "");
      }
      for (int step = 0; step < 2; ++step) {
        const double keep = (1.0 - e * b) * C + a * e * X, gain = a * (1.0 - e) / (1.0 + (1.0 - e) * b);
        const double Xn = (L * X + C - keep / (1.0 + (1.0 - e) * b)) / (L + gain);
        C = (keep + a * (1.0 - e) * Xn) / (1.0 + (1.0 - e) * b);
        X = Xn;
      }
      const cplx held = rs.lap.FLAP(1, 2);
      EXPECT_NEAR(f.X(1, 2), X, 1.0e-7 * X) << "WDEXP " << e << ", window " << window + 1;
      EXPECT_NEAR(held.real(), C, 1.0e-7 * C) << "WDEXP " << e << ", window " << window + 1;
      EXPECT_EQ(held.imag(), 0.0);
      EXPECT_NEAR(L * f.X(1, 2) + held.real(), L * X0, 1.0e-12 * L * X0);
    }
  }
}

// A colloid that shrinks as it decays: at the end of each sub-step its
// diameter is |COLDIN| exp(-lambda t / 3), and with the decay-related
// velocity factor each rock with a pore diameter gets 1 + x - x^2/2, x the
// diameter over the pore diameter; a rock without one keeps its factor.
TEST(Tcycit, ShrinkingColloidFollowsItsDiameter) {
  test::TimeDomain f;
  test::Scripted script;
  RunState& rs = f.rs;
  rs.tr.TRTYPE.set(1, "TC");
  rs.tr.PCTYPE.set(1, "P");
  f.decaying(1, 600.0);
  rs.tr.COLDIN(1) = -1.0e-7;
  rs.tr.ISHRNK(1) = 1;
  rs.tr.I_axess(1) = -1;
  rs.rock.PORDIA(1) = 1.0e-6;
  rs.rt.COVLFA(2, 1) = 1.3;
  rs.step.DELTEX = 100.0;
  rs.tr.DTMAX(1) = 1.0e30;
  rs.tr.Time_t(1) = 200.0;
  ASSERT_EQ(TCYCIT(rs, 1, script.calls()), "");
  const double d = 1.0e-7 * std::exp(-std::log(2.0) / 600.0 * 300.0 / 3.0), x = d / 1.0e-6;
  EXPECT_NEAR(rs.tr.COLDIA(1), d, 1.0e-15 * d);
  EXPECT_NEAR(rs.rt.COVLFA(1, 1), 1.0 + x - x * x / 2.0, 1.0e-15);
  EXPECT_EQ(rs.rt.COVLFA(2, 1), 1.3);
}

}  // namespace
}  // namespace mirtal
