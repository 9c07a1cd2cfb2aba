/*
 * Runs the handlers of the ROCKS, RPCAP and INDOM blocks on small decks held in memory, and checks
 * the values they leave and the exact text they list. A test builds its records with cols and
 * lines, gives them to a Deck and passes one handler to run, whose result is 0 for a normal end, 1
 * for a refused input and 2 for a deck that ends inside a block. The values are then read from
 * d.rs and d.in, the text from d.listing(). A second run on the same Deck goes on from the record
 * where the first one stopped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "deck_fixture.h"

namespace mirtal::test {
namespace {

// Closes the list of domains when the block is read without a refusal. Where there are too many
// domains the error banner follows the last domain directly, without this note.
const std::string kFootnote =
    "\n(*): If >0, it is used to determine the colloid accessibility factor based on the "
    "corresponding log-normal pore-size distribution\n\n";

// The expected listing of one domain. The number takes three columns, so 1 gives "NO.  1"; the
// name is added outside the buffer, so its length cannot cut the text.
std::string domain(int n, const std::string& name, const std::string& values) {
  char head[64];
  std::snprintf(head, sizeof head, " DOMAIN NO.%3d   MATERIAL NAME -- ", n);
  return "\n" + std::string(head) + name + "\n" + values + "\n";
}

TEST(Rocks, DomainRecordsShowTheCorrectedValues) {
  // An ordinary domain takes a second record even with 0 in column 10, as ROCK3 does, while REFCO
  // takes none. CURV1 has 2 there, so two curve records follow its blank second record. The last
  // blank record ends the block.
  const std::string deck = lines({
      // Density and porosity without a point: 0.265 and 0.0035.
      cols({{1, "SAND1"}, {6, "    1"}, {11, "2650"}, {21, "35"}, {31, "1.E-12"},
            {41, "2.E-12"}, {51, "3.E-12"}, {61, "2.5"}, {71, "900."}}),
      cols({{1, "1.E-8"}, {11, "4.E-4"}, {21, "9."}, {31, "0.5"}, {41, "8."}, {51, "0.1"},
            {61, "-1.E-6"}, {81, "0.5"}}),
      cols({{1, "REFCO"}, {6, "    0"}, {21, "20."}}),
      cols({{1, "ROCK3"}, {6, "    0"}, {21, "3.0"}}),
      cols({{31, "0.7"}, {51, "1.2"}, {61, "-1.E-6"}}),
      cols({{1, "CURV1"}, {6, "    2"}, {21, "0.2"}}),
      "",
      cols({{1, "    7"}, {11, "1."}, {21, "2."}, {71, "7."}}),
      cols({{1, "    8"}, {11, "10."}, {71, "70."}}),
      "",
  });
  Deck d(deck);
  ASSERT_EQ(d.run(ROCKS_block), 0);
  const RockTable& t = d.rs.rock;
  ASSERT_EQ(d.rs.n.NM, 4);
  EXPECT_EQ(t.MAT(1), "SAND1");
  // The field has four implied decimals when no point is written: 2650 is read as 2650 / 10000 =
  // 0.265 and 35 as 0.0035.
  EXPECT_EQ(t.DROK(1), 0.265);
  EXPECT_EQ(t.POR(1), 0.0035);
  EXPECT_EQ(t.PER(1, 1), 1.0e-12);
  EXPECT_EQ(t.PER(3, 1), 3.0e-12);
  EXPECT_EQ(t.CONDUCTIVITY(1), 2.5);
  EXPECT_EQ(t.HEATCAP(1), 900.0);
  EXPECT_EQ(t.COMPR(1), 1.0e-8);
  EXPECT_EQ(t.EXPAN(1), 4.0e-4);
  EXPECT_EQ(t.RKVAL3(1), 9.0);
  EXPECT_EQ(t.TAUFAC(1), 0.5);
  EXPECT_EQ(t.RKVAL5(1), 8.0);
  EXPECT_EQ(t.SWIMM(1), 0.1);
  EXPECT_EQ(t.PORDIA(1), 1.0e-6);  // log-normal: the magnitude, and the mean of ln(d_p)
  EXPECT_EQ(t.XMULNDP(1), std::log(1.0e-6));
  // The spread starts in column 81, so the second record has to be read beyond column 80.
  EXPECT_EQ(t.SIGLNDP(1), 0.5);
  EXPECT_EQ(t.FRPOR(1), 0.0035);  // blank: the porosity
  EXPECT_EQ(t.KRPTYP(1), 0);

  EXPECT_EQ(t.MAT(2), "REFCO");
  // REFCO gives the reference temperature in its porosity field. The 20 also stays in POR,
  // although it is above 2.
  EXPECT_EQ(d.rs.trc.TREF, 20.0);
  EXPECT_EQ(t.POR(2), 20.0);
  EXPECT_EQ(t.FRPOR(2), 0.0);

  // A porosity of 3.0 is above 2 and becomes 1. The blank fracture porosity follows as 1.0, not
  // 3.0, so the reset has to come before that default. The 0.7 read for TAUFAC is dropped as well.
  EXPECT_EQ(t.POR(3), 1.0);
  EXPECT_EQ(t.FRPOR(3), 1.0);
  EXPECT_EQ(t.TAUFAC(3), 0.0);
  EXPECT_EQ(t.SWIMM(3), 0.0);
  EXPECT_EQ(t.PORDIA(3), -1.0e-6);  // no spread: stays negative
  EXPECT_EQ(t.SIGLNDP(3), 0.0);

  EXPECT_EQ(t.FRPOR(4), 0.2);
  EXPECT_EQ(t.KRPTYP(4), 7);
  EXPECT_EQ(t.RP(1, 4), 1.0);
  EXPECT_EQ(t.RP(2, 4), 2.0);
  EXPECT_EQ(t.RP(7, 4), 7.0);
  EXPECT_EQ(t.KCPTYP(4), 8);
  EXPECT_EQ(t.PCPAR(1, 4), 10.0);
  EXPECT_EQ(t.PCPAR(7, 4), 70.0);

  // The warning about ROCK3 stands after that domain's own lines and shows the porosity as read,
  // 3.0000, not the 1 that is stored. The minus sign of its diameter takes the column that is
  // blank for the others.
  const std::string expected =
      domain(1, "SAND1",
             "    Immobile Sw = 1.0000E-01,  Fracture por. = 3.5000E-03,  Pore diameter d_p = "
             "1.0000E-06 m,  St. Deviation of LN(d_p) =  5.0000E-01 (*)") +
      domain(2, "REFCO",
             "    Immobile Sw = 0.0000E+00,  Fracture por. = 0.0000E+00,  Pore diameter d_p = "
             "0.0000E+00 m,  St. Deviation of LN(d_p) =  0.0000E+00 (*)") +
      domain(3, "ROCK3",
             "    Immobile Sw = 0.0000E+00,  Fracture por. = 1.0000E+00,  Pore diameter d_p ="
             "-1.0000E-06 m,  St. Deviation of LN(d_p) =  0.0000E+00 (*)") +
      "\n    =>=>=>=>=>=>=> The rock/soil ROCK3 has a porosity PHI = 3.0000 > 2.  Dispersivities "
      "and  tortuosity are ALL reset to 0  !!!!!\n" +
      domain(4, "CURV1",
             "    Immobile Sw = 0.0000E+00,  Fracture por. = 2.0000E-01,  Pore diameter d_p = "
             "0.0000E+00 m,  St. Deviation of LN(d_p) =  0.0000E+00 (*)") +
      kFootnote;
  EXPECT_EQ(d.listing(), expected);
}

// REFCO with 3.0 would be reset to 1 with a warning if it were an ordinary domain. Neither special
// domain has a second record here.
TEST(Rocks, ReferenceDomainKeepsAHighPorosityAndSetsTref) {
  Deck d(lines({cols({{1, "REFCO"}, {21, "3.0"}}), cols({{1, "SEED "}, {6, "   -1"}, {21, "7."}}),
                ""}));
  ASSERT_EQ(d.run(ROCKS_block), 0);
  EXPECT_EQ(d.rs.rock.POR(1), 3.0);
  EXPECT_EQ(d.rs.rock.POR(2), 7.0);
  EXPECT_EQ(d.rs.trc.TREF, 7.0);  // the later special domain wins
  EXPECT_EQ(d.listing().find("=>"), std::string::npos);
}

TEST(Rocks, SecondBlockStartsAgainAtRockOne) {
  const std::string rock = cols({{1, "SAND1"}, {21, "0.3"}});
  // Each ordinary domain is a pair of records, so the second blank in a row is the one that ends a
  // block. The two domains named SAND1 both count.
  Deck d(lines({rock, "", cols({{1, "SAND1"}, {21, "0.3"}}), "", "", cols({{1, "CLAY1"}}), "", ""}));
  ASSERT_EQ(d.run(ROCKS_block), 0);
  EXPECT_EQ(d.rs.n.NM, 2);
  ASSERT_EQ(d.run(ROCKS_block), 0);
  EXPECT_EQ(d.rs.n.NM, 1);
  EXPECT_EQ(d.rs.rock.MAT(1), "CLAY1");
  EXPECT_EQ(d.next_record(), "<end>");
}

// Reading goes on to the end of the block after the table is full, so the message can give the
// full count, 2. CLAY1 is still listed but must not overwrite rock 1.
TEST(Rocks, MoreDomainsThanNrokmxAreCountedNotStored) {
  const std::string deck = lines({cols({{1, "SAND1"}, {21, "0.3"}}), "",
                                  cols({{1, "CLAY1"}, {21, "0.4"}}), "", ""});
  Deck d(deck, Sizes{.NROKMX = 1});
  EXPECT_EQ(d.run(ROCKS_block), 1);
  EXPECT_EQ(d.rs.rock.MAT(1), "SAND1");
  EXPECT_EQ(d.rs.rock.POR(1), 0.3);
  const std::string values =
      "    Immobile Sw = 0.0000E+00,  Fracture por. = %s,  Pore diameter d_p = 0.0000E+00 m,  "
      "St. Deviation of LN(d_p) =  0.0000E+00 (*)";
  auto v = [&](const char* fr) {
    std::string s = values;
    return s.replace(s.find("%s"), 2, fr);
  };
  EXPECT_EQ(d.listing(),
            domain(1, "SAND1", v("3.0000E-01")) + domain(2, "CLAY1", v("4.0000E-01")) +
                banner(kTitle43,
                       {tab(15, "The number of input rock types NM =    2 exceeds the maximum "
                                "declared number NROKMX =    1")},
                       kClosing50));
}

// The 2 in column 10 calls for two curve records, and the deck ends before them.
TEST(Rocks, CutShortByTheEndOfTheDeck) {
  Deck d(lines({cols({{1, "SAND1"}, {6, "    2"}}), ""}));
  EXPECT_EQ(d.run(ROCKS_block), 2);
}

// A blank type is read as 0 and still replaces the default, together with its parameters.
TEST(Rpcap, ReplacesTheDefaultsBlankTypeIncluded) {
  Deck d(lines({cols({{1, "    7"}, {11, "0.1"}, {71, "0.7"}}), cols({{11, "5."}})}));
  ASSERT_EQ(d.run(RPCAP_block), 0);
  EXPECT_EQ(d.rs.rock.KRPDEF, 7);
  EXPECT_EQ(d.rs.rock.RPDEF(1), 0.1);
  EXPECT_EQ(d.rs.rock.RPDEF(7), 0.7);
  EXPECT_EQ(d.rs.rock.KCPDEF, 0);
  EXPECT_EQ(d.rs.rock.CPDEF(1), 5.0);
  EXPECT_EQ(d.listing(), "");
}

TEST(Indom, EntriesAndTheirTracerGroups) {
  // A count of 2 brings three tracer records, one each for XIND1, XIND2 and XIND3, with tracer 1
  // in column 1 and tracer 2 in column 21. CLAY1 has no count, so its value record is followed by
  // the end of the block.
  const std::string deck = lines({
      cols({{1, "SAND1"}, {6, " 2"}, {8, "xx"}}),  // columns 8-11 are not read
      cols({{1, "1.E5"}, {21, "0.5"}, {41, "3."}, {61, "4."}}),
      cols({{1, "0.1"}, {21, "0.2"}}),
      cols({{1, "1.1"}, {21, "1.2"}}),
      cols({{1, "2.1"}, {21, "2.2"}}),
      cols({{1, "CLAY1"}}),
      cols({{1, "2.E5"}}),
      "",
  });
  Deck d(deck);
  ASSERT_EQ(d.run(INDOM_block), 0);
  ASSERT_EQ(d.in.indom.size(), 2u);
  EXPECT_EQ(d.in.indom[0].name, "SAND1");
  EXPECT_EQ(d.in.indom[0].value[0], 1.0e5);
  EXPECT_EQ(d.in.indom[0].value[3], 4.0);
  EXPECT_EQ(d.rs.rt.XIND1(1, 1), 0.1);
  EXPECT_EQ(d.rs.rt.XIND1(1, 2), 0.2);
  EXPECT_EQ(d.rs.rt.XIND2(1, 2), 1.2);
  EXPECT_EQ(d.rs.rt.XIND3(1, 1), 2.1);
  EXPECT_EQ(d.in.indom[1].name, "CLAY1");
  EXPECT_EQ(d.in.indom[1].value[0], 2.0e5);
  EXPECT_EQ(d.in.KTRACR, 0);  // of the last domain
  EXPECT_EQ(d.in.ic_flag, 1);
  EXPECT_EQ(d.listing(), "");
}

// CLAY1 gives no count of its own, yet its three tracer records are read because NTRACR is 3 by
// then.
TEST(Indom, TracerCountIsTheLargestOfDomainParamAndTracr) {
  Deck d(lines({cols({{1, "SAND1"}, {6, " 1"}}), "", "1.", "2.", "3.", "", cols({{1, "CLAY1"}}),
                "", "4.", "5.", "6.", ""}));
  d.in.ITRACR = 2;
  ASSERT_EQ(d.run(INDOM_block), 0);
  EXPECT_EQ(d.in.KTRACR, 2);
  EXPECT_EQ(d.rs.rt.XIND3(1, 1), 3.0);
  d.rs.n.NTRACR = 3;  // a later block appends
  ASSERT_EQ(d.run(INDOM_block), 0);
  ASSERT_EQ(d.in.indom.size(), 2u);
  EXPECT_EQ(d.in.KTRACR, 3);
  EXPECT_EQ(d.rs.rt.XIND1(2, 1), 4.0);
}

// The entry that does not fit is counted in the message but not added to the list.
TEST(Indom, EntriesBeyondNrokmxAreRefused) {
  const std::string deck =
      lines({cols({{1, "SAND1"}}), "", cols({{1, "CLAY1"}}), "", ""});
  Deck d(deck, Sizes{.NROKMX = 1});
  EXPECT_EQ(d.run(INDOM_block), 1);
  EXPECT_EQ(d.in.indom.size(), 1u);
  EXPECT_EQ(d.listing(),
            banner(kTitle33,
                   {tab(15, "The number of INDOM domains =      2 exceeds the maximum declared "
                            "number NROKMX =      1")},
                   kClosing32));
}

// The count is checked before the entry is kept, so the list stays empty.
TEST(Indom, MoreTracerValuesThanNtrcmxAreRefused) {
  Deck d(lines({cols({{1, "SAND1"}, {6, " 4"}}), "", "", "", ""}), Sizes{.NTRCMX = 3});
  EXPECT_EQ(d.run(INDOM_block), 1);
  EXPECT_TRUE(d.in.indom.empty());
  EXPECT_EQ(d.listing(),
            banner(kTitle33,
                   {tab(15, "The number of tracers =    4 of INDOM domain \"SAND1\" exceeds the "
                            "maximum allowable number NTRCMX =    3")},
                   kClosing32));
}

}  // namespace
}  // namespace mirtal::test
