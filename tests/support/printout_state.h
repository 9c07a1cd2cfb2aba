// A run state for the tracer printouts, every table they read sized here by
// hand (as the allocation stages size them) and filled by the test: elements
// named by the test, the first `nel_a` active; connections whose names
// follow their elements; sources; rocks; tracers; the listing, VERS and the
// tracers' Plot_ files in memory. Defaults: 3 active directions, KDATA 1,
// no plot option, De Hoog order 6, every value 0 that the test does not set.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "support/record_text.h"

namespace mirtal::test {

struct PrintoutSizes {
  int nel = 3, nel_a = 2, ncon = 2, nogn = 0, nrock = 3, ntr = 2;
  int name_width = 5;  // 8: the mesh marker "ext2" and 8-character names
  int nitr = 6;        // De Hoog order M
  int nfract = 3;      // print fractions of the De Hoog windows
};

struct PrintoutState {
  RunState rs;
  PrintoutSizes z;

  explicit PrintoutState(const PrintoutSizes& sizes = {}) : z(sizes) {
    const int nel = z.nel, ncon = z.ncon, nogn = z.nogn, nr = z.nrock, nt = z.ntr;
    const int w = z.name_width;
    Dimensions& d = rs.dims;
    d.MNEL = nel;
    d.MNCON = ncon;
    d.MNOGN = nogn;
    d.NROKMX = nr;
    d.NTRCMX = nt;
    d.No_CEN = w;
    d.MM = z.nitr > 10 ? z.nitr : 10;
    d.MM2LAP = 2 * d.MM;
    d.NRWORK = 9 * ncon + 1000;
    Counts& n = rs.n;
    n.NEL = nel;
    n.NEL_a = z.nel_a;
    n.NCON = ncon;
    n.NOGN = nogn;
    n.NM = nr;
    n.NTRACR = nt;
    n.NACTDI = 3;
    rs.NGRWRK = 3 * int64_t{ncon} + 20;
    rs.NPRIM = 2;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.MESHX = w == 8 ? "ext2" : "    ";
    rs.par.KDATA = 1;
    rs.trc.NITR = z.nitr;
    rs.par.NFRACT = z.nfract;

    ElementTable& e = rs.elem;
    ok(e.ELEM.allocate(nel, w));
    for (auto* a : {&e.VOLUME, &e.SLOLD, &e.DXTR}) ok(a->allocate(nel));
    ok(e.MATERIAL.allocate(nel));
    ok(e.IBOUND.allocate(nel, 1));
    e.IBOUND.fill("C");
    e.MATERIAL.fill(1);
    e.SLOLD.fill(1.0);
    ok(rs.sec.SECPAR.allocate(18 * int64_t{nel}));
    for (auto* a : {&rs.et.XTR, &rs.et.SORB1, &rs.et.SORB2}) ok(a->allocate(nel, nt));
    ok(rs.lap.FLAP.allocate(nel, nt + 1, 1, 0));

    ConnectionTable& c = rs.conn;
    for (auto* a : {&c.DEL1, &c.DEL2, &c.AREA, &c.FLO, &c.UPWT}) ok(a->allocate(ncon));
    for (auto* a : {&c.IEL1, &c.IEL2, &c.ISOT, &c.IWORK5}) ok(a->allocate(ncon));
    ok(c.ELEM1.allocate(ncon, w) && c.ELEM2.allocate(ncon, w));
    ok(c.UNV1.allocate(ncon, 3) && c.UNV2.allocate(ncon, 3));
    ok(c.DTENS.allocate(ncon, 6));
    ok(rs.sys.WORKR2.allocate(ncon));
    ok(rs.sys.RWORK.allocate(d.NRWORK));
    ok(rs.sys.CO.allocate(3 * int64_t{ncon} + 20));

    RockTable& r = rs.rock;
    ok(r.MAT.allocate(nr, 5));
    for (auto* a : {&r.TAUFAC, &r.POR, &r.FRPOR}) ok(a->allocate(nr));
    for (int k = 1; k <= nr; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "ROCK%d", k % 10);
      r.MAT.set(k, name);
    }
    RockTracerTable& rt = rs.rt;
    ok(rt.NSORTP.allocate(nr, nt, 2));
    ok(rt.F_C.allocate(nr, nt) && rt.DS.allocate(nr, nt));
    rt.F_C.fill(1.0);

