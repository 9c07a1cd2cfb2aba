// Stands in for the tracer printouts until they are merged; the merge
// removes this file.
#include "tracer/tout.h"

namespace mirtal {

void TOUT(RunState&, int) {}
void SI_TOUT(RunState&, int) {}

}  // namespace mirtal
