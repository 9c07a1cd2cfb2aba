// The mesh-maker executive: reads the block labels that follow the MESHM
// keyword and hands each block to its generator.
#include <string>

#include "common/banner.h"
#include "common/mesh_layout.h"
#include "meshmaker/meshm.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(/,6X,'MESHM    1.0      24 MAY       1990',6X,"
    "'EXECUTIVE ROUTINE FOR INTERNAL MESH GENERATION')");
const Format kLabel("(A5)");
const Format kRadialBanner(
    "(/,' ',131('*'),/,' *',20X,'MESHMAKER - RZ2D: ','GENERATE 2-D R-Z MESH',70X,'*',/,"
    "' ',131('*'))");
const Format kCartesianBanner(
    "(/,' ',131('*'),/,' *',20X,'MESHMAKER - XYZ: GENERATE 1, 2, OR ','3-D CARTESIAN MESH',"
    "56X,'*',/,' ',131('*'))");
const Format kUnknownLabel("(' MESHMAKER HAS READ UNKNOWN BLOCK LABEL ',A5,'  ---  ','STOP EXECUTION')");
const Format kExit(
    "(/,' ',131('*'),/,/,' MESH GENERATION COMPLETE --- EXIT FROM ','MODULE *MESHMAKER*',/)");
// The explanation is one line, laid out by the caller.
const Format kFatal(fatal_layout("A,/,"));
}  // namespace

void mesh_fatal(RunState& rs, std::string_view line) { fatal(rs, kFatal, line); }

std::string read_name_list(RunState& rs, int64_t count) {
  auto& mesh = rs.files.MESH;
  const NameLayout v = rs.dims.No_CEN == 8 ? NameLayout::ext2 : NameLayout::plain;
  const size_t w = static_cast<size_t>(name_width(v));
  mesh.rewind();
  std::string record;
  mesh.read_line(record);  // the element-block header
  std::string names, name;
  names.reserve(static_cast<size_t>(count) * w);
  for (int64_t n = 0; n < count; ++n) {
    mesh_file::read_element_name(mesh, v, name);
    name.resize(w, ' ');
    names += name;
  }
  mesh.read_line(record);
  return names;
}

void MESHM(RunState& rs) {
  rs.version("MESHM", kVersion);
  auto& out = rs.files.out;
  for (;;) {
    std::string label;
    rs.files.in.read(kLabel, label);
    label.resize(5, ' ');
    if (label == "RZ2D " || label == "RZ2DL") {
      out.write(kRadialBanner);
      RadialMesh m;
      RZ2D(rs, m);
      WRZ2D(rs, m, label == "RZ2D " ? 1 : 2);
    } else if (label == "XYZ  ") {
      out.write(kCartesianBanner);
      GXYZ(rs);
    } else if (label == "VUNKE") {
      // accepted and ignored
    } else if (label == "MINC ") {
      MINC(rs);
      break;  // a MINC block ends the mesh maker
    } else if (label == "     ") {
      break;
    } else {
      fatal(rs, kUnknownLabel, label);
    }
  }
  out.write(kExit);
}

}  // namespace mirtal
