// Sinks and sources of the water balance: injection or production at a given
// or tabulated rate, deliverability wells producing against a well-bore
// pressure (optionally over several layers), and production at a volumetric
// rate. Production flows only while the element can deliver; its derivative
// with respect to the element's primary variable goes to the diagonal.
#include "flow/qu.h"

#include <algorithm>
#include <cmath>

#include "common/name_format.h"
#include "common/run_state.h"
#include "flow/tables.h"
#include "solvers/triads.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(6X,'QU       1.0      22 JANUARY   1990',6X,'ASSEMBLE ALL SOURCE AND SINK TERMS')");
const Format kHeader(
    "(/,' QQQQQQQQQQ SUBROUTINE QU QQQQQQQQQQQQQQQQQQQQ','  --- [KCYC,ITER] = [',I4,',',I3,']')");
const Format kExceeded(
    "(' AT KCYC = ',I4,' EXCEED GENERATION TIME TABLE AT ','ELEMENT ',A8,' (SOURCE ',A5,') -- "
    "WILL REDUCE DELTE')");
const Format kSetRecord(
    "(' M=',I2,' NP=',I1,' K=',E12.6,' VIS=',E12.6,' D=',E12.6,' FF=',E12.6,' VOLR=',E12.6,' "
    "FFS=',E12.6,' DELP=',E12.6)");
const Format kWellRecord(
    "('    AMG = ',E12.6,'   AMW = ',E12.6,'  AMO = ',E12.6,'  PWBN = ',E12.6)");
const NameFormat kSourceRecord(
    "(' ELEMENT ',A5,'   SOURCE ',A5,'   ---   FLOW RATE = ',E12.6,'   SPECIFIC ENTHALPY = ',"
    "E12.6,/,' FNP1 = ',E12.6,'   FNP2 = ',E12.6,'   FNP3 = ',E12.6,'   FNP4 = ',E12.6)",
    "(' ELEMENT ',A8,'   SOURCE ',A5,'   ---   FLOW RATE = ',E12.6,'   SPECIFIC ENTHALPY = ',"
    "E12.6,/,' FNP1 = ',E12.6,'   FNP2 = ',E12.6,'   FNP3 = ',E12.6,'   FNP4 = ',E12.6)");

// Gravity of the hydrostatic profile of a layered well, m/s2.
constexpr double kG = 9.80665;

struct Call {
  RunState& rs;
  int NPRIM, NSPAR, set_stride;
  double last_dp = 0.0;   // the last pressure drawdown of this call (debug records)
  double last_lam = 0.0;  // the last layer mobility of this call
  double sp(int el, int set, int slot) const {
    return rs.sec.SECPAR(int64_t(el - 1) * set_stride + int64_t(set - 1) * NSPAR + slot);
  }
  int64_t first_var(int el) const { return int64_t(el - 1) * NPRIM + 1; }
};

// Hydrostatic well-bore pressures of the layers i..i+L-1 of a deliverability
// well, from the reference pressure of the last layer upwards. The group ends
// at the last source; a layer without an element has neither mobility nor
// density.
void layered_profile(Call& c, int i, int L) {
  RunState& rs = c.rs;
  GenerationTable& g = rs.gen;
  const int last = std::min(i + L - 1, rs.n.NOGN);
  double sum = 0.0;
  for (int j = i; j <= last; ++j) {
    const int el = g.IELG(j);
    double lam = 0.0, rho = 0.0, x = 0.0;
    if (el >= 1 && el <= rs.n.NEL) {
      const double mu = c.sp(el, 1, 3);
      lam = mu != 0.0 ? c.sp(el, 1, 2) / mu : 0.0;
      rho = c.sp(el, 1, 4);
      x = rs.prim.X(c.first_var(el));
    }
    c.last_lam = lam;
    sum += x * g.PI(j) * lam;
    g.GWORK5(j) = sum;
    g.GWORK4(j) = 0.0;
    g.GWORK3(j) = 0.0;
    // The pressure gradient of the layer is its weight density; the quotient
    // by the cumulative term is 1 wherever it is defined.
    g.GWORK2(j) = sum != 0.0 && std::isfinite(sum) ? kG * rho * sum / sum : kG * rho;
  }
  for (int j = last - 1; j >= i; --j)
    g.PWB(j) = g.PWB(j + 1) + 0.5 * (g.GLAYER(j + 1) * g.GWORK2(j + 1) + g.GLAYER(j) * g.GWORK2(j));
}

