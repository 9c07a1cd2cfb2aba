// Independent evaluation of the IFC-67 formulation for the tests: the
// saturation line term by term, and the dimensionless Gibbs functions of
// subregions 1 and 2, from which volume and enthalpy follow by numerical
// differentiation in long double.
#pragma once

#include <cmath>
#include <vector>

namespace mirtal::ifc67_reference {

using LD = long double;

// IFC-67 saturation line, each term written out.
inline LD sat_ifc67(LD T) {
  // x is 0 at 374.15 deg C and negative above it, where the same expression extrapolates the line;
  // at 500 deg C x is about -0.194.
  const LD th = (T + 273.15L) / 647.3L, x = 1 - th;
  const LD k1 = -7.691234564L, k2 = -26.08023696L, k3 = -168.1706546L, k4 = 64.23285504L,
           k5 = -118.9646225L, k6 = 4.167117320L, k7 = 20.97506760L, k8 = 1.0e9L, k9 = 6.0L;
  const LD num = k1 * x + k2 * std::pow(x, 2) + k3 * std::pow(x, 3) + k4 * std::pow(x, 4) +
                 k5 * std::pow(x, 5);
  return 2.212e7L * std::exp(num / (th * (1 + k6 * x + k7 * x * x)) - x / (k8 * x * x + k9));
}

// IFC-67 subregion 1: dimensionless Gibbs function zeta(theta, beta).
inline LD gibbs1(LD th, LD be) {
  // The subscript selects the term: 0 the logarithm, 1 to 10 the powers of th, 11 the Z term, 12
  // to 16 the part linear in be, 17 to 22 the remaining pressure terms.
  static const LD A[23] = {
      6.824687741e3L,  -5.422063673e2L, -2.096666205e4L,  3.941286787e4L,  -6.733277739e4L,
      9.902381028e4L,  -1.093911774e5L, 8.590841667e4L,   -4.511168742e4L, 1.418138926e4L,
      -2.017271113e3L, 7.982692717e0L,  -2.616571843e-2L, 1.522411790e-3L, 2.284279054e-2L,
      2.421647003e2L,  1.269716088e-10L, 2.074838328e-7L, 2.174020350e-8L, 1.105710498e-9L,
      1.293441934e1L,  1.308119072e-5L, 6.047626338e-14L};
  const LD a1 = 8.438375405e-1L, a2 = 5.362162162e-4L, a3 = 1.72L, a4 = 7.342278489e-2L,
           a5 = 4.975858870e-2L, a6 = 6.537154300e-1L, a7 = 1.150e-6L, a8 = 1.51080e-5L,
           a9 = 1.41880e-1L, a10 = 7.002753165e0L, a11 = 2.995284926e-4L, a12 = 2.040e-1L;
  const LD Y = 1 - a1 * th * th - a2 * std::pow(th, -6);
  // Nothing guards the root: where the radicand is negative, Z and with it the returned value are
  // NaN.
  const LD Z = Y + std::sqrt(a3 * Y * Y - 2 * a4 * th + 2 * a5 * be);
  LD z = A[0] * th * (1 - std::log(th));
  for (int nu = 1; nu <= 10; ++nu) z += A[nu] * std::pow(th, nu - 1);
  // Since dZ/dbe = a5 / (Z - Y), this term differentiates to A[11] * a5 * Z^(-5/17), its share of
  // the volume. The L in 12.0L is needed: 12 / 17 in integers is 0.
  z += 17 * A[11] * std::pow(Z, 12.0L / 17) * (Z / 29 - Y / 12);
  // Linear in be, so this part adds a volume that depends on temperature alone.
  z += be * (A[12] + A[13] * th + A[14] * th * th + A[15] * std::pow(a6 - th, 10) +
             A[16] / (a7 + std::pow(th, 19)));
  z -= (A[17] * be + A[18] * be * be + A[19] * be * be * be) / (a8 + std::pow(th, 11));
  z -= A[20] * std::pow(th, 18) * (a9 + th * th) * (std::pow(a10 + be, -3) + a11 * be);
  z += A[21] * (a12 - th) * std::pow(be, 3) + A[22] * std::pow(th, -20) * std::pow(be, 4);
  return z;
}

// IFC-67 subregion 2: dimensionless Gibbs function.
inline LD gibbs2(LD th, LD be) {
  struct T2 { LD c; int e; };
  // The row is the power mu of be; row 0 is empty so that the subscript can be mu itself.
  static const std::vector<std::vector<T2>> B = {
      {},
      {{6.670375918e-2L, 13}, {1.388983801L, 3}},
      {{8.390104328e-2L, 18}, {2.614670893e-2L, 2}, {-3.373439453e-2L, 1}},
      {{4.520918904e-1L, 18}, {1.069036614e-1L, 10}},
      {{-5.975336707e-1L, 25}, {-8.847535804e-2L, 14}},
      {{5.958051609e-1L, 32}, {-5.159303373e-1L, 28}, {2.075021122e-1L, 24}},
      {{1.190610271e-1L, 12}, {-9.867174132e-2L, 11}},
      {{1.683998803e-1L, 24}, {-5.809438001e-2L, 18}},
      {{6.552390126e-3L, 24}, {5.710218649e-4L, 14}}};
  // Denominator terms, which exist for mu = 6 to 8 only; the empty rows keep the subscript equal
  // to mu.
  static const std::vector<std::vector<T2>> b = {
      {}, {}, {}, {}, {}, {}, {{4.006073948e-1L, 14}}, {{8.636081627e-2L, 19}},
      {{-8.532322921e-1L, 54}, {3.460208861e-1L, 27}}};
  const LD B0 = 1.683599274e1L;
  // Element 0 is a filler: the loop starts at nu = 1, whose term is the constant.
  const LD B0v[6] = {0, 2.856067796e1L, -5.438923329e1L, 4.330662834e-1L, -6.547711697e-1L,
                     8.565182058e-2L};
  const LD B9[7] = {1.936587558e2L, -1.388522425e3L, 4.126607219e3L, -6.508211677e3L,
                    5.745984054e3L, -2.693088365e3L, 5.235718623e2L};
  const LD bb = 7.633333333e-1L, I1 = 4.260321148L;
  const LD X = std::exp(bb * (1 - th));
  const LD bL = 1.574373327e1L - 3.417061978e1L * th + 1.931380707e1L * th * th;
  // The ideal gas part: its derivative I1 * th / be makes the volume proportional to T / p. The
  // logarithm needs be > 0.
  LD z = I1 * th * std::log(be) - B0 * th * std::log(th);
  for (int nu = 1; nu <= 5; ++nu) z += B0v[nu] * std::pow(th, nu - 1);
  for (int mu = 1; mu <= 5; ++mu)
    for (const T2& t : B[mu]) z -= std::pow(be, mu) * t.c * std::pow(X, t.e);
  for (int mu = 6; mu <= 8; ++mu) {
    // For mu = 6 the leading term is be^-4, so at low pressure D is large and the quotient fades
    // like N * be^4.
    LD N = 0, D = std::pow(be, 2 - mu);
    for (const T2& t : B[mu]) N += t.c * std::pow(X, t.e);
    for (const T2& t : b[mu]) D += t.c * std::pow(X, t.e);
    z -= N / D;
  }
  LD s = 0;
  for (int nu = 0; nu <= 6; ++nu) s += B9[nu] * std::pow(X, nu);
  // Matters only near the curve bL: at th = 1 bL is about 0.887, and at 0.1 MPa the tenth power is
  // about 1e-23.
  return z + be * std::pow(be / bL, 10) * s;
}

// Density and internal energy from a Gibbs function: v = vc*dzeta/dbeta,
// h = pc*vc*(zeta - theta*dzeta/dtheta), u = h - p*v.
template <class G>
inline void from_gibbs(G g, LD T, LD p, LD& d, LD& u) {
  const LD th = (T + 273.15L) / 647.3L, be = p / 2.212e7L;
  // Steps in proportion to the variables keep be - hb positive, as the logarithm in gibbs2
  // requires. A pressure of 0 would make the step 0 and the quotient undefined.
  const LD hb = be * 1e-5L, ht = th * 1e-6L;
  // Central differences: the error falls with the square of the step, and long double keeps the
  // cancellation between the two close values small.
  const LD zb = (g(th, be + hb) - g(th, be - hb)) / (2 * hb);
  const LD zt = (g(th + ht, be) - g(th - ht, be)) / (2 * ht);
  const LD v = zb * 0.00317L;
  // 70120.4 J/kg is the product of the two reference values, 2.212e7 Pa * 0.00317 m3/kg.
  const LD h = (g(th, be) - th * zt) * 70120.4L;
  d = 1 / v;
  u = h - p * v;
}


// Isothermal compressibility -(1/v) dv/dp of subregion 1.
inline LD compressibility1(LD T, LD p) {
  // The step is a hundred times that of from_gibbs because the second difference divides the
  // rounding of gibbs1 by h * h.
  const LD th = (T + 273.15L) / 647.3L, be = p / 2.212e7L, h = be * 1e-3L;
  const LD g1 = (gibbs1(th, be + h) - gibbs1(th, be - h)) / (2 * h);
  const LD g2 = (gibbs1(th, be + h) - 2 * gibbs1(th, be) + gibbs1(th, be - h)) / (h * h);
  // The volume is proportional to the first derivative, so its scale cancels in the ratio;
  // dividing by 2.212e7 turns "per unit of be" into "per Pa".
  return -g2 / g1 / 2.212e7L;
}

}  // namespace mirtal::ifc67_reference
