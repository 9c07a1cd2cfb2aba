/*
 * Gives a clock that moves a settable step per reading, zero until set.
 */
#include "solvers/test_clock.h"

#include "common/platform.h"

namespace mirtal {
namespace {
double now = 0.0, step = 0.0;
}  // namespace

double cpu_seconds() {
  now += step;
  return now;
}

void test::set_clock_step(double seconds) { step = seconds; }

}  // namespace mirtal
