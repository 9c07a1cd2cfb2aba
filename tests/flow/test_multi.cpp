// The flow assembly on two-element meshes: for every flux variant the mass
// flow, the connection results, the residuals and the four triads, against
// the flux written out by hand for that variant.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/multi.h"
#include "flow/test_multi_mesh.h"

namespace mirtal {
namespace {

using flow_test::FlowMesh;
using flow_test::Sizes;
using flow_test::Slots;

// The parts of one flux evaluation: q = DP*lam*f*A0*rhoF, the pore velocity
// DP*lam/phiS, the Darcy flux DP*lam, the effective area f*A0 and the
// upstream weight wu of the first element.
struct Terms {
  // Filled by position in the cases below, so the order DP, lam, f, rhoF, phiS, wu must not
  // change. An evaluation that carries no flow is an empty optional, not a Terms full of zeros.
  double DP, lam, f, rhoF, phiS, wu;
};
using TermsOf = std::function<std::optional<Terms>(const Slots& a, const Slots& b)>;

// Two active elements: volumes 2 and 5 with DELFOR 10 (c1 = 5, c2 = 2),
// rocks 1 and 2, DEL1 = 1, DEL2 = 3 (D = 4, w1 = 0.75, w2 = 0.25), area 2,
// porosities 0.3 and 0.2; the second element has the higher pressure.
constexpr double kA = 2.0, kD = 4.0, kc1 = 5.0, kc2 = 2.0, kxi1 = 1.0e-6, kxi2 = 2.0e-6;
// The magnitude decides the direction: the pressures give (9.5e4 - 8.0e4) / 4 = 3750, gravity
// takes off 9.81 * 999 = 9800.19, and the sum of -6050.19 makes the first element upstream.
constexpr double kg = 9.81;
constexpr double kk1 = 1.0e-12, kk2 = 4.0e-12;  // PER(1, rock 1), PER(1, rock 2)

// State 1 of an element holds the values at the iterate, state 2 those after its primary variable
// is incremented. The cases change this base mesh through their setup, and the expected fluxes
// rely on the numbers set here.
struct TwoElements : FlowMesh {
  TwoElements() : FlowMesh(Sizes{2, 1, 1, 8, 3, 1, 5}) {
    rs.n.NEL_a = 2;
    DELFOR = 10.0;
    rs.elem.VOLUME(1) = 2.0;
    rs.elem.VOLUME(2) = 5.0;
    rs.elem.POROSITY(1) = 0.3;
    rs.elem.POROSITY(2) = 0.2;
    rs.elem.MATERIAL(2) = 2;
    RockTable& r = rs.rock;
    // Rows are rocks and columns are directions, the reverse of PER(direction, rock). The six
    // values of rocks 1 and 2 all differ, so a wrong direction or rock shows in the flux; rock 3
    // is used where the first permeability has to be the larger one.
    const double per[3][3] = {{1e-12, 2e-12, 3e-12}, {4e-12, 5e-12, 6e-12}, {1e-13, 1e-13, 1e-13}};
    for (int m = 1; m <= 3; ++m)
      for (int d = 1; d <= 3; ++d) r.PER(d, m) = per[m - 1][d - 1];
    // The ISOT -10 cases subtract these two values as residual saturations: (S - 0.2) / 0.8 for
    // the first rock and (S - 0.1) / 0.9 for the second.
    r.RP(2, 1) = 0.2;
    r.RP(2, 2) = 0.1;
    r.RP(6, 1) = 0.35;
    r.RP(6, 2) = 0.45;
    r.RP(7, 1) = 0.4;
    r.RP(7, 2) = 0.6;
    // The exponents expected by the ISOT -10 cases, 2.0 and 1.5, are each 1 more than these
    // values.
    r.PCPAR(6, 1) = 1.0;
    r.PCPAR(6, 2) = 0.5;
    connect(1, 1, 2, 1, 1.0, 3.0, kA);
    // No case expects 0.125 as a computed weight (those are 0, 0.25, 0.5 and 1), so a weight left
    // untouched can be told from one that was written.
    rs.conn.UPWT(1) = 0.125;  // kept where no evaluation carries flow
    set(1, 1, {0.6, 0.3, 1.0e-3, 1000.0, 0.0, 8.0e4});
    set(2, 1, {0.9, 0.7, 1.1e-3, 998.0, 0.0, 9.5e4});
    set(1, 2, {0.6 + 1e-6, 0.3 + 2e-6, 1.0e-3, 1000.0 + 1e-4, 0.0, 8.0e4 + 3.0});
    set(2, 2, {0.9 + 1e-6, 0.7 + 4e-6, 1.1e-3, 998.0 + 2e-4, 0.0, 9.5e4 + 7.0});
    // The state 2 values above are set directly and not derived from these increments, which serve
    // as the divisors of the difference quotients. They differ between the elements, so dividing
    // by the wrong one gives a wrong triad.
    xinc(1) = kxi1;
    xinc(2) = kxi2;
  }
  void gravity() {
    rs.par.GF = kg;
    rs.conn.BETA(1) = 1.0;
  }
};

// Positive when the second element has the higher pressure, which means flow towards the first. It
// holds only while DEL1 + DEL2 = 4; the cases with a zero distance divide by 3 or 1 themselves.
double grad(const Slots& a, const Slots& b) { return (b.p - a.p) / kD; }
// The gravity density when both elements have one: 0.5 * 1000 + 0.5 * 998 = 999 at the iterate.
// With a zero density on one side the other side's value counts alone, so that case does not use
// this function.
double half_rho(const Slots& a, const Slots& b) { return 0.5 * a.rho + 0.5 * b.rho; }

// The second element upstream with WUP = 1 (wu = 0): everything from it.
Terms from_second(const Slots& a, const Slots& b, double k, double f = 1.0) {
  // There is no gravity term in DP, so this fits only setups that leave gravity() out. The caller
  // chooses k because the permeability rule varies separately from the upstream weight. For the
  // base mesh: 3750 * (0.7 / 1.1e-3 * 4e-12) * 2 * 998 gives a mass flow of about 0.01905.
  return {grad(a, b), b.kr / b.mu * k, f, b.rho, 0.2 * b.S, 0.0};
}

// setup changes a freshly built mesh before the assembly runs. terms receives the first and then
// the second element's values, either of which may be the incremented state, so it must compute
// from its arguments and not from the base numbers.
struct Case {
  const char* name;
  std::function<void(TwoElements&)> setup;
  TermsOf terms;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> v = {
      {"upstream, WUP = 1", [](TwoElements&) {},
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2); }},
      {"upstream, WUP = 0.75", [](TwoElements& t) { t.rs.par.WUP = 0.75; },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         // The first element gets 1 - WUP = 0.25 in the mobility, the density and the pore
         // saturation, while the permeability stays entirely that of the upstream rock.
         return Terms{grad(a, b),
                      (0.25 * a.kr / a.mu + 0.75 * b.kr / b.mu) * kk2,
                      1.0,
                      0.25 * a.rho + 0.75 * b.rho,
                      0.3 * a.S * 0.25 + 0.2 * b.S * 0.75,
                      0.25};
       }},
      {"gravity turns the flow: first element upstream", [](TwoElements& t) { t.gravity(); },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         return Terms{
             grad(a, b) - kg * half_rho(a, b), a.kr / a.mu * kk1, 1.0, a.rho, 0.3 * a.S, 1.0};
       }},
      {"DROK <= 0: gravity only",
       [](TwoElements& t) {
         t.gravity();
         // The pressure gradient drops out altogether, leaving DP = -9800.19 where it would be
         // -6050.19. The next case shows that a DROK of 0 on the other rock is enough for the same
         // result.
         t.rs.rock.DROK(1) = -1.0;
       },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         return Terms{-kg * half_rho(a, b), a.kr / a.mu * kk1, 1.0, a.rho, 0.3 * a.S, 1.0};
       }},
      {"DROK = 0 on the second rock",
       [](TwoElements& t) {
         t.gravity();
         t.rs.rock.DROK(2) = 0.0;
       },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         return Terms{-kg * half_rho(a, b), a.kr / a.mu * kk1, 1.0, a.rho, 0.3 * a.S, 1.0};
       }},
      {"no density in the first element: its weight is 0",
       [](TwoElements& t) {
         t.gravity();
         // Both states lose their density, so the weight is 0 in the derivative evaluations too.
         // DP is 3750 - 9.81 * 998 = -6040.38, yet mobility and density come from the second
         // element: the direction selects only the permeability here.
         for (int s = 1; s <= 2; ++s) {
           Slots x = t.get(1, s);
           x.rho = 0.0;
           t.set(1, s, x);
         }
       },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         // wr = 0: the gravity density is the second's; DP0 < 0 picks k1.
         return Terms{grad(a, b) - kg * b.rho, b.kr / b.mu * kk1, 1.0, b.rho, 0.2 * b.S, 0.0};
       }},
      {"MOP(18) = 1: the flux density is the gravity density",
       [](TwoElements& t) { t.rs.par.MOP(18) = 1; },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         Terms r = from_second(a, b, kk2);
         // Only the density changes, from the upstream 998 to the mean 999; mobility and weight
         // stay with the second element.
         r.rhoF = half_rho(a, b);
         return r;
       }},
      {"MOP(18) = 1 next to a dry element: upstream density",
       [](TwoElements& t) {
         t.rs.par.MOP(18) = 1;
         // Pressures of 80001 and 80002 stay below 9.5e4, so the second element remains upstream,
         // and their difference of 1 keeps the derivative for the first element from vanishing.
         for (int s = 1; s <= 2; ++s) t.set(1, s, {0.0, 0.0, 1.0e-3, 1000.0, 0.0, 8.0e4 + s});
       },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2); }},
      {"direction 2", [](TwoElements& t) { t.rs.conn.ISOT(1) = 2; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, 5e-12); }},
      {"direction 3", [](TwoElements& t) { t.rs.conn.ISOT(1) = 3; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, 6e-12); }},
      {"direction code 0 takes x", [](TwoElements& t) { t.rs.conn.ISOT(1) = 0; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2); }},
      {"direction code 7 takes x", [](TwoElements& t) { t.rs.conn.ISOT(1) = 7; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2); }},
      {"ISOT -1: upstream saturation", [](TwoElements& t) { t.rs.conn.ISOT(1) = -1; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, b.S); }},
      {"ISOT -2: z, the larger permeability reduced",
       [](TwoElements& t) { t.rs.conn.ISOT(1) = -2; },
       [](const Slots& a, const Slots& b) {
         // k1 = 3e-12 < k2 = 6e-12: k2 := k1*kr1/(kr2 + 1e-6), upstream.
         return from_second(a, b, 3e-12 * a.kr / (b.kr + 1e-6));
       }},
      {"ISOT -2 with the first larger, first upstream",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -2;
         t.rs.elem.MATERIAL(2) = 3;
         t.gravity();
       },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         // The z permeabilities are now 3e-12 and 1e-13, so the first is the one reduced: 1e-13 *
         // 0.7 / 0.300001, about 2.33e-13. Gravity makes the first element upstream, which puts
         // this reduced value into the flux.
         const double k1 = 1e-13 * b.kr / (a.kr + 1e-6);
         return Terms{
             grad(a, b) - kg * half_rho(a, b), a.kr / a.mu * k1, 1.0, a.rho, 0.3 * a.S, 1.0};
       }},
      {"ISOT -3: upstream kr times RP(7) of the first rock",
       [](TwoElements& t) { t.rs.conn.ISOT(1) = -3; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, b.kr * 0.4); }},
      {"ISOT -3: RP(7) of the second rock",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -3;
         // A negative PM(1) hands the choice to the second rock, so the factor becomes 0.6 in
         // place of 0.4.
         t.rs.elem.PM(1) = -1.0;
       },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, b.kr * 0.6); }},
      {"ISOT -4: upstream kr", [](TwoElements& t) { t.rs.conn.ISOT(1) = -4; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, b.kr); }},
      {"ISOT -7 from the first element", [](TwoElements& t) { t.rs.conn.ISOT(1) = -7; },
       [](const Slots& a, const Slots& b) {
         // The factor uses the z permeability of the first rock, 3e-12, although the connection
         // itself conducts with the x value kk2. At the iterate it is about 0.90.
         return from_second(a, b, kk2, 3e-12 * 9.8066e6 * a.kr / a.mu / 0.0098);
       }},
      {"ISOT -7 from the second element",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -7;
         t.rs.elem.PM(1) = 0.0;
       },
       [](const Slots& a, const Slots& b) {
         // At the iterate this is about 3.82, so the factor is expected to go above 1 without
         // being capped.
         return from_second(a, b, kk2, 6e-12 * 9.8066e6 * b.kr / b.mu / 0.0098);
       }},
      {"ISOT -7 from neither",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -7;
         t.rs.elem.PM(1) = 0.0;
         // Zero in the first element and a negative value in the second rule out both, and the
         // area stays unreduced.
         t.rs.elem.PM(2) = -2.0;
       },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, 1.0); }},
      {"ISOT -8 with PM(1) above 1",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -8;
         t.rs.elem.PM(1) = 2.0;
       },
       [](const Slots& a, const Slots& b) {
         // Two elements mix here: kr and viscosity come from the first, which the modifier
         // selects, but the saturation factor is that of the upstream second element.
         return from_second(a, b, kk2, 3e-12 * 9.8066e6 * a.kr / a.mu * b.S / 0.0098);
       }},
      {"ISOT -8 with PM(1) = 1 falls to the second", [](TwoElements& t) { t.rs.conn.ISOT(1) = -8; },
       [](const Slots& a, const Slots& b) {
         // PM(1) has to be greater than 1 for the first element to be taken; equality is not
         // enough, so the second rock's 6e-12 is used.
         return from_second(a, b, kk2, 6e-12 * 9.8066e6 * b.kr / b.mu * b.S / 0.0098);
       }},
      {"ISOT -8 from neither: the saturation",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -8;
         t.rs.elem.PM(2) = 0.0;
       },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, b.S); }},
      {"ISOT -9: RP(6) of the first rock", [](TwoElements& t) { t.rs.conn.ISOT(1) = -9; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, 0.35); }},
      {"ISOT -9: RP(6) of the second rock",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -9;
         t.rs.elem.PM(1) = 0.0;
       },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, 0.45); }},
      {"ISOT -9 from neither",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -9;
         t.rs.elem.PM(1) = 0.0;
         t.rs.elem.PM(2) = 0.0;
       },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, 1.0); }},
      {"ISOT -10, second upstream and nearer its centre",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -10;
         // The distances are swapped, so D stays 4 and grad's divisor still holds. The upstream
         // element must also be the nearer one: with DEL2 = 3, as in the "otherwise 1" case, the
         // factor is 1.
         t.connect(1, 1, 2, -10, 3.0, 1.0, kA);
       },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         // (0.9 - 0.1) / 0.9 = 0.889, raised to 1.5, gives a factor of about 0.838.
         const double f = std::pow((b.S - 0.1) / 0.9, 1.5);
         return Terms{(b.p - a.p) / kD, b.kr / b.mu * kk2, f, b.rho, 0.2 * b.S, 0.0};
       }},
      {"ISOT -10, first upstream",
       [](TwoElements& t) {
         t.rs.conn.ISOT(1) = -10;
         t.gravity();
       },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         // (0.6 - 0.2) / 0.8 = 0.5, squared, gives 0.25. The first element is upstream and, with
         // DEL1 = 1 against DEL2 = 3, also the nearer one.
         const double f = std::pow((a.S - 0.2) / 0.8, 2.0);
         return Terms{
             grad(a, b) - kg * half_rho(a, b), a.kr / a.mu * kk1, f, a.rho, 0.3 * a.S, 1.0};
       }},
      {"ISOT -10 otherwise 1", [](TwoElements& t) { t.rs.conn.ISOT(1) = -10; },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2, 1.0); }},
      {"ISOT -10 below the residual saturation: no interaction",
       [](TwoElements& t) {
         t.connect(1, 1, 2, -10, 3.0, 1.0, kA);
         for (int s = 1; s <= 2; ++s) {
           Slots x = t.get(2, s);
           // Both states lie below the residual 0.1. The formula's base would be negative there,
           // and pow with exponent 1.5 would give NaN, so the expected factor is written as a
           // plain 0.
           x.S = 0.05 + 1e-6 * (s - 1);
           t.set(2, s, x);
         }
       },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         // Zero area is not the same as no evaluation: the mass flow vanishes, but the Darcy flux
         // and velocity are still expected, and AREA and UPWT are overwritten with 0.
         return Terms{(b.p - a.p) / kD, b.kr / b.mu * kk2, 0.0, b.rho, 0.2 * b.S, 0.0};
       }},
      {"MOP(11) = 1: upstream k, half weights", [](TwoElements& t) { t.rs.par.MOP(11) = 1; },
       [](const Slots& a, const Slots& b) -> std::optional<Terms> {
         // The half weights apply to mobility, density and pore saturation; the permeability
         // remains kk2 from the upstream rock.
         return Terms{grad(a, b),
                      (0.5 * a.kr / a.mu + 0.5 * b.kr / b.mu) * kk2,
                      1.0,
                      half_rho(a, b),
                      0.3 * a.S * 0.5 + 0.2 * b.S * 0.5,
                      0.5};
       }},
  };
  return v;
}

