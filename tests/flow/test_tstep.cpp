// The print-time control: the cuts of the proposed step to the print times,
// and the exact landing on them once CONVER commits the cut step.
#include <gtest/gtest.h>

#include <vector>

#include "flow/cycit.h"
#include "flow/flow_run_fixture.h"

namespace mirtal {
namespace {

using flow_test::FlowRun;

struct PrintCase {
  const char* what;
  std::vector<double> tprint;
  double DTPRMX, SUMTIM, DELT;
  double expect_DELT;
  int expect_IPRNOW;
};

class TstepCut : public ::testing::TestWithParam<PrintCase> {};

TEST_P(TstepCut, Cut) {
  const PrintCase& c = GetParam();
  FlowRun f(1, 1);
  auto& p = f.rs.par;
  p.NTPRNT = static_cast<int>(c.tprint.size());
  for (size_t i = 0; i < c.tprint.size(); ++i) p.TPRINT(static_cast<int>(i) + 1) = c.tprint[i];
  p.DTPRMX = c.DTPRMX;
  f.rs.step.SUMTIM = c.SUMTIM;
  f.rs.step.DELT = c.DELT;
  TSTEP(f.rs);
  EXPECT_EQ(f.rs.step.DELT, c.expect_DELT) << c.what;
  EXPECT_EQ(f.rs.step.IPRNOW, c.expect_IPRNOW) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TstepCut,
    ::testing::Values(
        PrintCase{"short of the next print time", {10, 20}, 0.0, 2.0, 5.0, 5.0, 0},
        PrintCase{"reaches it exactly", {10, 20}, 0.0, 5.0, 5.0, 5.0, 1},
        PrintCase{"cut to it", {10, 20}, 0.0, 8.0, 5.0, 2.0, 1},
        PrintCase{"cut to the second", {10, 20}, 0.0, 12.0, 50.0, 8.0, 1},
        PrintCase{"past the last", {10, 20}, 3.0, 25.0, 50.0, 50.0, 0},
        PrintCase{"at the last", {10, 20}, 3.0, 20.0, 50.0, 50.0, 0},
        // Starting on a print time: DTPRMX caps, then the next print time cuts.
        PrintCase{"start capped", {10, 20}, 3.0, 10.0, 50.0, 3.0, 0},
        PrintCase{"start, next closer", {10, 12}, 3.0, 10.0, 50.0, 2.0, 1},
        PrintCase{"start, no cap", {10, 12}, 0.0, 10.0, 50.0, 2.0, 1},
        PrintCase{"start, step short", {10, 20}, 0.0, 10.0, 4.0, 4.0, 0}));

TEST(Tstep, VersionRecordOnFirstCallOnly) {
  FlowRun f(1, 1);
  f.rs.par.NTPRNT = 1;
  f.rs.par.TPRINT(1) = 1.0;
  TSTEP(f.rs);
  TSTEP(f.rs);
  EXPECT_EQ(f.rs.files.VERS.contents(),
            "      TSTEP    1.0       4 MARCH     1991      ADJUST TIME STEPS TO COINCIDE WITH "
            "USER-DEFINED TARGET TIMES\n");
}

// The cut step, committed by CONVER, ends on the print time exactly, so the
// next TSTEP sees a step that starts on it (and no sliver step follows).
TEST(Tstep, CutStepLandsOnThePrintTime) {
  // The sum falls short of the print time: without the exact landing the
  // next step would be the rounding residue.
  const double start = 0.1, t1 = 0.41, t2 = 10.0;
  ASSERT_LT(start + (t1 - start), t1);
  FlowRun f(1, 1);
  auto& st = f.rs.step;
  auto& p = f.rs.par;
  p.NTPRNT = 2;
  p.TPRINT(1) = t1;
  p.TPRINT(2) = t2;
  st.SUMTIM = start;
  st.DELT = 5.0;
  TSTEP(f.rs);
  st.DELTEX = st.DELT;
  st.ITER = 5;  // no growth
  p.MOP(16) = 1;
  CONVER(f.rs);
  EXPECT_EQ(st.SUMTIM, t1);
  EXPECT_EQ(st.DELT, t1 - start);
  st.IPRNOW = 0;
  TSTEP(f.rs);
  EXPECT_EQ(st.DELT, t1 - start);  // a whole step, not the rounding residue
  EXPECT_EQ(st.IPRNOW, 0);
}

}  // namespace
}  // namespace mirtal
