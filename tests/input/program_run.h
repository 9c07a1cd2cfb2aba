// The program's whole run (run_program) in-process, on a deck held in
// memory, with its files in a directory of the test's own, its listing in
// memory and its standard error captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/run_state.h"
#include "input/program.h"

namespace mirtal::test {

struct ProgramRun {
  RunState rs;
  std::filesystem::path dir;
  int status = -1;
  std::string err;  // standard error

  ProgramRun(const std::string& deck, const Stages& stages) {
    const char* base = std::getenv("MIRTAL_TEST_TMP");
    const std::filesystem::path root = (base && *base) ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string templ = (root / "program-run-XXXXXX").string();
    if (!mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed under " << root;
    dir = templ;
    rs.files.dir = dir.string();
    rs.files.in.open_text("standard input", deck);
    rs.files.out.open_text("standard output", "");
    ::testing::internal::CaptureStderr();
    status = run_program(rs, stages);
    err = ::testing::internal::GetCapturedStderr();
  }
  ~ProgramRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  std::string listing() { return rs.files.out.contents(); }
};

}  // namespace mirtal::test
