// What the benchmarks that run the whole program share: a timer, and the
// run itself, in-process from a deck held in memory, in a working folder
// of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "common/run_state.h"
#include "input/program.h"

namespace mirtal::bench {

// Seconds that f takes.
template <class F>
double timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The working folder, emptied, for the files the run reads beside its deck.
inline void fresh_folder(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

// The program on `deck` in `dir`, its listing in dir/listing: the exit
// status; rs holds the state the run left.
inline int run_deck(RunState& rs, const std::filesystem::path& dir, const std::string& deck,
                    const Stages& stages) {
  rs.files.dir = dir.string();
  rs.files.in.open_text("benchmark deck", deck);
  rs.files.out.open_new((dir / "listing").string());
  return run_program(rs, stages);
}

}  // namespace mirtal::bench
