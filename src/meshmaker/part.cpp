// The partition records of a MINC block: proximity function, number of
// continua, volume fractions and the matrix-matrix flow option.
#include <algorithm>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/name_format.h"
#include "meshmaker/meshm.h"
#include "meshmaker/minc.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(6X,'PART     1.0      22 JANUARY   1990',6X,'READ SPECIFICATIONS OF MINC-PARTITIONING FROM FILE *INPUT*')");
const Format kWords("(16A5)");
const Format kParameters("(2I3,A4,7E10.4)");
const Format kFractions("(8E10.4)");

const Format kUnknownLabel(
    "(' HAVE READ UNKNOWN BLOCK LABEL \"',A5,'\" IN MINC MODULE',' --- STOP EXECUTION ---')");
const Format kUnknownShape(
    "(' HAVE READ UNKNOWN PROXIMITY FUNCTION IDENTIFIER  *',A5,'* ---   STOP EXECUTION')");
const Format kChoice("(/,' CHOICE OF MATRIX-MATRIX FLOW HANDLING: \"',A5,'\"')");
const Format kOptions(
    "(/,'                       THE OPTIONS ARE: \"     \"',' (DEFAULT), NO GLOBAL MATRIX-MATRIX FLOW; "
    "GLOBAL FLOW ONLY',' THROUGH FRACTURES',/,40X,'\"MMVER\", GLOBAL MATRIX-MATRIX FLOW IN VERTICAL "
    "DIRECTION',' ONLY',/,40X,'\"MMALL\", GLOBAL MATRIX-MATRIX FLOW IN ALL DIRECTIONS',/)");
const Format kMmallWarning(
    "(' !!!!! WARNING !!!!! THE \"MMALL\" OPTION SHOULD ONLY',' BE USED WITH TWO CONTINUA, WHERE IT "
    "AMOUNTS TO A DUAL-','PERMEABILITY TREATMENT')");

// Explanations of the refusals.
const Format kContinuaBad(
    "(T6,'The number of continua J =',I4,' of the MINC partition must lie between 2 and',I4,"
    "' with',I2,'-character element names')");
const Format kFractionsBad("(T6,'The number of volume fractions NVOL =',I4,' of the MINC partition is negative')");

constexpr const char* kShapes[6] = {"ONE-D", "TWO-D", "THRED", "STANA", "STANB", "STANT"};
}  // namespace

// Keeps what it reads in locals until the last check and the last read are done, then copies it to
// the shared MINC geometry, so a refused partition never leaves half of its values there. PROX
// later takes TYPE and PAR from the same geometry.
void PART(RunState& rs) {
  rs.version("PART", kVersion);
  auto& in = rs.files.in;
  auto& out = rs.files.out;
  MincGeometry& g = rs.meshmaker.minc;

  std::string word1, word2, word3, word4;
  in.read(kWords, word1, word2, word3, word4);
  // The A5 fields are five characters wide, so the blank after PART belongs to the comparison.
  if (word1 != "PART ") {
    fatal(rs, kUnknownLabel, word1);
  }
  // TYPE is the place in kShapes counted from 1, the number PROX switches on: "THRED" gives 3.
  // Zero stays as the mark of no match, so reordering kShapes means renumbering the cases of PROX.
  int TYPE = 0;
  for (int t = 0; t < 6; ++t)
    if (word2 == kShapes[t]) {
      TYPE = t + 1;
      break;
    }
  if (TYPE == 0) {
    fatal(rs, kUnknownShape, word2);
  }

  int J = 0, NVOL = 0;
  std::string WHE_x;
  FixedArray<double, 7> PAR;
  in.read(kParameters, J, NVOL, WHE_x, PAR);
  const int No_CEN = name_width(rs);
  if (J < 2 || J > max_continua(No_CEN))
    mesh_fatal(rs, kContinuaBad, J, max_continua(No_CEN), No_CEN);
  if (NVOL < 0) mesh_fatal(rs, kFractionsBad, NVOL);

  // Fractions beyond the J continua are read and not used.
  const bool outward = WHE_x == "OUT ", inward = WHE_x == "IN  ";
  std::vector<double> given;
  if (outward || inward) {
    // A negative NVOL would become a huge size in this cast; the check above has to come first.
    given.assign(static_cast<size_t>(NVOL), 0.0);
    in.read(kFractions, given);  // with none given, one record is still consumed
  }

  g.TYPE = TYPE;
  g.J = J;
  g.NVOL = NVOL;
  g.WHE_x = WHE_x;
  g.PAR = PAR;
  // The smaller count keeps the index of VOL within 1..J. With J = 5 and NVOL = 3, "IN  " fills
  // VOL(5), VOL(4), VOL(3) in the order read, while "OUT " fills VOL(1) to VOL(3). Entries that
  // get no fraction are left as they were.
  const int used = std::min(NVOL, J);
  for (int i = 0; i < static_cast<int>(given.size()) && i < used; ++i) {
    if (outward)
      g.VOL(i + 1) = given[static_cast<size_t>(i)];
    else
      g.VOL(J - i) = given[static_cast<size_t>(i)];
  }
  // The second dimension must be settled before the third copies it: a THRED block given as 50, 0,
  // 0 becomes 50, 50, 50. A zero left in place would make PROX return 1 at any distance above
  // zero.
  if ((TYPE == 2 || TYPE == 3) && g.PAR(2) == 0.0) g.PAR(2) = g.PAR(1);
  if (TYPE == 3 && g.PAR(3) == 0.0) g.PAR(3) = g.PAR(2);

  // Any other word, a misspelt one included, counts as the default 0.
  g.MMOPT = word4 == "MMVER" ? 1 : word4 == "MMALL" ? 2 : 0;
  out.write(kChoice, word4);
  out.write(kOptions);
  // This is only a warning; the option stays in force.
  if (g.MMOPT == 2 && J != 2) out.write(kMmallWarning);
}

}  // namespace mirtal
