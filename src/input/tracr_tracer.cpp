// TRACR: the tracer record and the colloid record of each tracer, its kind
// and its place in a decay chain, its echo, and the carrier colloid of the
// solutes that travel on colloids.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/banner.h"
#include "input/tracr.h"

namespace mirtal::tracr {
namespace {

// Reads one tracer per call into the tracer table and derives what the record leaves open: the
// decay constant, the diffusion coefficient of a colloid, the daughters left in a chain.
// read_tracer must be called with n rising from 1, since it looks up parents, carrier colloids and
// the preceding tracer in entries already filled. BlockState carries the running counts and the
// open decay chain between calls. After the last tracer, find_carrier relies on the order that
// read_tracer has enforced to treat the carrier colloid and its solutes as one block.
static const Format kTracerRecord("(A5,A2,A1,6(I3),4X,5(E10.4))");
// Diameter, density and I_axess. A negative diameter asks for shrinking by decay; its magnitude is
// the size.
static const Format kColloidRecord("(2(E10.4),I2)");

// Takes NDAUGH, IDPARE, IDECSQ and NADDID in this order, while the tracer record has NADDID right
// after NDAUGH.
static const Format kTracerLines(
    "(/,T5,'Tracer #',I2,':',T20,'Name = ',A5,/,"
    "T20,'Kind = ',A2,' (Solute/Colloid)',T65,'Type = ',A1,"
    "' (Parent, Daughter, Sorbing colloid, None)',/,"
    "T20,'No of daughters    = ',I2,T65,'Parent No           = ',I2,/,"
    "T20,'Decay sequence No  = ',I2,T65,'S-Colloid Tracer No = ',I2,"
    "' (denotes colloid onto which sorbs)',/,"
    "T20,'D0     = ',1P,E12.5,' m^2/s',T65,'T(1/2) = ',1P,E12.5,' sec',/,"
    "T20,'Lambda = ',1P,E12.5,' 1/s',T65,'Mol Wt = ',1P,E12.5,' kg/kmol',/,"
    "T20,'Fraction of sorbed parent mass that remains ','sorbed as a daughter, Zeta = ',1P,E12.5,/,"
    "T20,'Reference mass fraction (solute or colloid) in',' the liquid phase X_Ref  = ',1P,E12.5,/)");
static const Format kColloidLines(
    "(T20,'Colloid Diameter d_c = ',1P,E12.5,' m',T65,'Colloid Density    = ',1P,E12.5,"
    "' kg/m^3',/)");
static const Format kShrinkLines(
    "(/,T15,'!!!!! The diameter of colloid ',A5,' decreases with time due to radioactive decay',/,"
    "T20,'The diffusion coefficient and the accessibility ',"
    "'factors for pore size exclusion into the various ','rocks are adjusted accordingly')");

static const Format kPcSizeWarning(warning_layout(
    "T2,'Tracer #',I2,' (',A5,') is a pseudocolloid ','(TRTYPE = ','\"','PC','\"',"
    "'), but decay-related size ',/,"
    "'reduction was indicated [COLDIA(',I3,') < 0]',/,"
    "T40,'The colloid diameter will remain constant',/,",
    kContinuesT41));
// For a true colloid that read_tracer does not count as radioactive; PCTYPE and ALAMDA are shown
// because they decide that.
static const Format kTcSizeWarning(warning_layout(
    "T2,'Tracer #',I2,' (',A5,') is a true colloid ','(TRTYPE = ','\"','TC','\"',"
    "'), and decay-related size ','reduction was indicated [COLDIA(',I3,') < 0]',/,"
    "T22,'However, the colloid is non-radioactive ','(PCTYPE = ',A1,', ALAMDA = ',1P,E15.8,')',/,"
    "T40,'The colloid diameter will remain constant',/,",
    kContinuesT41));

static const Format kNoXref(fatal_layout(
    "T30,'The reference concentration X_Ref of tracer ',A5,' is zero',/,"));
static const Format kBadKind(fatal_layout(
    "T23,'TRTYPE(',I2,') = ',A2,' is not one of SO (solute','), TC (true colloid) or PC (pseudo-colloid)',/,"));
static const Format kTcSorbing(fatal_layout(
    "T15,'TRTYPE(',I2,') = TC (true colloid) is ','incompatible with PCTYPE(',I2,"
    "') = S (colloid-assisted transport)',/,"));
static const Format kBadParent(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,'): PCTYPE(',I2,') = ',A1,' is incompatible with the corresponding parent',"
    "' tracer number IDPARE(',I2,') = ',I2,/,",
    kAbortedT43, kCloseC50));
static const Format kVelocityFactor(fatal_layout(
    "T28,'Tracer #',I2,' (',A5,') is a radioactive ','true colloid  (TRTYPE = ','\"','TC','\"','),',/,"
    "T21,'and decay-related effect on the velocity factor ','was indicated [I_VarFv(',I2,') < 0]',/,"
    "T27,'This is in conflict with COLDIA = ',1P,E15.8,' (must be negative)',/,",
    kAbortedT43, kCloseB50));
// Shows the three options together, since a single one that does not fit is enough to refuse the
// shrinking.
static const Format kShrinkRefused(fatal_layout(
    "T28,'Tracer #',I2,' (',A5,') is a radioactive ','true colloid  (TRTYPE = ','\"','TC','\"','),',/,"
    "T28,'and decay-related size ','reduction was indicated [COLDIA(',I3,') < 0]',/,"
    "T34,'This is in conflict with one or more of ','the following:',/,"
    "T21,'BoundB = ',A2,' (must be ','\"','DT','\"','); QConcB = ',A1,' (must be ','\"','D','\"',"
    "'); or LPLACE = ',I1,' (must be 0)',/,",
    kAbortedT43, kCloseB50));
static const Format kNoDensity(fatal_layout(
    "T39,'Tracer #',I2,' is a colloid but its density ','is <= 0',/,"));
static const Format kNoDiameter(fatal_layout(
    "T39,'Tracer #',I2,' is a colloid but its diameter ','is <= 0',/,"));
static const Format kTooManySorbing(fatal_layout(
    "T16,'The number of colloids onto which solutes are ','sorbing/sorbed NCOLSO = ',I2,"
    "' (maximum is 1)',/,",
    kAbortedT33, kCloseC51));
static const Format kParentWeight(fatal_layout(
    "T7,'The tracer ',A5,' is a parent of radioactive ','decay (',I3,' daughters), but its molecular ',"
    "'weight is not provided',/,"));
static const Format kDaughterWeight(fatal_layout(
    "T9,'The tracer ',A5,' is a daughter product of ','radioactive decay, but its molecular weight ',"
    "'is not provided',/,"));

// The first line of the banners of solutes sorbing on colloids.
#define ON_COLLOIDS                                          \
  "T19,'The tracer ',A5,' is designated as a solute ',"     \
  "'sorbing/sorbed on colloids (TRTYPE = ',A2,')',/,"
// ON_COLLOIDS consumes the name and the kind, so the calls of these banners pass those two first.
static const Format kFirstTracer(fatal_layout(
    ON_COLLOIDS
    "T11,'As such, it cannot be the first tracer ','in the input list, ',"
    "'where it must be preceded by the colloid',/,"));
static const Format kBadCarrierNumber(fatal_layout(
    ON_COLLOIDS
    "T1,'The tracer number in the input list (n = ',I2,') is in conflict with the corresponding colloid ',"
    "'tracer number NADDID(n) = ',I2,/,"
    "T46,'NADDID(n) must be >0  and <n',/,"));
static const Format kCarrierKind(fatal_layout(
    ON_COLLOIDS
    "T27,'The corresponding colloid is ',A5,', and its tracer type TRTYPE = ',A2,/,"
    "T16,'For solutes sorbing/sorbed on colloids, ','the corresponding colloid must have a TRTYPE = PC',/,"));
static const Format kCarrierRole(fatal_layout(
    ON_COLLOIDS
    "T13,'The corresponding colloid is ',A5,', its tracer type TRTYPE = ',A2,"
    "', and its descriptor PCTYPE = ',A1,/,"
    "T16,'For solutes sorbing/sorbed on colloids, ','the corresponding colloid must have a PCTYPE = S',/,"));
#undef ON_COLLOIDS

// The layout that the transport of chains and of carried solutes relies on.
static const Format kChainBroken(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') breaks the decay chain of the parent tracer #',I2,' (',A5,"
    "') with NDAUGH = ',I2,' daughters',/,"
    "T5,'The tracers after a parent must be its daughters, in chain order: ',"
    "'PCTYPE = D, IDPARE = ',I2,' and IDECSQ = ',I2,' here',/,"));
