// Inversion of the proximity function by nested bisection.
#include "meshmaker/minc.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(6X,'INVER    1.0      22 JANUARY   1990',6X,'INVERT A MONOTONIC FUNCTION THROUGH NESTED BISECTIONS')");
// The single-precision value of 1e-10: the relative width at which the bracket is closed.
constexpr double kWidth = 1.000000013351432e-10;
}  // namespace

bool INVER(RunState& rs, double T, double& x, double& XL, double& XR) {
  static VersionMark mark;
  rs.version(mark, "INVER", kVersion);
  int steps = 0;
  while (PROX(rs, XR) <= T) {
    if (++steps > kInverSteps) return false;
    XR = 2.0 * XR;
  }
  for (steps = 0; steps <= kInverSteps; ++steps) {
    const double mid = (XL + XR) / 2.0;
    if (XR * kWidth >= XR - XL) {
      x = mid;
      return true;
    }
    const double P = PROX(rs, mid);
    if (P <= T) XL = mid;
    if (P >= T) XR = mid;
  }
  return false;
}

}  // namespace mirtal
