// TRACR: the rock records of a tracer (sorption and filtration models,
// dispersivities, colloid factors, sharing lists, the pseudo-rock of a
// solute sorbing on colloids), the default-rock rules, the echo and refusals.
#include "input/test_tracr_fixture.h"

namespace mirtal::tracr_test {
namespace {

// The prefix is 23 characters long: 14 blanks, six for the label and three for the rock number.
// The text passed in must bring its own colon and spacing.
std::string rock_line(int q, const std::string& rest) { return blanks(14) + "Rock #" + iw(q, 3) + rest; }
// Holds 24 blanks. The strings appended to it open with a blank of their own, so the text of a
// continuation line begins in column 26.
const std::string t25 = blanks(24);

// Builds the record that follows a colloid's tracer record and precedes its sorption records:
// diameter from column 1, density from column 11, the integer right-justified in columns 21 and
// 22. A negative diameter is legal input, see ColloidFactors.
std::string colloid(const std::string& dia, const std::string& den, int iaxess = 0) {
  return cols({{1, dia}, {11, den}, {21, iw(iaxess, 2)}});
}

// Any kind but "SO" gets the name COLLO, so an "SC" solute is called COLLO too. A test whose
// messages must tell a carrier from its solute has to overwrite both names.
TracerRec tracer(const std::string& kind, int nmrock, int idrock = 0) {
  TracerRec t;
  t.name = kind == "SO" ? "SOLUT" : "COLLO";
  t.kind = kind;
  t.NMROCK = nmrock;
  t.IDROCK = idrock;
  return t;
}

TEST(TracrSorption, RecordsSharingDefaultsAndCounts) {
  // Rock 1: linear kinetic sorption; rock 3: Langmuir with a secondary
  // Langmuir kinetic model, shared with rocks 5 and 7; the others take rock 1.
  Options1 o1;
  // The Laplace formulation is requested here so that its reset to 0 further down is a visible
  // change and not just the default.
  o1.LPLACE = 1;
  o1.LPTYPE = "STFS";
  o1.NITR = 16;
  o1.CRLAPL = "1.E-12";
  // Each rock takes a sorption record and then a dispersion record. The fourth argument of
  // sorption announces how many sharing rocks follow, so the 2 for rock 3 is what makes the reader
  // expect the list "5 7" after the dispersion record. The 9s of rock 1 sit in the secondary slots
  // although its secondary model is 0, and must not survive.
  Tracr k(block(o1, {},
                {tracer("SO", 2, 1).record(),
                 sorption(1, 4, 0, 0, {"1.E-3", "3.E-6", "2.E-4", "9.", "9.", "9.", "1.E-10"}),
                 dispersion({"0.5", "0.05", "0.8"}),
                 sorption(3, 2, 5, 2, {"1.", "2.", "3.", "4.", "5.", "6."}),
                 dispersion({"1.", "0.1", "1.5"}), "    5    7"}),
          8);
  // Defines all 8 rocks, so the ones without a record are real domains that the default rule has
  // to fill.
  for (int r = 1; r <= 8; ++r) k.rock(r, "ROCK" + std::to_string(r));
  ASSERT_EQ(k.run(), 0) << k.out();
  const RockTracerTable& rt = k.rs.rt;
  // Rock 1: del 3e-6 is no switch (0); the secondary parameters go.
  EXPECT_EQ(rt.NSORTP(1, 1, 1), 4);
  // Comparisons are exact: the value read from the deck must be the same double as the literal,
  // with no unit conversion or rounding in between.
  EXPECT_EQ(rt.SORPAR(1, 1, 1), 1.0e-3);
  EXPECT_EQ(rt.SORPAR(1, 1, 2), 0.0);
  EXPECT_EQ(rt.SORPAR(1, 1, 3), 2.0e-4);
  // Slots 4 to 6 belong to the secondary model. With that model 0, the 9s of the record are
  // cleared.
  for (int j = 4; j <= 6; ++j) EXPECT_EQ(rt.SORPAR(1, 1, j), 0.0);
  EXPECT_EQ(rt.DS(1, 1), 1.0e-10);
  EXPECT_EQ(rt.XFERMI(1, 1), 0.8);
  // Rock 3: the third Langmuir parameter goes, the kinetic one stays; XFERMI 1.5 is 1.
  const double rock3[6] = {1, 2, 0, 4, 5, 6};
  // The rock that owns the record is checked together with its two sharers, since a sharer must
  // receive the normalised values and not the raw ones: the 3 in slot 3 has to be 0 for rocks 5
  // and 7 as well.
  for (int q : {3, 5, 7}) {
    EXPECT_EQ(rt.NSORTP(q, 1, 1), 2) << q;
    EXPECT_EQ(rt.NSORTP(q, 1, 2), 5) << q;
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(rt.SORPAR(q, 1, j), rock3[j - 1]) << q << " " << j;
    EXPECT_EQ(rt.A_L(q, 1), 1.0);
    EXPECT_EQ(rt.A_T(q, 1), 0.1);
    EXPECT_EQ(rt.XFERMI(q, 1), 1.0);
  }
  // The rocks without a record take rock 1's values.
  for (int q : {2, 4, 6, 8}) {
    // Rock 1 is the default because the tracer was built with IDROCK 1. The copy covers sorption
    // model, parameters, dispersivity and surface diffusion.
    EXPECT_EQ(rt.NSORTP(q, 1, 1), 4) << q;
    EXPECT_EQ(rt.SORPAR(q, 1, 3), 2.0e-4) << q;
    EXPECT_EQ(rt.A_L(q, 1), 0.5) << q;
    EXPECT_EQ(rt.DS(q, 1), 1.0e-10) << q;
  }
  // Counted once per record, not per sharing rock.
  EXPECT_EQ(k.rs.tr.IPHAS1(1), 2);
  // Only the record of rock 3 names a secondary model, so the count is 1 although rocks 3, 5 and 7
  // end up with it.
  EXPECT_EQ(k.rs.tr.IPHAS2(1), 1);
  EXPECT_EQ(k.in.NMROCK_max, 2);
  // Two non-linear models: no Laplace formulation.
  EXPECT_EQ(k.rs.trc.LPLACE, 0);
  const std::string out = k.out();
  // NONLIN reaches 2 with a single non-linear record, because the primary model 2 and the
  // secondary model 5 of rock 3 count separately.
  EXPECT_TRUE(contains(out, join({"", "    A total of NONLIN =     2rock and tracer combinations "
                                      "exhibit non-linear sorption",
                                  blanks(9) + "The flag for the activation of the Laplace "
                                              "transform formulation LPLACE is reset to 0 (default)"})));
  // One joined block is searched, so the order and adjacency of the echo lines are checked as well
  // as their text. The sharing list is expected twice for rock 3, once after the primary line and
  // once after the secondary line.
  EXPECT_TRUE(contains(
      out,
      join({blanks(9) + "NMROCK =  2 (# of rocks for which sorption info is provided)",
            blanks(9) + "IDROCK =  1 (Rock number for default sorption properties - Linear "
                        "equilibrium if IDROCK =< 0 or > nnrkmx)",
            rock_line(1, ": Linear Kinetic Sorption,         Kd  =  1.000E-03 m^3/kg      k   =  "
                         "2.000E-04 1/s    del =  0.000E+00"),
            t25 + " a_L =  5.000E-01 m               a_T =  5.000E-02 m     ",
            t25 + " Transfer coefficient between mobile and immobile water fractions =  8.000E-01",
            at(blanks(25) + "Surface diffucion coefficient", 58, " Ds  =  1.000E-10 m^2/s"), "",
            rock_line(3, ": Langmuir Equilibrium Sorption,   K1  =  1.000E+00 m^3/kg      K2  =  "
                         "2.000E+00 m^3/kg"),
            blanks(19) + "The following rocks have the same properties:", blanks(19) + "  5   7",
            rock_line(3, ": Langmuir Kinetic Sorption,   K1  =  4.000E+00 m^3/kg      K2  =  "
                         "5.000E+00 m^3/kg      kL  =  6.000E+00 1/s   "),
            blanks(19) + "The following rocks have the same properties:", blanks(19) + "  5   7",
            t25 + " a_L =  1.000E+00 m               a_T =  1.000E-01 m     ",
            t25 + " Transfer coefficient between mobile and immobile water fractions =  1.000E+00",
            at(blanks(25) + "Surface diffucion coefficient", 58, " Ds  =  0.000E+00 m^2/s"), "",
            blanks(14) + "  ---->  All other rocks/soils have the properties of rock #  1"})))
      << out;
}

// Each model's parameters as stored and its echo line.
TEST(TracrSorption, ModelsNormalisedAndEchoed) {
  // Every case feeds the parameters 1, 2, 3, and stored tells what is left of them. Model 1 keeps
  // the first alone, giving 1, 0, 0. Model 4 turns its second into a switch, giving 1, 1, 3.
  // Filtration model 9 with kinetics 1 keeps del as the number 2, while kinetics 3 and 6 clear the
  // first parameter.
  struct Case {
    std::string kind;
    int model, kinetics;
    double stored[3];
    std::string line;
  } cases[] = {
      {"SO", 1, 0, {1, 0, 0}, ": Linear Equilibrium Sorption,     Kd  =  1.000E+00 m^3/kg"},
      {"SO", 2, 0, {1, 2, 0}, ": Langmuir Equilibrium Sorption,   K1  =  1.000E+00 m^3/kg      K2  =  2.000E+00 m^3/kg"},
      {"SO", 3, 0, {1, 2, 0}, ": Freundlich Equilibrium Sorption, KF  =  1.000E+00 m^3/kg       n  =  2.000E+00"},
      {"SO", 4, 0, {1, 1, 3}, ": Linear Kinetic Sorption,         Kd  =  1.000E+00 m^3/kg      k   =  3.000E+00 1/s    del =  1.000E+00"},
      {"SO", 5, 0, {1, 2, 3}, ": Langmuir Kinetic Sorption,   K1  =  1.000E+00 m^3/kg      K2  =  2.000E+00 m^3/kg      kL  =  3.000E+00 1/s   "},
      {"SO", 6, 0, {1, 2, 3}, ": Freundlich Kinetic Sorption, KF  =  1.000E+00 m^3/kg       n  =  2.000E+00             kf  =  3.000E+00 1/s   "},
      {"SO", 7, 0, {1, 1, 3}, ": Kinetic Chemical Sorption Kc  =  1.000E+00 m^3/kg      kc  =  3.000E+00 1/s   "},
      {"PC", 8, 0, {1, 0, 0}, ": Linear Equilibrium Filtration,   Ks  =  1.000E+00 m^3/kg"},
      {"PC", 9, 1, {1, 2, 3}, ": Linear Kinetic Filtration,   Ks  =  1.000E+00 m^3/kg      k   =  3.000E+00 1/s         del =  2.000E+00"},
      {"PC", 9, 2, {1, 2, 3}, ": Linear Kinetic Filtration,   k+  =  1.000E+00 m^3/kg      k-  =  2.000E+00 1/s   "},
      {"PC", 9, 3, {0, 2, 3}, ": Linear Kinetic Filtration,   e   =  3.000E+00 1/m         del =  2.000E+00 (>0: k- (1/s); <0: the k-/k+ ratio)"},
      {"PC", 9, 6, {0, 2, 3}, ": Linear Kinetic Filtration,   del =  2.000E+00 (>0: k- (1/s); <0: the k-/k+ ratio)"},
  };
  for (const Case& c : cases) {
    // Colloid cases need one record more than solute cases, plus a kinetics number on the
    // dispersion record.
    const bool coll = c.kind != "SO";
    TracerRec t = tracer(c.kind, 1);
    std::vector<std::string> recs{t.record()};
    if (coll) recs.push_back(colloid("1.E-7", "1."));
    // The single record is for rock 2, so a reader that stored by record position instead of by
    // rock number would fail here.
    recs.push_back(sorption(2, c.model, 0, 0, {"1.", "2.", "3."}));
    recs.push_back(coll ? dispersion({"", "", "", "1.2", "", "0.7"}, c.kinetics) : dispersion({}));
    Tracr k(join(std::vector<std::string>{Options1{}.record(), Options2{}.record()}) + join(recs));
    // The positive pore diameter is needed by the colloid cases: a colloid in a rock with diameter
    // 0 is refused, see Refusals.
    k.rock(2, "ROCK2", 1.0e-6);
    ASSERT_EQ(k.run(), 0) << c.model << "\n" << k.out();
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(k.rs.rt.SORPAR(2, 1, j), c.stored[j - 1]) << c.model << "/" << c.kinetics << " " << j;
    // The added newline ties the match to the end of the line, so the trailing blanks of some
    // models count and nothing may follow them.
    EXPECT_TRUE(contains(k.out(), rock_line(2, c.line) + "\n")) << c.model << "/" << c.kinetics << "\n" << k.out();
  }
  // del of model 4: a negative one is a switch too.
  Tracr k(block({}, {}, {tracer("SO", 1).record(), sorption(1, 4, 0, 0, {"1.", "-0.5"}), ""}));
  ASSERT_EQ(k.run(), 0);
  // The sign is lost in storage: -0.5 becomes 1, just as 2 did above, while 3e-6 in the first test
  // became 0.
  EXPECT_EQ(k.rs.rt.SORPAR(1, 1, 2), 1.0);
}

// Covers the transfer coefficient at and below zero: 0 and -1 both become 1, meaning a record
// cannot switch the transfer off. The upper end, 1.5 cut to 1, is in the first test.
TEST(TracrSorption, TransferCoefficients) {
  Options1 o1;
  o1.NTRACR = 1;
  Tracr k(block(o1, {},
                {tracer("SO", 3).record(), sorption(1, 1, 0, 0), dispersion({"", "", "0."}),
                 sorption(2, 1, 0, 0), dispersion({"", "", "-1."}), sorption(3, 1, 0, 0),
                 dispersion({"", "", "0.5"})}));
  k.rock(1, "ROCK1");
  k.rock(2, "ROCK2");
  // The domain name overrides the record: 0.5 is a valid coefficient and would be kept for an
  // ordinary rock, yet 0 is expected.
  k.rock(3, "REFCO");
  ASSERT_EQ(k.run(), 0);
  EXPECT_EQ(k.rs.rt.XFERMI(1, 1), 1.0);
  EXPECT_EQ(k.rs.rt.XFERMI(2, 1), 1.0);
  EXPECT_EQ(k.rs.rt.XFERMI(3, 1), 0.0);  // the reference-conditions domain
  EXPECT_EQ(k.rs.rt.XFERMI(4, 1), 1.0);  // no record, no default rock
}

TEST(TracrSorption, ColloidFactors) {
  // Rock 1 with a log-normal pore size: the accessibility factor is computed;
  // rock 2 without: the record's value stands. A shrinking radioactive
  // colloid takes its velocity factor from the diameter ratio.
  Options1 o1;
  o1.NTRACR = 1;
  TracerRec t = tracer("TC", 3);
  // These settings make the tracer a parent with a half-life. Together with the negative diameter
  // on its colloid record they select the diameter-ratio rule for the velocity factor, so the 1.4
  // on the record of rock 1 is not used.
  t.role = "P";
  t.IDPARE = 1;
  t.THALF = "100.";
  Options2 o2;
  o2.BoundB = "DT";
  o2.QConcB = "D";
  Tracr k(block(o1, o2,
                {t.record(), colloid("-1.E-7", "1.", -1), sorption(1, 8, 0, 0, {"", "", "", "", "", "", "1.E-9"}),
                 dispersion({"", "", "", "1.4", "0.3", "0.7"}), sorption(2, 8, 9, 0),
                 dispersion({"", "", "", "", "", "0.7"}, 0, 4), sorption(3, 8, 0, 0),
                 dispersion({"", "", "", "", "", "1.2"})}));
  // The third argument is the pore diameter. Rock 1 alone also has a nonzero fourth argument,
  // which is what brings the accessibility computation into play.
  k.rock(1, "ROCK1", 2.0e-7, 0.5, -15.0);
  k.rock(2, "ROCK2", 2.0e-7);
  k.rock(3, "ROCK3", 5.0e-8, 0.0);
  // The fixture returns this fixed value in place of the real quadrature and logs the calls. It
  // differs from the 0.7 on the record, so the source of F_C is recognisable.
  k.accfac_value = 0.6;
  ASSERT_EQ(k.run(), 0) << k.out();
  const RockTracerTable& rt = k.rs.rt;
  // Three rocks have records but one call is expected. The check is fatal because the next line
  // indexes the first element.
  ASSERT_EQ(k.accfac_calls.size(), 1u);
  // The diameter was entered as -1.E-7. The sign only marks the colloid as shrinking, and the
  // quadrature gets the magnitude.
  EXPECT_EQ(k.accfac_calls[0], std::make_pair(1.0e-7, 1));
  EXPECT_EQ(rt.F_C(1, 1), 0.6);
  EXPECT_EQ(rt.F_C(2, 1), 0.7);
  // The record gives 1.2, which is cut to 1: a factor taken from the record is held to the same
  // upper limit as a computed one.
  EXPECT_EQ(rt.F_C(3, 1), 1.0);
  // The record gives a surface diffusion coefficient of 1.E-9, but none is kept for this colloid.
  EXPECT_EQ(rt.DS(1, 1), 0.0);
  EXPECT_EQ(rt.A_C(1, 1), 0.3);
  // 1 + x - x^2/2 with x = 0.5; x = 2 gives 1 which the range keeps.
  EXPECT_EQ(rt.COVLFA(1, 1), 1.375);
  // The velocity factor does not depend on how the accessibility factor was found. Rock 2 has the
  // pore diameter of rock 1, x = 1e-7 / 2e-7 = 0.5, and so the same result.
  EXPECT_EQ(rt.COVLFA(2, 1), 1.375);
  EXPECT_EQ(rt.COVLFA(3, 1), 1.0);
  // The third argument of dispersion is the kinetics number of the secondary model, which is model
  // 9 for this rock.
  EXPECT_EQ(rt.KCOMOD(2, 1, 2), 4);
  EXPECT_TRUE(contains(k.out(),
                       join({t25 + " f_V =  1.375E+00                 a_c =  3.000E-01       ",
                             t25 + " d_p =  2.000E-07 m               f_c =  6.000E-01        (colloid "
                                   "accessibility factor)",
                             t25 + " Model number of primary kinetic colloid filtration   = 0 (1 to 6)",
                             t25 + " Model number of secondary kinetic colloid filtration = 0 (0 to 6)",
                             ""})))
      << k.out();

  // The factor stays a share whatever the quadrature returns.
  for (double v : {-0.01, 1.5}) {
    Tracr q(block(o1, {}, {tracer("PC", 1).record(), colloid("1.E-7", "1."), sorption(1, 8, 0, 0),
                           dispersion({})}));
    // The fourth argument is negative here, and the quadrature result is still used. Its sign
    // therefore does not turn the computation off.
    q.rock(1, "ROCK1", 2.0e-7, -0.5, -15.0);
    q.accfac_value = v;
    ASSERT_EQ(q.run(), 0);
    // The result is clamped at both ends: -0.01 gives 0 and 1.5 gives 1.
    EXPECT_EQ(q.rs.rt.F_C(1, 1), v < 0 ? 0.0 : 1.0);
  }
}

TEST(TracrSorption, EchoWithoutRecords) {
  // NMROCK -1: non-sorbing; 0: the NMROCK lines alone; a solute on colloids
  // shows its pseudo-rock with the defaults.
  {
    Tracr k(block({}, {}, {tracer("SO", -1).record()}));
    ASSERT_EQ(k.run(), 0);
    // The newlines at both ends require the message to be a line of its own.
    EXPECT_TRUE(contains(k.out(), "\n" + blanks(19) + "Tracer SOLUT is considered non-sorbing (Kd = 0 "
                                                      "for all rocks/soils)\n"));
    EXPECT_FALSE(contains(k.out(), "NMROCK ="));
  }
  TracerRec c = tracer("PC", 0), s = tracer("SC", 0);
  // Distinct names are needed because the expected echo mentions the carrier and the solute in one
  // sentence.
  c.name = "CARRI";
  c.role = "S";
  s.name = "SORBS";
  // NADDID is the number of the tracer the solute sorbs on, here the carrier, which comes first in
  // the deck.
  s.NADDID = 1;
  Options1 o1;
  o1.NTRACR = 2;
  Tracr k(block(o1, {}, {c.record(), colloid("1.E-7", "1."), s.record()}));
  ASSERT_EQ(k.run(), 0) << k.out();
  // The block runs on to the inventory heading, so no other rock line may appear between it and
  // the pseudo-rock. Number 4 is the last rock slot, the default NROKMX of the fixture.
  EXPECT_TRUE(contains(
      k.out(),
      join({blanks(9) + "IDROCK =  0 (Rock number for default sorption properties - Linear "
                        "equilibrium if IDROCK =< 0 or > nnrkmx)",
            "",
            blanks(14) + "!!!!! The following pseudo-rock #  4 denotes the colloid CARRI onto which "
                         "the solute tracer SORBS sorbs",
            rock_line(4, ": Linear Equilibrium Sorption,     Kd  =  0.000E+00 m^3/kg"),
            t25 + " Transfer coefficient between mobile and immobile water fraction on colloid =  "
                  "1.000E+00",
            "", "    INVENTORY OF TRACERS "})))
      << k.out();
}

TEST(TracrSorption, PseudoRockRecord) {
  TracerRec c = tracer("PC", 0), s = tracer("SC", 1);
  c.role = "S";
  s.NADDID = 1;
  Options1 o1;
  o1.NTRACR = 2;
  // An "SC" solute with rock records has one more record after them, for its pseudo-rock. It holds
  // the model in columns 1 to 5 and then fields from columns 6, 16, 26 and 36: three parameters
  // and the transfer coefficient. No rock number is given, since the slot is fixed.
  Tracr k(block(o1, {},
                {c.record(), colloid("1.E-7", "1."), s.record(), sorption(2, 1, 0, 0, {"0.1"}),
                 dispersion({}), cols({{1, "4"}, {6, "2.5"}, {16, "7."}, {26, "8."}, {36, "2."}})}));
  ASSERT_EQ(k.run(), 0) << k.out();
  const RockTracerTable& rt = k.rs.rt;
  EXPECT_EQ(rt.NSORTP(4, 2, 1), 4);
  EXPECT_EQ(rt.NSORTP(4, 2, 2), 0);
  EXPECT_EQ(rt.SORPAR(4, 2, 1), 2.5);
  // Model 4 on an ordinary rock would store this 7 as the switch 1. On the pseudo-rock the number
  // is kept, and the echo below prints it as del.
  EXPECT_EQ(rt.SORPAR(4, 2, 2), 7.0);  // not normalised
  EXPECT_EQ(rt.SORPAR(4, 2, 3), 8.0);
  // The record gives 2, so the upper limit of 1 does apply to the pseudo-rock, unlike the del
  // rule.
  EXPECT_EQ(rt.XFERMI(4, 2), 1.0);
  EXPECT_EQ(rt.SORPAR(2, 2, 1), 0.1);
  // Both tracers print as COLLO because the helper names were left in place. Rock 0 in the first
  // line is the unset IDROCK, so no rock supplies defaults.
  EXPECT_TRUE(contains(k.out(),
                       join({blanks(14) + "  ---->  All other rocks/soils have the properties of rock #  0",
                             "",
                             blanks(14) + "!!!!! The following pseudo-rock #  4 denotes the colloid "
                                          "COLLO onto which the solute tracer COLLO sorbs",
                             rock_line(4, ": Linear Kinetic Sorption,         Kd  =  2.500E+00 m^3/kg      "
                                          "k   =  8.000E+00 1/s    del =  7.000E+00")})))
      << k.out();
}

TEST(TracrSorption, ThirtySharingRocks) {
  std::string first, second;
  // A sharing list is read 16 numbers to a record, five columns each: rocks 2 to 17 fill the
  // first, and the remaining 14 of the announced 30 go on a second.
  for (int q = 2; q <= 17; ++q) first += iw(q, 5);
  for (int q = 18; q <= 31; ++q) second += iw(q, 5);
  Tracr k(block({}, {}, {tracer("SO", 1).record(), sorption(1, 1, 0, 30, {"0.2"}), dispersion({}), first, second}),
          32);
  ASSERT_EQ(k.run(), 0) << k.out();
  for (int q = 2; q <= 31; ++q) EXPECT_EQ(k.rs.rt.SORPAR(q, 1, 1), 0.2) << q;
  // Rock 32 is outside the list and no default rock is set, so it stays non-sorbing. This catches
  // a list read one number too far.
  EXPECT_EQ(k.rs.rt.SORPAR(32, 1, 1), 0.0);
  std::string line1 = blanks(19), line2 = blanks(19);
  // The echo breaks at 25 numbers, not at 16 as the input does: rocks 2 to 26 on one line, 27 to
  // 31 on the next.
  for (int q = 2; q <= 26; ++q) line1 += iw(q, 3) + " ";
  for (int q = 27; q <= 31; ++q) line2 += iw(q, 3) + " ";
  // Blanks separate the numbers but do not end a line, so the last one is removed before
  // comparing.
  line1.pop_back();
  line2.pop_back();
  EXPECT_TRUE(contains(k.out(), join({blanks(19) + "The following rocks have the same properties:",
                                      line1, line2})))
      << k.out();
}

// The first record names rock 2, which has the one positive diameter. Rock 3 with -1 takes 3.0e-6
// from it. Rocks 1 and 4 hold 0 and keep it, because the fill runs over rock numbers 2 to NMROCK =
// 3 and not over the rocks that have records.
TEST(TracrSorption, PoreDiametersFromTheFirstRecord) {
  Tracr k(block({}, {}, {tracer("SO", 3).record(), sorption(2, 1, 0, 0), dispersion({}),
                         sorption(1, 1, 0, 0), dispersion({}), sorption(3, 1, 0, 0), dispersion({})}),
          5);
  k.rock(1, "ROCK1", 0.0);
  k.rock(2, "ROCK2", 3.0e-6);
  k.rock(3, "ROCK3", -1.0);
  k.rock(4, "ROCK4", 0.0);
  ASSERT_EQ(k.run(), 0);
  EXPECT_EQ(k.rs.rock.PORDIA(1), 0.0);  // only rocks 2..NMROCK
  EXPECT_EQ(k.rs.rock.PORDIA(3), 3.0e-6);
  EXPECT_EQ(k.rs.rock.PORDIA(4), 0.0);
}

// Each deck breaks one rule. The run must return 1 and its output must end with the complete error
// block, so that nothing is processed after the refusal.
TEST(TracrSorption, Refusals) {
  struct Case {
    const char* what;
    std::vector<std::string> recs;
    int nrokmx;
    std::string title;
    std::vector<std::string> lines;
    std::string closing;
  };
  TracerRec c = tracer("PC", 0), s = tracer("SC", 1);
  c.name = "CARRI";
  c.role = "S";
  s.name = "SORBS";
  s.NADDID = 1;
  const std::string col = colloid("1.E-7", "1.");
  const std::string so = tracer("SO", 1).record(), pc = tracer("PC", 1).record();
  // The decks stop where the refusal is due. A bad rock number or sharing count is caught on the
  // sorption record, so those cases mostly carry no dispersion record. The upper limit for a rock
  // number is NROKMX = 4, but 3 for an "SC" solute, whose pseudo-rock owns slot 4. NMROCK itself
  // may be at most NROKMX - 1, so 4 is refused.
  const Case cases[] = {
      {"NMROCK", {tracer("SO", 4).record()}, 4, kTitle33,
       {test::tab(14, "The number of rocks/soils with for which Kd values are provided exceeds the maximum"), ""},
       kC33},
      {"secondary on a colloid", {c.record(), col, s.record(), sorption(1, 1, 2, 0), dispersion({})}, 4,
       kTitle33,
       {test::tab(27, "Tracer # 2 (SORBS) is a solute sorbing oncolloids (TRTYPE = \"SC\")"),
        test::tab(21, "Secondary sorption is unsupported in this case - Reset NSORTP(  1, 2,2) = 0"), ""},
       kC32},
      {"pore diameter", {pc, col, sorption(3, 8, 0, 0), dispersion({})}, 4, kTitle33,
       {test::tab(12, "Tracer # 1 (COLLO) is a colloid, but rock #  3 has a pore diameter PORDIA = 0.0000E+00")},
       kC32},
      {"pseudo-rock model",
       {c.record(), col, s.record(), sorption(1, 1, 0, 0), dispersion({}), cols({{1, "8"}})}, 4, kTitle33,
       {test::tab(5, "Tracer # 2 (SORBS) sorbing onto colloid CARRI has a conflict between TRTYPE = "
                     "SC and NSORTP(  4,1) =  8")},
       kC32},
      {"solute model 8", {so, sorption(2, 8, 0, 0), dispersion({})}, 4, kTitle33,
       {test::tab(10, "Tracer # 1 (SOLUT) in domain #   2 has a conflict between TRTYPE = SO and "
                      "NSORTP(  2,1) =  8")},
       kC32},
      {"colloid model 1", {pc, col, sorption(1, 1, 0, 0), dispersion({})}, 4, kTitle33,
       {test::tab(10, "Tracer # 1 (COLLO) in domain #   1 has a conflict between TRTYPE = PC and "
                      "NSORTP(  1,1) =  1")},
       kC32},
      {"primary kinetics", {pc, col, sorption(1, 9, 0, 0), dispersion({}, 7)}, 4, kTitle33,
       {test::tab(7, "Tracer # 1 (COLLO) in domain #   1 has a colloid filtr. kinetic model "
                     "indicator KCOMOD(  1,1) =  7")},
       kC32},
      {"secondary model", {so, sorption(1, 1, 8, 0), dispersion({})}, 4, kTitle33,
       {test::tab(10, "Tracer # 1 (SOLUT) in domain #   1 has a conflict between TRTYPE = SO and "
                      "NSORTP(  1,2) =  8")},
       kC32},
      {"secondary kinetics", {pc, col, sorption(1, 8, 9, 0), dispersion({}, 1, 0)}, 4, kTitle33,
       {test::tab(7, "Tracer # 1 (COLLO) in domain #   1 has a colloid filtr. kinetic model "
                     "indicator KCOMOD(  1,2) =  0")},
       kC32},
      // Rock numbers index the tables.
      {"rock 0", {so, sorption(0, 1, 0, 0)}, 4, kTitle33,
       {test::tab(5, "Tracer # 1 (SOLUT) names rock #      0 on a sorption or sharing record; rock "
                     "numbers must lie in 1 to      4")},
       kC32},
      {"rock past NROKMX", {so, sorption(5, 1, 0, 0)}, 4, kTitle33,
       {test::tab(5, "Tracer # 1 (SOLUT) names rock #      5 on a sorption or sharing record; rock "
                     "numbers must lie in 1 to      4")},
       kC32},
      {"the pseudo-rock slot on a record", {c.record(), col, s.record(), sorption(4, 1, 0, 0)}, 4,
       kTitle33,
       {test::tab(5, "Tracer # 2 (SORBS) names rock #      4 on a sorption or sharing record; rock "
                     "numbers must lie in 1 to      3")},
       kC32},
      {"sharing rock", {so, sorption(1, 1, 0, 2), dispersion({}), "    2   -3"}, 4, kTitle33,
       {test::tab(5, "Tracer # 1 (SOLUT) names rock #     -3 on a sorption or sharing record; rock "
                     "numbers must lie in 1 to      4")},
       kC32},
      {"sharing count", {so, sorption(1, 1, 0, 5)}, 4, kTitle33,
       {test::tab(5, "Tracer # 1 (SOLUT): rock #   1 shares its properties with      5 rocks; at most "
                     "NROKMX =      4 can be listed")},
       kC32},
  };
  for (const Case& cs : cases) {
    Options1 o1;
    // Decks that open with the carrier hold two tracers, the others one. The first record is
    // compared as text to tell them apart, so a new case with another first colloid would be run
    // with NTRACR 1.
    o1.NTRACR = cs.recs[0] == c.record() ? 2 : 1;
    std::string text = join(std::vector<std::string>{o1.record(), Options2{}.record()}) + join(cs.recs);
    Tracr k(text, cs.nrokmx);
    k.rock(1, "ROCK1", 1.0e-6);
    k.rock(2, "ROCK2", 1.0e-6);
    // The zero is needed by the pore diameter case. It is not repaired from the first record
    // because NMROCK is 1 there and the fill over 2 to NMROCK is empty. Rock 4 is left undefined,
    // which keeps the pseudo-rock slot free for the "SC" cases.
    k.rock(3, "ROCK3", 0.0);
    EXPECT_EQ(k.run(), 1) << cs.what << "\n" << k.out();
    const std::string body = "\n\n" + test::kErrorRow + "\n\n" + cs.title + "\n" + join(cs.lines) +
                             cs.closing + "\n\n" + test::kErrorRow + "\n";
    // A non-fatal check, so one wrong message does not hide the results of the later cases.
    EXPECT_TRUE(test::ends_with(k.out(), body)) << cs.what << "\n" << k.out();
  }
  // NROKMX - 1 records pass.
  Tracr ok(block({}, {}, {tracer("SO", 3).record(), sorption(1, 1, 0, 0), "", sorption(2, 1, 0, 0), "",
                          sorption(3, 1, 0, 0), ""}));
  // The accepted side of the NMROCK limit: three records with the default NROKMX of 4.
  EXPECT_EQ(ok.run(), 0);
}

// The last rock slot holds an "SC" solute's sorption on its colloid: it must
// not be a domain of the deck.
TEST(TracrSorption, PseudoRockSlotTaken) {
  TracerRec c = tracer("PC", 0), s = tracer("SC", 0);
  c.name = "CARRI";
  c.role = "S";
  s.name = "SORBS";
  s.NADDID = 1;
  Options1 o1;
  o1.NTRACR = 2;
  Tracr k(block(o1, {}, {c.record(), colloid("1.E-7", "1."), s.record()}));
  // Naming rock 4 is what causes the refusal. EchoWithoutRecords runs the same two tracers without
  // defining any rock and succeeds.
  for (int r = 1; r <= 4; ++r) k.rock(r, "ROCK" + std::to_string(r));
  EXPECT_EQ(k.run(), 1);
  const std::string body =
      "\n\n" + test::kErrorRow + "\n\n" + kTitle33 + "\n" +
      join({test::tab(5, "Tracer # 2 (SORBS) is a solute sorbing on colloids (TRTYPE = SC), and its "
                         "pseudo-rock #  4 is also the domain ROCK4 of ROCKS"),
            test::tab(5, "With such a solute, the number of domains NM =   4 must stay below NROKMX =   4")}) +
      kC32 + "\n\n" + test::kErrorRow + "\n";
  EXPECT_TRUE(test::ends_with(k.out(), body)) << k.out();
}

}  // namespace
}  // namespace mirtal::tracr_test
