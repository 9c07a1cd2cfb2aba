// What INDEX and UNVEC have in common: how they are opened, the integer
// lists they hold ten to a record, and the stop for a file read back that
// does not fit the mesh.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_state.h"

namespace mirtal::neighbour_files {

// Opens `name` as an old file (rewound) when it exists, else as a new one,
// with the listing's message; true when it existed.
bool open(RunState& rs, RecordFile& f, const std::string& name, const Format& old_message,
          const Format& new_message);

// v(1..n) in records of ten I8 fields, the last one shorter.
void write_list(RecordFile& f, const Array1<int>& v, int64_t n);

// Fatal banner: `file` does not fit the mesh, for the reason given.
[[noreturn]] void misfit(RunState& rs, std::string_view file, const std::string& reason);

// The next record of `file`, or the stop: `what` ends the sentence "It
// ends before ..." when there is no record left.
std::string_view next_record(RunState& rs, RecordFile& f, std::string_view file,
                             std::string_view what);

// A record just read must hold `values` fields of `width` columns, as it was
// written; else the stop.
void check_fields(RunState& rs, const RecordFile& f, std::string_view file, std::string_view record,
                  int width, int64_t values);

// Where a record just read is, for the messages of the record layer.
std::string record_context(const RecordFile& f);

// n values into v[0..n-1], ten a record, each record holding its share.
void read_list(RunState& rs, RecordFile& f, std::string_view file, int* v, int64_t n,
               std::string_view what);

// The number of qualifying connections that have each element at one end:
// count(i) for i = 1..NEL at count[i] (count[0] unused).
std::vector<int> connection_counts(const RunState& rs);

}  // namespace mirtal::neighbour_files
