// De Hoog, Knight and Stokes' (1982) inversion of a Laplace transform given
// at p_k = gamma + i k pi / T, k = 0..2M: the Fourier series of f, a power
// series in z = exp(i pi t / T), is turned into a continued fraction by the
// quotient-difference algorithm and its tail replaced by the accelerated
// remainder. HQDALG makes the coefficients of one quantity once; HINVRT
// evaluates them at any number of times 0 < t <= 2T.
#pragma once

#include <span>

#include "common/run_state.h"

namespace mirtal {

// The continued-fraction coefficients rs.lap.DCF(0..count) of the transform
// values a(0..count), count = 2M, the value at k = 0 halved by the caller.
// Builds the QD index tables IQD1..IQD3 when they are not yet made for this
// count. A count or an `a` that the LaplaceWork tables cannot hold is a
// programming error (std::invalid_argument).
void HQDALG(RunState& rs, std::span<const cplx> a, int count);

// The value f at time t (from the start of the interval, half-period T,
// gamma the real part of every p_k) of the quantity last given to HQDALG,
// with the same count. Negative values, and values below 1e-20 of the
// tracer's reference mass fraction x_ref, are returned as 0. Returns false,
// with the value left in f, when it is not a finite number: the caller must
// not take it as a result.
[[nodiscard]] bool HINVRT(RunState& rs, double t, double T, int count, double gamma,
                          double x_ref, double& f);

}  // namespace mirtal