static const Format kDaughterAlone(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') is a daughter (PCTYPE = D) of tracer #',I2,"
    "', but it is not in the decay chain of that tracer',/,"
    "T5,'A daughter must follow its parent (PCTYPE = P), within the NDAUGH tracers after it',/,"));
static const Format kChainCarriedApart(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') with TRTYPE = ',A2,' is in the decay chain of tracer #',I2,"
    "' (',A5,') with TRTYPE = ',A2,/,"
    "T5,'A chain carried irreversibly on a colloid (TRTYPE = SI) moves with it as a whole: ',"
    "'all its members or none must be SI',/,"));
static const Format kChainPastEnd(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') is a parent with NDAUGH = ',I3,' daughters, but only ',I3,"
    "' tracers follow it in TRACR',/,"));
static const Format kCarriedApart(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') with TRTYPE = ',A2,' follows neither its colloid ',A5,"
    "' nor another solute with TRTYPE = ',A2,/,"
    "T5,'The solutes sorbing/sorbed on a colloid must follow it directly, ',"
    "'all with the same TRTYPE',/,"));

// Narrower than is_solute, which also accepts "SO", a solute without a carrier.
bool on_colloid(std::string_view kind) { return kind == "SC" || kind == "SI"; }

// Boltzmann's constant times (TREF + 273.16 K, in single precision), over 3 pi mu d_c
// with the viscosity of water, 0.001 Pa s.
double stokes_einstein(double tref, double diameter) {
  // With tref = 25 and a diameter of 1.0e-7 m this is 1.38e-23 * 298.16 / 9.425e-10, about
  // 4.37e-12 m^2/s.
  return 1.38e-23 * (tref + 273.1600036621094) / (0.00942477796076938 * diameter);
}

