// The neighbour index: one block per element in NBRLST, the element first,
// then the other end of every qualifying connection at it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tracer/neighbour_files.h"
#include "tracer/neighbour_index.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'ELINDX   1.00     16 January   1998',6X,'Routine for neighbor element indexing')");
const Format kOld("(' FILE *INDEX* EXISTS --- OPEN AS AN OLD FILE')");
const Format kNew("(' FILE *INDEX* DOES NOT EXIST --- OPEN AS A NEW FILE')");

void build_index(RunState& rs) {
  const int NEL = rs.n.NEL;
  ConnectionTable& c = rs.conn;
  Array1<int>& ptr = c.NBRPTR;
  Array1<int>& list = c.NBRLST;
  const std::vector<int> count = neighbour_files::connection_counts(rs);

  int64_t start = 1;
  for (int i = 1; i <= NEL; ++i) {
    ptr(i) = static_cast<int>(start);
    start += 1 + count[static_cast<size_t>(i)];
  }
  ptr(NEL + 1) = static_cast<int>(start);

  list.fill(0);
  std::vector<int> next(static_cast<size_t>(NEL) + 1);
  for (int i = 1; i <= NEL; ++i) {
    list(ptr(i)) = i;
    next[static_cast<size_t>(i)] = ptr(i) + 1;
  }
  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    if (!takes_part(rs, j)) continue;
    const int e1 = c.IEL1(j), e2 = c.IEL2(j);
    list(next[static_cast<size_t>(e1)]++) = e2;
    list(next[static_cast<size_t>(e2)]++) = e1;
  }
  list(ptr(NEL + 1)) = NEL + 1;

  // Ascending, then the element itself moved to the front: the smallest
  // neighbour, when below the element, takes the element's place.
  for (int i = 1; i <= NEL; ++i) {
    int* b = &list(ptr(i));
    int* e = b + (ptr(i + 1) - ptr(i));
    std::sort(b, e);
    std::iter_swap(b, std::find(b, e, i));
  }
}

void write_index(RunState& rs) {
  const int NEL = rs.n.NEL;
  neighbour_files::write_list(rs.files.INDEX, rs.conn.NBRPTR, NEL + 1);
  neighbour_files::write_list(rs.files.INDEX, rs.conn.NBRLST, rs.conn.NBRPTR(NEL + 1));
}

// Read into scratch and checked against the mesh before anything is stored:
// the block lengths must be those of the mesh's connections, so that the
// list fits its storage and every later loop over it stays inside it.
void read_index(RunState& rs) {
  using neighbour_files::misfit;
  const int NEL = rs.n.NEL;
  RecordFile& f = rs.files.INDEX;
  std::vector<int> ptr(static_cast<size_t>(NEL) + 1);
  neighbour_files::read_list(rs, f, "INDEX", ptr.data(), NEL + 1, "the pointers of all elements");
  if (ptr[0] != 1)
    misfit(rs, "INDEX", "The block of element 1 starts at position " + std::to_string(ptr[0]) +
                            " instead of 1.");
  const std::vector<int> count = neighbour_files::connection_counts(rs);
  for (int i = 1; i <= NEL; ++i) {
    const int64_t length = int64_t{ptr[static_cast<size_t>(i)]} - ptr[static_cast<size_t>(i - 1)];
    const int want = 1 + count[static_cast<size_t>(i)];
    if (length != want)
      misfit(rs, "INDEX", "The block of element " + std::to_string(i) + " holds " +
                              std::to_string(length) + " entries; its connections give " +
                              std::to_string(want) + ".");
  }

  const int64_t length = ptr[static_cast<size_t>(NEL)];
  std::vector<int> list(static_cast<size_t>(length));
  neighbour_files::read_list(rs, f, "INDEX", list.data(), length, "the end of the neighbour list");
  for (int64_t k = 1; k < length; ++k) {
    const int e = list[static_cast<size_t>(k - 1)];
    if (e < 1 || e > NEL)
      misfit(rs, "INDEX", "List position " + std::to_string(k) + " holds element " +
                              std::to_string(e) + "; elements are 1 to " + std::to_string(NEL) +
                              ".");
  }
  if (list.back() != NEL + 1)
    misfit(rs, "INDEX", "The list ends with " + std::to_string(list.back()) + " instead of " +
                            std::to_string(NEL + 1) + ".");
  std::string_view more;
  if (f.read_view(more)) misfit(rs, "INDEX", "It holds more records than the mesh needs.");

  for (int i = 1; i <= NEL + 1; ++i) rs.conn.NBRPTR(i) = ptr[static_cast<size_t>(i - 1)];
  rs.conn.NBRLST.fill(0);
  for (int64_t k = 1; k <= length; ++k) rs.conn.NBRLST(k) = list[static_cast<size_t>(k - 1)];
}

}  // namespace

void ELINDX(RunState& rs) {
  rs.version("ELINDX", kVersion);
  if (neighbour_files::open(rs, rs.files.INDEX, "INDEX", kOld, kNew) && rs.par.MOP(23) == 9) {
    read_index(rs);
    return;
  }
  build_index(rs);
  write_index(rs);
}

void tracer_entry(RunState& rs) {
  ELINDX(rs);
  UNITV(rs);
}

}  // namespace mirtal
