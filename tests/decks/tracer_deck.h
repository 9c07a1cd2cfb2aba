// Tracer decks run end to end: the deck file of a case with fields of its
// records replaced, and the tracer values read back from SAVE (the
// dissolved mass fraction and the two held amounts of every tracer in every
// element, 13 digits) and the flow of every connection from VELOC.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "decks/flow_deck.h"

namespace mirtal::deck_test {

struct TracerValues {
  std::vector<double> XTR, SORB1, SORB2;  // tracer k at k - 1
};

struct TracerResult {
  DeckResult result;
  std::map<std::string, TracerValues> at;  // SAVE: element name -> its tracer values
  std::vector<std::string> order;          // SAVE element order
  double time = 0.0;                       // time of SAVE
  std::vector<double> FLO;                 // VELOC, connection order
  const DeckRun& run() const { return result.run; }
};

// Ogata and Banks (1961) with retardation R and decay in both phases (van
// Genuchten and Alves 1982, case A1): C/C0 in a semi-infinite column behind
// a constant inlet C0, R C_t = D C_xx - v C_x - lambda R C, with v and D
// pore-based.
inline double ogata_banks(double x, double t, double v, double D, double R, double lambda) {
  const double u = v * std::sqrt(1.0 + 4.0 * lambda * R * D / (v * v));
  const double s = 2.0 * std::sqrt(D * R * t);
  return 0.5 * std::exp((v - u) * x / (2.0 * D)) * std::erfc((R * x - u * t) / s) +
         0.5 * std::exp((v + u) * x / (2.0 * D)) * std::erfc((R * x + u * t) / s);
}

// The record of `deck` that follows the record `label`, with `text` placed
// from column `col` (1-based).
inline std::string with_field(std::string deck, const std::string& label, int record, int col,
                              const std::string& text) {
  size_t p = deck.find("\n" + label + "\n");
  if (p == std::string::npos) return deck;
  p += label.size() + 2;
  for (int r = 1; r < record; ++r) p = deck.find('\n', p) + 1;
  size_t end = deck.find('\n', p);
  const size_t c = p + static_cast<size_t>(col - 1);
  if (end < c + text.size()) deck.insert(end, std::string(c + text.size() - end, ' '));
  deck.replace(c, text.size(), text);
  return deck;
}

// SAVE written with `ntracr` tracers, 5-character names.
inline TracerResult read_tracer_files(DeckResult r, int ntracr) {
  TracerResult t;
  const auto s = lines(r.file("SAVE"));
  const size_t per_group = static_cast<size_t>((ntracr + 3) / 4);
  size_t i = 1;
  auto values = [&](size_t first) {
    std::vector<double> v;
    for (size_t k = 0; k < static_cast<size_t>(ntracr); ++k)
      v.push_back(std::stod(s.at(first + k / 4).substr(20 * (k % 4), 20)));
    return v;
  };
  while (i + 1 < s.size() && s[i].rfind("+++", 0) != 0) {
    const std::string name = s[i].substr(0, 5);
    TracerValues& v = t.at[name];
    v.XTR = values(i + 2);
    v.SORB1 = values(i + 2 + per_group);
    v.SORB2 = values(i + 2 + 2 * per_group);
    t.order.push_back(name);
    i += 2 + 3 * per_group;
  }
  if (i + 1 < s.size()) t.time = std::stod(s[i + 1].substr(30, 15));
  for (const std::string& l : lines(r.file("VELOC"))) t.FLO.push_back(std::stod(l.substr(0, 17)));
  t.result = std::move(r);
  return t;
}

// What the failure exit prints after the record at `record` of the listing
// `out`: the flow, then the tracers as they stood at `time` (as their box
// shows it), then the line of SAVE.
inline void expect_failure_exit_after(const std::vector<std::string>& out, size_t record,
                                      const std::string& time) {
  const std::vector<std::string> after(out.begin() + static_cast<long>(record), out.end());
  const size_t flow = find_line(after, "ELEM.  INDEX   PRES");
  const size_t tracer = find_line(after, "T R A C E R    D I S T R I B U T I O N");
  const size_t save = find_line(after, " WRITE FILE *SAVE*");
  EXPECT_LT(flow, tracer);
  EXPECT_LT(tracer, save);
  ASSERT_LT(save, after.size());
  EXPECT_NE(find_line(after, "Time_t = " + time + " sec"), after.size());
}

inline TracerResult run_tracer_deck(const std::string& deck, int ntracr) {
  return read_tracer_files(run_deck(deck), ntracr);
}

}  // namespace mirtal::deck_test
