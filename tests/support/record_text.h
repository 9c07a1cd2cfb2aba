// Fixed-column text for the records a test expects, written by hand from
// their layouts: fields placed by column, records joined as a file holds
// them, and the fatal banner as the listing shows it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirtal::test {

inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

inline std::string rep(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Text that starts in column `col` (1-based).
inline std::string tab(int col, std::string_view text) { return blanks(col - 1) + std::string(text); }

// Text placed so that it starts in column `col` of a record holding `before`
// (which is cut or blank-padded to col - 1 columns).
inline std::string at(std::string before, int col, std::string_view text) {
  before.resize(static_cast<size_t>(col - 1), ' ');
  before += text;
  return before;
}

// A record with each text placed from its (1-based) column; blanks between.
inline std::string cols(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string r;
  for (const auto& [col, text] : parts) {
    const size_t p = static_cast<size_t>(col - 1);
    if (r.size() < p + text.size()) r.resize(p + text.size(), ' ');
    r.replace(p, text.size(), text);
  }
  return r;
}

// An integer right-aligned in w columns (all its digits when they need more).
inline std::string iw(long long v, int w) {
  const std::string s = std::to_string(v);
  return blanks(w > static_cast<int>(s.size()) ? w - static_cast<int>(s.size()) : 0) + s;
}

// A real as 1P,Ew.d writes it (a one-digit mantissa, d decimals, a two-digit
// exponent), right-aligned in w columns: the C library's own conversion.
inline std::string E(double v, int w, int d) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*E", w, d, v);
  return b;
}

// Records as a file holds them, each followed by a line end.
inline std::string lines(std::initializer_list<std::string_view> records) {
  std::string s;
  for (auto r : records) (s += r) += '\n';
  return s;
}
inline std::string join(const std::vector<std::string>& records) {
  std::string s;
  for (const auto& r : records) (s += r) += '\n';
  return s;
}

// The records of a text, without their line ends (a final line end ends the last record).
inline std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> v;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    v.emplace_back(text.substr(p, e - p));
    p = e + 1;
  }
  return v;
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The whole file; "" when it does not exist.
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return {};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fatal banner: two empty lines, the row, an empty line, the title, the
// explanation lines (an empty string is an empty line), the closing line, an
// empty line and the row.
inline const std::string kErrorRow = rep("ERROR-", 20);
inline const std::string kTitle33 = tab(33, "       S I M U L A T I O N   A B O R T E D");
inline const std::string kTitle43 = tab(43, "S I M U L A T I O N   A B O R T E D");
inline const std::string kClosing32 = tab(32, "               CORRECT AND TRY AGAIN");
inline const std::string kClosing33 = tab(33, "               CORRECT AND TRY AGAIN");
inline const std::string kClosing50 = tab(50, "CORRECT AND TRY AGAIN");

inline std::string banner(const std::string& title, const std::vector<std::string>& body,
                          const std::string& closing) {
  std::string s = "\n\n" + kErrorRow + "\n\n" + title + "\n";
  for (const auto& b : body) s += b + "\n";
  return s + closing + "\n\n" + kErrorRow + "\n";
}

}  // namespace mirtal::test
