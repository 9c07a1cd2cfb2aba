// End-to-end runs up to the simulation: the deck's MESH, GENER and INCON
// read back (count lines, active-dimension box, index completion, input
// echo), the ACTIVE extraction, a capacity overrun, the START path with a
// restart record, a MESH file written by hand, and the input check. The
// expected files and echo records of the first deck were written by
// gfortran from their layouts; the others are built here from the layouts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

// MNEL, MNCON, No_CEN and the option word; MNOGN 3, MGTAB 6; NROKMX 3; NTRCMX 0.
std::string head(int mnel = 10, std::string_view option = "") {
  // Each string given to join becomes one record ending in a newline, so blocks can simply be put
  // one after another. The two counts fill columns 1-20, the 5 stands in column 22 and the option
  // word starts in column 25. The defaults leave room for more elements and connections than the
  // decks here have; only the overrun test lowers mnel.
  return join({"VORTAN/MIRTAL MEMORY ALLOCATION", iw(mnel, 10) + iw(20, 10) + " 5  " + std::string(option),
               iw(3, 10) + iw(6, 10), iw(3, 10), iw(0, 10), "Reading back the files of the deck"});
}

// PARAM with MOP(7) (the echo) and MOP(19) as given.
std::string param(int mop7, int mop19 = 0) {
  // The 24 digits are MOP(1) to MOP(24), put in columns 17-40 of the first PARAM record. The
  // string counts from 0, so MOP(7) is mop[6] and MOP(19) is mop[18].
  std::string mop(24, '0');
  // Adding to '0' gives one digit only for 0 to 9; a larger option value would put some other
  // character into the record.
  mop[6] = static_cast<char>('0' + mop7);
  mop[18] = static_cast<char>('0' + mop19);
  // Fields left out here are blank in the deck, and the echo shows what the program puts in their
  // place: no REDLT or SCALE is given, yet kEcho has 4 and 1. The last record holds the default
  // primary variables, 1.E5 and .5, which an element without its own INCON group starts from.
  return join({"PARAM", cols({{1, " 8"}, {3, " 1"}, {5, "  10"}, {13, "   1"}, {17, mop}}),
               cols({{11, "1.E4"}, {21, "100."}, {41, "A11 2"}, {51, "9.81"}}), "",
               cols({{1, "1.E5"}, {21, ".5"}})});
}

// The second record gives the compressibility, echoed as 0.1000E-07 under COMPR. The porosity of
// 0.35 matters beyond the ROCKS echo: elements whose INCON group gives no porosity, or which have
// no group, are expected to show it. The empty string at the end is the blank record that closes
// the block.
const std::string kRocks = join({"ROCKS",
                                 cols({{1, "SAND1"}, {10, "1"}, {11, "2600."}, {21, "0.35"}, {31, "1.E-12"},
                                       {41, "1.E-12"}, {51, "1.E-12"}, {61, "2."}, {71, "1000."}}),
                                 "1.E-8", ""});

// Three elements, the third one inactive, and two connections, without an index block.
const std::string kMeshBlocks = join({
    "ELEME",
    cols({{1, "A11 1"}, {16, "SAND1"}, {21, "1.0"}, {51, "0.5"}, {71, "-1."}}),
    cols({{1, "A11 2"}, {16, "SAND1"}, {21, "2.0"}, {51, "1.5"}, {71, "-1."}}),
    cols({{1, "A11 3"}, {16, "SAND1"}, {21, "0.0"}, {51, "2.5"}, {71, "-1."}}),
    "",
    "CONNE",
    cols({{1, "A11 1A11 2"}, {30, "1"}, {31, "0.5"}, {41, "0.5"}, {51, "1.0"}}),
    cols({{1, "A11 2A11 3"}, {30, "1"}, {31, "0.5"}, {41, "0.5"}, {51, "1.0"}}),
    "",
});

