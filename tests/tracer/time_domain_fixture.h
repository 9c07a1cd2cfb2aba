// A run state for the time-domain tracer routines, sized by the two
// allocation stages from an in-memory header: a row of `nel` elements of
// 1 m3 along x, 1 m apart (the first `nel_a` active), each joined to the
// next by a connection of area 1 m2, rocks and tracers as asked. The
// neighbour index and unit vectors are made as the run makes them. Every
// element is saturated (density 1000 kg/m3, viscosity 1e-3 Pa s) and the
// flow is at rest; the tracers are stable solutes with X_Ref 1; the
// weighting is fully implicit; the listing, VERS and LINEQ are in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "input/memalc.h"
#include "support/record_text.h"
#include "support/test_directory.h"
#include "tracer/neighbour_index.h"

namespace mirtal::test {

struct TimeDomainSizes {
  int nel = 2, nel_a = 2, nogn = 0, mgtab = 8, nrock = 2, ntr = 1;
  int ncen = 5;  // characters of an element name: 5, or 8 ("ext2")
};

struct TimeDomain {
  RunState rs;
  std::filesystem::path dir;

  explicit TimeDomain(const TimeDomainSizes& z = {}) {
    dir = test_directory("timedomain_");
    rs.files.dir = dir.string();

    const int ncon = z.nel - 1;
    char head[128];
    std::snprintf(head, sizeof head, "%10d%10d%2d\n%10d%10d\n%10d\n%10d\n", z.nel,
                  ncon > 0 ? ncon : 1, z.ncen, z.nogn > 0 ? z.nogn : 1, z.mgtab, z.nrock + 1,
                  z.ntr);
    rs.files.in.open_text("deck", std::string("VORTAN/MIRTAL MEMORY ALLOCATION\n") + head);
    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
    rs.files.LINEQ.open_text("LINEQ", "");
    rs.par.MOP(21) = 1;
    MEMALC(rs);
    MEMAL2(rs);

    Counts& n = rs.n;
    n.NEL = z.nel;
    n.NEL_a = z.nel_a;
    n.NCON = ncon;
    n.NOGN = z.nogn;
    n.NM = z.nrock;
    n.NTRACR = z.ntr;
    n.NACTDI = 1;
    n.NACTD2 = 0;
    rs.NPRIM = 2;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.NGRWRK = int64_t{n.NACTDI} * ncon + 20;
    rs.MESHX = z.ncen == 8 ? "ext2" : "    ";

    Params& p = rs.par;
    p.RE1 = 1.0e-5;
    p.RE2 = 1.0;
    p.WNR = 1.0;
    p.KDATA = 1;
    TracerOptions& o = rs.trc;
    o.NOITTR = 5;
    o.MXTRDT = 99999;
    o.WDEXP = 0.0;
    o.WDIMP = 1.0;
    o.COURAN = 1.0;
    o.HLFRAC = 0.1;
    o.BoundB = "CT";
    o.QConcB = "C";
    o.FLOWFI = "transi";
    rs.step.FLOWST = "transi";

    ElementTable& e = rs.elem;
    for (int i = 1; i <= z.nel; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, z.ncen == 8 ? "ELEM%4d" : "EL%3d", i % 1000);
      e.ELEM.set(i, name);
      e.MATERIAL(i) = 1;
      e.VOLUME(i) = i <= z.nel_a ? 1.0 : 0.0;
      e.POROSITY(i) = 0.25;
      e.X1CONV(i) = 2.0e5;
      e.SLOLD(i) = 1.0;
      e.COORD(i, 1) = i - 0.5;
      for (int set = 1; set <= 2; ++set) {
        const int64_t b = int64_t{i - 1} * 18 + (set - 1) * 9;
        const double v[9] = {1.0, 1.0, 1.0e-3, 1000.0, 0.0, 2.0e5, 1.0, 15.0, 101300.0};
        for (int k = 0; k < 9; ++k) rs.sec.SECPAR(b + 1 + k) = v[k];
      }
    }
    if (!e.IBOUND.allocate(z.nel, 1)) ADD_FAILURE();
    e.IBOUND.fill("C");
    ConnectionTable& c = rs.conn;
    for (int j = 1; j <= ncon; ++j) {
      c.IEL1(j) = j;
      c.IEL2(j) = j + 1;
      c.ELEM1.set(j, e.ELEM(j));
      c.ELEM2.set(j, e.ELEM(j + 1));
      c.ISOT(j) = 1;
      c.DEL1(j) = c.DEL2(j) = 0.5;
      c.AREA(j) = c.AREA0(j) = 1.0;
      c.UPWT(j) = 1.0;
    }
    RockTable& r = rs.rock;
    for (int m = 1; m <= z.nrock; ++m) {
      char name[8];
      std::snprintf(name, sizeof name, "ROCK%d", m % 10);
      r.MAT.set(m, name);
      r.DROK(m) = 2000.0;
      r.POR(m) = r.FRPOR(m) = 0.25;
      r.TAUFAC(m) = 1.0;
    }
    RockTracerTable& rt = rs.rt;
    TracerTable& t = rs.tr;
    for (int k = 1; k <= z.ntr; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "TRAC%d", k % 10);
      t.TRNAME.set(k, name);
      t.TRTYPE.set(k, "SO");
      t.PCTYPE.set(k, "N");
      t.X_Ref(k) = t.XREF0(k) = 1.0;
      t.XRATIO(k) = 1.0;
      t.MOLWT(k) = 1.0;
      t.THALF(k) = 1.0e50;
      t.DTMAX(k) = 1.0e30;
      for (int m = 1; m <= rs.dims.NROKMX; ++m) {
        rt.NSORTP(m, k, 1) = 1;
        rt.XFERMI(m, k) = 1.0;
        rt.COVLFA(m, k) = 1.0;
        rt.F_C(m, k) = 1.0;
      }
    }
    for (int s = 1; s <= z.nogn; ++s) {
      rs.gen.QCONC.set(s, "C");
      rs.gen.GTABOPT.set(s, " ");
      rs.gen.IGTYPE(s) = 1;
    }
    tracer_entry(rs);
  }
  ~TimeDomain() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Flow from element j to j + 1 of connection j at q kg/s (Darcy flux u),
  // the same at both ends of the flow step.
  void flow(int j, double q, double u) {
    ConnectionTable& c = rs.conn;
    c.FLO(j) = c.FLOOLD(j) = -q;
    c.FLUXD(j) = c.FLUXDOLD(j) = -u;
  }
  void decaying(int n, double half_life) {
    rs.tr.THALF(n) = half_life;
    rs.tr.ALAMDA(n) = rs.trc.XLN2 / half_life;
  }
  // Tracer 1 a stable pseudo-colloid that sorbs nothing, tracer 2 a solute
  // ("SC") that sorbs only on it, by `model` with parameters `par` on the
  // pseudo-rock.
  void solute_on_carrier(int model, std::initializer_list<double> par) {
    rs.tr.TRTYPE.set(1, "PC");
    rs.tr.PCTYPE.set(1, "S");
    rs.tr.TRTYPE.set(2, "SC");
    rs.tr.NADDID(2) = 1;
    rs.rt.SORPAR(1, 2, 1) = 0.0;
    const int pseudo = static_cast<int>(rs.dims.NROKMX);
    rs.rt.NSORTP(pseudo, 2, 1) = model;
    int i = 1;
    for (const double v : par) rs.rt.SORPAR(pseudo, 2, i++) = v;
  }
  double& X(int i, int n = 1) { return rs.et.XTR(i, n); }
  std::string listing() { return rs.files.out.contents(); }
  std::vector<std::string> listing_lines() { return lines_of(listing()); }
};

}  // namespace mirtal::test
