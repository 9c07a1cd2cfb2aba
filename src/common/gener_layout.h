// The records of the GENER file: label, source records each followed by its
// injected mass fractions and time tables, and the end record or the "+++"
// index block. One definition for every writer and reader.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/record.h"
#include "common/mesh_layout.h"

namespace mirtal {

// One source record as the file holds it.
struct SourceRecord {
  std::string element;  // SRCELM, 5 or 8 characters
  std::string source;   // SOURCE, 5 characters
  int LTAB = 0;         // time-table entries, sign kept
  std::string type;     // type word, 4 characters
  char GTABOPT = ' ';
  double GRATE = 0, GENTH = 0, GLAYER = 0;
  int NTRQ = 0;         // tracers whose injected mass fractions follow
  char QCONC = ' ';
};

namespace gener_file {

// "GENER", with the marker in columns 6-9 for "ext1" and "ext2".
void write_label(RecordFile& f, std::string_view MESHX);
void write_end(RecordFile& f);           // five blanks
void write_index_marker(RecordFile& f);  // "+++  "
// Returns false, writing nothing, when LTAB or NTRQ does not fit its field.
bool write_source(RecordFile& f, NameLayout v, const SourceRecord& s);
// Injected mass fractions of tracers 1..NTRQ, four per record.
void write_mass_fractions(RecordFile& f, std::span<const double> x);
// One time-table list (times, rates, or one tracer's mass fractions), four per record.
void write_table(RecordFile& f, std::span<const double> x);
// IELG(1..NOGN) as one list, in the index layout of the mesh file.
void write_index_block(RecordFile& f, NameLayout v, std::span<const int> list);

// Columns 1-5 of the label record; false at the end of the file (no sources).
bool read_label(RecordFile& f, std::string& label);
void read_source(RecordFile& f, NameLayout v, SourceRecord& s);
void read_mass_fractions(RecordFile& f, std::span<double> x);
void read_table(RecordFile& f, std::span<double> x);
void read_index_block(RecordFile& f, NameLayout v, std::span<int> list);

}  // namespace gener_file
}  // namespace mirtal
