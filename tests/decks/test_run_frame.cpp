// The frame of a run: an input check (ENDFI) from an empty directory and
// again over the files of an earlier run, and the ways the input phase ends
// early. Every expected record is written out from its layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

// Each test runs the program on a small deck and compares the exit status, standard error, listing
// and files with text assembled here. Decks are built by joining kHeader (record 1), kDims
// (records 2 to 5) and a title (record 6), so a record number in an error message can be counted
// from these constants. The expected listing is built up in printing order by frame_head,
// io_lines, title_lines and the helpers after them, and input_check_listing joins the pieces. A
// run that stops early is compared with a leading part of that sequence plus its error text. The
// numbers printed in frame_head belong to kDims, so the two must change together.
const std::string kHeader = "VORTAN/MIRTAL MEMORY ALLOCATION\n";
// MNEL 10, MNCON 20, No_CEN 5; MNOGN 2, MGTAB 4; NROKMX 3; NTRCMX 0.
const std::string kDims =
    "        10        20 5\n"
    "         2         4\n"
    "         3\n"
    "         0\n";
// The title has 28 characters, so title_lines adds 52 blanks to fill its field of 80.
const std::string kTitle = "Input check of the run frame";
// Built from the three constants above while the program starts. Constants in one source file are
// initialized in the order they are written, so this one has to stay below them. The record after
// ENDFI is a probe: if it were read, the exact listing comparison would fail.
const std::string kInputCheck =
    kHeader + kDims + kTitle + "\nENDFI\nNOT A KEYWORD: records after ENDFI are never read\n";

// The five rows of the block letters VORTAN SIMULATION RUN, each glyph
// transcribed from the letter table ('@' for a mark).
std::vector<std::string> banner_rows() {
  // Per letter, its five lines.
  const std::vector<std::vector<std::string>> vortan = {
      {"@   @", "@   @", "@   @", " @ @ ", "  @  "},   // V
      {" @@ ", "@  @", "@  @", "@  @", " @@ "},        // O
      {"@@@ ", "@  @", "@@@ ", "@ @ ", "@  @"},        // R
      {"@@@@@", "  @  ", "  @  ", "  @  ", "  @  "},   // T
      {" @@ ", "@  @", "@@@@", "@  @", "@  @"},        // A
      {"@   @", "@@  @", "@ @ @", "@  @@", "@   @"}};  // N
  const std::vector<std::vector<std::string>> simulation = {
      {" @@@", "@   ", " @@ ", "   @", "@@@ "},        // S
      {"@", "@", "@", "@", "@"},                      // I
      {"@   @", "@@ @@", "@ @ @", "@   @", "@   @"},   // M
      {"@  @", "@  @", "@  @", "@  @", " @@ "},        // U
      {"@   ", "@   ", "@   ", "@   ", "@@@@"},        // L
      {" @@ ", "@  @", "@@@@", "@  @", "@  @"},        // A
      {"@@@@@", "  @  ", "  @  ", "  @  ", "  @  "},   // T
      {"@", "@", "@", "@", "@"},                      // I
      {" @@ ", "@  @", "@  @", "@  @", " @@ "},        // O
      {"@   @", "@@  @", "@ @ @", "@  @@", "@   @"}};  // N
  const std::vector<std::vector<std::string>> run = {
      {"@@@ ", "@  @", "@@@ ", "@ @ ", "@  @"},        // R
      {"@  @", "@  @", "@  @", "@  @", " @@ "},        // U
      {"@   @", "@@  @", "@ @ @", "@  @@", "@   @"}};  // N
  std::vector<std::string> rows(5);
  // Turns the tables from letter by letter to row by row: row l takes line l of each glyph, with
  // two blanks between letters and five between words. The first row therefore starts with "@
  // @", two blanks and " @@ ", from V and O.
  for (int l = 0; l < 5; ++l) {
    auto word = [&](const std::vector<std::vector<std::string>>& w) {
      std::string s;
      for (size_t i = 0; i < w.size(); ++i) s += (i ? "  " : "") + w[i][l];
      return s;
    };
    rows[l] = word(vortan) + blanks(5) + word(simulation) + blanks(5) + word(run);
  }
  return rows;
}

