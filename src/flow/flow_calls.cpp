/*
 * Binds the assembly, solver, property and WRISAV routines into one table of calls.
 */
#include "flow/cycit.h"
#include "flow/eos.h"
#include "flow/multi.h"
#include "flow/wrisav.h"
#include "solvers/lineq.h"

namespace mirtal {

FlowCalls flow_calls() {
  FlowCalls c;
  c.MULTI = MULTI;
  c.LINEQ = LINEQ;
  c.EOS = EOS;
  c.WRISAV = WRISAV;
  return c;
}

}  // namespace mirtal