// Harmonic interface permeability with the distance weights 0.75 and 0.25.
const double kHarmonic = kk1 * kk2 / (0.75 * kk1 + 0.25 * kk2);

// At the iterate kHarmonic is 4e-24 / (0.75e-12 + 1e-12), about 2.29e-12. Even values of MOP(11)
// combine it with upstream mobility, odd ones with half weights; 4 averages the mobilities
// themselves.
std::vector<Case> mop11_cases() {
  std::vector<Case> v;
  for (int mop : {2, 3, 4, 5, 6, 7, 8, 9}) {
    Case c;
    c.name = "MOP(11) harmonic variant";
    // mop is captured by value because setup runs long after this loop iteration has ended.
    c.setup = [mop](TwoElements& t) { t.rs.par.MOP(11) = mop; };
    // Tested before the parity, since 4 is even and would otherwise fall into the upstream branch.
    if (mop == 4) {
      c.terms = [](const Slots& a, const Slots& b) -> std::optional<Terms> {
        // Permeability and mobility are joined first and averaged afterwards: 3e-10 and about
        // 2.55e-9 give about 8.87e-10. Both kr must be non-zero, or the quotient could become 0 /
        // 0.
        const double l1 = kk1 * a.kr / a.mu, l2 = kk2 * b.kr / b.mu;
        return Terms{grad(a, b), l1 * l2 / (0.75 * l1 + 0.25 * l2), 1.0, b.rho, 0.2 * b.S, 0.0};
      };
    } else if (mop % 2 == 0) {
      c.terms = [](const Slots& a, const Slots& b) { return from_second(a, b, kHarmonic); };
    } else {
      c.terms = [](const Slots& a, const Slots& b) -> std::optional<Terms> {
        return Terms{grad(a, b),
                     (0.5 * a.kr / a.mu + 0.5 * b.kr / b.mu) * kHarmonic,
                     1.0,
                     half_rho(a, b),
                     0.3 * a.S * 0.5 + 0.2 * b.S * 0.5,
                     0.5};
      };
    }
    v.push_back(c);
  }
  return v;
}

