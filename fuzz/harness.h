// What the fuzz targets share: inputs that carry the run's files beside the
// deck, a scratch working directory, and a run of the program whose end is
// checked. An input with files:
//
//   deck records...
//   === MESH
//   records of MESH...
//   === SAVE/
//
// A line "=== NAME" starts the file NAME, "=== NAME/" puts a directory of
// that name in place of the file. Only the names the program opens count;
// any other such line is text of the part it stands in.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_state.h"
#include "input/program.h"
#include "input/stages.h"

namespace mirtal::fuzz {

struct Companion {
  std::string name;
  std::string_view text;
  bool directory = false;
};

struct FuzzInput {
  std::string_view deck;
  std::vector<Companion> files;
};

// The fixed names of the run's files; of the SAVECON files, the one of
// the first ten years.
inline constexpr std::array<std::string_view, 17> kFileNames = {
    "MESH",       "INCON", "GENER", "MINC",  "SAVE",  "VELOC",    "RANDOM",
    "INDEX",      "UNVEC", "VERS",  "ALLOC", "LINEQ", "TABLE",    "CONN_act",
    "Plot_coord", "Plot_PSdat", "SAVECON_0a.txt"};

inline bool known_name(std::string_view n) {
  for (std::string_view k : kFileNames)
    if (k == n) return true;
  return false;
}

inline FuzzInput split_input(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  FuzzInput in;
  size_t start = 0, line = 0;
  auto close_part = [&](size_t end) {
    const std::string_view text = all.substr(start, end - start);
    if (in.files.empty())
      in.deck = text;
    else
      in.files.back().text = text;
  };
  while (line < all.size()) {
    const size_t eol = std::min(all.find('\n', line), all.size());
    const size_t next = eol == all.size() ? eol : eol + 1;
    std::string_view rec = all.substr(line, eol - line);
    if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
    if (rec.substr(0, 4) == "=== ") {
      std::string_view name = rec.substr(4);
      const bool dir = !name.empty() && name.back() == '/';
      if (dir) name.remove_suffix(1);
      if (known_name(name)) {
        close_part(line);
        in.files.push_back({std::string(name), {}, dir});
        start = next;
      }
    }
    line = next;
  }
  close_part(all.size());
  return in;
}

// Empties `dir` and lays the companions out in it (a later one of a name wins).
inline void lay_out(const std::filesystem::path& dir, const std::vector<Companion>& files) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
  for (const Companion& c : files) {
    const auto p = dir / c.name;
    std::filesystem::remove_all(p, ec);
    if (c.directory) {
      std::filesystem::create_directory(p, ec);
      continue;
    }
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) continue;
    std::fwrite(c.text.data(), 1, c.text.size(), f);
    std::fclose(f);
  }
}

// A scratch directory of this process under $TMPDIR (or /tmp), removed at exit.
inline std::filesystem::path scratch_directory(const char* tag) {
  static std::vector<std::filesystem::path> made;
  const char* env = std::getenv("TMPDIR");
  std::string templ = std::string(env && *env ? env : "/tmp") + "/mirtal-fuzz-" + tag + "-XXXXXX";
  if (!mkdtemp(templ.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  if (made.empty())
    std::atexit([] {
      std::error_code ec;
      for (const auto& p : made) std::filesystem::remove_all(p, ec);
    });
  made.emplace_back(templ);
  return made.back();
}

// Runs the program on `deck` (rs set up by the caller, its files in rs.files.dir),
// the listing to the file `listing`. A run may end normally or stop with
// status 1 or 2, a status 2 saying why; anything else aborts, which the fuzzer
// reports, and a signal, a sanitizer report or an uncaught exception is
// reported as it is.
inline void run_checked(RunState& rs, std::string_view deck, const std::filesystem::path& listing,
                        const Stages& stages) {
  int status = 0;
  std::string message;
  try {
    rs.files.in.open_text("standard input", deck);
    rs.files.out.open_new(listing.string());
    MAIN(rs, stages);
  } catch (const RunStop& s) {
    status = s.status;
    message = s.message;
  }
  try {
    rs.files.flush_all();
  } catch (const RunStop& s) {
    if (status == 0) status = s.status;
    if (message.empty()) message = s.message;
  }
  if (status < 0 || status > 2) std::abort();
  if (status == 2 && message.empty()) std::abort();
}

}  // namespace mirtal::fuzz
