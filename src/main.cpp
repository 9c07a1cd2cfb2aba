// mirtal: the input deck on standard input, the listing on standard output,
// the run's files in the working directory.
#include <cstdio>

#include "common/banner.h"
#include "common/run_state.h"
#include "flow/cycit.h"
#include "input/program.h"
#include "meshmaker/meshm.h"
#include "tracer/accfac.h"
#include "tracer/tracer_side.h"

int main(int argc, char**) {
  // A deck named on the command line would otherwise leave the program
  // waiting for one on standard input.
  if (argc > 1) {
    std::fputs("usage: mirtal < deck > listing (the deck is read from standard input; mirtal "
               "takes no arguments)\n",
               stderr);
    return 2;
  }
  mirtal::RunState rs;
  // The stages above the input folder, wired once for the whole run.
  mirtal::Stages stages;
  stages.MESHM = mirtal::MESHM;
  stages.CYCIT = [](mirtal::RunState& s) {
    // Tracers in Laplace space are not there yet.
    if (s.n.NTRACR > 0 && s.trc.LPLACE == 1)
      mirtal::stop_not_supported(s, "TRACER TRANSPORT", "tracer transport in Laplace space");
    mirtal::CYCIT(s, {mirtal::flow_calls(), mirtal::tracer_side()});
  };
  stages.ACCFAC = mirtal::ACCFAC;
  return mirtal::run_program(rs, stages);
}
