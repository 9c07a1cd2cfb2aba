/*
 * Reads the process CPU clock in seconds: flag 0 stores the reading in both outputs, another flag
 * puts the time elapsed since t2 in t1.
 */
#include "flow/thyme.h"

#include <ctime>

namespace mirtal {

static const Format kVersion(
    "(6X,'THYME    1.0      22 JANUARY   1990',6X,'CALCULATE ELAPSED CPU TIME')");

void THYME(RunState& rs, int flag, double& t1, double& t2) {
  rs.version("THYME", kVersion);
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  const double t = static_cast<double>(ts.tv_sec) + 1.0e-9 * static_cast<double>(ts.tv_nsec);
  if (flag == 0) {
    t1 = t;
    t2 = t;
  } else {
    t1 = t - t2;
  }
}

}  // namespace mirtal
