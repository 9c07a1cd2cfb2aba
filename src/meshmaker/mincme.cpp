// The secondary mesh: every active primary element of MESH becomes a
// fracture continuum and J-1 nested matrix continua, written to MINC with the
// primary connections between fracture continua, the connections inside each
// primary element and, with the matrix-matrix options, connections between
// matrix continua across the primary interfaces.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/banner.h"
#include "common/mesh_layout.h"
#include "common/name_format.h"
#include "meshmaker/meshm.h"
#include "meshmaker/minc.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(6X,'MINCME   1.0      14 FEBRUARY  1990',6X,'PROCESS PRIMARY MESH FROM FILE *MESH*, AND WRITE',"
    "' SECONDARY MESH ON FILE *MINC*')");
const Format kReading("(/,' READ PRIMARY MESH FROM FILE *MESH*')");
const Format kWord("(16A5)");
const Format kMaterial("(15X,I5)");
const Format kUnknownLabel(
    "(' HAVE READ UNKNOWN BLOCK LABEL \"',A5,'\" ON FILE *MESH*',' --- STOP EXECUTION ---')");
const Format kCapacity(fatal_layout(
    "T29,'The array dimension MNEL is insufficient ','for the MINC needs',/,",
    kAbortedT33, kCloseC33));
const Format kPrimaryCounts(
    "('            THE PRIMARY MESH HAS',I5,' ELEMENTS (',I5,' ACTIVE) AND ',I6,"
    "' CONNECTIONS (INTERFACES) BETWEEN THEM')");
const Format kSecondaryCounts(
    "(/,' WRITE SECONDARY MESH ON FILE *MINC*',/,'          THE SECONDARY MESH HAS',I5,' ELEMENTS (',I5,"
    "' ACTIVE) AND ',I6,' CONNECTIONS (INTERFACES) BETWEEN THEM')");

// Explanations of the refusals: meshes the reader would take apart wrongly.
const NameFormat kDuplicate(
    "(T6,'The secondary mesh would have two elements named *',A,'*: primary element names must differ ',"
    "'in their last four characters; use 8-character names')",
    "(T6,'The secondary mesh would have two elements named *',A,'*: primary element names must differ ',"
    "'in their last five characters')");
const Format kBlankName(
    "(T6,'The fracture continuum of primary element *',A,'* would have a blank name: its last four ',"
    "'characters must not all be blank')");
const Format kMaterialBad(
    "(T6,'Primary element *',A,'* of material',I6,' would give its continua the materials',I6,' and',I6,"
    "', outside the 1 to 99 of the element record')");

// Names of up to 8 characters as keys.
uint64_t key(std::string_view s) {
  uint64_t k = 0;
  for (char c : s) k = (k << 8) | static_cast<unsigned char>(c);
  return k;
}

// The secondary names: the first character (5-character names) or the first
// three (8-character names) of the primary name give way to the continuum's own.
struct Naming {
  bool ext2 = false;
  size_t p = 1;                      // characters replaced
  std::vector<std::string> prefix;   // by continuum 1..J (fracture first)

  Naming(bool wide, int J) : ext2(wide), p(wide ? 3 : 1), prefix(static_cast<size_t>(J) + 1) {
    prefix[1] = wide ? "F00" : " ";
    for (int k = 1; k < J; ++k) {
      if (wide) {
        prefix[static_cast<size_t>(k) + 1] = {'M', static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
      } else {
        prefix[static_cast<size_t>(k) + 1] = std::string(1, kNameAlphabet[static_cast<size_t>(k)]);
      }
    }
  }
  std::string_view head(std::string_view name) const { return name.substr(0, p); }
  std::string_view tail(std::string_view name) const { return name.substr(p); }
  std::string name(std::string_view primary, int c) const {
    return prefix[static_cast<size_t>(c)] + std::string(tail(primary));
  }
  // Whether `head` begins the name of some continuum.
  bool is_prefix(std::string_view h) const {
    for (size_t c = 1; c < prefix.size(); ++c)
      if (prefix[c] == h) return true;
    return false;
  }
};

int material(RecordFile& mesh, const MeshElement& e) {
  int m = 0;
  read_record(std::string(15, ' ') + e.material, mesh.name() + ", record " + std::to_string(mesh.record_number()),
              kMaterial, m);
  return m;
}

}  // namespace

