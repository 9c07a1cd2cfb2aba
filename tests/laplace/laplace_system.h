// A run state for the Laplace-space assemblies: a small mesh of elements
// placed along x (support/tracer_mesh.h) with every table the assemblies,
// their sources and the solver driver read, sized here by hand. Defaults:
// volume 2, porosity 0.3, saturated, density 1000, viscosity 1e-3, rock 1,
// solutes without sorption (model 1, Kd 0), X_Ref 1, XFERMI and F_C 1,
// velocity factor 1, the direct solver. The test sets the rest, then calls
// link() for the neighbour index and unit vectors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "support/tracer_mesh.h"
#include "tracer/neighbour_index.h"

namespace mirtal::test {

struct LaplaceSizes {
  int nel = 3, nel_a = 3, ncon = 2;
  int nrock = 2, ntracer = 2, nsource = 0;
  int nlap = 20;  // Laplace indices 0..nlap
};

struct LaplaceSystem {
  TracerMesh mesh;
  RunState& rs;

  explicit LaplaceSystem(const LaplaceSizes& z, std::string_view tag = "")
      : mesh({z.nel, z.ncon, 1, 0, z.nrock, z.ntracer}, tag), rs(mesh.rs) {
    const int64_t nel = z.nel, ncon = std::max(z.ncon, 1), ns = std::max(z.nsource, 1);
    const int64_t nr = z.nrock, nt = z.ntracer;
    Dimensions& d = rs.dims;
    d.MNEL = nel;
    d.MNCON = ncon;
    d.MNOGN = ns;
    d.NROKMX = nr;
    d.NTRCMX = nt;
    d.MNZ = d.LIRN = d.LICN = 40 * (nel + 2 * ncon) + 100;
    rs.n.NEL_a = z.nel_a;
    rs.n.NOGN = z.nsource;

    ElementTable& e = rs.elem;
    ok(e.VOLUME.allocate(nel) && e.POROSITY.allocate(nel));
    ok(e.ELEM.allocate(nel, 5) && e.IBOUND.allocate(nel, 1));
    e.VOLUME.fill(2.0);
    e.POROSITY.fill(0.3);
    e.SLOLD.fill(1.0);
    e.X1CONV.fill(1.0);
    e.IBOUND.fill("C");
    for (int i = 1; i <= z.nel; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "E%04d", i);
      e.ELEM.set(i, name);
      mesh.element(i, i - 1.0, 0, 0);
      mesh.density(i, 1000.0);
      rs.sec.SECPAR(int64_t{i - 1} * 18 + 3) = 1.0e-3;
    }

    ConnectionTable& c = rs.conn;
    ok(c.FLO.allocate(ncon) && c.UPWT.allocate(ncon) && c.IWORK5.allocate(ncon));
    c.COVLFC.fill(1.0);
    c.UPWT.fill(1.0);

    SparseSystem& s = rs.sys;
    const int64_t order = 2 * nel;
    d.NRWORK = 4 * d.MNZ + 40 * order;
    d.NIWORK = d.MNZ + 15 * order + 100;
    ok(s.CO.allocate(d.MNZ) && s.IRN.allocate(d.MNZ) && s.ICN.allocate(d.MNZ));
    ok(s.IWORK.allocate(d.NIWORK) && s.RWORK.allocate(d.NRWORK));
    ok(s.IWORK5.allocate(5 * order) && s.NBRPTR.allocate(9 * order));
    ok(s.WORKR1.allocate(order));
    ok(rs.prim.RES.allocate(order) && rs.prim.DX.allocate(order));

    RockTable& r = rs.rock;
    ok(r.DROK.allocate(nr) && r.SWIMM.allocate(nr) && r.PORDIA.allocate(nr));
    r.DROK.fill(2600.0);
    r.POR.fill(0.3);

    RockTracerTable& rt = rs.rt;
    ok(rt.NSORTP.allocate(nr, nt, 2) && rt.KCOMOD.allocate(nr, nt, 2));
    ok(rt.SORPAR.allocate(nr, nt, 6));
    ok(rt.XFERMI.allocate(nr, nt) && rt.DS.allocate(nr, nt) && rt.F_C.allocate(nr, nt));
    ok(rt.A_C.allocate(nr, nt));
    rt.XFERMI.fill(1.0);
    rt.F_C.fill(1.0);
    rt.COVLFA.fill(1.0);
    for (int m = 1; m <= nr; ++m)
      for (int n = 1; n <= nt; ++n) rt.NSORTP(m, n, 1) = 1;

