// PARAM: run-control parameters, the time-step list, the default initial
// values and the default tracer values.
#include <algorithm>
#include <array>

#include "common/banner.h"
#include "input/deck_support.h"
#include "input/input_blocks.h"

namespace mirtal {
namespace {

// Reads the parameter records from the deck in a fixed order and stores them in rs.par, apart from
// the tracer count, which goes to in.ITRACR, and the starting time and counters, which go to
// rs.step. Two values decide how many records are consumed: a negative DELTEN announces time-step
// records, and a nonzero ITRACR announces tracer records. Zero fields with a default are filled in
// along the way, some of them only after the third record.
static const Format kRecord1("(2I2,3I4,24I1,3E10.4,I2,E10.4)");
static const Format kRecord2("(4E10.4,A8,2X,3E10.4)");
static const Format kTimeStepList("(9E10.4)");
static const Format kRecord3("(9E10.4)");
static const Format kRecord4("(4E20.13)");
static const Format kTracerDefaults("(4E20.13)");

static const Format kTooManyTracers(fatal_layout(
    "T14,'The number of tracers ITRACR = ',I2,' in PARAM ',"
    "'exceeds the maximum allowable number NTRCMX = ',I2,/,"));
static const Format kTooManyTimeSteps(fatal_layout(
    "T6,'The time-step list of PARAM (DELTEN = ',1P,E11.4,') needs more than 37 records;',"
    "' DTLIST holds 300 values',/,"));

// Records of the time-step list that DTLIST has room for.
constexpr int kMaxTimeStepRecords = 300 / 8;

}  // namespace

void PARAM_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  Params& p = rs.par;

  int NOITE = 0, KDATA = 0, MCYC = 0, MSEC = 0, MCYPR = 0, ITRACR = 0;
  std::array<int, 24> mop{};
  double DIFF0 = 0, TEXP = 0, BE = 0, DTGROW = 0;
  deck.read(kRecord1, NOITE, KDATA, MCYC, MSEC, MCYPR, mop, DIFF0, TEXP, BE, ITRACR, DTGROW);
  if (ITRACR > rs.dims.NTRCMX) {
    capacity_fatal(rs, "NTRCMX", kTooManyTracers, ITRACR, rs.dims.NTRCMX);
  }
  p.NOITE = NOITE;
  p.KDATA = KDATA;
  p.MCYC = MCYC;
  p.MSEC = MSEC;
  p.MCYPR = MCYPR;
  std::copy(mop.begin(), mop.end(), p.MOP.begin());
  // The copy above brings in all 24 options; whatever the deck gives for this one is dropped.
  p.MOP(17) = 0;
  p.DIFF0 = DIFF0;
  p.TEXP = TEXP;
  p.BE = BE;
  p.DTGROW = DTGROW < 1.0 ? 2.0 : DTGROW;
  in.ITRACR = ITRACR;

  deck.read(kRecord2, p.TSTART, p.TIMAX, p.DELTEN, p.DELTMX, p.ELST, p.GF, p.REDLT, p.SCALE);
  rs.files.out.write_list("DELTMX", p.DELTMX);

  // A negative DELTEN is a record count: -3.0 reads 3 records, or 24 values. The limit is 300 / 8
  // = 37 records, so -37.9 still passes as 37 and -38 is refused.
  if (p.DELTEN < 0) {
    // Compare as a real before taking the integer part: any magnitude is refused safely.
    if (-p.DELTEN >= kMaxTimeStepRecords + 1) fatal(rs, kTooManyTimeSteps, p.DELTEN);
    p.NDTREC = static_cast<int>(-p.DELTEN);
    for (int k = 1; k <= p.NDTREC; ++k) {
      std::array<double, 8> dt{};
      deck.read(kTimeStepList, dt);
      // DTLIST counts from 1: record 2 fills entries 9 to 16.
      for (int i = 0; i < 8; ++i) p.DTLIST(8 * (k - 1) + i + 1) = dt[i];
    }
    // The count has done its work, so the first listed step takes its place.
    p.DELTEN = p.DTLIST(1);
  } else {
    p.NDTREC = 0;
  }

  double RE1 = 0, RE2 = 0, U = 0, WUP = 0, WNR = 0, DFAC = 0, FOR = 0;
  deck.read(kRecord3, RE1, RE2, U, WUP, WNR, DFAC, FOR);
  p.RE1 = RE1 == 0.0 ? 1.0e-5 : RE1;
  p.RE2 = RE2 == 0.0 ? 1.0 : RE2;
  p.U = U == 0.0 ? 0.1 : U;
  p.WUP = WUP <= 0.0 ? 1.0 : WUP;
  p.WNR = WNR == 0.0 ? 1.0 : WNR;
  p.DFAC = DFAC;
  p.FOR = FOR == 0.0 ? 1.0 : FOR;
  if (p.NOITE == 0) p.NOITE = 8;
  if (p.KDATA == 0) p.KDATA = 1;
  if (p.MCYPR == 0) p.MCYPR = 1;
  if (p.TEXP == 0.0) p.TEXP = 1.8;
  if (p.REDLT == 0.0) p.REDLT = 4.0;
  if (p.SCALE == 0.0) p.SCALE = 1.0;

  // A restart record in INCON later replaces TINIT, KCYC and ITERC.
  rs.step.TINIT = p.TSTART;
  rs.step.KCYC = 0;
  rs.step.ITER = 0;
  rs.step.ITERC = 0;

  std::array<double, 4> dep{};
  deck.read(kRecord4, dep);
  std::copy(dep.begin(), dep.end(), p.DEP.begin());

  // Left empty when ITRACR is 0; set_defaults then takes 0.0 for each tracer beyond a list's end.
  p.default_XTR.clear();
  p.default_SORB1.clear();
  p.default_SORB2.clear();
  if (ITRACR != 0) {
    const size_t n = static_cast<size_t>(std::max(ITRACR, 0));
    p.default_XTR.resize(n);
    p.default_SORB1.resize(n);
    p.default_SORB2.resize(n);
    deck.read(kTracerDefaults, p.default_XTR);
    deck.read(kTracerDefaults, p.default_SORB1);
    deck.read(kTracerDefaults, p.default_SORB2);
  }
}

}  // namespace mirtal
