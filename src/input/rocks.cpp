// ROCKS (rock domains), RPCAP (default characteristic curves) and INDOM
// (initial conditions by domain).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/banner.h"
#include "input/deck_support.h"
#include "input/input_blocks.h"

namespace mirtal {
namespace {

static const Format kRock1("(A5,I5,7E10.4)");
static const Format kRock2("(9E10.4)");
static const Format kCurve("(I5,5X,7E10.4)");
static const Format kIndomName("(A5,3I2)");
static const Format kIndomValues("(4E20.13)");

static const Format kDomain(
    "(/,' DOMAIN NO.',I3,'   MATERIAL NAME -- ',A5,/,"
    "T5,'Immobile Sw =',1P,E11.4,',  Fracture por. =',1P,E11.4,"
    "',  Pore diameter d_p =',1P,E11.4,' m',',  St. Deviation of LN(d_p) = ',1P,E11.4,' (*)')");
static const Format kPorosityNotice(
    "(/,T5,7('=>'),' The rock/soil ',A5,' has a porosity PHI = ',F6.4,"
    "' > 2.  Dispersivities and ',' tortuosity are ALL reset to 0  !!!!!')");
static const Format kFootnote(
    "(/,T1,'(*): If >0, it is used to determine the colloid ',"
    "'accessibility factor based on the corresponding ','log-normal pore-size distribution',/)");
static const Format kTooManyRocks(fatal_layout(
    "T15,'The number of input rock types NM = ',I4,"
    "' exceeds the maximum declared number NROKMX = ',I4,/,",
    kAbortedT43, kCloseC50));
static const Format kTooManyDomains(fatal_layout(
    "T15,'The number of INDOM domains = ',I6,"
    "' exceeds the maximum declared number NROKMX = ',I6,/,"));
static const Format kTooManyDomainTracers(fatal_layout(
    "T15,'The number of tracers = ',I4,' of INDOM domain ','\"',A5,'\"',"
    "' exceeds the maximum allowable number NTRCMX = ',I4,/,"));

// One rock domain while its records are read: stored only when it fits the table.
struct Rock {
  std::string MAT;
  double DROK = 0, POR = 0, PER[3] = {0, 0, 0}, CONDUCTIVITY = 0, HEATCAP = 0;
  double COMPR = 0, EXPAN = 0, RKVAL3 = 0, TAUFAC = 0, RKVAL5 = 0, SWIMM = 0, PORDIA = 0,
         FRPOR = 0, SIGLNDP = 0, XMULNDP = 0;
  int KRPTYP = 0, KCPTYP = 0;
  std::array<double, 7> RP{}, PCPAR{};
};

// What rock r holds now: a domain that does not redefine a value keeps it.
void load(const RockTable& t, int r, Rock& k) {
  k.DROK = t.DROK(r);
  k.POR = t.POR(r);
  for (int i = 0; i < 3; ++i) k.PER[i] = t.PER(i + 1, r);
  k.CONDUCTIVITY = t.CONDUCTIVITY(r);
  k.HEATCAP = t.HEATCAP(r);
  k.COMPR = t.COMPR(r);
  k.EXPAN = t.EXPAN(r);
  k.RKVAL3 = t.RKVAL3(r);
  k.TAUFAC = t.TAUFAC(r);
  k.RKVAL5 = t.RKVAL5(r);
  k.SWIMM = t.SWIMM(r);
  k.PORDIA = t.PORDIA(r);
  k.FRPOR = t.FRPOR(r);
  k.SIGLNDP = t.SIGLNDP(r);
  k.XMULNDP = t.XMULNDP(r);
  k.KRPTYP = t.KRPTYP(r);
  k.KCPTYP = t.KCPTYP(r);
  for (int i = 0; i < 7; ++i) {
    k.RP[i] = t.RP(i + 1, r);
    k.PCPAR[i] = t.PCPAR(i + 1, r);
  }
}

void store(RockTable& t, int r, const Rock& k) {
  t.MAT.set(r, k.MAT);
  t.DROK(r) = k.DROK;
  t.POR(r) = k.POR;
  for (int i = 0; i < 3; ++i) t.PER(i + 1, r) = k.PER[i];
  t.CONDUCTIVITY(r) = k.CONDUCTIVITY;
  t.HEATCAP(r) = k.HEATCAP;
  t.COMPR(r) = k.COMPR;
  t.EXPAN(r) = k.EXPAN;
  t.RKVAL3(r) = k.RKVAL3;
  t.TAUFAC(r) = k.TAUFAC;
  t.RKVAL5(r) = k.RKVAL5;
  t.SWIMM(r) = k.SWIMM;
  t.PORDIA(r) = k.PORDIA;
  t.FRPOR(r) = k.FRPOR;
  t.SIGLNDP(r) = k.SIGLNDP;
  t.XMULNDP(r) = k.XMULNDP;
  t.KRPTYP(r) = k.KRPTYP;
  t.KCPTYP(r) = k.KCPTYP;
  for (int i = 0; i < 7; ++i) {
    t.RP(i + 1, r) = k.RP[i];
    t.PCPAR(i + 1, r) = k.PCPAR[i];
  }
  t.XINDOM(1, r) = 0.0;
}

}  // namespace

// Reads one domain per pass until a blank name, corrects its values, then stores and lists it.
// Rows follow the deck order, so NM of the pass is also the row number.
void ROCKS_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  RecordFile& out = rs.files.out;
  RockTable& t = rs.rock;
  const int64_t room = rs.dims.NROKMX;

