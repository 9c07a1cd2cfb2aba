// Small flow meshes for the assembly, source and restart-file tests: the run
// state is sized by the two allocation stages from an in-memory header, and
// the tests fill the element, connection, rock and generation tables and both
// parameter sets of every element directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "input/memalc.h"
#include "support/record_text.h"
#include "support/test_directory.h"

namespace mirtal::flow_test {

// One parameter set of an element: the slots the flux and the sources read.
struct Slots {
  double S = 1.0, kr = 1.0, mu = 1.0e-3, rho = 1000.0, h = 0.0, p = 1.0e5, Xw = 1.0;
};

struct Sizes {
  int nel = 2, ncon = 1, nogn = 1, mgtab = 8, nrock = 3, ntr = 1, ncen = 5;
};

inline std::string dimension_record(long long a, long long b = 0, int ncen = 0) {
  char buf[40];
  if (ncen)
    std::snprintf(buf, sizeof buf, "%10lld%10lld%2d", a, b, ncen);
  else
    std::snprintf(buf, sizeof buf, "%10lld%10lld", a, b);
  return buf;
}

using test::lines_of;

struct FlowMesh {
  RunState rs;
  std::filesystem::path dir;
  double DELFOR = 1.0;  // the step length times FOR that the assembly is given

  explicit FlowMesh(const Sizes& z = {}) {
    dir = test::test_directory("flow_");
    rs.files.dir = dir.string();
    std::string deck = "VORTAN/MIRTAL MEMORY ALLOCATION\n";
    deck += dimension_record(z.nel, z.ncon, z.ncen) + "\n";
    deck += dimension_record(z.nogn, z.mgtab) + "\n";
    deck += dimension_record(z.nrock) + "\n";
    deck += dimension_record(z.ntr) + "\n";
    rs.files.in.open_text("deck", deck);
    rs.files.out.open_text("listing", "");
    rs.files.VERS.open_text("VERS", "");
    MEMALC(rs);
    MEMAL2(rs);
    rs.NPRIM = 2;
    rs.NPSET = 2;
    rs.NSPAR = 9;
    rs.n.NEL = rs.n.NEL_a = z.nel;
    rs.n.NCON = z.ncon;
    rs.n.NM = z.nrock;
    rs.par.RE2 = 1.0;
    rs.par.WUP = 1.0;
    rs.step.ITER = 1;
    rs.step.KCYC = 1;
    for (int e = 1; e <= z.nel; ++e) {
      char name[16];
      std::snprintf(name, sizeof name, z.ncen == 8 ? "EL%06d" : "EL%03d", e);
      rs.elem.ELEM.set(e, name);
      rs.elem.MATERIAL(e) = 1;
      rs.elem.VOLUME(e) = 1.0;
      rs.elem.POROSITY(e) = 0.25;
      rs.elem.PM(e) = 1.0;
      set(e, 1, {});
      set(e, 2, {});
      xinc(e) = 1.0e-6;
    }
    for (int m = 1; m <= z.nrock; ++m) {
      rs.rock.DROK(m) = 2600.0;
      for (int d = 1; d <= 3; ++d) rs.rock.PER(d, m) = 1.0e-12;
    }
  }

  void set(int el, int set, const Slots& s) {
    const int64_t b = int64_t(el - 1) * 18 + (set - 1) * 9;
    const double v[9] = {s.S, s.kr, s.mu, s.rho, s.h, s.p, s.Xw, 15.0, 101300.0};
    for (int k = 0; k < 9; ++k) rs.sec.SECPAR(b + 1 + k) = v[k];
  }
  Slots get(int el, int set) const {
    const int64_t b = int64_t(el - 1) * 18 + (set - 1) * 9;
    const Array1<double>& v = rs.sec.SECPAR;
    return {v(b + 1), v(b + 2), v(b + 3), v(b + 4), v(b + 5), v(b + 6), v(b + 7)};
  }
  double& xinc(int el) { return rs.prim.XINC(2 * el - 1); }
  double& x(int el) { return rs.prim.X(2 * el - 1); }

  void connect(int i, int e1, int e2, int isot, double del1, double del2, double area,
               double beta = 0.0) {
    ConnectionTable& c = rs.conn;
    c.IEL1(i) = e1;
    c.IEL2(i) = e2;
    c.ISOT(i) = isot;
    c.DEL1(i) = del1;
    c.DEL2(i) = del2;
    c.AREA(i) = area;
    c.BETA(i) = beta;
  }

  double CO(int64_t k) const { return rs.sys.CO(k); }
  int IRN(int64_t k) const { return rs.sys.IRN(k); }
  int ICN(int64_t k) const { return rs.sys.ICN(k); }
  std::string listing() { return rs.files.out.contents(); }
};

}  // namespace mirtal::flow_test
