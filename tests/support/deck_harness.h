// End-to-end runs of the mirtal program: a deck on standard input, in a
// working directory of its own, with the listing, standard error, the exit
// status and the run's files at hand afterwards.
//
//   DeckDir dir;                          // fresh, under $MIRTAL_TEST_TMP or /tmp
//   dir.put("INCON", "...");              // files that exist before the run
//   DeckRun r = dir.run(deck);
//   EXPECT_EQ(r.status, 0);
//   EXPECT_EQ(lines(dir.read("VERS"))[0], "...");
//   EXPECT_EQ(mask_cpu_times(r.out), expected);
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/record_text.h"

namespace mirtal::deck_test {

struct DeckRun {
  std::string out;  // standard output: the listing
  std::string err;  // standard error
  int status = -1;  // exit status; 128 + signal number when killed by a signal
};

// How a run differs from the plain one.
struct RunOptions {
  // As the user nobody when the tests run as root, whose writes no file
  // permission stops.
  bool unprivileged = false;
  // The listing to this file (e.g. "/dev/full") instead of one the harness reads back.
  std::string listing;
  // An address-space limit in bytes (0: none), for decks that ask for more
  // memory than a test may take.
  uint64_t address_space = 0;
  // The program's command line after its name.
  std::vector<std::string> args;
};

// Whether RunOptions::unprivileged can take effect: not root, or root that
// may become the user nobody (not so in every container).
inline bool can_run_unprivileged() {
  if (geteuid() != 0) return true;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? 0 : 1);
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
}

// A working directory that lives as long as the object. The directory holds
// only the run's files; the deck and the captured streams are kept beside it.
class DeckDir {
 public:
  DeckDir() {
    const char* env = std::getenv("MIRTAL_TEST_TMP");
    std::filesystem::path base = (env && *env) ? env : "/tmp";
    std::filesystem::create_directories(base);
    std::string templ = (base / "mirtal-deck-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed under " + base.string());
    root_ = templ;
    work_ = root_ / "work";
    std::filesystem::create_directory(work_);
  }
  ~DeckDir() {
    std::error_code ec;
    if (!std::getenv("MIRTAL_KEEP_TMP")) std::filesystem::remove_all(root_, ec);
  }
  DeckDir(const DeckDir&) = delete;
  DeckDir& operator=(const DeckDir&) = delete;

  const std::filesystem::path& path() const { return work_; }

  // A file of the working directory, as it is before the next run.
  void put(const std::string& name, std::string_view contents) const {
    std::ofstream f(work_ / name, std::ios::binary | std::ios::trunc);
    f.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(work_ / name); }
  // The whole file; "" when it does not exist.
  std::string read(const std::string& name) const { return test::slurp(work_ / name); }

  // Runs the program on `deck` in this directory (files of earlier runs stay).
  DeckRun run(std::string_view deck, const RunOptions& options = {}) const {
    const bool drop = options.unprivileged && geteuid() == 0;
    if (drop) {
      std::filesystem::permissions(root_, std::filesystem::perms(0755));
      std::filesystem::permissions(work_, std::filesystem::perms(0777));
    }
    const auto in = root_ / "stdin", out = root_ / "stdout", err = root_ / "stderr";
    {
      std::ofstream f(in, std::ios::binary | std::ios::trunc);
      f.write(deck.data(), static_cast<std::streamsize>(deck.size()));
    }
    keep_as_seed(in);
    DeckRun r;
    std::vector<char*> argv{const_cast<char*>(MIRTAL_EXE)};
    for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      const int fi = open(in.c_str(), O_RDONLY);
      const int fo = open(options.listing.empty() ? out.c_str() : options.listing.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fi < 0 || fo < 0 || fe < 0) _exit(127);
      if (drop && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
      if (options.address_space > 0) {
        const rlimit limit{options.address_space, options.address_space};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
      }
      if (chdir(work_.c_str()) != 0) _exit(127);
      dup2(fi, 0);
      dup2(fo, 1);
      dup2(fe, 2);
      execv(MIRTAL_EXE, argv.data());
      _exit(127);
    }
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    r.out = test::slurp(out);
    r.err = test::slurp(err);
    return r;
  }

 private:
  // With MIRTAL_DECK_SEEDS set, every run leaves its deck and the files it
  // starts from in a folder of its own there, for the fuzz campaign's seeds.
  void keep_as_seed(const std::filesystem::path& deck) const {
    const char* env = std::getenv("MIRTAL_DECK_SEEDS");
    if (!env || !*env) return;
    std::string templ = (std::filesystem::path(env) / "run-XXXXXX").string();
    if (!mkdtemp(templ.data())) return;
    const std::filesystem::path seed = templ;
    std::error_code ec;
    std::filesystem::copy_file(deck, seed / "run.deck", ec);
    for (const auto& e : std::filesystem::directory_iterator(work_, ec))
      if (e.is_regular_file(ec)) std::filesystem::copy_file(e.path(), seed / e.path().filename(), ec);
  }

  std::filesystem::path root_, work_;
};

// One run in a fresh directory that already holds `files` (name, contents).
struct DeckResult {
  DeckRun run;
  std::vector<std::pair<std::string, std::string>> files;  // every file afterwards
  std::string file(const std::string& name) const {
    for (const auto& f : files)
      if (f.first == name) return f.second;
    return {};
  }
  bool has_file(const std::string& name) const {
    for (const auto& f : files)
      if (f.first == name) return true;
    return false;
  }
};
inline DeckResult run_deck(std::string_view deck,
                           std::initializer_list<std::pair<std::string, std::string>> files = {}) {
  DeckDir dir;
  for (const auto& f : files) dir.put(f.first, f.second);
  DeckResult r;
  r.run = dir.run(deck);
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    r.files.emplace_back(e.path().filename().string(), dir.read(e.path().filename().string()));
  return r;
}

// The records of a text, without their line ends.
inline std::vector<std::string> lines(std::string_view text) { return test::lines_of(text); }
// The position of the first record holding `text`; v.size() when none does.
inline size_t find_line(const std::vector<std::string>& v, std::string_view text) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].find(text) != std::string::npos) return i;
  return v.size();
}

// Replaces the `width` columns after every occurrence of `label` by '#'.
inline std::string mask_after(std::string text, std::string_view label, size_t width) {
  for (size_t p = text.find(label); p != std::string::npos; p = text.find(label, p)) {
    p += label.size();
    for (size_t i = 0; i < width && p + i < text.size() && text[p + i] != '\n'; ++i)
      text[p + i] = '#';
  }
  return text;
}

// Processor times vary from run to run: masks the time fields of the main
// program's timing lines, and nothing else of those lines.
inline std::string mask_cpu_times(std::string text) {
  text = mask_after(std::move(text), " END OF VORTAN INPUT JOB --- ELAPSED TIME = ", 8);
  text = mask_after(std::move(text), " END OF VORTAN SIMULATION RUN --- ELAPSED TIME = ", 10);
  text = mask_after(std::move(text), " SEC-- CALCULATION TIME = ", 10);
  text = mask_after(std::move(text), " SEC-- DATA INPUT TIME = ", 8);
  return text;
}

// Fixed-column helpers for expected records written by hand.
using test::at;
using test::banner;
using test::blanks;
using test::cols;
using test::ends_with;
using test::iw;
using test::join;
using test::kClosing32;
using test::kClosing50;
using test::kErrorRow;
using test::kTitle33;
using test::kTitle43;
using test::rep;

}  // namespace mirtal::deck_test