    TracerTable& t = rs.tr;
    ok(t.TRNAME.allocate(nt, 5) && t.TRTYPE.allocate(nt, 2) && t.PCTYPE.allocate(nt, 1));
    for (auto* a : {&t.X_Ref, &t.XRATIO, &t.Dt_t, &t.Time_t, &t.FLXTOP, &t.FLXBOT, &t.ALAMDA})
      ok(a->allocate(nt));
    for (auto* a : {&t.NTRDLT, &t.NITERT, &t.NADDID}) ok(a->allocate(nt));
    t.TRTYPE.fill("SO");
    t.PCTYPE.fill("N");
    t.X_Ref.fill(1.0);
    t.XRATIO.fill(1.0);

    GenerationTable& g = rs.gen;
    ok(g.IELG.allocate(nogn) && g.GRATE.allocate(nogn) && g.QTRINV.allocate(nogn));
    ok(g.SRCELM.allocate(nogn, w) && g.SOURCE.allocate(nogn, 5));
    ok(g.QTRAC.allocate(nogn, nt));
    ok(g.QTRLAP.allocate(nogn, nt, d.MM2LAP + 1, 0));

    LaplaceWork& l = rs.lap;
    ok(l.DCF.allocate(d.MM2LAP + 1, 0));
    ok(l.ACF.allocate(d.MM2LAP + 2, -1) && l.BCF.allocate(d.MM2LAP + 2, -1));
    ok(l.QDTAB.allocate((d.MM + 1) * (d.MM + 1)) && l.QDTAB2.allocate(d.MM * (d.MM + 1)));
    ok(l.IQD1.allocate(d.MM2LAP + 1, 0));
    ok(l.IQD2.allocate(d.MM + 2, -1) && l.IQD3.allocate(d.MM + 2, -1));

    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
  }

  static void ok(bool allocated) { ASSERT_TRUE(allocated); }

  void element(int e, const std::string& name, int rock, double volume) {
    rs.elem.ELEM.set(e, name);
    rs.elem.MATERIAL(e) = rock;
    rs.elem.VOLUME(e) = volume;
  }
  void connection(int c, int e1, int e2, double d1, double d2, double area, int isot = 1) {
    ConnectionTable& k = rs.conn;
    k.IEL1(c) = e1;
    k.IEL2(c) = e2;
    k.ELEM1.set(c, e1 ? rs.elem.ELEM(e1) : "");
    k.ELEM2.set(c, e2 ? rs.elem.ELEM(e2) : "");
    k.DEL1(c) = d1;
    k.DEL2(c) = d2;
    k.AREA(c) = area;
    k.ISOT(c) = isot;
  }
  void tracer(int n, const std::string& name, const std::string& type, double x_ref = 1.0) {
    rs.tr.TRNAME.set(n, name);
    rs.tr.TRTYPE.set(n, type);
    rs.tr.X_Ref(n) = x_ref;
  }
  void source(int w, int e, const std::string& name, double rate) {
    rs.gen.IELG(w) = e;
    rs.gen.SRCELM.set(w, rs.elem.ELEM(e));
    rs.gen.SOURCE.set(w, name);
    rs.gen.GRATE(w) = rate;
  }
  // Slot 4 (liquid density) of the first parameter set.
  void density(int e, double rho) { rs.sec.SECPAR(int64_t{e - 1} * 18 + 4) = rho; }
  // The tracers' time-series files, empty, as the plot option 9 opens them.
  void open_plots() {
    rs.files.Plot_tracer.resize(static_cast<size_t>(z.ntr));
    for (int n = 1; n <= z.ntr; ++n)
      rs.files.Plot_tracer[static_cast<size_t>(n - 1)].open_text("Plot_" + std::to_string(n), "");
  }

  std::string listing() { return rs.files.out.contents(); }
  std::vector<std::string> listing_lines() { return lines_of(listing()); }
  std::string plot(int n) { return rs.files.Plot_tracer[static_cast<size_t>(n - 1)].contents(); }
  std::string vers() { return rs.files.VERS.contents(); }
  void clear_listing() { rs.files.out.open_text("listing", ""); }
};

// Compares two sequences of records, naming the first that differs.
inline void expect_records(const std::vector<std::string>& got,
                           const std::vector<std::string>& want) {
  const size_t n = got.size() < want.size() ? got.size() : want.size();
  for (size_t i = 0; i < n; ++i) ASSERT_EQ(got[i], want[i]) << "record " << i + 1;
  ASSERT_EQ(got.size(), want.size());
}

}  // namespace mirtal::test
