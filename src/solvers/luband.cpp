#include "solvers/luband.h"

#include <cstddef>

#include "common/banner.h"
#include "common/record.h"
#include "solvers/cpu_reading.h"

extern "C" {
void dgbtrf_(const int* m, const int* n, const int* kl, const int* ku, double* ab,
             const int* ldab, int* ipiv, int* info);
void dgbtrs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs,
             const double* ab, const int* ldab, const int* ipiv, double* b, const int* ldb,
             int* info, std::size_t trans_len);
}

namespace mirtal {

static const Format kVersion(
    "(6X,'LUBAND   1.0      12 January   1997',6X,"
    "'Direct banded matrix solver using LU decomposition')");
static const Format kFactorTime(
    "(' LU DECOMPOSITION TIME = ',1P,E12.4,'  SECONDS','   **********  INFO =',I4)");
static const Format kSolveTime("('      SOLUTION TIME = ',1P,E12.4,'  SECONDS')");
static const Format kZeroPivot(
    "(/,/,20('ERROR-'),/,/,T33,'       S I M U L A T I O N   A B O R T E D',/,"
    "T24,'THE UPPER TRIANGULAR MATRIX ELEMENT U(I,I) ','IS EXACTLY ZERO AT I = ',I5,/,"
    "T38,'THE FACTORIZATION IS COMPLETED BUT DIVISION',/,"
    "T38,'BY ZERO WILL OCCUR IF SOLUTION IS ATTEMPTED',/,/,20('ERROR-'))");
// An entry the band measured at the first call does not hold: it would land
// in another column's storage.
static const Format kOutsideBand(
    "(/,/,20('ERROR-'),/,/,T33,'       S I M U L A T I O N   A B O R T E D',/,"
    "T33,'MATRIX ENTRY OUTSIDE THE BAND MEASURED AT THE FIRST SOLVE',/,"
    "T33,'        PLEASE CORRECT AND TRY AGAIN',/,/,"
    "T20,'THE ENTRY IN ROW',I8,' AND COLUMN',I8,' OF THE SYSTEM OF ORDER',I8,/,"
    "T20,'LIES OUTSIDE THE',I5,' SUB-DIAGONALS AND',I5,' SUPER-DIAGONALS',/,/,20('ERROR-'))");

void LUBAND(RunState& rs, int N, int64_t NZ, int KL, int KU, int LDA, int LDB) {
  static VersionMark mark;
  rs.version(mark, "LUBAND", kVersion);
  auto& sys = rs.sys;
  RecordFile& out = rs.files.out;
  const bool timed = rs.par.MOP(6) != 0;

  // Only the band storage is cleared: the rest of RWORK may be far larger
  // than the band, and nothing reads it. The rows above the band receive the
  // fill-in of the pivoting and must start at zero too.
  double* band = sys.RWORK.data();
  const int64_t used = static_cast<int64_t>(N) * LDA;
  MIRTAL_BOUND("band storage", used, 0, sys.RWORK.size());
  for (int64_t k = 0; k < used; ++k) band[k] = 0.0;
  int INFO = 0;
  for (int64_t k = 1; k <= NZ; ++k) {
    const int i = sys.IRN(k), j = sys.ICN(k);
    if (i < 1 || i > N || j < 1 || j > N || i - j > KL || j - i > KU) {
      fatal(rs, kOutsideBand, i, j, N, KL, KU);
    }
    // Two connections between the same elements give two triads at one
    // place: the Jacobian is their sum, as for every other solver.
    sys.RWORK(static_cast<int64_t>(i - j + KL + KU + 1) + static_cast<int64_t>(j - 1) * LDA) +=
        sys.CO(k);
  }

  double t0 = timed ? cpu_reading(rs) : 0.0;
  dgbtrf_(&N, &N, &KL, &KU, sys.RWORK.data(), &LDA, sys.IWORK.data(), &INFO);
  if (timed) out.write(kFactorTime, cpu_reading(rs) - t0, INFO);
  if (INFO != 0) {
    fatal(rs, kZeroPivot, INFO);
  }

  t0 = timed ? cpu_reading(rs) : 0.0;
  const int nrhs = 1;
  dgbtrs_("N", &N, &KL, &KU, &nrhs, sys.RWORK.data(), &LDA, sys.IWORK.data(), rs.prim.RES.data(),
          &LDB, &INFO, 1);
  if (timed) out.write(kSolveTime, cpu_reading(rs) - t0);
}

}  // namespace mirtal
