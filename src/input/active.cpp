// The active space dimensions of the mesh, and the extraction of the
// connections that touch an active element into CONN_act (ACTIVE mode).
#include <vector>

#include "common/banner.h"
#include "input/memalc.h"
#include "input/rfile_stages.h"

namespace mirtal::rfile {

namespace {

const Format kDimensionBox(
    "(/,/,130('*'),/,'*',T130,'*',/,"
    "'*',T10,'The number of active dimensions NACTDI =',I2,T130,'*',/,"
    "'*',T130,'*',/,"
    "'*',T10,'The numbers of connections in the X-, Y- ','and Z-directions are ',"
    "I6,', ',I6,' and ',I6,' respectively',T130,'*',/,"
    "'*',T130,'*',/,130('*'),/,/)");
const Format kSecondDimension(fatal_layout(
    "T10,'The index of the second active dimension',' NACTD2 = ',I2,"
    "' is not an acceptable number (must be 2 or 3)',/,",
    kAbortedT33, kCloseC33));
const Format kNoDimension(fatal_layout(
    "T9,'The determined number of active dimensions',' NACTDI = ',I1,"
    "' is not an acceptable number (must be 1, 2 or 3)',/,",
    kAbortedT33, kCloseC33));

const Format kActiveCount(
    "(/,/,T2,'The number of active connections (involving ',"
    "'at least an active element) NCON_a = ',I8,/,/)");
const Format kCompleted(
    "(/,/,12('ATTENTION-'),/,/,T41,'S I M U L A T I O N   C O M P L E T E D',/,/,"
    "T15,'The reduced CONNE block (incuding only active ',"
    "'connections) is stored in the file ','\"','CONN_act','\"',/,/,12('ATTENTION-'))");

}  // namespace

// Has to run before extract_active, which fills the three tables sized here for NCON connections
// and continues CONN_act after the label written at the end.
void prepare_active(RunState& rs) {
  ConnectionTable& c = rs.conn;
  const int64_t ncon = rs.n.NCON;
  if (!make_table(rs, c.IACT2, ncon) || !make_table(rs, c.IACT1, ncon) ||
      !make_table(rs, c.IACTC, ncon))
    allocation_failed(rs, 158);
  log_allocation(rs, 158);

  RecordFile& f = rs.files.CONN_act;
  const std::string path = rs.files.path("CONN_act");
  // An existing CONN_act is reopened and rewound, so the new block is written from its start.
  if (RecordFile::exists(path)) {
    f.open_old(path);
    f.rewind();
  } else {
    f.open_new(path);
  }
  mesh_file::write_connection_label(f);
}

// Derives the dimension count from the connections counted per direction: counts 40, 0 and 25 give
// NACTDI 2 and NACTD2 3, the second direction being Z.
void active_dimensions(RunState& rs) {
  Counts& n = rs.n;
  const bool x = n.NCDIR1 > 0, y = n.NCDIR2 > 0, z = n.NCDIR3 > 0;
  if (x && y && z) {
    n.NACTDI = 3;
  } else if (x && y) {
    n.NACTDI = 2;
    n.NACTD2 = 2;
  } else if (x && z) {
    n.NACTDI = 2;
    n.NACTD2 = 3;
  } else if (y && z) {
    n.NACTDI = 2;
    // NACTD2 can be 2 or 3 beside X as first direction, so a mesh in Y and Z alone is refused.
    fatal(rs, kSecondDimension, n.NACTD2);
  } else if (x || y || z) {
    n.NACTDI = 1;
  } else {
    fatal(rs, kNoDimension, n.NACTDI);
  }
  // Written before NACTDI is overwritten, so that the listing shows the dimensions found in the
  // mesh.
  rs.files.out.write(kDimensionBox, n.NACTDI, n.NCDIR1, n.NCDIR2, n.NCDIR3);
  // The tracer routines work in three dimensions whatever the mesh uses.
  n.NACTDI = 3;
}

// Marks and counts the kept connections first, then writes their records and index pairs to
// CONN_act. It ends by throwing RunStop, so control does not return normally to the caller.
void extract_active(RunState& rs) {
  ConnectionTable& c = rs.conn;
  Counts& n = rs.n;
  n.NCON_a = 0;
  for (int64_t i = 1; i <= n.NCON; ++i) {
    // One element in 1..NEL_a is enough, so connections between an active and an inactive element
    // are kept.
    const bool keep = (c.IEL1(i) >= 1 && c.IEL1(i) <= n.NEL_a) ||
                      (c.IEL2(i) >= 1 && c.IEL2(i) <= n.NEL_a);
    c.IACTC(i) = keep ? 1 : 0;
    if (!keep) continue;
    ++n.NCON_a;
    // IACT1 and IACT2 are packed by the running count, while IACTC keeps the original connection
    // number. The count cannot pass i, so tables of NCON entries suffice.
    c.IACT1(n.NCON_a) = c.IEL1(i);
    c.IACT2(n.NCON_a) = c.IEL2(i);
  }

  // CONN_act follows the name width of the run, not the marker of the mesh file.
  const NameLayout v = rs.dims.No_CEN == 8 ? NameLayout::ext2 : NameLayout::plain;
  RecordFile& f = rs.files.CONN_act;
  MeshConnection m;
  for (int64_t i = 1; i <= n.NCON; ++i) {
    if (c.IACTC(i) == 0) continue;
    m.ELEM1 = c.ELEM1(i);
    m.ELEM2 = c.ELEM2(i);
    m.ISOT = c.ISOT(i);
    m.DEL1 = c.DEL1(i);
    m.DEL2 = c.DEL2(i);
    m.AREA = c.AREA(i);
    m.BETA = c.BETA(i);
    mesh_file::write_connection(f, v, m);  // ISOT came from its I5 field: it fits
  }
  mesh_file::write_index_marker(f);
  // The pairs are stored interleaved: connection k = 2 fills positions 2 and 3. The size is
  // computed in 64 bits because doubling NCON_a could overflow an int.
  std::vector<int> list(static_cast<size_t>(2 * static_cast<int64_t>(n.NCON_a)));
  for (int64_t k = 1; k <= n.NCON_a; ++k) {
    list[static_cast<size_t>(2 * (k - 1))] = c.IACT1(k);
    list[static_cast<size_t>(2 * (k - 1) + 1)] = c.IACT2(k);
  }
  by_whole_records(list, [&](std::span<const int> part) {
    mesh_file::write_index_block(f, v, part);
  });

  rs.files.out.write(kActiveCount, n.NCON_a);
  rs.files.out.write(kCompleted);
  // Status 0 with no message: the extraction is the whole purpose of such a run, and no simulation
  // follows.
  throw RunStop{0, {}};
}

}  // namespace mirtal::rfile
