// TRACR: the rock records of each tracer (sorption or filtration model,
// dispersivities, colloid factors, rocks sharing the values, the pseudo-rock
// of a solute sorbing on a colloid), the default-rock rules and their echo.
#include <algorithm>
#include <string>
#include <vector>

#include "common/banner.h"
#include "input/tracr.h"

namespace mirtal::tracr {
namespace {

// Fills one tracer's column of the rock tables from its rock records and prints it back.
// read_rock_records sets non-sorbing defaults and stores the records as read; a second pass checks
// them against the tracer's kind, clears unused parameters and copies the result to the rocks that
// share it. Rocks still unset then take the values of rock IDROCK. ISRTRK, ISRTK2, ISRTK3 and
// IRSAME are indexed without the tracer, so they describe one tracer at a time: echo_sorption for
// tracer n must run before the rock records of the next tracer are read.
static const Format kSorptionRecord("(I3,1X,I1,I1,1X,I3,7(E10.4))");
// A colloid reads this record in full; a solute takes its first three values (a_L, a_T, XFERMI)
// and leaves the rest.
static const Format kDispersionRecord("(6(E10.4),1X,I1,1X,I1,I2)");
// Sixteen rock numbers fit on a record and the format starts over for longer lists: 20 sharing
// rocks take two records, 16 and 4.
static const Format kSharingRecords("(16(I5))");
static const Format kPseudoRockRecord("(I1,4X,7(E10.4))");

static const Format kNonSorbing(
    "(T20,'Tracer ',A5,' is considered non-sorbing ','(Kd = 0 for all rocks/soils)')");
static const Format kNmrockLines(
    "(T10,'NMROCK = ',I2,' (# of rocks for which sorption info is provided)',/,"
    "T10,'IDROCK = ',I2,' (Rock number for default sorption properties -',"
    "' Linear equilibrium if IDROCK =< 0 or > nnrkmx)')");
static const Format kPseudoRockLine(
    "(/,T15,'!!!!! The following pseudo-rock #',I3,' denotes ','the colloid ',A5,"
    "' onto which the solute ','tracer ',A5,' sorbs')");
static const Format kSharingHead("(T20,'The following rocks have the same properties:')");
// The group repeats for long lists, so 30 rocks print as a line of 25 and a line of 5.
static const Format kSharingRocks("((T20,25(I3,1X)))");
static const Format kDispersivity(
    "(T25,' a_L = ',1P,E10.3,' m     ',9X,' a_T = ',1P,E10.3,' m     ',/,"
    "T25,' Transfer coefficient between mobile and',' immobile water fractions = ',1P,E10.3)");
static const Format kSurfaceDiffusion(
    "(T26,'Surface diffucion coefficient',T58,' Ds  = ',1P,E10.3,' m^2/s',/)");
static const Format kColloidFactors(
    "(T25,' f_V = ',1P,E10.3,'       ',9X,' a_c = ',1P,E10.3,'       ',9X,/,"
    "T25,' d_p = ',1P,E10.3,' m     ',9X,' f_c = ',1P,E10.3,'       ',"
    "' (colloid accessibility factor)',/,"
    "T25,' Model number of primary kinetic colloid',' filtration   = ',I1,' (1 to 6)',/,"
    "T25,' Model number of secondary kinetic colloid',' filtration = ',I1,' (0 to 6)',/)");
static const Format kColloidTransfer(
    "(T25,' Transfer coefficient between mobile and',' immobile water fraction on colloid = ',"
    "1P,E10.3)");
static const Format kAllOther(
    "(T15,'  ---->  All other rocks/soils have the',' properties of rock #',I3)");

// The model lines, each after T15,'Rock #',I3.
#define ROCK "(T15,'Rock #',I3,"
// ROCK opens these layouts, so write_model passes the rock number first, then the parameters in
// the order of the text. For model 4 and some kinetics of model 9 that is not their order in
// SORPAR.
static const Format kModel1(ROCK "': Linear Equilibrium Sorption,    ',' Kd  = ',1P,E10.3,' m^3/kg')");
static const Format kModel2(ROCK "': Langmuir Equilibrium Sorption,  ',' K1  = ',1P,E10.3,' m^3/kg',"
                            "5X,' K2  = ',1P,E10.3,' m^3/kg')");
static const Format kModel3(ROCK "': Freundlich Equilibrium Sorption,',' KF  = ',1P,E10.3,' m^3/kg',"
                            "5X,'  n  = ',1P,E10.3)");
static const Format kModel4(ROCK "': Linear Kinetic Sorption,        ',' Kd  = ',1P,E10.3,' m^3/kg',"
                            "5X,' k   = ',1P,E10.3,' 1/s   ',' del = ',1P,E10.3)");
static const Format kModel5(ROCK "': Langmuir Kinetic Sorption,  ',' K1  = ',1P,E10.3,' m^3/kg',"
                            "5X,' K2  = ',1P,E10.3,' m^3/kg',5X,' kL  = ',1P,E10.3,' 1/s   ')");
static const Format kModel6(ROCK "': Freundlich Kinetic Sorption,',' KF  = ',1P,E10.3,' m^3/kg',"
                            "5X,'  n  = ',1P,E10.3,12X,' kf  = ',1P,E10.3,' 1/s   ')");
static const Format kModel7(ROCK "': Kinetic Chemical Sorption',' Kc  = ',1P,E10.3,' m^3/kg',"
                            "5X,' kc  = ',1P,E10.3,' 1/s   ')");
static const Format kModel8(ROCK "': Linear Equilibrium Filtration,  ',' Ks  = ',1P,E10.3,' m^3/kg')");
// Model 9 has four layouts because the use of its parameters depends on KCOMOD: 1 prints this one,
// 2 the k+ and k- pair, 3 and 4 an efficiency, 5 and 6 the del value alone.
static const Format kModel9Rate(ROCK "': Linear Kinetic Filtration,  ',' Ks  = ',1P,E10.3,' m^3/kg',"
                                "5X,' k   = ',1P,E10.3,' 1/s   ',5X,' del = ',1P,E10.3)");
static const Format kModel9Rates(ROCK "': Linear Kinetic Filtration,  ',' k+  = ',1P,E10.3,' m^3/kg',"
                                 "5X,' k-  = ',1P,E10.3,' 1/s   ')");
static const Format kModel9Efficiency(ROCK "': Linear Kinetic Filtration,  ',' e   = ',1P,E10.3,"
                                      "' 1/m   ',5X,' del = ',1P,E10.3,"
                                      "' (>0: k- (1/s); <0: the k-/k+ ratio)')");
static const Format kModel9Release(ROCK "': Linear Kinetic Filtration,  ',' del = ',1P,E10.3,"
                                   "' (>0: k- (1/s); <0: the k-/k+ ratio)')");
#undef ROCK

static const Format kTooManyRockRecords(fatal_layout(
    "T14,'The number of rocks/soils with for which Kd ','values are provided exceeds the maximum',/,",
    kAbortedT33, kCloseB33));
static const Format kSecondaryOnColloid(fatal_layout(
    "T27,'Tracer #',I2,' (',A5,') is a solute sorbing on','colloids (TRTYPE = ','\"','SC','\"',')',/,"
    "T21,'Secondary sorption is unsupported in this case ','- Reset NSORTP(',I3,',',I2,',2) = 0',/,",
    kAbortedT33, kCloseB32));
static const Format kNoPoreDiameter(fatal_layout(
    "T12,'Tracer #',I2,' (',A5,') is a colloid, but rock',' #',I3,' has a pore diameter PORDIA =',"
    "1P,E11.4,/,"));
// The carrier is named as well, through NADDID(n), which read_tracer has limited to 1 to n - 1 for
// such a solute.
static const Format kPseudoRockModel(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') sorbing onto colloid ',A5,' has a conflict between TRTYPE = ',A2,"
    "' and NSORTP(',I3,',1) = ',I2,/,"));
// The rock number goes in twice, as the domain and as the index of NSORTP.
static const Format kPrimaryModel(fatal_layout(
    "T10,'Tracer #',I2,' (',A5,') in domain # ',I3,' has a conflict between TRTYPE = ',A2,"
    "' and NSORTP(',I3,',1) = ',I2,/,"));
static const Format kPrimaryKinetics(fatal_layout(
    "T7,'Tracer #',I2,' (',A5,') in domain # ',I3,' has a colloid filtr. kinetic model',"
    "' indicator KCOMOD(',I3,',1) = ',I2,/,"));
static const Format kSecondaryModel(fatal_layout(
    "T10,'Tracer #',I2,' (',A5,') in domain # ',I3,' has a conflict between TRTYPE = ',A2,"
    "' and NSORTP(',I3,',2) = ',I2,/,"));
static const Format kSecondaryKinetics(fatal_layout(
    "T7,'Tracer #',I2,' (',A5,') in domain # ',I3,' has a colloid filtr. kinetic model',"
    "' indicator KCOMOD(',I3,',2) = ',I2,/,"));
// Rock numbers index the rock tables: they must name a slot of them.
static const Format kBadRockNumber(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') names rock # ',I6,' on a sorption or sharing record;',"
    "' rock numbers must lie in 1 to ',I6,/,"));
