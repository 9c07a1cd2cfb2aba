// Whole decks with a TRACR block through the program: the accessibility
// factor of a rock with a log-normal pore size, the tracer columns of the
// GENER and INCON files, and the refusals with their exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

const std::string kHeader = "VORTAN/MIRTAL MEMORY ALLOCATION\n";
// MNEL 10, MNCON 20, 5-character names; MNOGN 2, MGTAB 4; NROKMX 3; NTRCMX 2.
const std::string kDims = "        10        20 5\n         2         4\n         3\n         2\n";
const std::string kTitle = "Tracer decks\n";

// The two option records: NTRACR tracers, steady flow, time domain; COURAN
// 0.5, HLFRAC 0.05, BoundB as given, QConcB "C".
std::string options(int ntracr, const std::string& boundb = "CT") {
  return join({cols({{1, iw(ntracr, 5)}, {6, "  100"}, {11, "    3"}, {20, "steady"}, {26, "0"}}),
               cols({{1, "0 0 0 0 0"}, {11, "0.5"}, {21, "0.05"}, {31, boundb}, {34, "C"}})});
}
// A tracer record: name, kind, role, NMROCK, NADDID.
std::string tracer(const std::string& name, const std::string& kind, const std::string& role,
                   int nmrock = 0, int naddid = 0) {
  return cols({{1, name}, {6, kind}, {8, role}, {9, iw(nmrock, 3)}, {18, iw(naddid, 3)},
               {31, "1.E-9"}, {61, "1."}}) +
         "\n";
}
std::string colloid() { return cols({{1, "1.E-7"}, {11, "1000."}}) + "\n"; }

// ROCKS with named domains; the first has pore diameter 2e-7 m (given
// negative: log-normal sizes) and a spread of 0.5 in ln d_p.
std::string rocks(std::initializer_list<std::string> names) {
  std::string s = "ROCKS\n";
  bool first = true;
  for (const std::string& n : names) {
    s += cols({{1, n}, {10, "1"}, {11, "2650."}, {21, "0.35"}, {31, "1.E-12"}}) + "\n";
    s += (first ? cols({{61, "-2.E-7"}, {81, "0.5"}}) : std::string()) + "\n";
    first = false;
  }
  return s + "\n";
}


double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST(TracrDecks, AccessibilityFactorOfALogNormalRock) {
  const DeckResult r =
      run_deck(kHeader + kDims + kTitle + rocks({"SAND1"}) + "TRACR\n" + options(1) +
               tracer("COLL1", "PC", "N", 1) + colloid() + cols({{1, "  1"}, {5, "8"}}) + "\n\n" +
               "ENDFI\n");
  ASSERT_EQ(r.run.status, 0) << r.run.err << r.run.out;
  // The share of pore diameters between 1e-7 m and exp(mu + 3 sigma).
  const double fc = Phi(3.0) - Phi((std::log(1.0e-7) - std::log(2.0e-7)) / 0.5);
  char value[32];
  std::snprintf(value, sizeof value, "%10.3E", fc);
  EXPECT_NE(r.run.out.find(blanks(24) + " d_p =  2.000E-07 m" + blanks(14) + " f_c = " + value +
                           "        (colloid accessibility factor)\n"),
            std::string::npos)
      << value << "\n" << r.run.out;
}

