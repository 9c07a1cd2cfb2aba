// Parts of the input phase that are not built yet. Each stops the run with a
// clear message (status 1), so that no deck is silently misread. Remove an
// entry when its real definition lands.
#include "input/indata.h"
#include "input/input_blocks.h"
#include "input/program.h"
#include "input/rfile.h"

namespace mirtal {

namespace {
[[noreturn]] void pending_block(RunState& rs, std::string_view label) {
  std::string listing = "BLOCK ";
  listing += label;
  std::string what = "the ";
  what += label;
  what += " block";
  stop_not_supported(rs, listing, what);
}
}  // namespace

void PARAM_block(RunState& rs, InputState&) { pending_block(rs, "PARAM"); }
void ROCKS_block(RunState& rs, InputState&) { pending_block(rs, "ROCKS"); }
void RPCAP_block(RunState& rs, InputState&) { pending_block(rs, "RPCAP"); }
void INDOM_block(RunState& rs, InputState&) { pending_block(rs, "INDOM"); }
void TIMES_block(RunState& rs, InputState&) { pending_block(rs, "TIMES"); }
void SELEC_block(RunState& rs, InputState&) { pending_block(rs, "SELEC"); }
void ELEME_block(RunState& rs, InputState&) { pending_block(rs, "ELEME"); }
void CONNE_block(RunState& rs, InputState&) { pending_block(rs, "CONNE"); }
void GENER_block(RunState& rs, InputState&) { pending_block(rs, "GENER"); }
void INCON_block(RunState& rs, InputState&) { pending_block(rs, "INCON"); }
void TRACR_block(RunState& rs, InputState&) { pending_block(rs, "TRACR"); }

void RFILE(RunState& rs) {
  stop_not_supported(rs, "RFILE", "reading the MESH, GENER and INCON files (RFILE)");
}

void INDATA(RunState& rs) { stop_not_supported(rs, "INDATA", "the input echo (INDATA)"); }

}  // namespace mirtal
