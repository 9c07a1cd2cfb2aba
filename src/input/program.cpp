#include "input/program.h"

#include <cstdio>
#include <string>

#include "common/banner.h"
#include "common/platform.h"
#include "input/flop.h"
#include "input/indata.h"
#include "input/input.h"
#include "input/io.h"
#include "input/listing_frame.h"
#include "input/memalc.h"
#include "input/rfile.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,'      VORTAN/MIRTAL V2.5  28 January   2003',6X,"
    "'MAIN PROGRAM with preconditioned conjugate ','gradient solvers')");

const Format kTitleIn("(A80)");
const Format kTitleOut("(/,1X,131('='),/,/,5X,'PROBLEM TITLE:  ',A80,/,/)");

const Format kCounts(
    "(/,' MESH HAS',I7,' ELEMENTS (',I6,' ACTIVE) AND',I7,"
    "' CONNECTIONS (INTERFACES) BETWEEN THEM',/,' GENER HAS',I4,' SINKS/SOURCES')");
const Format kInputTime("(/,/,' END OF VORTAN INPUT JOB --- ELAPSED TIME = ',F8.4,' SECONDS',/)");
const Format kEndRow("(/,/,1X,131('*'))");
const Format kClosing(
    "(/,/,' END OF VORTAN SIMULATION RUN --- ','ELAPSED TIME = ',F10.3,' SEC-- ',"
    "'CALCULATION TIME = ',F10.3,' SEC-- ','DATA INPUT TIME = ',F8.3,' SEC',/)");

}  // namespace

void MAIN(RunState& rs, const Stages& stages) {
  auto& out = rs.files.out;
  set_flush_to_zero();
  MEMALC(rs);
  print_banner(rs);
  print_dimension_report(rs);
  IO(rs);
  rs.TCPU0 = cpu_seconds();
  rs.version("MAIN", kVersion);
  rs.files.in.read(kTitleIn, rs.TITLE);
  out.write(kTitleOut, rs.TITLE);
  INPUT(rs, stages);
  FLOP(rs);

  double input_time = 0.0;
  bool skipped = false;
  if (rs.ISKIP != 0) {
    // The input check ends here: the calculation time of the closing line is ~0.
    input_time = cpu_seconds() - rs.TCPU0;
  } else {
    RFILE(rs);
    out.write(kCounts, rs.n.NEL, rs.n.NEL_a, rs.n.NCON, rs.n.NOGN);
    if (rs.par.MOP(7) != 0) INDATA(rs);
    input_time = cpu_seconds() - rs.TCPU0;
    out.write(kInputTime, input_time);
    print_option_table(rs);
    // RFILE raises ISKIP when the mesh does not fit: only the simulation is skipped.
    skipped = rs.ISKIP != 0;
    if (!skipped) {
      if (!stages.CYCIT) stop_not_supported(rs, "CYCIT", "the flow simulation (CYCIT)");
      stages.CYCIT(rs);
    }
  }
  out.write(kEndRow);
  const double elapsed = cpu_seconds() - rs.TCPU0;
  out.write(kClosing, elapsed, elapsed - input_time, input_time);
  // A run whose simulation was skipped has not done its work.
  if (skipped)
    throw RunStop{1, rs.skip_reason.empty() ? "mirtal: the simulation was skipped (see the listing)"
                                            : rs.skip_reason};
}

int run_program(RunState& rs, const Stages& stages) {
  int status = 0;
  std::string why;
  try {
    if (!rs.files.in.is_open()) rs.files.in.open_stdin();
    if (!rs.files.out.is_open()) rs.files.out.open_stdout();
    MAIN(rs, stages);
  } catch (const RunStop& stop) {
    status = stop.status;
    why = stop.message;
  } catch (...) {
    try {
      rs.files.flush_all();
    } catch (const RunStop&) {
    }
    throw;
  }
  // A listing sent to a file is not cut off without a reason. (Writing it
  // may be what failed.)
  if (status == 2 && !why.empty() && rs.files.out.is_open()) {
    try {
      rs.files.out.write_line("");
      rs.files.out.write_line(why);
    } catch (const RunStop&) {
    }
  }
  // The last records can fail too (a full disk): a run whose files did not
  // get them has not done its job.
  try {
    rs.files.flush_all();
  } catch (const RunStop& stop) {
    if (status == 0) status = stop.status;
    if (!why.empty() && why.back() != '\n') why += '\n';
    why += stop.message;
  }
  if (status != 0 && why.empty())
    why = "mirtal: the run stopped with status " + std::to_string(status) + " (see the listing)";
  if (status == 0 && rs.dropped_input > 0)
    why = "mirtal: the listing holds " + std::to_string(rs.dropped_input) +
          (rs.dropped_input == 1 ? " warning" : " warnings") +
          " of input skipped as unknown (material, element, connection, source, initial "
          "condition or block label)";
  if (!why.empty()) {
    // With its length: a field's text may hold a NUL byte.
    std::fwrite(why.data(), 1, why.size(), stderr);
    if (why.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  return status;
}

}  // namespace mirtal
