// The parts of the TRACR block handler: the tracer records, and the rock
// records of each tracer. Shared by the tracr*.cpp files only.
#pragma once

#include <string_view>

#include "input/input_blocks.h"

namespace mirtal::tracr {

// A tracer kind (TRTYPE) of a solute: "SO", or "SC" and "SI" on colloids.
inline bool is_solute(std::string_view kind) { return kind.substr(0, 1) == "S"; }

// What the block gathers while it reads its tracers.
struct BlockState {
  // Inventory of the listing.
  int NSOLUT = 0, NCOLOI = 0, NONDEC = 0, NPAREN = 0, NCOLSO = 0;
  int NONLIN = 0;  // rock and tracer combinations with non-linear sorption
  // The decay chain being read: its parent and its last member (0: none).
  int chain_parent = 0, chain_last = 0;
};

// What the rock records of tracer n need from its tracer record.
struct TracerRocks {
  int NMROCK = 0, IDROCK = 0;
};

// Reads and checks the tracer record (and, for a colloid, the colloid
// record) of tracer n; the rock records follow.
TracerRocks read_tracer(RunState& rs, InputState& in, BlockState& b, int n);
// The rock records of tracer n with their defaults, checks and sharing.
void read_rock_records(RunState& rs, const InputState& in, BlockState& b, int n,
                       const TracerRocks& t);
// The echo of tracer n: its tracer lines, then its sorption lines.
void echo_tracer(RunState& rs, int n);
void echo_sorption(RunState& rs, int n, const TracerRocks& t);
// After the last tracer: the carrier colloid and the reference ratios.
void find_carrier(RunState& rs);

}  // namespace mirtal::tracr
