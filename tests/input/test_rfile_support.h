// RFILE run in-process: the tables made by the allocation stages from a
// dimension header held in memory, the MESH, GENER and INCON files and the
// listing in memory, the files RFILE opens by name (ALLOC, CONN_act, the
// plot files) in a directory of the test's own. Records are written here by
// hand, field by field, from their layouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "common/run_state.h"
#include "input/memalc.h"
#include "input/rfile.h"

namespace mirtal::rfile_test {

struct Dims {
  long long MNEL = 10, MNCON = 20, MNOGN = 4, MGTAB = 12, NROKMX = 4, NTRCMX = 2;
  int No_CEN = 5;
  std::string ACTOPT = "";
};

// A record with each text placed from its (1-based) column; blanks between.
inline std::string cols(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string r;
  for (const auto& [col, text] : parts) {
    const size_t at = static_cast<size_t>(col - 1);
    if (r.size() < at + text.size()) r.resize(at + text.size(), ' ');
    r.replace(at, text.size(), text);
  }
  return r;
}

// Records as a file holds them, each followed by a line end.
inline std::string lines(std::initializer_list<std::string_view> records) {
  std::string s;
  for (auto r : records) (s.append(r)) += '\n';
  return s;
}

inline std::string tab(int col, std::string_view text) {
  return std::string(static_cast<size_t>(col - 1), ' ') + std::string(text);
}

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline const std::string kErrorRow = [] {
  std::string s;
  for (int i = 0; i < 20; ++i) s += "ERROR-";
  return s;
}();

// The fatal banner of the reader: title and closing line at T33.
inline std::string banner33(std::initializer_list<std::string> body, bool empty_before_closing = false) {
  std::string s = "\n\n" + kErrorRow + "\n\n" + tab(33, "       S I M U L A T I O N   A B O R T E D") + "\n";
  for (const auto& b : body) s += b + "\n";
  if (empty_before_closing) s += "\n";
  return s + tab(33, "               CORRECT AND TRY AGAIN") + "\n\n" + kErrorRow + "\n";
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The listing from the fatal banner on (what came before it cut off).
inline std::string from_banner(const std::string& listing) {
  const size_t p = listing.find("\n\n" + kErrorRow);
  return p == std::string::npos ? listing : listing.substr(p);
}

// Element record of a 5-character mesh: name, material code (columns 16-20),
// and the six reals as text in their ten-column fields.
inline std::string element(std::string_view name, std::string_view material, std::string_view volume,
                           std::string_view x = "", std::string_view y = "", std::string_view z = "",
                           std::string_view pmx = "", std::string_view zref = "") {
  return cols({{1, name}, {16, material}, {21, volume}, {31, pmx}, {41, zref}, {51, x}, {61, y},
               {71, z}});
}
// Connection record of a 5-character mesh: ISOT right-justified in columns 26-30.
inline std::string connection(std::string_view e1, std::string_view e2, std::string_view isot,
                              std::string_view del1 = "1.", std::string_view del2 = "1.",
                              std::string_view area = "1.", std::string_view beta = "") {
  return cols({{1, e1}, {6, e2}, {31 - static_cast<int>(isot.size()), isot}, {31, del1},
               {41, del2}, {51, area}, {61, beta}});
}

class Reader {
 public:
  explicit Reader(const Dims& d = {}) {
    const char* base = std::getenv("MIRTAL_TEST_TMP");
    std::filesystem::path root = (base && *base) ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string templ = (root / "rfile-XXXXXX").string();
    if (!mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed under " << root;
    dir_ = templ;
    rs.files.dir = dir_.string();
    char dims[256];
    std::snprintf(dims, sizeof dims, "%10lld%10lld%2d  %s\n%10lld%10lld\n%10lld\n%10lld\n",
                  d.MNEL, d.MNCON, d.No_CEN, d.ACTOPT.c_str(), d.MNOGN, d.MGTAB, d.NROKMX,
                  d.NTRCMX);
    rs.files.in.open_text("standard input", std::string("VORTAN/MIRTAL MEMORY ALLOCATION\n") + dims);
    rs.files.out.open_text("standard output", "");
    try {
      MEMALC(rs);
      MEMAL2(rs);
    } catch (const RunStop& s) {
      ADD_FAILURE() << "allocation stages stopped: " << s.message;
    }
    // What INPUT leaves for every run.
    rs.NPRIM = 2;
    rs.par.SCALE = 1.0;
    rs.MESHX = d.No_CEN == 8 ? "ext2" : "    ";
    rs.files.VERS.open_text("VERS", "");
    rs.files.MESH.open_text("MESH", "");
    rs.files.GENER.open_text("GENER", "");
    rs.files.INCON.open_text("INCON", "");
  }
  ~Reader() {
    std::error_code ec;
    for (RecordFile* f : {&rs.files.ALLOC, &rs.files.CONN_act, &rs.files.Plot_coord,
                          &rs.files.Plot_PSdat})
      f->close();
    rs.files.Plot_tracer.clear();
    std::filesystem::remove_all(dir_, ec);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Rocks 1.. with these names and porosities.
  void rocks(std::initializer_list<std::pair<std::string_view, double>> r) {
    int n = 0;
    for (const auto& [name, por] : r) {
      ++n;
      rs.rock.MAT.set(n, name);
      rs.rock.POR(n) = por;
    }
    rs.n.NM = n;
  }
  void mesh(std::string_view text) { rs.files.MESH.open_text("MESH", text); }
  void gener(std::string_view text) { rs.files.GENER.open_text("GENER", text); }
  void incon(std::string_view text) { rs.files.INCON.open_text("INCON", text); }

  // RFILE; the status of the RunStop it ended with, or -1 when it returned.
  int run() {
    try {
      RFILE(rs);
    } catch (const RunStop& s) {
      message = s.message;
      return s.status;
    }
    return -1;
  }

  std::string listing() { return rs.files.out.contents(); }
  std::string file(const std::string& name) {
    rs.files.flush_all();
    return slurp(dir_ / name);
  }
  // The ALLOC lines written after the two allocation stages.
  std::string alloc_after_stages() {
    const std::string all = file("ALLOC");
    const std::string last = " MEMORY ALLOCATION AT POINT 155 WAS SUCCESSFUL\n";
    const size_t p = all.find(last);
    return p == std::string::npos ? all : all.substr(p + last.size());
  }
  const std::filesystem::path& dir() const { return dir_; }

  RunState rs;
  std::string message;

 private:
  std::filesystem::path dir_;
};

}  // namespace mirtal::rfile_test