static const Format kBadSharingCount(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,'): rock # ',I3,' shares its properties with ',I6,' rocks;',"
    "' at most NROKMX = ',I6,' can be listed',/,"));


// Copies every sorption, dispersion and colloid value of rock `from` to rock `to` (tracer n).
void copy_rock(RockTracerTable& rt, int n, int from, int to) {
  // Index 1 is the primary model and 2 the secondary. SORPAR holds three parameters for each: 1 to
  // 3 and 4 to 6.
  for (int k = 1; k <= 2; ++k) {
    rt.NSORTP(to, n, k) = rt.NSORTP(from, n, k);
    rt.KCOMOD(to, n, k) = rt.KCOMOD(from, n, k);
  }
  for (int k = 1; k <= 6; ++k) rt.SORPAR(to, n, k) = rt.SORPAR(from, n, k);
  rt.DS(to, n) = rt.DS(from, n);
  rt.A_L(to, n) = rt.A_L(from, n);
  rt.A_T(to, n) = rt.A_T(from, n);
  rt.XFERMI(to, n) = rt.XFERMI(from, n);
  // COVLFA and F_C go over as found for the pore diameter of rock `from`; they are not computed
  // again for rock `to`.
  rt.COVLFA(to, n) = rt.COVLFA(from, n);
  rt.A_C(to, n) = rt.A_C(from, n);
  rt.F_C(to, n) = rt.F_C(from, n);
}

