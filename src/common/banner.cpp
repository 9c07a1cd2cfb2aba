/*
 * Joins layout parts into the listing's fatal and warning banners, and turns a banner already
 * formatted into the short text for standard error. The layout builders work before formatting;
 * stop_message works afterwards, on the finished records, so it has to recognise the frame by its
 * text. raise_capacity supplies an optional tail for that line, and the last two routines end the
 * run by way of RunStop.
 */
#include "common/banner.h"

namespace mirtal {

// No separators are added, so a part that others follow has to end in its own comma.
std::string layout_of(std::initializer_list<std::string_view> parts) {
  std::string s = "(";
  for (std::string_view p : parts) s += p;
  s += ')';
  return s;
}

// The title is printed before the explanation although it comes second in the argument list.
std::string fatal_layout(std::string_view explanation, std::string_view title,
                         std::string_view closing) {
  return layout_of({kFatalHead, title, explanation, closing});
}

std::string warning_layout(std::string_view explanation, std::string_view closing,
                           std::string_view head) {
  return layout_of({head, explanation, closing});
}

namespace {

std::string_view trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Rows of the frames: one of the marks repeated.
bool frame_row(std::string_view s) {
  for (std::string_view mark : {"ERROR-", "WARNING-", "<!>"}) {
    // The length must be a whole multiple of the mark: 20 times "ERROR-" gives 120 characters and
    // passes, "ERROR-ERR" with 9 does not.
    if (s.size() < mark.size() || s.size() % mark.size() != 0) continue;
    bool all = true;
    for (size_t i = 0; all && i < s.size(); i += mark.size()) all = s.substr(i, mark.size()) == mark;
    if (all) return true;
  }
  return false;
}

// "T H E   F L O W" -> "THE FLOW": letters one blank apart, words three
// apart; other text as it is.
std::string plain(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    out += s[i++];
    if (i == s.size()) break;
    if (i + 3 < s.size() && s.compare(i, 3, "   ") == 0 && s[i + 3] != ' ') {
      out += ' ';
      i += 3;
    } else if (s[i] == ' ' && i + 1 < s.size() && s[i + 1] != ' ') {
      ++i;
    } else {
      // A gap that fits neither pattern means the text is not in spaced capitals: "The mesh" fails
      // at its second letter and comes back whole, whatever out had collected.
      return std::string(s);
    }
  }
  return out;
}

}  // namespace

std::string stop_message(const std::vector<std::string>& records, std::string_view more) {
  std::string_view why;
  for (const std::string& r : records) {
    std::string_view t = trimmed(r);
    if (t.empty() || frame_row(t)) continue;
    // The side marks of a box.
    if (t.substr(0, 3) == "<!>") t = trimmed(t.substr(3));
    // The size test keeps t.size() - 3 from wrapping around on a shorter text, where substr would
    // throw.
    if (t.size() >= 3 && t.substr(t.size() - 3) == "<!>") t = trimmed(t.substr(0, t.size() - 3));
    if (t.empty() || t == "S I M U L A T I O N   A B O R T E D" ||
        t.find("CORRECT AND TRY AGAIN") != std::string_view::npos)
      continue;
    why = t;
    break;
  }
  std::string m = "mirtal: ";
  m += why.empty() ? std::string("the run stopped") : plain(why);
  m += more;
  m += " (see the listing)";
  return m;
}

std::string raise_capacity(std::string_view capacity) {
  struct Place {
    std::string_view name, columns;
    char record;
  };
  static constexpr Place kPlaces[] = {{"MNEL", "1-10", '1'},  {"MNCON", "11-20", '1'},
                                      {"MNOGN", "1-10", '2'}, {"MGTAB", "11-20", '2'},
                                      {"NROKMX", "1-10", '3'}, {"NTRCMX", "1-10", '4'}};
  for (const Place& p : kPlaces) {
    if (p.name != capacity) continue;
    std::string s = "; raise ";
    s += p.name;
    s += " in columns ";
    s += p.columns;
    s += " of dimension record ";
    s += p.record;
    s += " (record ";
    // Adding 1 to the digit character gives the record's place in the deck: '2' for MGTAB becomes
    // '3'. This works for single digits up to '8'.
    s += static_cast<char>(p.record + 1);
    s += " of the deck)";
    return s;
  }
  return {};
}

void mesh_marker_conflict(RunState& rs) {
  static const Format kBanner(fatal_layout(
      "T6,'The mesh type inicator MESHX = ',A4,' is in conflict with the # of characters in the',"
      "' element name No_CEN = ',I1,/,"));
  fatal(rs, kBanner, rs.MESHX, rs.dims.No_CEN);
}

void stop_not_supported(RunState& rs, std::string_view listing_name, std::string_view what) {
  std::string line = " ";
  line += listing_name;
  line += " IS NOT SUPPORTED YET --- STOP";
  rs.files.out.write_line(line);
  std::string message = "mirtal: ";
  message += what;
  message += " is not supported yet";
  throw RunStop{1, message};
}

}  // namespace mirtal
