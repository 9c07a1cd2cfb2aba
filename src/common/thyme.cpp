/*
 * Works as a stopwatch for processor time whose reference stays in the caller's t2, so several
 * intervals can be timed independently.
 */
#include "common/thyme.h"

#include "common/platform.h"

namespace mirtal {

static const Format kVersion(
    "(6X,'THYME    1.0      22 JANUARY   1990',6X,'CALCULATE ELAPSED CPU TIME')");

void THYME(RunState& rs, int flag, double& t1, double& t2) {
  static VersionMark mark;
  rs.version(mark, "THYME", kVersion);
  const double t = cpu_seconds();
  if (flag == 0) {
    t1 = t;
    t2 = t;
  } else {
    t1 = t - t2;
  }
}

}  // namespace mirtal
