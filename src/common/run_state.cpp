#include "common/run_state.h"

#include <optional>

namespace mirtal {

uint64_t next_run_serial() {
  static uint64_t last = 0;
  return ++last;
}

int RunState::count_call(std::string_view unit) {
  return ++unit_calls.try_emplace(std::string(unit), 0).first->second;
}

void RunState::version(std::string_view unit, const Format& record) {
  // Units run in tests without the run's files still count their calls.
  if (count_call(unit) == 1 && files.VERS.is_open()) files.VERS.write(record);
}

std::string Files::path(std::string_view name) const {
  if (dir.empty()) return std::string(name);
  std::string p = dir;
  if (p.back() != '/') p += '/';
  p += name;
  return p;
}

void Files::flush_all() {
  // A file that cannot be written keeps none of the others from their records.
  std::optional<RunStop> first;
  auto flush = [&first](RecordFile& f) {
    if (!f.is_open()) return;
    try {
      f.flush();
    } catch (const RunStop& s) {
      if (!first) first = s;
    }
  };
  for (RecordFile* f : {&out, &VERS, &MESH, &INCON, &GENER, &SAVE, &LINEQ, &TABLE, &ALLOC, &MINC,
                        &RANDOM, &SAVECON, &VELOC, &INDEX, &UNVEC, &CONN_act, &Plot_coord,
                        &Plot_PSdat})
    flush(*f);
  for (RecordFile& f : Plot_tracer) flush(f);
  if (first) throw *first;
}

}  // namespace mirtal
