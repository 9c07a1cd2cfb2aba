// mirtal: the input deck on standard input, the listing on standard output,
// the run's files in the working directory.
#include "common/run_state.h"
#include "flow/cycit.h"
#include "flow/multi.h"
#include "common/thyme.h"
#include "input/program.h"
#include "meshmaker/meshm.h"
#include "tracer/accfac.h"

int main() {
  mirtal::RunState rs;
  // Calls from the input and solver folders into the higher ones.
  rs.hooks.MESHM = mirtal::MESHM;
  rs.hooks.MULTI = mirtal::MULTI;
  rs.hooks.ACCFAC = mirtal::ACCFAC;
  rs.hooks.THYME = mirtal::THYME;
  rs.hooks.CYCIT = [](mirtal::RunState& s) { mirtal::CYCIT(s, {mirtal::flow_calls(), {}}); };
  return mirtal::run_program(rs);
}
