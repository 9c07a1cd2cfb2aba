// RFILE: the mesh (MESH or MINC), the sources (GENER) and the initial
// conditions (INCON) into the tables, with the index completion of the mesh.
#include "input/rfile.h"

#include <climits>
#include <string>
#include <vector>

#include "common/banner.h"
#include "input/memalc.h"
#include "input/rfile_stages.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(6X,'RFILE    1.1-MRTL 14 September 2000',6X,"
    "'INITIALIZE DATA FROM FILES *MESH* OR *MINC*, ','*GENER*, AND *INCON*')");

const Format kConnectionLabel("(A5)");
const Format kPlotCoord("(3(1P,E15.8,1X))");

const Format kTooManyElements(
    "(' NUMBER OF ELEMENTS SPECIFIED IN DATA BLOCK ','\"','ELEME','\"',"
    "' EXCEEDS ALLOWABLE MAXIMUM OF ',I5,/,"
    "' INCREASE PARAMETER *MNEL* IN MAIN PROGRAM, ','AND RECOMPILE',/,/,"
    "' ----------------- SKIP FLOW SIMULATION',' -----------------')");
const Format kTooManyConnections(
    "('NUMBER OF CONNECTIONS SPECIFIED IN DATA BLOCK ','\"','CONNE','\"',"
    "' EXCEEDS ALLOWABLE MAXIMUM OF ',I5,/,"
    "' INCREASE PARAMETER *MNCON* IN MAIN PROGRAM',' AND RECOMPILE',/,/,"
    "' ----------------- SKIP FLOW SIMULATION',' -----------------')");
const Format kUnknownMaterial(
    "(' REFERENCE TO UNKNOWN MATERIAL ',A5,' AT ELEMENT *',A8,'* --- WILL IGNORE ELEMENT')");
const Format kNoDomain(
    "(' WWWWW WARNING WWWWW:',' ELEMENT *',A8,'* HAS NO DOMAIN ASSIGNMENT;',"
    "' ASSIGN TO DOMAIN # 1, *',A5,'*')");
const Format kUnknownElement(
    "(' REFERENCE TO UNKNOWN ELEMENT ',A8,' AT CONNECTION ',I4,' --- WILL IGNORE CONNECTION')");
const Format kIndexOutside(fatal_layout(
    "T6,'The index block of ',A4,' gives element number',I9,' to connection',I9,"
    "'; element numbers are 0 to NEL =',I9,/,",
    kAbortedT33, kCloseC33));

// The counts are ints; a table larger than that cannot be counted.
int64_t count_limit(int64_t capacity) { return std::min<int64_t>(capacity, INT_MAX); }

// Columns 19-20 give a rock number when 16-18 are blank; it must name a rock
// of the deck (0 stands for rock 1), else the element is treated as one of
// an unknown material: a slot that no rock record filled would give it no
// porosity, permeability or density without a word.
bool usable_rock_number(const RunState& rs, int rock) {
  if (rock < 0 || rock > rs.dims.NROKMX || rs.dims.NROKMX < 1) return false;
  return rs.n.NM < 1 || rock <= rs.n.NM;
}

void count_direction(Counts& n, int ISOT) {
  if (ISOT == 1)
    ++n.NCDIR1;
  else if (ISOT == 2)
    ++n.NCDIR2;
  else if (ISOT == 3 || ISOT == -2)
    ++n.NCDIR3;
  else if (ISOT < 0)
    ++n.NCDIR1;
}

