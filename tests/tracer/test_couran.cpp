// Tracer step limits against min over the connections of |(DEL1 + DEL2)
// COURAN / VEL| and HLFRAC THALF, worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "support/tracer_mesh.h"
#include "tracer/couran.h"

namespace mirtal::test {
namespace {

// One connection with DEL1 + DEL2 = 2 m, Courant number 0.5: a Courant step
// of 1e5 s at 1e-5 m/s.
struct OneLink {
  TracerMesh t;
  explicit OneLink(int ntracer = 2) : t({2, 1, 3, 0, 1, ntracer}) {
    t.connect(1, 1, 2, 0.8, 1.2);
    RunState& rs = t.rs;
    rs.conn.VEL(1) = 1.0e-5;
    rs.trc.COURAN = 0.5;
    rs.trc.HLFRAC = 0.1;
    rs.step.KCYC = 1;
    for (int n = 1; n <= ntracer; ++n) {
      rs.tr.THALF(n) = 1.0e10;  // HLFRAC THALF = 1e9 s
      rs.tr.DTMAX(n) = 123.0;
    }
  }
};

TEST(Couran, OneTracerFromTheConnectionsTheHalfLifeAndTheLargestStep) {
  struct Case {
    const char* name;
    double DELTMX, VEL, THALF, DTMAX;
  };
  const Case cases[] = {
      {"Courant step", 0.0, 1.0e-5, 1.0e10, 1.0e5},
      {"largest flow step", 5.0e4, 1.0e-5, 1.0e10, 5.0e4},
      {"negative velocity", 0.0, -1.0e-5, 1.0e10, 1.0e5},
      {"half-life", 0.0, 1.0e-5, 4.0e5, 4.0e4},
      {"no decay: the connections only", 0.0, 1.0e-5, 1.0e50, 1.0e5},
      {"no decay, largest flow step", 5.0e4, 1.0e-5, 1.0e50, 5.0e4},
      {"no flow", 0.0, 0.0, 1.0e50, 1.0e30},
  };
  for (const Case& c : cases) {
    OneLink k;
    RunState& rs = k.t.rs;
    rs.par.DELTMX = c.DELTMX;
    rs.conn.VEL(1) = c.VEL;
    rs.tr.THALF(2) = c.THALF;
    rs.step.KCYC = 7;  // mode 2 computes in any step
    COURAN_DTMAX(rs, 0, 2, 2);
    EXPECT_DOUBLE_EQ(rs.tr.DTMAX(2), c.DTMAX) << c.name;
    EXPECT_EQ(rs.tr.DTMAX(1), 123.0) << c.name;
  }
}

TEST(Couran, FirstStepSetsEveryTracerLaterStepsNone) {
  OneLink k(3);
  RunState& rs = k.t.rs;
  rs.tr.THALF(2) = 4.0e5;
  rs.tr.TRTYPE.set(3, "SI");
  COURAN_DTMAX(rs, 0, 1, 1);
  EXPECT_DOUBLE_EQ(rs.tr.DTMAX(1), 1.0e5);
  EXPECT_DOUBLE_EQ(rs.tr.DTMAX(2), 4.0e4);
  EXPECT_EQ(rs.tr.DTMAX(3), 123.0);  // carried by its colloid's steps

  // After the first step, with the flow transient, the limits stand.
  rs.step.KCYC = 2;
  rs.conn.VEL(1) = 1.0;
  for (int n = 1; n <= 3; ++n) rs.tr.DTMAX(n) = 10.0 * n;
  COURAN_DTMAX(rs, 0, 1, 1);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(rs.tr.DTMAX(n), 10.0 * n) << n;

  // The first step of a run restarted from a saved state, whose step count
  // goes on: no limits are known yet, and they are set as in a first step.
  rs.step.KCYC = 12;
  rs.step.KC = 1;
  rs.conn.VEL(1) = 1.0e-5;
  COURAN_DTMAX(rs, 0, 1, 1);
  EXPECT_DOUBLE_EQ(rs.tr.DTMAX(1), 1.0e5);
  EXPECT_DOUBLE_EQ(rs.tr.DTMAX(2), 4.0e4);
  EXPECT_EQ(rs.tr.DTMAX(3), 30.0);
}

TEST(Couran, CommonMinimumOnRequestOrForASteadyFlow) {
  struct Case {
    const char* name;
    int flag, mode, KCYC;
    const char* FLOWFI;
  };
  const Case cases[] = {
      {"flag, first step", 1, 1, 1, "transi"},
      {"flag, later step", 1, 1, 5, "transi"},
      {"steady flow, one tracer", 0, 2, 5, "steady"},
  };
  for (const Case& c : cases) {
    OneLink k(3);
    RunState& rs = k.t.rs;
    rs.step.KCYC = c.KCYC;
    rs.trc.FLOWFI = c.FLOWFI;
    rs.tr.TRTYPE.set(3, "SI");
    rs.tr.DTMAX(1) = 9.0e4;
    rs.tr.DTMAX(2) = 7.0e4;
    rs.tr.DTMAX(3) = 1.0;  // not counted
    if (c.KCYC == 1) rs.tr.THALF(2) = 6.0e5;  // first step: 1e5 and 6e4
    COURAN_DTMAX(rs, c.flag, c.mode, 1);      // later mode 2: tracer 1 gets 1e5
    const double m = c.KCYC == 1 ? 6.0e4 : 7.0e4;
    for (int n = 1; n <= 3; ++n) EXPECT_DOUBLE_EQ(rs.tr.DTMAX(n), m) << c.name << " tracer " << n;
  }
}

// Elements 1-4 active, 5 and 6 inactive; the changes of the last sub-step
// 1.0, 0.04, 0.049, -0.05, 0, 0 with the largest 1.0. Courant steps:
//   1 (1,2): 2*0.5/1e-5  = 1e5     (element 1 changed)
//   2 (2,3): 1*0.5/1e-4  = 5e3     (neither end changed 5 %)
//   3 (3,4): 2*0.5/4e-5  = 2.5e4   (element 4 changed 5 % exactly)
//   4 (5,6): 2*0.5/1     = 1       (two inactive elements: none)
//   5 (4,0): 2*0.5/1     = 1       (element number 0: none)
//   6 (4,5): 4*0.5/1e-5  = 2e5
struct Line {
  TracerMesh t;
  Line() : t({6, 6, 1, 0, 1, 1}) {
    RunState& rs = t.rs;
    rs.n.NEL_a = 4;
    const int ends[6][2] = {{1, 2}, {2, 3}, {3, 4}, {5, 6}, {4, 0}, {4, 5}};
    const double del[6] = {1.0, 0.5, 1.0, 1.0, 1.0, 2.0};
    const double vel[6] = {1e-5, 1e-4, -4e-5, 1.0, 1.0, 1e-5};
    for (int j = 1; j <= 6; ++j) {
      t.connect(j, ends[j - 1][0], ends[j - 1][1], del[j - 1], del[j - 1]);
      rs.conn.VEL(j) = vel[j - 1];
    }
    const double dx[6] = {1.0, 0.04, 0.049, -0.05, 0.0, 0.0};
    for (int i = 1; i <= 6; ++i) rs.elem.DXTR(i) = dx[i - 1];
    rs.tr.DXTMAX(1) = 1.0;
    rs.tr.THALF(1) = 1.0e50;
    rs.trc.COURAN = 0.5;
    rs.trc.HLFRAC = 0.1;
    rs.step.KCYC = 3;
  }
};

TEST(Couran, LaterStepsCountTheConnectionsWhereTheTracerMoved) {
  Line l;
  RunState& rs = l.t.rs;
  COURAN_DTMAX(rs, 0, 2, 1);
  EXPECT_DOUBLE_EQ(rs.tr.DTMAX(1), 2.5e4);

  // A tracer that did not move: every qualifying connection.
  rs.tr.DXTMAX(1) = 1.0e-21;
  COURAN_DTMAX(rs, 0, 2, 1);
  EXPECT_DOUBLE_EQ(rs.tr.DTMAX(1), 5.0e3);
}

TEST(Couran, FirstStepCountsEveryQualifyingConnection) {
  Line l;
  RunState& rs = l.t.rs;
  rs.step.KCYC = 0;  // a step not yet counted is a first step
  COURAN_DTMAX(rs, 0, 1, 1);
  EXPECT_DOUBLE_EQ(rs.tr.DTMAX(1), 5.0e3);
}

TEST(Couran, VersionRecord) {
  OneLink k;
  COURAN_DTMAX(k.t.rs, 0, 1, 1);
  COURAN_DTMAX(k.t.rs, 0, 2, 1);
  EXPECT_EQ(k.t.rs.files.VERS.contents(),
            lines({"", "      COURAN   1.00     12 September 1998      Routine for MAX{Dt_t} from "
                       "Peclet & Courant numbers and half-lives"}));
}

}  // namespace
}  // namespace mirtal::test
