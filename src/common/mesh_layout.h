// The records of the MESH file (and of MINC, which has the same layout):
// label, element records, end record, connection label, connection records,
// and the "+++" index block. One definition for every writer and reader.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/record.h"

namespace mirtal {

// Record variants of the mesh, source and initial-condition files, chosen by
// the mesh marker MESHX: "ext2" 8-character names, "ext1" 5-character names
// with fixed-point coordinates, anything else 5-character names throughout.
enum class NameLayout { ext2, ext1, plain };

NameLayout name_layout(std::string_view MESHX);
inline int name_width(NameLayout v) { return v == NameLayout::ext2 ? 8 : 5; }

// One element record as the file holds it.
struct MeshElement {
  std::string name;      // 5 or 8 characters
  std::string material;  // columns 16-20: a rock name, or blanks and a rock number in 19-20
  double VOLUME = 0, PMX = 0, ZREF = 0, x = 0, y = 0, z = 0;
};

// One connection record.
struct MeshConnection {
  std::string ELEM1, ELEM2;  // 5 or 8 characters
  int ISOT = 0;
  double DEL1 = 0, DEL2 = 0, AREA = 0, BETA = 0;
};

namespace mesh_file {

// "ELEME", with the marker in columns 6-9 for "ext1" and "ext2".
void write_label(RecordFile& f, std::string_view MESHX);
void write_connection_label(RecordFile& f);  // "CONNE"
void write_end(RecordFile& f);               // five blanks; ends either block
void write_index_marker(RecordFile& f);      // "+++  "

// An element whose material is given by rock number (right-justified in
// columns 16-20). Returns false, writing nothing, when a field cannot hold its
// value so that the reader takes back what was meant: a rock number outside
// -9..99 (columns 16-18 must stay blank) or a coordinate too large for its
// fixed-point field.
bool write_element(RecordFile& f, NameLayout v, const MeshElement& e, int rock);
// An element whose material code (columns 16-20) is written as it stands.
bool write_element(RecordFile& f, NameLayout v, const MeshElement& e);
// Returns false, writing nothing, when ISOT does not fit its I5 field.
bool write_connection(RecordFile& f, NameLayout v, const MeshConnection& c);

// The records of the mesh maker's generated meshes (MESH and MINC): the
// element without a reference elevation (columns 41-50 blank) and the
// connection without a gravity factor (the record ends after AREA). The
// element is written as it stands: the generators check their geometry
// before they write anything, and the secondary mesh copies the coordinates
// of the primary one. False, writing nothing, when ISOT does not fit.
void write_element_without_zref(RecordFile& f, NameLayout v, const MeshElement& e, int rock);
bool write_connection_without_beta(RecordFile& f, NameLayout v, const MeshConnection& c);
// IEL1(1), IEL2(1), IEL1(2), ... as one list; an empty list is one blank record.
// The deck's CONNE and GENER blocks and the GENER file give theirs in this layout too.
void write_index_block(RecordFile& f, NameLayout v, std::span<const int> list);

// The label record: columns 1-5 and the marker of columns 6-9.
void read_label(RecordFile& f, std::string& label, std::string& MESHX);
void read_element(RecordFile& f, NameLayout v, MeshElement& e);
// Only the name columns of an element record (5 or 8 characters).
void read_element_name(RecordFile& f, NameLayout v, std::string& name);
void read_connection(RecordFile& f, NameLayout v, MeshConnection& c);
void read_index_block(RecordFile& f, NameLayout v, std::span<int> list);

// An element or connection record whose name columns 1-5 are blank ends its
// block (in the 8-character variant only the first five are looked at).
inline bool is_end_record(std::string_view name) { return is_blank(name.substr(0, 5)); }

// The rock number of a material code whose columns 16-18 are blank (read as
// I2 from columns 19-20; a record-layer error when they are not an integer).
// False when the code is a rock name.
bool material_number(std::string_view material, int& rock, std::string_view context);

// Whether x is finite and, written in an F10.3 coordinate field, reads back
// as the number written (a value too large for the field comes out as
// asterisks).
bool fits_f10_3(double x);

}  // namespace mesh_file
}  // namespace mirtal
