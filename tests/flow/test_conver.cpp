// The step update: the commit of a converged step and the proposed next
// step (list, growth, end time, largest step), with the exact landing on the
// end time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "flow/cycit.h"
#include "flow/flow_run_fixture.h"

namespace mirtal {
namespace {

using flow_test::FlowRun;

TEST(Conver, CommitsFirstPrimaryOfActiveElementsOnly) {
  FlowRun f(3, 2);
  for (int n = 1; n <= 3; ++n) {
    f.X1(n) = 1.0e5 * n;
    f.DX1(n) = 10.0 * n;
    f.rs.prim.X(2 * n) = 7.0;
    f.rs.prim.DX(2 * n) = 3.0;
    f.rs.elem.X1CONV(n) = -1.0;
  }
  f.rs.step.DELTEX = 2.0;
  f.rs.step.SUMTIM = 5.0;
  CONVER(f.rs);
  EXPECT_EQ(f.X1(1), 100010.0);
  EXPECT_EQ(f.X1(2), 200020.0);
  EXPECT_EQ(f.rs.elem.X1CONV(1), 100010.0);
  EXPECT_EQ(f.rs.elem.X1CONV(2), 200020.0);
  EXPECT_EQ(f.X1(3), 300000.0);              // inactive: untouched
  EXPECT_EQ(f.rs.elem.X1CONV(3), -1.0);
  EXPECT_EQ(f.rs.prim.X(2), 7.0);            // second variable never committed
  EXPECT_EQ(f.rs.step.SUMTIM, 7.0);
  EXPECT_EQ(f.rs.step.IPRNOW, 0);
  EXPECT_EQ(f.rs.files.VERS.contents(),
            "      CONVER   1.0       4 MARCH     1991      UPDATE PRIMARY VARIABLES AFTER "
            "CONVERGENCE IS ACHIEVED\n");
}

struct ProposalCase {
  const char* what;
  int KC, ITER, MOP16, NDTREC;
  std::vector<double> list;  // DTLIST(1..)
  double DELTEX, SUMTIM, TIMAX, DELTMX;
  double expect_DELT;
  int expect_IPRNOW;  // after SUMTIM += DELTEX
};

class ConverProposal : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(ConverProposal, NextStep) {
  const ProposalCase& c = GetParam();
  FlowRun f(1, 1);
  auto& st = f.rs.step;
  auto& p = f.rs.par;
  st.KC = c.KC;
  st.ITER = c.ITER;
  p.MOP(16) = c.MOP16;
  p.NDTREC = c.NDTREC;
  for (size_t i = 0; i < c.list.size(); ++i) p.DTLIST(static_cast<int>(i) + 1) = c.list[i];
  p.DTGROW = 3.0;
  st.DELTEX = c.DELTEX;
  st.SUMTIM = c.SUMTIM;
  p.TIMAX = c.TIMAX;
  p.DELTMX = c.DELTMX;
  CONVER(f.rs);
  EXPECT_EQ(st.DELT, c.expect_DELT) << c.what;
  EXPECT_EQ(st.IPRNOW, c.expect_IPRNOW) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConverProposal,
    ::testing::Values(
        // The list entry of the next step of this run (KC + 1).
        ProposalCase{"list", 2, 5, 0, 1, {1, 2, 7, 9}, 1.0, 0.0, 0.0, 0.0, 7.0, 0},
        // A zero entry falls back to the growth rule; later entries still count.
        ProposalCase{"zero entry", 1, 1, 2, 1, {1, 0, 7}, 2.0, 0.0, 0.0, 0.0, 6.0, 0},
        // Past the list (KC >= 8 * NDTREC): growth rule.
        ProposalCase{"past list", 8, 1, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 5}, 2.0, 0.0, 0.0, 0.0, 6.0,
                     0},
        // Growth only when ITER <= MOP(16); MOP(16) = 0 never grows.
        ProposalCase{"grow", 1, 3, 3, 0, {}, 2.0, 0.0, 0.0, 0.0, 6.0, 0},
        ProposalCase{"no growth", 1, 4, 3, 0, {}, 2.0, 0.0, 0.0, 0.0, 2.0, 0},
        ProposalCase{"MOP16 0", 1, 1, 0, 0, {}, 2.0, 0.0, 0.0, 0.0, 2.0, 0},
        // The end time caps the step; reaching it exactly asks for a print.
        ProposalCase{"end cap", 1, 1, 1, 0, {}, 2.0, 4.0, 10.0, 0.0, 4.0, 0},
        ProposalCase{"at end", 1, 1, 1, 0, {}, 2.0, 8.0, 10.0, 0.0, 0.0, 1},
        // The largest step caps last.
        ProposalCase{"DELTMX", 1, 1, 1, 0, {}, 2.0, 0.0, 100.0, 5.0, 5.0, 0},
        ProposalCase{"DELTMX above", 1, 1, 1, 0, {}, 2.0, 0.0, 0.0, 7.0, 6.0, 0}));

// A step proposed to end on TIMAX ends there exactly, although the start
// plus the length rounds past it in floating point.
TEST(Conver, LandsExactlyOnTheEndTime) {
  const double start = 0.7, end = 2.9;
  ASSERT_NE(start + (end - start), end);  // the rounding this guards against
  FlowRun f(1, 1);
  auto& st = f.rs.step;
  f.rs.par.TIMAX = end;
  f.rs.par.MOP(16) = 1;
  f.rs.par.DTGROW = 10.0;
  st.ITER = 1;
  st.DELTEX = start;
  st.SUMTIM = 0.0;
  CONVER(f.rs);  // at `start`; the grown step is cut to end - start
  EXPECT_EQ(st.DELT, end - start);
  st.DELTEX = st.DELT;
  CONVER(f.rs);
  EXPECT_EQ(st.SUMTIM, end);
  EXPECT_EQ(st.IPRNOW, 1);
  EXPECT_EQ(st.DELT, 0.0);
}

// A step reduced after the cut no longer lands: plain addition.
TEST(Conver, ReducedStepDoesNotLand) {
  FlowRun f(1, 1);
  auto& st = f.rs.step;
  f.rs.par.TIMAX = 2.9;
  f.rs.par.MOP(16) = 1;
  f.rs.par.DTGROW = 10.0;
  st.ITER = 1;
  st.SUMTIM = 0.0;
  st.DELTEX = 0.7;
  CONVER(f.rs);
  ASSERT_EQ(st.DELT, 2.9 - 0.7);
  st.DELTEX = st.DELT / 4.0;
  CONVER(f.rs);
  EXPECT_EQ(st.SUMTIM, 0.7 + (2.9 - 0.7) / 4.0);
}

}  // namespace
}  // namespace mirtal