// The decay-chain layout: a parent followed by its NDAUGH daughters, each
// naming the parent and its place after it.
void check_chain(RunState& rs, BlockState& b, int n) {
  // Works on the table, not on the record: read_tracer must have corrected PCTYPE and NDAUGH
  // before the call, or a pseudocolloid read with role "P" would open a chain.
  TracerTable& t = rs.tr;
  const std::string_view role = t.PCTYPE(n);
  // Tracer n lies in an open chain. With a parent at 3 and NDAUGH = 2, chain_last is 5: tracer 4
  // must name parent 3 with IDECSQ = 1, tracer 5 with IDECSQ = 2. A new parent within this span is
  // refused too, so chains neither nest nor overlap.
  if (n <= b.chain_last) {
    const int p = b.chain_parent;
    if (role != "D" || t.IDPARE(n) != p || t.IDECSQ(n) != n - p)
      fatal(rs, kChainBroken, n, t.TRNAME(n), p, t.TRNAME(p), b.chain_last - p, p, n - p);
    // A carried chain is decayed as a whole with its carrier and is never
    // solved; a member solved on its own would grow from transforms no
    // executive makes.
    if ((t.TRTYPE(n) == "SI") != (t.TRTYPE(p) == "SI"))
      fatal(rs, kChainCarriedApart, n, t.TRNAME(n), t.TRTYPE(n), p, t.TRNAME(p), t.TRTYPE(p));
  } else if (role == "D") {
    // chain_last starts at 0, so a daughter ahead of the first parent ends up here as well.
    fatal(rs, kDaughterAlone, n, t.TRNAME(n), t.IDPARE(n));
  }
  // A parent without daughters opens no chain; the old marks may stay, as they lie behind n by
  // now.
  if (role == "P" && t.NDAUGH(n) > 0) {
    // NTRACR has to be set before the tracers are read. With NTRACR = 6, a parent at 5 has one
    // tracer after it, so NDAUGH = 2 ends the run.
    const int follow = rs.n.NTRACR - n;
    if (t.NDAUGH(n) > follow) fatal(rs, kChainPastEnd, n, t.TRNAME(n), t.NDAUGH(n), follow);
    b.chain_parent = n;
    b.chain_last = n + t.NDAUGH(n);
  }
}

}  // namespace

