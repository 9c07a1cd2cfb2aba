// The MINC block of the mesh maker: partitioning of the fractured elements of
// the primary mesh into multiple interacting continua, the geometry of the
// nested continua, and the secondary mesh written to MINC.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// Reads the partition, parameter and volume-fraction records of the block
// into rs.meshmaker.minc.
void PART(RunState& rs);
// Completes the volume fractions, computes XI, DN and AI and prints them.
void GEOM(RunState& rs);
// Fraction of the matrix volume within distance x of the fractures.
double PROX(RunState& rs, double x);
// Finds x with PROX(x) = T by doubling XR, then bisecting [XL, XR]. False
// when either stage does not end within its bound (only a proximity function
// that is not a number gets there).
bool INVER(RunState& rs, double T, double& x, double& XL, double& XR);
// Reads the primary mesh from MESH and writes the secondary mesh to MINC.
void MINCME(RunState& rs);

// Limits of the bracket search of INVER: from the smallest to the largest
// double is fewer than 2100 doublings or halvings.
inline constexpr int kInverSteps = 4096;

// Highest number of continua whose element names can be formed: one name
// character per matrix continuum with 5-character names, two digits with
// 8-character names.
inline int max_continua(int No_CEN) { return No_CEN == 8 ? 100 : 36; }

}  // namespace mirtal
