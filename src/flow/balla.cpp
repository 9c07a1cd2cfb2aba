/*
 * Sums phase volumes, water mass and tracer mass over the active elements, sums the tracers again
 * for the elements next to the bottom boundary, and prints both balances to the listing. A call
 * covers one tracer or all of them, with one Sums slot per tracer. Tracers of type SI are not
 * summed from the element tables: their figures are a carrier's sums times a fraction. The carrier
 * sums are kept in rs.flow.balance between calls, so in single-tracer calls the carrier must be
 * balanced before the SI tracer that uses it.
 */
#include "flow/balla.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "flow/eos.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'BALLA    1.0-MRTL 27 JANUARY   1998',6X,'FOR MIRTAL: PERFORM SUMMARY BALANCES FOR ',"
    "'VOLUME AND MASS')");
const Format kTitle(
    "(/,/,130('*'),/,130('*'),/,'*',T130,'*',/,'*',T41,"
    "'V O L U M E -   A N D   M A S S - B A L A N C E S',T130,'*',/,'*',T130,'*',/,130('*'),/,"
    "130('*'),/,/)");
const Format kTimeGiven(
    "(T77,'THE TIME IS ',1P,E12.5,' SECONDS, OR ',1P,E12.5,' DAYS',/)");
const Format kTimeStep(
    "(' ********** [KCYC,ITER] = [',I4,',',I3,'] *****',34X,'THE TIME IS ',1P,E12.5,"
    "' SECONDS, OR ',1P,E12.5,' DAYS',/)");
const Format kVolumes(
    "(/,' PHASE VOLUMES IN PLACE',/,' GAS ',1P,E20.13,' M**3;   LIQUID ',1P,E20.13,' M**3')");
const Format kLiquidMass("(/,' LIQUID MASS IN PLACE ',1P,E20.13,' KG')");
const Format kTracerInPlace("(/,' TRACER MASS IN PLACE')");
const Format kTracerLayer("(/,' TRACER MASS IN THE LAYER ABOVE THE BOTTOM BOUNDARY')");
const Format kClose("(/,1X,129('*'),/,1X,129('*'),/,/)");
const Format kBlockSC(
    "(T5,'Tracer #',I2,' - ',A5,': ',1P,E20.13,' kg -',T51,1P,E20.13,' kg in the liquid phase ',/,"
    "T51,1P,E20.13,' kg on the solid phase ','(through primary sorption)',/,T51,1P,E20.13,"
    "' kg sorbed on mobile colloids ','(liquid phase)',/,T51,1P,E20.13,"
    "' kg sorbed on immobile (attached) colloids')");
const Format kBlockSI(
    "(T5,'Tracer #',I2,' - ',A5,': ',1P,E20.13,' kg -',T51,1P,E20.13,"
    "' kg irreversibly sorbed on mobile',' colloids in the liquid phase, ',/,T51,1P,E20.13,"
    "' kg irreversibly sorbed on primarily',' filtered colloids (immobile)',/,T51,1P,E20.13,"
    "' kg irreversibly sorbed on secondarily',' filtered colloids (immobile)')");
const Format kBlock(
    "(T5,'Tracer #',I2,' - ',A5,': ',1P,E20.13,' kg -',T51,1P,E20.13,' kg in the liquid phase ',/,"
    "T51,1P,E20.13,' kg on the solid phase ','(=> primary sorption or filtration),',/,T51,1P,"
    "E20.13,' kg on the solid phase ','(=> secondary sorption or filtration)')");
// One record holds up to four numbers; the series at the end of BALLA writes two or four.
const Format kSeries("(4(1P,E19.12,1X))");

// The five sums of one tracer.
struct Sums {
  // total stays 0 until finish() runs, and immobile is filled for SC tracers only.
  double liquid = 0, primary = 0, secondary = 0, immobile = 0, total = 0;
  void finish() { total = liquid + primary + secondary + immobile; }
  // Call it after finish(), because the total is copied and not recomputed. immobile has no place
  // of its own and enters only through c[3]. Parts 4, 3, 2 with immobile 0 give c = 4, 3, 2, 9,
  // and carried() with f = 0.5 then returns 2, 1.5, 1 and total 4.5.
  void store(double (&c)[4]) const {
    c[0] = liquid, c[1] = primary, c[2] = secondary, c[3] = total;
  }
  // The carrier's sums scaled by the carried solute's fraction.
  static Sums carried(const double (&c)[4], double f) {
    Sums s;
    s.liquid = c[0] * f, s.primary = c[1] * f, s.secondary = c[2] * f, s.total = c[3] * f;
    return s;
  }
};

bool is_type(const RunState& rs, int n, std::string_view t) { return rs.tr.TRTYPE(n) == t; }

// An element that takes part in the balance: finite volume, not a boundary
// element ("*" as the second character of its name).
bool counted_name(const RunState& rs, int k) {
  const std::string_view name = rs.elem.ELEM(k);
  return name.size() < 2 || name[1] != '*';
}

