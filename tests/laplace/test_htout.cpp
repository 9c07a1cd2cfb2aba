// The De Hoog intermediate printouts against records built by hand from
// their layouts: the element values they take from the executive's blocks,
// the warning for times the window cannot show, the injected fractions of
// the sources inverted at the local time against the closed-form inverse of
// their transforms, the connection fluxes against the flux formulas
// evaluated in the test, and the solute carried on a colloid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laplace/htout.h"
#include "support/printout_state.h"

namespace mirtal::test {
namespace {

using Outcome = IntermediatePrintout::Outcome;

const std::string kStars130(130, '*');
const std::string kSide130 = "*" + blanks(128) + "*";
const std::vector<std::string> kClosing = {"", rep("=>", 65), ""};
const std::vector<std::string> kGap = {"", " ", ""};

void append(std::vector<std::string>& v, const std::vector<std::string>& w) {
  v.insert(v.end(), w.begin(), w.end());
}

std::vector<std::string> box(int n, const std::string& name, char kind, int ntrdlt, int nitert,
                             double tau, double t) {
  std::string line = "*";
  line = at(line, 4,
            "Tracer #" + iw(n, 2) + ": " + name + "(" + kind + ")" + "  NTRDLT =" + iw(ntrdlt, 5) +
                "  NITERT =" + iw(nitert, 5) + "  Dt_t =" + E(tau, 14, 7) + " sec" +
                "  Time_t =" + E(t, 14, 7) + " sec (" + E(t / 86400.0, 12, 5) + " days)");
  line = at(line, 130, "*");
  return {"",        "",        kStars130,
          kSide130,  at(at("*", 47, "T R A C E R    D I S T R I B U T I O N"), 130, "*"),
          kSide130,  line,      kSide130,
          kStars130, "",        ""};
}

std::vector<std::string> warning(double t, double steady) {
  const std::string row = rep("WARNING-", 17);
  return {"",
          "",
          row,
          "",
          at("", 16,
             "The requested printout time t =" + E(t, 12, 5) +
                 " s is less than the time to steady state t =" + E(steady, 15, 8) + " s"),
          "",
          at("", 23,
             "The DeHoog inversion is not carried out at this time as the results would be "
             "meaningless"),
          "",
          at("", 39, "       S I M U L A T I O N   C O N T I N U E S"),
          "",
          row};
}

std::string element_row(int width, const std::string& name, int e, double xr, double x, int m1,
                        double a1, int m2, double a2) {
  const std::string head = width == 8 ? name + " " + iw(e, 6) : at("", 3, name) + "  " + iw(e, 6);
  return head + blanks(4) + E(xr, 15, 8) + blanks(3) + E(x, 15, 8) + blanks(3) + "(" +
         std::to_string(m1) + ")" + E(a1, 15, 8) + blanks(2) + "(" + std::to_string(m2) + ")" +
         E(a2, 15, 8) + blanks(3) + E(a1 + a2, 15, 8);
}

std::string connection_row(const std::string& n1, const std::string& n2, int c,
                           std::initializer_list<double> v) {
  std::string r = at("", 11, n1) + "  " + n2 + " " + iw(c, 7);
  for (double x : v) r += "  " + E(x, 14, 7);
  return r;
}

// A solute (or colloid) in its second window [100, 200] with the print
// fractions 0.375, 0.75 and 1: t_1 = 75 lies before the window, t_2 = 150
// at the local time 50. Elements 1..3 active (rocks 1, 2, 1), element 4 an
// inactive boundary element of rock 2.
struct Window {
  PrintoutState p;
  int width;
  std::vector<std::string> names;
  static PrintoutSizes sizes(int width, int nogn = 0) {
    PrintoutSizes z;
    z.nel = 4, z.nel_a = 3, z.ncon = 3, z.nogn = nogn, z.nrock = 2, z.ntr = 1;
    z.name_width = width, z.nitr = 10, z.nfract = 3;
    return z;
  }
  explicit Window(const std::string& kind = "SO", int w = 5, int nogn = 0) : p(sizes(w, nogn)), width(w) {
    names = w == 8 ? std::vector<std::string>{"ZONE0001", "ZONE0002", "ZONE0003", "BOUND004"}
                   : std::vector<std::string>{"A   1", "B   2", "A   3", "C   4"};
    const int rocks[4] = {1, 2, 1, 2};
    for (int e = 1; e <= 4; ++e) p.element(e, names[e - 1], rocks[e - 1], e <= 3 ? 1.0 : 0.0);
    p.tracer(1, "Sol 1", kind, 4.0e-3);
    auto& T = p.rs.tr;
    T.NTRDLT(1) = 2, T.NITERT(1) = 2, T.Dt_t(1) = 100.0, T.Time_t(1) = 200.0;
    auto& F = p.rs.par.FRPRNT;
    F(1) = 0.375, F(2) = 0.75, F(3) = 1.0;
    p.rs.step.TSTEDY = 0.0;
    p.rs.rt.NSORTP(1, 1, 1) = 1, p.rs.rt.NSORTP(1, 1, 2) = 4, p.rs.rt.NSORTP(2, 1, 1) = 2;
    IntermediateValues& v = intermediate_values(p.rs);
    for (int e = 1; e <= 4; ++e) {
      for (int j = 1; j <= 2; ++j) {
        v.dissolved(e, j) = 1.0e-3 * e + 1.0e-4 * j;
        v.primary(e, j) = 2.0e-2 * e + 1.0e-3 * j;
        v.secondary(e, j) = 5.0e-3 * e + 1.0e-4 * j;
      }
      // The state at the window's end, shown where nothing was inverted.
      p.rs.et.XTR(e, 1) = 9.0e-3;
      p.rs.et.SORB1(e, 1) = 8.0e-2;
      p.rs.et.SORB2(e, 1) = 7.0e-2;
    }
  }
};

struct KindAndWidth {
  const char* kind;
  int width;
};

class IntermediateTables : public ::testing::TestWithParam<KindAndWidth> {};

TEST_P(IntermediateTables, ElementValuesListingAndTimeSeries) {
  const KindAndWidth k = GetParam();
  Window w(k.kind, k.width);
  w.p.rs.par.MOP(22) = 9;
  w.p.open_plots();
  const IntermediatePrintout r = HTOUT(w.p.rs, 1, 2);
  EXPECT_EQ(r.outcome, Outcome::printed);
  EXPECT_EQ(r.t, 150.0);

  std::vector<std::string> want = box(1, "Sol 1", k.kind[0], 2, 2, 50.0, 150.0);
  const bool solute = k.kind[0] == 'S';
  const std::string lead = k.width == 8 ? "ELEMENT   INDEX         X/X_Ref      MASS FRACTION X"
                                        : " ELEMENT   INDEX       X/X_Ref      MASS FRACTION X";
  want.push_back(solute ? lead + blanks(5) + "SORBED-Primary" + blanks(5) + "SORBED-Secondary" +
                              blanks(6) + "SORBED-Total"
                        : lead + blanks(4) + "FILTERED-Primary" + blanks(3) +
                              "FILTERED-Secondary" + blanks(4) + "FILTERED-Total");
  append(want, {at("", 38, "(kg/kg of H20)" + blanks(9) + "(kg/m^3)" + blanks(12) + "(kg/m^3)" +
                               blanks(12) + "(kg/m^3)"),
                ""});
  std::vector<std::string> plot = {"TIME = " + E(150.0, 15, 8)};
  // Output 2 of the blocks for the active elements; rock 2 has no secondary
  // model, so its secondary value shows as 0; the inactive element keeps
  // the window's end state.
  const int m1[4] = {1, 2, 1, 2}, m2[4] = {4, 0, 4, 0};
  for (int e = 1; e <= 4; ++e) {
    double X = 1.0e-3 * e + 2.0e-4, A1 = 2.0e-2 * e + 2.0e-3, A2 = 5.0e-3 * e + 2.0e-4;
    if (m2[e - 1] == 0) A2 = 0.0;
    if (e == 4) X = 9.0e-3, A1 = 8.0e-2, A2 = 7.0e-2;
    want.push_back(element_row(k.width, w.names[e - 1], e, X / 4.0e-3, X, m1[e - 1], A1, m2[e - 1], A2));
    EXPECT_EQ(w.p.rs.elem.DXTR(e), X) << e;
    EXPECT_EQ(w.p.rs.lap.SORB1PRT(e), A1) << e;
    EXPECT_EQ(w.p.rs.lap.SORB2PRT(e), A2) << e;
    if (e <= 3) {
      const std::string& n = w.names[e - 1];
      plot.push_back(blanks(8 - static_cast<int>(n.size())) + n + " " + iw(e, 6) + blanks(4) +
                     E(X / 4.0e-3, 15, 8) + " " + E(X, 15, 8) + " " + E(A1, 15, 8) + " " +
                     E(A2, 15, 8) + " " + E(A1 + A2, 15, 8));
    }
  }
  append(want, kClosing);
  append(plot, kGap);
  expect_records(w.p.listing_lines(), want);
  expect_records(lines_of(w.p.plot(1)), plot);
  EXPECT_EQ(w.p.vers(),
            "\n      HTOUT    1.20     14       May 2013      PRINT TRACER RESULTS FOR ELEMENTS AND "
            "CONNECTIONSAT INTERMEDIATE TIMES\n" +
                blanks(47) + "- DeHOOG LT FORMULATION\n");
}

INSTANTIATE_TEST_SUITE_P(KindsAndNameWidths, IntermediateTables,
                         ::testing::Values(KindAndWidth{"SO", 5}, KindAndWidth{"SO", 8},
                                           KindAndWidth{"TC", 5}, KindAndWidth{"TC", 8}));

// Inactive elements take the inverted values where the executive inverted
// them: decaying boundary elements of a decaying tracer or of the daughter
// of one.
struct BoundaryCase {
  const char* boundb;
  const char* ibound;
  const char* role;
  double lambda, parent_lambda;
  bool inverted;
};

class InvertedBoundaryElements : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(InvertedBoundaryElements, ByBoundaryOptionCodeAndDecay) {
  const BoundaryCase k = GetParam();
  PrintoutSizes z;
  z.nel = 2, z.nel_a = 1, z.ncon = 1, z.ntr = 2;
  PrintoutState p(z);
  p.rs.trc.BoundB = k.boundb;
  p.rs.elem.IBOUND.set(2, k.ibound);
  p.rs.tr.PCTYPE.set(2, k.role);
  p.rs.tr.ALAMDA(2) = k.lambda;
  p.rs.tr.ALAMDA(1) = k.parent_lambda;
  EXPECT_EQ(inverted_boundary_element(p.rs, 2, 2), k.inverted)
      << k.boundb << " " << k.ibound << " " << k.role;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvertedBoundaryElements,
    ::testing::Values(BoundaryCase{"DT", "C", "P", 1e-9, 0.0, true},
                      BoundaryCase{"DT", "C", "P", 1e-21, 0.0, false},
                      BoundaryCase{"CT", "D", "P", 1e-9, 0.0, false},
                      BoundaryCase{"VS", "D", "P", 1e-9, 0.0, true},
                      BoundaryCase{"V2", "C", "P", 1e-9, 0.0, false},
                      BoundaryCase{"DT", "C", "D", 0.0, 1e-9, true},
                      BoundaryCase{"DT", "C", "D", 1e-9, 0.0, false},
                      BoundaryCase{"DT", "C", "N", 1e-9, 1e-9, false}));

TEST(Htout, DecayingBoundaryElementShowsItsInvertedValue) {
  Window w;
  w.p.rs.trc.BoundB = "DT";
  w.p.rs.tr.PCTYPE.set(1, "P");
  w.p.rs.tr.ALAMDA(1) = 1.0e-6;
  HTOUT(w.p.rs, 1, 2);
  EXPECT_EQ(w.p.rs.elem.DXTR(4), 1.0e-3 * 4 + 2.0e-4);
  EXPECT_EQ(w.p.rs.lap.SORB1PRT(4), 2.0e-2 * 4 + 2.0e-3);
  EXPECT_EQ(w.p.rs.lap.SORB2PRT(4), 0.0);  // rock 2: no secondary model
}

// Times the window cannot show: before the steady state, and (from the
// second window on) before the window's start or at it, where the series
// inverts towards the mean of the jump of its periodic extension (half a
// constant). The steady-state time itself is shown.
struct TimeCase {
  double steady, fraction;
  bool refused;
};

class IntermediateTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(IntermediateTimes, RefusedWithTheWarningBox) {
  const TimeCase k = GetParam();
  Window w;
  w.p.rs.step.TSTEDY = k.steady;
  w.p.rs.par.FRPRNT(1) = k.fraction;
  w.p.rs.elem.DXTR.fill(7.0);
  const IntermediatePrintout r = HTOUT(w.p.rs, 1, 1);
  const double t = 200.0 * k.fraction;
  EXPECT_EQ(r.t, t);
  if (k.refused) {
    EXPECT_EQ(r.outcome, Outcome::refused);
    expect_records(w.p.listing_lines(), warning(t, k.steady));
    EXPECT_EQ(w.p.rs.elem.DXTR(1), 7.0);  // nothing of the printout is made
  } else {
    EXPECT_EQ(r.outcome, Outcome::printed);
    const auto v = w.p.listing_lines();
    expect_records({v.begin(), v.begin() + 11}, box(1, "Sol 1", 'S', 2, 2, t - 100.0, t));
    EXPECT_EQ(w.p.rs.elem.DXTR(1), 1.0e-3 + 1.0e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IntermediateTimes,
                         ::testing::Values(TimeCase{160.0, 0.75, true},   // 150 < 160
                                           TimeCase{150.0, 0.75, false},  // at the steady state
                                           TimeCase{0.0, 0.375, true},    // 75, before the window
                                           TimeCase{0.0, 0.5, true},      // 100, its start
                                           TimeCase{0.0, 0.505, false},   // 101, just after it
                                           TimeCase{0.0, 0.9, false}));

// ---- Sources ----------------------------------------------------------------

// Transforms of c exp(-lambda t) over the window, at p_k = gamma + i k pi / T
// with gamma = 6 / T: c / (p_k + lambda), the k = 0 value not halved (the
// printout halves it for the inversion).
void exponential_transform(PrintoutState& p, int g, int n, double c, double lambda) {
  const double T = p.rs.tr.Dt_t(n), gamma = 6.0 / T;
  for (int k = 0; k <= 2 * p.rs.trc.NITR; ++k) {
    const cplx pk(gamma, k * M_PI / T);
    p.rs.gen.QTRLAP(g, n, k) = c / (pk + lambda);
  }
}

// What the inversion of c exp(-lambda t) returns at t: the damped Fourier
// series the method sums is f(t) plus its aliases exp(-2k gamma T) f(t + 2kT),
// gamma T = 6; with M = 10 the continued fraction adds parts in 1e10 to that.
double damped_series(double c, double lambda, double t, double T) {
  double f = 0.0;
  for (int k = 0; k <= 2; ++k) f += std::exp(-12.0 * k) * c * std::exp(-lambda * (t + 2 * k * T));
  return f;
}

TEST(HtoutSources, InjectedFractionsAtThePrintFractions) {
  Window w("SO", 5, 3);
  w.p.source(1, 2, "INJ 1", 2.0);
  w.p.rs.gen.QTRAC(1, 1) = 0.0;  // the injected fraction is listed
  w.p.source(2, 3, "INJ 2", 0.5);
  w.p.rs.gen.QTRAC(2, 1) = -1.0;  // the tracer's own rate is listed
  w.p.source(3, 1, "PRO 3", -1.0);
  exponential_transform(w.p, 1, 1, 1.0e-3, 0.01);
  exponential_transform(w.p, 2, 1, 5.0e-6, 0.02);
  exponential_transform(w.p, 3, 1, 2.0e-3, 0.005);
  w.p.rs.par.FRPRNT(1) = 0.625;  // t = 125, local time 25
  for (int j : {1, 2}) {
    w.p.clear_listing();
    const IntermediatePrintout r = HTOUT(w.p.rs, 1, j);
    ASSERT_EQ(r.outcome, Outcome::printed);
    const double tau = r.t - 100.0;
    const double q1 = damped_series(1.0e-3, 0.01, tau, 100.0);
    const double q2 = damped_series(5.0e-6, 0.02, tau, 100.0);
    const double q3 = damped_series(2.0e-3, 0.005, tau, 100.0);
    EXPECT_NEAR(w.p.rs.gen.QTRINV(1), q1, 1e-9 * q1) << j;
    EXPECT_NEAR(w.p.rs.gen.QTRINV(2), q2, 1e-9 * q2) << j;
    EXPECT_NEAR(w.p.rs.gen.QTRINV(3), q3, 1e-9 * q3) << j;  // evaluated, not listed

    const double Q1 = w.p.rs.gen.QTRINV(1), Q2 = w.p.rs.gen.QTRINV(2);
    const auto v = w.p.listing_lines();
    std::vector<std::string> tail(v.end() - 8, v.end());
    std::vector<std::string> want = kGap;
    append(want, {" ELEMENT B   2,   SOURCE INJ 1, TRACER Sol 1",
                  " ---   Cell Mass Fraction = " + E(w.p.rs.elem.DXTR(2), 15, 8) + blanks(5) +
                      "   Injection Mass Fraction  = " + E(Q1, 15, 8),
                  "       H2O Injection Rate = " + E(2.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(Q1 * 2.0, 15, 8) + " kg/s",
                  " ELEMENT A   3,   SOURCE INJ 2, TRACER Sol 1",
                  " ---   Cell Mass Fraction = " + E(w.p.rs.elem.DXTR(3), 15, 8) +
                      "   Tracer Injection Rate = " + E(Q2, 15, 8) + " kg/s"});
    expect_records(tail, want);
    EXPECT_EQ(w.p.rs.elem.DXTR(2), 2.0e-3 + 1.0e-4 * j);
  }
  // The transforms are left as they were.
  const double T = 100.0;
  EXPECT_EQ(w.p.rs.gen.QTRLAP(1, 1, 0), 1.0e-3 / (cplx(6.0 / T, 0.0) + 0.01));
}

// A tracer mass rate given by the source (negative QTRAC) transforms to
// negative values: it is shown by its magnitude at the printout's time, not
// as the 0 that the inversion makes of a negative result.
TEST(HtoutSources, TracerMassRateShowsItsMagnitude) {
  Window w("SO", 5, 1);
  w.p.source(1, 3, "INJ 1", 0.5);
  w.p.rs.gen.QTRAC(1, 1) = -2.0e-9;
  exponential_transform(w.p, 1, 1, -2.0e-9, 0.02);
  w.p.rs.par.FRPRNT(1) = 0.625;  // local time 25
  const IntermediatePrintout r = HTOUT(w.p.rs, 1, 1);
  ASSERT_EQ(r.outcome, Outcome::printed);
  const double rate = damped_series(2.0e-9, 0.02, 25.0, 100.0);
  EXPECT_NEAR(w.p.rs.gen.QTRINV(1), -rate, 1e-9 * rate);
  EXPECT_EQ(w.p.listing_lines().back(), " ---   Cell Mass Fraction = " +
                                           E(w.p.rs.elem.DXTR(3), 15, 8) +
                                           "   Tracer Injection Rate = " +
                                           E(-w.p.rs.gen.QTRINV(1), 15, 8) + " kg/s");
}

// A source whose element the mesh does not have (IELG 0) is skipped by the
// assembly, so its transforms are 0; it is listed with no cell value.
TEST(HtoutSources, SourceOutsideTheMeshHasNoCellValue) {
  Window w("SO", 5, 1);
  w.p.source(1, 2, "INJ 1", 2.0);
  w.p.rs.gen.IELG(1) = 0;
  w.p.rs.gen.SRCELM.set(1, "XYZ 9");
  w.p.rs.gen.QTRAC(1, 1) = 1.0e-3;
  for (int k = 0; k <= 2 * w.p.rs.trc.NITR; ++k) w.p.rs.gen.QTRLAP(1, 1, k) = 0.0;
  ASSERT_EQ(HTOUT(w.p.rs, 1, 2).outcome, Outcome::printed);
  const auto v = w.p.listing_lines();
  expect_records({v.end() - 3, v.end()},
                 {" ELEMENT XYZ 9,   SOURCE INJ 1, TRACER Sol 1",
                  " ---   Cell Mass Fraction = " + E(0.0, 15, 8) + blanks(5) +
                      "   Injection Mass Fraction  = " + E(0.0, 15, 8),
                  "       H2O Injection Rate = " + E(2.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(0.0, 15, 8) + " kg/s"});
}

// A source whose injected fraction inverts to no number is reported with
// its element, and no source line shows a value for it.
TEST(HtoutSources, NotANumberIsReportedNotPrinted) {
  Window w("SO", 5, 2);
  w.p.source(1, 1, "INJ 1", 1.0);
  w.p.source(2, 3, "INJ 2", 1.0);
  exponential_transform(w.p, 1, 1, 1.0e-3, 0.01);
  exponential_transform(w.p, 2, 1, 1.0e-3, 0.01);
  w.p.rs.gen.QTRLAP(2, 1, 3) = cplx(std::nan(""), 0.0);
  const IntermediatePrintout r = HTOUT(w.p.rs, 1, 2);
  EXPECT_EQ(r.outcome, Outcome::not_finite);
  EXPECT_EQ(r.source, 2);
  EXPECT_EQ(r.element, 3);
  const auto v = w.p.listing_lines();
  expect_records({v.end() - 3, v.end()}, kClosing);
  EXPECT_EQ(w.p.listing().find("SOURCE"), std::string::npos);
}

// ---- Connection fluxes ----------------------------------------------------

// A colloid: connection 1 (1,2) between rocks 1 and 2 with FLO > 0 but the
// upstream list naming element 2; connection 2 (3,2) with FLO < 0 and the
// list naming element 3; connection 3 (3,4) to the inactive element.
// SLOLD 1.25 at element 2 counts as 1 in the tortuosity.
struct Links {
  Window w;
  const double FC[2] = {0.5, 0.25}, DS[2] = {2.0e-10, 6.0e-10}, POR[2] = {0.2, 0.4};
  const double rho[4] = {1000.0, 1020.0, 980.0, 1000.0};
  const double SL[4] = {0.9, 1.25, 0.64, 1.0};
  struct Link {
    int e1, e2;
    double d1, d2, area, flo, upwt, q;
    int upstream;
  };
  const Link L[3] = {{1, 2, 1.0, 1.0, 2.0, 1.0, 0.25, 3.0e-6, 2},
                     {3, 2, 0.5, 1.5, 1.0, -1.0, 0.5, -2.0e-6, 3},
                     {3, 4, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0e-6, 3}};

  Links() : w("TC") {
    PrintoutState& p = w.p;
    for (int e = 1; e <= 4; ++e) {
      p.density(e, rho[e - 1]);
      p.rs.elem.SLOLD(e) = SL[e - 1];
    }
    for (int r = 1; r <= 2; ++r) {
      p.rs.rt.F_C(r, 1) = FC[r - 1];
      p.rs.rt.DS(r, 1) = DS[r - 1];
      p.rs.rock.POR(r) = POR[r - 1];
    }
    for (int c = 1; c <= 3; ++c) {
      const Link& l = L[c - 1];
      p.connection(c, l.e1, l.e2, l.d1, l.d2, l.area);
      p.rs.conn.FLO(c) = l.flo;
      p.rs.conn.UPWT(c) = l.upwt;
      p.rs.conn.IWORK5(c) = l.upstream;
      p.rs.sys.WORKR2(c) = l.q;
      p.rs.conn.UNV1(c, 1) = 0.8, p.rs.conn.UNV1(c, 2) = 0.6;
      p.rs.conn.UNV2(c, 1) = -0.8, p.rs.conn.UNV2(c, 2) = -0.6;
      for (int k = 1; k <= 6; ++k) p.rs.conn.DTENS(c, k) = 1.0e-8 * (k + c);
    }
    p.rs.par.KDATA = 3;
  }
  // Connection c from the element values of output 2.
  void expected(int c, double& a, double& b, double& s) const {
    const Link& l = L[c - 1];
    // Output 2 of the blocks; the inactive element 4 keeps the window's end
    // state; rock 2 has no secondary model, its inverted secondary values are 0.
    auto X = [](int e) { return e == 4 ? 9.0e-3 : 1.0e-3 * e + 2.0e-4; };
    auto S1 = [](int e) { return e == 4 ? 8.0e-2 : 2.0e-2 * e + 2.0e-3; };
    auto S2 = [&](int e) {
      if (e == 4) return 7.0e-2;
      return w.p.rs.elem.MATERIAL(e) == 2 ? 0.0 : 5.0e-3 * e + 2.0e-4;
    };
    const int r1 = w.p.rs.elem.MATERIAL(l.e1), r2 = w.p.rs.elem.MATERIAL(l.e2);
    const bool two = r1 != r2;
    a = (l.upwt * X(l.e1) + (1.0 - l.upwt) * X(l.e2)) * l.q;
    if (two) a *= l.flo >= 0.0 ? FC[r1 - 1] : FC[r2 - 1];
    // The gradient of rho X along the opposite unit vectors (0.8, 0.6).
    const double Ld = l.d1 + l.d2;
    const double g = (rho[l.e1 - 1] * l.d1 + rho[l.e2 - 1] * l.d2) / Ld * (X(l.e2) - X(l.e1)) / Ld;
    const double G[2] = {g * 0.8, g * 0.6};
    const double t = 1.0e-8;
    // Upper triangle in two dimensions: D11, D12, D22 = (1+c, 2+c, 3+c)t.
    const double D[2][2] = {{(1 + c) * t, (2 + c) * t}, {(2 + c) * t, (3 + c) * t}};
    const double u[2] = {0.8, 0.6};
    double sum = 0.0;
    for (int i = 0; i < 2; ++i) sum += u[i] * (D[i][0] * G[0] + D[i][1] * G[1]);
    b = l.area * sum;
    if (two) b *= l.upstream == l.e2 ? FC[r2 - 1] : FC[r1 - 1];
    auto tau = [&](int r, int e) {
      return std::pow(POR[r - 1], 1.0 / 3.0) * std::pow(std::fmin(1.0, SL[e - 1]), 7.0 / 3.0);
    };
    const double p1 = DS[r1 - 1] * tau(r1, l.e1), p2 = DS[r2 - 1] * tau(r2, l.e2);
    const double w2 = l.d2 / Ld;
    const double Ds = p1 * p2 / (w2 * p1 + (1.0 - w2) * p2);
    s = l.area * Ds * ((S1(l.e2) - S1(l.e1)) + (S2(l.e2) - S2(l.e1))) / Ld;
  }
};

TEST(HtoutConnections, FluxesFromTheIntermediateValues) {
  Links k;
  k.w.p.rs.n.NACTDI = 2;
  k.w.p.rs.sys.CO.fill(7.0);
  const IntermediatePrintout r = HTOUT(k.w.p.rs, 1, 2);
  ASSERT_EQ(r.outcome, Outcome::printed);
  const auto v = k.w.p.listing_lines();
  // Box (11), distribution (3 + 4 + 3), header (3).
  ASSERT_EQ(v.size(), 21u + 3u + 3u + 3u);
  expect_records({v.begin() + 21, v.begin() + 24},
                 {at("", 11, "ELEM1  ELEM2     INDEX  Total Flux    Advective Flux  Diffusive Flux  "
                             "Surface Dif. Flux"),
                  at("", 11, blanks(27) + "kg/s" + blanks(12) + "kg/s" + blanks(12) + "kg/s" +
                                 blanks(12) + "kg/s"),
                  ""});
  const char* n1[3] = {"A   1", "A   3", "A   3"};
  const char* n2[3] = {"B   2", "B   2", "C   4"};
  for (int c = 1; c <= 3; ++c) {
    double a, b, s;
    k.expected(c, a, b, s);
    EXPECT_EQ(v[static_cast<size_t>(23 + c)], connection_row(n1[c - 1], n2[c - 1], c, {a + b + s, a, b, s}))
        << "connection " << c;
  }
  expect_records({v.end() - 3, v.end()}, kClosing);
  // The gradients lived in CO, cleared up to the last one used and 100 more.
  for (int64_t i = 1; i <= k.w.p.rs.sys.CO.hi(); ++i) ASSERT_EQ(k.w.p.rs.sys.CO(i), 0.0) << i;
}

// Reduced printout with KDATA 12 and the plot option 9: the header (in its
// 5-character form, whatever the names), the totals, no rows; the element
// values are still made and nothing goes to the time series.
TEST(HtoutConnections, ReducedPrintoutHeaderAndTotalsOnly) {
  Window w("SO", 8);
  w.p.rs.trc.NOPRNT = 1;
  w.p.rs.par.KDATA = 12;
  w.p.rs.par.MOP(22) = 9;
  w.p.open_plots();
  w.p.connection(1, 1, 2, 1.0, 1.0, 1.0);
  w.p.connection(2, 3, 4, 1.0, 1.0, 1.0, 3);
  w.p.rs.rock.MAT.set(2, "botbd");
  w.p.rs.conn.UPWT(2) = 1.0;
  w.p.rs.sys.WORKR2(2) = -2.0;
  const IntermediatePrintout r = HTOUT(w.p.rs, 1, 2);
  ASSERT_EQ(r.outcome, Outcome::printed);
  // Connection 2 alone: a = X(3) (-2) with no gradient terms (DTENS 0).
  const double a = (1.0e-3 * 3 + 2.0e-4) * -2.0;
  std::vector<std::string> want = box(1, "Sol 1", 'S', 2, 2, 50.0, 150.0);
  append(want, {at("", 11, "ELEM1  ELEM2     INDEX  Total Flux    Advective Flux  Diffusive Flux  "
                           "Surface Dif. Flux"),
                at("", 11, blanks(27) + "kg/s" + blanks(12) + "kg/s" + blanks(12) + "kg/s" +
                               blanks(12) + "kg/s"),
                "",
                " TOTAL FLUX ACROSS REPOSITORY BOUNDARIES:" + E(std::fabs(a), 20, 13) + " kg/s",
                " TOTAL FLUX ACROSS BOTTOM BOUNDARY      :" + E(std::fabs(a), 20, 13) + " kg/s"});
  append(want, kClosing);
  expect_records(w.p.listing_lines(), want);
  EXPECT_EQ(w.p.rs.tr.FLXTOP(1), std::fabs(a));
  EXPECT_EQ(w.p.plot(1), "");
  EXPECT_EQ(w.p.rs.elem.DXTR(3), 1.0e-3 * 3 + 2.0e-4);
}

// ---- A solute irreversibly sorbed on a colloid ------------------------------

// Carrier 1 (pseudo-colloid) printed first, then the radionuclide 2 on it
// (mass ratio 0.5 everywhere, decay fraction 0.25): its fluxes are the
// carrier's times its mass ratio, with the carrier's accessibility factors
// (0.5 in rock 1, 0.25 in rock 2; the radionuclide's own are 0) on
// connection 1 between the rocks, the upstream list naming its element 2.
struct Carried {
  PrintoutState p;
  static PrintoutSizes sizes(int width) {
    PrintoutSizes z;
    z.nel = 3, z.nel_a = 2, z.ncon = 2, z.nogn = 3, z.nrock = 2, z.ntr = 2;
    z.name_width = width, z.nitr = 6, z.nfract = 2;
    return z;
  }
  std::vector<std::string> names;
  explicit Carried(int w) : p(sizes(w)) {
    names = w == 8 ? std::vector<std::string>{"ZONE0001", "ZONE0002", "BTZONE03"}
                   : std::vector<std::string>{"A   1", "A   2", "BT  3"};
    for (int e = 1; e <= 3; ++e) {
      p.element(e, names[e - 1], e == 1 ? 1 : 2, e <= 2 ? 1.0 : 0.0);
      p.density(e, 1000.0);
      p.rs.et.XTR(e, 2) = 0.5;
    }
    p.tracer(1, "Col 1", "PC", 1.0e-3);
    p.tracer(2, "Rn  2", "SI", 2.0e-5);
    auto& T = p.rs.tr;
    T.NADDID(2) = 1;
    T.XRATIO(2) = 0.25;
    T.NTRDLT(1) = 8, T.NITERT(1) = 8, T.Dt_t(1) = 50.0, T.Time_t(1) = 200.0;
    T.NTRDLT(2) = 1, T.NITERT(2) = 1, T.Dt_t(2) = 1.0, T.Time_t(2) = 1.0;
    p.rs.par.FRPRNT(1) = 0.875, p.rs.par.FRPRNT(2) = 1.0;  // t = 175, local time 25
    for (int r = 1; r <= 2; ++r) {
      p.rs.rt.NSORTP(r, 1, 1) = 9, p.rs.rt.NSORTP(r, 1, 2) = 9;
      p.rs.rock.POR(r) = 0.3;
    }
    p.rs.rt.DS.fill(1.0e-9);
    p.rs.rt.F_C.fill(0.0);
    p.rs.rt.F_C(1, 1) = 0.5, p.rs.rt.F_C(2, 1) = 0.25;
    p.rs.conn.IWORK5(1) = 2;
    IntermediateValues& v = intermediate_values(p.rs);
    for (int e = 1; e <= 2; ++e) {
      v.dissolved(e, 1) = 2.0e-3 / e;
      v.primary(e, 1) = 4.0e-2 * e;
      v.secondary(e, 1) = 1.0e-2 * e;
    }
    p.connection(1, 1, 2, 1.0, 1.0, 2.0);
    p.connection(2, 2, 3, 1.0, 1.0, 1.0, 3);
    for (int c = 1; c <= 2; ++c) {
      p.rs.conn.UPWT(c) = 0.5;
      p.rs.sys.WORKR2(c) = 1.0e-6 * c;
      p.rs.conn.UNV1(c, 1) = 1.0, p.rs.conn.UNV2(c, 1) = -1.0;
      p.rs.conn.DTENS(c, 1) = 1.0e-7;
    }
    p.source(1, 1, "INJ 1", 3.0);
    p.rs.gen.QTRAC(1, 2) = 0.5;
    p.source(2, 2, "INJ 2", 3.0);  // no radionuclide in it
    p.source(3, 1, "PRO 3", -3.0);
    p.rs.gen.QTRAC(3, 2) = 0.5;
    for (int g = 1; g <= 3; ++g) exponential_transform(p, g, 1, 1.0e-3, 0.01);
    p.rs.par.KDATA = 2;
    p.rs.par.MOP(22) = 9;
    p.open_plots();
  }
};

TEST(SiHtout, CarriedSoluteFollowsItsCarriersPrintout) {
  for (int width : {5, 8}) {
    Carried k(width);
    ASSERT_EQ(HTOUT(k.p.rs, 1, 1).outcome, Outcome::printed);
    k.p.clear_listing();
    const IntermediatePrintout r = HTOUT(k.p.rs, 2, 1);
    ASSERT_EQ(r.outcome, Outcome::printed);
    EXPECT_EQ(r.t, 175.0);

    std::vector<std::string> want = box(2, "Rn  2", 'S', 8, 8, 25.0, 175.0);
    const auto v = k.p.listing_lines();
    ASSERT_GE(v.size(), 15u);
    // The header of the carried solute (checked against its layout in the
    // time-domain tests), then its rows.
    want.insert(want.end(), v.begin() + 11, v.begin() + 15);
    std::vector<std::string> plot = {"TIME = " + E(175.0, 15, 8)};
    for (int e = 1; e <= 3; ++e) {
      const double X = 0.5;
      const double d = k.p.rs.elem.DXTR(e), f1 = k.p.rs.lap.SORB1PRT(e),
                   f2 = k.p.rs.lap.SORB2PRT(e);
      const std::string head = width == 8 ? k.names[e - 1] + " " + iw(e, 6)
                                          : at("", 3, k.names[e - 1]) + "   " + iw(e, 6);
      want.push_back(cols({{1, head},
                           {19, E(0.25, 15, 8)},
                           {37, E(X, 15, 8)},
                           {57, E(X * d, 15, 8)},
                           {76, "(9)" + E(X * f1, 15, 8)},
                           {97, "(9)" + E(X * f2, 15, 8)}}));
      if (e <= 2) {
        const std::string& n = k.names[e - 1];
        plot.push_back(blanks(8 - static_cast<int>(n.size())) + n + " " + iw(e, 6) +
                       E(2.0e-5, 15, 8) + " " + E(X, 15, 8) + " " + E(X * d, 15, 8) + " " +
                       E(X * f1, 15, 8) + " " + E(X * f2, 15, 8));
      }
    }
    append(want, kClosing);
    append(plot, kGap);
    // The connection part: the carrier's fluxes (worked out from its values
    // of t_1, in one rock, along x) times the mass ratio 0.5.
    if (width == 8)
      want.push_back(at("", 12, "ELEM1     ELEM2     INDEX    Total Flux    Advective Flux  "
                                "Diffusive Flux  Surface Dif. Flux"));
    else
      want.push_back(at("", 11, "ELEM1  ELEM2     INDEX  Total Flux    Advective Flux  "
                                "Diffusive Flux  Surface Dif. Flux"));
    want.push_back(at("", 11, blanks(width == 8 ? 33 : 27) + "kg/s" + blanks(12) + "kg/s" +
                                  blanks(12) + "kg/s" + blanks(12) + "kg/s"));
    want.push_back("");
    const double Xc[3] = {2.0e-3, 1.0e-3, 0.0}, S1[3] = {4.0e-2, 8.0e-2, 0.0},
                 S2[3] = {1.0e-2, 2.0e-2, 0.0};
    const double R = 0.5, tau = std::pow(0.3, 1.0 / 3.0), Ds = 1.0e-9 * tau;
    double last_t = 0.0, last_a = 0.0;
    for (int c = 1; c <= 2; ++c) {
      const int e1 = c, e2 = c + 1;
      const double area = c == 1 ? 2.0 : 1.0;
      // FLO 0: the advective factor of the first rock; the dispersive one
      // of the rock the upstream list names.
      const double a =
          R * (Xc[e1 - 1] * 0.5 + 0.5 * Xc[e2 - 1]) * (1.0e-6 * c) * (c == 1 ? 0.5 : 1.0);
      const double G = 1000.0 * (Xc[e2 - 1] - Xc[e1 - 1]) / 2.0;  // density 1000, L = 2
      const double b = R * area * (1.0e-7 * G) * (c == 1 ? 0.25 : 1.0);
      const double sd =
          R * (Ds * area * ((S1[e2 - 1] - S1[e1 - 1]) + (S2[e2 - 1] - S2[e1 - 1])) / 2.0);
      want.push_back(connection_row(k.names[c - 1], k.names[c], c, {a + b + sd, a, b, sd}));
      last_t = a + b + sd, last_a = a;
    }
    // Connection 2 reaches the bottom element "BT...": |a| and |t|.
    append(want, {" TOTAL FLUX ACROSS REPOSITORY BOUNDARIES:" + E(std::fabs(last_a), 20, 13) + " kg/s",
                  " TOTAL FLUX ACROSS BOTTOM BOUNDARY      :" + E(std::fabs(last_t), 20, 13) +
                      " kg/s"});
    append(want, kClosing);
    // Sources injecting both water and the radionuclide; the carrier's
    // injected fraction inverted by its printout.
    const double q = k.p.rs.gen.QTRINV(1);
    EXPECT_NEAR(q, damped_series(1.0e-3, 0.01, 25.0, 50.0), 2e-8 * q);  // order 6: ~1e-8
    append(want, kGap);
    append(want, {" ELEMENT " + k.names[0] + ",   SOURCE INJ 1, TRACER Rn  2",
                  " ---   Cell Mass Fraction = " + E(k.p.rs.elem.DXTR(1), 15, 8) + blanks(5) +
                      "   Injection Mass Fraction  = " + E(q, 15, 8),
                  "       H2O Injection Rate = " + E(3.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(3.0 * q * 0.5, 15, 8) + " kg/s"});
    expect_records(v, want);
    expect_records(lines_of(k.p.plot(2)), plot);
  }
}

// The carried solute's source outside the mesh (IELG 0): no cell value.
TEST(SiHtout, SourceOutsideTheMeshHasNoCellValue) {
  Carried k(5);
  k.p.rs.gen.IELG(1) = 0;
  k.p.rs.gen.SRCELM.set(1, "XYZ 9");
  for (int g = 1; g <= 3; ++g)
    for (int j = 0; j <= 2 * k.p.rs.trc.NITR; ++j) k.p.rs.gen.QTRLAP(g, 1, j) = 0.0;
  ASSERT_EQ(HTOUT(k.p.rs, 1, 1).outcome, Outcome::printed);
  k.p.clear_listing();
  ASSERT_EQ(HTOUT(k.p.rs, 2, 1).outcome, Outcome::printed);
  const auto v = k.p.listing_lines();
  expect_records({v.end() - 3, v.end()},
                 {" ELEMENT XYZ 9,   SOURCE INJ 1, TRACER Rn  2",
                  " ---   Cell Mass Fraction = " + E(0.0, 15, 8) + blanks(5) +
                      "   Injection Mass Fraction  = " + E(0.0, 15, 8),
                  "       H2O Injection Rate = " + E(3.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(0.0, 15, 8) + " kg/s"});
}

TEST(SiHtout, CarriersTimesAndVersionRecords) {
  Carried k(5);
  k.p.rs.step.TSTEDY = 180.0;
  const IntermediatePrintout r = HTOUT(k.p.rs, 2, 1);
  EXPECT_EQ(r.outcome, Outcome::refused);
  expect_records(k.p.listing_lines(), warning(175.0, 180.0));
  EXPECT_EQ(k.p.vers(),
            "\n      HTOUT    1.20     14       May 2013      PRINT TRACER RESULTS FOR ELEMENTS AND "
            "CONNECTIONSAT INTERMEDIATE TIMES\n" +
                blanks(47) + "- DeHOOG LT FORMULATION\n" +
                "\n      SI_HTOUT 1.20     16      May  2013       PRINT TRACER RESULTS FOR "
                "ELEMENTS AND CONNECTIONSAT INTERMEDIATE TIMES\n" +
                blanks(47) + "- DeHOOG LT FORMULATION\n");
}

}  // namespace
}  // namespace mirtal::test