  Rock k;
  int NM = 1;
  for (;; ++NM) {
    std::string name;
    int count = 0;
    double r1[7];
    deck.read(kRock1, name, count, r1[0], r1[1], r1[2], r1[3], r1[4], r1[5], r1[6]);
    if (is_blank(name)) break;

    // A fresh Rock keeps the values of the domain before out of one beyond the table, which has no
    // row to load.
    k = Rock{};
    if (NM <= room) load(t, NM, k);
    k.MAT = name;
    k.DROK = r1[0];
    k.POR = r1[1];
    for (int i = 0; i < 3; ++i) k.PER[i] = r1[2 + i];
    k.CONDUCTIVITY = r1[5];
    k.HEATCAP = r1[6];
    // Unlike RKVAL3 or the curve parameters, these are not inherited from the old row; they stay
    // zero unless a later record fills them.
    k.COMPR = k.EXPAN = k.TAUFAC = 0;
    k.KRPTYP = k.KCPTYP = 0;

    const bool special = name == "REFCO" || name == "SEED ";
    // An ordinary domain has its second record read even when its count is 0; the two special
    // names may go without it.
    if (!special) count = std::max(count, 1);
    if (count >= 1) {
      k.XMULNDP = 0;
      deck.read(kRock2, k.COMPR, k.EXPAN, k.RKVAL3, k.TAUFAC, k.RKVAL5, k.SWIMM, k.PORDIA, k.FRPOR,
                k.SIGLNDP);
      // A negative PORDIA with a nonzero deviation marks a log-normal pore size: -1.0E-6 with 0.5
      // becomes 1.0E-6, and XMULNDP becomes its natural logarithm, about -13.8. Otherwise SIGLNDP
      // is zeroed, so after this record a nonzero deviation goes with a logarithm that was set.
      if (k.PORDIA < 0 && std::fabs(k.SIGLNDP) > 1.0e-10) {
        k.PORDIA = std::fabs(k.PORDIA);
        k.XMULNDP = std::log(k.PORDIA);
      } else {
        k.SIGLNDP = 0;
      }
    }
    double p = k.POR;
    // The special names are exempt because their porosity field is handed to TREF below and must
    // arrive there unchanged.
    const bool porosity_reset = p > 2.0 && !special;
    if (porosity_reset) {
      k.POR = 1.0;
      k.FRPOR = 1.0;
      k.TAUFAC = 0;
      p = 1.0;
    }
    // Comes after the reset, so p is already the corrected porosity: POR 0.35 with FRPOR 0 gives
    // an FRPOR of 0.35.
    if (k.FRPOR <= 0 || k.FRPOR > 1.0) k.FRPOR = p;
    if (k.SWIMM > 1.0 || k.SWIMM < 0) k.SWIMM = 0;
    if (special) {
      rs.trc.TREF = p;
      k.FRPOR = 0;
    }
    // With a smaller count both type codes stay 0, while RP and PCPAR keep what the row held.
    if (count >= 2) {
      deck.read(kCurve, k.KRPTYP, k.RP);
      deck.read(kCurve, k.KCPTYP, k.PCPAR);
    }
    // Domains beyond the table's room are read and counted, never stored.
    if (NM <= room) store(t, NM, k);

    out.write(kDomain, NM, k.MAT, k.SWIMM, k.FRPOR, k.PORDIA, k.SIGLNDP);
    if (porosity_reset) out.write(kPorosityNotice, k.MAT, r1[1]);
  }
  // The blank record was counted too: three domains leave the loop with NM at 4.
  --NM;
  // Tested only after the whole block is read, so the message can give the full number of domains.
  if (NM > room) {
    capacity_fatal(rs, "NROKMX", kTooManyRocks, NM, room);
  }
  rs.n.NM = NM;
  out.write(kFootnote);
}

