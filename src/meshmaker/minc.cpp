// The MINC block of the mesh maker: a secondary mesh of multiple interacting
// continua built from the primary mesh on MESH and written to MINC, which the
// mesh reader then reads instead of MESH.
#include <string>

#include "meshmaker/meshm.h"
#include "meshmaker/minc.h"

namespace mirtal {

namespace {
const Format kBanner(
    "(/,' ',131('*'),/,' *',18X,'MESHMAKER - MINC: GENERATE MULTIPLE ','INTERACTING CONTINUA MESH FOR ',"
    "'FRACTURED MEDIUM',29X,'*',/,' ',131('*'),/)");
const Format kOld("(' FILE *MINC* EXISTS --- OPEN AS AN OLD FILE')");
const Format kNew("(' FILE *MINC* DOES NOT EXIST --- OPEN AS A NEW FILE')");
const Format kVersion(
    "(/,6X,'MINC     1.0      22 JANUARY   1990',6X,'EXECUTIVE ROUTINE FOR MAKING A \"SECONDARY\" ',"
    "'FRACTURED-POROUS MEDIUM MESH')");
}  // namespace

void MINC(RunState& rs) {
  rs.n.NMINC += 1;
  auto& out = rs.files.out;
  out.write(kBanner);
  const std::string path = rs.files.path("MINC");
  if (RecordFile::exists(path)) {
    out.write(kOld);
    rs.files.MINC.open_old(path);
  } else {
    out.write(kNew);
    rs.files.MINC.open_new(path);
  }
  rs.version("MINC", kVersion);
  PART(rs);
  GEOM(rs);
  MINCME(rs);
}

}  // namespace mirtal
