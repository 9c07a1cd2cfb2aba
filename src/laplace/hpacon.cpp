/*
 * Sums the dissolved and held amounts of a decaying parent at one complex parameter, taking the
 * coefficients of each held phase from phase_transform.
 */
#include "laplace/hpacon.h"

#include "laplace/l_sofi.h"
#include "laplace/lpacon.h"
#include "tracer/t_sofi.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'HPACON   1.00      8 September 2000',6X,"
    "'FUNCTION TO COMPUTE LAPLACE SPACE CONTRIBUTION ','OF PARENTS IN THE DAUGHTER SOLUTION')");

}  // namespace

cplx HPACON(RunState& rs, int i, int P, int D, double rho, double mu, cplx p, cplx F, double S1_0,
            double S2_0) {
  static VersionMark mark;
  rs.version(mark, "HPACON", kVersion);
  const int r = rs.elem.MATERIAL(i);
  const SolidFactors solid = solid_factors(rs, i, rho);
  cplx Y = parent_liquid_storage(rs, i, P, rho) * F;
  for (int j = 1; j <= 2; ++j) {
    if (j == 2 && rs.rt.NSORTP(r, P, 2) == 0) break;
    const PhaseTransform<cplx> ph = phase_transform(rs, i, P, solid.r, solid.s, rho, mu, r, j, p);
    const double S0 = j == 1 ? S1_0 : S2_0;
    // A kinetic phase still holds S0*R of its start amount; an equilibrium phase follows the
    // dissolved transform alone, so its start amount drops out.
    Y += ph.kinetic ? ph.sigma * F + S0 * ph.R : ph.sigma * F;
  }
  return Y;
}

}  // namespace mirtal
