// The input echo: every heading and record of the echo for a small run,
// with 5- and 8-character names. The expected listing of the first test was
// produced by gfortran from the echo's layouts.
#include <gtest/gtest.h>

#include <string>

#include "input/indata.h"
#include "test_rfile_support.h"

namespace mirtal::rfile_test {
namespace {

// The raw string opens with a newline, so the listing has to begin with a blank record. The
// comparison is exact, trailing blanks included: the title line is padded to the full 80
// characters of TITLE, and an editor that strips line ends would break the test.
const char* const kEcho = R"(
     VORTAN INPUT DATA

     PROBLEM TITLE: Echo test                                                                       

     *********************************************************************************************************************
     *********************************************************************************************************************

     PROBLEM SPECIFICATIONS

     NOITE     KDATA      MCYC      MSEC     MCYPR              MOP                   DIFF0          TEXP            BE
        8         1        10         0         1       000000100000000000003000     0.0000E+00     0.1800E+01     0.0000E+00

       TSTART         TIMAX          DELTEN         DELTMX            ELST        GF             REDLT         SCALE
     0.0000E+00     0.1000E+04     0.1000E+01     0.0000E+00          A   1     0.9810E+01     0.4000E+01     0.1000E+01

      VARIABLE TIME STEPS ARE PRESCRIBED
          0.1000E+01     0.2000E+01     0.3000E+01     0.4000E+01     0.5000E+01     0.6000E+01     0.7000E+01     0.8000E+01
     0.9000E+01     0.1000E+02     0.1100E+02     0.1200E+02     0.1300E+02     0.1400E+02     0.1500E+02     0.1600E+02
            RE1            RE2            U              WUP            WNR            DFAC           FOR
          0.1000E-04     0.1000E+01     0.1000E+00     0.1000E+01     0.1000E+01     0.1490E-07     0.1000E+01

             DEP(1)              DEP(2)              DEP(3)              DEP(4)
           0.10000000E+06      0.50000000E+00      0.00000000E+00      0.00000000E+00
     *********************************************************************************************************************

     ROCK PROPERTIES

     DOMAIN     MAT        DENSITY        POROSITY     CONDUCTIVITY     HEAT CAP       COMPR          EXPAN
        1      SAND1     0.2600E+04     0.3500E+00     0.2000E+01     0.1000E+04     0.1000E-07     0.0000E+00

            PERM1          PERM2          PERM3
          0.1000E-11     0.2000E-11     0.3000E-11

     *********************************************************************************************************************

     ELEMENTS

             ELEMENT       MATERIAL         VOLUME
              A   1            1          0.8000E+01
              A   2            1          0.1000E+01
     *********************************************************************************************************************

     CONNECTIONS

               ELEM1          ELEM2           ISOT           DEL1           DEL2           AREA           BETA

               A   1          A   2             3           0.2000E+01     0.4000E+01     0.1200E+02     -.1000E+01
     *********************************************************************************************************************

     GENERATION DATA
     WELL ON DELIVERABILITY   $$$$$$$$   OPEN IN  4  LAYERS   $$$$$$$$

        ELEMENT         SOURCE           PI             PWB            DEL(Z)

          A   1          WEL 1         0.1000E-11     0.2000E+06     0.1000E+02
          A   2          WEL 2         0.3000E-11     0.1000E+06     0.2000E+02
        ELEMENT         SOURCE           RATE           ENTHALPY

          A   1          INJ 1         0.1500E+01     0.0000E+00
     VARIABLE RATE IS SPECIFIED

        ELEMENT         SOURCE           RATE           ENTHALPY

          A   2          PRO 1         -.2500E+01     0.1000E+06
     CONSTANT RATE IS SPECIFIED

     *********************************************************************************************************************

     INITIAL CONDITIONS

             ELEMENT       POROSITY       X1             X2             X3             X4

               A   1     0.3500E+00     0.1000E+06     0.5000E+00
               A   2     0.3500E+00     0.2000E+06     0.2500E+00
     *********************************************************************************************************************

     END OF INPUT DATA

