/*
 * A Landing written by land_on is consumed by the next step_end, so the cut step ends on its
 * target exactly; the other functions scale a step length.
 */
#include "flow/step_control.h"

namespace mirtal {

void land_on(Landing& l, double t, double dt, double target) { l = Landing{target, t, dt}; }

double step_end(Landing& l, double t, double dt) {
  const bool cut_for_it = l.length >= 0.0 && dt == l.length && t == l.from;
  l.length = -1.0;
  return cut_for_it ? l.target : t + dt;
}

double grown_step(double dt, int iterations, int quick, double growth) {
  return iterations <= quick ? dt * growth : dt;
}

double reduced_step(double dt, double reduction) { return dt / reduction; }

}  // namespace mirtal
