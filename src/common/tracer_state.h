// State of the tracer subsystem that lives for the whole run. The accessibility
// factor keeps nothing between calls (its rock is rs.trc.JROCK).
#pragma once

#include <complex>

#include "common/array.h"

namespace mirtal {

// The held phases of each element summed over one Laplace-space assembly:
// SORCOF their storage coefficients, SORINI their parts of the amounts at the
// start of the window. Real under Stehfest, complex under De Hoog; MNEL
// entries, made on their first use.
template <class T>
struct SorbedPhaseSums {
  Array1<T> SORCOF, SORINI;
};

struct TracerState {
  SorbedPhaseSums<double> stehfest;
  SorbedPhaseSums<std::complex<double>> dehoog;
};

}  // namespace mirtal