// Standard output from the banner up to the IO summary heading.
std::vector<std::string> frame_head() {
  // Blank records are written as empty strings and count in the comparison, since the listing is
  // checked as one text. Only the dimension report depends on the deck, so a test with other
  // dimensions cannot use this function as it stands.
  std::vector<std::string> v;
  auto add = [&](std::initializer_list<std::string> l) { v.insert(v.end(), l); };
  // Banner.
  v.push_back("");
  for (const auto& r : banner_rows()) v.push_back(blanks(7) + r);
  add({"", ""});
  add({blanks(19) + "VORTAN IS A PROGRAM FOR MULTIPHASE MULTICOMPONENT FLOW IN PERMEABLE MEDIA, "
                    "INCLUDING HEAT FLOW."});
  add({"", rep("*", 132), ""});
  add({blanks(18) + "MIRTAL v2.0 IS A VORTAN-BASED CODE FOR THE SIMULATION OF (a) SATURATED/UNSATURATED",
       blanks(20) + "WATER FLOW AND (b) TRANSPORT OF TRACERS (SOLUTES AND/OR COLLOIDS) IN "
                    "POROUS/FRACTURED MEDIA",
       ""});
  add({"", blanks(26) + rep("*", 80), blanks(26) + rep("*", 20) + blanks(40) + rep("*", 20),
       blanks(26) + rep("*", 20) + blanks(8) + "MIRTAL V2.0 (APRIL 2003)" + blanks(8) + rep("*", 20),
       blanks(26) + rep("*", 20) + blanks(40) + rep("*", 20), blanks(26) + rep("*", 80), ""});
  // Dimension report: MNEL 10, MNCON 20, MNOGN 2, MGTAB 4, MPRIM 20, MSEC 180.
  add({"", "", " PARAMETERS FOR FLEXIBLE DIMENSIONING OF MAJOR ARRAYS (MAIN PROGRAM) ARE AS FOLLOWS", "",
       " MNEL =" + iw(10, 7) + "   MNCON =" + iw(20, 8) + "   MNEQ =" + iw(1, 3) + "   MNK =" +
           iw(1, 3) + "   MNPH =" + iw(1, 3) + "   MNB =" + iw(6, 3) + "   MNOGN =" + iw(2, 4) +
           "   MGTAB =" + iw(4, 5),
       " " + rep("=", 131)});
  add({"", " MAXIMUM NUMBER OF VOLUME ELEMENTS (GRID BLOCKS):" + blanks(12) + "MNEL  =" + iw(10, 9),
       " MAXIMUM NUMBER OF CONNECTIONS (INTERFACES):" + blanks(17) + "MNCON =" + iw(20, 9),
       " MAXIMUM LENGTH OF PRIMARY VARIABLE ARRAYS:" + blanks(18) + "MPRIM =" + iw(20, 9),
       " MAXIMUM NUMBER OF GENERATION ITEMS (SINKS/SOURCES):" + blanks(9) + "MNOGN =" + iw(2, 9)});
  add({" MAXIMUM NUMBER OF TABULAR (TIME-DEPENDENT) GENERATION DATA: MGTAB =" + iw(4, 9),
       " LENGTH OF SECONDARY PARAMETER ARRAY:" + blanks(24) + "MSEC  =" + iw(180, 9),
       " MAXIMUM NUMBER OF JACOBIAN MATRIX ELEMENTS:" + blanks(17) + "MNZ   =" + iw(0, 9), "",
       " LARGE LINEAR EQUATION ARRAYS: LENGTH OF IRN IS" + blanks(14) + "LIRN  =" + iw(0, 9),
       "                               LENGTH OF ICN AND CO IS" + blanks(7) + "LICN  =" + iw(0, 9),
       "", " " + rep("=", 131)});
  add({"", " " + rep("=", 47) + "  CHOICE OF LINEAR EQUATION SOLVERS  " + rep("=", 47), ""});
  add({blanks(10) + "MOP(21) = 1: DIRECT SOLVER - MA28",
       blanks(10) + "MOP(21) = 2: SUBROUTINE DSLUBC: BI-CONJUGATE GRADIENT SOLVER WITH INCOMPLETE LU "
                    "FACTORIZATION",
       blanks(10) + "MOP(21) = 3: SUBROUTINE DSLUCS: BI-CONJUGATE GRADIENT SOLVER - LANCZOS TYPE WITH "
                    "INCOMPLETE LU FACTORIZATION",
       blanks(10) + "MOP(21) = 4: SUBROUTINE DSLUGM: GENERALIZED MINIMUM RESIDUAL CONJUGATE GRADIENTS "
                    "WITH INCOMPLETE LU FACTORIZATION",
       blanks(10) + "MOP(21) = 5: SUBROUTINE DLUSTB: STABILIZED  BI-CONJUGATE GRADIENTS WITH "
                    "INCOMPLETE LU FACTORIZATION",
       blanks(10) + "MOP(21) = 6: DIRECT SOLVER - LUBAND "});
  add({"",
       " Array dimensioning is dynamic and is made according to the needs of the conjugate "
       "gradient solvers",
       " When using direct solvers, only a smaller-size problem can be accommodated",
       " Restriction with MA28 is: {number of elements} + 2 * {number of connections} < "
       "{MNEL + 2* MNCON}/4",
       "", " " + rep("=", 131)});
  add({"", "", " SUMMARY OF DISK FILES", ""});
  return v;
}

