// A directory of the running test's own, fresh, under $MIRTAL_TEST_TMP (or
// /tmp), for the files of the run state a fixture builds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace mirtal::test {

// prefix, the test's suite and name (a parameterised one's '/' as '_'), then suffix.
inline std::filesystem::path test_directory(std::string_view prefix, std::string_view suffix = "") {
  const char* tmp = std::getenv("MIRTAL_TEST_TMP");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& ch : tag)
    if (ch == '/') ch = '_';
  const std::filesystem::path dir =
      std::filesystem::path(tmp ? tmp : "/tmp") / (std::string(prefix) + tag + std::string(suffix));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace mirtal::test
