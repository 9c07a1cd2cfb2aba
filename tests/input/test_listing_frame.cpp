// Parts of the listing frame: the block letters and the option table,
// against records written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/listing_frame.h"
#include "support/listing.h"

namespace mirtal {
namespace {

using test::blanks;
using test::Listing;
using test::rep;

// Pins the banner by column arithmetic instead of a full picture of the rows. The widths add up as
// 37 columns for VORTAN, 5 blanks, 55 for SIMULATION, 5 blanks and 17 for RUN, which is the 119
// checked below. A letter one column wider or narrower shifts what follows it and breaks the later
// substrings.
TEST(Banner, RowsDrawTheThreeWords) {
  const auto rows = banner_rows();
  for (const auto& r : rows) {
    EXPECT_EQ(r.size(), 119u);
    // Each row ends on the right stroke of the N of RUN, so no row carries trailing blanks.
    EXPECT_EQ(r.back(), '@');
  }
  // V, O, R, T of VORTAN, two blanks apart.
  EXPECT_EQ(rows[0].substr(0, 24), "@   @   @@   @@@   @@@@@");
  EXPECT_EQ(rows[3].substr(0, 24), " @ @   @  @  @ @     @  ");
  // SIMULATION begins five blanks after the 37 columns of VORTAN; its first I
  // follows the 4 columns of S and 2 blanks.
  EXPECT_EQ(rows[0].substr(37, 9), blanks(5) + " @@@");
  for (const auto& r : rows) EXPECT_EQ(r.substr(46, 3), "  @");
  // RUN takes the last 17 columns.
  EXPECT_EQ(rows[4].substr(102), "@  @   @@   @   @");
  // Starting at 97 takes in the 5 blanks before RUN as well, so this also fixes where SIMULATION
  // ends.
  EXPECT_EQ(rows[1].substr(97), blanks(5) + "@  @  @  @  @@  @");
}

// Compares chosen records of the printed table by their index in the output, counted from 0.
// Records named in neither the text list nor the blank list are not compared.
TEST(OptionTable, ShowsEachListedOptionInItsRecord) {
  Listing l;
  // Options get their own last digit, so a value printed beside the wrong label usually shows:
  // MOP(9) prints 9, MOP(10) prints 0 and MOP(21) prints 1. Options ten apart share a digit, and
  // only their labels tell them apart.
  for (int k = 1; k <= 24; ++k) l.rs.par.MOP(k) = k % 10;
  print_option_table(l.rs);
  const auto out = l.out();
  // Must stop the test on failure, because the loops below index out up to 81 without a further
  // check.
  ASSERT_EQ(out.size(), 82u);
  const std::pair<size_t, std::string> expected[] = {
      {1, " " + rep("*", 131)},
      {2, " *          ARRAY *MOP* ALLOWS TO GENERATE MORE PRINTOUT IN VARIOUS SUBROUTINES, AND TO "
          "MAKE SOME CALCULATIONAL CHOICES.           *"},
      {5, "   MOP(1)  = 1 *** ALLOWS TO GENERATE A SHORT PRINTOUT FOR EACH NEWTON-RAPHSON ITERATION"},
      {8, blanks(12) + "MORE PRINTOUT IS GENERATED FOR MOP(I) > 0 IN THE FOLLOWING SUBROUTINES (THE "
                       "LARGER MOP IS, THE MORE WILL BE PRINTED)."},
      {10, "   MOP(2)  = 2 *** CYCIT       MOP(3) = 3 *** MULTI       MOP(4) = 4 *** QU       "
           "MOP(5) = 5 *** EOS       MOP(6) = 6 *** LINEQ    "},
      {12, "   MOP(7)  = 7 *** IF UNEQUAL ZERO, WILL GENERATE A PRINTOUT OF INPUT DATA"},
      {14, blanks(12) + "CALCULATIONAL CHOICES OFFERED BY MOP ARE AS FOLLOWS:"},
      {16, "   MOP(9)  = 9 *** CHOOSES FLUID COMPOSITION ON WITHDRAWAL (PRODUCTION)."},
      {20, "   MOP(10) = 0 *** CHOOSES INTERPOLATION FORMULA FOR DEPENDENCE OF THERMAL CONDUCTIVITY "
           "ON LIQUID SATURATION (SL)."},
      {24, "   MOP(11) = 1 *** CHOOSES EVALUATION OF MOBILITY AND ABSOLUTE PERMEABILITY AT INTERFACES "},
      {31, "   MOP(12) = 2 *** CHOOSES PROCEDURE FOR INTERPOLATING GENERATION RATES FROM A TIME TABLE"},
      {33, "           = 1: \"STEP FUNCTION\" OPTION"},
      {35, "   MOP(14) = 4 *** SPECIFIES THE HANDLING OF PIVOT FAILURES IN THE LINEAR EQUATION SOLUTION"},
      {39, "   MOP(15) = 5 *** ALLOWS TO SELECT A SEMI-ANALYTICAL HEAT EXCHANGE CALCULATION WITH "
           "CONFINING BEDS"},
      {43, "   MOP(16) = 6 *** PERMITS TO CHOOSE TIME STEP SELECTION OPTION"},
      {47, "   MOP(17) = 7 *** HANDLES SCALING OPTIONS."},
      {51, "   MOP(18) = 8 *** ALLOWS TO SELECT HANDLING OF INTERFACE DENSITY."},
      {56, "   MOP(21) = 1 *** PERMITS TO SELECT LINEAR EQUATION SOLVER"},
      {63, "           = 6: SUBROUTINE LUBAND: Direct solver using LU decomposition"},
      {66, "   MOP(22) = 2 *** CREATES OUTPUT FILES FOR PLOTTING"},
      {70, "                   Plot_##### (Transport data for each of the n tracers -  ##### is the "
           "tracer name)"},
      {73, "   MOP(23) = 3 *** OPTION FOR UNIT VECTOR AND PROXIMITY DATA INPUTS"},
      {77, "   MOP(24) = 4 *** OPTION FOR VELOCITY DATA INPUTS"},
      {81, " " + rep("*", 131)},
  };
  // The index goes into the failure message, since one extra or missing record shifts many of the
  // later ones.
  for (const auto& [i, text] : expected) EXPECT_EQ(out[i], text) << "record " << i;
  for (size_t i : {0u, 4u, 9u, 11u, 13u, 15u, 19u, 23u, 30u, 34u, 38u, 42u, 46u, 50u, 55u, 64u, 65u,
                   72u, 76u, 80u})
    EXPECT_EQ(out[i], "") << "record " << i;
}

}  // namespace
}  // namespace mirtal