    TracerTable& t = rs.tr;
    for (auto* a : {&t.X_Ref, &t.ALAMDA, &t.MOLWT, &t.ZETA, &t.COLDEN, &t.Dt_t, &t.Time_t})
      ok(a->allocate(nt));
    ok(t.IDPARE.allocate(nt) && t.NTRDLT.allocate(nt) && t.NDAUGH.allocate(nt));
    ok(t.TRNAME.allocate(nt, 5) && t.PCTYPE.allocate(nt, 1));
    t.X_Ref.fill(1.0);
    t.MOLWT.fill(1.0);
    t.PCTYPE.fill("N");
    for (int n = 1; n <= z.ntracer; ++n) {
      t.IDPARE(n) = n;
      t.TRNAME.set(n, "TRC" + std::to_string(n));
    }

    ok(rs.et.SORB1.allocate(nel, nt) && rs.et.SORB2.allocate(nel, nt));
    ok(rs.lap.FLAP.allocate(nel, z.nlap + 1, 1, 0) && rs.lap.FLAP2.allocate(nel, z.nlap + 1, 1, 0));

    GenerationTable& g = rs.gen;
    ok(g.GRATE.allocate(ns) && g.IELG.allocate(ns) && g.QTRAC.allocate(ns, nt));
    ok(g.QCONC.allocate(ns, 1) && g.SOURCE.allocate(ns, 5) && g.SRCELM.allocate(ns, 5));
    ok(g.QTRLAP.allocate(ns, nt, z.nlap + 1, 0));
    g.QCONC.fill("C");

    rs.par.MOP(21) = 1;
    rs.par.U = 0.1;
    rs.par.WNR = 1.0;
    rs.trc.BoundB = "CT";
    rs.files.LINEQ.open_text("LINEQ", "");
  }

  static void ok(bool allocated) { ASSERT_TRUE(allocated); }

  void connect(int j, int e1, int e2, double d1, double d2, double area, double flo,
               double dispersion) {
    mesh.connect(j, e1, e2, d1, d2, area);
    rs.conn.FLO(j) = flo;
    rs.conn.DTENS(j, 1) = dispersion;
  }
  void density(int i, double rho) { mesh.density(i, rho); }
  void source(int j, int e, double rate, char option, std::vector<double> x) {
    GenerationTable& g = rs.gen;
    g.IELG(j) = e;
    g.GRATE(j) = rate;
    g.QCONC.set(j, std::string(1, option));
    for (size_t n = 0; n < x.size(); ++n) g.QTRAC(j, static_cast<int>(n + 1)) = x[n];
  }
  // Tracer 1 the parent of tracer 2 in a decay chain: their decay constants
  // and molecular weights.
  void chain(double lambda_parent, double lambda_daughter, double mol_parent, double mol_daughter) {
    TracerTable& t = rs.tr;
    t.PCTYPE.set(1, "P");
    t.PCTYPE.set(2, "D");
    t.NDAUGH(1) = 1;
    t.IDPARE(2) = 1;
    t.ALAMDA(1) = lambda_parent;
    t.ALAMDA(2) = lambda_daughter;
    t.MOLWT(1) = mol_parent;
    t.MOLWT(2) = mol_daughter;
  }
  // The neighbour index and unit vectors; the listing and VERS start afresh.
  void link() {
    tracer_entry(rs);
    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
  }
  // The SAVECON file `name` with one record per flow (A10,A15,E20.15).
  void savecon(const std::string& name, const std::vector<double>& flows) {
    std::string text;
    for (double f : flows) {
      char field[32];
      std::snprintf(field, sizeof field, "%20.12E", f);
      text += "CONNECTION" + std::string(15, ' ') + field + "\n";
    }
    mesh.put(name, text);
  }
  std::string listing() { return rs.files.out.contents(); }
};

// A held phase of a tracer: its model and its three parameters (SORPAR).
struct Phase {
  int model;
  double p1, p2, p3;
};
// Held phase j of tracer n in rock 1.
inline void set_phase(RunState& rs, int n, int j, const Phase& p) {
  rs.rt.NSORTP(1, n, j) = p.model;
  rs.rt.SORPAR(1, n, 3 * j - 2) = p.p1;
  rs.rt.SORPAR(1, n, 3 * j - 1) = p.p2;
  rs.rt.SORPAR(1, n, 3 * j) = p.p3;
}

// The assembled system as triads in their order.
struct Triad {
  int i, j;
  double a;
};
inline std::vector<Triad> triads(const RunState& rs) {
  std::vector<Triad> t;
  for (int64_t k = 1; k <= rs.sys.NZ; ++k) t.push_back({rs.sys.IRN(k), rs.sys.ICN(k), rs.sys.CO(k)});
  return t;
}

}  // namespace mirtal::test