// The element block; false after a capacity error.
bool read_elements(RunState& rs, rfile::Work& w) {
  RecordFile& f = *w.mesh;
  RecordFile& out = rs.files.out;
  ElementTable& el = rs.elem;
  const int64_t limit = count_limit(rs.dims.MNEL);
  const bool plot = rs.par.MOP(22) == 9;
  const double scale = rs.par.SCALE;
  const double scale3 = scale * scale * scale;

  // Rock names: the last rock of a name wins.
  std::unordered_map<std::string_view, int> rock_of;
  const int64_t nm = std::min<int64_t>(rs.n.NM, rs.rock.MAT.size());
  for (int64_t r = 1; r <= nm; ++r) rock_of[rs.rock.MAT(r)] = static_cast<int>(r);

  int64_t n = 0;  // elements stored
  int64_t nel_a = 0;
  bool fixed = false;
  auto finish = [&] {
    rs.n.NEL = static_cast<int>(n);
    rs.n.NEL_a = static_cast<int>(fixed ? nel_a : n);
  };
  MeshElement e;
  std::string context;
  for (;;) {
    mesh_file::read_element(f, w.layout, e);
    if (mesh_file::is_end_record(e.name)) break;
    const int64_t k = n + 1;
    if (k > limit) {
      rfile::skip_simulation(rs, "MNEL", kTooManyElements, rs.dims.MNEL);
      finish();
      return false;
    }
    // The coordinates of what looks like an active element, even one dropped below.
    if (plot && !fixed && e.VOLUME > 1.0e-10) rs.files.Plot_coord.write(kPlotCoord, e.x, e.y, e.z);

    int rock = 0;
    if (is_blank(std::string_view(e.material).substr(0, 3))) {
      context = f.name() + ", record " + std::to_string(f.record_number()) +
                ", rock number in columns 19-20";
      mesh_file::material_number(e.material, rock, context);
      if (!usable_rock_number(rs, rock)) {
        warn_skipped(rs, kUnknownMaterial, e.material, e.name);
        continue;
      }
    } else {
      auto it = rock_of.find(e.material);
      if (it == rock_of.end()) {
        warn_skipped(rs, kUnknownMaterial, e.material, e.name);
        continue;
      }
      rock = it->second;
    }
    if (rock == 0) {
      rock = 1;
      out.write(kNoDomain, e.name, rs.rock.MAT(1));
    }

    el.ELEM.set(k, e.name);
    el.MATERIAL(k) = rock;
    el.VOLUME(k) = e.VOLUME;
    el.PM(k) = e.PMX;
    el.ZREF(k) = e.ZREF;
    el.COORD(k, 1) = e.x;
    el.COORD(k, 2) = e.y;
    el.COORD(k, 3) = e.z;
    if (e.VOLUME <= 0.0 && k >= 2 && !fixed) {
      nel_a = k - 1;
      fixed = true;
    }
    if (scale != 1.0) el.VOLUME(k) = e.VOLUME * scale3;
    n = k;
  }
  finish();
  return true;
}

// The two tables sized by the mesh and the tracer options.
void allocate_after_elements(RunState& rs) {
  if (rfile::variable_boundaries(rs)) {
    if (!make_table(rs, rs.elem.IBOUND, rs.n.NEL, 1)) allocation_failed(rs, 156);
    log_allocation(rs, 156);
  } else if (!make_table(rs, rs.elem.IBOUND, 1, 1)) {
    allocation_failed(rs, 156);
  }
  if (rs.trc.QConcB != "C" || rs.trc.LPLACE == 1) {
    const int64_t laplace = rs.dims.MM2LAP + 1;  // 0..MM2LAP
    if (laplace < 1 ||
        !make_table(rs, rs.gen.QTRLAP, rs.dims.MNOGN, rs.dims.NTRCMX, laplace, int64_t{0}))
      allocation_failed(rs, 157);
    log_allocation(rs, 157);
  }
}

// The element of the short printout.
void find_reported_element(RunState& rs, const rfile::Work& w) {
  const std::string elst = fixed_width(rs.par.ELST, 8);
  rs.par.NELST = 0;
  if (is_blank(rfile::head5(elst))) return;
  const size_t width = static_cast<size_t>(rs.elem.ELEM.width());
  rs.par.NELST = w.elements.find(std::string_view(elst).substr(0, width));
}

// The index block read from the file: element numbers must lie in 0..NEL.
void read_index(RunState& rs, rfile::Work& w) {
  ConnectionTable& c = rs.conn;
  const int64_t ncon = rs.n.NCON;
  std::vector<int> list(static_cast<size_t>(2 * ncon));
  rfile::by_whole_records(list, [&](std::span<int> part) {
    mesh_file::read_index_block(*w.mesh, w.layout, part);
  });
  for (int64_t i = 1; i <= ncon; ++i) {
    for (int end = 0; end < 2; ++end) {
      const int e = list[static_cast<size_t>(2 * (i - 1) + end)];
      if (e < 0 || e > rs.n.NEL) {
        fatal(rs, kIndexOutside, w.mesh == &rs.files.MINC ? "MINC" : "MESH", e, i, rs.n.NEL);
      }
    }
  }
  for (int64_t i = 1; i <= ncon; ++i) {
    c.IEL1(i) = list[static_cast<size_t>(2 * (i - 1))];
    c.IEL2(i) = list[static_cast<size_t>(2 * (i - 1) + 1)];
  }
}

