/*
 * Hands the tracer side both executives as callables of run state and tracer number alone.
 */
#include "laplace/laplace_dispatch.h"

#include "laplace/hcycit.h"
#include "laplace/lcycit.h"

namespace mirtal {

LaplaceExecutives laplace_executives() {
  LaplaceExecutives e;
  e.STFS = [](RunState& rs, int n) { return LCYCIT(rs, n); };
  e.HOOG = [](RunState& rs, int n) { return HCYCIT(rs, n); };
  return e;
}

}  // namespace mirtal
