/*
 * Writes and reads the records of initial conditions and restart data, one function per kind of
 * record, with the file position as the only thing that carries over between calls. The caller
 * therefore has to ask for the records in the order they stand in the file. The name layout
 * matters just for the initial-condition record.
 */
#include "common/incon_layout.h"

namespace mirtal {
namespace incon_file {
namespace {

static const Format kSaveHeader("('INCON -- INITIAL CONDITIONS FOR',I5,' ELEMENTS AT TIME',E14.6)");
static const Format kHeaderRead("(A5,A4)");
static const Format kInitialExt2("(A8,7X,E15.8,I2,1X,A1)");
// 5 + 10 equals 8 + 7, so the porosity starts in column 16 whatever the length of the name.
static const Format kInitial("(A5,10X,E15.8,I2,1X,A1)");
static const Format kInitialNoCodeExt2("(A8,7X,E15.8,I2)");
static const Format kInitialNoCode("(A5,10X,E15.8,I2)");
static const Format kValues("(4E20.13)");
static const Format kRestart("(3I5,2E15.8)");

// What I2 can show, sign included: -9 and 99 fit, -10 and 100 do not.
bool fits_two_columns(int k) { return k >= -9 && k <= 99; }

}  // namespace

void write_header(RecordFile& f) { f.write_line("INCON"); }

void write_save_header(RecordFile& f, int64_t NEL, double time) {
  f.write(kSaveHeader, NEL, time);
}

bool write_initial_condition(RecordFile& f, NameLayout v, const InitialCondition& r) {
  if (!fits_two_columns(r.KTRACR)) return false;
  f.write(v == NameLayout::ext2 ? kInitialExt2 : kInitial, r.name, r.porosity, r.KTRACR, r.code);
  return true;
}

bool write_initial_condition_without_code(RecordFile& f, NameLayout v, const InitialCondition& r) {
  if (!fits_two_columns(r.KTRACR)) return false;
  f.write(v == NameLayout::ext2 ? kInitialNoCodeExt2 : kInitialNoCode, r.name, r.porosity,
          r.KTRACR);
  return true;
}

void write_values(RecordFile& f, std::span<const double> x) { f.write(kValues, x); }
void write_end(RecordFile& f) { f.write_line("        "); }
void write_restart_marker(RecordFile& f) { f.write_line("+++  "); }

void write_restart(RecordFile& f, const RestartRecord& r) {
  f.write(kRestart, r.KCYC, r.ITERC, r.NM, r.TSTART, r.time);
}

bool read_header(RecordFile& f, std::string& label, std::string& rest) {
  return f.read_or_end(kHeaderRead, label, rest);
}

bool read_initial_condition(RecordFile& f, NameLayout v, InitialCondition& r) {
  // Reads with the boundary-code column in the layout; the form written without a code has no
  // reader of its own.
  return f.read_or_end(v == NameLayout::ext2 ? kInitialExt2 : kInitial, r.name, r.porosity,
                       r.KTRACR, r.code);
}

void read_values(RecordFile& f, std::span<double> x) { f.read(kValues, x); }

// The reference is to a static object, so callers may keep it while the program runs.
const Format& values_format() { return kValues; }

void read_restart(RecordFile& f, RestartRecord& r) {
  f.read(kRestart, r.KCYC, r.ITERC, r.NM, r.TSTART, r.time);
}

}  // namespace incon_file
}  // namespace mirtal
