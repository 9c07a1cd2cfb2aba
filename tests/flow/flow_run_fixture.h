// A small run state for the time-step executive, the step control and the
// printouts: `nel` elements named "E   1", "E   2", ... (the first `nel_a`
// active), connections, sources and tracers as asked, every table those
// routines touch allocated, the listing and VERS in memory, and a working
// directory of the test's own for VELOC.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "support/record_text.h"
#include "support/test_directory.h"

namespace mirtal::flow_test {

using test::lines_of;
inline int count_lines(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines_of(text))
    if (l.rfind(prefix, 0) == 0) ++n;
  return n;
}
inline int index_of(const std::vector<std::string>& v, const std::string& line, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < v.size(); ++i)
    if (v[i] == line) return static_cast<int>(i);
  return -1;
}
using test::at;
using test::blanks;

struct FlowRun {
  RunState rs;
  std::filesystem::path dir;

  FlowRun(int nel, int nel_a, int ncon = 0, int nogn = 0, int ntracr = 0, int nrock = 1) {
    Counts& n = rs.n;
    n.NEL = nel;
    n.NEL_a = nel_a;
    n.NCON = ncon;
    n.NOGN = nogn;
    n.NTRACR = ntracr;
    n.NM = nrock;
    rs.NPRIM = 2;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.KSLOT7 = 7;
    rs.TITLE = fixed_width("TEST RUN", 80);

    Params& p = rs.par;
    p.NOITE = 8;
    p.KDATA = 1;
    p.MCYC = 100;
    p.MCYPR = 1;
    p.RE1 = 1.0e-5;
    p.RE2 = 1.0;
    p.REDLT = 4.0;
    p.FOR = 1.0;
    p.WNR = 1.0;
    p.DTGROW = 2.0;
    p.DELTEN = 1.0;
    rs.trc.MXTRDT = p.MCYC;

    ElementTable& e = rs.elem;
    e.ELEM.allocate(nel, 5);
    for (auto* a : {&e.VOLUME, &e.POROSITY, &e.PM, &e.X1CONV, &e.SLOLD, &e.DXTR}) a->allocate(nel);
    e.MATERIAL.allocate(nel);
    for (int k = 1; k <= nel; ++k) {
      char name[8];
      std::snprintf(name, sizeof name, "E%4d", k % 10000);
      e.ELEM.set(k, name);
      e.MATERIAL(k) = 1;
      e.VOLUME(k) = 1.0;
      e.POROSITY(k) = 0.5;
    }
    rs.prim.X.allocate(2 * nel);
    rs.prim.DX.allocate(2 * nel);
    rs.prim.XINC.allocate(2 * nel);
    rs.sec.SECPAR.allocate(18 * nel);

    ConnectionTable& c = rs.conn;
    for (auto* a : {&c.FLO, &c.VEL, &c.FLUXD, &c.FLOOLD, &c.FLUXDOLD, &c.AREA, &c.UPWT})
      a->allocate(ncon);
    c.IEL1.allocate(ncon);
    c.IEL2.allocate(ncon);
    c.ELEM1.allocate(ncon, 5);
    c.ELEM2.allocate(ncon, 5);

    RockTable& r = rs.rock;
    r.PER.allocate(3, nrock);
    r.COMPR.allocate(nrock);
    r.SWIMM.allocate(nrock);

    GenerationTable& g = rs.gen;
    for (auto* a : {&g.GRATEC, &g.GRATE, &g.GENTH, &g.FF, &g.PWB}) a->allocate(nogn);
    g.IELG.allocate(nogn);
    g.IGTYPE.allocate(nogn);
    g.SRCELM.allocate(nogn, 5);
    g.SOURCE.allocate(nogn, 5);
    g.QTRAC.allocate(nogn, ntracr);

    TracerTable& t = rs.tr;
    t.TRNAME.allocate(ntracr, 5);
    t.TRTYPE.allocate(ntracr, 2);
    for (auto* a : {&t.NTRDLT, &t.NITERT}) a->allocate(ntracr);
    for (auto* a : {&t.FLXTOP, &t.FLXBOT}) a->allocate(ntracr);
    for (auto* a : {&rs.et.XTR, &rs.et.SORB1, &rs.et.SORB2}) a->allocate(nel, ntracr);
    rs.rt.XFERMI.allocate(nrock, ntracr);
    rs.lap.FLAP.allocate(nel, ntracr + 1, 1, 0);
    rs.lap.FLAP2.allocate(nel, 4, 1, 0);

    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
    dir = test::test_directory("flowrun_");
    rs.files.dir = dir.string();
  }
  ~FlowRun() {
    rs.files.VELOC.close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  double& X1(int n) { return rs.prim.X(2 * n - 1); }
  double& DX1(int n) { return rs.prim.DX(2 * n - 1); }
  double& XINC1(int n) { return rs.prim.XINC(2 * n - 1); }
  double& sp(int n, int set, int slot) { return rs.sec.SECPAR((n - 1) * 18 + (set - 1) * 9 + slot); }
  // A saturated element at pressure p: both parameter sets as the property
  // module leaves them (S = 1, kr = 1, viscosity, density, T = 15, pR).
  void saturated(int n, double p, double mu = 1.0e-3, double rho = 1000.0, double comp = 0.0) {
    X1(n) = p;
    for (int set = 1; set <= 2; ++set) {
      sp(n, set, 1) = 1.0, sp(n, set, 2) = 1.0, sp(n, set, 3) = mu, sp(n, set, 4) = rho;
      sp(n, set, 5) = comp, sp(n, set, 6) = p, sp(n, set, 7) = 1.0, sp(n, set, 8) = 15.0;
      sp(n, set, 9) = 101300.0;
    }
  }
  // A file of the working directory, as it is before the run.
  void put_file(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string listing() { return rs.files.out.contents(); }
  std::vector<std::string> listing_lines() { return lines_of(listing()); }
};

}  // namespace mirtal::flow_test
