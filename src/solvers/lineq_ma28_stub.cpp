// Stands in for the sparse direct branch until it is built.
#include "solvers/lineq.h"

namespace mirtal {

void LINEQ_MA28(RunState&, int, int) {
  throw RunStop{1, "mirtal: the direct solver MA28 is not built yet"};
}

}  // namespace mirtal
