// The readers of the run's files on arbitrary contents. The first line of
// the input chooses the deck the files go with (letters: 8 for 8-character
// names, T for two tracers, M for a secondary mesh read from MINC, A for the
// extraction of the active connections, 9 for MOP(23) = 9 with the tracers,
// S for the connection flows of SAVECON_0a.txt); the files follow it as in
// harness.h. The deck has no mesh, source or initial-condition blocks, so
// that everything of those comes from the files; the simulation stage only
// reads the tracers' INDEX and UNVEC (or writes them) and the SAVECON flows.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "common/run_state.h"
#include "harness.h"
#include "input/program.h"
#include "laplace/savecon.h"
#include "tracer/accfac.h"
#include "tracer/neighbour_index.h"

namespace mirtal::fuzz {
namespace {

constexpr int64_t kTableBudget = int64_t{64} << 20;

// The files the readers take. A reader that is added takes its name here
// and, where a deck block leads to it, its letter in deck().
constexpr std::string_view kReaders[] = {"MESH", "MINC", "GENER", "INCON", "INDEX", "UNVEC",
                                         "SAVECON_0a.txt"};

// One record of fields at columns (1-based), blank between them.
std::string cols(std::initializer_list<std::pair<int, std::string_view>> fields) {
  std::string r;
  for (const auto& [col, text] : fields) {
    r.resize(static_cast<size_t>(col - 1), ' ');
    r.append(text);
  }
  return r + "\n";
}

std::string deck(std::string_view options) {
  const bool ext2 = options.find('8') != std::string_view::npos;
  const bool read_back = options.find('9') != std::string_view::npos;
  const bool savecon = options.find('S') != std::string_view::npos;
  const bool tracers = read_back || options.find('T') != std::string_view::npos;
  const bool minc = options.find('M') != std::string_view::npos;
  const bool active = options.find('A') != std::string_view::npos;
  std::string d = "VORTAN/MIRTAL MEMORY ALLOCATION\n";
  d += cols({{1, "        60       120"}, {21, ext2 ? " 8" : " 5"}, {25, active ? "ACTIVE" : ""}});
  d += "        10        40\n         4\n         2\nfiles of a fuzzed run\n";
  d += "ROCKS\n";
  d += "SAND1    12650.     0.35      1.E-12    1.E-12    1.E-12\n\n";
  d += "REFCO    01.E5      15.       1000.     1.E-3     1.E-20\n\n";
  d += "PARAM\n";
  d += cols({{1, "20 1 100   0 1000000000000000000000000"}, {39, read_back ? "90" : "00"},
             {71, tracers ? " 2" : ""}});
  d += "0.        0.        1.E8      0.                  0.\n1.E-5\n2.E5\n";
  if (tracers) {
    // The tracers' default mass fractions and sorbed amounts: blank, 0.
    d += "\n\n\nTRACR\n";
    d += cols({{1, "    2  100    3"}, {20, "steady"}, {26, "0"}});
    d += cols({{1, "0 0 0 0 0"}, {11, "0.5"}, {21, "0.05"}, {31, "CT"}, {34, "C"}});
    for (const char* name : {"IODIN", "CESIU"})
      d += cols({{1, name}, {6, "SO"}, {8, "N"}, {9, "  0"}, {18, "  0"}, {31, "1.E-9"}, {61, "1."}});
  }
  if (minc) d += "MESHM\n";
  // Initial conditions by name over the defaults: the files the simulation
  // stage reads need only a mesh, no INCON of as many tracers.
  if (read_back || savecon) d += "START\n";
  d += "ENDCY\n";
  return d;
}

std::filesystem::path g_root, g_work;

}  // namespace
}  // namespace mirtal::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace mirtal::fuzz;
  g_root = scratch_directory("files");
  g_work = g_root / "work";
  std::filesystem::create_directory(g_work);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirtal;
  using namespace mirtal::fuzz;
  const FuzzInput input = split_input(data, size);
  // Only the files of the readers; the first line is the deck's letters.
  std::vector<Companion> files;
  for (const Companion& c : input.files)
    for (std::string_view r : kReaders)
      if (c.name == r) files.push_back(c);
  lay_out(g_work, files);
  const std::string_view letters = input.deck.substr(0, input.deck.find('\n'));
  const std::string text = deck(letters);

  RunState rs;
  Stages stages;
  stages.ACCFAC = ACCFAC;
  // The secondary mesh is the MINC file as it stands.
  stages.MESHM = [](RunState& s) {
    s.n.NMINC = 1;
    const std::string path = s.files.path("MINC");
    if (RecordFile::exists(path))
      s.files.MINC.open_old(path);
    else
      s.files.MINC.open_new(path);
  };
  const bool savecon = letters.find('S') != std::string_view::npos;
  stages.CYCIT = [savecon](RunState& s) {
    if (s.n.NTRACR > 0) tracer_entry(s);
    if (savecon) {
      s.step.SUMTIM = 0.0;
      read_savecon_flows(s);
    }
  };
  rs.files.dir = g_work.string();
  rs.dims.table_limit = kTableBudget;
  run_checked(rs, text, g_root / "listing", stages);
  return 0;
}
