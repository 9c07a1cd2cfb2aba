// Laplace-space gradient coefficients against values worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "laplace/lgradx.h"
#include "support/tracer_mesh.h"
#include "tracer/neighbour_index.h"

namespace mirtal::test {
namespace {

// With one connection along one direction, every factor is exactly representable, so the two
// coefficients can be compared with strict equality.
TEST(Lgradx, StraightConnection) {
  TracerMesh t({2, 1, 1, 0, 1, 1});
  t.element(1, 1.0, 0, 0);
  t.element(2, 0.0, 0, 0);
  t.connect(1, 1, 2, 0.5, 0.5);
  t.density(1, 1000.0);
  t.density(2, 1002.0);
  tracer_entry(t.rs);  // UNV1 = (1), UNV2 = (-1)
  // A nonzero fill separates entries that LGRADX clears from those it never touches: zeros must
  // run through 2 * (1 + 20) = 42, and entry 43 must still hold 7.
  t.rs.sys.RWORK.fill(7.0);
  LGRADX(t.rs, 1);
  // K = -(1000 + 1002) * 0.5 / 1.
  EXPECT_EQ(t.rs.sys.RWORK(1), -1001.0);
  EXPECT_EQ(t.rs.sys.RWORK(2), 1001.0);
  for (int p = 3; p <= 2 * (1 + 20); ++p) EXPECT_EQ(t.rs.sys.RWORK(p), 0.0) << p;
  EXPECT_EQ(t.rs.sys.RWORK(2 * (1 + 20) + 1), 7.0);
}

TEST(Lgradx, ThreeDimensionsAndTheConnectionsLeftOut) {
  // Connection 1 from element 2 at (1,2,2) to element 1 at the origin;
  // 2 names no second element; 3 joins the two inactive elements.
  TracerMesh t({4, 3, 3, 0, 1, 1});
  t.element(1, 0, 0, 0);
  t.element(2, 1, 2, 2);
  t.element(3, 5, 0, 0);
  t.element(4, 6, 0, 0);
  // Limits the active elements to 1 and 2, so connection 3 has both ends outside the range.
  t.rs.n.NEL_a = 2;
  t.connect(1, 2, 1, 1.0, 2.0);
  t.connect(2, 1, 0);
  t.connect(3, 3, 4);
  const double rho[4] = {990, 1010, 1000, 1000};
  for (int i = 1; i <= 4; ++i) t.density(i, rho[i - 1]);
  // Has to follow the geometry and connections, since the unit vectors are derived from them.
  tracer_entry(t.rs);
  t.rs.sys.RWORK.fill(7.0);
  LGRADX(t.rs, 1);
  // K = -2000 * 0.5 / 3; UNV1 = (1, 2, 2)/3, UNV2 its opposite.
  const double K = -1000.0 / 3.0;
  const double u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  const int64_t ncon = 3;
  for (int d = 1; d <= 3; ++d) {
    EXPECT_DOUBLE_EQ(t.rs.sys.RWORK(1 + (d - 1) * ncon), K * u[d - 1]) << d;
    // The second element's block starts right after the first's 3 * ncon entries, with directions
    // ncon apart: connection 1 fills 1, 4, 7 and then 10, 13, 16.
    EXPECT_DOUBLE_EQ(t.rs.sys.RWORK(3 * ncon + 1 + (d - 1) * ncon), -K * u[d - 1]) << d;
    for (int c = 2; c <= 3; ++c) {
      EXPECT_EQ(t.rs.sys.RWORK(c + (d - 1) * ncon), 0.0) << c << "," << d;
      EXPECT_EQ(t.rs.sys.RWORK(3 * ncon + c + (d - 1) * ncon), 0.0) << c << "," << d;
    }
  }
  // The spare 2 * 20 entries behind both blocks are cleared too, here 19 to 58.
  for (int64_t p = 6 * ncon + 1; p <= 2 * (3 * ncon + 20); ++p) EXPECT_EQ(t.rs.sys.RWORK(p), 0.0) << p;
  EXPECT_EQ(t.rs.sys.RWORK(2 * (3 * ncon + 20) + 1), 7.0);
}

TEST(Lgradx, NoActiveDirectionOnlyClears) {
  TracerMesh t({2, 1, 0, 0, 1, 1});
  t.connect(1, 1, 2);
  t.density(1, 1000.0);
  t.density(2, 1000.0);
  t.rs.sys.RWORK.fill(7.0);
  LGRADX(t.rs, 1);
  // With zero directions the cleared length shrinks to 2 * (0 + 20) = 40, although the connection
  // joins two elements with nonzero density.
  for (int p = 1; p <= 40; ++p) EXPECT_EQ(t.rs.sys.RWORK(p), 0.0) << p;
  EXPECT_EQ(t.rs.sys.RWORK(41), 7.0);
  EXPECT_EQ(t.rs.files.VERS.contents(),
            "\n      LGRADX   1.00      2 September 1998      Calculate the grad{Psi} vector "
            "contributions along connections (Laplace space)\n");
}

}  // namespace
}  // namespace mirtal::test
