// Proximity functions of the matrix block shapes: the fraction of the matrix
// volume that lies within a distance x of the fractures.
#include "meshmaker/minc.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(6X,'PROX     1.0      22 JANUARY   1990',6X,'CALCULATE PROXIMITY FUNCTIONS FOR DIFFERENT MATRIX',"
    "' BLOCK SHAPES')");

// Block dimensions of the STAN shapes, as single-precision constants.
constexpr double a1 = 0.1907539963722229, b1 = 0.2633979916572571;
constexpr double a2 = 0.19126200675964355, b2 = 0.20319999754428864;
constexpr double s = 3.4142136573791504;   // 2 + sqrt(2)
constexpr double S = 11.656854629516602;   // s*s

double V(double a, double b, double x) {
  if (x >= a / 2.0) return a * a * b;
  return ((2.0 * a + 4.0 * b) * a + 8.0 * x * x) * x - (8.0 * a + 4.0 * b) * x * x;
}
double W(double a, double b, double x) {
  if (x >= a / s) return a * a * b / 2.0;
  return ((b * s + a) * a + S * x * x) * x - (S * b / 2.0 + 2.0 * a * s) * x * x;
}
}  // namespace

double PROX(RunState& rs, double x) {
  static VersionMark mark;
  rs.version(mark, "PROX", kVersion);
  const MincGeometry& g = rs.meshmaker.minc;
  const double a = g.PAR(1), b = g.PAR(2), c = g.PAR(3);
  switch (g.TYPE) {
    case 1:  // ONE-D
      if (x >= a / 2.0) return 1.0;
      return 2.0 * x / a;
    case 2:  // TWO-D
      if (x >= a / 2.0 || x >= b / 2.0) return 1.0;
      return 2.0 * x * (a + b) / (a * b) - 4.0 * x * x / (a * b);
    case 3: {  // THRED
      const double u = 2.0 * x / a, v = 2.0 * x / b, w = 2.0 * x / c;
      if (u >= 1.0 || v >= 1.0 || w >= 1.0) return 1.0;
      return 1.0 - (1.0 - u) * (1.0 - v) * (1.0 - w);
    }
    case 4:  // STANA
      return (25.0 * V(a1, b1, x) + 20.0 * W(a1, b1, x) + 5.0 * V(a2, b2, x) + 4.0 * W(a2, b2, x)) /
             (35.0 * a1 * a1 * b1 + 7.0 * a2 * a2 * b2);
    case 5:  // STANB
      return (5.0 * V(a1, b1, x) + 4.0 * W(a1, b1, x)) / (7.0 * a1 * a1 * b1);
    case 6:  // STANT
      return (5.0 * V(a2, b2, x) + 4.0 * W(a2, b2, x)) / (7.0 * a2 * a2 * b2);
    default:
      return 0.0;
  }
}

}  // namespace mirtal
