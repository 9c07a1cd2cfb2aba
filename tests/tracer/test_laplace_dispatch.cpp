// The tracer side under the Laplace-space formulation (LPLACE 1): the time
// domain while the flow is transient, whole windows from one print time to
// the next once it is steady, declared or found. The Laplace executives are
// stand-ins that take their window as given and keep what they saw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracer/scripted_assembly.h"
#include "tracer/time_domain_fixture.h"
#include "tracer/tracer_side.h"

namespace mirtal {
namespace {

using test::Scripted;
using test::TimeDomain;
using test::TimeDomainSizes;

struct Window {
  std::string type;
  int n;
  double start, length, SUMTIM;
};

struct Laplace : TimeDomain {
  Scripted script;
  std::vector<Window> windows;
  std::string failure;  // what the executive of tracer 2 returns
  TracerSide side;

  explicit Laplace(const TimeDomainSizes& z = {2, 2, 0, 8, 2, 2})
      : TimeDomain(z), side(tracer_side(script.calls(), executives())) {
    rs.trc.LPLACE = 1;
    rs.trc.LPTYPE = "STFS";
    rs.par.TIMAX = 1.0e9;
    rs.par.DELTMX = 50.0;  // the Courant limit of the time domain
    rs.step.KCYC = 3;
  }
  LaplaceExecutives executives() {
    auto run = [this](std::string type) {
      return [this, type](RunState& r, int n) {
        windows.push_back({type, n, r.tr.Time_t(n), r.step.DELTEX, r.step.SUMTIM});
        r.tr.Time_t(n) += r.step.DELTEX;
        r.tr.NTRDLT(n) += 1;
        return n == 2 ? failure : std::string();
      };
    };
    return {run("STFS"), run("HOOG")};
  }
  void print_times(std::vector<double> t) {
    rs.par.NTPRNT = static_cast<int>(t.size());
    for (size_t k = 0; k < t.size(); ++k) rs.par.TPRINT(static_cast<int>(k + 1)) = t[k];
  }
};

// A flow the input declares steady: the tracers of the first step already
// solve a window in Laplace space, from the start of the run to the first
// print time after it (or the end time when that comes first), whatever
// the flow step was, and the step ends with a printout. While the window is
// solved the simulation time stands at its start, as in every later window.
TEST(LaplaceDispatch, DeclaredSteadyFlowSolvesAFirstWindowToTheFirstPrintTime) {
  struct Case {
    const char* what;
    double start;  // of the run
    std::vector<double> TPRINT;
    double end;
  };
  const Case cases[] = {
      {"to the first print time", 0.0, {3.0e8, 6.0e8}, 3.0e8},
      {"no print time", 0.0, {}, 1.0e9},
      {"print time beyond the end", 0.0, {2.0e9}, 1.0e9},
      // A print time at the start, or before a later start, is no window's end.
      {"print time at the start", 0.0, {0.0, 4.0e8}, 4.0e8},
      {"run starting after a print time", 5.0e7, {1.0e7, 3.0e8}, 3.0e8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Laplace f;
    RunState& rs = f.rs;
    rs.trc.FLOWFI = "steady";
    rs.step.KCYC = 1;
    rs.step.DELTEX = 1000.0;
    rs.step.SUMTIM = c.start + 1000.0;
    rs.step.IPRNOW = 0;
    f.print_times(c.TPRINT);
    EXPECT_EQ(f.side.dispatch(rs), "");

    EXPECT_TRUE(f.script.seen.empty());
    ASSERT_EQ(f.windows.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
      const Window& w = f.windows[size_t(n - 1)];
      EXPECT_EQ(w.type, "STFS");
      EXPECT_EQ(w.n, n);
      EXPECT_EQ(w.start, c.start);
      EXPECT_EQ(w.length, c.end - c.start);
      EXPECT_EQ(w.SUMTIM, c.start);
      EXPECT_EQ(rs.tr.DTMAX(n), 1.0e30);
    }
    EXPECT_EQ(rs.step.FLOWST, "steady");
    EXPECT_EQ(rs.step.TSTEDY, 0.0);
    EXPECT_EQ(rs.step.IPRNOW, 1);
    EXPECT_EQ(rs.step.SUMTIM, c.end);
    // The next window runs to the end time; the step control cuts it at
    // the next print time.
    EXPECT_EQ(rs.step.DELT, 1.0e9 - c.end);
  }
}

// While the flow is transient the tracers go through the time domain with
// their Courant limits; once it is steady each window is one call of the
// executive of LPTYPE, without a limit, and the clock follows tracer 1.
TEST(LaplaceDispatch, TimeDomainUntilTheFlowIsSteadyThenWholeWindows) {
  Laplace f;
  RunState& rs = f.rs;
  rs.step.SUMTIM = 500.0;
  rs.step.DELTEX = 100.0;
  EXPECT_EQ(f.side.dispatch(rs), "");
  EXPECT_TRUE(f.windows.empty());
  EXPECT_FALSE(f.script.seen.empty());
  EXPECT_EQ(rs.tr.DTMAX(1), 50.0);

  for (const char* type : {"STFS", "HOOG"}) {
    SCOPED_TRACE(type);
    Laplace g;
    RunState& r = g.rs;
    r.trc.LPTYPE = type;
    r.step.FLOWST = "steady";
    r.step.SUMTIM = 2.0e8;
    r.step.DELTEX = 1.0e8;
    EXPECT_EQ(g.side.dispatch(r), "");
    EXPECT_TRUE(g.script.seen.empty());
    ASSERT_EQ(g.windows.size(), 2u);
    EXPECT_EQ(g.windows[0].type, type);
    EXPECT_EQ(g.windows[0].start, 2.0e8);
    EXPECT_EQ(g.windows[0].length, 1.0e8);
    EXPECT_EQ(g.windows[0].SUMTIM, 2.0e8);
    EXPECT_EQ(r.tr.DTMAX(1), 1.0e30);
    EXPECT_EQ(r.step.SUMTIM, 3.0e8);
    EXPECT_EQ(r.step.DELT, 7.0e8);
  }
}

// The switch to a frozen flow in Laplace space: the tracers are printed and
// lose their step limits, and the next step is the window to the end time
// in place of the balances.
TEST(LaplaceDispatch, SwitchSetsTheWindowToTheEndTime) {
  Laplace f;
  RunState& rs = f.rs;
  rs.step.SUMTIM = 7.0e4;
  rs.tr.Time_t(1) = rs.tr.Time_t(2) = 7.0e4;
  rs.tr.DTMAX(1) = rs.tr.DTMAX(2) = 50.0;
  f.side.switch_actions(rs);
  EXPECT_EQ(f.script.printed, (std::vector<int>{1, 2}));
  EXPECT_EQ(rs.tr.DTMAX(1), 1.0e30);
  EXPECT_EQ(rs.tr.DTMAX(2), 1.0e30);
  EXPECT_EQ(rs.step.FLOWST, "steady");
  EXPECT_EQ(rs.step.TSTEDY, 7.0e4);
  EXPECT_EQ(rs.step.DELT, 1.0e9 - 7.0e4);
  EXPECT_EQ(f.listing().find("V O L U M E -   A N D   M A S S - B A L A N C E S"),
            std::string::npos);
}

// A window the executive cannot solve stops the dispatch with its message.
TEST(LaplaceDispatch, FailureOfAWindowStopsTheDispatch) {
  Laplace f;
  RunState& rs = f.rs;
  f.failure = "mirtal: tracer 2 (TRAC2): no Laplace-space solution";
  rs.step.FLOWST = "steady";
  rs.step.SUMTIM = 2.0e8;
  rs.step.DELTEX = 1.0e8;
  EXPECT_EQ(f.side.dispatch(rs), f.failure);
  EXPECT_EQ(f.windows.size(), 2u);
}

}  // namespace
}  // namespace mirtal
