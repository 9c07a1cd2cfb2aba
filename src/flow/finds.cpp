// Saturation at which a rock's capillary pressure takes a given value.
#include <cmath>

#include "common/run_state.h"
#include "flow/eos.h"

namespace mirtal {
namespace {

const Format kFindsVersion(
    "(6X,'FINDS    1.0      15 January   1992',6X,'find gas saturation for specified capillary "
    "pressure')");
const Format kOutside(
    "(/,' desired humidity condition cannot be realized',/,' required suction pressure Psuc = ',"
    "E12.6,' is outside',' the range (',E12.6,',',E12.6,')')");
const Format kNoConvergence(
    "(/,' desired humidity condition cannot be realized',/,' required suction pressure Psuc = ',"
    "E12.6,' is not met within ',E12.6,' by any saturation in (',E12.6,',',E12.6,')')");

// Halving 0.999998 reaches the resolution of a double long before this.
constexpr int kBisectionLimit = 200;

}  // namespace

void FINDS(RunState& rs, double& SG, double T, double Pc, int rock) {
  static VersionMark mark;
  rs.version(mark, "FINDS", kFindsVersion);
  double Plo = 0.0, Phi = 0.0;
  PCAP(rs, 1.0e-6, T, Plo, rock);
  PCAP(rs, 0.999999, T, Phi, rock);
  if (Pc < Plo || Pc > Phi) {
    rs.files.out.write(kOutside, Pc, Plo, Phi);
    rs.step.IFAIL = 1;
    return;
  }
  double a = 1.0e-6, b = 0.999999;
  for (int it = 0; it < kBisectionLimit; ++it) {
    const double s = (a + b) / 2.0;
    double p = 0.0;
    PCAP(rs, s, T, p, rock);
    if (std::abs(Pc - p) <= std::abs(Pc) * 1.0e-10) {
      SG = 1.0 - s;
      return;
    }
    // A curve with a jump across the target (or a non-finite target) leaves
    // an interval that no longer shrinks.
    if (s == a || s == b) break;
    if (Pc <= p) b = s;
    else a = s;
  }
  rs.files.out.write(kNoConvergence, Pc, std::abs(Pc) * 1.0e-10, a, b);
  rs.step.IFAIL = 1;
}

}  // namespace mirtal