// Value of a per-element table, 0 where the table does not reach.
double at(const Array1<double>& a, int k) { return k >= a.lo() && k <= a.hi() ? a(k) : 0.0; }

struct Balance {
  RunState& rs;
  int mode;
  bool single;  // a single-tracer call
  int first, last;

  // Adds element k's parts of tracer n, with liquid-phase weight w.
  void add(Sums& s, int k, int n, double w, double rho) {
    double X, A1, A2;
    if (mode == 0) {
      X = rs.et.XTR(k, n), A1 = rs.et.SORB1(k, n), A2 = rs.et.SORB2(k, n);
    } else {
      // These tables have no tracer index, so their values belong to whichever tracer was put
      // there last.
      X = at(rs.elem.DXTR, k), A1 = at(rs.lap.SORB1PRT, k), A2 = at(rs.lap.SORB2PRT, k);
    }
    const double V = rs.elem.VOLUME(k);
    // Sorbed amounts count per unit of bulk volume and take the whole element volume; the
    // dissolved fraction takes density times the water volume w.
    s.primary += A1 * V;
    s.liquid += X * rho * w;
    if (is_type(rs, n, "SC")) {
      const auto& F = rs.lap.FLAP;
      // For SC tracers FLAP holds two real amounts in one complex entry: the real part goes to
      // secondary, the imaginary part to immobile, and SORB2 is not used. The extents of FLAP
      // depend on the regime, so an entry outside them adds nothing.
      const bool there = k >= F.lo1() && k < F.lo1() + F.extent1() && n >= F.lo2() &&
                         n < F.lo2() + F.extent2();
      if (there) {
        s.secondary += F(k, n).real() * V;
        s.immobile += F(k, n).imag() * V;
      }
    } else {
      s.secondary += A2 * V;
    }
  }
  // Pore volume times the mobile-water saturation of element k for tracer n.
  double immobile_weight(int k, int n, double v, double S) const {
    const int r = rs.elem.MATERIAL(k);
    const double s = rs.rock.SWIMM(r);
    // XFERMI is the share of the SWIMM water that still counts: 1 gives back v * S, 0 drops that
    // water entirely. With v = 10, S = 0.5, s = 0.2 and XFERMI = 0.25 the weight is 10 * (0.3 +
    // 0.05) = 3.5 instead of 5.
    return v * (S - s + s * rs.rt.XFERMI(r, n));
  }
};

void print_block(RunState& rs, int n, const Sums& s) {
  auto& out = rs.files.out;
  const std::string_view name = rs.tr.TRNAME(n);
  if (is_type(rs, n, "SC"))
    out.write(kBlockSC, n, name, s.total, s.liquid, s.primary, s.secondary, s.immobile);
  else if (is_type(rs, n, "SI"))
    out.write(kBlockSI, n, name, s.total, s.liquid, s.primary, s.secondary);
  else
    out.write(kBlock, n, name, s.total, s.liquid, s.primary, s.secondary);
}

}  // namespace