// Production (and deliverability) of source i at element el: switched on by
// whether the element can deliver, evaluated for both parameter sets.
void production(Call& c, int i, int el, int ig, int L, double cfac) {
  RunState& rs = c.rs;
  GenerationTable& g = rs.gen;
  const int mop9 = rs.par.MOP(9);
  double G[3] = {0.0, 0.0, 0.0};
  double rate = 0.0, inflow = 0.0;
  for (int m = 1; m <= 2; ++m) {  // the iterate, then the incremented first variable
    const double S = c.sp(el, m, 1), kr = c.sp(el, m, 2), mu = c.sp(el, m, 3), rho = c.sp(el, m, 4),
                 h = c.sp(el, m, 5), p = c.sp(el, m, 6), Xw = c.sp(el, m, 7);
    G[m] = 0.0;
    if (ig == 3) {
      g.GRATE(i) = 0.0;
      if (m == 1 && rs.step.ITER == 1 && L > 1) layered_profile(c, i, L);
    }
    double w = 0.0;
    if (mop9 == 0)
      w = mu != 0.0 ? kr * rho / mu : 0.0;
    else if (mop9 == 1)
      w = S * rho;
    if (ig != 3) g.FF(i) = w;
    if (ig == 3) {
      // Drawdown: the liquid pressure of the set against the well-bore pressure.
      const double dp = std::max(0.0, p - g.PWB(i));
      c.last_dp = dp;
      const double q = w * g.PI(i) * dp;
      g.FF(i) = q;
      g.GRATE(i) = g.GRATE(i) - q;
      w = q;
    }
    const double VR = rho != 0.0 ? w / rho : 0.0;
    if (rs.par.MOP(4) >= 5) rs.files.out.write(kSetRecord, m, 1, kr, mu, rho, w, VR, w, c.last_dp);
    if (ig == 4 && VR != 0.0) g.GRATE(i) = w * g.GWORK1(i) / VR;
    rate = g.GRATE(i);
    if (w != 0.0) {
      w = 1.0;
      g.FF(i) = 1.0;
    }
    g.GENTH(i) = h * w;
    G[m] = G[m] - w * cfac * Xw * rate;
    if (m == 1) inflow = w * Xw * rate;
  }
  g.GRATEC(i) = rate;
  c.rs.flow.assembly.source_inflow(i) = inflow;
  if (rs.par.MOP(4) >= 7) rs.files.out.write(kWellRecord, c.last_lam, 0.0, 0.0, g.PWB(i));
  rs.prim.RES(el) = rs.prim.RES(el) + G[1];
  add_to_diagonal(rs, el, -((G[2] - G[1]) / rs.prim.XINC(c.first_var(el))));
}

}  // namespace

void QU(RunState& rs, double DELFOR) {
  static VersionMark mark;
  rs.version(mark, "QU", kVersion);
  const StepState& st = rs.step;
  GenerationTable& g = rs.gen;
  TableSearch& ts = rs.flow.table;
  RecordFile& out = rs.files.out;
  if (rs.par.MOP(4) >= 1) out.write(kHeader, st.KCYC, st.ITER);
  const double t1 = st.SUMTIM, t2 = st.SUMTIM + st.DELTEX;
  ts.KTABOK = 16;
  Call c{rs, rs.NPRIM, rs.NSPAR, rs.NPSET * rs.NSPAR};
  Array1<double>& inflow = rs.flow.assembly.source_inflow;
  if (inflow.size() != rs.n.NOGN && !inflow.allocate(rs.n.NOGN))
    throw RunStop{1, "mirtal: no memory for the source rates of " + std::to_string(rs.n.NOGN) +
                         " sources"};

  for (int i = 1; i <= rs.n.NOGN; ++i) {
    inflow(i) = 0.0;
    const int el = g.IELG(i), ig = g.IGTYPE(i);
    const int L = std::abs(g.LTAB(i));
    // An element number outside the tables (from a damaged index block)
    // counts as no element.
    if (el >= 1 && el <= rs.n.NEL_a && ig != rs.NPRIM) {
      const double cfac = DELFOR / rs.elem.VOLUME(el);
      const bool second_column = g.GTABOPT(i)[0] != ' ';
      if (ig == 1) {
        if (L >= 2) {
          const int64_t o = g.ITABST(i);
          double r[2] = {0.0, 0.0}, h[2] = {0.0, 0.0};
          const double t[2] = {t1, t2};
          for (int k = 0; k < 2; ++k) {
            ts.TTAB = t[k];
            ts.NTAB = L;
            FINDL(rs, o);
            if (ts.KTABOK == 0) {
              rs.step.IFAIL = 3;
              out.write(kExceeded, st.KCYC, g.SRCELM(i), g.SOURCE(i));
              return;
            }
            if (rs.par.MOP(12) == 1) {
              // Step function: the value at the start of the located interval.
              r[k] = g.GTRATE(o + ts.KTAB);
              if (second_column) h[k] = g.F3(o + ts.KTAB);
            } else {
              // Linear interpolation: MOP(12) = 0, and every value but 1.
              QINTER(rs, r[k], o);
              if (second_column) HINTER(rs, h[k], o, o);
            }
          }
          g.GRATE(i) = (r[0] + r[1]) / 2.0;
          if (second_column) g.GENTH(i) = (h[0] + h[1]) / 2.0;
        }
        const double rate = g.GRATE(i);
        g.GRATEC(i) = rate;
        if (rate < 0.0 && !second_column) {
          production(c, i, el, ig, L, cfac);
        } else {
          rs.prim.RES(el) = rs.prim.RES(el) - cfac * rate;
          inflow(i) = rate;
        }
      } else if (ig == 3 || ig == 4) {
        production(c, i, el, ig, L, cfac);
      }
    }
    if (rs.par.MOP(4) >= 2)
      out.write(kSourceRecord(rs), g.SRCELM(i), g.SOURCE(i), g.GRATE(i),
                g.GENTH(i), 0.0, g.FF(i), 0.0);
  }
}

}  // namespace mirtal
