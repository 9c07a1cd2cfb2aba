// mirtal: the input deck on standard input, the listing on standard output,
// the run's files in the working directory.
#include "common/run_state.h"
#include "flow/cycit.h"
#include "input/program.h"
#include "meshmaker/meshm.h"
#include "tracer/accfac.h"

int main() {
  mirtal::RunState rs;
  // The stages above the input folder, wired once for the whole run.
  mirtal::Stages stages;
  stages.MESHM = mirtal::MESHM;
  stages.CYCIT = [](mirtal::RunState& s) { mirtal::CYCIT(s, {mirtal::flow_calls(), {}}); };
  stages.ACCFAC = mirtal::ACCFAC;
  return mirtal::run_program(rs, stages);
}
