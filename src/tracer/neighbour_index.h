// The mesh as the tracer routines see it for the whole run: the neighbour
// block of every element (ELINDX) and the unit vectors of every connection
// at its two element centres, with the connection behind each neighbour
// entry (UNITV). Both go to files (INDEX, UNVEC) and, with MOP(23) = 9, are
// read back from them instead of being computed.
//
// Storage (rs.conn): NBRPTR(i) is where element i's block starts in NBRLST,
// NBRPTR(NEL + 1) is the list length plus 1 and that position holds NEL + 1.
// A block holds the element itself first, then one entry per connection
// that joins it to a neighbour. IUNV(k) is the connection of list position k
// (0 at a block's first position and where none joins the pair); UNV1(j, .)
// and UNV2(j, .) are the unit vectors of connection j at its first and its
// second element, in the NACTDI active directions.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// A qualifying connection, one the tracers see: both ends named and at
// least one of them active.
inline bool takes_part(const RunState& rs, int64_t c) {
  const int e1 = rs.conn.IEL1(c), e2 = rs.conn.IEL2(c);
  return e1 != 0 && e2 != 0 && (e1 <= rs.n.NEL_a || e2 <= rs.n.NEL_a);
}

// The coordinate (1 x, 2 y, 3 z) that component d = 1..NACTDI of a tracer
// vector stands for: a 2-D mesh in x and z keeps z in component 2.
inline int active_direction(const RunState& rs, int d) {
  if (rs.n.NACTDI >= 3 || d == 1) return d;
  return rs.n.NACTD2 == 2 ? 2 : 3;
}

// The neighbour index: computed and written to INDEX, or read back from it.
void ELINDX(RunState& rs);

// The unit vectors and the connection of each neighbour entry: computed
// and written to UNVEC, or read back from it. Needs the neighbour index.
void UNITV(RunState& rs);

// What the flow executive does for the tracers at its entry, before the
// first property evaluation: ELINDX, then UNITV.
void tracer_entry(RunState& rs);

}  // namespace mirtal
