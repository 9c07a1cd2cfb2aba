// The colloid accessibility factor of a rock: the share of its log-normally
// distributed pore diameters that a colloid of a given diameter can enter,
// integrated with an adaptive Gauss-Kronrod quadrature (QUADPACK's DQAGPE
// with the 61-point rule DQK61 as its local rule).
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "common/run_state.h"

namespace mirtal {

using Integrand = std::function<double(double)>;

// The 61-point Gauss-Kronrod rule over [a, b] (DQK61).
void GKRULE(const Integrand& f, double a, double b, double& result, double& abserr,
            double& resabs, double& resasc);

// The work space of ADQUAD, owned by the caller: `limit` entries in the
// interval lists, `npts2` in the break-point lists.
struct AdquadWork {
  std::vector<double> alist, blist, rlist, elist, pts;
  std::vector<int> iord, level, ndin;
  AdquadWork(int limit, int npts2)
      : alist(limit), blist(limit), rlist(limit), elist(limit), pts(npts2), iord(limit),
        level(limit), ndin(npts2) {}
};

// DQAGPE: the integral of f over [a, b] to max(epsabs, epsrel*|result|),
// with npts2 - 2 user break points in `points` and at most `limit`
// subintervals. ier: 0 success, 1 limit reached, 2 roundoff, 3 bad integrand
// behaviour, 4 extrapolation did not converge, 5 divergent or slowly
// convergent, 6 invalid input. A reversed interval gives the negated integral.
void ADQUAD(const Integrand& f, double a, double b, int npts2, std::span<const double> points,
            double epsabs, double epsrel, int limit, double& result, double& abserr, int& neval,
            int& ier, AdquadWork& work, int& last);

// The log-normal pore-diameter density of rock rs.trc.JROCK at diameter x.
double LGNPDF(const RunState& rs, double x);

// The integral of LGNPDF from d to exp(mu + 3 sigma) of `rock`, in 25
// intervals, as the quadrature gives it: negative when d lies above the
// upper end. Sets rs.trc.JROCK. d must be positive and the rock's sigma not 0.
double accessible_fraction(RunState& rs, double d, int rock);

// The accessibility factor: accessible_fraction clamped to [0, 1].
double ACCFAC(RunState& rs, double d, int rock);

}  // namespace mirtal