// The number in column 30 means different things for the two sources. For the DELV well it is the
// 4 layers it is open in; for the COM1 source it is the length of its table, here 2 times (0 and
// 1.E3) in one record and 2 rates (1.5 and 2.0) in the next.
const std::string kGenerBlock = join({
    "GENER",
    cols({{1, "A11 1WEL 1"}, {30, "4"}, {36, "DELV"}, {41, "1.E-12"}, {51, "2.E5"}, {61, "10."}}),
    cols({{1, "A11 2INJ 1"}, {30, "2"}, {36, "COM1"}, {41, "1.5"}}),
    cols({{1, "0."}, {15, "1.E3"}}),
    cols({{1, "1.5"}, {15, "2.0"}}),
    "",
});

// A11 1 gives no porosity, so the echo must show the 0.35 of SAND1 for it, while A11 2 and A11 3
// must show their own 0.3 and 0.2 from column 16.
const std::string kInconBlock = join({
    "INCON",
    "A11 1", cols({{1, "1.E5"}, {21, "0.5"}}),
    cols({{1, "A11 2"}, {16, "0.3"}}), cols({{1, "2.E5"}, {21, "0.25"}}),
    cols({{1, "A11 3"}, {16, "0.2"}}), cols({{1, "3.E5"}, {21, "1."}}),
    "",
});

// Fields abut without blanks: in "10.1000E+01" the 1 in column 20 is the material number that
// SAND1 became, and the volume 0.1000E+01 starts in column 21. The blank record after CONNE has
// given way to "+++" and the index, one pair of element numbers per connection: 1 2 for A11 1 to
// A11 2, and 2 3 for A11 2 to A11 3.
const char* const kMeshAfter = R"(ELEME
A11 1              10.1000E+010.0000E+000.0000E+000.5000E+000.0000E+00-.1000E+01
A11 2              10.2000E+010.0000E+000.0000E+000.1500E+010.0000E+00-.1000E+01
A11 3              10.0000E+000.0000E+000.0000E+000.2500E+010.0000E+00-.1000E+01
     
CONNE
A11 1A11 2                   10.5000E+000.5000E+000.1000E+010.0000E+00
A11 2A11 3                   10.5000E+000.5000E+000.1000E+010.0000E+00
+++  
    1    2    2    3
)";
// The index after "+++" has one element number per source: WEL 1 is in element 1 and INJ 1 in
// element 2. The table of INJ 1 is written back as a record of times and a record of rates.
const char* const kGenerAfter = R"(GENER
A11 1WEL 1                   4     DELV 0.1000E-110.2000E+06 10.00     0 C
A11 2INJ 1                   2     COM1  1.500     0.000     0.000     0 C
 0.0000000E+00 0.1000000E+04
 0.1500000E+01 0.2000000E+01
