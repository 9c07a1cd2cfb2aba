/*
 * Adds the decay constant and the Laplace parameter to a release rate from the tracer code and
 * returns the reciprocal of the sum.
 */
#include "laplace/lkinfa.h"

#include "tracer/tkinfa.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'LKINFA   1.00      8 September 2000',6X,'FUNCTION TO COMPUTE COLLOID KINETIC ',"
    "'FILTRATION FACTORS')");

}  // namespace

double LKINFA(RunState& rs, int model, int p, int e, int n, double rho, double d, double mu,
              double s) {
  static VersionMark mark;
  rs.version(mark, "LKINFA", kVersion);
  const double k = filtration_release_rate(rs, model, p, e, n, rho, d, mu);
  // Decay 1, s 4 and k 3 give 1/8.
  return 1.0 / (rs.tr.ALAMDA(n) + s + k);
}

}  // namespace mirtal
