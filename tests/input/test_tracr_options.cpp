// TRACR: the option records, their checks, resets and listing records, the
// block without tracers, and the refusals of the option records.
#include "input/test_tracr_fixture.h"

namespace mirtal::tracr_test {
namespace {

// The first records of the listing, the same with and without tracers, so NoTracers uses them too.
std::vector<std::string> heading() {
  return {"", "", rep("*", 130), rep("*", 130), at("*", 130, "*"),
          at(at("*", 40, "T R A C E R - R E L A T E D   I N F O R M A T I O N"), 130, "*"),
          at("*", 130, "*"), rep("*", 130), rep("*", 130), "",
          blanks(9) + "D0 : Molecular Diffusion Coefficient" + blanks(30) +
              "T(1/2) : Half life of a radioactive tracer",
          ""};
}

// Takes its left side by value and extends that copy, so the fixed heading can be put before the
// records of a test.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The whole listing of a block with one plain solute, every record checked.
TEST(TracrOptions, WholeListingOfOneSolute) {
  // A half-life of zero stands for a tracer that does not decay. It is listed as 1.0E+50 s with a
  // decay constant of 0, and the tracer is counted under NONDEC.
  TracerRec t;
  t.THALF = "0.";
  Tracr k(block({}, {}, {t.record()}));
  ASSERT_EQ(k.run(), 0);
  // The names give the column where the text starts, so each has one blank fewer: nine blanks for
  // column 10 and four for column 5.
  const std::string t10 = blanks(9), t5 = blanks(4);
  const std::vector<std::string> expected =
      heading() +
      std::vector<std::string>{
          "", t5 + "The flag for the activation of the Laplace transform formulation LPLACE =  0",
          t10 + " LPLACE = 0: No Laplace transform formulation after FLOWFI = \"steady\" (default)",
          t10 + " LPLACE = 1: A Laplace transform formulation after FLOWFI = \"steady\" ",
          t10 + " LPLACE > 1 or LPLACE < 0: Reset to default (=0)",
          "", t5 + "The flag for printing the concentration distributions NOPRNT =  0",
          t10 + " NOPRNT = 0: The concentration distributions and the species mass balance are "
                "printed (default)",
          t10 + " NOPRNT \xAD 0: Only the species mass balance is printed",
          "", t5 + "The number of tracers/solutes NTRACR   =     1", "",
          t5 + "The flowfield transience status FLOWFI = steady",
          t10 + "FLOWFI = \"transi\": Both the flow and the tracer transport equations are solved",
          t10 + "FLOWFI = \"steady\": The flow equation is solved once at t=0; ONLY the tracer "
                "equation(s) is(are) solved",
          "", t5 + "The indicator for flow velocity averaging IFFACT = 0",
          t10 + "IFFACT = 0: The flow velocity is interpolated at the midpoint of the transport Dt_t",
          t10 + "IFFACT = 1: The flow velocity is that at the end of the transport Dt_t",
          t10 + "IFFACT = 2: The flow velocity is interpolated at the midpoint of the flow Dt_f",
          t10 + "IFFACT = 3: The flow velocity is that at the end of the flow Dt_f",
          "", t5 + "The indicator for water saturation averaging ISFACT =  0",
          t10 + "ISFACT = 0: The water saturation is interpolated at the midpoint of the transport Dt_t",
          t10 + "ISFACT = 1: The water saturation is that at the end of the transport Dt_t",
          t10 + "ISFACT = 2: The water saturation is interpolated at the midpoint of the flow Dt_f",
          t10 + "ISFACT = 3: The water saturation is that at the end of the flow Dt_f",
          "", t5 + "The indicator for radiactive decay averaging IDFACT =  0",
          t10 + "IDFACT = 0: The decay is applied to the tracer concentration at the beginning of "
                "the transport Dt_t",
          t10 + "IDFACT = 1: The decay is applied to the tracer concentration at the midpoint of "
                "the transport Dt_t",
          "", t5 + "The max # of allowable Dt_t MXTRDT =   100 (Default MXTRDT = 99999)",
          "", t5 + "The max # of iterations for convergence of the tracer equations NOITTR =     3 "
                   "(Default NOITTR = 5)",
          "", t5 + "The indicator for overriding the Courant numberdefault ICOVRD  =  0",
          t10 + "The maximum allowable Courant number will be set equal to the input COURAN, ",
          t10 + "but WILL NOT BE allowed to exceed 1",
          t5 + "+>+>+> The maximum allowed Courant number COURAN = 5.0000E-01 --> (default COURAN = 1)",
          "", t5 + "The indicator for overriding the half-life restriction on Dt_t default ITOVRD  =  0",
          t10 + "The maximum allowable Half-life fraction will be set equal to the input HLFRAC, ",
          t10 + "but WILL NOT BE allowed to exceed 0.1",
          t5 + "+>+>+> The maximum allowed fraction of the tracer half-life HLFRAC = 5.0000E-02",
          blanks(19) + "HLFRAC is used to determine the max{Dt_t} (default HLFRAC = 0.1)", "",
          t5 + "The descriptor of the concentration boundary behavior BoundB = CT",
          t10 + "BoundB = \"CT\": The boundary concentrations are constant in time at all boundaries",
          t10 + "BoundB = \"DT\": The boundary concentrations decay radioactively at all boundaries",
          t10 + "BoundB = \"VS\": The boundary cells can have either constant or radioactively "
                "decaying concentrations",
          t10 + "BoundB = \"V2\": The boundary cells can have constant, radioactively decaying, or "
                "time-variable concentrations (*)",
          t5 + "(*):  +>+>+> An external routine describing the time-variable concentration is needed,",
          blanks(17) + "and the code must be modified by the user - BoundB reverts to \"VS\" otherwise",
          "", t5 + "The descriptor of the concentration behavior at the injection wells (sources) QConcB = C",
          t10 + "QConcB = \"C\": The injection concentration is constant in time at each source (well)",
          t10 + "QConcB = \"D\": The injection concentration is decaying radioactively in time at "
                "each source (well)",
          t10 + "QConcB = \"V\": The injection concentration varies from well to well - individual "
                "well information must be provided",
          "", "",
          // The tracer.
          "", at("    Tracer # 1:", 20, "Name = IODIN"),
          at(at("", 20, "Kind = SO (Solute/Colloid)"), 65,
             "Type = N (Parent, Daughter, Sorbing colloid, None)"),
          at(at("", 20, "No of daughters    =  0"), 65, "Parent No           =  0"),
          at(at("", 20, "Decay sequence No  =  0"), 65,
             "S-Colloid Tracer No =  0 (denotes colloid onto which sorbs)"),
          at(at("", 20, "D0     =  1.00000E-09 m^2/s"), 65, "T(1/2) =  1.00000E+50 sec"),
          at(at("", 20, "Lambda =  0.00000E+00 1/s"), 65, "Mol Wt =  1.00000E+00 kg/kmol"),
          at("", 20, "Fraction of sorbed parent mass that remains sorbed as a daughter, Zeta =  "
                     "0.00000E+00"),
          at("", 20, "Reference mass fraction (solute or colloid) in the liquid phase X_Ref  =  "
                     "1.00000E+00"),
          "",
          t10 + "NMROCK =  0 (# of rocks for which sorption info is provided)",
          t10 + "IDROCK =  0 (Rock number for default sorption properties - Linear equilibrium if "
                "IDROCK =< 0 or > nnrkmx)",
          "", t5 + "INVENTORY OF TRACERS ", t10 + "NTRACR =   1 Total number of tracers",
          t10 + "NSOLUT =   1 Number of solutes", t10 + "NCOLOI =   0 Number of colloids",
          t10 + "NONDEC =   1 Number of non-radioactive species",
          t10 + "NPAREN =   0 Number of parent species", t10 + "NDDDTR =   0 Number of daughters species",
          t10 + "NCOLSO =   0 Number of sorbing colloids",
          "", "", at("*", 130, "*"), rep("*", 130), rep("*", 130), ""};
  // The comparison covers every character, so a changed blank or a moved record in the listing
  // fails here.
  EXPECT_EQ(k.out(), join(expected));
  EXPECT_EQ(k.in.tracr_flag, 1);
  EXPECT_EQ(k.rs.n.NTRACR, 1);
  EXPECT_EQ(k.rs.trc.FLOWFI, "steady");
  // The two weights follow IDFACT: 0 gives 0 and 1, and 1 gives 0.5 and 0.5 in OtherResets. They
  // add up to 1 in both cases.
  EXPECT_EQ(k.rs.trc.WDEXP, 0.0);
  EXPECT_EQ(k.rs.trc.WDIMP, 1.0);
  EXPECT_EQ(k.rs.trc.COURAN, 0.5);
  // The natural logarithm of 2, which links a half-life to its decay constant.
  EXPECT_EQ(k.rs.trc.XLN2, 0.6931471805599453);
  EXPECT_EQ(k.rs.tr.THALF(1), 1.0e50);
  // The exact zero matters: ln 2 divided by the substitute half-life of 1.0e50 would give about
  // 6.9e-51.
  EXPECT_EQ(k.rs.tr.ALAMDA(1), 0.0);
  // The next deck record is the first after the block.
  std::string next;
  // The single tracer record was the last of the deck, so a failed read shows that the handler has
  // taken it.
  EXPECT_FALSE(k.rs.files.in.read_line(next));
}

// The Laplace options: each case's listing record and the values left.
TEST(TracrOptions, LaplaceChecksAndResets) {
  // Each case names the inversion type, its number of terms and the convergence criterion, then
  // the values expected after the checks. For STFS an odd number within 10 to 20 goes up by one,
  // 15 to 16. The range comes first: 21 is odd too, but it is reset to 18 and not rounded to 22.
  // For HOOG a number below 5 becomes 6. A criterion of 0 or 2.E-9 lies outside its range and
  // becomes 1e-12, while 1.E-10 is kept.
  const std::string t5 = blanks(4), t10 = blanks(9);
  const std::string stfs = t5 + "The # of summation terms in the Stehfest algorithm NITR = ";
  const std::string hoog = t5 + "The # of summation terms in the DeHoog algorithm M = ";
  struct Case {
    std::string type;
    int nitr;
    std::string crlapl;
    int nitr_after;
    double crlapl_after;
    std::vector<std::string> records;
  } cases[] = {
      {"STFS", 15, "1.E-12", 16, 1e-12, {"", stfs + "15 is an odd number:   ->> NITR is reset to 16"}},
      {"STFS", 21, "1.E-12", 18, 1e-12, {"", stfs + "21 < 10 or > 20:   ->> NITR is reset to 18 (default)"}},
      {"STFS", 24, "1.E-12", 18, 1e-12, {"", stfs + "24 < 10 or > 20:   ->> NITR is reset to 18 (default)"}},
      {"STFS", 9, "1.E-12", 18, 1e-12, {"", stfs + " 9 < 10 or > 20:   ->> NITR is reset to 18 (default)"}},
      {"STFS", 20, "1.E-12", 20, 1e-12,
       {"", stfs + "20", t10 + " 10 \xB2 NITR <18, and NITR must be an even number"}},
      {"HOOG", 4, "1.E-12", 6, 1e-12, {"", hoog + " 4 < 5:   ->> M is reset to 6 (default)"}},
      {"HOOG", 12, "1.E-12", 12, 1e-12, {"", hoog + "12 (5 \xB2 M \xB2 10)"}},
      {"HOOG", 6, "0.", 6, 1e-12,
       {"", t5 + "The convergence criterion of the Laplace space solutions CRLAPL =  0.0000E+00 < "
                 "1.0e-14 or > 1.0e-9:",
        t10 + "->> CRLAPL is reset to 1.0e-12 (default)"}},
      {"HOOG", 6, "2.E-9", 6, 1e-12,
       {"", t5 + "The convergence criterion of the Laplace space solutions CRLAPL =  2.0000E-09 < "
                 "1.0e-14 or > 1.0e-9:"}},
      {"STFS", 10, "1.E-10", 10, 1e-10,
       {"", t5 + "The convergence criterion of the Laplace space solutions CRLAPL =  1.0000E-10  "
                 "(Default CRLAPL = 1.0e-12)"}},
  };
  for (const Case& c : cases) {
    // A new option record for each case, so no value is carried over from the case before.
    Options1 o1;
    o1.LPLACE = 1;
    o1.LPTYPE = c.type;
    o1.NITR = c.nitr;
    o1.CRLAPL = c.crlapl;
    Tracr k(block(o1, {}, {TracerRec{}.record()}));
    ASSERT_EQ(k.run(), 0) << c.type << c.nitr;
    const std::string out = k.out();
    // Joined records match as consecutive whole lines. The empty string at the front ties the
    // match to the start of a line, and the newline at the end keeps a longer line from passing.
    EXPECT_TRUE(contains(out, join(c.records))) << c.type << " " << c.nitr << "\n" << out;
    EXPECT_TRUE(contains(out, join({"", t5 + "The numerical inversion algorithm of the Laplace "
                                             "space solutions LPTYPE = " + c.type})));
    // The handler has to leave the corrected values, not just list them, since the Laplace arrays
    // are sized from NITR later.
    EXPECT_EQ(k.rs.trc.NITR, c.nitr_after);
    EXPECT_EQ(k.rs.trc.CRLAPL, c.crlapl_after);
    EXPECT_EQ(k.rs.trc.LPLACE, 1);
  }

  // Without the Laplace formulation nothing of it is tested.
  Options1 o1;
  // LPLACE is neither 0 nor 1, so it is listed as read and then reset to 0. The type, number of
  // terms and criterion would each fail a check with LPLACE 1, but here they are passed over: the
  // unknown type does not stop the run, and 3 and 0.0 stay as they were read.
  o1.LPLACE = 2;
  o1.LPTYPE = "XXXX";
  o1.NITR = 3;
  o1.CRLAPL = "0.";
  Tracr k(block(o1, {}, {TracerRec{}.record()}));
  ASSERT_EQ(k.run(), 0);
  EXPECT_TRUE(contains(k.out(), "transform formulation LPLACE =  2\n"));
  EXPECT_FALSE(contains(k.out(), "LPTYPE = XXXX"));
  EXPECT_EQ(k.rs.trc.LPLACE, 0);
  EXPECT_EQ(k.rs.trc.NITR, 3);
  EXPECT_EQ(k.rs.trc.CRLAPL, 0.0);
}

TEST(TracrOptions, OtherResets) {
  const std::string t5 = blanks(4), t10 = blanks(9);
  // Many options are changed in one deck, which also shows that one reset does not keep a later
  // option from being checked. Each group below is looked for by itself, so other records may
  // stand between the groups.
  Options1 o1;
  o1.FLOWFI = "transi";
  // Zero and negative limits both count as not given: MXTRDT becomes 99999 and NOITTR becomes 5.
  o1.MXTRDT = 0;
  o1.NOITTR = -2;
  Options2 o2;
  // An averaging indicator outside 0 to 3 is listed twice, first with the value read and a note of
  // the reset, then with the 0 that is used. IDFACT is 1, a valid choice, and is listed once.
  o2.IFFACT = 5;
  o2.ISFACT = 7;
  o2.IDFACT = 1;
  // An override takes effect with 9. The 1 given here is listed as 0 and leaves the Courant limit
  // in force, so 1.5 is cut to 1. ITOVRD is 9 below, and so the fraction 0.11 is kept although it
  // is above 0.1.
  o2.ICOVRD = 1;
  o2.COURAN = "1.5";
  o2.ITOVRD = 9;
  o2.HLFRAC = "0.11";
  // The listing shows V2 as read, but the value left for the run is VS, as the note on the
  // external routine in the listing says.
  o2.BoundB = "V2";
  // A blank is taken as "not given" and becomes C. Another letter outside the list is refused, as
  // RefusedOptions shows.
  o2.QConcB = " ";
  Tracr k(block(o1, o2, {TracerRec{}.record()}));
  ASSERT_EQ(k.run(), 0);
  const std::string out = k.out();
  for (const auto& r : std::vector<std::vector<std::string>>{
           {"", t5 + "The descriptor of the flowfield status FLOWFI       = \"transi\"",
            t10 + " FLOWFI is reset to \"TRANSI\" (default)"},
           {"", t5 + "The indicator for flow velocity averaging IFFACT    =  5",
            t10 + "0 <= IFFACT <= 3 : IFFACT is reset to 0 (default)"},
           {"", t5 + "The indicator for water saturation averaging ISFACT = 7",
            t10 + "0 <= ISFACT <= 3 : ISFACT is reset to 0 (default)"},
           {t5 + "The indicator for flow velocity averaging IFFACT = 0"},
           {t5 + "The indicator for water saturation averaging ISFACT =  0"},
           {t5 + "The indicator for radiactive decay averaging IDFACT =  1"},
           {"", t5 + "The max # of allowable Dt_t MXTRDT =     0   ->> MXTRDT is reset to 99999 (default)"},
           {"", t5 + "The max # of iterations for convergence of the tracer equations NOITTR =    -2"
                     "   ->> NOITTR is reset to 5 (default)"},
           {"", t5 + "The indicator for overriding the Courant numberdefault ICOVRD  =  0"},
           {t5 + "+>+>+> The maximum allowed Courant number COURAN = 1.5000E+00 --> COURAN is reset "
                 "to 1  (default)"},
           {"", t5 + "The indicator for overriding the half-life restriction on Dt_t default ITOVRD  =  9",
            t10 + "The maximum allowable Half-life fraction will be set equal to the input HLFRAC, ",
            t10 + "but WILL BE allowed to exceed 0.1",
            t5 + "+>+>+> The maximum allowed fraction of the tracer half-life HLFRAC = 1.1000E-01"},
           {t5 + "The descriptor of the concentration boundary behavior BoundB = V2",
            t10 + "BoundB = \"CT\": The boundary concentrations are constant in time at all boundaries"},
           {"", t5 + "The descriptor of the concentration behavior at the injection wells (sources) "
                     "QConcB = \" \"   ->> QConcB is reset to \"C\"",
            t10 + "QConcB = \"C\": The injection concentration is constant in time at each source (well)"},
       })
    EXPECT_TRUE(contains(out, join(r))) << r.back() << "\n" << out;
  const TracerOptions& o = k.rs.trc;
  EXPECT_EQ(o.FLOWFI, "transi");
  EXPECT_EQ(o.IFFACT, 0);
  EXPECT_EQ(o.ISFACT, 0);
  // IDFACT 1 applies the decay at the midpoint of the step, and the two weights are then equal.
  EXPECT_EQ(o.WDEXP, 0.5);
  EXPECT_EQ(o.WDIMP, 0.5);
  EXPECT_EQ(o.MXTRDT, 99999);
  EXPECT_EQ(o.NOITTR, 5);
  EXPECT_EQ(o.COURAN, 1.0);
  EXPECT_EQ(o.HLFRAC, 0.11);
  EXPECT_EQ(o.BoundB, "VS");
  EXPECT_EQ(o.QConcB, "C");
}

TEST(TracrOptions, CourantAndHalfLifeBounds) {
  struct Case {
    std::string value;
    int over;
    double after;
  };
  // COURAN: over 1 only with ICOVRD 9; below 1e-6 always reset.
  for (const Case& c : {Case{"1.5", 9, 1.5}, Case{"1.5", 1, 1.0}, Case{"0.", 9, 1.0}, Case{"1.", 0, 1.0}}) {
    // The override lifts the upper limit alone: 1.5 passes with 9, but 0. is reset to 1 even then.
    // The limit itself is allowed, so 1. passes without an override.
    Options2 o2;
    o2.COURAN = c.value;
    o2.ICOVRD = c.over;
    Tracr k(block({}, o2, {TracerRec{}.record()}));
    ASSERT_EQ(k.run(), 0);
    EXPECT_EQ(k.rs.trc.COURAN, c.after) << c.value << " " << c.over;
    // The reset note is expected exactly when the value left differs from the value read, so a
    // note without a change fails as well as a change without a note.
    EXPECT_EQ(contains(k.out(), "COURAN is reset to 1"), c.after != std::stod(c.value));
    // A value other than 9 is listed as 0, as for the case with 1.
    EXPECT_TRUE(contains(k.out(), c.over == 9 ? "default ICOVRD  =  9" : "default ICOVRD  =  0"));
  }
  // HLFRAC: up to 0.1 in single precision passes (no value of ten columns
  // lies between the two).
  for (const Case& c : {Case{"0.1", 0, 0.1}, Case{"0.10000001", 0, 0.1}, Case{"0.11", 0, 0.1},
                        Case{"0.11", 9, 0.11}, Case{"0.", 9, 0.1}}) {
    // In single precision 0.1 is about 0.1000000015. The double 0.1 lies below that and passes,
    // while 0.10000001 lies above it and is reset. As with COURAN, 9 lifts the upper limit but
    // does not let 0. through.
    Options2 o2;
    o2.HLFRAC = c.value;
    o2.ITOVRD = c.over;
    Tracr k(block({}, o2, {TracerRec{}.record()}));
    ASSERT_EQ(k.run(), 0);
    EXPECT_EQ(k.rs.trc.HLFRAC, c.after) << c.value << " " << c.over;
    EXPECT_EQ(contains(k.out(), "HLFRAC is reset to 0.1"), c.after != std::stod(c.value));
  }
  // A blank BoundB becomes "CT".
  Options2 o2;
  // Two blanks mean that no choice was made, so they bring the default and a note instead of the
  // refusal that an unknown pair gets.
  o2.BoundB = "  ";
  Tracr k(block({}, o2, {TracerRec{}.record()}));
  ASSERT_EQ(k.run(), 0);
  EXPECT_TRUE(contains(k.out(), "    The descriptor of the concentration boundary behavior BoundB = "
                                "\"  \"   ->> BoundB is reset to \"CT\"\n"));
  EXPECT_EQ(k.rs.trc.BoundB, "CT");
}

TEST(TracrOptions, NoTracers) {
  // The options are chosen so that a check would show: NITR 2 is too small for HOOG and would
  // become 6, and "zz" would stop the run as an unknown BoundB. With no tracers neither is looked
  // at.
  Options1 o1;
  o1.NTRACR = 0;
  o1.LPLACE = 1;
  o1.LPTYPE = "HOOG";
  o1.NITR = 2;
  o1.FLOWFI = "STEADY";
  Options2 o2;
  o2.BoundB = "zz";
  Tracr k(block(o1, o2, {"NEXT"}));
  // Set to a value other than zero beforehand, so that the 0 expected below shows that the handler
  // has cleared it.
  k.in.NMROCK_max = 3;
  ASSERT_EQ(k.run(), 0);
  const std::vector<std::string> box = {
      "", "", rep("*", 130), at("*", 130, "*"),
      at(at("*", 35, "!!!!!     No tracers (NTRACR = 0) are present in the system     !!!!!"), 130, "*"),
      at(at("*", 44, "Only the flow equation (Richards equation) is solved"), 130, "*"),
      at("*", 130, "*"), rep("*", 130), ""};
  // The box follows the heading directly: none of the option records is listed.
  EXPECT_EQ(k.out(), join(heading() + box));
  EXPECT_EQ(k.rs.n.NTRACR, 0);
  // No Laplace formulation without tracers: the second allocation stage
  // then makes no Laplace arrays.
  EXPECT_EQ(k.rs.trc.LPLACE, 0);
  // Still the 2 of the deck, not the 6 that a checked HOOG would leave.
  EXPECT_EQ(k.rs.trc.NITR, 2);
  // The flag is set even though there are no tracers, so it tells that the block was read and not
  // that tracers exist.
  EXPECT_EQ(k.in.tracr_flag, 1);
  EXPECT_EQ(k.in.NMROCK_max, 0);
  std::string next;
  // Both option records are taken, although the second has no use here, and no tracer record is
  // looked for. Otherwise NEXT would not come first.
  ASSERT_TRUE(k.rs.files.in.read_line(next));
  EXPECT_EQ(next, "NEXT");
}

// Each case has one option that cannot be reset to a default. It has to stop the run with status 1
// and leave a banner with its own explanation at the end of the listing.
TEST(TracrOptions, RefusedOptions) {
  struct Case {
    const char* what;
    Options1 o1;
    Options2 o2;
    std::string explanation;
  };
  Options1 many, negative, laplace;
  // The fixture allows four tracers unless told otherwise, so 5 is the first count that is too
  // large.
  many.NTRACR = 5;
  negative.NTRACR = -3;
  laplace.LPLACE = 1;
  // The type is compared with the exact codes, so a name that merely resembles one is refused. It
  // is checked because LPLACE is 1.
  laplace.LPTYPE = "DEHO";
  Options2 bound, lower, conc;
  bound.BoundB = "XY";
  // The comparison depends on case: VS is a valid choice and vs is not.
  lower.BoundB = "vs";
  conc.QConcB = "X";
  const Case cases[] = {
      {"NTRACR above NTRCMX", many, {},
       test::tab(14, "The number of tracers NTRACR =  5 in TRACR exceeds the maximum allowable "
                     "number NTRCMX =  4")},
      {"negative NTRACR", negative, {},
       test::tab(14, "The number of tracers NTRACR =    -3 in TRACR is negative")},
      {"LPTYPE", laplace, {},
       test::tab(12, "The numerical inversion algorithm of the Laplace space solutions is neither "
                     "DeHOOG nor STEHFEST")},
      {"BoundB", {}, bound,
       test::tab(9, "The descriptor of the concentration boundary behavior BoundB = \"XY\" is not "
                    "one of the possible options")},
      {"BoundB in lower case", {}, lower,
       test::tab(9, "The descriptor of the concentration boundary behavior BoundB = \"vs\" is not "
                    "one of the possible options")},
      {"QConcB", {}, conc,
       test::tab(3, "The descriptor of the concentration behavior at the injection wells QConcB = "
                    "\"X\" is not one of the possible options")},
  };
  for (const Case& c : cases) {
    // The deck has one tracer record in every case, even for a count of 5 or -3, so the refusal
    // must not depend on reading the tracers first.
    Tracr k(block(c.o1, c.o2, {TracerRec{}.record()}));
    EXPECT_EQ(k.run(), 1) << c.what;
    // Records for the options before the bad one may already be listed, so just the end of the
    // listing is compared.
    EXPECT_TRUE(test::ends_with(k.out(), test::banner(kTitle33, {c.explanation}, kC32)))
        << c.what << "\n" << k.out();
  }
}

}  // namespace
}  // namespace mirtal::tracr_test

