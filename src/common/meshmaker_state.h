// State of the mesh maker that lives for the whole run.
#pragma once

#include <string>
#include <vector>

#include "common/array.h"

namespace mirtal {

// The partitioning of fractured elements into multiple interacting continua
// (continuum 1 the fractures, 2..J nested matrix shells) and its geometry for
// a domain of unit volume. Filled by each MINC block, read by the secondary
// mesh writer of the same block.
struct MincGeometry {
  static constexpr int kContinua = 200;
  int TYPE = 0;               // proximity function: ONE-D, TWO-D, THRED, STANA, STANB, STANT
  int J = 0;                  // continua, fractures included
  int NVOL = 0;               // volume fractions given
  std::string WHE_x = "    "; // "OUT " from the fractures inward, "IN  " from the innermost outward
  int MMOPT = 0;              // global matrix-matrix flow: 0 none, 1 "MMVER", 2 "MMALL"
  FixedArray<double, 7> PAR;  // fracture spacings in PAR(1..3); the others are read and not used
  FixedArray<double, kContinua> VOL;  // volume fraction of each continuum
  FixedArray<double, kContinua> XI;   // distance of interface m|m+1 from the fractures (m)
  FixedArray<double, kContinua> DN;   // distance from interface m-1|m to the node of m (m)
  FixedArray<double, kContinua> AI;   // area of interface m|m+1 per unit volume (m2/m3)
};

struct MeshmakerState {
  // Grid increments of the Cartesian generator. Every "XYZ  " block of the
  // run appends to them, so they outlive the block (element n at index n-1).
  std::vector<double> DX, DY, DZ;
  MincGeometry minc;
};

}  // namespace mirtal
