// The run state's own services: first-call counters and version records,
// file paths, flushing every file.
#include "test_alloc_support.h"

namespace mirtal::testing_alloc {
namespace {

// The record is written at a unit's first call, so the repeated calls add nothing to VERS. The
// slash that opens the format of INPUT gives the blank line before its record.
TEST(RunStateTest, VersionRecordOnTheFirstCallOnly) {
  static const Format kIO("(6X,'IO       1.0      15 APRIL     1991',6X,'OPEN')");
  static const Format kInput("(/,6X,'INPUT    1.2-MRTL 15       May 2013')");
  RunState rs;
  rs.files.VERS.open_text("VERS", "");
  rs.version("IO", kIO);
  rs.version("INPUT", kInput);
  rs.version("IO", kIO);
  rs.version("INPUT", kInput);
  EXPECT_EQ(rs.files.VERS.contents(),
            "      IO       1.0      15 APRIL     1991      OPEN\n"
            "\n"
            "      INPUT    1.2-MRTL 15       May 2013\n");
  // Two calls of version and this one make 3, so both methods use the same counter. EOS has had no
  // call and starts at 1.
  EXPECT_EQ(rs.count_call("IO"), 3);
  EXPECT_EQ(rs.count_call("EOS"), 1);

  RunState next;  // a new run starts with no unit called
  next.files.VERS.open_text("VERS", "");
  next.version("IO", kIO);
  EXPECT_EQ(next.files.VERS.contents(), "      IO       1.0      15 APRIL     1991      OPEN\n");
}

// A separator is added where dir does not already end in one, and an empty dir leaves the bare
// name.
TEST(RunStateTest, PathsInTheRunDirectory) {
  Files f;
  EXPECT_EQ(f.path("ALLOC"), "ALLOC");
  f.dir = "/tmp/run";
  EXPECT_EQ(f.path("ALLOC"), "/tmp/run/ALLOC");
  f.dir = "/tmp/run/";
  EXPECT_EQ(f.path("SAVECON_0a.txt"), "/tmp/run/SAVECON_0a.txt");
}

using FlushTest = AllocTest;

// The files are read back while still open, so their text must come from the flush. Plot_tracer[0]
// is never opened, and flush_all has to pass over it.
TEST_F(FlushTest, FlushAllReachesTheDisk) {
  static const Format kLine("(A)");
  rs_.files.ALLOC.open_new(rs_.files.path("ALLOC"));
  rs_.files.LINEQ.open_new(rs_.files.path("LINEQ"));
  rs_.files.Plot_tracer.resize(2);
  rs_.files.Plot_tracer[1].open_new(rs_.files.path("Plot_TRC02"));
  rs_.files.ALLOC.write(kLine, "one");
  rs_.files.LINEQ.write(kLine, "two");
  rs_.files.Plot_tracer[1].write(kLine, "three");
  rs_.files.flush_all();
  EXPECT_EQ(slurp(dir_ / "ALLOC"), "one\n");
  EXPECT_EQ(slurp(dir_ / "LINEQ"), "two\n");
  EXPECT_EQ(slurp(dir_ / "Plot_TRC02"), "three\n");
}

}  // namespace
}  // namespace mirtal::testing_alloc
