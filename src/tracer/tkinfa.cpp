#include "tracer/tkinfa.h"

#include <cmath>

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'TKINFA   1.00      8 September 2000',6X,'FUNCTION TO COMPUTE THE COLLOID KINETIC ',"
    "'FILTRATION FACTOR')");

constexpr double kBoltzmann = 1.38048e-23;  // J/K
constexpr double kKelvin = static_cast<double>(273.16f);  // held in single precision
constexpr double kPi = 3.141592653589793;
constexpr double k3Pi = 9.42477796076938;
constexpr double k9Pi = 28.274333882308138;
constexpr double kGravity = 9.81;
// Pore water slower than this counts as still.
constexpr double kStill = 1.0e-15;

struct Collector {
  double dc, rhoc;  // colloid diameter (m) and density (kg/m3)
  double dp;        // grain (collector) diameter, m
  double v;         // pore-water speed, m/s
  double mu, rho;   // liquid viscosity and density
  double phi;       // porosity
  double alpha;     // attachment efficiency
  double r;         // divisor
  double kT;
};

// Yao, Habibian and O'Melia (1971): interception, diffusion and
// sedimentation onto an isolated grain.
double yao(const Collector& c) {
  double diffusion = 0, settling = 0;
  if (c.v > kStill) {
    diffusion = 0.9 * std::pow(c.kT / (c.dc * c.dp * c.v * c.mu), 2.0 / 3.0);
    settling = c.dc * c.dc * (c.rhoc - c.rho) * kGravity / 18.0 / c.mu / c.v;
  }
  const double ratio = c.dc / c.dp;
  const double eta = 1.5 * (ratio * ratio) + diffusion + settling;
  return (1.0 - c.phi) * 1.5 * eta * c.alpha / c.dp * c.v / c.r;
}

// Rajagopalan and Tien (1976) in Happel's sphere-in-cell model. In still
// water the rate is its limit 0: the diffusion term alone goes as |v|^(1/3)
// (the formula itself gives 0 times infinity there). A colloid no denser
// than the water does not settle onto the grains: the correlation is fitted
// to settling only, and its power of a negative number is no number.
double happel(const Collector& c) {
  if (c.v <= kStill) return 0.0;
  const double g = std::cbrt(1.0 - c.phi);
  const double g2 = g * g, g4 = g2 * g2, g5 = g4 * g, g6 = g4 * g2;
  const double as = 2.0 * (1.0 - g5) / (3.0 * (g5 - g) + 2.0 - 2.0 * g6);
  const double gravity = kGravity * c.dc * c.dc * (c.rhoc - c.rho) / 18.0 / kPi / c.mu / c.v;
  const double london = 4.0e-20 / (k9Pi * c.mu * c.v * c.dc * c.dc);
  const double peclet = k3Pi * c.mu * c.dc * c.dp * c.v / c.kT;
  const double ratio = c.dc / c.dp;
  const double settling =
      gravity > 0 ? 0.003375 * std::pow(gravity, 1.2) * std::pow(ratio, -0.4) : 0.0;
  const double eta =
      (std::pow(london, 0.125) * std::pow(ratio, 1.875) + settling) * as * g2 +
      4.0 * std::cbrt(as) * std::pow(peclet, -2.0 / 3.0);
  return 1.5 * (1.0 - c.phi) * eta * c.alpha / c.dp * c.v / c.r;
}

// k- of a release parameter `del` and the coefficient k+: a positive del is
// the rate itself, a negative one the ratio k-/k+.
double release(double del, double kplus) {
  if (del > 0) return del;
  if (del < 0) return std::fabs(del) * kplus;
  return 0.0;
}

}  // namespace

double filtration_release_rate(RunState& rs, int model, int k, int i, int n, double rho, double r,
                               double mu) {
  const int m = rs.elem.MATERIAL(i);
  double& p1 = rs.rt.SORPAR(m, n, 3 * k - 2);
  const double p2 = rs.rt.SORPAR(m, n, 3 * k - 1);
  const double p3 = rs.rt.SORPAR(m, n, 3 * k);
  if (model == 1) return p2 > 0 ? p3 * p2 : p3 * std::fabs(p2) * p1;
  if (model == 2) return p2;

  const double v = rs.elem.VABS(i);
  const double dp = rs.rock.PORDIA(m);
  if (model == 3) {
    p1 = p3 * v / r;
  } else if (model == 4) {
    p1 = p3 * v / dp;
  } else {
    const Collector c{rs.tr.COLDIA(n), rs.tr.COLDEN(n), dp, v, mu, rho, rs.elem.POROSITY(i),
                      rs.rt.A_C(m, n), r, kBoltzmann * (rs.trc.TREF + kKelvin)};
    p1 = model == 5 ? yao(c) : happel(c);
  }
  return release(p2, p1);
}

double TKINFA(RunState& rs, int model, int k, int i, int n, double rho, double r, double mu) {
  static VersionMark mark;
  rs.version(mark, "TKINFA", kVersion);
  return filtration_release_rate(rs, model, k, i, n, rho, r, mu);
}

}  // namespace mirtal