std::vector<Case> modifier_and_dry_cases() {
  std::vector<Case> v;
  v.push_back({"modifiers multiply each permeability",
               [](TwoElements& t) {
                 t.rs.flow.props.IPMOD = 1;
                 t.rs.elem.PM(1) = 0.5;
                 t.rs.elem.PM(2) = -3.0;
                 // Harmonic averaging brings both modified permeabilities into the result; with
                 // upstream permeability the first modifier would not show. The sign of -3 is
                 // dropped: 0.5e-12 and 12e-12 average to about 1.78e-12.
                 t.rs.par.MOP(11) = 2;
               },
               [](const Slots& a, const Slots& b) {
                 const double k1 = kk1 * 0.5, k2 = kk2 * 3.0;
                 return from_second(a, b, k1 * k2 / (0.75 * k1 + 0.25 * k2));
               }});
  v.push_back(
      {"a modifier of 1e-16 multiplies by 1e14",
       [](TwoElements& t) {
         t.rs.flow.props.IPMOD = 2;
         // 1e-16 * 1e30 = 1e14, so the upstream permeability becomes 4e-12 * 1e14 = 400.
         t.rs.elem.PM(2) = 1e-16;
       },
       [](const Slots& a, const Slots& b) { return from_second(a, b, kk2 * (1e-16 * 1e30)); }});
  v.push_back({"a modifier of 0 blocks the connection",
               [](TwoElements& t) {
                 t.rs.flow.props.IPMOD = 3;
                 // The blocked element is the downstream one, whose permeability the upstream rule
                 // would not use, so a zero on either side has to be looked for separately.
                 t.rs.elem.PM(1) = 0.0;
               },
               [](const Slots&, const Slots&) { return std::optional<Terms>{}; }});
  v.push_back({"modifiers are ignored without IPMOD", [](TwoElements& t) { t.rs.elem.PM(1) = 0.0; },
               [](const Slots& a, const Slots& b) { return from_second(a, b, kk2); }});
  v.push_back({"dry upstream element: no flow",
               [](TwoElements& t) {
                 for (int s = 1; s <= 2; ++s) {
                   Slots x = t.get(2, s);
                   // kr stays at 0.7, so it is the saturation and not a missing mobility that
                   // stops the flow.
                   x.S = 0.0;
                   t.set(2, s, x);
                 }
               },
               [](const Slots&, const Slots&) { return std::optional<Terms>{}; }});
  v.push_back({"flow into a dry element",
               [](TwoElements& t) {
                 for (int s = 1; s <= 2; ++s)
                   t.set(1, s, {0.0, 0.0, 1.0e-3, 1000.0, 0.0, 8.0e4 + s});
               },
               [](const Slots& a, const Slots& b) { return from_second(a, b, kk2); }});
  v.push_back({"no mobility on either side",
               [](TwoElements& t) {
                 for (int e = 1; e <= 2; ++e)
                   for (int s = 1; s <= 2; ++s) {
                     Slots x = t.get(e, s);
                     // The saturations stay positive, so here the flow stops for lack of mobility
                     // alone.
                     x.kr = 0.0;
                     t.set(e, s, x);
                   }
               },
               [](const Slots&, const Slots&) { return std::optional<Terms>{}; }});
  v.push_back({"DEL1 = 0: the second permeability and kr, whatever MOP(11)",
               [](TwoElements& t) {
                 t.rs.par.MOP(11) = 2;
                 // With WUP = 1 the first element's mobility would have no weight, and the
                 // replacement of its kr would go unseen.
                 t.rs.par.WUP = 0.5;
                 t.connect(1, 1, 2, 1, 0.0, 3.0, kA);
                 for (int s = 1; s <= 2; ++s) {
                   Slots x = t.get(1, s);
                   // A zero here proves that the second element's kr stands in: the first term is
                   // then 0.5 * 0.7 / 1.0e-3 and not 0. The viscosity is still the first element's
                   // own.
                   x.kr = 0.0;
                   t.set(1, s, x);
                 }
               },
               [](const Slots& a, const Slots& b) -> std::optional<Terms> {
                 return Terms{(b.p - a.p) / 3.0,
                              (0.5 * b.kr / a.mu + 0.5 * b.kr / b.mu) * kk2,
                              1.0,
                              half_rho(a, b),
                              0.3 * a.S * 0.5 + 0.2 * b.S * 0.5,
                              0.5};
               }});
  // The mobility is upstream, from the second element, but the permeability is kk1 where the
  // upstream rule would give kk2. D shrinks to 1, so the gradient is 15000.
  v.push_back({"DEL2 = 0: the first permeability",
               [](TwoElements& t) { t.connect(1, 1, 2, 1, 1.0, 0.0, kA); },
               [](const Slots& a, const Slots& b) -> std::optional<Terms> {
                 return Terms{(b.p - a.p) / 1.0, b.kr / b.mu * kk1, 1.0, b.rho, 0.2 * b.S, 0.0};
               }});
  return v;
}

