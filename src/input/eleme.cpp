// ELEME and CONNE: the mesh of the deck, copied to MESH with its sequences
// expanded and rock names replaced by rock numbers.
#include <climits>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/banner.h"
#include "common/mesh_layout.h"
#include "input/deck_support.h"
#include "input/input_blocks.h"

namespace mirtal {
namespace {

static const Format kElementExt2("(A6,I2,7X,A3,A2,3E10.4,3F10.3)");
static const Format kElementExt1("(A3,I2,2I5,A3,A2,3E10.4,2F10.3,F10.4)");
static const Format kElement("(A3,I2,2I5,A3,A2,6E10.4)");
static const Format kConnectionExt2("(A6,I2,A6,I2,9X,I5,4E10.4)");
static const Format kConnection("(A3,I2,A3,I2,3I5,I5,4E10.4)");

static const Format kWriteMeshMarker(
    "(' WRITE FILE *MESH* FROM INPUT DATA -',' Mesh data follow the ',A4,' option')");
static const Format kUnknownMaterialExt2(
    "(' REFERENCE TO UNKNOWN MATERIAL ',A3,A2,' AT ELEMENT ',A6,I2,' --- WILL IGNORE ELEMENT')");
static const Format kUnknownMaterial(
    "(' REFERENCE TO UNKNOWN MATERIAL ',A3,A2,' AT ELEMENT ',A3,I2,' --- WILL IGNORE ELEMENT')");

static const Format kRockNumberTooLarge(fatal_layout(
    "T6,'The material ',A5,' of element ',A8,' in ELEME is rock number',I8,"
    "'; the MESH file can give rock numbers 1 to 99 only',/,"));
static const Format kMaterialNotNumber(fatal_layout(
    "T6,'The material code ',A5,' of element ',A8,' in ELEME is neither a rock name',"
    "' nor a rock number in columns 19-20',/,"));
static const Format kCoordinatesTooLarge(fatal_layout(
    "T6,'The coordinates of element ',A8,' in ELEME do not fit their fixed-point fields',"
    "' of the MESH file',/,"));
// In the form of the like banner of GENER.
static const Format kTooManyConnections(fatal_layout(
    "T13,'The number of input connections NCON = ',I8,"
    "' exceeds the maximum declared number MNCON = ',I8,/,",
    kAbortedT43, kCloseC50));
static const Format kNegativeIndex(fatal_layout(
    "T6,'The index block of CONNE gives element number',I8,' to connection',I8,"
    "'; element numbers are 0 or more',/,"));

}  // namespace

void ELEME_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  RecordFile& out = rs.files.out;
  RecordFile& mesh = rs.files.MESH;
  const NameLayout v = name_layout(rs.MESHX);

  out.write_line("     ");
  mesh.rewind();
  if (v == NameLayout::plain)
    out.write_line(" WRITE FILE *MESH* FROM INPUT DATA");
  else
    out.write(kWriteMeshMarker, rs.MESHX);
  mesh_file::write_label(mesh, rs.MESHX);

  // Rock names as ROCKS left them; the first rock of a name wins.
  std::unordered_map<std::string, int> rock_of;
  for (int r = 1; r <= rs.n.NM; ++r) rock_of.emplace(std::string(rs.rock.MAT(r)), r);

