// Velocity factors, carrying fluxes, element velocities and the dispersion
// tensor of every connection for one tracer.
#include <cmath>

#include "tracer/dispersion.h"
#include "tracer/gradx.h"
#include "tracer/neighbour_index.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'DTNSOR   1.10     14     May   2013',6X,'Calculate the dispersion tensor          ')");

constexpr double kBoltzmann = 1.38e-23;       // J/K
constexpr double kThreePi = 9.42477796076938;

// A colloid whose diameter shrinks as it decays.
bool shrinking(const RunState& rs, int n) { return rs.tr.COLDIN(n) < 0.0 && rs.tr.ISHRNK(n) == 1; }

// Velocity factor of every connection for tracer n: the distance-weighted
// harmonic mean of the factors of the two rocks for a pseudo-colloid and a
// shrinking colloid whose factor follows its diameter, 1 for everything
// else. Set for the tracer at hand on every call, so that no tracer
// inherits the factor of another.
void velocity_factors(RunState& rs, int n) {
  ConnectionTable& c = rs.conn;
  const bool mean = rs.tr.TRTYPE(n) == "PC" || (rs.tr.I_axess(n) < 0 && shrinking(rs, n));
  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    const int e1 = c.IEL1(j), e2 = c.IEL2(j);
    if (!mean || e1 == 0 || e2 == 0) {
      c.COVLFC(j) = 1.0;
      continue;
    }
    const double a1 = rs.rt.COVLFA(rs.elem.MATERIAL(e1), n);
    const double a2 = rs.rt.COVLFA(rs.elem.MATERIAL(e2), n);
    const double d1 = c.DEL1(j), d2 = c.DEL2(j);
    const double den = d2 * a1 + d1 * a2;
    c.COVLFC(j) = den != 0.0 ? (d1 + d2) * a1 * a2 / den : 1.0;
  }
}

// The harmonic mean of the two elements' components of one direction,
// weighted by their distances to the interface. Of components with opposite
// signs (or one of them 0) it is no velocity between them (1 and -0.5 would
// give -2, nearly cancelling ones up to 1e40): the interface gets 0 there.
double interface_velocity(double a, double b, double d1, double d2) {
  if (!((a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0))) return 0.0;
  double s = d1 * b + d2 * a;
  if (std::fabs(s) <= 1.0e-40) s = s < 0.0 ? -1.0e40 : 1.0e40;
  return (d1 + d2) * a * b / s;
}

}  // namespace

double dispersion_along(const RunState& rs, int64_t c, const Array1<double>& g, int p) {
  const int nd = rs.n.NACTDI;
  // DTENS holds the upper triangle row by row.
  double D[3][3];
  int k = 1;
  for (int a = 0; a < nd; ++a)
    for (int b = a; b < nd; ++b, ++k) D[a][b] = D[b][a] = rs.conn.DTENS(c, k);
  double G[3];
  for (int a = 0; a < nd; ++a) G[a] = g(gradient_position(rs, c, a + 1, p));
  double sum = 0.0;
  for (int i = 0; i < nd; ++i) {
    double row = 0.0;
    for (int j = 0; j < nd; ++j) row += D[i][j] * G[j];
    sum += rs.conn.UNV1(c, i + 1) * row;
  }
  return sum;
}

double surface_diffusivity(const RunState& rs, int64_t j, int n, double Sa, double Sb) {
  const ConnectionTable& C = rs.conn;
  const int ra = rs.elem.MATERIAL(C.IEL1(j)), rb = rs.elem.MATERIAL(C.IEL2(j));
  double phia, phib;
  end_porosities(rs, ra, rb, phia, phib);
  const double pa = tortuosity(rs, ra, phia, Sa) * rs.rt.DS(ra, n);
  const double pb = tortuosity(rs, rb, phib, Sb) * rs.rt.DS(rb, n);
  const double g = C.DEL2(j) / (C.DEL1(j) + C.DEL2(j));
  const double den = g * pa + (1.0 - g) * pb;
  return den != 0.0 ? pa * pb / den : 0.0;
}

void DTNSOR(RunState& rs, int n, double WF, double WS) {
  static VersionMark mark;
  rs.version(mark, "DTNSOR", kVersion);
  ConnectionTable& c = rs.conn;
  const ElementTable& E = rs.elem;
  const RockTracerTable& RT = rs.rt;
  const int nd = rs.n.NACTDI;

  velocity_factors(rs, n);
  for (int64_t j = 1; j <= rs.n.NCON; ++j)
    rs.sys.WORKR2(j) = (c.FLUXDOLD(j) + WF * (c.FLUXD(j) - c.FLUXDOLD(j))) * c.COVLFC(j);
  VELWTM(rs);
  // The filtration rates read the speeds of the flow field just projected.
  for (int i = 1; i <= rs.n.NEL_a; ++i) {
    double sum = 0.0;
    for (int d = 1; d <= nd; ++d) sum += c.VELV(i, d) * c.VELV(i, d);
    rs.elem.VABS(i) = std::sqrt(sum);
  }

  const double D0 = shrinking(rs, n)
                        ? kBoltzmann * (rs.trc.TREF + 273.16) /
                              (kThreePi * rs.trc.VISLIQ * rs.tr.COLDIA(n))
                        : rs.tr.D0(n);
  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    if (!takes_part(rs, j)) continue;
    const int e[2] = {c.IEL1(j), c.IEL2(j)};
    const int r[2] = {E.MATERIAL(e[0]), E.MATERIAL(e[1])};
    const double d1 = c.DEL1(j), d2 = c.DEL2(j);
    const double w = d2 / (d1 + d2);

    double phi[2];
    end_porosities(rs, r[0], r[1], phi[0], phi[1]);
    const double aT = w * RT.A_T(r[0], n) + (1.0 - w) * RT.A_T(r[1], n);
    const double aL = w * RT.A_L(r[0], n) + (1.0 - w) * RT.A_L(r[1], n);

    double Dk[2];
    for (int k = 0; k < 2; ++k) {
      const double S = saturation_at(rs, e[k], WS);
      Dk[k] = D0 * tortuosity(rs, r[k], phi[k], S) * phi[k] * S;
    }
    const double m = w * Dk[0] + (1.0 - w) * Dk[1];
    const double Dm = m > 0.0 ? Dk[0] * Dk[1] / m : 0.0;

    double v[3] = {0.0, 0.0, 0.0};
    double v2 = 0.0;
    for (int d = 1; d <= nd; ++d) {
      v[d - 1] = interface_velocity(c.VELV(e[0], d), c.VELV(e[1], d), d1, d2);
      v2 += v[d - 1] * v[d - 1];
    }
    const double vabs = std::sqrt(v2);

    const double diagonal = Dm + aT * vabs;
    const double g = vabs > 0.0 ? (aL - aT) / vabs : 0.0;
    int k = 1;
    for (int a = 1; a <= nd; ++a) {
      for (int b = a; b <= nd; ++b, ++k) {
        double t = a == b ? diagonal : 0.0;
        if (vabs > 0.0) t += g * v[a - 1] * v[b - 1];
        c.DTENS(j, k) = t;
      }
    }
  }
}

}  // namespace mirtal
