// A whole run of the program on an arbitrary deck, in process: the deck as
// standard input, the files that follow it in the input (see harness.h)
// laid out in a scratch working directory, the listing to a file beside it.
// The tables get a budget of their own, so that a deck asking for more is a
// failed allocation (status 1) rather than the fuzzer's out-of-memory; the
// time of a run is bounded by the fuzzer's -timeout. fuzz_replay runs the
// corpus through the program itself, with its own standard input and budget.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "common/run_state.h"
#include "harness.h"
#include "input/program.h"
#include "program_stages.h"

namespace {
constexpr int64_t kTableBudget = int64_t{256} << 20;
std::filesystem::path g_root, g_work;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = mirtal::fuzz::scratch_directory("run");
  g_work = g_root / "work";
  std::filesystem::create_directory(g_work);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirtal;
  const fuzz::FuzzInput input = fuzz::split_input(data, size);
  fuzz::lay_out(g_work, input.files);

  RunState rs;
  rs.files.dir = g_work.string();
  rs.dims.table_limit = kTableBudget;
  fuzz::run_checked(rs, input.deck, g_root / "listing", program_stages());
  return 0;
}
