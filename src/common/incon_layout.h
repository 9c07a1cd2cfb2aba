// The records of the INCON file, also the layout of SAVE: header, one group
// per element (initial-condition record, primary-variable record, three tracer
// lists), and the end record or the "+++" restart record. One definition for
// every writer and reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/record.h"
#include "common/mesh_layout.h"

namespace mirtal {

// The initial-condition record of one element group.
struct InitialCondition {
  std::string name;  // 5 or 8 characters
  double porosity = 0;
  int KTRACR = 0;
  char code = ' ';   // boundary code, column 34
};

// The restart record.
struct RestartRecord {
  int KCYC = 0, ITERC = 0, NM = 0;
  double TSTART = 0, time = 0;
};

namespace incon_file {

void write_header(RecordFile& f);  // "INCON"
// The header of a SAVE file: element count and the simulation time reached.
void write_save_header(RecordFile& f, int64_t NEL, double time);
// Returns false, writing nothing, when KTRACR does not fit its two columns.
bool write_initial_condition(RecordFile& f, NameLayout v, const InitialCondition& r);
// The same record ending at column 32 (no boundary code), as SAVE writes it.
bool write_initial_condition_without_code(RecordFile& f, NameLayout v, const InitialCondition& r);
// The primary-variable record, and each of the three tracer lists: four values per record.
void write_values(RecordFile& f, std::span<const double> x);
void write_end(RecordFile& f);             // eight blanks
void write_restart_marker(RecordFile& f);  // "+++  "
void write_restart(RecordFile& f, const RestartRecord& r);

// Columns 1-5 and 6-9 of the header; false at the end of the file.
bool read_header(RecordFile& f, std::string& label, std::string& rest);
// False at the end of the file.
bool read_initial_condition(RecordFile& f, NameLayout v, InitialCondition& r);
void read_values(RecordFile& f, std::span<double> x);
// The layout of the primary-variable record and of the tracer lists (4E20.13),
// for readers that must tell the end of the file from a record.
const Format& values_format();
void read_restart(RecordFile& f, RestartRecord& r);

}  // namespace incon_file
}  // namespace mirtal