// Stores the record, corrects it by kind, and tests the place in the chain and behind the carrier
// last, when the entry is final. The second record of a colloid is consumed here, so on return the
// deck stands at the rock records. The returned values go on to read_rock_records and
// echo_sorption.
TracerRocks read_tracer(RunState& rs, InputState& in, BlockState& b, int n) {
  TracerTable& t = rs.tr;
  const TracerOptions& o = rs.trc;
  // read_rock_records adds to these counters, so they have to start from zero.
  t.IPHAS1(n) = 0;
  t.IPHAS2(n) = 0;
  t.ZETA(n) = 0;

  std::string name, kind, role;
  TracerRocks rocks;
  int ndaugh = 0, naddid = 0, idpare = 0, idecsq = 0;
  double d0 = 0, thalf = 0, molwt = 0, xref = 0;
  rs.files.in.read(kTracerRecord, name, kind, role, rocks.NMROCK, rocks.IDROCK, ndaugh, naddid,
                   idpare, idecsq, d0, thalf, molwt, xref);
  in.NMROCK_max = std::max(in.NMROCK_max, rocks.NMROCK);
  t.TRNAME.set(n, name);
  t.TRTYPE.set(n, kind);
  t.PCTYPE.set(n, role);
  t.NDAUGH(n) = ndaugh;
  t.NADDID(n) = naddid;
  t.IDPARE(n) = idpare;
  t.IDECSQ(n) = idecsq;
  t.D0(n) = d0;
  t.MOLWT(n) = molwt;
  t.X_Ref(n) = xref;
  // Read back, so that the tests and banners below work with what the table holds.
  name = t.TRNAME(n);
  kind = t.TRTYPE(n);
  role = t.PCTYPE(n);

  // An "SI" solute may have a zero X_Ref; find_carrier guards its division for that case.
  if (xref == 0 && kind != "SI") fatal(rs, kNoXref, name);
  if (kind != "SO" && kind != "SC" && kind != "SI" && kind != "TC" && kind != "PC")
    fatal(rs, kBadKind, n, kind);
  if (kind == "TC" && role == "S") fatal(rs, kTcSorbing, n, n);
  // A parent names itself; a daughter names an earlier tracer.
  if ((role == "P" && idpare != n) || (role == "D" && (idpare >= n || idpare < 1)))
    fatal(rs, kBadParent, n, name, n, role, n, idpare);

  // A negative half-life keeps its magnitude but switches decay off: -3600 gives THALF = 3600 and
  // ALAMDA = 0.
  if (thalf < 0) {
    t.THALF(n) = std::fabs(thalf);
    t.ALAMDA(n) = 0;
  } else if (thalf < 1.0e-6) {
    // Zero, or less than 1.0e-6 s, means no decay, with a half-life that is endless in practice.
    t.THALF(n) = 1.0e50;
    t.ALAMDA(n) = 0;
  } else {
    t.THALF(n) = thalf;
    t.ALAMDA(n) = o.XLN2 / thalf;
  }

  if (!is_solute(kind)) {
    double coldia = 0, colden = 0;
    int iaxess = 0;
    rs.files.in.read(kColloidRecord, coldia, colden, iaxess);
    // Nothing of an earlier TRACR block's diameter stays.
    t.COLDIN(n) = 0;
    t.COLDEN(n) = colden;
    t.I_axess(n) = iaxess;
    // Uses ALAMDA as set above, so a "TC" parent or daughter with a zero or negative half-life is
    // not radioactive here.
    const bool radioactive = kind == "TC" && role != "N" && t.ALAMDA(n) > 1.0e-20;
    if (radioactive && o.BoundB == "DT" && o.QConcB == "D" && o.LPLACE == 0) t.ISHRNK(n) = 1;
    // Must run while coldia still has its sign, which is dropped further down. A velocity factor
    // computed from the size (I_axess < 0) thus needs a negative diameter on the record, for
    // pseudocolloids too.
    if (coldia > 0 && iaxess < 0) fatal(rs, kVelocityFactor, n, name, n, coldia);
    if (coldia < 0) {
      if (t.ISHRNK(n) == 1) {
        // The diameter shrinks with decay during the run.
        t.COLDIN(n) = coldia;
      } else if (kind == "PC" || !radioactive) {
        if (kind == "PC")
          rs.files.out.write(kPcSizeWarning, n, name, n);
        else
          rs.files.out.write(kTcSizeWarning, n, name, n, role, t.ALAMDA(n));
        // Positive, unlike the shrinking case: echo_tracer tells the two apart by the sign of
        // COLDIN.
        t.COLDIN(n) = std::fabs(coldia);
        t.ISHRNK(n) = 1;
      } else {
        // Reached by a radioactive true colloid when BoundB, QConcB or LPLACE does not fit.
        fatal(rs, kShrinkRefused, n, name, n, o.BoundB, o.QConcB, o.LPLACE);
      }
      // From here on the magnitude counts: -2.0e-7 goes into COLDIA and the diffusion coefficient
      // as 2.0e-7.
      coldia = std::fabs(coldia);
    }
    t.COLDIA(n) = coldia;
    // Replaces the D0 of the tracer record, which has no effect for a colloid.
    t.D0(n) = stokes_einstein(o.TREF, coldia);
    // The same viscosity that is built into the constant of stokes_einstein, 3 pi times 0.001; the
    // two must change together.
    rs.trc.VISLIQ = 0.001;

    if (colden <= 0) fatal(rs, kNoDensity, n);
    // Catches a diameter of zero, which the branch for negative values lets through.
    if (coldia <= 0) fatal(rs, kNoDiameter, n);
    b.NCOLOI += 1;
    if (kind == "PC") {
      // One pseudocolloid at most may carry solutes. find_carrier depends on this, as it stops at
      // the first carrier it meets.
      if (role == "S") {
        b.NCOLSO += 1;
        if (b.NCOLSO > 1) fatal(rs, kTooManySorbing, b.NCOLSO);
      } else {
        // Whatever role was read becomes "N", and with no daughters either, the entry cannot open
        // a chain.
        t.PCTYPE.set(n, "N");
      }
      t.NDAUGH(n) = 0;
      t.MOLWT(n) = 1.0;
    } else if (role == "P") {
      b.NPAREN += 1;
      // A parent without daughters may omit its molecular weight; a daughter may not.
      if (molwt < 0.1 && ndaugh > 0) fatal(rs, kParentWeight, name, ndaugh);
    } else if (role == "D") {
      rs.trc.NDDDTR += 1;
      if (molwt < 0.1) fatal(rs, kDaughterWeight, name);
    } else {
      t.PCTYPE.set(n, "N");
      t.MOLWT(n) = 1.0;
      t.NDAUGH(n) = 0;
    }
  } else {
    t.COLDEN(n) = 0;
    b.NSOLUT += 1;
    if (role == "P") {
      // A parent with zero daughters still counts, one with a negative number does not.
      if (ndaugh >= 0) b.NPAREN += 1;
      if (molwt < 0.1 && ndaugh > 0) fatal(rs, kParentWeight, name, ndaugh);
    } else if (role == "D") {
      rs.trc.NDDDTR += 1;
      // The number of chain members after this daughter.
      t.NDAUGH(n) = t.NDAUGH(idpare) - idecsq;
      if (molwt < 0.1) fatal(rs, kDaughterWeight, name);
    } else {
      // A solute that is neither parent nor daughter ends as "N" with weight 1 and no daughters,
      // whatever its record says.
      t.PCTYPE.set(n, "N");
      b.NONDEC += 1;
      t.MOLWT(n) = 1.0;
      t.NDAUGH(n) = 0;
    }
  }

  if (on_colloid(kind)) {
    if (n == 1) fatal(rs, kFirstTracer, name, kind);
    // Has to precede the lookups below: it limits the index naddid to tracers already read.
    if (naddid <= 0 || naddid >= n) fatal(rs, kBadCarrierNumber, name, kind, n, naddid);
    if (t.TRTYPE(naddid) != "PC")
      fatal(rs, kCarrierKind, name, kind, t.TRNAME(naddid), t.TRTYPE(naddid));
    if (t.PCTYPE(naddid) != "S")
      fatal(rs, kCarrierRole, name, kind, t.TRNAME(naddid), t.TRTYPE(naddid), t.PCTYPE(naddid));
  }

  check_chain(rs, b, n);
  // With colloid 2 and solutes 3 and 4, tracer 3 passes because naddid is n - 1, tracer 4 because
  // tracer 3 has the same kind. The carried solutes thus form one unbroken block behind their
  // colloid. n - 1 is at least 1, since a carried first tracer was refused above.
  if (on_colloid(kind) && naddid != n - 1 && t.TRTYPE(n - 1) != kind)
    fatal(rs, kCarriedApart, n, name, kind, t.TRNAME(naddid), kind);
  return rocks;
}

