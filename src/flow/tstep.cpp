/*
 * Shortens the coming step to end on the next print time of TPRINT, sets IPRNOW and records the
 * landing that step_end uses. The search relies on ascending times.
 */
#include <algorithm>

#include "flow/cycit.h"
#include "flow/step_control.h"

namespace mirtal {

static const Format kVersion(
    "(6X,'TSTEP    1.0       4 MARCH     1991',6X,'ADJUST TIME STEPS TO COINCIDE WITH ',"
    "'USER-DEFINED TARGET TIMES')");

void TSTEP(RunState& rs) {
  static VersionMark mark;
  rs.version(mark, "TSTEP", kVersion);
  StepState& st = rs.step;
  const Params& p = rs.par;
  const int n = std::min(p.NTPRNT, p.TPRINT.size());
  if (n < 1 || st.SUMTIM >= p.TPRINT(n)) return;

  int k = 1;
  while (p.TPRINT(k) < st.SUMTIM) ++k;  // ends at n at the latest

  if (p.TPRINT(k) == st.SUMTIM) {
    // k < n here, since TPRINT(n) > SUMTIM.
    if (p.DTPRMX > 0.0) st.DELT = std::min(st.DELT, p.DTPRMX);
    // Already on a print time, so the next one is the target: from 10, with 12 next and DELT 5,
    // DELT becomes 2.
    if (p.TPRINT(k + 1) <= p.TPRINT(k) + st.DELT) {
      st.IPRNOW = 1;
      st.DELT = std::min(st.DELT, p.TPRINT(k + 1) - p.TPRINT(k));
      land_on(st.landing, st.SUMTIM, st.DELT, p.TPRINT(k + 1));
    }
  } else if (p.TPRINT(k) <= st.SUMTIM + st.DELT) {
    st.IPRNOW = 1;
    st.DELT = p.TPRINT(k) - st.SUMTIM;
    land_on(st.landing, st.SUMTIM, st.DELT, p.TPRINT(k));
  }
}

}  // namespace mirtal