void RPCAP_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  int kr = 0, kc = 0;
  std::array<double, 7> rp{}, cp{};
  deck.read(kCurve, kr, rp);
  deck.read(kCurve, kc, cp);
  rs.rock.KRPDEF = kr;
  rs.rock.KCPDEF = kc;
  for (int i = 0; i < 7; ++i) {
    rs.rock.RPDEF(i + 1) = rp[i];
    rs.rock.CPDEF(i + 1) = cp[i];
  }
}

// The size of in.indom numbers the domains, so entry d - 1 of that list and row d of XIND1 to
// XIND3 belong together.
void INDOM_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  RockTracerTable& rt = rs.rt;
  std::vector<double> x1, x2, x3;
  for (;;) {
    std::string name;
    int n = 0;
    deck.read(kIndomName, name, n);
    if (is_blank(name)) return;

    // The largest of the three counts decides how much is read: 0 on the record, with ITRACR 2 and
    // NTRACR 3, means three values in each list.
    const int ntr = std::max({n, in.ITRACR, rs.n.NTRACR});
    in.KTRACR = ntr;
    const int64_t d = static_cast<int64_t>(in.indom.size()) + 1;
    // Both limits are tested before the tracer values are read, so no row or column beyond the
    // declared dimensions is written.
    if (ntr > rs.dims.NTRCMX)
      capacity_fatal(rs, "NTRCMX", kTooManyDomainTracers, ntr, name, rs.dims.NTRCMX);
    if (d > rs.dims.NROKMX) capacity_fatal(rs, "NROKMX", kTooManyDomains, d, rs.dims.NROKMX);

    IndomEntry e;
    e.name = name;
    deck.read(kIndomValues, e.value);
    if (ntr != 0) {
      x1.assign(ntr, 0.0);
      x2.assign(ntr, 0.0);
      x3.assign(ntr, 0.0);
      // Each list starts on a new record of four values: five tracers take two records per list,
      // six in all.
      deck.read(kIndomValues, x1);
      deck.read(kIndomValues, x2);
      deck.read(kIndomValues, x3);
      for (int k = 1; k <= ntr; ++k) {
        rt.XIND1(d, k) = x1[k - 1];
        rt.XIND2(d, k) = x2[k - 1];
        rt.XIND3(d, k) = x3[k - 1];
      }
    }
    in.indom.push_back(e);
    in.ic_flag = 1;
  }
}

}  // namespace mirtal
