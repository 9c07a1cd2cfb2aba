// Search and linear interpolation in the time tables of the generation data,
// for the flow sources and the tracer sources.
#pragma once

#include <cstdint>

namespace mirtal {

struct RunState;

// Locates TTAB in the NTAB times GTTIME(o+1..o+NTAB) (rs.flow.table): KTAB
// is the interval (NTAB is narrowed on the way); a time outside the table is
// reported on the listing and sets KTABOK to 0, KTAB unchanged.
void FINDL(RunState& rs, int64_t o);
// GTRATE interpolated linearly at TTAB in the interval KTAB of the table at o.
void QINTER(RunState& rs, double& r, int64_t o);
// F3 from position c interpolated at TTAB between the times of interval KTAB
// of the table at o.
void HINTER(RunState& rs, double& r, int64_t c, int64_t o);

}  // namespace mirtal
