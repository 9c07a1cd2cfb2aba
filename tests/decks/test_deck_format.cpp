// The worked records of docs/deck-format.md, run as decks. A fenced block
// whose info string is "deck NAME..." adds its records to each named deck,
// in the order of the document; "file DECK/FILE" is the whole file FILE as
// the run of DECK leaves it; "lines DECK/FILE" holds records that FILE (the
// listing for "listing") contains in that order. A document that drifts
// from the reader, or a reader that drifts from the document, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/deck_harness.h"

namespace mirtal::deck_test {
namespace {

struct Block {
  std::string kind;                // "deck", "file" or "lines"
  std::vector<std::string> names;  // decks of a "deck" block
  std::string deck, file;          // of a "file" or "lines" block
  std::vector<std::string> records;
  int line = 0;                    // of the opening fence, for messages
};

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string rstrip(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<Block> document_blocks() {
  std::ifstream f(std::string(MIRTAL_SOURCE_DIR) + "/docs/deck-format.md");
  std::vector<Block> blocks;
  std::string line;
  int n = 0;
  Block* open = nullptr;
  bool in_other = false;  // a fenced block of another kind
  while (std::getline(f, line)) {
    ++n;
    const bool fence = line.rfind("```", 0) == 0;
    if (open) {
      if (fence) {
        open = nullptr;
      } else {
        open->records.push_back(line);
      }
      continue;
    }
    if (!fence) continue;
    if (in_other) {
      in_other = false;
      continue;
    }
    const std::vector<std::string> w = words(line.substr(3));
    const std::string kind = w.empty() ? "" : w[0];
    if (kind != "deck" && kind != "file" && kind != "lines") {
      in_other = true;
      continue;
    }
    Block b;
    b.kind = kind;
    b.line = n;
    if (kind == "deck") {
      b.names.assign(w.begin() + 1, w.end());
    } else if (w.size() == 2 && w[1].find('/') != std::string::npos) {
      b.deck = w[1].substr(0, w[1].find('/'));
      b.file = w[1].substr(w[1].find('/') + 1);
    }
    blocks.push_back(b);
    open = &blocks.back();
  }
  return blocks;
}

std::string where(const Block& b) { return "docs/deck-format.md, block of line " + std::to_string(b.line); }

// The decks of the document; a deck added there is added here too.
const std::vector<std::string> kDecks = {"flow", "input", "tracer", "radial", "layers", "cartesian", "wide"};

TEST(DeckFormat, WorkedRecordsCoverEveryBlockOfTheDeck) {
  const std::vector<Block> blocks = document_blocks();
  ASSERT_FALSE(blocks.empty()) << "no worked records in docs/deck-format.md";
  std::set<std::string> decks, labels;
  for (const Block& b : blocks) {
    if (b.kind == "deck") {
      EXPECT_FALSE(b.names.empty()) << where(b) << ": a deck block names no deck";
      decks.insert(b.names.begin(), b.names.end());
      for (const std::string& r : b.records) labels.insert(rstrip(r.substr(0, 5)));
    } else {
      EXPECT_FALSE(b.deck.empty() || b.file.empty()) << where(b) << ": expected DECK/FILE";
      EXPECT_TRUE(std::find(kDecks.begin(), kDecks.end(), b.deck) != kDecks.end())
          << where(b) << ": unknown deck " << b.deck;
    }
  }
  EXPECT_EQ(decks, std::set<std::string>(kDecks.begin(), kDecks.end()));
  for (const char* k : {"PARAM", "ROCKS", "RPCAP", "INDOM", "ELEME", "CONNE", "GENER", "INCON",
                        "START", "RESTA", "NOVER", "MULTI", "TIMES", "SELEC", "TRACR", "MESHM",
                        "ENDCY", "ENDFI", "RZ2D", "RZ2DL", "RADII", "EQUID", "LOGAR", "LAYER",
                        "XYZ", "MINC", "PART"})
    EXPECT_TRUE(labels.count(k)) << "no worked record of " << k;
}

class WorkedDeck : public ::testing::TestWithParam<std::string> {};

TEST_P(WorkedDeck, RunsAsDocumented) {
  const std::string name = GetParam();
  const std::vector<Block> blocks = document_blocks();
  std::string deck;
  for (const Block& b : blocks)
    if (b.kind == "deck" && std::find(b.names.begin(), b.names.end(), name) != b.names.end())
      for (const std::string& r : b.records) (deck += r) += '\n';
  ASSERT_FALSE(deck.empty()) << "no records of deck " << name;

  const DeckResult r = run_deck(deck);
  ASSERT_EQ(r.run.status, 0) << r.run.err << "\n--- deck\n" << deck << "--- listing\n" << r.run.out;
  EXPECT_EQ(r.run.err, "");
  const std::vector<std::string> listing = lines(r.run.out);
  for (const char* dropped : {" HAVE READ UNKNOWN BLOCK LABEL", " REFERENCE TO UNKNOWN",
                              " IGNORE UNKNOWN", "WILL IGNORE", "ERROR-ERROR-", "WARNING-WARNING-"})
    EXPECT_EQ(find_line(listing, dropped), listing.size()) << "the listing holds \"" << dropped << "\"";

  for (const Block& b : blocks) {
    if (b.kind == "deck" || b.deck != name) continue;
    const bool in_listing = b.file == "listing";
    ASSERT_TRUE(in_listing || r.has_file(b.file)) << where(b) << ": the run wrote no " << b.file;
    std::vector<std::string> actual = lines(in_listing ? r.run.out : r.file(b.file));
    for (std::string& a : actual) a = rstrip(a);
    std::vector<std::string> expected;
    for (const std::string& e : b.records) expected.push_back(rstrip(e));
    if (b.kind == "file") {
      EXPECT_EQ(join(actual), join(expected)) << where(b) << ": " << b.file;
      continue;
    }
    // Each expected record in turn, after the one before.
    size_t at = 0;
    for (const std::string& e : expected) {
      while (at < actual.size() && actual[at] != e) ++at;
      if (at == actual.size()) {
        ADD_FAILURE() << where(b) << ": " << b.file << " lacks, in this order, the record\n" << e
                      << "\n--- " << b.file << "\n" << join(actual);
        break;
      }
      ++at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DeckFormat, WorkedDeck, ::testing::ValuesIn(kDecks),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace mirtal::deck_test
