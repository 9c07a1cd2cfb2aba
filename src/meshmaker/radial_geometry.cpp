// Geometry of the radial mesh: ring tables, layer centres and the increment
// factor of logarithmically spaced radii.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "meshmaker/meshm.h"

namespace mirtal {

// Squares x once per binary digit of n and multiplies in the powers whose digit is 1: for n = 5
// (binary 101) p collects x and x^4. A zero n gives 1, a negative n the reciprocal.
double integer_power(double x, int64_t n) {
  double p = 1.0;
  uint64_t u = static_cast<uint64_t>(n < 0 ? -n : n);
  for (;;) {
    if (u & 1) p *= x;
    u >>= 1;
    if (u == 0) break;
    x *= x;
  }
  return n < 0 ? 1.0 / p : p;
}

// Bisects for the factor f with f + f^2 + ... + f^n = e. For n = 2 and e = 6 the bracket is 1 to
// 2.65 and closes on 2, since 2 + 4 = 6.
LogarFactor logar_factor(int64_t n, double e) {
  // The single-precision value of 1e-10.
  static constexpr double kTol = 1.000000013351432e-10;
  LogarFactor r;
  const double f = e / static_cast<double>(n);
  if (f == 1.0) return r;  // n equal increments: factor 1 after no step
  double lo, hi;
  if (e > static_cast<double>(n)) {
    lo = 1.0;
    hi = std::min(f, std::pow(1.0 + e, 1.0 / static_cast<double>(n)));
  } else {
    lo = std::max(e / (1.0 + e), f);
    hi = 1.0;
  }
  for (int count = 1;; ++count) {
    const double mid = hi > 2.0 * lo ? std::sqrt(lo * hi) : (lo + hi) / 2.0;
    const double S = mid * (integer_power(mid, n) - 1.0) / (mid - 1.0);
    r = {false, count, mid, lo, hi, mid, S};
    if (count == 1000) return r;
    if (hi - lo <= kTol * lo) {
      r.ok = true;
      return r;
    }
    // An exact hit moves both ends to mid, so the next pass finds a bracket of no width and stops.
    if (S <= e) lo = mid;
    if (S >= e) hi = mid;
  }
}

// V and A are per unit of height; WRZ2D multiplies them by the layer thickness. Radii 1 and 4 give
// REL = 2, D1 = 1 and D2 = 2.
void ring_geometry(RadialMesh& m) {
  m.NR = m.a() - 1;
  const int64_t nr = m.NR > 0 ? m.NR : 0;
  for (auto* t : {&m.REL, &m.D1, &m.D2, &m.V, &m.A}) t->assign(static_cast<size_t>(nr + 1), 0.0);
  const auto& RC = m.RC;
  for (int64_t i = 1; i <= m.NR; ++i) {
    const double r1 = RC[i], r2 = RC[i + 1];
    m.REL[i] = std::sqrt(r1 * r2);
    m.D1[i] = m.REL[i] - r1;
    m.D2[i] = r2 - m.REL[i];
    m.V[i] = kPiSingle * (r2 * r2 - r1 * r1);
    m.A[i] = 2.0 * kPiSingle * r2;
  }
  // Depths count downwards from zero at the top: thicknesses 10 and 20 put the centres at -5 and
  // -20.
  m.Z.assign(static_cast<size_t>(m.NLAY + 1), 0.0);
  for (int64_t k = 1; k <= m.NLAY; ++k)
    m.Z[k] = k == 1 ? -m.D[1] / 2.0 : m.Z[k - 1] - (m.D[k - 1] + m.D[k]) / 2.0;
}

}  // namespace mirtal
