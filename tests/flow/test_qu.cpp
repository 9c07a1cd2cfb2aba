// Sinks and sources: every source kind and both table interpolations give
// their rate (GRATEC) and their residual and diagonal terms; a time outside
// its table fails the step at once; the layered deliverability well; the
// table search itself; the debug records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/multi.h"
#include "flow/qu.h"
#include "flow/tables.h"
#include "flow/test_multi_mesh.h"

namespace mirtal {
namespace {

using flow_test::FlowMesh;
using flow_test::lines_of;
using flow_test::Sizes;
using flow_test::Slots;

// A source of rate q adds -kc * q to the residual of element 1: injection of 2 gives -10,
// production of 3 gives +15.
constexpr double kc = 5.0;      // DELFOR/V of element 1
// Divides the difference between the two sets in the diagonal term: 1 - (R2 - R1)/kxi, where R1
// and R2 are the source's residual contributions at set 1 and set 2.
constexpr double kxi = 1.0e-3;  // XINC of element 1

// Three elements (the third inactive), no connections; element 1 has volume 2
// and DELFOR is 10. The table of the first source: times 0, 100, 200, rates
// 1, 3, 7, second column 10, 20, 40.
struct Sources : FlowMesh {
  explicit Sources(int nogn = 2) : FlowMesh(Sizes{3, 1, nogn, 16, 3, 1, 5}) {
    // Only elements 1 and 2 take part in the balance. A source on element 3 is therefore on an
    // inactive element unless a derived fixture raises this count.
    rs.n.NEL_a = 2;
    rs.n.NCON = 0;
    rs.n.NOGN = nogn;
    DELFOR = 10.0;
    rs.elem.VOLUME(1) = 2.0;
    xinc(1) = kxi;
    GenerationTable& g = rs.gen;
    const double t[3] = {0.0, 100.0, 200.0}, r[3] = {1.0, 3.0, 7.0}, h[3] = {10.0, 20.0, 40.0};
    for (int k = 1; k <= 3; ++k) {
      g.GTTIME(k) = t[k - 1];
      g.GTRATE(k) = r[k - 1];
      g.F3(k) = h[k - 1];
    }
    for (int i = 1; i <= nogn; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "SRC%02d", i);
      g.SOURCE.set(i, name);
      // Marker values: a GRATEC still at -77 shows that the source was passed over, a GENTH still
      // at 99 that no enthalpy was written.
      g.GRATEC(i) = -77.0;
      g.GENTH(i) = 99.0;
    }
  }
  // LTAB depends on the kind: for kind 1 a value above 1 is the number of table entries, for kind
  // 3 the number of layers of the well. The last two arguments matter only to the tests on table
  // options.
  void source(int i, int el, int ig, int ltab, double rate, char opt = ' ', int itabst = 0) {
    GenerationTable& g = rs.gen;
    g.IELG(i) = el;
    // The element name is looked up only for a number within 1..NEL, so a source on element 0 does
    // not index the name table out of range; it prints as NONE in the debug records.
    g.SRCELM.set(i, el >= 1 && el <= rs.n.NEL ? rs.elem.ELEM(el) : "NONE ");
    g.IGTYPE(i) = ig;
    g.LTAB(i) = ltab;
    g.GRATE(i) = rate;
    g.GTABOPT.set(i, std::string(1, opt));
    g.ITABST(i) = itabst;
  }
  void step(double sumtim, double deltex) {
    // SUMTIM is the start of the step and SUMTIM + DELTEX its end; both times are looked up in the
    // table.
    rs.step.SUMTIM = sumtim;
    rs.step.DELTEX = deltex;
  }
  // Set 1 is the iterate and set 2 the incremented state. The values of a Slots list run
  // saturation, relative permeability, viscosity, density, enthalpy, pressure.
  void slots(int el, const Slots& s1, const Slots& s2) {
    set(el, 1, s1);
    set(el, 2, s2);
  }
  double RES(int e) const { return rs.prim.RES(e); }
  // Without any source contribution that differs between the sets, this term stays at 1, which is
  // the base value in the expectations below.
  double diag(int e) const { return rs.sys.CO(e); }
  const GenerationTable& g() const { return rs.gen; }
};

TEST(QuRates, GivenInjectionAndIgnoredKinds) {
  // A count of 0, 1 or -1 does not make a table, so GRATE is used as the given constant rate in
  // all three cases.
  for (int ltab : {0, 1, -1}) {
    Sources t;
    t.source(1, 1, 1, ltab, 2.0);
    t.source(2, 1, 2, 0, 1.0e6);  // kind 2 ("HEAT", "COM2", "WATR"): nothing at all
    MULTI(t.rs, 0, t.DELFOR);
    EXPECT_EQ(t.RES(1), -kc * 2.0);
    // A fixed rate is the same in both sets, so its derivative is 0 and the diagonal keeps its
    // base value.
    EXPECT_EQ(t.diag(1), 1.0);
    EXPECT_EQ(t.g().GRATEC(1), 2.0);
    EXPECT_EQ(t.g().GRATEC(2), -77.0);
    EXPECT_EQ(t.g().GRATE(2), 1.0e6);
  }
}

TEST(QuRates, ProductionFlowsWhileTheElementCanDeliver) {
  struct Row {
    const char* name;
    int mop9;
    double kr1, S1, kr2, S2;
    char opt;
    double RES, diag, FF, GENTH;
  };
  // Rate -3 at c = 5: the full production adds 15 to the residual; h of set 2 is 7e4.
  const Row rows[] = {
      {"mobile water in both sets", 0, 0.5, 0.5, 0.5, 0.5, ' ', 15.0, 1.0, 1.0, 7.0e4},
      {"switching on in the incremented set", 0, 0.0, 0.5, 1e-6, 0.5, ' ', 0.0, 1.0 - 15.0 / kxi,
       1.0, 7.0e4},
      {"no relative permeability", 0, 0.0, 0.5, 0.0, 0.5, ' ', 0.0, 1.0, 0.0, 0.0},
      {"MOP(9) = 1: saturation weighted", 1, 0.0, 0.5, 0.0, 0.5, ' ', 15.0, 1.0, 1.0, 7.0e4},
      {"MOP(9) = 1: no water", 1, 0.5, 0.0, 0.5, 0.0, ' ', 0.0, 1.0, 0.0, 0.0},
      {"MOP(9) = 2 never delivers", 2, 0.5, 0.5, 0.5, 0.5, ' ', 0.0, 1.0, 0.0, 0.0},
      {"a table option makes it a fixed sink", 0, 0.0, 0.0, 0.0, 0.0, 'E', 15.0, 1.0, -5.0, 99.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Sources t;
    t.rs.par.MOP(9) = r.mop9;
    t.source(1, 1, 1, 0, -3.0, r.opt);
    // A value that the code does not produce itself. It survives in the row with table option 'E',
    // where the deliverability check is bypassed and neither FF nor GENTH is written.
    t.rs.gen.FF(1) = -5.0;
    // The enthalpies differ between the sets, 6e4 and 7e4, so the expected GENTH tells which set
    // supplied it.
    t.slots(1, {r.S1, r.kr1, 1.0e-3, 1000.0, 6.0e4}, {r.S2, r.kr2, 1.0e-3, 1000.0, 7.0e4});
    MULTI(t.rs, 0, t.DELFOR);
    EXPECT_EQ(t.RES(1), r.RES);
    EXPECT_NEAR(t.diag(1), r.diag, 1e-9);
    // GRATEC is the requested rate in all rows, even in those where the element delivers nothing
    // and the residual stays 0.
    EXPECT_EQ(t.g().GRATEC(1), -3.0);
    EXPECT_EQ(t.g().FF(1), r.FF);
    EXPECT_EQ(t.g().GENTH(1), r.GENTH);
  }
}

// The water each source put into its element at the iterate (kg/s), for the
// balance of the steady field: without the step's factor, so also for a
// step of length 0.
TEST(QuRates, WaterIntoTheElementWithoutTheStepFactor) {
  struct Row {
    const char* name;
    int ig;
    double rate, kr1;
    double inflow;
  };
  // Worked out: 1000/1e-3 = 1e6, times 1e-12 gives 1e-6, times a drawdown of 5e4 gives 0.05 kg/s.
  const double q1 = 1000.0 / 1.0e-3 * 1.0e-12 * (2.0e5 - 1.5e5);  // deliverability at set 1
  const Row rows[] = {
      {"injection", 1, 2.0, 1.0, 2.0},
      {"kind 2 does nothing", 2, 1.0e6, 1.0, 0.0},
      {"production from mobile water", 1, -3.0, 1.0, -3.0},
      {"production from immobile water", 1, -3.0, 0.0, 0.0},
      {"deliverability", 3, 0.0, 1.0, -q1},
      {"volumetric, at the density of the iterate", 4, -2.0e-3, 1.0, -2.0},
  };
  for (const Row& r : rows) {
    // With DELFOR = 0 the factor of the residual vanishes, yet the inflow must be the same as for
    // DELFOR = 10.
    for (double delfor : {10.0, 0.0}) {
      SCOPED_TRACE(std::string(r.name) + (delfor == 0.0 ? ", step 0" : ""));
      Sources t(1);
      t.DELFOR = delfor;
      t.source(1, 1, r.ig, r.ig == 3 ? 1 : 0, r.rate);
      t.rs.gen.PI(1) = 1.0e-12;
      t.rs.gen.PWB(1) = 1.5e5;
      // Kind 4 takes its volumetric rate from GWORK1, because GRATE is overwritten with the mass
      // rate.
      t.rs.gen.GWORK1(1) = r.rate;
      t.x(1) = 2.0e5;
      // Set 2 is slightly denser. A volumetric inflow taken from it would be -2.001 instead of the
      // expected -2, so the row shows that set 1 is used.
      t.slots(1, {1.0, r.kr1, 1.0e-3, 1000.0, 0.0, 2.0e5}, {1.0, r.kr1, 1.0e-3, 1000.5, 0.0, 2.0e5});
      MULTI(t.rs, 0, t.DELFOR);
      // The tolerance is relative, so the rows that expect 0 accept nothing but exactly 0.
      EXPECT_NEAR(t.rs.flow.assembly.source_inflow(1), r.inflow, 1e-15 * std::fabs(r.inflow));
    }
  }
}

// The rate of a step is the mean of the table values at its start and at its end, and the enthalpy
// is averaged likewise when the option asks for the second column.
TEST(QuRates, TabulatedRatesLinearAndStep) {
  struct Row {
    const char* name;
    int mop12;
    double sumtim, deltex;
    char opt;
    double rate, enthalpy;
  };
  // For the step from 50 to 150, linear interpolation gives 2 and 5, mean 3.5; the step form takes
  // the value at the start of each interval, 1 and 3, mean 2. At time 200 the step form still
  // gives 3, since the last interval is the one from 100 to 200 and the final entry 7 is not used.
  const Row rows[] = {
      {"linear", 0, 50.0, 100.0, 'E', (2.0 + 5.0) / 2, (15.0 + 30.0) / 2},
      {"linear, no second column", 0, 50.0, 100.0, ' ', 3.5, 99.0},
      {"linear from the first tabulated time", 0, 0.0, 200.0, 'E', (1.0 + 7.0) / 2, 25.0},
      {"step", 1, 50.0, 100.0, 'E', (1.0 + 3.0) / 2, (10.0 + 20.0) / 2},
      {"step inside one interval", 1, 110.0, 50.0, 'E', 3.0, 20.0},
      {"step at the tabulated times", 1, 100.0, 100.0, 'E', (3.0 + 3.0) / 2, 20.0},
      {"MOP(12) above 1 interpolates as 0 does", 5, 50.0, 100.0, 'E', 3.5, 22.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Sources t;
    t.rs.par.MOP(12) = r.mop12;
    // The rate passed here is 0 and gets replaced: after the assembly GRATE holds the averaged
    // table value.
    t.source(1, 1, 1, 3, 0.0, r.opt);
    t.step(r.sumtim, r.deltex);
    MULTI(t.rs, 0, t.DELFOR);
    EXPECT_EQ(t.rs.step.IFAIL, 0);
    EXPECT_EQ(t.g().GRATE(1), r.rate);
    EXPECT_EQ(t.g().GRATEC(1), r.rate);
    EXPECT_EQ(t.g().GENTH(1), r.enthalpy);
    EXPECT_EQ(t.RES(1), -kc * r.rate);
  }
}

// A failed lookup ends the whole assembly. The markers set below in later sources, connections and
// RERM must therefore come through unchanged.
TEST(QuRates, TimeOutsideTheTableFailsTheStepAtOnce) {
  struct Row {
    const char* name;
    double sumtim, deltex;
    std::vector<std::string> listing;
  };
  // In the first row the start, 150, is inside the table and the end, 250, is not. In the second
  // the start, -5, is already outside, although the end, 5, would be found.
  const Row rows[] = {
      {"end of the step beyond the table",
       150.0,
       100.0,
       {" 0.250000E+03 IS OUTSIDE THE RANGE  ( 0.0000E+00, 0.2000E+03)",
        " AT KCYC =    4 EXCEED GENERATION TIME TABLE AT ELEMENT    EL001 (SOURCE SRC01) -- WILL "
        "REDUCE DELTE"}},
      {"start of the step before it: reported once",
       -5.0,
       10.0,
       {" -.500000E+01 IS OUTSIDE THE RANGE  ( 0.0000E+00, 0.2000E+03)",
        " AT KCYC =    4 EXCEED GENERATION TIME TABLE AT ELEMENT    EL001 (SOURCE SRC01) -- WILL "
        "REDUCE DELTE"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Sources t;
    t.rs.step.KCYC = 4;
    t.source(1, 1, 1, 3, 0.0);
    t.source(2, 2, 1, 0, 6.0);  // after the failing source: not reached
    t.step(r.sumtim, r.deltex);
    // One connection is added so that an assembly which wrongly went on would overwrite the flow
    // of 42.
    t.rs.n.NCON = 1;
    t.connect(1, 1, 2, 1, 0.5, 0.5, 1.0);
    t.rs.conn.FLO(1) = 42.0;
    t.rs.step.RERM = 3.0;
    MULTI(t.rs, 0, t.DELFOR);
    // The lookup itself reports through KTABOK = 0; IFAIL = 3 is what tells the caller that the
    // step failed.
    EXPECT_EQ(t.rs.step.IFAIL, 3);
    EXPECT_EQ(t.rs.flow.table.KTABOK, 0);
    EXPECT_EQ(t.g().GRATEC(1), -77.0);
    EXPECT_EQ(t.g().GRATEC(2), -77.0);
    EXPECT_EQ(t.RES(2), 0.0);
    // The assembly ends after the sources: no connection terms, no RERM.
    EXPECT_EQ(t.rs.conn.FLO(1), 42.0);
    EXPECT_EQ(t.rs.step.RERM, 3.0);
    // Two entries are the diagonals of the two active elements; the connection has added none.
    EXPECT_EQ(t.rs.sys.NZ, 2);
    EXPECT_EQ(lines_of(t.listing()), r.listing);
  }
}

// Deliverability: q = kr*rho/mu * PI * (p - PWB) for each set, the drawdown
// taken from the liquid pressure of the set alone.
TEST(QuDeliverability, ProducesAgainstTheWellBorePressure) {
  Sources t;
  t.rs.gen.PI(1) = 1.0e-12;
  t.rs.gen.PWB(1) = 1.5e5;
  t.source(1, 1, 3, 1, 0.0);
  t.x(1) = 2.0e5;  // the primary variable is the pressure itself: counted once
  // Density and pressure both rise in set 2, so the derivative covers both factors of q.
  t.slots(1, {1.0, 1.0, 1.0e-3, 1000.0, 5.0e4, 2.0e5},
          {1.0, 1.0, 1.0e-3, 1000.0005, 6.0e4, 2.0e5 + kxi});
  MULTI(t.rs, 0, t.DELFOR);
  const double q1 = 1000.0 / 1.0e-3 * 1.0e-12 * (2.0e5 - 1.5e5);
  const double q2 = 1000.0005 / 1.0e-3 * 1.0e-12 * (2.0e5 + kxi - 1.5e5);
  EXPECT_NEAR(t.RES(1), kc * q1, 1e-15 * kc * q1);
  // q2 exceeds q1 by about 2.6e-8, so the diagonal is 1 - 5 * 2.6e-8/1e-3, about 0.99987.
  EXPECT_NEAR(t.diag(1), 1.0 - kc * (q2 - q1) / kxi, 1e-9);
  // GRATE keeps the rate of the set evaluated last, set 2, although the residual above was built
  // with q1.
  EXPECT_NEAR(t.g().GRATE(1), -q2, 1e-15 * q2);
  EXPECT_EQ(t.g().GRATEC(1), t.g().GRATE(1));
  EXPECT_EQ(t.g().FF(1), 1.0);
  EXPECT_EQ(t.g().GENTH(1), 6.0e4);

  // Below the well-bore pressure: nothing.
  Sources u;
  u.rs.gen.PI(1) = 1.0e-12;
  u.rs.gen.PWB(1) = 3.0e5;
  u.source(1, 1, 3, 1, 0.0);
  // The drawdown would be 2e5 - 3e5 = -1e5. It is cut off at 0, so the well does not turn into an
  // injector.
  u.slots(1, {1.0, 1.0, 1.0e-3, 1000.0, 5.0e4, 2.0e5}, {1.0, 1.0, 1.0e-3, 1000.0, 6.0e4, 2.0e5});
  MULTI(u.rs, 0, u.DELFOR);
  EXPECT_EQ(u.RES(1), 0.0);
  EXPECT_EQ(u.diag(1), 1.0);
  EXPECT_EQ(u.g().GRATE(1), 0.0);
  EXPECT_EQ(u.g().GRATEC(1), 0.0);
  EXPECT_EQ(u.g().FF(1), 0.0);
}

TEST(QuDeliverability, VolumetricProductionAtTheDensityOfEachSet) {
  Sources t;
  t.source(1, 1, 4, 0, -2.0e-3);
  t.rs.gen.GWORK1(1) = -2.0e-3;
  t.slots(1, {1.0, 1.0, 1.0e-3, 1000.0}, {1.0, 1.0, 1.0e-3, 1000.5});
  MULTI(t.rs, 0, t.DELFOR);
  // GRATE = rho*GWORK1 per set; the residual takes set 1, the diagonal the difference.
  EXPECT_NEAR(t.RES(1), kc * 1000.0 * 2.0e-3, 1e-12);
  // The densities differ by 0.5, so the diagonal is 1 - 5 * 0.5 * 2e-3/1e-3 = -4.
  EXPECT_NEAR(t.diag(1), 1.0 - kc * 0.5 * 2.0e-3 / kxi, 1e-9);
  EXPECT_NEAR(t.g().GRATEC(1), -1000.5 * 2.0e-3, 1e-12);
  EXPECT_EQ(t.g().FF(1), 1.0);
}

// Three layers on elements 1..3 (all active here), the last carrying the
// reference bottom-hole pressure 2e5; layer thicknesses 2, 4, 6.
struct LayeredWell : Sources {
  explicit LayeredWell(int ltab) : Sources(3) {
    rs.n.NEL_a = 3;
    // Element 3 is active in this fixture and needs a volume, since the source terms are scaled by
    // DELFOR/V.
    rs.elem.VOLUME(3) = 1.0;
    const double rho[3] = {1000.0, 990.0, 980.0}, kr[3] = {0.5, 1.0, 0.25},
                 x[3] = {0.5, 2.0e5, 0.7};
    for (int j = 1; j <= 3; ++j) {
      // The first source carries the number of layers; the sources that follow have LTAB = 1 and
      // belong to its well by their position in the list.
      source(j, j, 3, j == 1 ? ltab : 1, 0.0);
      rs.gen.PI(j) = 1.0e-12 * j;
      rs.gen.GLAYER(j) = 2.0 * j;
      // Marks the layers whose pressure is to be computed. The last one gets its reference value
      // after the loop.
      rs.gen.PWB(j) = -1.0;
      this->x(j) = x[j - 1];
      xinc(j) = 1.0e-3;
      // Both sets are alike, and the pressure of 1e5 lies below the reference pressure, because
      // these tests look at the well-bore profile and not at the flow.
      slots(j, {1.0, kr[j - 1], 1.0e-3, rho[j - 1], 0.0, 1.0e5},
            {1.0, kr[j - 1], 1.0e-3, rho[j - 1], 0.0, 1.0e5});
    }
    rs.gen.PWB(3) = 2.0e5;
  }
};

TEST(QuDeliverability, LayeredWellPressureProfile) {
  const double g = 9.80665;
  // The profile is built from the last source back to the first. Each move adds half the weight of
  // both neighbouring layers: 0.5 * (57663.1 + 38834.3) = 48248.7 gives 248248.7 at layer 2, and
  // another 29223.8 gives 277472.5 at layer 1.
  const double PWB2 = 2.0e5 + 0.5 * (6.0 * g * 980.0 + 4.0 * g * 990.0);
  const double PWB1 = PWB2 + 0.5 * (4.0 * g * 990.0 + 2.0 * g * 1000.0);
  // A count beyond the last source stops at it (this table has room for three).
  for (int ltab : {3, 5, -3}) {
    SCOPED_TRACE(ltab);
    LayeredWell t(ltab);
    MULTI(t.rs, 0, t.DELFOR);
    const GenerationTable& G = t.g();
    EXPECT_NEAR(G.PWB(2), PWB2, 1e-9);
    EXPECT_NEAR(G.PWB(1), PWB1, 1e-9);
    EXPECT_EQ(G.PWB(3), 2.0e5);
    // A layer contributes x * PI * kr/mu, for layer 1 0.5 * 1e-12 * 0.5/1e-3 = 2.5e-10. GWORK5
    // holds the running sum from the first layer on.
    const double c1 = 0.5 * 1.0e-12 * 0.5 / 1.0e-3, c2 = 2.0e5 * 2.0e-12 * 1.0 / 1.0e-3,
                 c3 = 0.7 * 3.0e-12 * 0.25 / 1.0e-3;
    EXPECT_NEAR(G.GWORK5(1), c1, 1e-24);
    EXPECT_NEAR(G.GWORK5(2), c1 + c2, 1e-18);
    EXPECT_NEAR(G.GWORK5(3), c1 + c2 + c3, 1e-18);
    EXPECT_NEAR(G.GWORK2(3), g * 980.0, 1e-9);
    EXPECT_EQ(G.GWORK3(2), 0.0);
    EXPECT_EQ(G.GWORK4(2), 0.0);
  }
  // Later iterations of the step keep the profile.
  LayeredWell t(3);
  // The profile is computed in the first iteration only; later on the markers of -1 stay where
  // they are.
  t.rs.step.ITER = 2;
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_EQ(t.g().PWB(1), -1.0);
  EXPECT_EQ(t.g().PWB(2), -1.0);
}

TEST(QuDeliverability, LayerWithoutMobilityHasTheDensityGradient) {
  LayeredWell t(3);
  // With kr = 0 the running sum at layer 1 is 0, so it cannot serve as a divisor for a
  // mobility-weighted density. The gradient must still be that of the layer's own density,
  // 9806.65.
  t.slots(1, {1.0, 0.0, 1.0e-3, 1000.0, 0.0, 1.0e5}, {1.0, 0.0, 1.0e-3, 1000.0, 0.0, 1.0e5});
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_EQ(t.g().GWORK5(1), 0.0);
  EXPECT_NEAR(t.g().GWORK2(1), 9.80665 * 1000.0, 1e-9);
  const double PWB2 = 2.0e5 + 0.5 * (6.0 * 9.80665 * 980.0 + 4.0 * 9.80665 * 990.0);
  EXPECT_NEAR(t.g().PWB(1), PWB2 + 0.5 * (4.0 * 9.80665 * 990.0 + 2.0 * 9.80665 * 1000.0), 1e-9);
}

TEST(QuListing, DebugRecordsAndSkippedSources) {
  Sources t(3);
  // Turns on the debug records of the source terms, which the expected listing spells out.
  t.rs.par.MOP(4) = 7;
  t.rs.gen.PI(1) = 1.0e-12;
  t.rs.gen.PWB(1) = 1.5e5;
  t.source(1, 1, 3, 1, 0.0);
  t.source(2, 3, 1, 0, 4.0);  // on an inactive element
  t.source(3, 0, 1, 0, 4.0);  // on no element
  t.slots(1, {1.0, 1.0, 1.0e-3, 1000.0, 0.0, 2.0e5}, {1.0, 1.0, 1.0e-3, 1000.0, 0.0, 2.0e5 + kxi});
  MULTI(t.rs, 0, t.DELFOR);
  EXPECT_EQ(t.RES(2), 0.0);
  EXPECT_EQ(t.g().GRATEC(2), -77.0);
  // Source 1 shows the rate of 0.05 and, divided by the density of 1000, a volume rate of 5e-5.
  // The two skipped sources are still listed, with their given rate of 4 and the marker enthalpy
  // of 99.
  const std::vector<std::string> want = {
      "",
      " QQQQQQQQQQ SUBROUTINE QU QQQQQQQQQQQQQQQQQQQQ  --- [KCYC,ITER] = [   1,  1]",
      " M= 1 NP=1 K=0.100000E+01 VIS=0.100000E-02 D=0.100000E+04 FF=0.500000E-01 "
      "VOLR=0.500000E-04 FFS=0.500000E-01 DELP=0.500000E+05",
      " M= 2 NP=1 K=0.100000E+01 VIS=0.100000E-02 D=0.100000E+04 FF=0.500000E-01 "
      "VOLR=0.500000E-04 FFS=0.500000E-01 DELP=0.500000E+05",
      "    AMG = 0.000000E+00   AMW = 0.000000E+00  AMO = 0.000000E+00  PWBN = 0.150000E+06",
      " ELEMENT EL001   SOURCE SRC01   ---   FLOW RATE = -.500000E-01   SPECIFIC ENTHALPY = "
      "0.000000E+00",
      " FNP1 = 0.000000E+00   FNP2 = 0.100000E+01   FNP3 = 0.000000E+00   FNP4 = ",
      " ELEMENT EL003   SOURCE SRC02   ---   FLOW RATE = 0.400000E+01   SPECIFIC ENTHALPY = "
      "0.990000E+02",
      " FNP1 = 0.000000E+00   FNP2 = 0.000000E+00   FNP3 = 0.000000E+00   FNP4 = ",
      " ELEMENT NONE    SOURCE SRC03   ---   FLOW RATE = 0.400000E+01   SPECIFIC ENTHALPY = "
      "0.990000E+02",
      " FNP1 = 0.000000E+00   FNP2 = 0.000000E+00   FNP3 = 0.000000E+00   FNP4 = ",
  };
  EXPECT_EQ(lines_of(t.listing()), want);
}

// Interval by a plain scan: the last k < n with t(k) <= T.
int scan(const std::vector<double>& t, double T) {
  // k counts from 1 but the vector from 0, so t[k] is the upper end of interval k. For {0, 10,
  // 20}, T = 10 gives 2, and T = 20 also gives 2 because k stops at n - 1.
  int k = 1;
  while (k + 1 < int(t.size()) && t[k] <= T) ++k;
  return k;
}

TEST(TableSearch, LocatesTheIntervalLikeAScan) {
  const std::vector<std::vector<double>> tables = {{0.0, 10.0},
                                                   {0.0, 10.0, 20.0},
                                                   {0.0, 10.0, 20.0, 30.0, 40.0},
                                                   {-5.0, 1.0, 2.0, 3.5, 8.0, 13.0, 21.0, 34.0}};
  for (const auto& tab : tables) {
    const int n = int(tab.size());
    // The offset places the table at entries o + 1 and up; KTAB is still counted from the table's
    // own first entry.
    for (int64_t o : {0, 3}) {
      Sources t;
      for (int k = 1; k <= n; ++k) t.rs.gen.GTTIME(o + k) = tab[k - 1];
      std::vector<double> probes;
      for (int k = 0; k < n; ++k) {
        probes.push_back(tab[k]);
        // Midpoints test the inside of each interval, the tabulated times themselves the rule for
        // ties.
        if (k + 1 < n) probes.push_back(0.5 * (tab[k] + tab[k + 1]));
      }
      for (double T : probes) {
        TableSearch& ts = t.rs.flow.table;
        ts.TTAB = T;
        ts.NTAB = n;
        // A successful search leaves KTABOK as it was, so the caller has to set it to a non-zero
        // value beforehand.
        ts.KTABOK = 16;
        FINDL(t.rs, o);
        EXPECT_EQ(ts.KTAB, scan(tab, T)) << "n " << n << " T " << T;
        EXPECT_EQ(ts.KTABOK, 16);
      }
    }
  }
}

TEST(TableSearch, OutsideTheTableKeepsTheInterval) {
  Sources t;
  TableSearch& ts = t.rs.flow.table;
  for (double T : {-1.0, 200.5}) {
    ts.TTAB = T;
    ts.NTAB = 3;
    // No interval of a three-entry table has this number, so an unwanted write to KTAB would show.
    ts.KTAB = 9;
    ts.KTABOK = 16;
    FINDL(t.rs, 0);
    EXPECT_EQ(ts.KTAB, 9);
    EXPECT_EQ(ts.KTABOK, 0);
  }
  EXPECT_EQ(
      lines_of(t.listing()),
      (std::vector<std::string>{" -.100000E+01 IS OUTSIDE THE RANGE  ( 0.0000E+00, 0.2000E+03)",
                                " 0.200500E+03 IS OUTSIDE THE RANGE  ( 0.0000E+00, 0.2000E+03)"}));
}

TEST(TableSearch, InterpolationOfRatesAndOfAnotherColumn) {
  Sources t;
  GenerationTable& g = t.rs.gen;
  TableSearch& ts = t.rs.flow.table;
  // A column of its own at offset 8, read between the times of the table at 0.
  g.F3(9) = -1.0;
  g.F3(10) = 1.0;
  g.F3(11) = 5.0;
  ts.TTAB = 175.0;
  ts.NTAB = 3;
  FINDL(t.rs, 0);
  ASSERT_EQ(ts.KTAB, 2);
  double r = 0.0, h = 0.0;
  QINTER(t.rs, r, 0);
  // The first offset is that of the column to read, the second that of the times. The column goes
  // from 1 to 5 over the interval 100 to 200, so 175 gives 4.
  HINTER(t.rs, h, 8, 0);
  EXPECT_EQ(r, 3.0 + 75.0 * 4.0 / 100.0);
  EXPECT_EQ(h, 1.0 + 75.0 * 4.0 / 100.0);
  // A step in the table (two equal times) takes the value at its start.
  g.GTTIME(4) = 0.0;
  g.GTTIME(5) = 10.0;
  g.GTTIME(6) = 10.0;
  g.GTTIME(7) = 20.0;
  g.GTRATE(5) = 1.0;
  g.GTRATE(6) = 5.0;
  ts.TTAB = 10.0;
  ts.NTAB = 4;
  FINDL(t.rs, 3);
  // Interval 2 runs from 10 to 10, where a slope would divide by 0. The plain scan above would
  // return 3 here, so it does not describe tables with equal times.
  ASSERT_EQ(ts.KTAB, 2);
  QINTER(t.rs, r, 3);
  EXPECT_EQ(r, 1.0);
  // Each routine writes its version record once.
  QINTER(t.rs, r, 0);
  QU(t.rs, t.DELFOR);
  QU(t.rs, t.DELFOR);
  // The records stand in the order of the first calls; the repeated calls of FINDL, QINTER and QU
  // add none.
  EXPECT_EQ(t.rs.files.VERS.contents(),
            "      FINDL    1.0      22 JANUARY   1990      INTERPOLATE FROM A TABLE OF "
            "TIME-DEPENDENT DATA\n"
            "      QINTER   1.0      22 JANUARY   1990      PERFORM LINEAR INTERPOLATION\n"
            "      HINTER   1.0      22 JANUARY   1990      PERFORM LINEAR INTERPOLATION\n"
            "      QU       1.0      22 JANUARY   1990      ASSEMBLE ALL SOURCE AND SINK TERMS\n");
}

}  // namespace
}  // namespace mirtal
