// The stages of a run that live in the folders above the input: the main
// program hands them to the run once, as one value, and the run order and
// the deck reader call them from there. Tests hand in stages of their own.
#pragma once

#include <functional>

#include "common/run_state.h"

namespace mirtal {

struct Stages {
  // The mesh maker, at the MESHM block of the deck.
  std::function<void(RunState&)> MESHM;
  // The whole simulation, once the input is read and checked.
  std::function<void(RunState&)> CYCIT;
  // The accessibility factor of colloids of diameter d in a rock, for the
  // rocks of the TRACR block that give a pore-size distribution.
  std::function<double(RunState&, double d, int rock)> ACCFAC;
};

}  // namespace mirtal
