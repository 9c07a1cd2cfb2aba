// Parts of the input phase that are not built yet. Each stops the run with a
// clear message (status 1), so that no deck is silently misread. Remove an
// entry when its real definition lands.
#include "input/indata.h"
#include "input/input_blocks.h"
#include "input/program.h"
#include "input/rfile.h"

namespace mirtal {

void RFILE(RunState& rs) {
  stop_not_supported(rs, "RFILE", "reading the MESH, GENER and INCON files (RFILE)");
}

void INDATA(RunState& rs) { stop_not_supported(rs, "INDATA", "the input echo (INDATA)"); }

}  // namespace mirtal
