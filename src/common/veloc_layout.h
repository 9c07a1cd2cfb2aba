// The record of the VELOC file: the flow results of one connection, as the
// end of a run stores them and a later run replays them instead of solving
// the flow equation.
#pragma once

#include "common/record.h"

namespace mirtal {

// One connection's flow results as the file holds them.
struct FlowRecord {
  double FLO = 0, VEL = 0, FLUXD = 0, AREA = 0, UPWT = 0;
};

namespace veloc_file {

void write_connection(RecordFile& f, const FlowRecord& r);
void read_connection(RecordFile& f, FlowRecord& r);

}  // namespace veloc_file
}  // namespace mirtal
