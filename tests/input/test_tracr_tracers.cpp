// TRACR: the tracer and colloid records, kinds and decay-chain roles, the
// derived values, the carrier colloid, the warnings and every refusal.
#include <cmath>

#include "input/test_tracr_fixture.h"

namespace mirtal::tracr_test {
namespace {

// The second record of a colloid tracer, to be placed right after that tracer's own record.
// Numbers are given as text, so a test decides their sign and spelling; the diameter has columns 1
// to 10, the density starts at 11 and the flag takes two columns from 21.
std::string colloid(const std::string& dia, const std::string& den, int iaxess = 0) {
  return cols({{1, dia}, {11, den}, {21, iw(iaxess, 2)}});
}

// Sets the three descriptors only. All other fields keep the defaults of TracerRec, and some cases
// rely on that: the missing molecular weight of heavy and light in Refusals is simply never
// assigned.
TracerRec tracer(const std::string& name, const std::string& kind, const std::string& role) {
  TracerRec t;
  t.name = name;
  t.kind = kind;
  t.role = role;
  return t;
}

// k_B T / (3 pi mu d) with T = TREF + 273.16 K held in single precision.
double stokes_einstein(double tref, double d) {
  // The float constant widens to about 273.1600037, a relative shift of roughly 1.3e-8. Writing
  // 273.16 in double would therefore miss the 1e-15 tolerance of the test that uses this function.
  const double T = tref + static_cast<double>(273.16f);
  // The viscosity 0.001 is fixed here and must agree with VISLIQ, which the diffusion test checks
  // separately.
  return 1.38e-23 * T / (3.0 * M_PI * 0.001 * d);
}

// A zero, a negative and a positive half-life take three different paths, so one run with three
// tracers covers them side by side.
TEST(TracrTracers, HalfLivesAndDecayConstants) {
  TracerRec a = tracer("STAB1", "SO", "N"), b = tracer("NEGAT", "SO", "N"),
            c = tracer("DECAY", "SO", "N");
  a.THALF = "0.";
  b.THALF = "-3600.";
  c.THALF = "3600.";
  Options1 o1;
  // NTRACR has to match the number of tracers in the block; the extra record of a colloid does not
  // count.
  o1.NTRACR = 3;
  Tracr k(block(o1, {}, {a.record(), b.record(), c.record()}));
  ASSERT_EQ(k.run(), 0);
  const TracerTable& t = k.rs.tr;
  // A half-life of zero means a stable tracer: it is stored as 1.0e50 s and its decay constant is
  // exactly zero rather than ln 2 / 1.0e50.
  EXPECT_EQ(t.THALF(1), 1.0e50);
  EXPECT_EQ(t.ALAMDA(1), 0.0);
  // A negative half-life keeps its magnitude, 3600 s, but turns decay off, so THALF alone does not
  // tell whether a tracer decays; ALAMDA does.
  EXPECT_EQ(t.THALF(2), 3600.0);
  EXPECT_EQ(t.ALAMDA(2), 0.0);
  EXPECT_EQ(t.THALF(3), 3600.0);
  // Compared exactly, so the code must divide the same double value of ln 2 by the half-life. The
  // result, 1.92541E-04 1/s, is the figure looked for in the printout below.
  EXPECT_EQ(t.ALAMDA(3), 0.6931471805599453 / 3600.0);
  EXPECT_TRUE(contains(k.out(), at(at("", 20, "D0     =  1.00000E-09 m^2/s"), 65,
                                   "T(1/2) =  1.00000E+50 sec\n")));
  EXPECT_TRUE(contains(k.out(), at(at("", 20, "Lambda =  1.92541E-04 1/s"), 65,
                                   "Mol Wt =  1.00000E+00 kg/kmol\n")));
}

TEST(TracrTracers, ColloidDiffusionFromStokesEinstein) {
  // Two reference temperatures show that the coefficient follows TREF and is not a constant
  // computed for one temperature.
  for (double tref : {0.0, 25.0}) {
    TracerRec t = tracer("COLL1", "PC", "N");
    t.D0 = "5.E-10";  // replaced
    Tracr k(block({}, {}, {t.record(), colloid("2.E-7", "2500.")}));
    // TREF is set on the run state before run(), because the diffusion coefficient is derived
    // during the run.
    k.rs.trc.TREF = tref;
    ASSERT_EQ(k.run(), 0);
    const double d0 = stokes_einstein(tref, 2.0e-7);
    // The tolerance is a few units in the last place: it allows another order of the
    // multiplications but no other constant.
    EXPECT_NEAR(k.rs.tr.D0(1), d0, 1.0e-15 * d0) << tref;
    // A literal figure for 0 degrees, independent of the helper: 1.38e-23 * 273.16 / (3 pi * 0.001
    // * 2.0e-7) = 1.99984e-12. The margin is half a unit of the last printed digit.
    if (tref == 0.0) {
      EXPECT_NEAR(k.rs.tr.D0(1), 1.99984e-12, 0.000005e-12);
      EXPECT_TRUE(contains(k.out(), at("", 20, "D0     =  1.99984E-12 m^2/s")));
    }
    EXPECT_EQ(k.rs.tr.COLDIA(1), 2.0e-7);
    EXPECT_EQ(k.rs.trc.VISLIQ, 0.001);
    // The empty last piece carries the match past the end of the line, so no text may follow the
    // density.
    EXPECT_TRUE(contains(k.out(), join({at(at("", 20, "Colloid Diameter d_c =  2.00000E-07 m"), 65,
                                            "Colloid Density    =  2.50000E+03 kg/m^3"),
                                         ""})));
  }
}

TEST(TracrTracers, RolesAndInventory) {
  // Parent solute with three daughters; its first daughter; a pseudo-colloid
  // given role P; a solute given role S.
  TracerRec p = tracer("PAREN", "SO", "P"), d1 = tracer("DAUG1", "SO", "D"),
            d2 = tracer("DAUG2", "SO", "D"), d3 = tracer("DAUG3", "TC", "D"),
            pc = tracer("PSEUD", "PC", "P"), s = tracer("SOLUS", "SO", "S");
  p.NDAUGH = 3;
  // A parent names itself in IDPARE, so this is its own position in the list; moving the record
  // means changing the number here and in its daughters.
  p.IDPARE = 1;
  p.MOLWT = "200.";
  p.THALF = "100.";
  for (auto* d : {&d1, &d2, &d3}) {
    d->IDPARE = 1;
    d->MOLWT = "190.";
  }
  // IDECSQ is the place in the chain counted from the parent, and the records below must appear in
  // that order.
  d1.IDECSQ = 1;
  d2.IDECSQ = 2;
  d3.IDECSQ = 3;
  // A count that differs from the zero daughters left after DAUG3, so the test can tell a kept
  // value from a derived one.
  d3.NDAUGH = 5;
  // The count, the parent number and the weight are all given so that the checks below can show
  // the count and the weight being discarded once role P is dropped.
  pc.NDAUGH = 2;
  pc.IDPARE = 5;
  pc.MOLWT = "50.";
  s.MOLWT = "7.";
  Options1 o1;
  o1.NTRACR = 6;
  // Six tracers make eight records, since DAUG3 and PSEUD are colloids and each brings a second
  // one.
  Tracr k(block(o1, {}, {p.record(), d1.record(), d2.record(), d3.record(), colloid("1.E-7", "1."),
                         pc.record(), colloid("1.E-7", "1."), s.record()}),
          4, 6);
  ASSERT_EQ(k.run(), 0) << k.out();
  const TracerTable& t = k.rs.tr;
  // For a solute daughter the count is derived from the parent: with NDAUGH = 3, the first
  // daughter has 3 - 1 = 2 members after it and the second has 3 - 2 = 1.
  EXPECT_EQ(t.NDAUGH(2), 2);  // chain members after it
  EXPECT_EQ(t.NDAUGH(3), 1);
  EXPECT_EQ(t.NDAUGH(4), 5);  // a daughter colloid keeps the count read
  // A pseudo-colloid cannot be a parent, so its role falls back to N, and with it the daughter
  // count goes from 2 to 0 and the molecular weight from 50 to 1.
  EXPECT_EQ(t.PCTYPE(5), "N");
  EXPECT_EQ(t.NDAUGH(5), 0);
  EXPECT_EQ(t.MOLWT(5), 1.0);
  // Role S belongs to colloids; on a solute it is turned into N and the weight 7 is replaced by 1
  // as well.
  EXPECT_EQ(t.PCTYPE(6), "N");
  EXPECT_EQ(t.MOLWT(6), 1.0);
  EXPECT_EQ(k.rs.trc.NDDDTR, 3);
  const std::string t10 = blanks(9);
  // Kind and role are counted independently: DAUG3 is one of the two colloids and also one of the
  // three daughters.
  EXPECT_TRUE(contains(k.out(), join({"", "    INVENTORY OF TRACERS ", t10 + "NTRACR =   6 Total number of tracers",
                                      t10 + "NSOLUT =   4 Number of solutes",
                                      t10 + "NCOLOI =   2 Number of colloids",
                                      t10 + "NONDEC =   1 Number of non-radioactive species",
                                      t10 + "NPAREN =   1 Number of parent species",
                                      t10 + "NDDDTR =   3 Number of daughters species",
                                      t10 + "NCOLSO =   0 Number of sorbing colloids"})));
  // No carrier: every ratio is 1.
  EXPECT_EQ(k.rs.trc.NCOLCA, 0);
  EXPECT_EQ(k.rs.trc.KCOLCA, 0);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(t.XRATIO(n), 1.0);
}

TEST(TracrTracers, CarrierAndReferenceRatios) {
  // A sorbing colloid carrying an "SI" chain (parent and one daughter) and one more "SI".
  TracerRec c = tracer("CARRI", "PC", "S"), p = tracer("SIPAR", "SI", "P"),
            d = tracer("SIDAU", "SI", "D"), s = tracer("SIONE", "SI", "N");
  // NADDID is the list position of the colloid that carries the solute. The carrier is tracer 1,
  // and the three solutes follow it directly with one common kind, as the layout rules demand.
  for (auto* x : {&p, &d, &s}) x->NADDID = 1;
  p.NDAUGH = 1;
  // The carrier takes position 1, so the chain's parent is tracer 2 and names itself as such.
  p.IDPARE = 2;
  p.MOLWT = "238.";
  p.X_Ref = "0.6";
  d.IDPARE = 2;
  d.IDECSQ = 1;
  d.MOLWT = "234.";
  d.X_Ref = "0.2";
  s.X_Ref = "0.";  // an "SI" tracer needs no reference fraction
  Options1 o1;
  o1.NTRACR = 4;
  Tracr k(block(o1, {}, {c.record(), colloid("1.E-7", "1000."), p.record(), d.record(), s.record()}));
  ASSERT_EQ(k.run(), 0) << k.out();
  const TracerOptions& o = k.rs.trc;
  EXPECT_EQ(o.NCOLCA, 1);
  // KCOLCA tells how the solutes are bound: 1 here for "SI", 2 for the "SC" solute in the last
  // block of the next test, and 0 without a carrier.
  EXPECT_EQ(o.KCOLCA, 1);
  EXPECT_EQ(o.NSOLCA, 3);
  const TracerTable& t = k.rs.tr;
  // Members of a chain share one reference, the sum of their own fractions. The sum is spelled out
  // so that the exact comparison sees the same rounding.
  EXPECT_EQ(t.XREF0(2), 0.6 + 0.2);
  EXPECT_EQ(t.XREF0(3), 0.6 + 0.2);
  EXPECT_EQ(t.XREF0(4), 0.0);
  EXPECT_EQ(t.XRATIO(1), 1.0);
  // The ratios are 0.75 and 0.25. The 1e-30 is lost in rounding beside 0.8, but for tracer 4 it
  // turns 0/0, which would be NaN, into 0/1e-30 = 0.
  EXPECT_EQ(t.XRATIO(2), 0.6 / (0.8 + 1e-30));
  EXPECT_EQ(t.XRATIO(3), 0.2 / (0.8 + 1e-30));
  EXPECT_EQ(t.XRATIO(4), 0.0);
  // "SI" tracers have no rock records and no sorption echo: only the colloid's.
  const std::string out = k.out();
  // The first and the last occurrence coincide, which rules out a second sorption echo from one of
  // the solutes.
  EXPECT_EQ(out.find("NMROCK ="), out.rfind("NMROCK ="));
}

// Each block leads to a message but no stop: run() still returns 0, and the stored values show
// what was changed.
TEST(TracrTracers, SizeReductionAndWarnings) {
  const std::string row = rep("WARNING-", 17);
  // A pseudo-colloid that asks for a shrinking diameter keeps a constant one.
  {
    // The minus sign is not part of the size: it is the request that the diameter shrink with
    // decay.
    Tracr k(block({}, {}, {tracer("PSEUD", "PC", "N").record(), colloid("-1.E-7", "1.")}));
    ASSERT_EQ(k.run(), 0);
    EXPECT_TRUE(contains(k.out(),
                         join({"", "", row, "",
                               " Tracer # 1 (PSEUD) is a pseudocolloid (TRTYPE = \"PC\"), but "
                               "decay-related size ",
                               "reduction was indicated [COLDIA(  1) < 0]",
                               test::tab(40, "The colloid diameter will remain constant"), "",
                               test::tab(41, "S I M U L A T I O N   C O N T I N U E S"), "", row})));
    // With the request dropped, both diameters are positive. When shrinking is accepted, as for
    // TRUE2 below, COLDIN keeps the minus sign and COLDIA holds the magnitude.
    EXPECT_EQ(k.rs.tr.COLDIA(1), 1.0e-7);
    EXPECT_EQ(k.rs.tr.COLDIN(1), 1.0e-7);
    // ISHRNK is 1 here and also for the shrinking colloid, so it does not separate the two cases;
    // the sign of COLDIN does.
    EXPECT_EQ(k.rs.tr.ISHRNK(1), 1);
    EXPECT_FALSE(contains(k.out(), "decreases with time"));
  }
  // A stable true colloid likewise.
  {
    // Being a true colloid is not enough: with role N and a zero decay constant there is no decay
    // to drive the shrinking.
    Tracr k(block({}, {}, {tracer("TRUE1", "TC", "N").record(), colloid("-1.E-7", "1.")}));
    ASSERT_EQ(k.run(), 0);
    EXPECT_TRUE(contains(k.out(),
                         join({" Tracer # 1 (TRUE1) is a true colloid (TRTYPE = \"TC\"), and "
                               "decay-related size reduction was indicated [COLDIA(  1) < 0]",
                               test::tab(22, "However, the colloid is non-radioactive (PCTYPE = N, "
                                             "ALAMDA =  0.00000000E+00)"),
                               test::tab(40, "The colloid diameter will remain constant")})));
  }
  // A radioactive true colloid shrinks with decay when the boundaries and
  // injections decay and the run stays in the time domain.
  {
    TracerRec t = tracer("TRUE2", "TC", "P");
    t.IDPARE = 1;
    t.THALF = "100.";
    Options2 o2;
    // Both settings are needed. With the defaults "CT" and "C" the same kind of colloid is
    // refused, as the "size" case of Refusals shows.
    o2.BoundB = "DT";
    o2.QConcB = "D";
    Tracr k(block({}, o2, {t.record(), colloid("-2.E-7", "1.")}));
    ASSERT_EQ(k.run(), 0) << k.out();
    EXPECT_EQ(k.rs.tr.ISHRNK(1), 1);
    EXPECT_EQ(k.rs.tr.COLDIN(1), -2.0e-7);
    EXPECT_EQ(k.rs.tr.COLDIA(1), 2.0e-7);
    EXPECT_TRUE(contains(k.out(),
                         join({"", test::tab(15, "!!!!! The diameter of colloid TRUE2 decreases "
                                                 "with time due to radioactive decay"),
                               test::tab(20, "The diffusion coefficient and the accessibility "
                                             "factors for pore size exclusion into the various "
                                             "rocks are adjusted accordingly")})));
  }
  // A solute sorbing on colloids leaves no room for a Laplace formulation.
  {
    TracerRec c = tracer("CARRI", "PC", "S"), s = tracer("SORBS", "SC", "N");
    // The solute points to the carrier in front of it, so the layout is valid and the Laplace
    // request is the only thing left to object to.
    s.NADDID = 1;
    Options1 o1;
    o1.NTRACR = 2;
    // A complete Laplace request, so that the reset to 0 checked below comes from the sorbing
    // solute and not from a missing setting.
    o1.LPLACE = 1;
    o1.LPTYPE = "STFS";
    o1.NITR = 16;
    o1.CRLAPL = "1.E-12";
    Tracr k(block(o1, {}, {c.record(), colloid("1.E-7", "1."), s.record()}));
    ASSERT_EQ(k.run(), 0) << k.out();
    // This banner has 15 repeats, unlike the 17 of the size warnings, so the two rows are not
    // interchangeable.
    const std::string row15 = rep("WARNING-", 15);
    EXPECT_TRUE(contains(k.out(),
                         join({"", "", row15, "",
                               test::tab(7, "Tracer SORBS is designated as a solute sorbing on "
                                            "colloids (TRTYPE = SC), leading to a non-linear equation."),
                               test::tab(16, "It is not possible to use a Laplace transform "
                                             "formulation - The flag LPLACE is reset to 0"),
                               "", test::tab(41, "S I M U L A T I O N   P R O C E E D I N G"), "",
                               row15})));
    EXPECT_EQ(k.rs.trc.LPLACE, 0);
    EXPECT_EQ(k.rs.trc.KCOLCA, 2);
    EXPECT_EQ(k.rs.trc.NCOLCA, 1);
    EXPECT_EQ(k.rs.trc.NSOLCA, 1);
  }
}

// Each refusal: the records that lead to it, the title, explanation and closing.
TEST(TracrTracers, Refusals) {
  // Adds the parent number to tracer(); its default of 0 suits tracers outside a decay chain.
  auto T = [](std::string name, std::string kind, std::string role, int idpare = 0) {
    TracerRec t = tracer(name, kind, role);
    t.IDPARE = idpare;
    return t;
  };
  TracerRec noxref = T("NOXRF", "SO", "N");
  noxref.X_Ref = "";
  TracerRec badkind = T("BADKD", "XX", "N"), tcs = T("TCSOR", "TC", "S");
  // Claims tracer 3 as its parent number while standing first in the list, where a parent must
  // name itself.
  TracerRec selfless = T("PAREN", "SO", "P", 3);
  TracerRec orphan = T("ORPHN", "SO", "D", 0);
  TracerRec shrink = T("TRUE2", "TC", "P", 1);
  shrink.THALF = "100.";
  // Has a daughter count but no weight. No daughter follows it either, yet the weight is reported,
  // so that check comes before the chain layout.
  TracerRec heavy = T("PAREN", "SO", "P", 1);
  heavy.NDAUGH = 1;
  TracerRec light = T("DAUGH", "SO", "D", 1);
  light.IDECSQ = 1;
  TracerRec parent1 = T("PAREN", "SO", "P", 1);
  parent1.NDAUGH = 1;
  parent1.MOLWT = "10.";
  TracerRec first = T("SORBS", "SC", "N");
  first.NADDID = 1;
  TracerRec s_bad = T("SORBS", "SI", "N");
  s_bad.NADDID = 2;
  TracerRec s_ok = T("SORBS", "SC", "N");
  s_ok.NADDID = 1;
  TracerRec pc = T("PSEUD", "PC", "N"), pcs = T("CARRI", "PC", "S"), so = T("PLAIN", "SO", "N");
  // Carries a weight, as its daughters do, so that the cases built from it get past the weight
  // checks and reach those of the chain layout.
  TracerRec longchain = T("PAREN", "SO", "P", 1);
  longchain.NDAUGH = 2;
  longchain.MOLWT = "10.";
  TracerRec d_wrong = T("DAUGH", "SO", "D", 1);
  d_wrong.IDECSQ = 2;
  d_wrong.MOLWT = "10.";
  // Differs from d_wrong only in its place in the chain, so the pair can be listed in the wrong
  // order without any other defect.
  TracerRec d_good = d_wrong;
  d_good.IDECSQ = 1;
  TracerRec d_late = T("LATE1", "SO", "D", 1);
  d_late.IDECSQ = 2;
  d_late.MOLWT = "10.";
  TracerRec s_si = T("SORBI", "SI", "N");
  s_si.NADDID = 1;
  TracerRec si_parent = T("PAREN", "SI", "P", 2);
  si_parent.NDAUGH = 1;
  si_parent.NADDID = 1;
  si_parent.MOLWT = "10.";
  TracerRec so_daughter = T("DAUGH", "SO", "D", 2);
  so_daughter.IDECSQ = 1;
  so_daughter.MOLWT = "10.";
  const std::string col = colloid("1.E-7", "1.");
  // Only builds the input; nothing is run until the loop at the end. The heap object lets a case
  // be moved into the vector without moving the Tracr itself.
  auto run = [](int ntr, std::initializer_list<std::string> recs, Options2 o2 = {}) {
    Options1 o1;
    o1.NTRACR = ntr;
    auto k = std::make_unique<Tracr>(block(o1, o2, recs));
    return k;
  };
  // One refusal: its label for failure messages, the prepared run, and the three parts of the
  // expected text, which the loop joins and frames.
  struct Case {
    const char* what;
    std::unique_ptr<Tracr> k;
    std::string title;
    std::vector<std::string> lines;
    std::string closing;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, std::unique_ptr<Tracr> k, std::string title,
                 std::vector<std::string> lines, std::string closing) {
    cases.push_back({what, std::move(k), std::move(title), std::move(lines), std::move(closing)});
  };
  add("X_Ref", run(1, {noxref.record()}), kTitle33,
      {test::tab(30, "The reference concentration X_Ref of tracer NOXRF is zero")}, kC32);
  add("TRTYPE", run(1, {badkind.record()}), kTitle33,
      {test::tab(23, "TRTYPE( 1) = XX is not one of SO (solute), TC (true colloid) or PC (pseudo-colloid)")},
      kC32);
  // Solutes can be carried by a pseudo-colloid only, so role S on a true colloid is refused.
  add("TC-S", run(1, {tcs.record()}), kTitle33,
      {test::tab(15, "TRTYPE( 1) = TC (true colloid) is incompatible with PCTYPE( 1) = S "
                     "(colloid-assisted transport)")},
      kC32);
  add("IDPARE of a parent", run(1, {selfless.record()}), kTitle43,
      {test::tab(5, "Tracer # 1 (PAREN): PCTYPE( 1) = P is incompatible with the corresponding "
                    "parent tracer number IDPARE( 1) =  3")},
      kC50);
  // The valid tracer in front shows that the message takes its number, name and values from the
  // offending tracer, here number 2.
  add("IDPARE 0 of a daughter", run(2, {so.record(), orphan.record()}), kTitle43,
      {test::tab(5, "Tracer # 2 (ORPHN): PCTYPE( 2) = D is incompatible with the corresponding "
                    "parent tracer number IDPARE( 2) =  0")},
      kC50);
  // A negative flag ties the velocity factor to a shrinking size, so it needs a negative diameter
  // as well; +1.E-7 contradicts it.
  add("I_VarFv", run(1, {pc.record(), colloid("1.E-7", "1.", -1)}), kTitle43,
      {test::tab(28, "Tracer # 1 (PSEUD) is a radioactive true colloid  (TRTYPE = \"TC\"),"),
       test::tab(21, "and decay-related effect on the velocity factor was indicated [I_VarFv( 1) < 0]"),
       test::tab(27, "This is in conflict with COLDIA =  1.00000000E-07 (must be negative)"), ""},
      kC50);
  // The colloid itself qualifies for shrinking; the default boundary and injection settings are
  // what stop it. LPLACE is already 0 and is listed only because the message names all three
  // conditions.
  add("size", run(1, {shrink.record(), colloid("-1.E-7", "1.")}), kTitle43,
      {test::tab(28, "Tracer # 1 (TRUE2) is a radioactive true colloid  (TRTYPE = \"TC\"),"),
       test::tab(28, "and decay-related size reduction was indicated [COLDIA(  1) < 0]"),
       test::tab(34, "This is in conflict with one or more of the following:"),
       test::tab(21, "BoundB = CT (must be \"DT\"); QConcB = C (must be \"D\"); or LPLACE = 0 (must be 0)"),
       ""},
      kC50);
  add("density", run(1, {pc.record(), colloid("1.E-7", "0.")}), kTitle33,
      {test::tab(39, "Tracer # 1 is a colloid but its density is <= 0")}, kC32);
  add("diameter", run(1, {pc.record(), colloid("0.", "1.")}), kTitle33,
      {test::tab(39, "Tracer # 1 is a colloid but its diameter is <= 0")}, kC32);
  // Each carrier is valid alone; together they exceed the limit of one.
  add("NCOLSO", run(2, {pcs.record(), col, pcs.record(), col}), kTitle33,
      {test::tab(16, "The number of colloids onto which solutes are sorbing/sorbed NCOLSO =  2 (maximum is 1)")},
      kC51);
  add("parent", run(1, {heavy.record()}), kTitle33,
      {test::tab(7, "The tracer PAREN is a parent of radioactive decay (  1 daughters), but its "
                    "molecular weight is not provided")},
      kC32);
  add("daughter", run(2, {parent1.record(), light.record()}), kTitle33,
      {test::tab(9, "The tracer DAUGH is a daughter product of radioactive decay, but its molecular "
                    "weight is not provided")},
      kC32);
  const std::string sorbs = test::tab(19, "The tracer SORBS is designated as a solute sorbing/sorbed "
                                          "on colloids (TRTYPE = SC)");
  add("first tracer", run(1, {first.record()}), kTitle33,
      {sorbs, test::tab(11, "As such, it cannot be the first tracer in the input list, where it must "
                            "be preceded by the colloid")},
      kC32);
  // The allowed range is 0 < NADDID < n. For tracer 2 only 1 is possible, and the value 2 points
  // to the solute itself.
  add("NADDID", run(2, {pcs.record(), col, s_bad.record()}), kTitle33,
      {test::tab(19, "The tracer SORBS is designated as a solute sorbing/sorbed on colloids (TRTYPE = SI)"),
       "The tracer number in the input list (n =  2) is in conflict with the corresponding colloid "
       "tracer number NADDID(n) =  2",
       test::tab(46, "NADDID(n) must be >0  and <n")},
      kC32);
  // NADDID = 1 is in range here, so the check moves on to what stands at that position: a solute,
  // not a colloid.
  add("carrier kind", run(2, {so.record(), s_ok.record()}), kTitle33,
      {sorbs, test::tab(27, "The corresponding colloid is PLAIN, and its tracer type TRTYPE = SO"),
       test::tab(16, "For solutes sorbing/sorbed on colloids, the corresponding colloid must have a TRTYPE = PC")},
      kC32);
  add("carrier role", run(2, {pc.record(), col, s_ok.record()}), kTitle33,
      {sorbs, test::tab(13, "The corresponding colloid is PSEUD, its tracer type TRTYPE = PC, and its "
                            "descriptor PCTYPE = N"),
       test::tab(16, "For solutes sorbing/sorbed on colloids, the corresponding colloid must have a PCTYPE = S")},
      kC32);
  // The chain layout the transport relies on.
  add("chain past the last tracer", run(2, {longchain.record(), d_good.record()}), kTitle33,
      {test::tab(5, "Tracer # 1 (PAREN) is a parent with NDAUGH =   2 daughters, but only   1 "
                    "tracers follow it in TRACR")},
      kC32);
  // Position 2 must hold the first daughter, but its IDECSQ is 2. The message gives the value
  // expected at that position, 1, not the one found.
  add("daughter out of order", run(3, {longchain.record(), d_wrong.record(), d_good.record()}),
      kTitle33,
      {test::tab(5, "Tracer # 2 (DAUGH) breaks the decay chain of the parent tracer # 1 (PAREN) "
                    "with NDAUGH =  2 daughters"),
       test::tab(5, "The tracers after a parent must be its daughters, in chain order: PCTYPE = D, "
                    "IDPARE =  1 and IDECSQ =  1 here")},
      kC32);
  // Two tracers do follow the parent, so the count passes; the second is no daughter, and the
  // message asks for IDECSQ = 2 there.
  add("another tracer inside a chain", run(3, {longchain.record(), d_good.record(), so.record()}),
      kTitle33,
      {test::tab(5, "Tracer # 3 (PLAIN) breaks the decay chain of the parent tracer # 1 (PAREN) "
                    "with NDAUGH =  2 daughters"),
       test::tab(5, "The tracers after a parent must be its daughters, in chain order: PCTYPE = D, "
                    "IDPARE =  1 and IDECSQ =  2 here")},
      kC32);
  // The parent declares one daughter and tracer 2 fills that place. LATE1 names the right parent
  // but lies beyond the chain.
  add("daughter beyond its chain", run(3, {parent1.record(), d_good.record(), d_late.record()}),
      kTitle33,
      {test::tab(5, "Tracer # 3 (LATE1) is a daughter (PCTYPE = D) of tracer # 1, but it is not in "
                    "the decay chain of that tracer"),
       test::tab(5, "A daughter must follow its parent (PCTYPE = P), within the NDAUGH tracers after it")},
      kC32);
  // The carrier and NADDID are valid; only the plain solute between them breaks the group, which
  // must be contiguous.
  add("carried solute apart from its colloid", run(3, {pcs.record(), col, so.record(), s_ok.record()}),
      kTitle33,
      {test::tab(5, "Tracer # 3 (SORBS) with TRTYPE = SC follows neither its colloid CARRI nor "
                    "another solute with TRTYPE = SC"),
       test::tab(5, "The solutes sorbing/sorbed on a colloid must follow it directly, all with the "
                    "same TRTYPE")},
      kC32);
  // Tracer 2 is accepted as "SI" and sets the kind of the group, so the "SC" tracer after it is
  // the one reported.
  add("carried solutes of two kinds", run(3, {pcs.record(), col, s_si.record(), s_ok.record()}),
      kTitle33,
      {test::tab(5, "Tracer # 3 (SORBS) with TRTYPE = SC follows neither its colloid CARRI nor "
                    "another solute with TRTYPE = SC"),
       test::tab(5, "The solutes sorbing/sorbed on a colloid must follow it directly, all with the "
                    "same TRTYPE")},
      kC32);
  // Order and numbering of the chain are correct, so this refusal depends on the kinds alone: an
  // "SI" parent with an "SO" daughter.
  add("carried chain with a daughter solved on its own",
      run(3, {pcs.record(), col, si_parent.record(), so_daughter.record()}), kTitle33,
      {test::tab(5, "Tracer # 3 (DAUGH) with TRTYPE = SO is in the decay chain of tracer # 2 "
                    "(PAREN) with TRTYPE = SI"),
       test::tab(5, "A chain carried irreversibly on a colloid (TRTYPE = SI) moves with it as a "
                    "whole: all its members or none must be SI")},
      kC32);
  for (Case& c : cases) {
    // A refusal returns 1, where a run that only warns returns 0.
    EXPECT_EQ(c.k->run(), 1) << c.what;
    const std::string body = "\n\n" + test::kErrorRow + "\n\n" + c.title + "\n" + join(c.lines) +
                       c.closing + "\n\n" + test::kErrorRow + "\n";
    // The whole framed message must be the last output, so a run that printed anything after its
    // refusal would fail. Text before the frame is left free.
    EXPECT_TRUE(test::ends_with(c.k->out(), body)) << c.what << "\n" << c.k->out();
  }
}

}  // namespace
}  // namespace mirtal::tracr_test