// The order is that of the listing lines, because io_lines walks this array. ALLOC is not among
// them: the run writes it, but the listing has no line for it.
const char* const kRunFiles[] = {"VERS", "MESH", "INCON", "GENER", "SAVE", "LINEQ", "TABLE"};

std::vector<std::string> io_lines(bool exist) {
  std::vector<std::string> v;
  // The two forms are spaced differently. For an existing file a four-letter name gets two blanks
  // and a five-letter name one, so that EXISTS lines up below itself: "*VERS*  EXISTS" over
  // "*INCON* EXISTS". The line for a new file has one blank whatever the length.
  for (std::string f : kRunFiles) {
    const std::string star = "*" + f + "*";
    if (exist)
      v.push_back(" FILE " + star + blanks(f.size() == 4 ? 2 : 1) + "EXISTS --- OPEN AS AN OLD FILE");
    else
      v.push_back(" FILE " + star + " DOES NOT EXIST --- OPEN AS A NEW FILE");
  }
  return v;
}

std::vector<std::string> title_lines(std::string title) {
  // The title is taken by value so that it can be resized here. Shorter titles are padded to 80
  // columns and longer ones cut, and the padding stays in the expected record as trailing blanks.
  title.resize(80, ' ');
  return {"", " " + rep("=", 131), "", "     PROBLEM TITLE:  " + title, "", ""};
}

std::vector<std::string> tracer_heading() {
  // The heading row is made by two nested calls: the inner one sets the text after the left star
  // and the outer one adds the star on the right.
  return {"", "", rep("*", 130), rep("*", 130), at("*", 130, "*"),
          at(at("*", 40, "T R A C E R - R E L A T E D   I N F O R M A T I O N"), 130, "*"),
          at("*", 130, "*"), rep("*", 130), rep("*", 130), "",
          blanks(9) + "D0 : Molecular Diffusion Coefficient" + blanks(30) +
              "T(1/2) : Half life of a radioactive tracer",
          ""};
}

std::vector<std::string> flop_default_lines() {
  // The box is 84 columns wide, so the blanks in each row depend on its text: "* DEFAULT VALUE FOR
  // DFAC WILL BE USED" has 37 characters, and 37 + 46 + 1 = 84. The value 0.1490E-07 equals 2^-26,
  // the square root of the double precision spacing 2^-52, so this block expects a machine with
  // such doubles.
  const std::string m = blanks(24);
  return {"",
          m + rep("*", 84),
          m + "*" + blanks(23) + "EVALUATE FLOATING POINT ARITHMETIC" + blanks(25) + "*",
          m + rep("*", 84),
          m + "*" + blanks(82) + "*",
          m + "* FLOATING POINT PROCESSOR HAS APPROXIMATELY 15 SIGNIFICANT DIGITS" + blanks(17) + "*",
          m + "*" + blanks(82) + "*",
          m + "* DEFAULT VALUE OF INCREMENT FACTOR FOR NUMERICAL DERIVATIVES IS DFAC = 0.1490E-07 *",
          m + "* DEFAULT VALUE FOR DFAC WILL BE USED" + blanks(46) + "*",
          m + "*" + blanks(82) + "*",
          m + rep("*", 84),
          ""};
}

std::vector<std::string> closing_lines() {
  // The times differ from run to run, so their fields of 10, 10 and 8 columns hold '#' here. A
  // listing must go through mask_cpu_times before it is compared with this text; the values
  // themselves are checked by expect_closing_times_consistent.
  return {"", "", " " + rep("*", 131), "", "",
          " END OF VORTAN SIMULATION RUN --- ELAPSED TIME = " + rep("#", 10) +
              " SEC-- CALCULATION TIME = " + rep("#", 10) + " SEC-- DATA INPUT TIME = " +
              rep("#", 8) + " SEC",
          ""};
}

