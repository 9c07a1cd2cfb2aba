// The connection flows that carry the tracers under the Stehfest
// formulation: read from the SAVECON file of the time bin that holds the
// simulation time, one record (A10,A15,E20.15) per connection in
// connection order, the flow in kg/s in columns 26-45. No part of the
// program writes these files.
#pragma once

#include <string>

#include "common/run_state.h"

namespace mirtal {

// Years of 365 days.
inline constexpr double kSecondsPerYear = 3.1536e7;

// The bin of a simulation time in seconds and its file name: bin 0,
// "SAVECON_0a.txt", below 10 years; then one bin per step of 10, 100, ...
// 100000 years from its lower bound, named after it ("SAVECON_10a.txt" ...
// "SAVECON_900000a.txt"); the last one, from 900000 years, holds 1000000
// years itself. Beyond, bin -1 and no name.
struct SaveconBin {
  int bin = -1;
  std::string name;
};
SaveconBin savecon_bin(double SUMTIM);

// FLO(1..NCON) from the SAVECON file of SUMTIM's bin, after the two
// listing lines that name the file and the time. A bin's file is read on
// the first call in that bin and its flows kept for the calls that follow
// in it. A missing or short file, or a field that is not a number, stops
// the run with the record layer's error; a time beyond the last bin with a
// fatal banner naming it.
void read_savecon_flows(RunState& rs);

}  // namespace mirtal
