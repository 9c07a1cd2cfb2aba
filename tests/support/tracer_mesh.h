// Small meshes for the tracer routines: a run state whose element,
// connection, rock and tracer tables are sized here by hand (as the
// allocation stages size them) and filled by the test, with its INDEX and
// UNVEC files in a fresh directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/run_state.h"
#include "support/record_text.h"
#include "support/test_directory.h"

namespace mirtal::test {

// Tests fill this by position, so the order of the fields matters: {6, 6, 1, 0, 1, 1} means six
// elements, six connections, nactdi 1, nactd2 0, one rock and one tracer.
struct TracerMeshSizes {
  int nel = 2, ncon = 1;
  int nactdi = 3, nactd2 = 0;
  int nrock = 2, ntracer = 2;
};

struct TracerMesh {
  RunState rs;
  std::filesystem::path dir;

  // The directory is named after the running test and emptied first, so two meshes alive in one
  // test need different tags to keep their files apart.
  explicit TracerMesh(const TracerMeshSizes& z, std::string_view tag = "") {
    dir = test_directory("tracer_", tag);
    rs.files.dir = dir.string();
    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");

    const int64_t nel = z.nel, ncon = z.ncon, nr = z.nrock, nt = z.ntracer;
    // At least one row and one link are allocated even for a mesh without elements or connections;
    // the counts in rs.n keep the sizes asked for.
    const int64_t rows = std::max<int64_t>(nel, 1), links = std::max<int64_t>(ncon, 1);
    Counts& n = rs.n;
    n.NEL = n.NEL_a = z.nel;
    n.NCON = z.ncon;
    n.NACTDI = z.nactdi;
    n.NACTD2 = z.nactd2;
    n.NM = z.nrock;
    n.NTRACR = z.ntracer;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.NPRIM = 2;
    // The defaults give 3 * 1 + 20 = 23, equal to the length of CO below, which counts three per
    // link whatever nactdi is.
    rs.NGRWRK = int64_t{z.nactdi} * ncon + 20;

    ElementTable& e = rs.elem;
    ok(e.COORD.allocate(rows, 3));
    for (auto* a : {&e.VABS, &e.DXTR, &e.SLOLD, &e.X1CONV, &e.XTRNEW}) ok(a->allocate(rows));
    ok(e.MATERIAL.allocate(rows));
    ConnectionTable& c = rs.conn;
    for (auto* a : {&c.DEL1, &c.DEL2, &c.AREA, &c.COVLFC, &c.FLUXD, &c.FLUXDOLD, &c.VEL})
      ok(a->allocate(links));
    ok(c.IEL1.allocate(links) && c.IEL2.allocate(links));
    ok(c.UNV1.allocate(links, 3) && c.UNV2.allocate(links, 3));
    ok(c.VELV.allocate(std::max(rows, links), 3));
    ok(c.DTENS.allocate(links, 6));
    ok(c.NBRPTR.allocate(rows + 1));
    ok(c.NBRLST.allocate(rows + 2 * links + 1));
    ok(c.IUNV.allocate(rows + 2 * links));
    SparseSystem& s = rs.sys;
    ok(s.WORKR2.allocate(std::max(5 * rows, links)));
    ok(s.RWORK.allocate(9 * links + 1000));
    ok(s.CO.allocate(3 * links + 20));
    // 18 is NPSET * NSPAR = 2 * 9 values per element; density() uses the same stride, so all of
    // these change together.
    ok(rs.sec.SECPAR.allocate(18 * rows));
    RockTable& r = rs.rock;
    for (auto* a : {&r.POR, &r.FRPOR, &r.TAUFAC}) ok(a->allocate(nr));
    RockTracerTable& rt = rs.rt;
    for (auto* a : {&rt.A_L, &rt.A_T, &rt.COVLFA}) ok(a->allocate(nr, nt));
    TracerTable& t = rs.tr;
    for (auto* a : {&t.D0, &t.COLDIN, &t.COLDIA, &t.THALF, &t.DTMAX, &t.DXTMAX}) ok(a->allocate(nt));
    ok(t.ISHRNK.allocate(nt) && t.I_axess.allocate(nt));
    ok(t.TRTYPE.allocate(nt, 2));
    t.TRTYPE.fill("SO");
    ok(rs.et.XTR.allocate(rows, nt));

    for (int i = 1; i <= z.nel; ++i) e.MATERIAL(i) = 1;
  }

  // ASSERT_TRUE needs a function returning void, which a constructor is not. A failure returns
  // from here only, and the constructor runs on.
  static void ok(bool allocated) { ASSERT_TRUE(allocated); }

  void element(int i, double x, double y, double z) {
    rs.elem.COORD(i, 1) = x;
    rs.elem.COORD(i, 2) = y;
    rs.elem.COORD(i, 3) = z;
  }
  // The numbers are stored unchecked, so a test may pass 0 as an end. VEL and the other link
  // tables are left to the test.
  void connect(int j, int e1, int e2, double d1 = 0.5, double d2 = 0.5, double area = 1.0) {
    ConnectionTable& c = rs.conn;
    c.IEL1(j) = e1;
    c.IEL2(j) = e2;
    c.DEL1(j) = d1;
    c.DEL2(j) = d2;
    c.AREA(j) = area;
  }
  // Slot 4 (liquid density) of the first parameter set.
  void density(int i, double rho) { rs.sec.SECPAR(int64_t{i - 1} * 18 + 4) = rho; }

  std::string listing() { return rs.files.out.contents(); }
  // A missing file also reads as "", which exists() tells apart; call flush() first to see records
  // still buffered.
  std::string file(const std::string& name) const { return slurp(dir / name); }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream f(dir / name, std::ios::binary | std::ios::trunc);
    f << text;
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  // The run's files flushed, as a stop would leave them.
  void flush() { rs.files.flush_all(); }
};

}  // namespace mirtal::test