std::vector<std::string> input_check_listing(bool files_exist) {
  // The pieces are appended in the order the run prints them. Only the file lines depend on
  // files_exist, so the listings of a first and a repeated run differ there and nowhere else.
  std::vector<std::string> v = frame_head();
  auto append = [&](const std::vector<std::string>& w) { v.insert(v.end(), w.begin(), w.end()); };
  append(io_lines(files_exist));
  append(title_lines(kTitle));
  append({"",
          " HAVE READ KEYWORD *ENDFI* IN FILE INPUT --- BYPASS FLOW SIMULATION   " + rep("*", 62),
          " OPTIONAL  PRINTOUT OF INPUT DATA (FOR MOP(7).NE.0) IS AVAILABLE"});
  append(tracer_heading());
  append(flop_default_lines());
  append(closing_lines());
  return v;
}

std::string alloc_log(int points) {
  // The points are numbered from 1 without gaps, so the count tells how far a run came. A complete
  // input check logs 155, while a run that stops at the title or at ELEME has logged 142. A change
  // in the program's allocations changes these counts in several tests.
  std::string s;
  for (int p = 1; p <= points; ++p) s += " MEMORY ALLOCATION AT POINT " + iw(p, 3) + " WAS SUCCESSFUL\n";
  return s;
}

// The records stand in the order in which the units log themselves, with blank ones at positions 2
// and 4. Tests of runs that end early rely on this: three records mean that IO and the main
// program have reported, five that INPUT has too.
const std::string kVersRecords = join({
    blanks(6) + "IO       1.0      15 APRIL     1991" + blanks(6) +
        "OPEN FILES *VERS*, *MESH*, *INCON*, *GENER*, *SAVE*, *LINEQ*, AND *TABLE*",
    "",
    "      VORTAN/MIRTAL V2.5  28 January   2003" + blanks(6) +
        "MAIN PROGRAM with preconditioned conjugate gradient solvers",
    "",
    blanks(6) + "INPUT    1.2-MRTL 15       May 2013" + blanks(6) +
        "READ ALL DATA PROVIDED THROUGH FILE *INPUT*",
    blanks(6) + "FLOP     1.0      11 APRIL     1991" + blanks(6) +
        "CALCULATE NUMBER OF SIGNIFICANT DIGITS FOR FLOATING POINT ARITHMETIC",
});

// The three times of the closing line: elapsed, calculation, input.
void expect_closing_times_consistent(const std::string& out) {
  // Takes the listing as the program wrote it, since masked fields could not be read as numbers. A
  // failed ASSERT leaves only this helper, and the calling test goes on with its other checks.
  const std::string label = " END OF VORTAN SIMULATION RUN --- ELAPSED TIME = ";
  const size_t p = out.find(label);
  ASSERT_NE(p, std::string::npos);
  const std::string line = out.substr(p, out.find('\n', p) - p);
  double elapsed = 0, calc = 0, input = 0;
  // A blank in the format matches any run of blanks, so the padding of the number fields does not
  // matter. Three conversions are required, because a field filled with asterisks or other text
  // would otherwise leave a zero that looks like a time.
  ASSERT_EQ(std::sscanf(line.c_str(),
                        " END OF VORTAN SIMULATION RUN --- ELAPSED TIME = %lf SEC-- CALCULATION "
                        "TIME = %lf SEC-- DATA INPUT TIME = %lf SEC",
                        &elapsed, &calc, &input),
            3)
      << line;
  EXPECT_GE(input, 0.0);
  // Each of the three printed values can be off by 0.0005, which adds up to 0.0015; the remaining
  // 0.0001 leaves room for the binary representation.
  EXPECT_NEAR(elapsed, calc + input, 0.0016);  // each rounded to 3 decimals
  EXPECT_LT(calc, 0.05);                       // the input check ends right after FLOP
}

