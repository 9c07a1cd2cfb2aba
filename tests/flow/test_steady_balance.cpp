// The water balance of the steady field on a column of three active cells
// above an inactive boundary cell, after an assembly at given pressures: a
// balanced field passes, a source whose water goes nowhere does not, the
// limit lies between the tolerance and ten times it, a field at rest whose
// flows are roundings passes while a genuine trickle does not, and a
// reservoir cell (volume 1e20 or more) is no part of the balance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/multi.h"
#include "flow/steady_balance.h"
#include "flow/test_multi_mesh.h"

namespace mirtal {
namespace {

using flow_test::FlowMesh;
using flow_test::Sizes;
using flow_test::Slots;

// Cells 1..3 and the boundary cell 4, joined 1-2, 2-3, 3-4 (distances 0.5
// and 0.5, area 1): with k 1e-12, mu 1e-3 and rho 1000 a connection carries
// 1e-6 kg/s per pascal of potential difference. One source, in cell `at`.
struct Column : FlowMesh {
  Column() : FlowMesh(Sizes{4, 3, 1, 8, 3, 1, 5}) {
    rs.n.NEL_a = 3;
    rs.n.NOGN = 1;
    for (int i = 1; i <= 3; ++i) connect(i, i, i + 1, 3, 0.5, 0.5, 1.0, 1.0);
    GenerationTable& g = rs.gen;
    g.SOURCE.set(1, "INJ 1");
    g.IGTYPE(1) = 1;
    g.LTAB(1) = 0;
    g.GTABOPT.set(1, " ");
  }
  void source(int at, double rate) {
    rs.gen.IELG(1) = at;
    rs.gen.SRCELM.set(1, rs.elem.ELEM(at));
    rs.gen.GRATE(1) = rate;
  }
  void pressures(const double (&p)[4]) {
    for (int e = 1; e <= 4; ++e) {
      Slots s;
      s.p = p[e - 1];
      set(e, 1, s);
      s.p = p[e - 1] + 1.0;
      set(e, 2, s);
      xinc(e) = 1.0;
    }
  }
  SteadyBalance balance() {
    MULTI(rs, 0, DELFOR);
    return steady_balance(rs);
  }
};

constexpr double kQ = 1.0e-3;  // injected, kg/s: 1000 Pa across each connection

TEST(SteadyBalance, BalancedFieldAndSourcesWhoseWaterStays) {
  struct Case {
    const char* what;
    double p[4];
    double DELFOR;
    bool steady;
    int element;
    double net, through;
  };
  // The same fields with the step factor 1 and 0: the balance is the
  // state's, not the step's.
  const Case cases[] = {
      {"Darcy's profile", {2.03e5, 2.02e5, 2.01e5, 2.0e5}, 1.0, true, 0, 0, 0},
      {"Darcy's profile, step 0", {2.03e5, 2.02e5, 2.01e5, 2.0e5}, 0.0, true, 0, 0, 0},
      // At rest: the injected water goes nowhere.
      {"uniform pressure", {2.0e5, 2.0e5, 2.0e5, 2.0e5}, 1.0, false, 1, kQ, kQ},
      {"uniform pressure, step 0", {2.0e5, 2.0e5, 2.0e5, 2.0e5}, 0.0, false, 1, kQ, kQ},
      // Cell 2 passes on a thousandth of what it gets.
      {"a blocked profile", {2.03e5, 2.02e5, 2.02e5 - 1.0, 2.02e5 - 2.0}, 1.0, false, 2,
       kQ - 1e-6, kQ + 1e-6},
  };
  for (const Case& c : cases) {
    Column t;
    t.source(1, kQ);
    t.DELFOR = c.DELFOR;
    t.pressures(c.p);
    const SteadyBalance b = t.balance();
    EXPECT_EQ(b.steady, c.steady) << c.what;
    EXPECT_EQ(b.element, c.element) << c.what;
    if (c.steady) continue;
    EXPECT_NEAR(b.net, c.net, 1e-12 * kQ) << c.what;
    EXPECT_NEAR(b.through, c.through, 1e-12 * kQ) << c.what;
  }
}

// The source brings (1 + d) times what Darcy's profile carries away: cell 1
// keeps kQ d against kQ (2 + d) through it.
TEST(SteadyBalance, ToleranceOnTheFlowsThroughTheCell) {
  for (double d : {1.0e-7, 1.0e-6, 1.0e-5, 1.0e-4}) {
    Column t;
    t.source(1, kQ * (1.0 + d));
    t.pressures({2.03e5, 2.02e5, 2.01e5, 2.0e5});
    const SteadyBalance b = t.balance();
    const double relative = d / (2.0 + d);
    EXPECT_EQ(b.steady, relative <= kSteadyTolerance) << d;
    if (!b.steady) {
      EXPECT_EQ(b.element, 1) << d;
      EXPECT_NEAR(b.net, kQ * d, 1e-6 * kQ * d) << d;
      EXPECT_NEAR(b.through, kQ * (2.0 + d), 1e-12 * kQ) << d;
    }
  }
}

// A column at rest under gravity: its pressures grow by rho g per metre,
// rounded at 1e5 Pa, so each potential difference is a rounding of 1e-11
// Pa and the cells' net inflows are as large as the flows through them.
// The rounding allowance passes them; a source of 1e-12 kg/s, five decades
// above those roundings, is an imbalance.
TEST(SteadyBalance, FieldAtRestUnderGravity) {
  for (double trickle : {0.0, 1.0e-12}) {
    Column t;
    t.rs.par.GF = 9.80665;
    t.source(2, trickle);
    double p[4];
    for (int e = 1; e <= 4; ++e) p[e - 1] = 1.0e5 + 1000.0 * 9.80665 * (e - 1 + 0.3);
    t.pressures(p);
    const SteadyBalance b = t.balance();
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NE(t.rs.conn.FLO(i), 0.0) << "roundings, not zeros";
      EXPECT_LT(std::fabs(t.rs.conn.FLO(i)), 1e-16);
    }
    EXPECT_EQ(b.steady, trickle == 0.0) << trickle;
    if (!b.steady) {
      EXPECT_EQ(b.element, 2);
      EXPECT_NEAR(b.net, trickle, 1e-3 * trickle);
    }
  }
}

// The injected water ends in cell 3 at rest: an imbalance there, unless the
// cell is a reservoir, whose state the steps hold fixed.
TEST(SteadyBalance, ReservoirCellIsNoPartOfTheBalance) {
  for (double volume : {1.0e19, 1.0e20}) {
    Column t;
    t.source(1, kQ);
    t.rs.elem.VOLUME(3) = volume;
    t.pressures({2.02e5, 2.01e5, 2.0e5, 2.0e5});
    const SteadyBalance b = t.balance();
    EXPECT_EQ(b.steady, volume >= 1.0e20) << volume;
    if (!b.steady) {
      EXPECT_EQ(b.element, 3);
      EXPECT_NEAR(b.net, kQ, 1e-12 * kQ);
    }
  }
}

}  // namespace
}  // namespace mirtal
