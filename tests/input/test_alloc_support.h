// Running the allocation stages in-process: the deck and the listing held in
// memory, ALLOC in a directory of the test's own. Expected records are built
// here by hand from their layouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_state.h"
#include "input/memalc.h"
#include "support/record_text.h"

namespace mirtal::testing_alloc {

using test::slurp;

inline constexpr std::string_view kHeader = "VORTAN/MIRTAL MEMORY ALLOCATION";

// (2I10,I2,2X,A6) written by hand; `ncen` and `opt` go into their columns as given.
inline std::string dim_record(long long a, long long b = 0, std::string ncen = "  ",
                              std::string opt = "") {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10lld%10lld", a, b);
  while (ncen.size() < 2) ncen = " " + ncen;
  return std::string(buf) + ncen + "  " + opt;
}

struct Dims {
  long long mnel = 10, mncon = 20, mnogn = 3, mgtab = 7, nrokmx = 4, ntrcmx = 2;
  std::string ncen = " 5", opt = "";
};

inline std::string deck_for(const Dims& d, std::string_view title = "A TITLE") {
  std::string s(kHeader);
  s += "\n" + dim_record(d.mnel, d.mncon, d.ncen, d.opt);
  s += "\n" + dim_record(d.mnogn, d.mgtab);
  s += "\n" + dim_record(d.nrokmx);
  s += "\n" + dim_record(d.ntrcmx);
  s += "\n";
  s += title;
  s += "\n";
  return s;
}

// T2,'MEMORY ALLOCATION AT POINT ',I3,' WAS SUCCESSFUL'
inline std::string success_line(int point) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " MEMORY ALLOCATION AT POINT %3d WAS SUCCESSFUL\n", point);
  return buf;
}
inline std::string success_lines(int first, int last) {
  std::string s;
  for (int p = first; p <= last; ++p) s += success_line(p);
  return s;
}

inline const std::string& error_row() { return test::kErrorRow; }

// The allocation-failure banner: two empty lines, the row, an empty line, the
// POINT line, an empty line, the stop line, an empty line, the row.
inline std::string failure_banner(int point) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " MEMORY ALLOCATION AT POINT %3d WAS UNSUCCESSFUL\n", point);
  return "\n\n" + error_row() + "\n\n" + buf + "\n" +
         " !!!!!!!    THE EXECUTION WAS STOPPED    !!!!!!!\n\n" + error_row() + "\n";
}

inline std::string header_banner() {
  return test::banner(
      test::kTitle33,
      {test::tab(18, "The header 'VORTAN/MIRTAL MEMORY ALLOCATION' is missing at the top of the input file")},
      test::kClosing32);
}

// One run state with its deck in memory and its files in a fresh directory.
class AllocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("MIRTAL_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path().string();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("alloc_") + info->test_suite_name() + "_" + info->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir_ = root / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    rs_.files.dir = dir_.string();
    rs_.files.out.open_text("standard output", "");
  }

  // A fresh run state in the same directory (for table-driven cases).
  void reset() {
    rs_ = RunState();
    rs_.files.dir = dir_.string();
    rs_.files.out.open_text("standard output", "");
    message_.clear();
  }

  void deck(std::string_view text) { rs_.files.in.open_text("standard input", text); }

  // Runs a stage; returns the status of the RunStop it ended with, or 0.
  template <class F>
  int run(F stage) {
    try {
      stage(rs_);
    } catch (const RunStop& stop) {
      message_ = stop.message;
      return stop.status;
    }
    return 0;
  }
  int memalc() { return run([](RunState& rs) { MEMALC(rs); }); }
  int memal2() { return run([](RunState& rs) { MEMAL2(rs); }); }

  std::string alloc_file() {
    if (rs_.files.ALLOC.is_open()) rs_.files.ALLOC.flush();
    return slurp(dir_ / "ALLOC");
  }
  std::string listing() { return rs_.files.out.contents(); }

  RunState rs_;
  std::filesystem::path dir_;
  std::string message_;
};

}  // namespace mirtal::testing_alloc