void MINCME(RunState& rs) {
  rs.version("MINCME", kVersion);
  auto& out = rs.files.out;
  auto& mesh = rs.files.MESH;
  auto& minc = rs.files.MINC;
  const MincGeometry& g = rs.meshmaker.minc;
  const int J = g.J;
  mesh.rewind();
  minc.rewind();
  out.write(kReading);

  std::string label, marker;
  mesh_file::read_label(mesh, label, marker);
  if (label != "ELEME") {
    fatal(rs, kUnknownLabel, label);
  }
  const bool ext2 = marker == "ext2";
  if (rs.dims.No_CEN != (ext2 ? 8 : 5)) mesh_marker_conflict(rs);
  if (ext2) rs.MESHX = "ext2";
  const NameLayout v = ext2 ? NameLayout::ext2 : NameLayout::plain;
  const Naming names(ext2, J);

  // First pass, before anything is written: the active elements, their
  // names and materials. Active primary elements are looked up by name
  // (tail -> head); the tails must be unique, or the secondary names repeat.
  const int64_t room = ext2 ? rs.dims.MNEL : 3 * rs.dims.MNEL;
  std::unordered_map<uint64_t, uint64_t> active;
  int64_t NP = 0, NA = 0;
  bool inactive = false;
  MeshElement e;
  for (;;) {
    mesh_file::read_element(mesh, v, e);
    if (mesh_file::is_end_record(e.name)) break;
    ++NP;
    const int m = material(mesh, e);
    // A first element of no volume does not start the inactive part.
    if (!inactive && NP >= 2 && e.VOLUME <= 0.0) {
      inactive = true;
      NA = NP - 1;
    }
    if (!inactive) {
      if (NP > room) fatal(rs, kCapacity);
      if (m < 1 || m > 33) mesh_fatal(rs, kMaterialBad, e.name, m, 3 * int64_t{m} - 1, 3 * int64_t{m});
      if (!ext2 && mesh_file::is_end_record(names.name(e.name, 1))) mesh_fatal(rs, kBlankName, e.name);
      if (!active.emplace(key(names.tail(e.name)), key(names.head(e.name))).second)
        mesh_fatal(rs, kDuplicate(rs), names.name(e.name, 1));
    } else if (names.is_prefix(names.head(e.name)) && active.count(key(names.tail(e.name)))) {
      mesh_fatal(rs, kDuplicate(rs), e.name);
    }
  }
  if (!inactive) NA = NP;
  mesh.read(kWord, label);
  if (label != "CONNE") {
    fatal(rs, kUnknownLabel, label);
  }
  auto is_active = [&](std::string_view name) {
    const auto it = active.find(key(names.tail(name)));
    return it != active.end() && it->second == key(names.head(name));
  };

  // Element block: per active element its fracture, then its matrix
  // continua; the inactive elements as they are.
  std::string record;
  mesh.rewind();
  mesh.read_line(record);
  mesh_file::write_label(minc, ext2 ? "ext2" : "");
  const bool mmver = g.MMOPT == 1;
  MeshElement secondary;
  auto element = [&](const std::string& name, int m, double V, double F) {
    secondary.name = name;
    secondary.VOLUME = V;
    secondary.PMX = F;
    secondary.x = e.x;
    secondary.y = e.y;
    secondary.z = e.z;
    mesh_file::write_element_without_zref(minc, v, secondary, m);
  };
  for (int64_t n = 1; n <= NP; ++n) {
    mesh_file::read_element(mesh, v, e);
    const int m = material(mesh, e);
    if (n > NA) {
      element(e.name, m, e.VOLUME, e.PMX);
      continue;
    }
    element(names.name(e.name, 1), 3 * m - 1, e.VOLUME * g.VOL(1), mmver ? e.PMX * g.VOL(1) : e.PMX);
    for (int k = 1; k < J; ++k)
      element(names.name(e.name, k + 1), 3 * m, e.VOLUME * g.VOL(k + 1), mmver ? e.PMX * g.VOL(k + 1) : 0.0);
  }
  mesh.read_line(record);  // element end record
  mesh.read_line(record);  // "CONNE"
  mesh_file::write_end(minc);
  mesh_file::write_connection_label(minc);

  // Primary connections join the fracture continua (an inactive end keeps
  // its name); with the matrix-matrix options also the matrix continua.
  int64_t primary = 0, written = 0;
  MeshConnection c, t;
  for (;;) {
    mesh.read(kWord, label);
    if (mesh_file::is_end_record(label) || label[0] == '+') break;
    mesh.backspace();
    mesh_file::read_connection(mesh, v, c);
    ++primary;
    const bool a1 = is_active(c.ELEM1), a2 = is_active(c.ELEM2);
    t = c;
    if (a1) t.ELEM1 = names.name(c.ELEM1, 1);
    if (a2) t.ELEM2 = names.name(c.ELEM2, 1);
    mesh_file::write_connection(minc, v, t);
    ++written;
    const bool across = (mmver && std::fabs(c.BETA) == 1.0) || g.MMOPT == 2;
    if (!across || !(a1 || a2)) continue;
    for (int k = 1; k < J; ++k) {
      if (a1) t.ELEM1 = names.name(c.ELEM1, k + 1);
      if (a2) t.ELEM2 = names.name(c.ELEM2, k + 1);
      t.AREA = mmver ? c.AREA * g.VOL(k + 1) : c.AREA;
      mesh_file::write_connection(minc, v, t);
      ++written;
    }
  }
  out.write(kPrimaryCounts, NP, NA, primary);

  // Connections inside each active primary element, from each continuum to
  // the next one inward, direction code 1 and no gravity factor.
  mesh.rewind();
  mesh.read_line(record);
  for (int64_t n = 1; n <= NA; ++n) {
    mesh_file::read_element(mesh, v, e);
    if (mesh_file::is_end_record(e.name)) break;
    for (int j = 0; j <= J - 2; ++j) {
      t.ELEM1 = names.name(e.name, j + 1);
      t.ELEM2 = names.name(e.name, j + 2);
      t.ISOT = 1;
      t.DEL1 = g.DN(j + 1);
      t.DEL2 = g.DN(j + 2);
      t.AREA = g.AI(j + 1) * e.VOLUME;
      mesh_file::write_connection_without_beta(minc, v, t);
      ++written;
    }
  }
  out.write(kSecondaryCounts, (NP - NA) + NA * J, NA * J, written);
  mesh_file::write_end(minc);
  minc.end_file();
}

}  // namespace mirtal
