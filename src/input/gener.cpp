// GENER: sinks and sources of the deck, copied to the GENER file with their
// sequences expanded; every source of a sequence repeats the record's
// mass fractions and time tables.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/gener_layout.h"
#include "input/deck_support.h"
#include "input/input_blocks.h"

namespace mirtal {
namespace {

static const Format kSourceExt2("(A6,I2,A3,I2,12X,I5,5X,A4,A1,3E10.4,I2,1X,A1)");
static const Format kSource("(A3,I2,A3,I2,3I5,I5,5X,A4,A1,3E10.4,I2,1X,A1)");
static const Format kMassFractions("(4(E20.13))");
static const Format kTable("(4E14.7)");

static const Format kWriteGenerMarker(
    "(' WRITE FILE *GENER* FROM INPUT DATA -',' Generation data follow the ',A4,' option')");

static const Format kTracerCount(fatal_layout(
    "T10,'The # of tracers NTRQQQ = ',I2,' in source/sink ','\"',A3,I2,'\"',"
    "' differs from NTRACR = ',I2,'. Reset NTRQQQ in GENER',/,",
    kAbortedT33, kCloseB32));
static const Format kTooManySources(fatal_layout(
    "T13,'The number of input sources/sinks NOGN = ',I4,"
    "' exceeds the maximum declared number MNOGN = ',I4,/,",
    kAbortedT43, kCloseC50));
static const Format kTableTooLong(fatal_layout(
    "T6,'The number of input tabular generation data ','LTABA = ',I5,"
    "' exceeds the maximum declared ','number MGTAB = ',I5,/,",
    kAbortedT43, kCloseC50));
static const Format kNegativeIndex(fatal_layout(
    "T6,'The index block of GENER gives element number',I8,' to source',I8,"
    "'; element numbers are 0 or more',/,"));

// The time tables of one deck source record.
struct Tables {
  std::vector<double> times, rates, fractions;  // fractions: tracer k at (k-1)*L .. k*L-1

  void read(RunState& rs, RecordFile& deck, int L, int ntracers) {
    if (L > rs.dims.MGTAB) {
      capacity_fatal(rs, "MGTAB", kTableTooLong, L, rs.dims.MGTAB);
    }
    times.resize(L);
    rates.resize(L);
    deck.read(kTable, times);
    deck.read(kTable, rates);
    fractions.resize(static_cast<size_t>(L) * ntracers);
    std::vector<double> one(L);
    for (int k = 0; k < ntracers; ++k) {
      deck.read(kTable, one);
      std::copy(one.begin(), one.end(), fractions.begin() + static_cast<ptrdiff_t>(k) * L);
    }
  }

  void write(RecordFile& f, int L, int ntracers) const {
    gener_file::write_table(f, times);
    gener_file::write_table(f, rates);
    for (int k = 0; k < ntracers; ++k)
      gener_file::write_table(
          f, std::span<const double>(fractions.data() + static_cast<ptrdiff_t>(k) * L, L));
  }
};

}  // namespace

void GENER_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  RecordFile& out = rs.files.out;
  RecordFile& gen = rs.files.GENER;
  const NameLayout v = name_layout(rs.MESHX);

  out.write_line("     ");
  gen.rewind();
  if (v == NameLayout::plain)
    out.write_line(" WRITE FILE *GENER* FROM INPUT DATA");
  else
    out.write(kWriteGenerMarker, rs.MESHX);
  gener_file::write_label(gen, rs.MESHX);
  rs.n.NOGN = 0;
  int64_t nogn = 0;

  std::string element_part, source_part, element_name, source_name;
  std::vector<double> fractions;
  Tables tables;
  SourceRecord s;
  for (;;) {
    int ne = 0, ns = 0, sequence = 0, element_step = 0, source_step = 0, NTRQQQ = 0;
    if (v == NameLayout::ext2)
      deck.read(kSourceExt2, element_part, ne, source_part, ns, s.LTAB, s.type, s.GTABOPT, s.GRATE,
                s.GENTH, s.GLAYER, NTRQQQ, s.QCONC);
    else
      deck.read(kSource, element_part, ne, source_part, ns, sequence, element_step, source_step,
                s.LTAB, s.type, s.GTABOPT, s.GRATE, s.GENTH, s.GLAYER, NTRQQQ, s.QCONC);
    s.NTRQ = NTRQQQ;
    if (s.QCONC == ' ' || (s.QCONC == 'V' && s.LTAB <= 1)) s.QCONC = 'C';

    const bool injects = NTRQQQ > 0 && s.GRATE > 0;
    if (NTRQQQ != rs.n.NTRACR && s.GRATE > 0) {
      fatal(rs, kTracerCount, NTRQQQ, source_part, ns, rs.n.NTRACR);
    }
    if (injects) {
      fractions.assign(NTRQQQ, 0.0);
      deck.read(kMassFractions, fractions);
    }

    if (deck::ends_block(element_part, ne)) {
      gener_file::write_end(gen);
      return;
    }
    if (deck::is_index_marker(element_part)) {
      gener_file::write_index_marker(gen);
      if (nogn > rs.dims.MNOGN) {
        capacity_fatal(rs, "MNOGN", kTooManySources, nogn, rs.dims.MNOGN);
      }
      std::vector<int> list(static_cast<size_t>(nogn));
      if (nogn > 0) gener_file::read_index_block(deck, v, list);
      for (int64_t n = 1; n <= nogn; ++n)
        if (list[n - 1] < 0) fatal(rs, kNegativeIndex, list[n - 1], n);
      for (int64_t n = 1; n <= nogn; ++n) rs.gen.IELG(n) = list[n - 1];
      gener_file::write_index_block(gen, v, list);
      return;
    }

    if (s.LTAB == 0) s.LTAB = 1;
    const int L = std::abs(s.LTAB);
    const bool tabular = L >= 2 && s.type != "DELV";
    const int table_tracers = injects ? NTRQQQ : 0;
    const int64_t count = static_cast<int64_t>(sequence) + 1;
    // A record that generates nothing still owns its table records.
    if (tabular) tables.read(rs, deck, L, table_tracers);
    if (count <= 0) continue;

    deck::set_name(element_name, element_part, ne);
    deck::set_name(source_name, source_part, ns);
    deck::check_sequence(rs, "GENER", element_name, ne, count, element_step);
    deck::check_sequence(rs, "GENER", source_name, ns, count, source_step);
    if (nogn + count > INT_MAX) {
      capacity_fatal(rs, "MNOGN", kTooManySources, nogn + count, rs.dims.MNOGN);
    }
    for (int64_t j = 0; j < count; ++j) {
      deck::set_name(s.element, element_part, ne + j * element_step);
      deck::set_name(s.source, source_part, ns + j * source_step);
      ++nogn;
      gener_file::write_source(gen, v, s);
      if (injects) gener_file::write_mass_fractions(gen, fractions);
      if (tabular) tables.write(gen, L, table_tracers);
    }
    rs.n.NOGN = static_cast<int>(nogn);
  }
}

}  // namespace mirtal
