// Our writer and reader against gfortran on the table of cases.txt. The
// expected lines are whatever gfortran's runtime prints for each case.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/record.h"

namespace mirtal {
namespace {

// One row of the case table. The kind letter picks the branch in ours(); aux matters there for two
// kinds only, as the number of the list for 'L' and as the text length for 'S'. The whole line is
// kept for the failure message.
struct Case {
  char kind;
  char aux;
  std::string layout;
  std::string value;
  std::string line;
};

// Columns are fixed: kind in 1, aux in 2, layout in 3 to 39, value from after the '[' in 40 up to
// the last ']'. Blanks around the layout are cut, but those inside the brackets stay, since they
// are part of the text or record under test.
std::vector<Case> load_cases() {
  std::ifstream in(ORACLE_CASES);
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '!') continue;
    Case c;
    c.kind = line[0];
    c.aux = line[1];
    size_t ib = 39;  // '[' in column 40
    // Searching from the end lets a value contain ']' itself.
    size_t ie = line.rfind(']');
    if (line.size() <= ib || line[ib] != '[' || ie == std::string::npos || ie < ib)
      ADD_FAILURE() << "bad case line: " << line;
    std::string head = line.substr(2, ib - 2);
    size_t a = head.find_first_not_of(' ');
    size_t b = head.find_last_not_of(' ');
    c.layout = a == std::string::npos ? "" : head.substr(a, b - a + 1);
    c.value = line.substr(ib + 1, ie - ib - 1);
    c.line = line;
    cases.push_back(c);
  }
  return cases;
}

// A final newline adds no empty line, while empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < s.size()) {
    size_t q = s.find('\n', p);
    if (q == std::string::npos) q = s.size();
    out.push_back(s.substr(p, q - p));
    p = q + 1;
  }
  return out;
}

// The paths are quoted so that blanks in them survive the shell. If the pipe cannot be opened the
// result is empty, and the test then fails on the number of groups.
std::string run_oracle() {
  std::string cmd = std::string("\"") + ORACLE_EXE + "\" \"" + ORACLE_CASES + "\"";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  EXPECT_EQ(rc, 0) << "the oracle program failed";
  return out;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream is(s);
  std::string t;
  while (is >> t) w.push_back(t);
  return w;
}

void append(std::vector<std::string>& out, const std::vector<std::string>& recs) {
  out.insert(out.end(), recs.begin(), recs.end());
}

std::vector<std::string> list_case(char which) {
  RecordFile f;
  f.open_text("list", "");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  switch (which) {
    case '1':
      f.write_list(1, "A", "B", 2.5, 0.1, 1e-5, 1e20, -0.0, 1e15, 1e16, 123456789, -3);
      break;
    case '2':
      f.write_list("A", 1);
      break;
    case '3':
      f.write_list(nan, inf, -inf);
      break;
    case '4':
      f.write_list();
      break;
    case '5':
      // 99999999999999990.0 is held as 99999999999999984, the double next below 1e17, so the pair
      // stands on both sides of that power of ten. 5e-324 gives the smallest positive double.
      f.write_list(3.141592653589793, 3.141592653589793e20, -3.141592653589793, 0.01,
                   99999999999999990.0, 1e17, 5e-324);
      break;
    case '6':
      // Written as a difference, the lowest 32-bit value keeps the type int; the literal
      // 2147483648 would already be a wider type before the minus applies.
      f.write_list("abc", "de", 1, "f", 2147483647, -2147483647 - 1);
      break;
    case '7':
      f.write_list(0.5, "x", 1.5, 1e-300, 1e300, int64_t{123456789012});
      break;
  }
  return split_lines(f.contents());
}

std::vector<std::string> ours(const Case& c) {
  std::vector<std::string> out;
  // List cases leave before a Format is built, because they use no layout.
  if (c.kind == 'L') return list_case(c.aux);
  const Format fmt(c.layout);
  switch (c.kind) {
    case 'W':
      append(out, format_records(fmt, std::strtod(c.value.c_str(), nullptr)));
      break;
    case 'I':
      append(out, format_records(fmt, static_cast<int64_t>(std::strtoll(c.value.c_str(), nullptr, 10))));
      break;
    case 'A':
      append(out, format_records(fmt, c.value));
      break;
    case 'Z':
      append(out, format_records(fmt));
      break;
    case 'V': {
      auto w = words(c.value);
      std::vector<int> v;
      // The values start at the second word: "3 10 20 30" gives 10, 20, 30.
      for (size_t j = 1; j < w.size(); ++j) v.push_back(std::atoi(w[j].c_str()));
      append(out, format_records(fmt, v));
      break;
    }
    case 'U': {
      auto w = words(c.value);
      std::vector<double> v;
      for (size_t j = 1; j < w.size(); ++j) v.push_back(std::strtod(w[j].c_str(), nullptr));
      append(out, format_records(fmt, v));
      break;
    }
    case 'R': {
      double x = -999.0;
      try {
        read_record(c.value, "case", fmt, x);
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        char buf[32];
        // Comparing the bits shows a difference in the last place or in the sign of zero; 1.0
        // prints as 3FF0000000000000.
        std::snprintf(buf, sizeof buf, "%016" PRIX64, bits);
        out.push_back(buf);
      } catch (const RunStop&) {
        // A refused field is a result like any other and has to match the same word from the
        // oracle.
        out.push_back("ERR");
      }
      break;
    }
    case 'N': {
      int v = -999;
      try {
        read_record(c.value, "case", fmt, v);
        out.push_back(std::to_string(v));
      } catch (const RunStop&) {
        out.push_back("ERR");
      }
      break;
    }
    case 'S': {
      std::string s;
      // The digit in aux becomes the length, '5' giving 5. The brackets put round the text below
      // make trailing blanks count.
      FixedText t{s, c.aux - '0'};
      read_record(c.value, "case", fmt, t);
      out.push_back("[" + s + "]");
      break;
    }
  }
  return out;
}

TEST(GfortranOracle, EveryCaseAgrees) {
  auto cases = load_cases();
  // Stops a missing or truncated table from passing with little or nothing compared.
  ASSERT_GT(cases.size(), 100u);
  auto expected = split_lines(run_oracle());
  // group gfortran's lines by their "#n" markers
  std::vector<std::vector<std::string>> got_by_case;
  for (const auto& l : expected) {
    // A '#' followed by digits alone opens a group; a line such as "#1.5" remains output of the
    // current case.
    if (!l.empty() && l[0] == '#' && l.find_first_not_of("0123456789", 1) == std::string::npos) {
      got_by_case.emplace_back();
    } else {
      ASSERT_FALSE(got_by_case.empty()) << "oracle output before the first marker";
      got_by_case.back().push_back(l);
    }
  }
  // Groups and cases are paired by position, so the counts must agree before the loop indexes
  // both.
  ASSERT_EQ(got_by_case.size(), cases.size()) << "the oracle ran a different number of cases";
  int failures = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    auto mine = ours(cases[i]);
    if (mine != got_by_case[i]) {
      // A mismatch does not end the loop, so one run lists the differing cases together.
      ++failures;
      std::string g, m;
      for (auto& l : got_by_case[i]) g += "  [" + l + "]\n";
      for (auto& l : mine) m += "  [" + l + "]\n";
      ADD_FAILURE() << "case " << i + 1 << ": " << cases[i].line << "\n gfortran:\n" << g << " ours:\n" << m;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace mirtal
