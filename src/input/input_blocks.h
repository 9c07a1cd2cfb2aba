// The keyword-block handlers of the input deck and the input state they
// share for one call of INPUT.
#pragma once

#include <string>
#include <vector>

#include "common/run_state.h"
#include "input/stages.h"

namespace mirtal {

struct IndomEntry {
  std::string name;         // 5 characters
  double value[4] = {0, 0, 0, 0};
};

// Lives for one call of INPUT; shared by the block handlers only.
struct InputState {
  int ITRACR = 0;        // tracers announced in PARAM
  int KTRACR = 0;        // tracer values of the last INDOM domain or INCON record read
  int ic_flag = 0;       // 1 once an INDOM domain or an INCON block has been read
  int tracr_flag = 0;    // 1 once a TRACR block has been read
  int NMROCK_max = 0;    // largest number of rocks with sorption data for any tracer
  std::vector<IndomEntry> indom;  // INDOM table; its tracer values are in XIND1..3 at the same index
  Stages stages;                  // the mesh maker and the accessibility factor of the run
};

// Each handler is entered after its keyword record and reads its block from
// the deck stream rs.files.in.
void PARAM_block(RunState& rs, InputState& in);
void ROCKS_block(RunState& rs, InputState& in);
void RPCAP_block(RunState& rs, InputState& in);
void INDOM_block(RunState& rs, InputState& in);
void TIMES_block(RunState& rs, InputState& in);
void SELEC_block(RunState& rs, InputState& in);
void ELEME_block(RunState& rs, InputState& in);
void CONNE_block(RunState& rs, InputState& in);
void GENER_block(RunState& rs, InputState& in);
void INCON_block(RunState& rs, InputState& in);
void TRACR_block(RunState& rs, InputState& in);

// The heading of the tracer information: by TRACR, or at the end of input
// when PARAM announces no tracers and no TRACR block came.
void write_tracer_heading(RunState& rs);

// A solute sorbing on colloids keeps its sorption on the colloid in the last
// rock slot, NROKMX: that slot must not be a domain of the deck. Stops the
// run when it is; TRACR and the end of input both check.
void check_pseudo_rock_slot(RunState& rs);

}  // namespace mirtal
