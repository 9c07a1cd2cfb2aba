// Concentration gradients of every mode against differences worked out by
// hand on a small 2-D mesh, and the packing of the blocks in one dimension.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/tracer_mesh.h"
#include "tracer/gradx.h"
#include "tracer/neighbour_index.h"

namespace mirtal::test {
namespace {

// Elements 1 (0,0), 2 (3,0), 3 (0,4) active, 4 and 5 inactive.
// Connections: 1 (1,2) at 1 and 2 m; 2 (1,3) at 1.5 and 2.5 m, whose second
// unit vector is replaced by (0.6, 0.8) (as a file read back may hold it);
// 3 (3,2) at 2 and 3 m; 4 (4,5) between inactive elements; 5 (2,0).
// Densities 1000, 1010, 990, 1020, 1030.
struct GradMesh {
  TracerMesh t;
  GradMesh() : t({5, 5, 2, 2, 1, 2}) {
    t.element(1, 0, 0, 0);
    t.element(2, 3, 0, 0);
    t.element(3, 0, 4, 0);
    t.element(4, 10, 0, 0);
    t.element(5, 20, 0, 0);
    t.rs.n.NEL_a = 3;
    t.connect(1, 1, 2, 1.0, 2.0);
    t.connect(2, 1, 3, 1.5, 2.5);
    t.connect(3, 3, 2, 2.0, 3.0);
    t.connect(4, 4, 5);
    t.connect(5, 2, 0);
    const double rho[5] = {1000, 1010, 990, 1020, 1030};
    for (int i = 1; i <= 5; ++i) t.density(i, rho[i - 1]);
    tracer_entry(t.rs);
    t.rs.conn.UNV2(2, 1) = 0.6;
    t.rs.conn.UNV2(2, 2) = 0.8;
    t.rs.sys.RWORK.fill(7.0);
    t.rs.sys.CO.fill(7.0);
  }
};

const double kX[5] = {0.1, 0.4, 0.25, 0.7, 0.9};

// By hand: mean density over the distance, rho / L, and the interface
// direction (d2 UNV1 - d1 UNV2) / L of each qualifying connection:
//   1: (1000*1 + 1010*2)/3 / 3 = 3020/9,  (2(-1,0) - 1(1,0))/3 = (-1, 0);
//   2: (1000*1.5 + 990*2.5)/4 / 4 = 248.4375,
//      (2.5(0,-1) - 1.5(0.6,0.8))/4 = (-0.225, -0.925);
//   3: (990*2 + 1010*3)/5 / 5 = 200.4,  (3(-0.6,0.8) - 2(0.6,-0.8))/5 = (-0.6, 0.8).
struct Link {
  int e1, e2;
  double rho_over_L, dir[2];
};
const Link kLinks[3] = {{1, 2, 3020.0 / 9.0, {-1.0, 0.0}},
                        {1, 3, 248.4375, {-0.225, -0.925}},
                        {3, 2, 200.4, {-0.6, 0.8}}};

// Checks one block at offset `base`: the gradient of each qualifying
// connection for the concentrations X raised by r1 at its first and r2 at
// its second element, zeros for the others.
void expect_block(const Array1<double>& a, int64_t base, double r1, double r2,
                  const std::string& what) {
  for (int c = 1; c <= 5; ++c) {
    for (int k = 1; k <= 2; ++k) {
      double want = 0.0;
      if (c <= 3) {
        const Link& l = kLinks[c - 1];
        const double dX = (kX[l.e2 - 1] + r2) - (kX[l.e1 - 1] + r1);
        want = l.rho_over_L * dX * l.dir[k - 1];
      }
      EXPECT_NEAR(a(base + c + (k - 1) * 5), want, 1e-12 * (1 + std::fabs(want)))
          << what << " connection " << c << " component " << k;
    }
  }
}

void expect_cleared(const Array1<double>& a, int64_t from, int64_t to, const std::string& what) {
  for (int64_t p = from; p <= to; ++p) EXPECT_EQ(a(p), 0.0) << what << " position " << p;
  EXPECT_EQ(a(to + 1), 7.0) << what << " past the cleared area";
}

TEST(Gradx, CurrentStateOfATracer) {
  GradMesh g;
  RunState& rs = g.t.rs;
  for (int i = 1; i <= 5; ++i) {
    rs.et.XTR(i, 2) = kX[i - 1];
    rs.et.XTR(i, 1) = 50.0;  // another tracer's
  }
  GRADX(rs, 2, 0);
  expect_block(rs.sys.RWORK, 0, 0.0, 0.0, "mode 0");
  expect_cleared(rs.sys.RWORK, 11, rs.NGRWRK, "mode 0");
  EXPECT_EQ(rs.sys.CO(1), 7.0);
  // Spot value: connection 1 along x, -(3020/9) * 0.3.
  EXPECT_NEAR(rs.sys.RWORK(1), -100.66666666666667, 1e-12);
}

TEST(Gradx, IncrementsGoToTheTriadValues) {
  GradMesh g;
  RunState& rs = g.t.rs;
  for (int i = 1; i <= 5; ++i) rs.elem.DXTR(i) = kX[i - 1];
  GRADX(rs, 1, -1);
  expect_block(rs.sys.CO, 0, 0.0, 0.0, "mode -1");
  expect_cleared(rs.sys.CO, 11, rs.NGRWRK, "mode -1");
  EXPECT_EQ(rs.sys.RWORK(1), 7.0);
}

TEST(Gradx, ThreeBlocksOfTheJacobianStates) {
  GradMesh g;
  RunState& rs = g.t.rs;
  for (int i = 1; i <= 5; ++i) rs.elem.XTRNEW(i) = kX[i - 1];
  GRADX(rs, 1, 1);
  expect_block(rs.sys.RWORK, 0, 0.0, 0.0, "block 1");
  expect_block(rs.sys.RWORK, 10, 1e-8, 0.0, "block 2");
  expect_block(rs.sys.RWORK, 20, 0.0, 1e-8, "block 3");
  expect_cleared(rs.sys.RWORK, 31, 3 * rs.NGRWRK, "mode 1");

  // Equal concentrations: block 1 is 0, blocks 2 and 3 are -/+ rho 1e-8 / L
  // times the interface direction (to the rounding of 0.1 + 1e-8).
  rs.elem.XTRNEW(2) = rs.elem.XTRNEW(1);
  GRADX(rs, 1, 1);
  const double step = 3020.0 / 9.0 * 1e-8;
  EXPECT_EQ(rs.sys.RWORK(1), 0.0);
  EXPECT_NEAR(rs.sys.RWORK(11), step, 1e-8 * step);
  EXPECT_NEAR(rs.sys.RWORK(21), -step, 1e-8 * step);
}

TEST(Gradx, OneDimensionPacksOneValuePerConnectionAndBlock) {
  TracerMesh t({3, 2, 1, 0, 1, 1});
  for (int i = 1; i <= 3; ++i) {
    t.element(i, 2.0 * i, 0, 0);
    t.density(i, 1000.0);
    t.rs.elem.XTRNEW(i) = 0.1 * i * i;  // 0.1, 0.4, 0.9
  }
  t.connect(1, 1, 2, 1.0, 1.0);
  t.connect(2, 2, 3, 1.0, 1.0);
  tracer_entry(t.rs);
  t.rs.sys.RWORK.fill(7.0);
  GRADX(t.rs, 1, 1);
  // 1000 * dX / 2 along UNV1 = (-1): blocks at 1, 3 (= NCON + 1) and 5.
  const double want[6] = {-150.0, -250.0, -150.0 + 5e-6, -250.0 + 5e-6, -150.0 - 5e-6,
                          -250.0 - 5e-6};
  for (int p = 1; p <= 6; ++p) EXPECT_NEAR(t.rs.sys.RWORK(p), want[p - 1], 1e-9) << p;
  expect_cleared(t.rs.sys.RWORK, 7, 3 * (2 + 20), "1-D");
}

TEST(Gradx, VersionRecord) {
  GradMesh g;
  GRADX(g.t.rs, 1, 0);
  GRADX(g.t.rs, 1, 1);
  const std::string vers = g.t.rs.files.VERS.contents();
  const std::string line =
      "\n      GRADX    1.00      2 September 1998      Calculate the grad{C} vector along "
      "connections\n";
  EXPECT_TRUE(ends_with(vers, line)) << vers;
  EXPECT_EQ(vers.find(line), vers.size() - line.size());
}

}  // namespace
}  // namespace mirtal::test
