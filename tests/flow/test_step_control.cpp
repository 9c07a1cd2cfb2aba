// The step rules the executives share: the exact landing on a target time,
// the growth after a quick convergence and the reduction after a failure.
#include <gtest/gtest.h>

#include "flow/step_control.h"

namespace mirtal {
namespace {

// 0.7 + (2.9 - 0.7) rounds past 2.9: the step cut to end there must not.
TEST(StepControl, TheStepCutForATargetEndsOnItExactly) {
  const double t = 0.7, target = 2.9;
  const double dt = target - t;
  ASSERT_NE(t + dt, target);
  Landing l;
  land_on(l, t, dt, target);
  EXPECT_EQ(step_end(l, t, dt), target);
  // Used up: the same step again is a plain sum.
  EXPECT_EQ(step_end(l, t, dt), t + dt);
}

// Only the step that was cut lands: another length (a reduced retry) or
// another start adds up plainly; without a landing every step does.
TEST(StepControl, OtherStepsAddUp) {
  const double t = 0.7, target = 2.9, dt = target - t;
  struct Case {
    const char* what;
    bool landed;
    double start, length;
  };
  for (const Case& c : {Case{"reduced", true, t, dt / 4.0}, Case{"elsewhere", true, 0.5, dt},
                        Case{"no landing", false, t, dt}}) {
    Landing l;
    if (c.landed) land_on(l, t, dt, target);
    EXPECT_EQ(step_end(l, c.start, c.length), c.start + c.length) << c.what;
    EXPECT_LT(l.length, 0.0) << c.what;
  }
}

TEST(StepControl, GrowthAfterAQuickConvergenceOnly) {
  struct Case {
    int iterations, quick;
    double expect;
  };
  for (const Case& c : {Case{1, 3, 30.0}, Case{3, 3, 30.0}, Case{4, 3, 10.0}, Case{1, 0, 10.0}}) {
    EXPECT_EQ(grown_step(10.0, c.iterations, c.quick, 3.0), c.expect)
        << c.iterations << " iterations, quick up to " << c.quick;
  }
}

TEST(StepControl, ReductionDividesTheFailedStep) {
  EXPECT_EQ(reduced_step(10.0, 4.0), 2.5);
}

}  // namespace
}  // namespace mirtal
