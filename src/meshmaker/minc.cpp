// The MINC block of the mesh maker: secondary meshes for fractured media are
// not built yet, so a deck asking for one stops instead of running on the
// primary mesh.
#include "meshmaker/meshm.h"

namespace mirtal {

void MINC(RunState& rs) {
  rs.files.out.write_line(" MINC IS NOT SUPPORTED YET --- STOP");
  throw RunStop{1, "mirtal: the secondary mesh of the mesh maker (MINC) is not supported yet"};
}

}  // namespace mirtal
