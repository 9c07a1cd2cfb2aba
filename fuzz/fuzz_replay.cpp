// The corpus of whole runs once more through the program itself: its own
// standard input and exit, and the machine's memory budget, which the
// in-process target replaces by one of its own. Each input runs in a scratch
// directory with its files, limited in processor time and address space; a
// signal, a status outside 0 to 2 or a status 2 without a reason is a
// finding, copied to the findings directory.
//
//   fuzz_replay <mirtal> <findings dir> <corpus dir>...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "harness.h"

namespace {

constexpr rlim_t kCpuSeconds = 60;
constexpr rlim_t kAddressSpace = rlim_t{8} << 30;

// The exit status, or 128 + the signal.
int run(const char* exe, const std::filesystem::path& work, const std::filesystem::path& deck,
        const std::filesystem::path& err) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fi = open(deck.c_str(), O_RDONLY);
    const int fo = open("/dev/null", O_WRONLY);
    const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const rlimit cpu{kCpuSeconds, kCpuSeconds}, as{kAddressSpace, kAddressSpace};
    if (fi < 0 || fo < 0 || fe < 0 || chdir(work.c_str()) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0 ||
        setrlimit(RLIMIT_AS, &as) != 0)
      _exit(127);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    execl(exe, exe, static_cast<char*>(nullptr));
    _exit(127);
  }
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0) {
  }
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirtal::fuzz;
  if (argc < 4) {
    std::fprintf(stderr, "usage: fuzz_replay <mirtal> <findings dir> <corpus dir>...\n");
    return 2;
  }
  const std::filesystem::path findings = argv[2];
  const std::filesystem::path root = scratch_directory("replay");
  const auto work = root / "work", deck = root / "deck", err = root / "stderr";
  std::filesystem::create_directories(findings);
  std::filesystem::create_directory(work);
  std::map<int, int> statuses;
  int found = 0;
  for (int a = 3; a < argc; ++a) {
    for (const auto& e : std::filesystem::directory_iterator(argv[a])) {
      const std::string text = slurp(e.path());
      const FuzzInput in = split_input(reinterpret_cast<const uint8_t*>(text.data()), text.size());
      lay_out(work, in.files);
      std::ofstream(deck, std::ios::binary).write(in.deck.data(), static_cast<std::streamsize>(in.deck.size()));
      const int status = run(argv[1], work, deck, err);
      ++statuses[status];
      if (status < 0 || status > 2 || (status == 2 && slurp(err).empty())) {
        ++found;
        std::filesystem::copy_file(e.path(), findings / e.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
        std::printf("finding: %s: status %d\n", e.path().c_str(), status);
      }
    }
  }
  std::printf("replayed:");
  for (const auto& [s, n] : statuses) std::printf(" %d with status %d;", n, s);
  std::printf(" findings: %d\n", found);
  return found == 0 ? 0 : 1;
}