TEST(RunFrame, InputCheckInAnEmptyDirectory) {
  DeckDir dir;
  const DeckRun r = dir.run(kInputCheck);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(mask_cpu_times(r.out), join(input_check_listing(false)));
  // Needs the unmasked r.out, unlike the comparison just before it.
  expect_closing_times_consistent(r.out);

  EXPECT_EQ(dir.read("ALLOC"), alloc_log(155));
  EXPECT_EQ(dir.read("VERS"), kVersRecords);
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.insert(e.path().filename().string());
  // Comparing whole sets catches an extra file as well as a missing one. ALLOC and VERS are the
  // two with content after an input check; the other six are created and stay empty.
  EXPECT_EQ(names, (std::set<std::string>{"ALLOC", "VERS", "MESH", "INCON", "GENER", "SAVE",
                                          "LINEQ", "TABLE"}));
  for (const char* f : {"MESH", "INCON", "GENER", "SAVE", "LINEQ", "TABLE"})
    EXPECT_EQ(dir.read(f), "") << f;
}

TEST(RunFrame, SecondRunFindsTheFilesAndKeepsOnlyItsOwnRecords) {
  DeckDir dir;
  // The first run is there to create the files, so that the second one meets them and lists them
  // as old. If it failed, the rest of the test would mean nothing, hence ASSERT.
  ASSERT_EQ(dir.run(kInputCheck).status, 0);
  // Leave the logs of an earlier, longer run behind.
  std::string stale;
  // 200 records are more than the 155 of ALLOC and the 6 of VERS. Were a file overwritten from its
  // start without being emptied, old records would remain after the new ones and the comparison
  // would fail.
  for (int i = 0; i < 200; ++i) stale += " A RECORD OF AN EARLIER RUN " + std::to_string(i) + "\n";
  dir.put("VERS", stale);
  dir.put("ALLOC", stale);
  dir.put("LINEQ", stale);

  const DeckRun r = dir.run(kInputCheck);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(mask_cpu_times(r.out), join(input_check_listing(true)));
  EXPECT_EQ(dir.read("VERS"), kVersRecords);
  EXPECT_EQ(dir.read("ALLOC"), alloc_log(155));
  EXPECT_EQ(dir.read("LINEQ"), "");
}

TEST(RunFrame, WrongHeaderGivesOnlyTheHeaderBanner) {
  const std::string want = banner(kTitle33,
                                  {blanks(17) + "The header 'VORTAN/MIRTAL MEMORY ALLOCATION' is "
                                                "missing at the top of the input file"},
                                  kClosing32);
  // The four first records are a header in lower case, a deck whose header is replaced by a title,
  // a header moved one column to the right, and an empty record. The match is therefore exact in
  // case and must begin in column 1.
  for (const std::string& first : {std::string("vortan/mirtal memory allocation"), kTitle,
                                  std::string(" VORTAN/MIRTAL MEMORY ALLOCATION"), std::string()}) {
    const DeckResult r = run_deck(first + "\n" + kDims + kTitle + "\nENDFI\n");
    EXPECT_EQ(r.run.status, 1) << first;
    EXPECT_EQ(r.run.err,
              "mirtal: The header 'VORTAN/MIRTAL MEMORY ALLOCATION' is missing at the top of the "
              "input file (see the listing)\n")
        << first;
    // The banner is the whole listing, without the program heading, and ALLOC receives the same
    // text. That VERS is absent shows that the header is checked before the run files are opened.
    EXPECT_EQ(r.run.out, want) << first;
    EXPECT_EQ(r.file("ALLOC"), want) << first;
    EXPECT_FALSE(r.has_file("VERS")) << first;
  }
}

// The deck is read from standard input: the program given arguments says so
// and stops before it reads or writes anything.
TEST(RunFrame, ArgumentsGiveTheUsageLine) {
  // Each case holds at least one argument, which the failure messages below rely on when they use
  // args[0].
  const std::vector<std::vector<std::string>> cases = {{"deck"}, {"--help"}, {"a", "b"}};
  for (const auto& args : cases) {
    DeckDir dir;
    RunOptions options;
    options.args = args;
    // A valid deck is still supplied on standard input, so a program that ignored its arguments
    // would produce a listing and files, and the checks below would notice.
    const DeckRun r = dir.run(kInputCheck, options);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err,
              "usage: mirtal < deck > listing (the deck is read from standard input; mirtal takes no "
              "arguments)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << args[0];
  }
}