// Langmuir and Freundlich models, at equilibrium (2, 3) and kinetic (5, 6).
bool non_linear(int model) { return model == 2 || model == 3 || model == 5 || model == 6; }

// The parameters of a model that it does not use are cleared, and its
// switches made 0 or 1. p points at the first of the model's three.
void normalise(int model, int kinetics, double* p) {
  if (model == 1 || model == 8) p[1] = p[2] = 0;
  if (model == 2 || model == 3) p[2] = 0;
  // The second parameter of model 4 is a switch read as a real number: 0.5 becomes 1, while 1.0e-6
  // lies within the tolerance and becomes 0.
  if (model == 4) p[1] = (p[1] < -1.0e-5 || p[1] > 1.0e-5) ? 1.0 : 0.0;
  // Model 7 takes no switch from the deck; whatever was read in the second place becomes 1.
  if (model == 7) p[1] = 1.0;
  // The filtration coefficient of these kinetics is computed during the run.
  if (model == 9 && kinetics >= 3 && kinetics <= 6) p[0] = 0;
}

// p points at three parameters: the caller passes p for the primary model and p + 3 for the
// secondary one. A model without a case here prints nothing.
void write_model(RecordFile& out, int q, int model, int kinetics, const double* p) {
  switch (model) {
    case 1: out.write(kModel1, q, p[0]); break;
    case 2: out.write(kModel2, q, p[0], p[1]); break;
    case 3: out.write(kModel3, q, p[0], p[1]); break;
    // Kd, then the rate k from the third place, then del from the second, to match the text of
    // kModel4.
    case 4: out.write(kModel4, q, p[0], p[2], p[1]); break;
    case 5: out.write(kModel5, q, p[0], p[1], p[2]); break;
    case 6: out.write(kModel6, q, p[0], p[1], p[2]); break;
    case 7: out.write(kModel7, q, p[0], p[2]); break;
    case 8: out.write(kModel8, q, p[0]); break;
    case 9:
      if (kinetics == 1) out.write(kModel9Rate, q, p[0], p[2], p[1]);
      // k+ and k- as the filtration term takes them.
      else if (kinetics == 2) out.write(kModel9Rates, q, p[0], p[1]);
      else if (kinetics == 3 || kinetics == 4) out.write(kModel9Efficiency, q, p[2], p[1]);
      else if (kinetics == 5 || kinetics == 6) out.write(kModel9Release, q, p[1]);
      break;
    default: break;
  }
}

