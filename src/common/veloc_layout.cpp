/*
 * Writes and reads one connection's flow record through a single shared format, so both directions
 * keep the same field order and widths.
 */
#include "common/veloc_layout.h"

namespace mirtal {
namespace veloc_file {
namespace {

const Format kConnection("(4(E17.10,1X),E8.2)");

}  // namespace

void write_connection(RecordFile& f, const FlowRecord& r) {
  f.write(kConnection, r.FLO, r.VEL, r.FLUXD, r.AREA, r.UPWT);
}

void read_connection(RecordFile& f, FlowRecord& r) {
  f.read(kConnection, r.FLO, r.VEL, r.FLUXD, r.AREA, r.UPWT);
}

}  // namespace veloc_file
}  // namespace mirtal
