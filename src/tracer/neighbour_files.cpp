/*
 * Opens the neighbour files, writes and reads their integer lists in fixed-width records, and
 * stops the run when a file read back does not match the mesh. Reading takes one record at a time,
 * checks its field count and only then converts it, with every mismatch ending in misfit. The
 * writer and the reader split a list in the same way, so a change to the record length or field
 * width must be made in both. The connection counts give callers the block lengths the mesh
 * implies.
 */
#include "tracer/neighbour_files.h"

#include <algorithm>
#include <span>
#include <vector>

#include "common/banner.h"
#include "tracer/neighbour_index.h"

namespace mirtal::neighbour_files {

namespace {
const Format kTen("(10(I8))");
const Format kMisfit(fatal_layout(
    "T6,'The file ',A,' read back with MOP(23) = 9 does not fit the mesh of',I9,"
    "' elements and',I9,' connections:',/,T6,A,/,",
    kAbortedT33, kCloseC33));
}  // namespace

bool open(RunState& rs, RecordFile& f, const std::string& name, const Format& old_message,
          const Format& new_message) {
  const std::string path = rs.files.path(name);
  if (RecordFile::exists(path)) {
    rs.files.out.write(old_message);
    f.open_old(path);
    // The caller decides what follows: ELINDX reads the file back when MOP(23) = 9 and otherwise
    // writes a newly built index to it.
    f.rewind();
    return true;
  }
  rs.files.out.write(new_message);
  f.open_new(path);
  return false;
}

void write_list(RecordFile& f, const Array1<int>& v, int64_t n) {
  for (int64_t k = 1; k <= n; k += 10) {
    // A list of 23 values gives records of 10, 10 and 3. The span takes m values straight from the
    // array's storage, starting at v(k).
    const int64_t m = std::min<int64_t>(10, n - k + 1);
    f.write(kTen, std::span<const int>(&v(k), static_cast<size_t>(m)));
  }
}

void misfit(RunState& rs, std::string_view file, const std::string& reason) {
  fatal(rs, kMisfit, file, rs.n.NEL, rs.n.NCON, reason);
}

std::string_view next_record(RunState& rs, RecordFile& f, std::string_view file,
                             std::string_view what) {
  std::string_view record;
  // misfit does not return, so a record handed back has really been read.
  if (!f.read_view(record)) misfit(rs, file, "It ends before " + std::string(what) + ".");
  return record;
}

void check_fields(RunState& rs, const RecordFile& f, std::string_view file, std::string_view record,
                  int width, int64_t values) {
  const size_t last = record.find_last_not_of(' ');
  // Numbers are right-justified in their fields, so the last nonblank column lies in the last
  // field used: three I8 values end at offset 23, and 23 / 8 + 1 = 3. A blank record counts as 0.
  const int64_t fields = last == std::string_view::npos ? 0 : int64_t(last) / width + 1;
  if (fields != values)
    misfit(rs, file, "Record " + std::to_string(f.record_number()) + " should hold " +
                         std::to_string(values) + " values; it holds " + std::to_string(fields) +
                         ".");
}

std::string record_context(const RecordFile& f) {
  return f.name() + ", record " + std::to_string(f.record_number());
}

void read_list(RunState& rs, RecordFile& f, std::string_view file, int* v, int64_t n,
               std::string_view what) {
  for (int64_t k = 0; k < n; k += 10) {
    const int64_t m = std::min<int64_t>(10, n - k);
    const std::string_view record = next_record(rs, f, file, what);
    check_fields(rs, f, file, record, 8, m);
    std::span<int> part(v + k, static_cast<size_t>(m));
    read_record(record, record_context(f), kTen, part);
  }
}

std::vector<int> connection_counts(const RunState& rs) {
  std::vector<int> count(static_cast<size_t>(rs.n.NEL) + 1, 0);
  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    // The same test as in build_index, which fills one list entry for each count made here; if the
    // two differed, blocks would overlap or keep gaps.
    if (!takes_part(rs, j)) continue;
    ++count[static_cast<size_t>(rs.conn.IEL1(j))];
    ++count[static_cast<size_t>(rs.conn.IEL2(j))];
  }
  return count;
}

}  // namespace mirtal::neighbour_files