// Prints the sharing list that the latest read_rock_records left for rock q. A negative count
// gives the heading alone; the early return also keeps it from the conversion to size_t, where -1
// would become a huge length.
void write_sharing(RunState& rs, int q) {
  const int count = rs.rock.ISRTK2(q);
  rs.files.out.write(kSharingHead);
  if (count <= 0) return;
  std::vector<int> rocks(static_cast<size_t>(count));
  for (int j = 1; j <= count; ++j) rocks[static_cast<size_t>(j - 1)] = rs.rock.IRSAME(j, q);
  rs.files.out.write(kSharingRocks, rocks);
}

}  // namespace

// The deck order is fixed: for each of the NMROCK rocks a sorption record, a dispersion record
// and, if rocks share it, the sharing records; after them the pseudo-rock record of an "SC"
// solute. Checking and normalising wait for the second pass, which copies a rock's values to its
// sharing rocks only once they are final.
void read_rock_records(RunState& rs, const InputState& in, BlockState& b, int n,
                       const TracerRocks& t) {
  RecordFile& deck = rs.files.in;
  RockTable& rock = rs.rock;
  RockTracerTable& rt = rs.rt;
  TracerTable& tr = rs.tr;
  const int nrokmx = static_cast<int>(rs.dims.NROKMX);
  const std::string kind(tr.TRTYPE(n));
  const std::string name(tr.TRNAME(n));
  const bool solute = is_solute(kind);
  const bool sc = kind == "SC";

  // Strictly below NROKMX: with 10 slots at most 9 records are accepted.
  if (t.NMROCK >= nrokmx) fatal(rs, kTooManyRockRecords);
  // The reset covers rocks that no record names, because the default rule at the end may leave
  // them as they are: linear equilibrium sorption with Kd = 0, and factors of 1.
  for (int r = 1; r <= nrokmx; ++r) {
    rt.NSORTP(r, n, 1) = 1;
    rt.NSORTP(r, n, 2) = 0;
    rt.KCOMOD(r, n, 1) = 0;
    rt.KCOMOD(r, n, 2) = 0;
    for (int k = 1; k <= 6; ++k) rt.SORPAR(r, n, k) = 0;
    rt.DS(r, n) = 0;
    rt.A_L(r, n) = 0;
    rt.A_T(r, n) = 0;
    rt.XFERMI(r, n) = 1.0;
    rt.COVLFA(r, n) = 1.0;
    rt.A_C(r, n) = 0;
    rt.F_C(r, n) = 1.0;
    // These two belong to the rock, not to the tracer. Without the reset, the sharing counts and
    // marks of the previous tracer would act on this one.
    rock.ISRTK2(r) = 0;
    rock.ISRTK3(r) = 0;
  }
  // For "SI" the NMROCK of the tracer record is ignored and no rock record is read; the defaults
  // above stand.
  if (kind == "SI" || t.NMROCK <= 0) return;

  // The last slot holds the sorption of an "SC" solute on its colloid.
  const int last_rock = sc ? nrokmx - 1 : nrokmx;
  auto check_rock = [&](int r) {
    if (r < 1 || r > last_rock) fatal(rs, kBadRockNumber, n, name, r, last_rock);
  };

  for (int k = 1; k <= t.NMROCK; ++k) {
    int r = 0, primary = 0, secondary = 0, shared = 0;
    double p[6] = {0, 0, 0, 0, 0, 0};
    double ds = 0;
    deck.read(kSorptionRecord, r, primary, secondary, shared, p[0], p[1], p[2], p[3], p[4], p[5],
              ds);
    // Has to come before r is first used as an index.
    check_rock(r);
    // Bounds the list that goes into IRSAME below. A count of zero or less means that no sharing
    // record is read.
    if (shared > nrokmx) fatal(rs, kBadSharingCount, n, name, r, shared, nrokmx);
    rock.ISRTRK(k) = r;
    rt.NSORTP(r, n, 1) = primary;
    rt.NSORTP(r, n, 2) = secondary;
    rock.ISRTK2(r) = shared;
    for (int j = 1; j <= 6; ++j) rt.SORPAR(r, n, j) = p[j - 1];
    rt.DS(r, n) = ds;
    if (sc && secondary != 0) fatal(rs, kSecondaryOnColloid, n, name, r, n);

    if (!solute) {
      // PORDIA is the divisor of the size ratio below, so a value of zero or less ends the run
      // first, whatever I_axess says.
      if (rock.PORDIA(r) <= 0) fatal(rs, kNoPoreDiameter, n, name, r, rock.PORDIA(r));
      double al = 0, at = 0, xfermi = 0, covlfa = 0, ac = 0, fc = 0;
      int kc1 = 0, kc2 = 0;
      deck.read(kDispersionRecord, al, at, xfermi, covlfa, ac, fc, kc1, kc2);
      rt.A_L(r, n) = al;
      rt.A_T(r, n) = at;
      rt.XFERMI(r, n) = xfermi;
      rt.COVLFA(r, n) = covlfa;
      rt.A_C(r, n) = ac;
      rt.F_C(r, n) = fc;
      rt.KCOMOD(r, n, 1) = kc1;
      rt.KCOMOD(r, n, 2) = kc2;
      if (tr.I_axess(n) < 0) {
        // x is the colloid diameter over the pore diameter. With x = 0.2 the factor is 1 + 0.2 -
        // 0.02 = 1.18, in place of the value read. It peaks at 1.5 for x = 1; above x = 2 it drops
        // below 1.
        const double x = tr.COLDIA(n) / rock.PORDIA(r);
        rt.COVLFA(r, n) = 1.0 + x - x * x / 2.0;
      }
    } else {
      double al = 0, at = 0, xfermi = 0;
      deck.read(kDispersionRecord, al, at, xfermi);
      rt.A_L(r, n) = al;
      rt.A_T(r, n) = at;
      rt.XFERMI(r, n) = xfermi;
    }
    if (shared > 0) {
      std::vector<int> same(static_cast<size_t>(shared));
      deck.read(kSharingRecords, same);
      // The whole list is checked before IRSAME is filled, because copy_rock later uses these
      // numbers as indexes.
      for (int q : same) check_rock(q);
      for (int j = 1; j <= shared; ++j) rock.IRSAME(j, r) = same[static_cast<size_t>(j - 1)];
    }
    // A coefficient outside the range above 0 up to 1 falls back to 1. This test must stay ahead
    // of the next line: after it, the zero set for "REFCO" and "SEED " rocks would be turned back
    // into 1.
    if (rt.XFERMI(r, n) > 1.0 || rt.XFERMI(r, n) <= 0) rt.XFERMI(r, n) = 1.0;
    if (rock.MAT(r) == "REFCO" || rock.MAT(r) == "SEED ") rt.XFERMI(r, n) = 0;
  }

  if (sc) {
    int model = 0;
    double p1 = 0, p2 = 0, p3 = 0, xfermi = 0;
    deck.read(kPseudoRockRecord, model, p1, p2, p3, xfermi);
    const int q = nrokmx;
    rt.NSORTP(q, n, 1) = model;
    rt.SORPAR(q, n, 1) = p1;
    rt.SORPAR(q, n, 2) = p2;
    rt.SORPAR(q, n, 3) = p3;
    rt.XFERMI(q, n) = (xfermi > 1.0 || xfermi <= 0) ? 1.0 : xfermi;
    if (model < 1 || model > 7)
      fatal(rs, kPseudoRockModel, n, name, tr.TRNAME(tr.NADDID(n)), kind, q, model);
    // The slot has no secondary model and no sharing rocks. The mark of 1 makes the default rule
    // at the end pass it by; otherwise rock IDROCK would overwrite the sorption on the colloid.
    rt.NSORTP(q, n, 2) = 0;
    rock.ISRTK2(q) = 0;
    rock.ISRTK3(q) = 1;
  }

  for (int k = 1; k <= t.NMROCK; ++k) {
    const int r = rock.ISRTRK(k);
    const int P = rt.NSORTP(r, n, 1), S = rt.NSORTP(r, n, 2);
    const int kc1 = rt.KCOMOD(r, n, 1), kc2 = rt.KCOMOD(r, n, 2);
    if (!solute) {
      // DS is kept for solutes alone; in the same way a solute loses A_C and gets neutral COVLFA
      // and F_C below.
      rt.DS(r, n) = 0;
      if (rt.F_C(r, n) < 0 || rt.F_C(r, n) > 1.0) rt.F_C(r, n) = 1.0;
      // Also catches a factor computed from I_axess: x = 3 gives 1 + 3 - 4.5 = -0.5, so 1.0 is
      // stored.
      if (rt.COVLFA(r, n) < 1.0 || rt.COVLFA(r, n) > 1.5) rt.COVLFA(r, n) = 1.0;
      // A non-zero SIGLNDP replaces the F_C of the deck by the result of the ACCFAC stage, so that
      // stage must be present for such a rock.
      if (rock.SIGLNDP(r) != 0) {
        if (!in.stages.ACCFAC)
          stop_not_supported(rs, "ACCFAC", "the colloid accessibility factor (ACCFAC)");
        // Colloids wider than every pore integrate to a small negative share.
        rt.F_C(r, n) = std::clamp(in.stages.ACCFAC(rs, tr.COLDIA(n), r), 0.0, 1.0);
      }
      if (P != 8 && P != 9) fatal(rs, kPrimaryModel, n, name, r, kind, r, P);
      // KCOMOD is tested for model 9 alone, the one whose parameters depend on it.
      if (P == 9 && (kc1 < 1 || kc1 > 6)) fatal(rs, kPrimaryKinetics, n, name, r, r, kc1);
      if (S != 0 && S != 8 && S != 9) fatal(rs, kSecondaryModel, n, name, r, kind, r, S);
      if (S == 9 && (kc2 < 1 || kc2 > 6)) fatal(rs, kSecondaryKinetics, n, name, r, r, kc2);
    } else {
      rt.A_C(r, n) = 0;
      rt.COVLFA(r, n) = 1.0;
      rt.F_C(r, n) = 1.0;
      // A solute needs a primary model; the secondary one may be 0, for none.
      if (P < 1 || P > 7) fatal(rs, kPrimaryModel, n, name, r, kind, r, P);
      if (S < 0 || S > 7) fatal(rs, kSecondaryModel, n, name, r, kind, r, S);
    }

    double p[6];
    for (int j = 1; j <= 6; ++j) p[j - 1] = rt.SORPAR(r, n, j);
    // Model 0 passes through normalise unchanged, so stray numbers on the record are cleared here.
    if (S == 0) p[3] = p[4] = p[5] = 0;
    normalise(P, kc1, p);
    normalise(S, kc2, p + 3);
    for (int j = 1; j <= 6; ++j) rt.SORPAR(r, n, j) = p[j - 1];

    // Counted per record: a rock with models 2 and 5 adds 2 to NONLIN and 1 each to IPHAS1 and
    // IPHAS2. Rocks that merely share the values add nothing.
    if (non_linear(P)) b.NONLIN += 1;
    if (non_linear(S)) b.NONLIN += 1;
    // Leaves out the linear equilibrium models 1 and 8; Langmuir and Freundlich equilibrium count
    // along with the kinetic models.
    if (P > 1 && P != 8) tr.IPHAS1(n) += 1;
    if (S > 1 && S != 8) tr.IPHAS2(n) += 1;

    rock.ISRTK3(r) = 1;
    for (int j = 1; j <= rock.ISRTK2(r); ++j) {
      const int q = rock.IRSAME(j, r);
      copy_rock(rt, n, r, q);
      rock.ISRTK3(q) = 1;
    }
  }

  for (int r = 1; r <= nrokmx; ++r) {
    if (rock.ISRTK3(r) == 1) continue;
    // With NROKMX = 5, one record for rock 2 shared with rock 4, and IDROCK = 2, rocks 1, 3 and 5
    // receive the values of rock 2. An IDROCK outside 1 to NROKMX leaves them with Kd = 0.
    if (t.IDROCK >= 1 && t.IDROCK <= nrokmx) copy_rock(rt, n, t.IDROCK, r);
  }
}

