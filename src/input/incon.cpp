// INCON: initial conditions of the deck, copied to the INCON file with their
// sequences expanded.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/incon_layout.h"
#include "input/deck_support.h"
#include "input/input_blocks.h"

namespace mirtal {
namespace {

static const Format kInitialExt2("(A6,I2,7X,E15.8,I2,1X,A1)");
static const Format kInitial("(A3,I2,2I5,E15.8,I2,1X,A1)");
static const Format kValues("(4E20.13)");
static const Format kRestart("(3I5,2E15.8)");

static const Format kTracerCountTooLarge(fatal_layout(
    "T6,'The number of tracers KTRACR = ',I6,' of element ',A8,' in INCON',"
    "' does not fit the two columns of the INCON file',/,"));

}  // namespace

void INCON_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  RecordFile& incon = rs.files.INCON;
  const NameLayout v = name_layout(rs.MESHX);

  rs.files.out.write_line("     ");
  incon.rewind();
  rs.files.out.write_line(" WRITE FILE *INCON* FROM INPUT DATA");
  incon_file::write_header(incon);

  std::string part, name;
  InitialCondition ic;
  std::array<double, 4> x{};
  std::vector<double> xtr, sorb1, sorb2;
  for (;;) {
    int number = 0, sequence = 0, step = 0, KTRACR = 0;
    if (v == NameLayout::ext2)
      deck.read(kInitialExt2, part, number, ic.porosity, KTRACR, ic.code);
    else
      deck.read(kInitial, part, number, sequence, step, ic.porosity, KTRACR, ic.code);
    if (ic.code != 'D') ic.code = ' ';
    const int m = std::max(in.ITRACR, rs.n.NTRACR);
    if (KTRACR == 0 || KTRACR < m) KTRACR = m;
    in.KTRACR = KTRACR;

    if (deck::ends_block(part, number)) {
      incon_file::write_end(incon);
      in.ic_flag = 1;
      return;
    }
    if (deck::is_index_marker(part)) {
      incon_file::write_restart_marker(incon);
      RestartRecord r;
      deck.read(kRestart, r.KCYC, r.ITERC, r.NM, r.TSTART, r.time);
      incon_file::write_restart(incon, r);
      in.ic_flag = 1;
      return;
    }

    deck.read(kValues, x);
    if (KTRACR != 0) {
      xtr.assign(KTRACR, 0.0);
      sorb1.assign(KTRACR, 0.0);
      sorb2.assign(KTRACR, 0.0);
      deck.read(kValues, xtr);
      deck.read(kValues, sorb1);
      deck.read(kValues, sorb2);
    }
    const int64_t count = static_cast<int64_t>(sequence) + 1;
    if (count <= 0) continue;

    deck::set_name(name, part, number);
    deck::check_sequence(rs, "INCON", name, number, count, step);
    ic.KTRACR = KTRACR;
    for (int64_t j = 0; j < count; ++j) {
      deck::set_name(ic.name, part, number + j * step);
      if (!incon_file::write_initial_condition(incon, v, ic))
        fatal(rs, kTracerCountTooLarge, KTRACR, name);
      incon_file::write_values(incon, x);
      if (KTRACR != 0) {
        incon_file::write_values(incon, xtr);
        incon_file::write_values(incon, sorb1);
        incon_file::write_values(incon, sorb2);
      }
    }
  }
}

}  // namespace mirtal
