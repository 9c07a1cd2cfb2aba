// A run state with the tables the deck blocks fill, a deck held in memory,
// and the listing and the MESH, GENER and INCON files kept in memory too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "input/input_blocks.h"

namespace mirtal::test {

struct Sizes {
  int64_t NROKMX = 10, NTRCMX = 3, MNCON = 100, MNOGN = 10, MGTAB = 20;
  int No_CEN = 5;
};

class Deck {
 public:
  explicit Deck(std::string_view text, Sizes s = {}) {
    rs.dims.NROKMX = s.NROKMX;
    rs.dims.NTRCMX = s.NTRCMX;
    rs.dims.MNCON = s.MNCON;
    rs.dims.MNOGN = s.MNOGN;
    rs.dims.MGTAB = s.MGTAB;
    rs.dims.No_CEN = s.No_CEN;
    RockTable& t = rs.rock;
    const int64_t r = s.NROKMX;
    bool ok = t.RPDEF.allocate(7) && t.CPDEF.allocate(7) && t.DROK.allocate(r) &&
              t.HEATCAP.allocate(r) && t.RKVAL5.allocate(r) && t.POR.allocate(r) &&
              t.COMPR.allocate(r) && t.CONDUCTIVITY.allocate(r) && t.RKVAL3.allocate(r) &&
              t.TAUFAC.allocate(r) && t.SWIMM.allocate(r) && t.FRPOR.allocate(r) &&
              t.EXPAN.allocate(r) && t.XMULNDP.allocate(r) && t.SIGLNDP.allocate(r) &&
              t.PER.allocate(3, r) && t.XINDOM.allocate(4, r) && t.RP.allocate(7, r) &&
              t.PCPAR.allocate(7, r) && t.KRPTYP.allocate(r) && t.KCPTYP.allocate(r) &&
              t.MAT.allocate(r, 5) && t.PORDIA.allocate(r) &&
              rs.rt.XIND1.allocate(r, s.NTRCMX) && rs.rt.XIND2.allocate(r, s.NTRCMX) &&
              rs.rt.XIND3.allocate(r, s.NTRCMX) && rs.conn.IEL1.allocate(s.MNCON) &&
              rs.conn.IEL2.allocate(s.MNCON) && rs.gen.IELG.allocate(s.MNOGN);
    EXPECT_TRUE(ok);
    rs.files.in.open_text("deck", text);
    rs.files.out.open_text("listing", "");
    rs.files.MESH.open_text("MESH", "");
    rs.files.GENER.open_text("GENER", "");
    rs.files.INCON.open_text("INCON", "");
  }

  // Runs one block handler; the exit status it ends with (0: it returned).
  int run(void (*handler)(RunState&, InputState&)) {
    try {
      handler(rs, in);
      return 0;
    } catch (const RunStop& stop) {
      return stop.status;
    }
  }

  std::string listing() { return rs.files.out.contents(); }
  std::string mesh() { return rs.files.MESH.contents(); }
  std::string gener() { return rs.files.GENER.contents(); }
  std::string incon() { return rs.files.INCON.contents(); }
  // The deck record that the next read would take (after the block).
  std::string next_record() {
    std::string r;
    return rs.files.in.read_line(r) ? r : std::string("<end>");
  }

  RunState rs;
  InputState in;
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

// Records joined as a file holds them: each followed by a line end.
inline std::string lines(std::initializer_list<std::string_view> records) {
  std::string s;
  for (auto r : records) {
    s.append(r);
    s.push_back('\n');
  }
  return s;
}

inline std::string tab(int col, std::string_view text) {
  return std::string(static_cast<size_t>(col - 1), ' ') + std::string(text);
}

inline const std::string kErrorRow = [] {
  std::string s;
  for (int i = 0; i < 20; ++i) s += "ERROR-";
  return s;
}();

inline const std::string kTitle33 = tab(33, "       S I M U L A T I O N   A B O R T E D");
inline const std::string kTitle43 = tab(43, "S I M U L A T I O N   A B O R T E D");
inline const std::string kClosing32 = tab(32, "               CORRECT AND TRY AGAIN");
inline const std::string kClosing50 = tab(50, "CORRECT AND TRY AGAIN");

// A fatal banner as lines: two empty lines, the row, an empty line, the
// title, the explanation lines (an empty string is an empty line), the
// closing line, an empty line and the row.
inline std::string banner(const std::string& title, std::initializer_list<std::string> body,
                          const std::string& closing) {
  std::string s = "\n\n" + kErrorRow + "\n\n" + title + "\n";
  for (const auto& b : body) s += b + "\n";
  return s + closing + "\n\n" + kErrorRow + "\n";
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace mirtal::test