// Shows the table after the corrections of read_tracer: the computed D0 of a colloid, for example,
// and the final PCTYPE.
void echo_tracer(RunState& rs, int n) {
  const TracerTable& t = rs.tr;
  RecordFile& out = rs.files.out;
  out.write(kTracerLines, n, t.TRNAME(n), t.TRTYPE(n), t.PCTYPE(n), t.NDAUGH(n), t.IDPARE(n),
            t.IDECSQ(n), t.NADDID(n), t.D0(n), t.THALF(n), t.ALAMDA(n), t.MOLWT(n), t.ZETA(n),
            t.X_Ref(n));
  if (t.TRTYPE(n) == "SI") return;
  if (!is_solute(t.TRTYPE(n))) out.write(kColloidLines, t.COLDIA(n), t.COLDEN(n));
  // For a colloid the sign of COLDIN decides, because ISHRNK can be 1 with a constant diameter as
  // well.
  if (t.ISHRNK(n) == 1 && t.COLDIN(n) < 0) out.write(kShrinkLines, t.TRNAME(n));
}

// Has to wait for the last tracer, as it looks from a colloid to the tracer behind it. Without
// carried solutes NCOLCA, NSOLCA and KCOLCA end as 0.
void find_carrier(RunState& rs) {
  TracerTable& t = rs.tr;
  TracerOptions& o = rs.trc;
  const int ntr = rs.n.NTRACR;
  int nc = 0;
  // Stops one short of NTRACR so that n + 1 exists; a colloid in last place carries nothing.
  for (int n = 1; n < ntr && nc == 0; ++n)
    if (t.TRTYPE(n) == "PC" && on_colloid(t.TRTYPE(n + 1))) nc = n;
  o.NCOLCA = nc;
  o.NSOLCA = 0;
  o.KCOLCA = 0;
  bool chain = false;
  if (nc != 0) {
    // The first solute settles the kind for the whole block, because read_tracer refuses a mix of
    // "SC" and "SI" behind the colloid.
    o.KCOLCA = t.TRTYPE(nc + 1) == "SI" ? 1 : 2;
    for (int m = nc; m <= ntr; ++m) {
      if (!on_colloid(t.TRTYPE(m))) continue;
      o.NSOLCA += 1;
      if (t.PCTYPE(m) == "P") chain = true;
    }
  }
  // The neutral ratio, which stays unless an "SI" decay chain is carried.
  t.XRATIO.fill(1.0);
  if (o.KCOLCA != 1 || !chain) return;
  // Carried chains decay as a whole: each member's share of its chain's start value.
  for (int m = nc + 1; m <= nc + o.NSOLCA; ++m) {
    const std::string_view role = t.PCTYPE(m);
    if (role == "P") {
      double sum = 0;
      // check_chain has placed the daughters right behind the parent. X_Ref values of 2.0e-6,
      // 1.0e-6 and 1.0e-6 sum to 4.0e-6, which gives the ratios 0.5, 0.25 and 0.25.
      for (int k = m; k <= m + std::max(t.NDAUGH(m), 0); ++k) sum += t.X_Ref(k);
      t.XREF0(m) = sum;
    } else if (role == "D") {
      // The parent has a lower number and is in the same block, so its sum is already in place.
      t.XREF0(m) = t.XREF0(t.IDPARE(m));
    } else {
      // Outside a chain the ratio comes out as 1, or as 0 for a zero X_Ref.
      t.XREF0(m) = t.X_Ref(m);
    }
    // The small addend keeps a chain whose reference values are zero from a division by zero; its
    // ratios become 0.
    t.XRATIO(m) = t.X_Ref(m) / (t.XREF0(m) + 1e-30);
  }
}

}  // namespace mirtal::tracr
