// A run state with its files in a fresh directory and the mesh-maker blocks
// of a deck on its input stream, and a reader of the MESH records that
// parses the columns itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "meshmaker/meshm.h"

namespace mirtal::test {

struct MeshRun {
  RunState rs;
  std::string dir;

  explicit MeshRun(std::string_view deck, int no_cen = 5) {
    const char* base = std::getenv("MIRTAL_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::string(base ? base : "/tmp") + "/meshmaker/" + info->test_suite_name() + "." + info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    rs.files.dir = dir;
    rs.dims.No_CEN = no_cen;
    rs.files.in.open_text("deck", deck);
    rs.files.out.open_new(rs.files.path("listing"));
    rs.files.VERS.open_new(rs.files.path("VERS"));
    rs.files.MESH.open_new(rs.files.path("MESH"));
  }

  // Runs MESHM; the status of the stop, or -1 when it returned.
  int run() {
    try {
      MESHM(rs);
    } catch (const RunStop& s) {
      rs.files.flush_all();
      return s.status;
    }
    rs.files.flush_all();
    return -1;
  }

  std::vector<std::string> lines(const char* file) const {
    std::ifstream f(dir + "/" + file);
    std::vector<std::string> v;
    for (std::string s; std::getline(f, s);) v.push_back(s);
    return v;
  }
  std::vector<std::string> mesh() const { return lines("MESH"); }
  std::vector<std::string> listing() const { return lines("listing"); }
  bool listing_has(std::string_view text) const {
    for (const auto& l : listing())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

inline double field(const std::string& r, size_t col, size_t w = 10) {
  if (r.size() < col) return 0.0;
  const std::string s = r.substr(col - 1, w);
  if (s.find_first_not_of(' ') == std::string::npos) return 0.0;
  return std::stod(s);
}

struct ElementRecord {
  std::string name;
  double volume, exposed, x, y, z;
};
struct ConnectionRecord {
  std::string name1, name2;
  int isot;
  double d1, d2, area, beta;
  bool beta_blank;
};
struct MeshFile {
  std::string header;
  std::vector<ElementRecord> elements;
  std::vector<ConnectionRecord> connections;
  bool complete = false;  // both blocks closed by their blank records
};

// Parses the 5-character layout (w = 5) or the 8-character one (w = 8).
inline MeshFile parse_mesh(const std::vector<std::string>& recs, int w = 5) {
  MeshFile m;
  size_t i = 0;
  if (recs.empty()) return m;
  m.header = recs[i++];
  for (; i < recs.size() && recs[i].substr(0, 5) != "     "; ++i) {
    const auto& r = recs[i];
    m.elements.push_back({r.substr(0, w), field(r, 21), field(r, 31), field(r, 51), field(r, 61), field(r, 71)});
  }
  if (i >= recs.size()) return m;
  i += 2;  // end record, "CONNE"
  for (; i < recs.size() && recs[i].substr(0, 5) != "     "; ++i) {
    const auto& r = recs[i];
    const bool blank = r.size() <= 60 || r.substr(60, 10).find_first_not_of(' ') == std::string::npos;
    m.connections.push_back({r.substr(0, w), r.substr(w, w), static_cast<int>(field(r, 26, 5)), field(r, 31),
                             field(r, 41), field(r, 51), field(r, 61), blank});
  }
  m.complete = i + 1 == recs.size();
  return m;
}

}  // namespace mirtal::test
