#include "input/flop.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(6X,'FLOP     1.0      11 APRIL     1991',6X,"
    "'CALCULATE NUMBER OF SIGNIFICANT DIGITS FOR ','FLOATING POINT ARITHMETIC')");
const Format kF1(
    "(/,24X,84('*'),/,"
    "24X,'*',23X,'EVALUATE FLOATING POINT',' ARITHMETIC',25X,'*',/,"
    "24X,84('*'),/,"
    "24X,'*',82X,'*',/,"
    "24X,'*',' FLOATING POINT PROCESSOR HAS APPROXIMATELY',I3,' SIGNIFICANT DIGITS',17X,'*',/,"
    "24X,'*',82X,'*',/,"
    "24X,'*',' DEFAULT VALUE OF INCREMENT FACTOR FOR NUMERICAL DERIVATIVES',"
    "' IS DFAC = ',E10.4,' *')");
const Format kF2("(24X,'*',' USER-SPECIFIED VALUE DFAC = ',E10.4,' WILL BE USED',30X,'*')");
const Format kF3("(24X,'* DEFAULT VALUE FOR DFAC WILL BE USED',46X,'*')");
const Format kF4("(24X,'*',82X,'*',/,24X,84('*'),/)");

// Double precision: 15 significant decimal digits; the default increment is
// the square root of its relative precision.
constexpr int kDigits = 15;
constexpr double kDefaultDFAC = 0x1p-26;

}  // namespace

void FLOP(RunState& rs) {
  rs.version("FLOP", kVersion);
  auto& out = rs.files.out;
  out.write(kF1, kDigits, kDefaultDFAC);
  if (rs.par.DFAC != 0.0) {
    out.write(kF2, rs.par.DFAC);
  } else {
    rs.par.DFAC = kDefaultDFAC;
    out.write(kF3);
  }
  out.write(kF4);
}

}  // namespace mirtal
