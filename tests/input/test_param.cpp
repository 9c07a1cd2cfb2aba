/*
 * Runs PARAM_block on small decks and checks the stored parameters, the listing and how many
 * records were consumed. In a deck, cols() places fields by 1-based column and lines() joins the
 * records. The order is fixed: records one and two, any time-step list, records three and four,
 * then any tracer defaults. Status 0 means the block was read, 1 that a value was refused with a
 * banner, and 2 that the records ran out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "deck_fixture.h"

namespace mirtal::test {
namespace {

const std::string kBlank = "";

TEST(Param, BlankRecordsGiveTheDefaults) {
  Deck d(lines({kBlank, kBlank, kBlank, kBlank}));
  // The three counters start nonzero so that the zeros expected below prove PARAM resets them.
  d.rs.step.KCYC = 7;
  d.rs.step.ITER = 3;
  d.rs.step.ITERC = 9;
  ASSERT_EQ(d.run(PARAM_block), 0);
  const Params& p = d.rs.par;
  EXPECT_EQ(p.NOITE, 8);
  EXPECT_EQ(p.KDATA, 1);
  EXPECT_EQ(p.MCYC, 0);
  EXPECT_EQ(p.MCYPR, 1);
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(p.MOP(i), 0);
  EXPECT_EQ(p.TEXP, 1.8);
  EXPECT_EQ(p.DTGROW, 2.0);
  EXPECT_EQ(p.REDLT, 4.0);
  EXPECT_EQ(p.SCALE, 1.0);
  EXPECT_EQ(p.RE1, 1.0e-5);
  EXPECT_EQ(p.RE2, 1.0);
  EXPECT_EQ(p.U, 0.1);
  EXPECT_EQ(p.WUP, 1.0);
  EXPECT_EQ(p.WNR, 1.0);
  EXPECT_EQ(p.DFAC, 0.0);
  EXPECT_EQ(p.FOR, 1.0);
  EXPECT_EQ(p.NDTREC, 0);
  EXPECT_EQ(d.in.ITRACR, 0);
  EXPECT_EQ(d.rs.step.KCYC, 0);
  EXPECT_EQ(d.rs.step.ITER, 0);
  EXPECT_EQ(d.rs.step.ITERC, 0);
  // The one listing line: DELTMX in free format, as gfortran writes a double.
  EXPECT_EQ(d.listing(), lines({" DELTMX   0.0000000000000000     "}));
  // Reaching the end shows that exactly four records were read, with no list and no tracer groups.
  EXPECT_EQ(d.next_record(), "<end>");
}

TEST(Param, ValuesAsReadWithTheirCorrections) {
  // The MOP digits fill columns 17 to 40, one column each, so MOP(k) stands in column 16 + k and
  // the 3 in column 37 is MOP(21).
  const std::string r1 = cols({{1, "12"}, {3, " 3"}, {5, " 100"}, {9, "   7"}, {13, "   5"},
                               {17, "100000100000000010003000"}, {41, "1.0E-9"}, {61, "0.5"},
                               {73, "0.5"}});
  const std::string r2 = cols({{1, "100."}, {11, "1000000"}, {21, "10."}, {31, "3600."},
                               {41, "ABC 1"}, {51, "9.81"}, {61, "-2."}});
  const std::string r3 = cols({{11, "2."}, {31, "-0.3"}, {41, "0.9"}});
  const std::string r4 = cols({{1, "1.0E5"}, {21, "0.5"}, {61, "4"}});
  Deck d(lines({r1, r2, r3, r4}));
  ASSERT_EQ(d.run(PARAM_block), 0);
  const Params& p = d.rs.par;
  EXPECT_EQ(p.NOITE, 12);
  EXPECT_EQ(p.KDATA, 3);
  EXPECT_EQ(p.MCYC, 100);
  EXPECT_EQ(p.MSEC, 7);
  EXPECT_EQ(p.MCYPR, 5);
  EXPECT_EQ(p.MOP(1), 1);
  EXPECT_EQ(p.MOP(7), 1);
  EXPECT_EQ(p.MOP(17), 0);  // read as 1
  EXPECT_EQ(p.MOP(21), 3);
  EXPECT_EQ(p.MOP(24), 0);
  EXPECT_EQ(p.DIFF0, 1.0e-9);
  EXPECT_EQ(p.TEXP, 1.8);
  EXPECT_EQ(p.BE, 0.5);
  EXPECT_EQ(p.DTGROW, 2.0);  // 0.5 is below 1
  EXPECT_EQ(p.TSTART, 100.0);
  // The start time is stored twice, as the parameter and as the initial time of the stepping
  // state.
  EXPECT_EQ(d.rs.step.TINIT, 100.0);
  EXPECT_EQ(p.TIMAX, 100.0);  // no point: the last four digits are the fraction
  EXPECT_EQ(p.DELTEN, 10.0);
  EXPECT_EQ(p.DELTMX, 3600.0);
  // The name keeps its inner blank and is padded to 8 characters.
  EXPECT_EQ(p.ELST, "ABC 1   ");
  EXPECT_EQ(p.GF, 9.81);
  EXPECT_EQ(p.REDLT, -2.0);  // negative stays
  EXPECT_EQ(p.SCALE, 1.0);
  EXPECT_EQ(p.RE1, 1.0e-5);
  EXPECT_EQ(p.RE2, 2.0);
  EXPECT_EQ(p.U, 0.1);
  EXPECT_EQ(p.WUP, 1.0);  // negative gives the default
  EXPECT_EQ(p.WNR, 0.9);
  EXPECT_EQ(p.DEP(1), 1.0e5);
  EXPECT_EQ(p.DEP(2), 0.5);
  EXPECT_EQ(p.DEP(3), 0.0);
  EXPECT_EQ(p.DEP(4), 4.0e-13);  // E20.13 without a point
  EXPECT_EQ(d.listing(), lines({" DELTMX   3600.0000000000000     "}));
}

// The limit itself is accepted: 1.0 stays, while 0.999, a blank field and a negative value all
// become 2.0.
TEST(Param, GrowthFactorBelowOneBecomesTwo) {
  const struct {
    const char* field;
    double expected;
  } cases[] = {{"", 2.0}, {"0.5", 2.0}, {"0.999", 2.0}, {"1.0", 1.0}, {"1.5", 1.5}, {"-3.", 2.0}};
  for (const auto& c : cases) {
    Deck d(lines({cols({{73, c.field}}), kBlank, kBlank, kBlank}));
    ASSERT_EQ(d.run(PARAM_block), 0);
    EXPECT_EQ(d.rs.par.DTGROW, c.expected) << c.field;
  }
}

TEST(Param, TimeStepListFillsDtlistAndGivesTheFirstStep) {
  // The ninth field of a list record is not read.
  const std::string l1 = cols({{1, "1."}, {11, "2."}, {21, "3."}, {31, "4."}, {41, "5."},
                               {51, "6."}, {61, "7."}, {71, "8."}, {81, "not read"}});
  const std::string l2 = cols({{1, "9."}, {71, "16."}});
  // The list records come between records two and three. DELTEN = -2.7 is cut to 2 records, giving
  // 2 x 8 = 16 values, and DELTEN is then replaced by DTLIST(1).
  Deck d(lines({kBlank, cols({{21, "-2.7"}}), l1, l2, kBlank, kBlank}));
  ASSERT_EQ(d.run(PARAM_block), 0);
  const Params& p = d.rs.par;
  EXPECT_EQ(p.NDTREC, 2);
  EXPECT_EQ(p.DELTEN, 1.0);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(p.DTLIST(i), i);
  EXPECT_EQ(p.DTLIST(9), 9.0);
  EXPECT_EQ(p.DTLIST(10), 0.0);
  EXPECT_EQ(p.DTLIST(16), 16.0);
  EXPECT_EQ(d.next_record(), "<end>");
}

// Cutting -0.5 to a whole number gives 0 list records, yet the negative sign still makes DELTEN
// come from DTLIST(1). The old 42 comes through because PARAM does not clear that entry first.
TEST(Param, NegativeStepBelowOneReadsNoListAndTakesDtlistOne) {
  Deck d(lines({kBlank, cols({{21, "-0.5"}}), kBlank, kBlank}));
  d.rs.par.DTLIST(1) = 42.0;  // left by an earlier PARAM block
  ASSERT_EQ(d.run(PARAM_block), 0);
  EXPECT_EQ(d.rs.par.NDTREC, 0);
  EXPECT_EQ(d.rs.par.DELTEN, 42.0);
}

// A list record holds 8 values, so 37 records need 296 of the 300 places and 38 would need 304.
TEST(Param, ThirtySevenListRecordsFitAndThirtyEightAreRefused) {
  std::string deck = lines({kBlank, cols({{21, "-37."}})});
  // Only the eighth field is filled, so the last record puts its 5 in DTLIST(37 x 8) =
  // DTLIST(296).
  for (int k = 1; k <= 37; ++k) deck += lines({cols({{71, "5."}})});
  deck += lines({kBlank, kBlank});
  Deck fits(deck);
  ASSERT_EQ(fits.run(PARAM_block), 0);
  EXPECT_EQ(fits.rs.par.DTLIST(296), 5.0);

  // No list records follow, so status 1 instead of 2 shows that the count is refused before the
  // list is read. The DELTMX line is already on the listing by then.
  Deck refused(lines({kBlank, cols({{21, "-38."}})}));
  EXPECT_EQ(refused.run(PARAM_block), 1);
  EXPECT_EQ(refused.listing(),
            lines({" DELTMX   0.0000000000000000     "}) +
                banner(kTitle33,
                       {tab(6, "The time-step list of PARAM (DELTEN = -3.8000E+01) needs more "
                               "than 37 records; DTLIST holds 300 values")},
                       kClosing32));

  // A count this large does not fit an integer, and it must still end in the same refusal.
  Deck huge(lines({kBlank, cols({{21, "-1.E30"}})}));
  EXPECT_EQ(huge.run(PARAM_block), 1);
}

TEST(Param, DefaultTracerValuesFollowDep) {
  const std::string r1 = cols({{71, " 5"}});
  // Five values per group: two records of (4E20.13) each.
  const std::string a = cols({{1, "1."}, {21, "2."}, {41, "3."}, {61, "4."}});
  const std::string b = cols({{1, "5."}});
  // Each group starts on a new record. The second group reads b then a, which gives 5, 0, 0, 0 and
  // then 1; the other three fields of a are dropped. ITRACR equal to NTRCMX is still accepted.
  Deck d(lines({r1, kBlank, kBlank, kBlank, a, b, b, a, a, b}), Sizes{.NTRCMX = 5});
  ASSERT_EQ(d.run(PARAM_block), 0);
  EXPECT_EQ(d.in.ITRACR, 5);
  EXPECT_EQ(d.rs.par.default_XTR, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(d.rs.par.default_SORB1, (std::vector<double>{5, 0, 0, 0, 1}));
  EXPECT_EQ(d.rs.par.default_SORB2, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(d.next_record(), "<end>");
}

// Each group consumes one record even when it holds no values. The letters x, y and z would not
// read as numbers, so status 0 shows that their fields are not converted.
TEST(Param, NegativeTracerCountStillReadsThreeEmptyGroups) {
  Deck d(lines({cols({{71, "-1"}}), kBlank, kBlank, kBlank, "x", "y", "z", "after"}));
  ASSERT_EQ(d.run(PARAM_block), 0);
  EXPECT_TRUE(d.rs.par.default_XTR.empty());
  EXPECT_EQ(d.next_record(), "after");
}

// The deck ends after record one, so reading on would give status 2. The listing has no DELTMX
// line either, which places the check before record two.
TEST(Param, MoreTracersThanNtrcmxStopBeforeRecordTwo) {
  Deck d(lines({cols({{71, " 5"}})}), Sizes{.NTRCMX = 3});
  EXPECT_EQ(d.run(PARAM_block), 1);
  EXPECT_EQ(d.listing(),
            banner(kTitle33,
                   {tab(14, "The number of tracers ITRACR =  5 in PARAM exceeds the maximum "
                            "allowable number NTRCMX =  3")},
                   kClosing32));
}

TEST(Param, BlockCutShortIsARecordLayerError) {
  Deck d(lines({kBlank, kBlank}));
  EXPECT_EQ(d.run(PARAM_block), 2);
}

}  // namespace
}  // namespace mirtal::test
