// The MINC block of the mesh maker: secondary meshes for fractured media are
// not built yet, so a deck asking for one stops instead of running on the
// primary mesh.
#include "input/program.h"
#include "meshmaker/meshm.h"

namespace mirtal {

void MINC(RunState& rs) {
  stop_not_supported(rs, "MINC", "the secondary mesh of the mesh maker (MINC)");
}

}  // namespace mirtal
