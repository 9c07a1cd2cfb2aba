// Liquid and gas relative permeabilities of a rock as functions of saturation.
#include <algorithm>
#include <cmath>

#include "common/run_state.h"
#include "flow/eos.h"

namespace mirtal {
namespace {

const Format kRelpVersion(
    "(6X,'RELP     1.3       2 February  1999',6X,'LIQUID AND GAS PHASE RELATIVE PERMEABILITIES "
    "AS FUNCTIONS',' OF SATURATION')");

// A value that is not a number comes out as 0, because std::max keeps its first argument when the
// comparison fails.
double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

}  // namespace

// Takes the gas saturation and sets both permeabilities; the curves work mostly on SL = 1 - SG. A
// type number outside 1 to 12 falls back to the linear curves.
void RELP(RunState& rs, double SG, double& krl, double& krg, int rock) {
  static VersionMark mark;
  rs.version(mark, "RELP", kRelpVersion);
  const RockTable& rk = rs.rock;
  auto rp = [&](int k) { return rk.RP(k, rock); };
  const double SL = 1.0 - SG;
  int type = rk.KRPTYP(rock);
  if (type <= 0 || type > 12) type = 1;

  switch (type) {
    case 1:
      if (SL <= rp(1)) krl = 0.0;
      else if (SL >= rp(3)) krl = 1.0;
      else krl = (SL - rp(1)) / (rp(3) - rp(1));
      if (SG <= rp(2)) krg = 0.0;
      else if (SG >= rp(4)) krg = 1.0;
      else krg = (SG - rp(2)) / (rp(4) - rp(2));
      return;
    case 2:
      krl = std::pow(SL, rp(1));
      krg = 1.0;
      return;
    case 3:
    case 4: {
      const double S = (SL - rp(1)) / (1.0 - rp(1) - rp(2));
      krl = S * S * S * S;
      krg = (1.0 - S * S) * (1.0 - S) * (1.0 - S);
      // Outside the mobile range S leaves 0 to 1 and the even powers mislead: S = -0.5 would give
      // krl = 0.0625, so the end values are imposed.
      if (SG < rp(2)) {
        krl = 1.0;
        krg = 0.0;
      } else if (SG >= 1.0 - rp(1)) {
        krl = 0.0;
        krg = 1.0;
      }
      // Has to follow the end values so that the two still sum to 1. For S = 0.5 krg is 0.9375
      // here, against 0.1875 for type 3.
      if (type == 4) krg = 1.0 - krl;
      return;
    }
    case 5:
    case 10:
    case 11:
      krl = 1.0;
      krg = 1.0;
      return;
    case 6: {
      const double S = SL > rp(1) ? (SL - rp(1)) / (1.0 - rp(1)) : 0.0;
      krl = S * S * S;
      krg = (1.0 - S) * (1.0 - S) * (1.0 - S);
      return;
    }
    case 7: {  // van Genuchten-Mualem
      // The exponent g comes from the capillary parameters of the same rock, so changing PCPAR(6)
      // also changes this curve.
      const double m = rp(1), g = rk.PCPAR(6, rock);
      if (SL >= rp(3)) {
        krl = 1.0;
        krg = 0.0;
        return;
      }
      const double SS = (SL - rp(2)) / (rp(3) - rp(2));
      if (SS <= 0.0) {
        krl = 0.0;
      } else if (g <= 0.0) {
        const double f = 1.0 - std::pow(1.0 - std::pow(SS, 1.0 / m), m);
        krl = std::sqrt(SS) * f * f;
      } else {
        const double A = std::pow(SS, 1.0 - g);
        const double f = 1.0 - std::pow(1.0 - std::pow(A, 1.0 / m), m);
        krl = std::sqrt(A) * std::pow(SS, g) * f * f;
      }
      // The signs of rp(4) and rp(5) choose the gas curve: neither positive gives the complement
      // of krl, rp(4) alone acts as a residual gas saturation, and rp(5) alone is merely a switch.
      // Both positive stop the run, though only once a saturation below rp(3) gets here.
      if (rp(4) <= 0.0 && rp(5) <= 0.0) {
        krg = 1.0 - krl;
      } else if (rp(4) > 0.0 && rp(5) <= 0.0) {
        if (SG <= rp(4)) {
          krg = 0.0;
        } else {
          const double S = clamp01((SL - rp(2)) / (1.0 - rp(2) - rp(4)));
          krg = (1.0 - S) * (1.0 - S) * (1.0 - S * S);
        }
      } else if (rp(4) <= 0.0 && rp(5) > 0.0) {
        if (SL <= rp(2)) {
          krg = 1.0;
        } else {
          const double l = m / (1.0 - m);
          krg = (1.0 - SS) * (1.0 - SS) * (1.0 - std::pow(SS, (2.0 + l) / l));
        }
      } else {
        throw RunStop{1, "check rp(4,nmat) and rp(5,nmat) values "};
      }
      return;
    }
    case 8: {
      const double S = clamp01((SL - rp(1)) / (rp(2) - rp(1)));
      krl = S * S * S;
      krg = clamp01(rp(3) + rp(4) * S + rp(5) * S * S);
      return;
    }
    case 9:
      // At SL = 0.5 the ratio is 1 and krl is 1 / (1 + rp(1)).
      krl = 1.0 / (1.0 + rp(1) * std::pow((1.0 - SL) / SL, rp(3)));
      krg = 1.0 - krl;
      return;
    case 12: {  // Brooks-Corey
      const double Se = (SL - rp(1)) / (1.0 - rp(1) - rp(2));
      // With rp(3) = 0.5, lam is 1 and the liquid exponent 5, so Se = 0.5 gives krl = 0.03125.
      const double lam = rp(3) / (1.0 - rp(3));
      krl = Se > 0.0 ? std::pow(Se, 2.0 / lam + 3.0) : 0.0;
      if (SG < rp(2)) krl = 1.0;
      else if (SG >= 1.0 - rp(1)) krl = 0.0;
      krl = std::max(krl, 0.0);
      if (rp(4) > 0.0) krg = 1.0 - krl;
      else if (Se < 1.0) krg = (1.0 - Se * Se) * (1.0 - Se) * (1.0 - Se);
      else krg = 0.0;
      // Applied last so that the end values override either gas formula; at Se = -0.5 the
      // polynomial alone would give 1.6875.
      if (SG < rp(2)) krg = 0.0;
      else if (SG >= 1.0 - rp(1)) krg = 1.0;
      krg = std::max(krg, 0.0);
      return;
    }
  }
}

}  // namespace mirtal