// mode 0 balances the current tracer tables and ignores `time`; any other mode balances the
// printout tables and labels them with `time`. tracer 0 means all tracers, otherwise it is the
// number of the one to balance.
void BALLA(RunState& rs, int mode, double time, int tracer) {
  static VersionMark mark;
  rs.version(mark, "BALLA", kVersion);
  auto& out = rs.files.out;
  const StepState& st = rs.step;
  BalanceState& kept = rs.flow.balance;
  const int ntr = rs.n.NTRACR;

  if (st.KCYC == 1 || rs.trc.NOPRNT == 0) out.write(kTitle);
  if (mode != 0)
    out.write(kTimeGiven, time, time / 86400.0);
  else if (rs.trc.LPLACE == 1)
    out.write(kTimeGiven, st.SUMTIM, st.SUMTIM / 86400.0);
  else
    out.write(kTimeStep, st.KCYC, st.ITER, st.SUMTIM, st.SUMTIM / 86400.0);

  Balance b{rs, mode, tracer != 0, tracer != 0 ? tracer : 1, tracer != 0 ? tracer : ntr};
  // Without tracers the range 1..0 is empty, so the tracer loops do nothing while volumes and
  // liquid mass are still summed.
  if (ntr == 0) b.last = 0;
  // Sums of tracers first..last, indexed from 0.
  std::vector<Sums> in_place(b.last >= b.first ? b.last - b.first + 1 : 0);
  std::vector<Sums> layer(in_place.size());
  auto slot = [&](std::vector<Sums>& v, int n) -> Sums& { return v[n - b.first]; };
  const bool balanced_si_only = b.single && is_type(rs, tracer, "SI");

  double gas = 0.0, liquid = 0.0, mass = 0.0;
  // No element loop runs for an SI tracer on its own: element 1's XTR is the fraction for the
  // whole mesh, applied to the sums left by the carrier's earlier call.
  if (balanced_si_only) {
    const double f = rs.et.XTR(1, tracer);
    slot(in_place, tracer) = Sums::carried(kept.carrier_in_place, f);
    slot(layer, tracer) = Sums::carried(kept.carrier_layer, f);
  } else {
    for (int k = 1; k <= rs.n.NEL_a; ++k) {
      // The negated comparison also skips a volume that is NaN, which would otherwise spread to
      // the sums.
      if (!(rs.elem.VOLUME(k) < 1.0e20) || !counted_name(rs, k)) continue;
      const double v = rs.elem.POROSITY(k) * rs.elem.VOLUME(k);
      const double S = secpar(rs, k, 1, 1), rho = secpar(rs, k, 1, 4);
      // A volume of 10 with porosity 0.3 gives v = 3; at S = 0.8 that is 0.6 of gas and 2.4 of
      // liquid.
      gas += (1.0 - S) * v;
      liquid += S * v;
      mass += S * v * rho;
      for (int n = b.first; n <= b.last; ++n) {
        if (is_type(rs, n, "SI")) continue;
        const double w = b.single ? b.immobile_weight(k, n, v, S) : v * S;
        b.add(slot(in_place, n), k, n, w, rho);
      }
    }
    // Totals must be complete before the carrier's sums are stored, since store() copies them.
    for (Sums& s : in_place) s.finish();
    const int carrier = rs.trc.NCOLCA;
    const bool keep_all = !b.single && rs.trc.KCOLCA == 1 && carrier >= 1 && carrier <= ntr;
    if (keep_all) slot(in_place, carrier).store(kept.carrier_in_place);

    // The layer above the bottom boundary: elements joined to a "BT" element.
    for (int j = 1; j <= rs.n.NCON; ++j) {
      const int e1 = rs.conn.IEL1(j), e2 = rs.conn.IEL2(j);
      if (e1 == 0 || e2 == 0) continue;
      const bool bt1 = rs.elem.ELEM(e1).substr(0, 2) == "BT";
      const bool bt2 = rs.elem.ELEM(e2).substr(0, 2) == "BT";
      // Exactly one end must be a BT element; the layer element is then the other end.
      if (bt1 == bt2) continue;
      const int k = bt1 ? e2 : e1;
      if (rs.elem.VOLUME(k) > 1.0e20 || !counted_name(rs, k)) continue;
      const double v = rs.elem.POROSITY(k) * rs.elem.VOLUME(k);
      const double S = secpar(rs, k, 1, 1), rho = secpar(rs, k, 1, 4);
      for (int n = b.first; n <= b.last; ++n) {
        if (is_type(rs, n, "SI")) continue;
        b.add(slot(layer, n), k, n, b.immobile_weight(k, n, v, S), rho);
      }
    }
    for (Sums& s : layer) s.finish();
    if (keep_all) {
      slot(layer, carrier).store(kept.carrier_layer);
      // The carried solutes are numbered directly after their carrier, and the fraction replaces
      // whatever their slots held. With carrier 2, NSOLCA = 3 and four tracers, slots 3 and 4 are
      // filled.
      for (int j = carrier + 1; j <= carrier + rs.trc.NSOLCA && j <= ntr; ++j) {
        const double f = rs.et.XTR(1, j);
        slot(in_place, j) = Sums::carried(kept.carrier_in_place, f);
        slot(layer, j) = Sums::carried(kept.carrier_layer, f);
      }
    }
    // A PC tracer followed by an SI tracer leaves its sums for that tracer's own call. Testing
    // tracer < ntr first keeps tracer + 1 within the tracer table.
    if (b.single && is_type(rs, tracer, "PC") && tracer < ntr && is_type(rs, tracer + 1, "SI")) {
      slot(in_place, tracer).store(kept.carrier_in_place);
      slot(layer, tracer).store(kept.carrier_layer);
    }

    out.write(kVolumes, gas, liquid);
    out.write(kLiquidMass, mass);
  }

  if (ntr > 0) {
    out.write(kTracerInPlace);
    for (int n = b.first; n <= b.last; ++n) print_block(rs, n, slot(in_place, n));
    out.write(kTracerLayer);
    for (int n = b.first; n <= b.last; ++n) print_block(rs, n, slot(layer, n));
  }
  out.write(kClose);

  // The time series gets only the total in place, not the layer's; KDATA values other than 1 and 2
  // write nothing.
  if (rs.trc.NOPRNT != 0 && rs.par.MOP(22) == 9) {
    const double t = mode != 0 ? time : st.SUMTIM;
    for (int n = b.first; n <= b.last; ++n) {
      // Tracer n uses file n - 1, so once n passes the number of files no later tracer has one
      // either.
      if (static_cast<size_t>(n) > rs.files.Plot_tracer.size()) break;
      RecordFile& f = rs.files.Plot_tracer[static_cast<size_t>(n - 1)];
      if (!f.is_open()) continue;
      const double total = slot(in_place, n).total;
      if (rs.par.KDATA == 1)
        f.write(kSeries, t, total);
      else if (rs.par.KDATA == 2)
        f.write(kSeries, t, rs.tr.FLXTOP(n), rs.tr.FLXBOT(n), total);
    }
  }
}

}  // namespace mirtal
