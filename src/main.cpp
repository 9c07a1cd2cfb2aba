// mirtal: the input deck on standard input, the listing on standard output,
// the run's files in the working directory.
#include "common/banner.h"
#include "common/run_state.h"
#include "flow/cycit.h"
#include "input/program.h"
#include "laplace/laplace_dispatch.h"
#include "meshmaker/meshm.h"
#include "tracer/accfac.h"
#include "tracer/tracer_side.h"

int main() {
  mirtal::RunState rs;
  // The stages above the input folder, wired once for the whole run.
  mirtal::Stages stages;
  stages.MESHM = mirtal::MESHM;
  stages.CYCIT = [](mirtal::RunState& s) {
    // The De Hoog inversion is not there yet.
    if (s.n.NTRACR > 0 && s.trc.LPLACE == 1 && s.trc.LPTYPE == "HOOG")
      mirtal::stop_not_supported(s, "TRACER TRANSPORT",
                                 "tracer transport in Laplace space by the De Hoog inversion");
    mirtal::CYCIT(s, {mirtal::flow_calls(),
                      mirtal::tracer_side(mirtal::tracer_calls(), mirtal::laplace_executives())});
  };
  stages.ACCFAC = mirtal::ACCFAC;
  return mirtal::run_program(rs, stages);
}
