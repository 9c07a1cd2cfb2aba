// State of the mesh maker that lives for the whole run (members are added by
// the routines that own them).
#pragma once

#include <vector>

namespace mirtal {

struct MeshmakerState {
  // Grid increments of the Cartesian generator. Every "XYZ  " block of the
  // run appends to them, so they outlive the block (element n at index n-1).
  std::vector<double> DX, DY, DZ;
};

}  // namespace mirtal