  std::string part, mat1, mat2, code, checked_code, name;
  MeshElement e;
  for (;;) {
    int number = 0, sequence = 0, step = 0;
    if (v == NameLayout::ext2)
      deck.read(kElementExt2, part, number, mat1, mat2, e.VOLUME, e.PMX, e.ZREF, e.x, e.y, e.z);
    else
      deck.read(v == NameLayout::ext1 ? kElementExt1 : kElement, part, number, sequence, step, mat1,
                mat2, e.VOLUME, e.PMX, e.ZREF, e.x, e.y, e.z);
    if (deck::ends_block(part, number)) {
      mesh_file::write_end(mesh);
      return;
    }
    const int64_t count = static_cast<int64_t>(sequence) + 1;
    if (count <= 0) continue;

    deck::set_name(name, part, number);
    int rock = 0;
    bool by_number = false;
    if (is_blank(mat1)) {
      // Columns 19-20 are copied unchecked against the rocks (the mesh may serve
      // a deck with more of them); they must read back as a rock number.
      e.material.assign("   ").append(mat2);
      if (e.material != checked_code) {
        try {
          mesh_file::material_number(e.material, rock, "ELEME");
        } catch (const RunStop&) {
          fatal(rs, kMaterialNotNumber, e.material, name);
        }
        checked_code = e.material;
      }
    } else {
      code.assign(mat1).append(mat2);
      auto it = rock_of.find(code);
      if (it == rock_of.end()) {
        warn_skipped(rs, v == NameLayout::ext2 ? kUnknownMaterialExt2 : kUnknownMaterial, mat1,
                     mat2, part, number);
        continue;
      }
      rock = it->second;
      by_number = true;
      if (rock > 99) fatal(rs, kRockNumberTooLarge, code, name, rock);
    }
    deck::check_sequence(rs, "ELEME", name, number, count, step);

    for (int64_t j = 0; j < count; ++j) {
      deck::set_name(e.name, part, number + j * step);
      const bool written =
          by_number ? mesh_file::write_element(mesh, v, e, rock) : mesh_file::write_element(mesh, v, e);
      if (!written) fatal(rs, kCoordinatesTooLarge, name);
    }
  }
}

void CONNE_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  RecordFile& mesh = rs.files.MESH;
  const NameLayout v = name_layout(rs.MESHX);

  mesh_file::write_connection_label(mesh);
  rs.n.NCON = 0;
  int64_t ncon = 0;

  std::string part1, part2, name1, name2;
  MeshConnection c;
  for (;;) {
    int n1 = 0, n2 = 0, sequence = 0, step1 = 0, step2 = 0;
    if (v == NameLayout::ext2)
      deck.read(kConnectionExt2, part1, n1, part2, n2, c.ISOT, c.DEL1, c.DEL2, c.AREA, c.BETA);
    else
      deck.read(kConnection, part1, n1, part2, n2, sequence, step1, step2, c.ISOT, c.DEL1, c.DEL2,
                c.AREA, c.BETA);
    if (deck::ends_block(part1, n1)) {
      mesh_file::write_end(mesh);
      return;
    }
    if (deck::is_index_marker(part1)) {
      mesh_file::write_index_marker(mesh);
      if (ncon > rs.dims.MNCON) {
        capacity_fatal(rs, "MNCON", kTooManyConnections, ncon, rs.dims.MNCON);
      }
      std::vector<int> list(static_cast<size_t>(2 * ncon));
      if (ncon > 0) mesh_file::read_index_block(deck, v, list);
      for (int64_t i = 1; i <= ncon; ++i) {
        const int a = list[2 * (i - 1)], b = list[2 * (i - 1) + 1];
        if (a < 0 || b < 0) fatal(rs, kNegativeIndex, a < 0 ? a : b, i);
      }
      for (int64_t i = 1; i <= ncon; ++i) {
        rs.conn.IEL1(i) = list[2 * (i - 1)];
        rs.conn.IEL2(i) = list[2 * (i - 1) + 1];
      }
      mesh_file::write_index_block(mesh, v, list);
      return;
    }
    const int64_t count = static_cast<int64_t>(sequence) + 1;
    if (count <= 0) continue;

    deck::set_name(name1, part1, n1);
    deck::set_name(name2, part2, n2);
    deck::check_sequence(rs, "CONNE", name1, n1, count, step1);
    deck::check_sequence(rs, "CONNE", name2, n2, count, step2);
    if (ncon + count > INT_MAX) {
      capacity_fatal(rs, "MNCON", kTooManyConnections, ncon + count, rs.dims.MNCON);
    }
    for (int64_t j = 0; j < count; ++j) {
      deck::set_name(c.ELEM1, part1, n1 + j * step1);
      deck::set_name(c.ELEM2, part2, n2 + j * step2);
      mesh_file::write_connection(mesh, v, c);
      ++ncon;
    }
    rs.n.NCON = static_cast<int>(ncon);
  }
}

}  // namespace mirtal