+++  
    1    2
)";
// The text starts with the newline after the opening parenthesis, which is the blank line the echo
// begins with. It is compared character by character, so the blanks that pad the title record
// count too and must survive an editor that trims line ends.
const char* const kEcho = R"(
     VORTAN INPUT DATA

     PROBLEM TITLE: Reading back the files of the deck                                              

     *********************************************************************************************************************
     *********************************************************************************************************************

     PROBLEM SPECIFICATIONS

     NOITE     KDATA      MCYC      MSEC     MCYPR              MOP                   DIFF0          TEXP            BE
        8         1        10         0         1       000000100000000000000000     0.0000E+00     0.1800E+01     0.0000E+00

       TSTART         TIMAX          DELTEN         DELTMX            ELST        GF             REDLT         SCALE
     0.0000E+00     0.1000E+05     0.1000E+03     0.0000E+00          A11 2     0.9810E+01     0.4000E+01     0.1000E+01

      A CONSTANT TIME STEP OF DELTEN IS PRESCRIBED

            RE1            RE2            U              WUP            WNR            DFAC           FOR
          0.1000E-04     0.1000E+01     0.1000E+00     0.1000E+01     0.1000E+01     0.1490E-07     0.1000E+01

             DEP(1)              DEP(2)              DEP(3)              DEP(4)
           0.10000000E+06      0.50000000E+00      0.00000000E+00      0.00000000E+00
     *********************************************************************************************************************

     ROCK PROPERTIES

     DOMAIN     MAT        DENSITY        POROSITY     CONDUCTIVITY     HEAT CAP       COMPR          EXPAN
        1      SAND1     0.2600E+04     0.3500E+00     0.2000E+01     0.1000E+04     0.1000E-07     0.0000E+00

            PERM1          PERM2          PERM3
          0.1000E-11     0.1000E-11     0.1000E-11

     *********************************************************************************************************************

     ELEMENTS

             ELEMENT       MATERIAL         VOLUME
              A11 1            1          0.1000E+01
              A11 2            1          0.2000E+01
              A11 3            1          0.0000E+00
     *********************************************************************************************************************

     CONNECTIONS

               ELEM1          ELEM2           ISOT           DEL1           DEL2           AREA           BETA

               A11 1          A11 2             1           0.5000E+00     0.5000E+00     0.1000E+01     0.0000E+00
               A11 2          A11 3             1           0.5000E+00     0.5000E+00     0.1000E+01     0.0000E+00
     *********************************************************************************************************************

     GENERATION DATA
     WELL ON DELIVERABILITY   $$$$$$$$   OPEN IN  4  LAYERS   $$$$$$$$

        ELEMENT         SOURCE           PI             PWB            DEL(Z)

          A11 1          WEL 1         0.1000E-11     0.2000E+06     0.1000E+02
        ELEMENT         SOURCE           RATE           ENTHALPY

          A11 2          INJ 1         0.1500E+01     0.0000E+00
     VARIABLE RATE IS SPECIFIED

     *********************************************************************************************************************

     INITIAL CONDITIONS

             ELEMENT       POROSITY       X1             X2             X3             X4

               A11 1     0.3500E+00     0.1000E+06     0.5000E+00
               A11 2     0.3000E+00     0.2000E+06     0.2500E+00
               A11 3     0.2000E+00     0.3000E+06     0.1000E+01
     *********************************************************************************************************************

     END OF INPUT DATA

     *********************************************************************************************************************
     *********************************************************************************************************************
)";

// '*' in columns 1 and 130, text from column 10.
std::string box_line(const std::string& text = "") {
  std::string s = text.empty() ? "*" : "*" + blanks(8) + text;
  // This fixes the width whatever the text: shorter text is padded, and text over 120 characters
  // would be cut, since 9 of the 129 columns come before it.
  s.resize(129, ' ');
  return s + "*";
}
// The direction counts follow the digit in column 30 of each connection. The two connections of
// kMeshBlocks have 1 there and give x = 2; the mesh written by hand has 3 and gives z = 2.
std::string dimension_box(int nactdi, int x, int y, int z) {
  return join({"", "", rep("*", 130), box_line(),
               box_line("The number of active dimensions NACTDI =" + iw(nactdi, 2)), box_line(),
               box_line("The numbers of connections in the X-, Y- and Z-directions are " + iw(x, 6) + ", " +
                        iw(y, 6) + " and " + iw(z, 6) + " respectively"),
               box_line(), rep("*", 130), "", ""});
}
// nel counts all elements and nel_a the active ones: the deck's three elements, the last with
// volume 0, are counts(3, 2, ...).
std::string counts(int nel, int nel_a, int ncon, int nogn) {
  return join({"", " MESH HAS" + iw(nel, 7) + " ELEMENTS (" + iw(nel_a, 6) + " ACTIVE) AND" + iw(ncon, 7) +
                       " CONNECTIONS (INTERFACES) BETWEEN THEM",
               " GENER HAS" + iw(nogn, 4) + " SINKS/SOURCES"});
}
// The end-of-input line (time masked) and the first records of the option table.
const std::string kInputEnd = join({"", "", " END OF VORTAN INPUT JOB --- ELAPSED TIME = " + rep("#", 8) + " SECONDS",
                                    "", "", " " + rep("*", 131)});