// The connection block and its end; false after a capacity error.
bool read_connections(RunState& rs, rfile::Work& w) {
  RecordFile& f = *w.mesh;
  ConnectionTable& c = rs.conn;
  Counts& n = rs.n;
  const int64_t limit = count_limit(rs.dims.MNCON);
  const double scale = rs.par.SCALE;
  const double scale2 = scale * scale;

  std::string label;
  f.read(kConnectionLabel, label);
  w.label = label;
  n.NCON = 0;
  n.NCDIR1 = n.NCDIR2 = n.NCDIR3 = 0;

  MeshConnection m;
  int64_t nc = 0;
  for (;;) {
    mesh_file::read_connection(f, w.layout, m);
    const std::string_view head = rfile::head5(m.ELEM1);
    if (head == "+++  ") {
      n.NCON = static_cast<int>(nc);
      read_index(rs, w);
      return true;
    }
    if (mesh_file::is_end_record(m.ELEM1)) {
      n.NCON = static_cast<int>(nc);
      // The marker takes the place of the blank record; the completed index follows later.
      f.backspace();
      mesh_file::write_index_marker(f);
      w.index_missing = true;
      return true;
    }
    const int64_t k = nc + 1;
    if (k > limit) {
      rfile::skip_simulation(rs, "MNCON", kTooManyConnections, rs.dims.MNCON);
      n.NCON = static_cast<int>(nc);
      return false;
    }
    count_direction(n, m.ISOT);
    c.ELEM1.set(k, m.ELEM1);
    c.ELEM2.set(k, m.ELEM2);
    c.ISOT(k) = m.ISOT;
    c.DEL1(k) = m.DEL1;
    c.DEL2(k) = m.DEL2;
    c.AREA(k) = m.AREA;
    c.BETA(k) = m.BETA;
    if (scale != 1.0) {
      c.DEL1(k) = m.DEL1 * scale;
      c.DEL2(k) = m.DEL2 * scale;
      c.AREA(k) = m.AREA * scale2;
    }
    nc = k;
  }
}

}  // namespace

namespace rfile {

void ElementIndex::build(const CharTable& names, int64_t count) {
  first_.clear();
  first_.reserve(static_cast<size_t>(count));
  for (int64_t n = 1; n <= count; ++n) first_.try_emplace(names(n), static_cast<int>(n));
}

int ElementIndex::find(std::string_view name) const {
  auto it = first_.find(name);
  return it == first_.end() ? 0 : it->second;
}

bool read_mesh(RunState& rs, Work& w) {
  w.mesh = rs.n.NMINC != 0 ? &rs.files.MINC : &rs.files.MESH;
  RecordFile& f = *w.mesh;
  f.rewind();
  std::string label, marker;
  mesh_file::read_label(f, label, marker);
  w.label = label;
  rs.MESHX = marker;
  // Only the name table of width No_CEN exists: a file of the other width is refused.
  if ((rs.MESHX == "ext2") != (rs.dims.No_CEN == 8)) mesh_marker_conflict(rs);
  w.layout = name_layout(rs.MESHX);

  if (!read_elements(rs, w)) return false;
  allocate_after_elements(rs);
  w.elements.build(rs.elem.ELEM, rs.n.NEL);
  find_reported_element(rs, w);
  return read_connections(rs, w);
}

void complete_index(RunState& rs, Work& w) {
  ConnectionTable& c = rs.conn;
  const int64_t ncon = rs.n.NCON;
  std::vector<int> list(static_cast<size_t>(2 * ncon));
  for (int64_t i = 1; i <= ncon; ++i) {
    const int e1 = w.elements.find(c.ELEM1(i));
    if (e1 == 0) warn_skipped(rs, kUnknownElement, c.ELEM1(i), i);
    c.IEL1(i) = e1;
    const int e2 = w.elements.find(c.ELEM2(i));
    if (e2 == 0) warn_skipped(rs, kUnknownElement, c.ELEM2(i), i);
    c.IEL2(i) = e2;
    list[static_cast<size_t>(2 * (i - 1))] = e1;
    list[static_cast<size_t>(2 * (i - 1) + 1)] = e2;
  }
  by_whole_records(list, [&](std::span<const int> part) {
    mesh_file::write_index_block(*w.mesh, w.layout, part);
  });
}

}  // namespace rfile

void RFILE(RunState& rs) {
  rs.version("RFILE", kVersion);
  // The counts the listing prints are those of this reading, also after an
  // early return (the deck blocks left theirs).
  rs.n.NEL = rs.n.NEL_a = rs.n.NCON = rs.n.NOGN = 0;

  rfile::Work w;
  if (rs.par.MOP(22) == 9) rfile::open_plot_files(rs);
  if (!rfile::read_mesh(rs, w)) return;
  if (rs.dims.active) rfile::prepare_active(rs);
  rfile::active_dimensions(rs);
  if (w.index_missing) rfile::complete_index(rs, w);
  if (rs.dims.active) rfile::extract_active(rs);

  rs.NGRWRK = static_cast<int64_t>(rs.n.NACTDI) * rs.n.NCON + 20;
  rfile::check_hoog_work_space(rs);
  for (int64_t c = 1; c <= rs.n.NCON; ++c) rs.conn.FLUXD(c) = 0.0;

  if (!rfile::read_gener(rs, w)) return;
  rfile::read_incon(rs, w);
}

}  // namespace mirtal