namespace mirtal::tracr_test {
namespace {

// The second allocation stage sizes the Laplace arrays from the options as
// TRACR leaves them.
TEST(TracrOptions, LaplaceArraysFollowTheResets) {
  Options1 stfs;
  stfs.LPLACE = 1;
  stfs.LPTYPE = "STFS";
  // An odd number that TRACR raises to 16. The columns run from 0 to 16, which makes 17; sizing
  // from the number read would give 16.
  stfs.NITR = 15;
  stfs.CRLAPL = "1.E-12";
  Options1 none = stfs;
  // With no tracers LPLACE is dropped, so the 12 terms must not count. The columns then run from 0
  // to NTRCMX, which is 4 here, and that makes 5.
  none.NTRACR = 0;
  none.LPTYPE = "HOOG";
  none.NITR = 12;
  struct Case {
    Options1 o1;
    int64_t flap_columns, qdtab;
  } cases[] = {{stfs, 17, 1}, {none, 5, 121}};  // 0:NITR; without Laplace 0:NTRCMX
  for (const Case& c : cases) {
    // This deck goes through INPUT, so it needs the TRACR keyword and ENDFI around the block. In
    // the case without tracers the tracer record is not taken by TRACR, and INPUT has to get past
    // it to reach ENDFI.
    Tracr k("TRACR\n" + block(c.o1, {}, {TracerRec{}.record()}) + "ENDFI\n");
    // The end time a Laplace-space run needs (PARAM would give it).
    k.rs.par.TIMAX = 1.0e9;
    try {
      // The first allocation stage has already run in the fixture's constructor, so INPUT starts
      // at the TRACR keyword.
      INPUT(k.rs, k.in.stages);
    } catch (const RunStop& s) {
      // Ends the test at once with the listing, since the arrays checked below may not exist after
      // a stop.
      FAIL() << s.status << k.out();
    }
    EXPECT_EQ(k.rs.lap.FLAP.extent2(), c.flap_columns);
    // The lower bound is checked along with the extent, because 17 columns numbered from 1 would
    // have the right size but no column 0.
    EXPECT_EQ(k.rs.lap.FLAP.lo2(), 0);
    EXPECT_EQ(k.rs.lap.QDTAB.size(), c.qdtab);
  }
}

}  // namespace
}  // namespace mirtal::tracr_test
