// The ends of a whole run (run_program) and the one line each leaves on
// standard error: a stop that brings no reason of its own still gives one,
// a record-layer error also ends the listing, and a normal end that skipped
// input counts the listing's warnings. The mesh-maker stage stands in for
// whatever stops the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "input/program_run.h"

namespace mirtal {
namespace {

const std::string kDeck =
    "VORTAN/MIRTAL MEMORY ALLOCATION\n"
    "        10        20 5\n"
    "         2         4\n"
    "         3\n"
    "         0\n"
    "Ends of a run\n";

// The run with `meshm` as the mesh maker.
struct WholeRun : test::ProgramRun {
  WholeRun(const std::string& deck, std::function<void(RunState&)> meshm)
      : ProgramRun(deck, stages(std::move(meshm))) {}
  static Stages stages(std::function<void(RunState&)> meshm) {
    Stages s;
    s.MESHM = std::move(meshm);
    return s;
  }
};

TEST(RunProgram, EveryStopSaysWhyOnStandardError) {
  struct Case {
    const char* what;
    RunStop stop;
    const char* err;
    bool listing_ends_with_it;
  };
  const Case cases[] = {
      {"a stop without a reason", {1, {}}, "mirtal: the run stopped with status 1 (see the listing)\n",
       false},
      {"a stop with its own", {1, "mirtal: out of luck"}, "mirtal: out of luck\n", false},
      // Also on the listing, which would otherwise end without a reason.
      {"a record-layer error", {2, "error reading MESH, record 3: no such thing"},
       "error reading MESH, record 3: no such thing\n", true},
  };
  for (const Case& c : cases) {
    WholeRun r(kDeck + "MESHM\nENDFI\n", [&](RunState&) { throw c.stop; });
    EXPECT_EQ(r.status, c.stop.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    const std::string tail = std::string("\n") + c.err;
    const std::string out = r.listing();
    const bool ends = out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0;
    EXPECT_EQ(ends, c.listing_ends_with_it) << c.what << "\n" << out;
  }
}

TEST(RunProgram, NormalEndCountsTheSkippedInput) {
  struct Case {
    std::string blocks;
    const char* err;
  };
  const Case cases[] = {
      {"ENDFI\n", ""},
      {"XXXXX\nENDFI\n",
       "mirtal: the listing holds 1 warning of input skipped as unknown (material, element, "
       "connection, source, initial condition or block label)\n"},
      // The records of an unknown block are each reported, as is an
      // element of an unknown material.
      {"ROCKS\nSAND1    12650.     0.30      5.E-12    5.E-12    5.E-13\n\n\n"
       "ELEME\nAQ  1          CLAY150.\nAQ  2          SAND150.\n\nXXXXX\n    1\nENDFI\n",
       "mirtal: the listing holds 3 warnings of input skipped as unknown (material, element, "
       "connection, source, initial condition or block label)\n"},
  };
  for (const Case& c : cases) {
    WholeRun r(kDeck + c.blocks, {});
    EXPECT_EQ(r.status, 0) << c.blocks << r.listing();
    EXPECT_EQ(r.err, c.err) << c.blocks;
  }
}

}  // namespace
}  // namespace mirtal