     *********************************************************************************************************************
     *********************************************************************************************************************
)";

// The tables of a small run, filled by hand.
void fill(RunState& rs) {
  // Fields not set here are expected to print as zero, for example TSTART, DELTMX, DEP(3) and
  // DEP(4), so the test also relies on a new run state starting from zeros.
  Params& p = rs.par;
  rs.TITLE = std::string("Echo test") + std::string(71, ' ');
  p.NOITE = 8;
  p.KDATA = 1;
  p.MCYC = 10;
  p.MSEC = 0;
  p.MCYPR = 1;
  // MOP is echoed as 24 digits without separators, so these two values must come out as the 7th
  // and 21st digits. Giving them different values makes a shifted or swapped position visible.
  p.MOP(7) = 1;
  p.MOP(21) = 3;
  p.TEXP = 1.8;
  p.TIMAX = 1000.0;
  p.DELTEN = 1.0;
  p.ELST = "A   1XYZ";  // eight letters: the echo shows five
  p.GF = 9.81;
  p.REDLT = 4.0;
  p.SCALE = 1.0;
  // A time-step record holds eight values, so two records need the 16 entries filled on the next
  // line, and the echo prints them as two rows, 1 to 8 and 9 to 16. The other test sets the same
  // DELTEN without this count and gets the constant-step line instead.
  p.NDTREC = 2;
  for (int i = 1; i <= 16; ++i) p.DTLIST(i) = i;
  p.RE1 = 1.0e-5;
  p.RE2 = 1.0;
  p.U = 0.1;
  p.WUP = 1.0;
  p.WNR = 1.0;
  p.DFAC = 1.4901161193847656e-08;
  p.FOR = 1.0;
  p.DEP(1) = 1.0e5;
  p.DEP(2) = 0.5;

  RockTable& r = rs.rock;
  rs.n.NM = 1;
  r.MAT.set(1, "SAND1");
  r.DROK(1) = 2600.0;
  r.POR(1) = 0.35;
  r.CONDUCTIVITY(1) = 2.0;
  r.HEATCAP(1) = 1000.0;
  r.COMPR(1) = 1.0e-8;
  // The first index is the direction, printed as PERM1 to PERM3, and the second is the rock; three
  // different values expose a mix-up.
  r.PER(1, 1) = 1.0e-12;
  r.PER(2, 1) = 2.0e-12;
  r.PER(3, 1) = 3.0e-12;

  ElementTable& e = rs.elem;
  rs.n.NEL = 2;
  const double volume[] = {8.0, 1.0}, x1[] = {1.0e5, 2.0e5}, x2[] = {0.5, 0.25};
  for (int n = 1; n <= 2; ++n) {
    e.ELEM.set(n, n == 1 ? "A   1" : "A   2");
    e.MATERIAL(n) = 1;
    e.VOLUME(n) = volume[n - 1];
    e.POROSITY(n) = 0.35;
    // The two primary variables of an element lie side by side: element 1 owns X(1) and X(2),
    // element 2 owns X(3) and X(4). They must appear under X1 and X2 of their own row, with the X3
    // and X4 columns left blank.
    rs.prim.X(2 * n - 1) = x1[n - 1];
    rs.prim.X(2 * n) = x2[n - 1];
  }
  ConnectionTable& c = rs.conn;
  rs.n.NCON = 1;
  c.ELEM1.set(1, "A   1");
  c.ELEM2.set(1, "A   2");
  c.ISOT(1) = 3;
  c.DEL1(1) = 2.0;
  c.DEL2(1) = 4.0;
  c.AREA(1) = 12.0;
  // With the minus sign the number fills its ten columns, so it prints as -.1000E+01 without the
  // leading zero; the rate -2.5 below does the same.
  c.BETA(1) = -1.0;

  GenerationTable& g = rs.gen;
  rs.n.NOGN = 4;
  const char* element[] = {"A   1", "A   2", "A   1", "A   2"};
  const char* name[] = {"WEL 1", "WEL 2", "INJ 1", "PRO 1"};
  // Type 3 sources are listed with PI, PWB and layer, type 1 with rate and enthalpy. Both wells
  // stand under one heading, whose layer count 4 comes from WEL 1, so the 7 of WEL 2 is not shown.
  // For the rates, -3 yields the variable-rate line and 1 the constant-rate line.
  const int type[] = {3, 3, 1, 1}, ltab[] = {4, 7, -3, 1};
  const double pi[] = {1.0e-12, 3.0e-12, 0, 0}, pwb[] = {2.0e5, 1.0e5, 0, 0}, layer[] = {10, 20, 0, 0};
  const double rate[] = {0, 0, 1.5, -2.5}, enthalpy[] = {0, 0, 0, 1.0e5};
  for (int n = 1; n <= 4; ++n) {
    g.SRCELM.set(n, element[n - 1]);
    g.SOURCE.set(n, name[n - 1]);
    g.IGTYPE(n) = type[n - 1];
    g.LTAB(n) = ltab[n - 1];
    g.PI(n) = pi[n - 1];
    g.PWB(n) = pwb[n - 1];
    g.GLAYER(n) = layer[n - 1];
    g.GRATE(n) = rate[n - 1];
    g.GENTH(n) = enthalpy[n - 1];
  }
}

TEST(Indata, EchoOfASmallRun) {
  Reader r;
  fill(r.rs);
  INDATA(r.rs);
  EXPECT_EQ(r.listing(), kEcho);
  // The whole of VERS is compared, so an extra record from either call would fail the test.
  const std::string version =
      "      INDATA   1.0       5 MARCH     1991      PROVIDE PRINTOUT OF MOST DATA PROVIDED THROUGH "
      "FILE *INPUT*\n";
  EXPECT_EQ(r.rs.files.VERS.contents(), version);
  // A second call writes no second version record.
  INDATA(r.rs);
  EXPECT_EQ(r.rs.files.VERS.contents(), version);
}

TEST(Indata, EightCharacterNamesAConstantStepAndNoSources) {
  Reader r(Dims{.No_CEN = 8});
  RunState& rs = r.rs;
  rs.MESHX = "ext2";
  rs.par.DELTEN = 1.0;
  rs.n.NEL = 1;
  rs.elem.ELEM.set(1, "ABCDEFG1");
  // No rock is defined in this run, yet the element row must show material 2: the echo prints the
  // stored index without looking it up.
  rs.elem.MATERIAL(1) = 2;
  rs.elem.VOLUME(1) = 1.0;
  rs.elem.POROSITY(1) = 0.1;
  rs.prim.X(1) = 1.0e5;
  rs.n.NCON = 1;
  rs.conn.ELEM1.set(1, "ABCDEFG1");
  rs.conn.ELEM2.set(1, "ABCDEFG2");
  rs.conn.ISOT(1) = 1;
  rs.conn.DEL1(1) = 0.5;
  rs.conn.DEL2(1) = 0.5;
  rs.conn.AREA(1) = 1.0;
  INDATA(rs);
  const std::string echo = r.listing();
  // Only fragments are searched for from here on. Each opens with a newline, so a match has to
  // begin at the start of a line.
  EXPECT_NE(echo.find(lines({"", "      A CONSTANT TIME STEP OF DELTEN IS PRESCRIBED", ""})), std::string::npos);
  EXPECT_NE(echo.find("\n           ABCDEFG1            2          0.1000E+01\n"), std::string::npos);
  // The longer names take up blanks in front of them, seven instead of ten between the two names,
  // so the numbers keep the columns they have with five-character names.
  EXPECT_NE(echo.find("\n            ABCDEFG1       ABCDEFG2             1           0.5000E+00     0.5000E+00     "
                      "0.1000E+01     0.0000E+00\n"),
            std::string::npos);
  // X(2) is not set, so the second variable is expected as zero.
  EXPECT_NE(echo.find("\n            ABCDEFG1     0.1000E+00     0.1000E+06     0.0000E+00\n"), std::string::npos);
  // Without sources the whole section is dropped, heading included, whereas the rock heading below
  // is kept even with no rocks.
  EXPECT_EQ(echo.find("GENERATION DATA"), std::string::npos);
  // No rock: the heading alone, then the elements.
  EXPECT_NE(echo.find(lines({"", "     ROCK PROPERTIES", "", std::string(5, ' ') + std::string(117, '*'), "",
                             "     ELEMENTS"})),
            std::string::npos);
}

}  // namespace
}  // namespace mirtal::rfile_test