// What follows these lines tells whether the simulation was entered: the VELOC message if it was,
// kClosing if it was skipped.
const std::string kOptionTableEnd = join({"           < 9: VELOCITY DATA ARE COMPUTED INTERNALLY (FLOW EQUATIONS SOLVED)",
                                          "", " " + rep("*", 131)});
// The elapsed times differ from run to run, so they stand here as '#' and this text can match only
// output that went through mask_cpu_times.
const std::string kClosing = join({"", "", " " + rep("*", 131), "", "",
                                   " END OF VORTAN SIMULATION RUN --- ELAPSED TIME = " + rep("#", 10) +
                                       " SEC-- CALCULATION TIME = " + rep("#", 10) + " SEC-- DATA INPUT TIME = " +
                                       rep("#", 8) + " SEC",
                                   ""});
// Compared with a whole line of VERS, so spacing counts as well as wording.
const std::string kRfileVersion =
    "      RFILE    1.1-MRTL 14 September 2000      INITIALIZE DATA FROM FILES *MESH* OR *MINC*, *GENER*, AND "
    "*INCON*";
const std::string kIndataVersion =
    "      INDATA   1.0       5 MARCH     1991      PROVIDE PRINTOUT OF MOST DATA PROVIDED THROUGH FILE *INPUT*";

TEST(RfileDecks, FilesOfTheDeckReadBackAndEchoed) {
  const DeckResult r = run_deck(head() + param(1) + kRocks + kMeshBlocks + kGenerBlock + kInconBlock + "ENDCY\n");
  // Everything up to the simulation, whose initialisation refuses the 1e5 Pa
  // of A11 1 (below the default reference pressure).
  EXPECT_EQ(r.run.status, 1);
  // The pressure refused is the 1.E5 of the first INCON group, against a reference of 1.013E5.
  // Reaching this message shows that the input phase was completed and the simulation begun.
  EXPECT_EQ(r.run.err,
            "mirtal: Initialization error at element *A11 1* --- first primary variable X1 =  "
            "1.000000E+05 is larger than 1, less than gas pressure PG =  1.013000E+05 (see the "
            "listing)\n");
  EXPECT_EQ(r.file("MESH"), kMeshAfter);
  EXPECT_EQ(r.file("GENER"), kGenerAfter);

  const std::string out = mask_cpu_times(r.run.out);
  // The pieces are joined before the search, so this checks their order and that nothing is
  // printed between them, which separate searches would not.
  EXPECT_NE(out.find(dimension_box(1, 2, 0, 0) + counts(3, 2, 2, 2) + kEcho + kInputEnd), std::string::npos)
      << out;
  EXPECT_NE(out.find(kOptionTableEnd + " FILE *VELOC* DOES NOT EXIST --- OPEN AS A NEW FILE\n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(ends_with(out, " !!!!!!!!!!! ERRONEOUS DATA INITIALIZATION !!!!!!!!!!           STOP "
                             "EXECUTION----------\n"))
      << out;
  const auto vers = lines(r.file("VERS"));
  // RFILE and INDATA, then the units of the simulation.
  size_t rf = 0;
  while (rf < vers.size() && vers[rf] != kRfileVersion) ++rf;
  // If the RFILE record is missing, rf ends at vers.size() and this stops the test before vers[rf
  // + 1] reads past the end.
  ASSERT_LT(rf + 1, vers.size());
  EXPECT_EQ(vers[rf + 1], kIndataVersion);
  // The ACTIVE run below ends with a further point, 158, so the last two lines also tell the two
  // paths apart.
  EXPECT_TRUE(ends_with(r.file("ALLOC"), " MEMORY ALLOCATION AT POINT 155 WAS SUCCESSFUL\n"
                                         " MEMORY ALLOCATION AT POINT 157 WAS SUCCESSFUL\n"));
}

