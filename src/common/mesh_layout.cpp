/*
 * Defines the column layouts of mesh elements, connections and index lists, and picks among them
 * by the name layout that name_layout derives from the marker. Writers that return bool test the
 * range of their fields first and write nothing when a value does not fit, so a false result
 * leaves the file as it was. Readers use the same layouts. An element's material field is read as
 * text, and material_number then tells a rock number from a name.
 */
#include "common/mesh_layout.h"

#include <cmath>

namespace mirtal {

// The comparison is exact and case-sensitive; any other text, blanks included, gives plain rather
// than an error.
NameLayout name_layout(std::string_view MESHX) {
  if (MESHX == "ext2") return NameLayout::ext2;
  if (MESHX == "ext1") return NameLayout::ext1;
  return NameLayout::plain;
}

namespace mesh_file {
namespace {

static const Format kLabelMarker("('ELEME',A4)");
static const Format kLabelRead("(A5,A4)");

static const Format kElementRockExt2("(A8,7X,I5,3E10.4,3F10.3)");
static const Format kElementRockExt1("(A5,10X,I5,3E10.4,2F10.3,F10.4)");
static const Format kElementRock("(A5,10X,I5,6E10.4)");
static const Format kElementCodeExt2("(A8,7X,A5,3E10.4,3F10.3)");
static const Format kElementCodeExt1("(A5,10X,A5,3E10.4,2F10.3,F10.4)");
static const Format kElementCode("(A5,10X,A5,6E10.4)");
// 10X passes over columns 41-50, where the other layouts hold ZREF, so the coordinates still start
// in column 51 and read_element finds them there.
static const Format kElementNoZrefExt2("(A8,7X,I5,2E10.4,10X,3F10.3)");
static const Format kElementNoZrefExt1("(A5,10X,I5,2E10.4,10X,2F10.3,F10.4)");
static const Format kElementNoZref("(A5,10X,I5,2E10.4,10X,3E10.4)");
static const Format kNameExt2("(A8)");
static const Format kName("(A5)");

static const Format kConnectionExt2("(2A8,9X,I5,4E10.4)");
static const Format kConnection("(2A5,15X,I5,4E10.4)");

static const Format kIndexWide("(10I8)");
static const Format kIndex("(16I5)");

static const Format kF103("(F10.3)");
static const Format kF104("(F10.4)");
static const Format kI2("(I2)");

// by_number chooses I5 or A5 for columns 16-20 and changes nothing else, which is why a record
// written by number can be read back with the text layout.
const Format& element_format(NameLayout v, bool by_number) {
  switch (v) {
    case NameLayout::ext2: return by_number ? kElementRockExt2 : kElementCodeExt2;
    case NameLayout::ext1: return by_number ? kElementRockExt1 : kElementCodeExt1;
    default: return by_number ? kElementRock : kElementCode;
  }
}

// Whether x written in the fixed-point field reads back as the number written:
// a value too large for the field is written as asterisks. Values below 9000 in
// magnitude fit ten columns with three or four decimals, sign included.
bool fits_fixed(double x, const Format& field) {
  // Saves formatting the usual values. The longest case is a negative one rounded up to
  // -9000.0000, exactly ten characters.
  if (std::fabs(x) < 9.0e3) return true;
  return format_record(field, x).find('*') == std::string::npos;
}

bool coordinates_fit(NameLayout v, const MeshElement& e) {
  // The plain layout holds coordinates in E10.4, where the exponent takes up the size of the
  // value.
  if (v == NameLayout::plain) return true;
  // z has one decimal more in ext1: 123456.7 takes 10 columns with three decimals but 11 with
  // four, so it fits ext2 only.
  const Format& last = v == NameLayout::ext2 ? kF103 : kF104;
  return fits_fixed(e.x, kF103) && fits_fixed(e.y, kF103) && fits_fixed(e.z, last);
}

bool isot_fits(int ISOT) { return ISOT >= -9999 && ISOT <= 99999; }

}  // namespace

void write_label(RecordFile& f, std::string_view MESHX) {
  if (name_layout(MESHX) == NameLayout::plain)
    f.write_line("ELEME");
  else
    f.write(kLabelMarker, MESHX);
}

void write_connection_label(RecordFile& f) { f.write_line("CONNE"); }
void write_end(RecordFile& f) { f.write_line("     "); }
void write_index_marker(RecordFile& f) { f.write_line("+++  "); }

bool write_element(RecordFile& f, NameLayout v, const MeshElement& e, int rock) {
  // Two columns are the limit although the field is I5: 100 would reach into the first three
  // columns, and material_number would take the field for a name.
  if (rock < -9 || rock > 99 || !coordinates_fit(v, e)) return false;
  f.write(element_format(v, true), e.name, rock, e.VOLUME, e.PMX, e.ZREF, e.x, e.y, e.z);
  return true;
}

bool write_element(RecordFile& f, NameLayout v, const MeshElement& e) {
  if (!coordinates_fit(v, e)) return false;
  f.write(element_format(v, false), e.name, e.material, e.VOLUME, e.PMX, e.ZREF, e.x, e.y, e.z);
  return true;
}

bool write_connection(RecordFile& f, NameLayout v, const MeshConnection& c) {
  // ISOT stands in columns 26-30 for both name lengths, as 2 x 5 + 15 = 2 x 8 + 9 = 25.
  if (!isot_fits(c.ISOT)) return false;
  f.write(v == NameLayout::ext2 ? kConnectionExt2 : kConnection, c.ELEM1, c.ELEM2, c.ISOT, c.DEL1,
          c.DEL2, c.AREA, c.BETA);
  return true;
}

void write_element_without_zref(RecordFile& f, NameLayout v, const MeshElement& e, int rock) {
  const Format& layout = v == NameLayout::ext2   ? kElementNoZrefExt2
                         : v == NameLayout::ext1 ? kElementNoZrefExt1
                                                 : kElementNoZref;
  f.write(layout, e.name, rock, e.VOLUME, e.PMX, e.x, e.y, e.z);
}

bool write_connection_without_beta(RecordFile& f, NameLayout v, const MeshConnection& c) {
  if (!isot_fits(c.ISOT)) return false;
  // The item list ends before the fourth real: so does the record.
  f.write(v == NameLayout::ext2 ? kConnectionExt2 : kConnection, c.ELEM1, c.ELEM2, c.ISOT, c.DEL1,
          c.DEL2, c.AREA);
  return true;
}

// ext1 shares the wide layout with ext2 although its names have 5 characters. A list of 25 numbers
// takes two records in plain (16 + 9) and three otherwise (10 + 10 + 5). Reader and writer must be
// given the same v.
void write_index_block(RecordFile& f, NameLayout v, std::span<const int> list) {
  f.write(v == NameLayout::plain ? kIndex : kIndexWide, list);
}

void read_label(RecordFile& f, std::string& label, std::string& MESHX) {
  f.read(kLabelRead, label, MESHX);
}

void read_element(RecordFile& f, NameLayout v, MeshElement& e) {
  f.read(element_format(v, false), e.name, e.material, e.VOLUME, e.PMX, e.ZREF, e.x, e.y, e.z);
}

void read_element_name(RecordFile& f, NameLayout v, std::string& name) {
  f.read(v == NameLayout::ext2 ? kNameExt2 : kName, name);
}

void read_connection(RecordFile& f, NameLayout v, MeshConnection& c) {
  f.read(v == NameLayout::ext2 ? kConnectionExt2 : kConnection, c.ELEM1, c.ELEM2, c.ISOT, c.DEL1,
         c.DEL2, c.AREA, c.BETA);
}

void read_index_block(RecordFile& f, NameLayout v, std::span<int> list) {
  f.read(v == NameLayout::plain ? kIndex : kIndexWide, list);
}

// Tells a rock number from a material name by the first three characters: "    7" has them blank
// and gives rock = 7 from the last two, "ROCK1" returns false and leaves rock alone. The text
// needs at least three characters, since substr(3) throws on a shorter one.
bool material_number(std::string_view material, int& rock, std::string_view context) {
  if (!is_blank(material.substr(0, 3))) return false;
  read_record(material.substr(3), context, kI2, rock);
  return true;
}

// The test for finite values comes first because fits_fixed looks for asterisks only, which says
// nothing about an infinity or a NaN.
bool fits_f10_3(double x) { return std::isfinite(x) && fits_fixed(x, kF103); }

}  // namespace mesh_file
}  // namespace mirtal
