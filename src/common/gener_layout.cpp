/*
 * Writes and reads the source records and number lists of generation data through the same Format
 * objects, so a change of columns reaches both directions at once. The caller keeps the order of
 * the records; each function handles its own kind and remembers nothing. Index blocks are handed
 * on to mesh_file.
 */
#include "common/gener_layout.h"

namespace mirtal {
namespace gener_file {
namespace {

static const Format kLabelMarker("('GENER',A4)");
static const Format kLabelRead("(A5)");
static const Format kSourceExt2("(A8,A5,12X,I5,5X,A4,A1,3G10.4,I2,1X,A1)");
// The wider gap makes up for the shorter element name, so LTAB stands in columns 26-30 in both
// layouts: 5 + 5 + 15 = 8 + 5 + 12 = 25.
static const Format kSource("(A5,A5,15X,I5,5X,A4,A1,3G10.4,I2,1X,A1)");
static const Format kMassFractions("(4(E20.13))");
static const Format kTable("(4E14.7)");

}  // namespace

void write_label(RecordFile& f, std::string_view MESHX) {
  if (name_layout(MESHX) == NameLayout::plain)
    f.write_line("GENER");
  else
    f.write(kLabelMarker, MESHX);
}

void write_end(RecordFile& f) { f.write_line("     "); }
void write_index_marker(RecordFile& f) { f.write_line("+++  "); }

bool write_source(RecordFile& f, NameLayout v, const SourceRecord& s) {
  // The limits of I5 and I2 with the sign counted: -9999 just fills five columns, -10 would need
  // three.
  if (s.LTAB < -9999 || s.LTAB > 99999 || s.NTRQ < -9 || s.NTRQ > 99) return false;
  f.write(v == NameLayout::ext2 ? kSourceExt2 : kSource, s.element, s.source, s.LTAB, s.type,
          s.GTABOPT, s.GRATE, s.GENTH, s.GLAYER, s.NTRQ, s.QCONC);
  return true;
}

void write_mass_fractions(RecordFile& f, std::span<const double> x) { f.write(kMassFractions, x); }
void write_table(RecordFile& f, std::span<const double> x) { f.write(kTable, x); }

void write_index_block(RecordFile& f, NameLayout v, std::span<const int> list) {
  mesh_file::write_index_block(f, v, list);
}

bool read_label(RecordFile& f, std::string& label) { return f.read_or_end(kLabelRead, label); }

void read_source(RecordFile& f, NameLayout v, SourceRecord& s) {
  f.read(v == NameLayout::ext2 ? kSourceExt2 : kSource, s.element, s.source, s.LTAB, s.type,
         s.GTABOPT, s.GRATE, s.GENTH, s.GLAYER, s.NTRQ, s.QCONC);
}

void read_mass_fractions(RecordFile& f, std::span<double> x) { f.read(kMassFractions, x); }
void read_table(RecordFile& f, std::span<double> x) { f.read(kTable, x); }

void read_index_block(RecordFile& f, NameLayout v, std::span<int> list) {
  mesh_file::read_index_block(f, v, list);
}

}  // namespace gener_file
}  // namespace mirtal
