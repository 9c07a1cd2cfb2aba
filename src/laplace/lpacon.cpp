/*
 * Adds up what a parent tracer holds in one element, liquid storage times C plus the held amounts.
 */
#include "laplace/lpacon.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'LPACON   1.10      8 September 2000',6X,"
    "'FUNCTION TO COMPUTE LAPLACE SPACE CONTRIBUTION ','OF PARENTS IN THE DAUGHTER SOLUTION')");

}  // namespace

double parent_liquid_storage(const RunState& rs, int e, int P, double rho) {
  const double S = rs.elem.SLOLD(e);
  // Without this return the immobile share could make a dry element's storage negative.
  if (S == 0) return 0.0;
  const int m = rs.elem.MATERIAL(e);
  const double immobile = rs.rock.SWIMM(m);
  // With rho 1000, porosity 0.1, S 0.8, immobile 0.2 and XFERMI 0.5 this is 70.
  return rho * rs.elem.POROSITY(e) * ((S - immobile) + rs.rt.XFERMI(m, P) * immobile);
}

double LPACON(RunState& rs, int e, int P, int D, double rho, double mu, double s, double C,
              double S1, double S2) {
  static VersionMark mark;
  rs.version(mark, "LPACON", kVersion);
  const double secondary = rs.rt.NSORTP(rs.elem.MATERIAL(e), P, 2) == 0 ? 0.0 : S2;
  return parent_liquid_storage(rs, e, P, rho) * C + S1 + secondary;
}

}  // namespace mirtal
