// Flow decks run end to end: the deck file of a case, run with each linear
// solver choice, and the results read back from SAVE (the converged first
// primary variable of every element, 13 digits) and VELOC (the flow of
// every connection, 11 digits).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/deck_harness.h"

namespace mirtal::deck_test {

// The solver choices of MOP(21) that the flow decks run with: 0 (the
// default, DSLUCS), the sparse direct solver 1, the iterative solvers 2 to 5
// and the banded solver 6.
inline const std::vector<int> kSolverChoices = {0, 1, 2, 3, 4, 5, 6};

inline std::string read_source_file(const std::string& relative) {
  std::ifstream f(std::string(MIRTAL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The deck with MOP(k) of its PARAM block set to `digit` (column 16 + k of
// the record after the keyword record).
inline std::string with_mop(std::string deck, int k, int digit) {
  const size_t p = deck.find("\nPARAM\n");
  if (p == std::string::npos) return deck;
  const size_t rec = p + 7;
  const size_t col = rec + 15 + static_cast<size_t>(k);
  size_t end = deck.find('\n', rec);
  if (end < col + 1) deck.insert(end, std::string(col + 1 - end, ' '));
  deck[col] = static_cast<char>('0' + digit);
  return deck;
}

struct FlowResult {
  DeckRun run;
  std::map<std::string, double> X1;   // SAVE: element name -> converged first primary variable
  std::vector<std::string> order;     // SAVE element order
  std::vector<double> FLO;            // VELOC: flow of each connection (kg/s, from the second into the first)
  int KCYC = -1, ITERC = -1;          // restart record of SAVE
  double time = 0.0;                  // time of SAVE
  std::string save;                   // SAVE as written
};

inline FlowResult read_flow_files(const DeckRun& run, const std::string& save,
                                  const std::string& veloc, int name_width = 5) {
  FlowResult r;
  r.run = run;
  r.save = save;
  const auto s = lines(save);
  size_t i = 1;
  while (i + 1 < s.size() && s[i].rfind("+++", 0) != 0) {
    const std::string name = s[i].substr(0, static_cast<size_t>(name_width));
    r.X1[name] = std::stod(s[i + 1].substr(0, 20));
    r.order.push_back(name);
    i += 2;
  }
  if (i + 1 < s.size()) {
    const std::string& rr = s[i + 1];
    r.KCYC = std::stoi(rr.substr(0, 5));
    r.ITERC = std::stoi(rr.substr(5, 5));
    r.time = std::stod(rr.substr(30, 15));
  }
  for (const std::string& l : lines(veloc)) r.FLO.push_back(std::stod(l.substr(0, 17)));
  return r;
}

// Runs `deck` in a fresh directory holding `files`, with MOP(21) = solver.
inline FlowResult run_flow_deck(const std::string& deck, int solver,
                                std::initializer_list<std::pair<std::string, std::string>> files = {}) {
  DeckDir dir;
  for (const auto& f : files) dir.put(f.first, f.second);
  const DeckRun run = dir.run(with_mop(deck, 21, solver));
  return read_flow_files(run, dir.read("SAVE"), dir.read("VELOC"));
}

// The value of columns [c1, c2] (1-based) of a record, as a real.
inline double field(const std::string& record, int c1, int c2) {
  return std::stod(record.substr(static_cast<size_t>(c1 - 1), static_cast<size_t>(c2 - c1 + 1)));
}

}  // namespace mirtal::deck_test
