/*
 * Adds the Newton increments to the primary variables, moves the clock on and proposes the next
 * DELT. DX is left as it stands, so a second call for the same step would add it twice.
 */
#include <algorithm>
#include <cstdint>

#include "flow/cycit.h"
#include "flow/step_control.h"

namespace mirtal {

static const Format kVersion(
    "(6X,'CONVER   1.0       4 MARCH     1991',6X,'UPDATE PRIMARY VARIABLES AFTER ',"
    "'CONVERGENCE IS ACHIEVED')");

void CONVER(RunState& rs) {
  static VersionMark mark;
  rs.version(mark, "CONVER", kVersion);
  StepState& st = rs.step;
  const Params& p = rs.par;

  for (int i = 1; i <= rs.n.NEL_a; ++i) {
    const int64_t k = int64_t{i - 1} * rs.NPRIM + 1;
    rs.prim.X(k) += rs.prim.DX(k);
    rs.elem.X1CONV(i) = rs.prim.X(k);
  }

  st.SUMTIM = step_end(st.landing, st.SUMTIM, st.DELTEX);
  if (p.TIMAX != 0.0 && st.SUMTIM == p.TIMAX) st.IPRNOW = 1;

  double d;
  const int listed = std::min(8 * p.NDTREC, p.DTLIST.size());
  if (p.NDTREC != 0 && st.KC < listed && p.DTLIST(st.KC + 1) != 0.0)
    d = p.DTLIST(st.KC + 1);
  else
    d = grown_step(st.DELTEX, st.ITER, p.MOP(16), p.DTGROW);
  bool to_end = false;
  // With TIMAX 100, SUMTIM 95 and d 10, d becomes 5; a DELTMX of 2 then cuts it to 2 and cancels
  // the landing.
  if (p.TIMAX != 0.0 && p.TIMAX - st.SUMTIM <= d) {
    d = p.TIMAX - st.SUMTIM;
    to_end = true;
  }
  if (p.DELTMX != 0.0 && p.DELTMX < d) {
    d = p.DELTMX;
    to_end = false;
  }
  st.DELT = d;
  if (to_end) land_on(st.landing, st.SUMTIM, d, p.TIMAX);
}

}  // namespace mirtal