TEST(RunFrame, RunToolPrintsItsUsage) {
  // The source directory is pasted in as a string literal, with single quotes around the path so
  // that blanks in it do not split it. popen with "r" returns standard output only, so 2>&1 is
  // needed to see error text in the failure messages.
  FILE* p = popen("bash '" MIRTAL_SOURCE_DIR "/tools/run' --help 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // pclose comes after reading to the end, so that the script is not cut off while still writing.
  // It returns a wait status, which is 0 just when the script exits normally with code 0.
  const int status = pclose(p);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(lines(out).at(0), "usage: tools/run [deck] [workdir]") << out;
  EXPECT_NE(out.find("mirtal < deck"), std::string::npos) << out;
}

TEST(RunFrame, HeaderFollowedByMoreTextIsAccepted) {
  const DeckResult r =
      run_deck("VORTAN/MIRTAL MEMORY ALLOCATION of this deck\n" + kDims + kTitle + "\nENDFI\n");
  // Only the start of the record is compared with the header text, so what follows it does not
  // matter. The full count of 155 points shows that the run went through to its normal end.
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  EXPECT_EQ(r.file("ALLOC"), alloc_log(155));
}

TEST(RunFrame, FailedAllocationIsLoggedOnAllocAndReportedOnStandardError) {
  // 10^10 elements cannot be held: the first POINT fails.
  const DeckResult r = run_deck(kHeader + "9999999999        20 5\n         2         4\n"
                                          "         3\n         0\n" + kTitle + "\nENDFI\n");
  EXPECT_EQ(r.run.status, 1);
  // The listing is empty because the failure comes before the program heading is printed. The
  // details go to ALLOC, and standard error gets a single line.
  EXPECT_EQ(r.run.out, "");
  EXPECT_EQ(lines(r.run.err).size(), 1u) << r.run.err;
  EXPECT_EQ(r.file("ALLOC"),
            join({"", "", kErrorRow, "", " MEMORY ALLOCATION AT POINT   1 WAS UNSUCCESSFUL", "",
                  " !!!!!!!    THE EXECUTION WAS STOPPED    !!!!!!!", "", kErrorRow}));
}

TEST(RunFrame, MeshMarkerConflictStopsBeforeTheBlockIsRead) {
  DeckDir dir;
  // "ELEMEext2" carries the mesh type right after the five-letter keyword. It conflicts with the
  // 5-character names declared at the end of the first record of kDims. The element record that
  // follows is well formed, so the stop is due to the marker alone.
  const DeckRun r = dir.run(kHeader + kDims + kTitle + "\nELEMEext2\nAAA 1    1\n\nENDFI\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "mirtal: The mesh type inicator MESHX = ext2 is in conflict with the # of characters in "
            "the element name No_CEN = 5 (see the listing)\n");
  // Everything printed before the block is expected unchanged, followed by the abort text. The
  // local variable banner hides the harness function of the same name for the rest of this test.
  std::vector<std::string> expected = frame_head();
  const auto io = io_lines(false), title = title_lines(kTitle);
  expected.insert(expected.end(), io.begin(), io.end());
  expected.insert(expected.end(), title.begin(), title.end());
  const std::vector<std::string> banner = {
      "", "", kErrorRow, "", blanks(32) + "       S I M U L A T I O N   A B O R T E D",
      blanks(5) + "The mesh type inicator MESHX = ext2 is in conflict with the # of characters in "
                  "the element name No_CEN = 5",
      blanks(31) + "               CORRECT AND TRY AGAIN", "", kErrorRow};
  expected.insert(expected.end(), banner.begin(), banner.end());
  EXPECT_EQ(r.out, join(expected));
  // The units called so far, and no more.
  const auto vers = lines(dir.read("VERS"));
  // ASSERT guards the index on the next line. The five records are IO, a blank, the main program,
  // a blank and INPUT; the FLOP record of a complete input check is absent.
  ASSERT_EQ(vers.size(), 5u);
  EXPECT_EQ(vers[4].substr(0, 15), blanks(6) + "INPUT    ");
  EXPECT_EQ(dir.read("ALLOC"), alloc_log(142));
}

TEST(RunFrame, LowerCaseKeywordsAreReportedRecordByRecord) {
  const DeckResult r =
      run_deck(kHeader + kDims + kTitle + "\nparam\n    1    2    3\nEnd  \nENDFI\n");
  EXPECT_EQ(r.run.status, 0) << r.run.err;
  // A report quotes the first five columns of a record, so "    1    2    3" appears as "    1".
  // An unknown keyword does not take its data records with it: each is read as a possible label,
  // which makes three reports here, for param, its data record and End.
  const std::string report = " HAVE READ UNKNOWN BLOCK LABEL \"";
  const std::string tail = "\" --- IGNORE THIS, AND CONTINUE READING INPUT DATA\n";
  const std::string expected = join(title_lines(kTitle)) + report + "param" + tail + report +
                               "    1" + tail + report + "End  " + tail + "\n HAVE READ KEYWORD *ENDFI*";
  // The expected text is one unbroken piece from the title to the ENDFI line, so the search also
  // fails if anything is printed between the reports.
  EXPECT_NE(r.run.out.find(expected), std::string::npos) << r.run.out;
  // The end is normal; standard error counts the reports.
  EXPECT_EQ(r.run.err,
            "mirtal: the listing holds 3 warnings of input skipped as unknown (material, element, "
            "connection, source, initial condition or block label)\n");
}

// A capacity of the deck that the input exceeds: standard error names the
// dimension record that declares it.
TEST(RunFrame, CapacityBannerSaysWhichDimensionRecordToRaise) {
  // ITRACR 1 in columns 71-72 of PARAM, with NTRCMX 0.
  const DeckResult r = run_deck(kHeader + kDims + kTitle + "\nPARAM\n" + blanks(70) + " 1\nENDFI\n");
  // The last record of kDims gives NTRCMX 0, so a single tracer already exceeds it. The message
  // counts in two ways: it is the fourth dimension record but record 5 of the deck, because the
  // header comes first.
  EXPECT_EQ(r.run.status, 1);
  EXPECT_EQ(r.run.err,
            "mirtal: The number of tracers ITRACR =  1 in PARAM exceeds the maximum allowable number "
            "NTRCMX =  0; raise NTRCMX in columns 1-10 of dimension record 4 (record 5 of the deck) "
            "(see the listing)\n");
}

TEST(RunFrame, DeckEndingBeforeEndfiIsARecordLayerError) {
  struct Case {
    std::string deck;
    std::string record;  // the record number that could not be read
  };
  // The numbers follow from counting: the header is record 1 and the dimensions are 2 to 5, so a
  // missing title is record 6. With the title as 6, START as 7 and NOVER as 8, the next read is
  // for record 9.
  const Case cases[] = {
      {kHeader + kDims, "6"},                             // no title
      {kHeader + kDims + kTitle + "\nSTART\nNOVER\n", "9"},  // no ENDCY or ENDFI
  };
  for (const Case& c : cases) {
    DeckDir dir;
    const DeckRun r = dir.run(c.deck);
    // Status 2 marks an input or output failure, as distinct from status 1 for a deck that was
    // read but refused.
    EXPECT_EQ(r.status, 2) << c.deck;
    EXPECT_NE(r.err.find("standard input"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("record " + c.record), std::string::npos) << r.err;
    // One line, which also ends the listing.
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    // The listing ends with the same line as standard error, so a reader who has only the listing
    // still sees why it breaks off.
    EXPECT_TRUE(ends_with(r.out, "\n" + r.err)) << r.out;
    // What was written before the error is all there.
    EXPECT_NE(r.out.find(" FILE *TABLE* DOES NOT EXIST --- OPEN AS A NEW FILE\n"), std::string::npos);
    EXPECT_EQ(dir.read("ALLOC"), alloc_log(142));
    // Without a title the INPUT unit has not yet logged itself, which leaves three records. The
    // second deck gets into INPUT and so has five.
    EXPECT_EQ(lines(dir.read("VERS")).size(), c.record == "6" ? 3u : 5u);
  }
}

// A NUL byte in a field is part of the text the message quotes: the whole
// message reaches standard error.
TEST(RunFrame, MessageQuotesAFieldWithANulByteWhole) {
  const std::string field = std::string("     ") + '\0' + "  20";  // columns 11-20 of (2I10,I2,2X,A6)
  // substr(23) drops the first record of kDims, 22 characters and its newline, and the record with
  // the NUL takes its place. The field keeps its ten columns (5 blanks, the NUL, 2 blanks and
  // "20"), so the columns after it do not move.
  const DeckRun r = DeckDir().run(kHeader + "        10" + field + " 5\n" + kDims.substr(23));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "error reading standard input, record 2, columns 11-20: expected an integer "
                   "(I10), found \"" + field + "\"\n");
}

// An old file that the run must write and cannot: the run stops with the
// file's name and the cause before anything of it depends on the file, and
// the file is as it was.
TEST(RunFrame, ReadOnlyFileThatTheRunWritesStopsItAtOnce) {
  // A superuser can write to a file whatever its permission bits say, so the run has to take place
  // as another user. Where that is not possible the test is skipped, since it would prove nothing.
  if (!can_run_unprivileged()) GTEST_SKIP() << "no user here whose writes permissions stop";
  const std::string element_deck = kHeader + kDims + kTitle + "\nELEME\n" +
                                   "A11 1              1\n\nENDFI\n";
  const std::string flow_deck =
      test::slurp(std::filesystem::path(MIRTAL_SOURCE_DIR) / "tests/decks/hydrostatic/hydrostatic.deck");
  const struct {
    std::string file, deck, listing_end;
  } cases[] = {
      {"ALLOC", kInputCheck, ""},
      {"VERS", kInputCheck, " FILE *VERS*  EXISTS --- OPEN AS AN OLD FILE\n"},
      {"LINEQ", kInputCheck, " FILE *LINEQ* EXISTS --- OPEN AS AN OLD FILE\n"},
      {"MESH", element_deck, " WRITE FILE *MESH* FROM INPUT DATA\n"},
      {"SAVE", flow_deck, " FILE *VELOC* DOES NOT EXIST --- OPEN AS A NEW FILE\n"},
      {"VELOC", flow_deck, " FILE *VELOC* EXISTS --- OPEN AS AN OLD FILE\n"},
  };
  // listing_end is the last line before the stop and so fixes when each file is found unwritable.
  // For ALLOC it is empty, as nothing precedes the error. VERS and LINEQ stop right after their
  // own file lines, and MESH when its writing begins. SAVE stops early too, at the file lines and
  // not when results are due.
  for (const auto& c : cases) {
    DeckDir dir;
    dir.put(c.file, "an earlier run's record\n");
    // The file gets its text first and loses its write permission afterwards; in the other order
    // the put could fail.
    std::filesystem::permissions(dir.path() / c.file, std::filesystem::perms(0444));
    const DeckRun r = dir.run(c.deck, {.unprivileged = true});
    EXPECT_EQ(r.status, 2) << c.file << "\n" << r.err;
    EXPECT_EQ(r.err, "error writing " + c.file + ": the file cannot be written (Permission denied)\n");
    // The listing stops there, and its last lines say why.
    const std::string end = c.listing_end + "\n" + r.err;
    // The length is tested first because the unsigned difference would wrap around for an output
    // shorter than the expected end, and compare would then throw instead of reporting a failure.
    EXPECT_TRUE(r.out.size() >= end.size() &&
                r.out.compare(r.out.size() - end.size(), std::string::npos, end) == 0)
        << c.file << "\n" << r.out;
    // Shows that the file was not emptied by the failed attempt to open it.
    EXPECT_EQ(dir.read(c.file), "an earlier run's record\n") << c.file;
  }
}

// Old files that the run only opens and reads may be read-only: an input
// check over them ends normally and leaves them as they were.
TEST(RunFrame, ReadOnlyFilesThatTheRunDoesNotWriteAreNoError) {
  if (!can_run_unprivileged()) GTEST_SKIP() << "no user here whose writes permissions stop";
  DeckDir dir;
  // VERS, LINEQ and ALLOC are left out because an input check needs to write to them. This holds
  // for LINEQ even though it stays empty after such a run, as the test above shows.
  const std::vector<std::string> names = {"MESH", "INCON", "GENER", "SAVE", "TABLE"};
  for (const std::string& f : names) {
    dir.put(f, f + " of an earlier run\n");
    std::filesystem::permissions(dir.path() / f, std::filesystem::perms(0444));
  }
  const DeckRun r = dir.run(kInputCheck, {.unprivileged = true});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const std::string& f : names) EXPECT_EQ(dir.read(f), f + " of an earlier run\n");
}

// A listing that cannot be written, even at the last flush: status 2 and
// the cause, instead of a crash or a run that looks done.
TEST(RunFrame, ListingOnAFullDiskIsARecordLayerError) {
  DeckDir dir;
  // /dev/full can be opened, but writes to it fail for lack of space. As output is buffered, the
  // failure may appear only when the buffer is flushed, so the program has to check that step as
  // well.
  const DeckRun r = dir.run(kInputCheck, {.listing = "/dev/full"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "error writing standard output: No space left on device\n");
  // The other files still got their records.
  EXPECT_EQ(dir.read("ALLOC"), alloc_log(155));
}

}  // namespace
}  // namespace mirtal::deck_test