// Runs one case on its own mesh: set up, save the inputs, assemble, then compare every output with
// values built from the case's terms. Nothing carries over between cases.
void check_case(const Case& c) {
  SCOPED_TRACE(c.name);
  TwoElements t;
  c.setup(t);
  const Slots u1 = t.get(1, 1), u2 = t.get(2, 1), v1 = t.get(1, 2), v2 = t.get(2, 2);
  // Read before the call, because the assembly writes its results into these same two entries. A0
  // is the full area that every evaluation starts from.
  const double A0 = t.rs.conn.AREA(1), upwt0 = t.rs.conn.UPWT(1);
  MULTI(t.rs, 0, t.DELFOR);

  // Index 0 is a filler so that the numbering runs from 1: the iterate, then the first element
  // incremented, then the second. One element is incremented at a time.
  const std::optional<Terms> T[4] = {std::nullopt, c.terms(u1, u2), c.terms(v1, u2),
                                     c.terms(u1, v2)};
  double F[4] = {0, 0, 0, 0};
  for (int m = 1; m <= 3; ++m)
    if (T[m] && T[1]) F[m] = T[m]->DP * T[m]->lam * T[m]->f * A0 * T[m]->rhoF;
  const ConnectionTable& C = t.rs.conn;
  // For an expected 0 the relative part vanishes and only 1e-300 is left, so in practice the
  // result has to be exactly zero.
  auto near = [](double want, double got, double rel) {
    EXPECT_NEAR(got, want, rel * std::fabs(want) + 1e-300) << "want " << want;
  };
  near(F[1], C.FLO(1), 1e-13);
  near(T[1] ? T[1]->DP * T[1]->lam : 0.0, C.FLUXD(1), 1e-13);
  near(T[1] ? T[1]->DP * T[1]->lam / T[1]->phiS : 0.0, C.VEL(1), 1e-13);
  // AREA and UPWT are those of the last evaluation that carried flow.
  double area = A0, upwt = upwt0;
  // Searched backwards because later evaluations overwrite earlier ones. If none carried flow, the
  // values saved before the call must still be there.
  for (int m = 3; m >= 1; --m)
    if (T[m]) {
      area = T[m]->f * A0;
      upwt = T[m]->wu;
      break;
    }
  near(area, C.AREA(1), 1e-15);
  near(upwt, C.UPWT(1), 1e-15);

  // A positive flow runs from the second element to the first, hence the opposite signs. With F =
  // 0.01905 the residuals are about -0.0953 and 0.0381.
  near(-kc1 * F[1], t.rs.prim.RES(1), 1e-13);
  near(kc2 * F[1], t.rs.prim.RES(2), 1e-13);
  // Four entries are required even when no flow passes. A mismatch leaves this function at once,
  // so the loop below does not read entries that were not assembled.
  ASSERT_EQ(t.rs.sys.NZ, 4);
  const int rows[4] = {1, 2, 1, 2}, cols[4] = {1, 2, 2, 1};
  // Each entry is minus the derivative of a residual, plus 1 on the diagonal. The row picks kc1 or
  // kc2, the column picks the increment and the perturbed flux, and the two diagonals come first.
  const double co[4] = {1.0 + kc1 * (F[2] - F[1]) / kxi1, 1.0 - kc2 * (F[3] - F[1]) / kxi2,
                        kc1 * (F[3] - F[1]) / kxi2, -kc2 * (F[2] - F[1]) / kxi1};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(t.IRN(k), rows[k - 1]) << k;
    EXPECT_EQ(t.ICN(k), cols[k - 1]) << k;
    // A difference of two fluxes over 1e-6: a few digits fewer than the fluxes.
    EXPECT_NEAR(t.CO(k), co[k - 1], 1e-8 * std::fabs(co[k - 1]) + 1e-12) << k;
  }
  // The direction taken at the iterate holds for all three evaluations, so
  // every derivative is a true difference quotient of one flux branch.
  if (T[1] && F[1] != 0.0) {
    // Equal fluxes would make the first element's derivative zero, and the triad comparison would
    // then prove little. A flow of 0, as with a zero area factor, is excluded because its
    // derivatives may vanish.
    EXPECT_NE(F[2], F[1]);
  }
}

TEST(MultiFlux, EveryVariantAgainstItsFluxWrittenOut) {
  // A fatal failure inside check_case ends only that call, so the remaining cases still run and
  // the trace names the one that failed.
  for (const Case& c : cases()) check_case(c);
}

TEST(MultiFlux, HarmonicAndMobilityVariantsOfMop11) {
  for (const Case& c : mop11_cases()) check_case(c);
}

TEST(MultiFlux, ModifiersDryElementsAndZeroDistances) {
  for (const Case& c : modifier_and_dry_cases()) check_case(c);
}

}  // namespace
}  // namespace mirtal
