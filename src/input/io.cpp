#include <string>

#include "input/io.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(6X,'IO       1.0      15 APRIL     1991',6X,'OPEN',"
    "' FILES *VERS*, *MESH*, *INCON*, *GENER*, *SAVE*, *LINEQ*,',' AND *TABLE*')");
const Format kSummary("(/,/,' SUMMARY OF DISK FILES',/)");

struct RunFile {
  const char* name;
  RecordFile Files::*file;
  Format exists;
  Format missing;
  bool rewind_old;  // an old file is rewound
  bool clear_old;   // ... and ends there, keeping nothing of an earlier run
  bool mark_new;    // a new file gets an end-of-file mark
  bool rewind_new;  // a new file is rewound after its mark
};

// In the order they are opened. VERS loses an earlier run's records when IO
// writes its own; LINEQ is emptied outright, since a run may write nothing to
// it and an earlier run's solver log would then pass for this run's.
const RunFile kRunFiles[] = {
    {"VERS", &Files::VERS, Format("(' FILE *VERS*  EXISTS --- OPEN AS AN OLD FILE')"),
     Format("(' FILE *VERS* DOES NOT EXIST --- OPEN AS A NEW FILE')"), true, false, true, true},
    {"MESH", &Files::MESH, Format("(' FILE *MESH*  EXISTS --- OPEN AS AN OLD FILE')"),
     Format("(' FILE *MESH* DOES NOT EXIST --- OPEN AS A NEW FILE')"), false, false, false, false},
    {"INCON", &Files::INCON, Format("(' FILE *INCON* EXISTS --- OPEN AS AN OLD FILE')"),
     Format("(' FILE *INCON* DOES NOT EXIST --- OPEN AS A NEW FILE')"), false, false, true, false},
    {"GENER", &Files::GENER, Format("(' FILE *GENER* EXISTS --- OPEN AS AN OLD FILE')"),
     Format("(' FILE *GENER* DOES NOT EXIST --- OPEN AS A NEW FILE')"), false, false, true, false},
    {"SAVE", &Files::SAVE, Format("(' FILE *SAVE*  EXISTS --- OPEN AS AN OLD FILE')"),
     Format("(' FILE *SAVE* DOES NOT EXIST --- OPEN AS A NEW FILE')"), false, false, false, false},
    {"LINEQ", &Files::LINEQ, Format("(' FILE *LINEQ* EXISTS --- OPEN AS AN OLD FILE')"),
     Format("(' FILE *LINEQ* DOES NOT EXIST --- OPEN AS A NEW FILE')"), true, true, false, false},
    {"TABLE", &Files::TABLE, Format("(' FILE *TABLE* EXISTS --- OPEN AS AN OLD FILE')"),
     Format("(' FILE *TABLE* DOES NOT EXIST --- OPEN AS A NEW FILE')"), false, false, true, false},
};

}  // namespace

void IO(RunState& rs) {
  auto& out = rs.files.out;
  out.write(kSummary);
  for (const RunFile& f : kRunFiles) {
    RecordFile& file = rs.files.*f.file;
    const std::string path = rs.files.path(f.name);
    if (RecordFile::exists(path)) {
      out.write(f.exists);
      file.open_old(path);
      if (f.rewind_old) file.rewind();
      if (f.clear_old) file.end_file();
    } else {
      out.write(f.missing);
      file.open_new(path);
      if (f.mark_new) file.end_file();
      if (f.rewind_new) file.rewind();
    }
    // IO's own record is the first one of VERS.
    if (&file == &rs.files.VERS) rs.version("IO", kVersion);
  }
}

}  // namespace mirtal