// Prints from the tables, so the lines show the values after defaults, resets and normalise, not
// those of the deck.
void echo_sorption(RunState& rs, int n, const TracerRocks& t) {
  RecordFile& out = rs.files.out;
  const RockTracerTable& rt = rs.rt;
  const TracerTable& tr = rs.tr;
  const std::string_view kind = tr.TRTYPE(n);
  if (kind == "SI") return;
  if (t.NMROCK < 0) {
    out.write(kNonSorbing, tr.TRNAME(n));
    return;
  }
  out.write(kNmrockLines, t.NMROCK, t.IDROCK);
  const int nrokmx = static_cast<int>(rs.dims.NROKMX);
  // An "SC" solute has one more entry: with NMROCK = 3, the three rocks come first and then slot
  // NROKMX.
  const int entries = t.NMROCK + (kind == "SC" ? 1 : 0);
  for (int k = 1; k <= entries; ++k) {
    const bool pseudo = k > t.NMROCK;
    int q = 0;
    if (pseudo) {
      out.write(kPseudoRockLine, nrokmx, tr.TRNAME(tr.NADDID(n)), tr.TRNAME(n));
      q = nrokmx;
    } else {
      q = rs.rock.ISRTRK(k);
    }
    double p[6];
    for (int j = 1; j <= 6; ++j) p[j - 1] = rt.SORPAR(q, n, j);
    write_model(out, q, rt.NSORTP(q, n, 1), rt.KCOMOD(q, n, 1), p);
    if (rs.rock.ISRTK2(q) != 0) write_sharing(rs, q);
    if (rt.NSORTP(q, n, 2) != 0) {
      write_model(out, q, rt.NSORTP(q, n, 2), rt.KCOMOD(q, n, 2), p + 3);
      if (rs.rock.ISRTK2(q) != 0) write_sharing(rs, q);
    }
    // The pseudo-rock record carries no dispersivities and no diffusion coefficient, so the echo
    // ends with its transfer coefficient.
    if (pseudo) {
      out.write(kColloidTransfer, rt.XFERMI(q, n));
      return;
    }
    out.write(kDispersivity, rt.A_L(q, n), rt.A_T(q, n), rt.XFERMI(q, n));
    if (is_solute(kind))
      out.write(kSurfaceDiffusion, rt.DS(q, n));
    else
      out.write(kColloidFactors, rt.COVLFA(q, n), rt.A_C(q, n), rs.rock.PORDIA(q), rt.F_C(q, n),
                rt.KCOMOD(q, n, 1), rt.KCOMOD(q, n, 2));
    // Tied to the last rock record, so for an "SC" solute this line comes before those of the
    // pseudo-rock.
    if (k == t.NMROCK) out.write(kAllOther, t.IDROCK);
  }
}

}  // namespace mirtal::tracr