TEST(RfileDecks, ActiveModeWritesTheActiveConnectionsAndEnds) {
  // Dropping the last character removes the blank record that closes CONNE, so a third connection
  // can be added; the two newlines then end its record and close the block again. It joins the
  // inactive A11 3 to itself and so has no active end.
  const std::string mesh = kMeshBlocks.substr(0, kMeshBlocks.size() - 1) +
                           cols({{1, "A11 3A11 3"}, {30, "1"}, {31, "0.5"}, {41, "0.5"}, {51, "1.0"}}) + "\n\n";
  const DeckResult r = run_deck(head(10, "ACTIVE") + param(1) + kRocks + mesh + "ENDCY\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.run.err, "");
  // One active end is enough to keep a connection: A11 2 to A11 3 stays although A11 3 is
  // inactive, and only A11 3 to itself is dropped. The index is that of the two kept, 1 2 and 2 3.
  EXPECT_EQ(r.file("CONN_act"),
            join({"CONNE", "A11 1A11 2                   10.5000E+000.5000E+000.1000E+010.0000E+00",
                  "A11 2A11 3                   10.5000E+000.5000E+000.1000E+010.0000E+00", "+++  ",
                  "    1    2    2    3"}));
  const std::string row = rep("ATTENTION-", 12);
  const std::string tail =
      join({"", "", " The number of active connections (involving at least an active element) NCON_a = " + iw(2, 8),
            "", "", "", "", row, "", blanks(40) + "S I M U L A T I O N   C O M P L E T E D", "",
            blanks(14) + "The reduced CONNE block (incuding only active connections) is stored in the file \"CONN_act\"",
            "", row});
  // The box still counts 3 connections in X, because it covers the whole mesh, while the message
  // after it gives the 2 active ones. Matching the end of the output shows that the run stops
  // there, without the counts or the echo.
  EXPECT_TRUE(ends_with(r.run.out, dimension_box(1, 3, 0, 0) + tail)) << r.run.out;
  EXPECT_EQ(r.run.out.find(" MESH HAS"), std::string::npos);
  EXPECT_TRUE(ends_with(r.file("ALLOC"), " MEMORY ALLOCATION AT POINT 157 WAS SUCCESSFUL\n"
                                         " MEMORY ALLOCATION AT POINT 158 WAS SUCCESSFUL\n"));
  // The mesh got its index block too.
  EXPECT_TRUE(ends_with(r.file("MESH"), "+++  \n    1    2    2    3    3    3\n"));
}

// Reading ends at the element that does not fit, so the CONNE and INCON blocks of the deck leave
// no trace in the counts or the echo. The rest of the input phase still runs, and the run closes
// normally but with status 1.
TEST(RfileDecks, CapacityOverrunSkipsOnlyTheSimulation) {
  // Room for two elements; the deck has three. Standard error names the
  // dimension to raise and where the deck has it.
  const DeckResult r = run_deck(head(2) + param(1) + kRocks + kMeshBlocks + kInconBlock + "ENDCY\n");
  EXPECT_EQ(r.run.status, 1);
  EXPECT_EQ(r.run.err,
            "mirtal: NUMBER OF ELEMENTS SPECIFIED IN DATA BLOCK \"ELEME\" EXCEEDS ALLOWABLE MAXIMUM "
            "OF     2; raise MNEL in columns 1-10 of dimension record 1 (record 2 of the deck) (see "
            "the listing)\n");
  const std::string out = mask_cpu_times(r.run.out);
  const std::string message =
      join({" NUMBER OF ELEMENTS SPECIFIED IN DATA BLOCK \"ELEME\" EXCEEDS ALLOWABLE MAXIMUM OF " + iw(2, 5),
            " INCREASE PARAMETER *MNEL* IN MAIN PROGRAM, AND RECOMPILE", "",
            " ----------------- SKIP FLOW SIMULATION -----------------"});
  // The counts of what was read, then the echo of it.
  EXPECT_NE(out.find(message + counts(2, 2, 0, 0) + join({"", "     VORTAN INPUT DATA"})), std::string::npos) << out;
  EXPECT_NE(out.find(join({"             ELEMENT       MATERIAL         VOLUME",
                           "              A11 1            1          0.1000E+01",
                           "              A11 2            1          0.2000E+01",
                           "     " + rep("*", 117), "", "     CONNECTIONS"})),
            std::string::npos);
  // The deck has an INCON group for both elements, but it was not read: porosity and primary
  // variables are all 0, not the 0.35 or 0.3 the first test shows.
  EXPECT_NE(out.find(join({"               A11 1     0.0000E+00     0.0000E+00     0.0000E+00",
                           "               A11 2     0.0000E+00     0.0000E+00     0.0000E+00"})),
            std::string::npos);
  EXPECT_EQ(out.find("\n     GENERATION DATA\n"), std::string::npos);
  EXPECT_NE(out.find(kInputEnd), std::string::npos);
  // The closing lines come straight after the option table, where a run that enters the simulation
  // reports on VELOC.
  EXPECT_TRUE(ends_with(out, kOptionTableEnd + kClosing)) << out;
  // The executive did not run: no version record of it, no VELOC (which it opens).
  EXPECT_EQ(r.file("VERS").find("CYCIT    1.10"), std::string::npos) << r.file("VERS");
  EXPECT_FALSE(r.has_file("VELOC"));
}

TEST(RfileDecks, StartPathWithARestartRecord) {
  // Here "+++" ends the groups in place of a blank record, and a restart record follows it. Its
  // times are 5. in column 16 and 3.6E3 in column 31; the echo must show the first of them as
  // TSTART. Only A11 2 has a group, so the other two elements show the defaults.
  const std::string incon = join({"INCON", cols({{1, "A11 2"}, {16, "0.3"}}), cols({{1, "2.E5"}, {21, "0.25"}}),
                                  "+++", cols({{1, "   10   55    1"}, {16, "5."}, {31, "3.6E3"}})});
  // MOP(19) is set to 1 so that its reset to 0 can be seen in the output.
  const DeckResult r =
      run_deck(head() + param(1, 1) + kRocks + kMeshBlocks + incon + "START\nENDCY\n");
  EXPECT_EQ(r.run.status, 1);
  const std::string out = mask_cpu_times(r.run.out);
  // The restart record resets MOP(19) and gives the starting time of the first run.
  EXPECT_NE(out.find(join({"", "", " SUBROUTINE RFILE: HAVE ENCOUNTERED \"+++\" ON FILE *INCON* --- RESET MOP(19) = 1 "
                                   "TO DEFAULT VALUE ZERO.",
                           ""}) +
                     counts(3, 2, 2, 0)),
            std::string::npos)
      << out;
  // TSTART, blank in PARAM, is now the 5 of the restart record; the other fields are as PARAM
  // gives them.
  EXPECT_NE(out.find("\n     0.5000E+01     0.1000E+05     0.1000E+03     0.0000E+00          A11 2     0.9810E+01 "
                     "    0.4000E+01     0.1000E+01\n"),
            std::string::npos);
  // A11 1 and A11 3 keep the rock porosity and the PARAM defaults; A11 2 takes its group.
  EXPECT_NE(out.find(join({"               A11 1     0.3500E+00     0.1000E+06     0.5000E+00",
                           "               A11 2     0.3000E+00     0.2000E+06     0.2500E+00",
                           "               A11 3     0.3500E+00     0.1000E+06     0.5000E+00"})),
            std::string::npos)
      << out;
  // The echo's option table shows MOP(19) nowhere, the echo's MOP digits do: reset to 0.
  EXPECT_NE(out.find("       000000100000000000000000     "), std::string::npos);
}

TEST(RfileDecks, MeshFileWrittenByHandGetsItsIndexOnce) {
  // The two elements name their material in both ways allowed, SAND1 by name and 1 by number in
  // column 20. The second connection refers to X11 9, which is not in ELEME.
  const std::string mesh = join({
      "ELEMEext1 a mesh written by hand",
      cols({{1, "A11 1"}, {16, "SAND1"}, {21, "1.0"}, {51, "0.5"}}),
      cols({{1, "A11 2"}, {19, " 1"}, {21, "1.0"}, {51, "1.5"}}),
      "",
      "CONNE",
      cols({{1, "A11 1A11 2"}, {30, "3"}, {31, "0.5"}, {41, "0.5"}, {51, "1.0"}, {61, "-1."}}),
      cols({{1, "A11 2X11 9"}, {30, "3"}, {31, "0.5"}, {41, "0.5"}, {51, "1.0"}, {61, "-1."}}),
  });
  // One directory serves both runs, so the second reads the MESH the first one completed.
  DeckDir dir;
  dir.put("MESH", mesh + "\n");
  const std::string deck = head() + param(0) + kRocks + "START\nENDCY\n";
  const DeckRun first = dir.run(deck);
  EXPECT_EQ(first.status, 1) << first.err;
  // The index replaces the blank record that ended the file. The unknown X11 9 gets the number 0,
  // giving the pairs 1 2 and 2 0. With the ext1 header the numbers take eight columns, not the
  // five of kMeshAfter.
  const std::string completed = mesh + join({"+++  ", "       1       2       2       0"});
  EXPECT_EQ(dir.read("MESH"), completed);
  const std::string unknown =
      " REFERENCE TO UNKNOWN ELEMENT    X11 9 AT CONNECTION    2 --- WILL IGNORE CONNECTION\n";
  // The connection to be ignored is still counted, both in the box (2 in Z) and in the 2
  // connections of the mesh.
  EXPECT_NE(first.out.find(dimension_box(1, 0, 0, 2) + unknown + counts(2, 2, 2, 0)), std::string::npos)
      << first.out;

  const DeckRun second = dir.run(deck);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(dir.read("MESH"), completed);
  // The counts now follow the box directly, so the unknown element is not reported again: the
  // second run takes the index from the file, 0 included, and leaves the file as it was.
  EXPECT_NE(second.out.find(dimension_box(1, 0, 0, 2) + counts(2, 2, 2, 0)), std::string::npos);
}

// A mesh marked ext2 has eight-character names, as the mesh maker writes it for No_CEN 8, while
// head() sets 5. Read with the wrong width, names and the fields after them would be split in the
// wrong place, so the run must stop, leaving the file unchanged.
TEST(RfileDecks, MeshFileOfTheOtherNameWidthIsRefused) {
  DeckDir dir;
  dir.put("MESH", join({"ELEMEext2", "ABCDEFG1       SAND1", "", "CONNE", ""}));
  const DeckRun r = dir.run(head() + param(0) + kRocks + "START\nENDCY\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(ends_with(
      r.out, join({"", "", rep("ERROR-", 20), "", blanks(32) + "       S I M U L A T I O N   A B O R T E D",
                   blanks(5) + "The mesh type inicator MESHX = ext2 is in conflict with the # of characters in the "
                               "element name No_CEN = 5",
                   blanks(31) + "               CORRECT AND TRY AGAIN", "", rep("ERROR-", 20)})))
      << r.out;
  EXPECT_EQ(dir.read("MESH"), join({"ELEMEext2", "ABCDEFG1       SAND1", "", "CONNE", ""}));
}

TEST(RfileDecks, InputCheckLeavesTheFilesAsTheDeckWroteThem) {
  const DeckResult r = run_deck(head() + param(1) + kRocks + kMeshBlocks + kGenerBlock + "ENDFI\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  // Entries 6 and 7 of kMeshAfter are its two connection records. The block must still end with
  // its blank record: "+++" and the index are added only when the files are read back, which ENDFI
  // does not reach.
  EXPECT_TRUE(ends_with(r.file("MESH"), "CONNE\n" + lines(kMeshAfter)[6] + "\n" + lines(kMeshAfter)[7] + "\n     \n"));
  EXPECT_EQ(r.run.out.find(" MESH HAS"), std::string::npos);
  // param(1) asks for the echo, so its absence shows that ENDFI ends the run before it and not
  // that it was switched off.
  EXPECT_EQ(r.run.out.find("VORTAN INPUT DATA"), std::string::npos);
  EXPECT_EQ(r.file("VERS").find("RFILE"), std::string::npos);
}

}  // namespace
}  // namespace mirtal::deck_test
