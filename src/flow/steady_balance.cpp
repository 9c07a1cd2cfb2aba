#include "flow/steady_balance.h"

#include <cmath>
#include <vector>

#include "flow/multi.h"

namespace mirtal {

SteadyBalance steady_balance(const RunState& rs) {
  const int NA = rs.n.NEL_a;
  // Per active element: net inflow, flows through it, their rounding scale.
  std::vector<double> net(static_cast<size_t>(NA) + 1, 0.0);
  std::vector<double> through(net.size(), 0.0), scale(net.size(), 0.0);

  auto add = [&](int e, double q, double q_scale) {
    if (e < 1 || e > NA) return;
    net[e] += q;
    through[e] += std::fabs(q);
    scale[e] += q_scale;
  };
  ConnectionFluxes fluxes(rs);
  ConnectionFlux flux;
  for (int i = 1; i <= rs.n.NCON; ++i) {
    if (!fluxes.at(i, flux)) continue;
    // From the second element into the first, as the assembly has it.
    const double F = flux.eval[0].F;
    add(rs.conn.IEL1(i), F, flux.q_scale);
    add(rs.conn.IEL2(i), -F, flux.q_scale);
  }
  const Array1<double>& inflow = rs.flow.assembly.source_inflow;
  for (int i = 1; i <= rs.n.NOGN && i <= inflow.size(); ++i)
    add(rs.gen.IELG(i), inflow(i), std::fabs(inflow(i)));

  SteadyBalance b;
  double worst = 0.0;
  for (int e = 1; e <= NA; ++e) {
    if (!(rs.elem.VOLUME(e) < 1.0e20)) continue;
    const double miss = std::fabs(net[e]);
    // A net inflow that is not a number balances nothing.
    if (miss <= kSteadyTolerance * through[e] + kRoundingTolerance * scale[e]) continue;
    const double r = std::isnan(miss) ? HUGE_VAL : miss / through[e];
    if (b.steady || r > worst) {
      b.steady = false;
      b.element = e;
      b.net = net[e];
      b.through = through[e];
      worst = r;
    }
  }
  return b;
}

}  // namespace mirtal
