/*
 * Builds the table of Stehfest weights once per run state and returns the stored table afterwards,
 * so a later change of NITR has no effect while stehfest_made is set.
 */
#include "laplace/stehfest.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mirtal {

const LaplaceWork& stehfest_weights(RunState& rs) {
  LaplaceWork& w = rs.lap;
  if (w.stehfest_made) return w;
  const int n = rs.trc.NITR;
  if (n > w.VSTEHF.size()) {
    throw std::invalid_argument("Stehfest weights: " + std::to_string(n) +
                                " terms, room for " + std::to_string(w.VSTEHF.size()));
  }
  w.FACTRL[0] = 1.0;
  for (int i = 1; i <= n; ++i) w.FACTRL[i] = i * w.FACTRL[i - 1];
  const int h = n / 2;
  const auto& f = w.FACTRL;
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    // These limits keep the factorial indices h-k, i-k and 2k-i from going negative.
    for (int k = (i + 1) / 2; k <= std::min(i, h); ++k) {
      sum += std::pow(static_cast<double>(k), h) * f[2 * k] /
             (f[h - k] * f[k] * f[k - 1] * f[i - k] * f[2 * k - i]);
    }
    // For N = 2 the weights are 2 and -2.
    w.VSTEHF(i) = std::pow(-1.0, h + i) * sum;
  }
  w.NSTEHF = std::max(n, 0);
  w.stehfest_made = true;
  return w;
}

}  // namespace mirtal
