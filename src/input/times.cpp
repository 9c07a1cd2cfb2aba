// TIMES (print times, the step cap after a print time, De Hoog print
// fractions) and SELEC (selection values kept for the deck's sake).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/banner.h"
#include "input/deck_support.h"
#include "input/input_blocks.h"

namespace mirtal {
namespace {

static const Format kTimes1("(2I5,3E10.4)");
static const Format kTimesList("(8E10.4)");
static const Format kFractionHeading(
    "(/,/,130('*'),/,/,T2,'When the DeHoog algorithm is invoked, additional ',"
    "'printouts will be provided at the following ','fractions of the printout times:',/)");
static const Format kFractions("(8(1P,E13.6,3X))");
static const Format kTooManyTimes(fatal_layout(
    "T15,'The number of print times = ',I6,' in TIMES',"
    "' exceeds the maximum allowable number 300 (TPRINT)',/,"));
static const Format kBadFractionCount(fatal_layout(
    "T15,'The number of print fractions = ',I6,' in TIMES',"
    "' is not in the allowable range 0 to 11 (FRPRNT)',/,"));

static const Format kSelec1("(16I5)");
static const Format kSelecList("(8E10.4)");
static const Format kSelecWarning(
    "(' WWWWW WARNING WWWWW:',' IE(1) =',I5,' IN BLOCK *SELEC* IS TOO LARGE;',"
    "' CAN READ AT MOST 64 RECORDS',/)");

// The text of kTooManyTimes repeats this number, so the two have to change together, and TPRINT
// must have room for as many.
constexpr int kMaxPrintTimes = 300;
constexpr int kMaxFractions = 11;  // FRPRNT holds them and the closing 1.0

}  // namespace

void TIMES_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  Params& p = rs.par;

  int listed = 0, total = 0;
  double DTPRMX = 0, increment = 0;
  deck.read(kTimes1, listed, total, DTPRMX, increment);
  // The sign of the count is a flag: -5 lists five times and, with LPLACE at 1, also asks for
  // print fractions.
  const int n = std::abs(listed);
  if (n > kMaxPrintTimes) fatal(rs, kTooManyTimes, n);
  // Without a positive increment a larger total is ignored and only the listed times count.
  const bool extend = total > n && increment > 0;
  if (extend && total > kMaxPrintTimes) fatal(rs, kTooManyTimes, total);

  std::vector<double> times(n);
  deck.read(kTimesList, times);
  p.DTPRMX = DTPRMX;
  p.NTPRNT = n;
  std::copy(times.begin(), times.end(), p.TPRINT.begin());

  p.NFRACT = 1;
  p.FRPRNT(1) = 1.0;
  // LPLACE must be settled before this block runs, since it decides whether the fraction records
  // are read.
  if (rs.trc.LPLACE == 1 && listed < 0) {
    int f = 0;
    deck.read(kTimes1, f);
    if (f < 0 || f > kMaxFractions) fatal(rs, kBadFractionCount, f);
    std::vector<double> fr(f);
    deck.read(kTimesList, fr);
    std::copy(fr.begin(), fr.end(), p.FRPRNT.begin());
    // The closing 1.0 comes on top of the list: three fractions read give NFRACT 4.
    p.NFRACT = f + 1;
    p.FRPRNT(f + 1) = 1.0;
    rs.files.out.write(kFractionHeading);
    rs.files.out.write(kFractions, std::span<const double>(p.FRPRNT.begin(), static_cast<size_t>(p.NFRACT)));
  }

  if (extend) {
    // Times 10 and 20 with total 4 and increment 5 go on to 25 and 30; with no listed time the
    // first one is the increment itself.
    for (int k = n + 1; k <= total; ++k) p.TPRINT(k) = (k == 1 ? 0.0 : p.TPRINT(k - 1)) + increment;
    p.NTPRNT = total;
  }
}

void SELEC_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  std::array<int, 16> ie{};
  deck.read(kSelec1, ie);
  std::copy(ie.begin(), ie.end(), rs.par.IE.begin());
  // At least one record is read, even for a zero or negative count, and at most 64, which is 512
  // values. IE(1) was stored above and keeps the count as read.
  int n = std::max(ie[0], 1);
  if (n > 64) {
    rs.files.out.write(kSelecWarning, n);
    n = 64;
  }
  std::span<double> values(rs.par.FSELEC.begin(), static_cast<size_t>(8 * n));
  deck.read(kSelecList, values);
}

}  // namespace mirtal
