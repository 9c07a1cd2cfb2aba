// The inputs a fuzz campaign found faults with, kept as decks with their
// files (in the fuzz harness's layout) and run again through the program:
// each ends with status 0, 1 or 2, a status 2 saying why, and with what the
// mend of its fault gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../fuzz/harness.h"
#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

const std::filesystem::path kFindings = std::filesystem::path(MIRTAL_SOURCE_DIR) / "tests/decks/fuzz";

DeckRun run_finding(const std::string& name) {
  const std::string text = test::slurp(kFindings / name);
  const fuzz::FuzzInput in =
      fuzz::split_input(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  DeckDir dir;
  fuzz::lay_out(dir.path(), in.files);
  // No finding may take more than this, whatever the machine has.
  return dir.run(in.deck, {.address_space = uint64_t{4} << 30});
}

TEST(FuzzFindings, EveryFindingEndsWithAStatusOfTheProgram) {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(kFindings)) {
    const DeckRun r = run_finding(e.path().filename().string());
    EXPECT_TRUE(r.status >= 0 && r.status <= 2) << e.path() << ": status " << r.status;
    if (r.status == 2) EXPECT_NE(r.err, "") << e.path();
    ++count;
  }
  EXPECT_GT(count, 0);
}

// A million tracers: element tables beyond the memory the machine had
// available were made, then zeroed, and the kernel killed the run. Under the
// test's limit, and on any machine, they are a failed allocation.
TEST(FuzzFindings, TracerTablesBeyondTheMemoryAreAFailedAllocation) {
  const DeckRun r = run_finding("tracer_tables_beyond_memory.fuzz");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("mirtal: memory allocation at point ") &&
              r.err.ends_with(" failed (see ALLOC)\n"))
      << r.err;
}

// A source named after an element the mesh does not have injects nothing;
// the tracer printout read the element table before its first row for the
// cell's mass fraction. It lists the source with a cell fraction of 0.
TEST(FuzzFindings, SourceWithoutItsElementListsNoCellFraction) {
  const DeckRun r = run_finding("source_without_element.fuzz");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" ELEMENT CEL 0,   SOURCE INJ 1, TRACER SOLUT\n"
                       " ---   Cell Mass Fraction =  0.00000000E+00"),
            std::string::npos);
}

}  // namespace
}  // namespace mirtal::deck_test
