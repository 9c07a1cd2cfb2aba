// The two message frames of the listing: the fatal-error banner and the
// warning banner. A routine prints its banner where it detects the condition;
// the frame is always the same, the explanation lines and their columns are
// the routine's own. A layout is assembled once from the parts below:
//
//   static const Format kNoRock(fatal_layout(
//       "T10,'Rock ',A5,' is not defined',/,"));          // explanation lines,
//   fatal(rs, kNoRock, name);                             // each ending in '/,'
//
// A banner whose frame is not made of these parts (no title, or no closing
// line) keeps its full layout where it is used.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"
#include "common/run_state.h"

namespace mirtal {

// Fatal-error frame: two empty lines, the row of "ERROR-", an empty line.
inline constexpr std::string_view kFatalHead = "/,/,20('ERROR-'),/,/,";
// Its titles, each on a line of its own.
inline constexpr std::string_view kAbortedT33 = "T33,'       S I M U L A T I O N   A B O R T E D',/,";
inline constexpr std::string_view kAbortedT43 = "T43,'S I M U L A T I O N   A B O R T E D',/,";
// Its closings, each followed by an empty line and the row again. "c" closes
// on the line after the explanation, "b" after one more empty line.
inline constexpr std::string_view kCloseC32 =
    "T32,'               CORRECT AND TRY AGAIN',/,/,20('ERROR-')";
inline constexpr std::string_view kCloseB32 =
    "/,T32,'               CORRECT AND TRY AGAIN',/,/,20('ERROR-')";
inline constexpr std::string_view kCloseC33 =
    "T33,'               CORRECT AND TRY AGAIN',/,/,20('ERROR-')";
inline constexpr std::string_view kCloseB33 =
    "/,T33,'               CORRECT AND TRY AGAIN',/,/,20('ERROR-')";
inline constexpr std::string_view kCloseC50 = "T50,'CORRECT AND TRY AGAIN',/,/,20('ERROR-')";
inline constexpr std::string_view kCloseB50 = "/,T50,'CORRECT AND TRY AGAIN',/,/,20('ERROR-')";
inline constexpr std::string_view kCloseC51 = "T51,'CORRECT AND TRY AGAIN',/,/,20('ERROR-')";

// Warning frame: two empty lines, the row of "WARNING-" (17 times, 15 in the
// warnings that say so), an empty line.
inline constexpr std::string_view kWarningHead = "/,/,17('WARNING-'),/,/,";
inline constexpr std::string_view kWarningHead15 = "/,/,15('WARNING-'),/,/,";
// Its closings: an empty line, the closing line, an empty line, the row again.
inline constexpr std::string_view kContinuesT31 =
    "/,T31,'       S I M U L A T I O N   C O N T I N U E S',/,/,17('WARNING-')";
inline constexpr std::string_view kContinuesT41 =
    "/,T41,'S I M U L A T I O N   C O N T I N U E S',/,/,17('WARNING-')";
inline constexpr std::string_view kContinuesT41Row15 =
    "/,T41,'S I M U L A T I O N   C O N T I N U E S',/,/,15('WARNING-')";
inline constexpr std::string_view kProceedingT41Row15 =
    "/,T41,'S I M U L A T I O N   P R O C E E D I N G',/,/,15('WARNING-')";

// "(" followed by the parts in order and ")".
std::string layout_of(std::initializer_list<std::string_view> parts);

// The whole fatal banner around `explanation` (its lines, each ending in '/,').
std::string fatal_layout(std::string_view explanation, std::string_view title = kAbortedT33,
                         std::string_view closing = kCloseC32);
// The whole warning banner around `explanation` (its lines, each ending in '/,').
std::string warning_layout(std::string_view explanation, std::string_view closing = kContinuesT31,
                           std::string_view head = kWarningHead);

// The line standard error gets when the run stops after `records` on the
// listing: "mirtal: ", the first line of text that is not the frame (rows
// of ERROR-, WARNING- or <!>, the side marks, the title, the closing),
// `more`, and " (see the listing)". Text in spaced capitals ("N O T
// S T E A D Y") comes out plain ("NOT STEADY").
std::string stop_message(const std::vector<std::string>& records, std::string_view more = {});

// Writes the records of `banner` on the listing and returns them, for the
// line of standard error.
template <class... A>
std::vector<std::string> list_records(RunState& rs, const Format& banner, const A&... a) {
  std::vector<std::string> records = format_records(banner, a...);
  for (const std::string& r : records) rs.files.out.write_line(r);
  return records;
}

// Prints a fatal banner on the listing and stops the run (status 1), its
// first line of text on standard error.
template <class... A>
[[noreturn]] void fatal(RunState& rs, const Format& banner, const A&... a) {
  throw RunStop{1, stop_message(list_records(rs, banner, a...))};
}

// A warning on the listing of input skipped as unknown, counted for the line
// of standard error at the end of the run.
template <class... A>
void warn_skipped(RunState& rs, const Format& warning, const A&... a) {
  rs.files.out.write(warning, a...);
  ++rs.dropped_input;
}

// Where the deck declares a capacity (MNEL, MNCON, MNOGN, MGTAB, NROKMX or
// NTRCMX): "; raise MNCON in columns 11-20 of dimension record 1 (record 2
// of the deck)", for the line of standard error.
std::string raise_capacity(std::string_view capacity);

// fatal() for a capacity of the deck that the input exceeds: standard
// error also says which dimension record to raise.
template <class... A>
[[noreturn]] void capacity_fatal(RunState& rs, std::string_view capacity, const Format& banner,
                                 const A&... a) {
  throw RunStop{1, stop_message(list_records(rs, banner, a...), raise_capacity(capacity))};
}

// The banner of a mesh marker MESHX that does not go with No_CEN; stops the
// run. The deck reader, RFILE and the mesh maker each meet the marker.
[[noreturn]] void mesh_marker_conflict(RunState& rs);

// Stops the run at a part of the program that is not built yet: one line on
// the listing, " <listing_name> IS NOT SUPPORTED YET --- STOP", and status 1
// with "mirtal: <what> is not supported yet" on standard error.
[[noreturn]] void stop_not_supported(RunState& rs, std::string_view listing_name,
                                     std::string_view what);

}  // namespace mirtal
