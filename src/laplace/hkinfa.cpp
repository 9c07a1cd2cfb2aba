#include "laplace/hkinfa.h"

#include "tracer/tkinfa.h"

namespace mirtal {
namespace {

// The description reads as HPACON's; the record is printed as it stands.
const Format kVersion(
    "(/,6X,'HKINFA   1.00      1 September 2000',6X,"
    "'FUNCTION TO COMPUTE LAPLACE SPACE CONTRIBUTION ','OF PARENTS IN THE DAUGHTER SOLUTION')");

}  // namespace

cplx HKINFA(RunState& rs, int m, int j, int i, int n, double rho, double b1, double mu, cplx p) {
  static VersionMark mark;
  rs.version(mark, "HKINFA", kVersion);
  const double k = filtration_release_rate(rs, m, j, i, n, rho, b1, mu);
  return 1.0 / (p + rs.tr.ALAMDA(n) + k);
}

}  // namespace mirtal
