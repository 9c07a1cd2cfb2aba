// mirtal: the input deck on standard input, the listing on standard output,
// the run's files in the working directory.
#include "common/run_state.h"
#include "flow/thyme.h"
#include "input/program.h"
#include "meshmaker/meshm.h"

int main() {
  mirtal::RunState rs;
  rs.hooks.MESHM = mirtal::MESHM;
  // Calls from the input and solver folders into the higher ones are wired
  // here, as their subsystems are built (rs.hooks.MESHM, CYCIT, MULTI, THYME,
  // ACCFAC); an unwired MESHM or CYCIT stops the run as not supported yet.
  rs.hooks.THYME = mirtal::THYME;
  return mirtal::run_program(rs);
}
