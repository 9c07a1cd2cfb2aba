// Stehfest's (1970) inversion of a real Laplace transform: with N even and
// s_k = k ln2 / T,  f(T) ~ ln2/T * sum_{k=1..N} V(k) F(s_k).
#pragma once

#include "common/run_state.h"

namespace mirtal {

// The weights of the run, rs.lap.VSTEHF(1..rs.lap.NSTEHF), made on the first
// call from the factorial table for N = rs.trc.NITR; later calls return them
// unchanged. N above 20 is a programming error (std::invalid_argument): the
// input reader keeps NITR to 10..20.
const LaplaceWork& stehfest_weights(RunState& rs);

// The Laplace parameter s_k of a window of length T.
inline double stehfest_parameter(const RunState& rs, double T, int k) {
  const double r = 1.0 / T;
  return rs.trc.XLN2 * r * k;
}

// ln2/T * sum_k V(k) F(s_k), summed in the order k = 1..N; no clipping.
template <class Transform>
double stehfest_inverse(RunState& rs, double T, Transform&& F) {
  const LaplaceWork& w = stehfest_weights(rs);
  double sum = 0.0;
  for (int k = 1; k <= w.NSTEHF; ++k) sum += w.VSTEHF(k) * F(stehfest_parameter(rs, T, k));
  return rs.trc.XLN2 * (1.0 / T) * sum;
}

}  // namespace mirtal
