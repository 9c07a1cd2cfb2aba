// SAVE and VELOC at the end of a run. SAVE is an INCON file: a copy of it
// starts the next run where this one ended (its restart record carries the
// step and iteration counters and the time reached).
#include "flow/wrisav.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/incon_layout.h"
#include "common/mesh_layout.h"
#include "common/run_state.h"
#include "common/veloc_layout.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(6X,'WRISAV   1.0       4 FEBRUARY  1998',6X,'AT THE COMPLETION OF A VORTAN/MIRTAL RUN, ',"
    "'WRITE PRIMARY VARIABLES ON FILE *SAVE*')");
const Format kAnnounce(
    "(/,' WRITE FILE *SAVE* AFTER',I5,' TIME STEPS  ---','  THE TIME IS ',E12.6,' SECONDS',/)");

void write_save(RunState& rs) {
  RecordFile& f = rs.files.SAVE;
  const NameLayout v = name_layout(rs.MESHX);
  const int width = name_width(v);
  const int nt = rs.n.NTRACR;
  const ElementTable& E = rs.elem;
  // The boundary codes are kept when the run holds one per element.
  const bool codes = E.IBOUND.size() >= rs.n.NEL;
  f.rewind();
  incon_file::write_save_header(f, rs.n.NEL, rs.step.SUMTIM);
  InitialCondition ic;
  std::vector<double> values(nt > 0 ? nt : 1);
  for (int i = 1; i <= rs.n.NEL; ++i) {
    ic.name.assign(E.ELEM(i).substr(0, width));
    ic.porosity = E.POROSITY(i);
    ic.KTRACR = nt;
    ic.code = codes ? E.IBOUND(i)[0] : ' ';
    const bool ok = ic.code != ' ' ? incon_file::write_initial_condition(f, v, ic)
                                   : incon_file::write_initial_condition_without_code(f, v, ic);
    if (!ok)
      throw RunStop{2, f.name() + ": record " + std::to_string(f.record_number() + 1) +
                           ", columns 31-32: the tracer count " + std::to_string(nt) +
                           " does not fit its field (I2)"};
    const double x1 = E.X1CONV(i);
    incon_file::write_values(f, std::span<const double>(&x1, 1));
    if (nt > 0) {
      for (const Array2<double>* t : {&rs.et.XTR, &rs.et.SORB1, &rs.et.SORB2}) {
        for (int k = 1; k <= nt; ++k) values[k - 1] = (*t)(i, k);
        incon_file::write_values(f, values);
      }
    }
  }
  incon_file::write_restart_marker(f);
  // A long run's counts outgrow the record's five columns, which would then
  // hold asterisks that no restart reads back: they stay at 99999, so that
  // the state itself can always be restarted.
  constexpr int kLargestCount = 99999;
  incon_file::write_restart(f, {std::min(rs.step.KCYC, kLargestCount),
                                std::min(rs.step.ITERC, kLargestCount), rs.n.NM, rs.par.TSTART,
                                rs.step.SUMTIM});
  f.end_file();
}

void write_veloc(RunState& rs) {
  RecordFile& f = rs.files.VELOC;
  const ConnectionTable& c = rs.conn;
  f.rewind();
  for (int j = 1; j <= rs.n.NCON; ++j)
    veloc_file::write_connection(f, {c.FLO(j), c.VEL(j), c.FLUXD(j), c.AREA(j), c.UPWT(j)});
  f.end_file();
}

}  // namespace

void WRISAV(RunState& rs) {
  rs.version("WRISAV", kVersion);
  rs.step.KCYC = rs.step.KCYC - 1;
  rs.files.out.write(kAnnounce, rs.step.KCYC, rs.step.SUMTIM);
  write_save(rs);
  write_veloc(rs);
}

}  // namespace mirtal
