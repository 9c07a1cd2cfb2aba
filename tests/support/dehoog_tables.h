// The tables of the De Hoog inversion for order M, sized as the second
// allocation stage sizes them (MM = max(M, 10)).
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/run_state.h"

namespace mirtal::test {

inline bool allocate_dehoog_tables(LaplaceWork& l, int M) {
  const int64_t mm = std::max(M, 10);
  return l.QDTAB.allocate((mm + 1) * (mm + 1)) && l.QDTAB2.allocate(mm * (mm + 1)) &&
         l.DCF.allocate(2 * mm + 1, 0) && l.ACF.allocate(2 * mm + 2, -1) &&
         l.BCF.allocate(2 * mm + 2, -1) && l.IQD1.allocate(2 * mm + 1, 0) &&
         l.IQD2.allocate(mm + 2, -1) && l.IQD3.allocate(mm + 2, -1);
}

}  // namespace mirtal::test
