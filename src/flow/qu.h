// Sinks and sources of the water balance, and the search and interpolation
// of the time tables of the generation data, which the tracer sources use too.
#pragma once

#include <cstdint>

namespace mirtal {

struct RunState;

// Adds every source of the generation table to RES and to the diagonal triads
// (triad n is the diagonal of element n) of the assembly under way, and
// stores the rates applied (GRATEC), each term scaled by DELFOR over the
// element's volume. A tabulated source whose table does not cover the step
// sets IFAIL 3 and ends the call.
void QU(RunState& rs, double DELFOR);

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