TEST(TracrDecks, TracerColumnsOfTheGenerAndInconFiles) {
  const std::string deck =
      kHeader + kDims + kTitle + "TRACR\n" + options(2) + tracer("IODIN", "SO", "N") +
      tracer("CESIU", "SO", "N") + "GENER\n" +
      cols({{1, "ABC 1WEL 1"}, {30, "1"}, {36, "MASS"}, {41, "1.5"}, {71, " 2"}}) + "\n" +
      "                0.25                 0.5\n\n" + "INCON\n" +
      cols({{1, "ABC 1"}, {16, "0.3"}, {31, " 2"}}) + "\n1.E5\n" +
      "                 0.1                 0.2\n                 0.3                 0.4\n"
      "                 0.5                 0.6\n\nENDFI\n";
  const DeckResult r = run_deck(deck);
  ASSERT_EQ(r.run.status, 0) << r.run.err << r.run.out;
  const std::string z20 = " 0.0000000000000E+00";
  EXPECT_EQ(r.file("GENER"),
            join({"GENER",
                  "ABC 1WEL 1" + blanks(15) + "    1" + blanks(5) + "MASS " + " 1.500    " +
                      " 0.000    " + " 0.000    " + " 2 C",
                  " 0.2500000000000E+00 0.5000000000000E+00", "     "}));
  EXPECT_EQ(r.file("INCON"),
            join({"INCON", "ABC 1" + blanks(10) + " 0.30000000E+00 2  ",
                  " 0.1000000000000E+06" + z20 + z20 + z20,
                  " 0.1000000000000E+00 0.2000000000000E+00",
                  " 0.3000000000000E+00 0.4000000000000E+00",
                  " 0.5000000000000E+00 0.6000000000000E+00", "        "}));
}

TEST(TracrDecks, RefusalsStopWithStatusOne) {
  const std::string param_two_tracers =
      "PARAM\n" + cols({{5, "  10"}, {71, " 2"}}) + "\n" +
      cols({{11, "1.E5"}, {21, "10."}, {31, "1000."}}) + "\n\n1.E5\n\n\n\n";
  struct Case {
    const char* what;
    std::string blocks;
    std::vector<std::string> explanation;
    std::string closing;
  } cases[] = {
      {"BoundB", "TRACR\n" + options(1, "XY") + tracer("IODIN", "SO", "N"),
       {blanks(8) + "The descriptor of the concentration boundary behavior BoundB = \"XY\" is not "
                    "one of the possible options"},
       kClosing32},
      {"ITRACR", param_two_tracers + "TRACR\n" + options(1) + tracer("IODIN", "SO", "N") + "ENDFI\n",
       {blanks(11) + "The number of tracers declared in PARAM (ITRACR) and from TRACR (NTRACR) "
                     "are different",
        ""},
       kClosing32},
      // A domain of INDOM with two tracer values after a TRACR block of one tracer.
      {"KTRACR",
       "TRACR\n" + options(1) + tracer("IODIN", "SO", "N") + "INDOM\n" +
           cols({{1, "ROCK1"}, {6, " 2"}}) + "\n1.E5\n0.1\n0.2\n0.3\n\nENDFI\n",
       {blanks(14) + "The number of tracers KTRACR =  2 in INCON is different than NTRACR =  1 in TRACR"},
       kClosing32},
      // ROCKS after TRACR: the pseudo-rock slot is found taken at the end of input.
      {"pseudo-rock slot",
       "TRACR\n" + options(2) + tracer("CARRI", "PC", "S") + colloid() +
           tracer("SORBS", "SC", "N", 0, 1) + rocks({"ROCK1", "ROCK2", "ROCK3"}) + "ENDFI\n",
       {blanks(4) + "Tracer # 2 (SORBS) is a solute sorbing on colloids (TRTYPE = SC), and its "
                    "pseudo-rock #  3 is also the domain ROCK3 of ROCKS",
        blanks(4) + "With such a solute, the number of domains NM =   3 must stay below NROKMX =   3"},
       kClosing32},
  };
  for (const Case& c : cases) {
    const DeckResult r = run_deck(kHeader + kDims + kTitle + c.blocks);
    EXPECT_EQ(r.run.status, 1) << c.what << "\n" << r.run.err;
    const std::string want = banner(kTitle33, c.explanation, c.closing);
    const std::string& out = r.run.out;
    EXPECT_TRUE(out.size() >= want.size() && out.compare(out.size() - want.size(), want.size(), want) == 0)
        << c.what << "\n" << out;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
