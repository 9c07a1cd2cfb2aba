// A solute enters a saturated column from an inlet held at C0 (the inlet
// boundary element at x = 0, the cells at x = i dx): against the
// Ogata-Banks solution of the semi-infinite column, without and with linear
// sorption and first-order decay of the dissolved and the sorbed solute,
//   R dC/dt = D d2C/dx2 - v dC/dx - lambda R C,   C(0, t) = C0,
//   C/C0 = 1/2 exp((v - u) x / 2D) erfc((R x - u t) / 2 sqrt(D R t))
//        + 1/2 exp((v + u) x / 2D) erfc((R x + u t) / 2 sqrt(D R t)),
// u = v sqrt(1 + 4 lambda R D / v2), D = aL v (no molecular diffusion).
//
// The implicit upwind scheme is first order in dx and Dt. Its leading error
// is a numerical dispersion v dx/2 + v2 Dt/(2R) (upwinding; the backward
// Euler step) together with smaller first-order terms of D Dt and of the
// decay. The checks, with C/C0 on a grid of dx = 5 cm at a Courant number
// v Dt/(R dx) of 0.5 (aL = 0.1 m: the numerical dispersion is 3/8 of the
// physical one) and on the grid twice as fine:
// - the error is at most 6 % of C0, and the solution lies less than half as
//   far from Ogata-Banks with the dispersion D* = D + v dx/2 + v2 Dt/(2R)
//   as from Ogata-Banks with D;
// - halving dx and Dt halves the error against Ogata-Banks with D;
// - the extrapolation 2 C(dx/2) - C(dx), free of the first-order error,
//   meets Ogata-Banks with D to a fraction of the error of either grid.
// The front stands at 4 m of the 10 m column, so that the outlet boundary
// held at 0 is out of its reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decks/column_deck.h"

namespace mirtal::deck_test {
namespace {

constexpr double kC0 = 1.0e-6, kV = 1.0e-9, kAL = 0.1, kLength = 10.0, kPhi = 0.25,
                 kGrains = 2000.0, kK = 1.0e-10, kRho = 1000.0;

struct Case {
  const char* what;
  double Kd, half_life;  // half-life 0: stable
};

struct ColumnRun {
  std::vector<double> C;  // C/C0 of cell i at i - 1
  double v = 0, t = 0, dx = 0, Dt = 0;
};

// The column of cells of dx, run to the time the front reaches 4 m.
ColumnRun run_column(const Case& c, double dx) {
  const double R = 1.0 + (1.0 - kPhi) * kGrains * c.Kd / kPhi;
  ColumnDeck col;
  col.title = std::string("Column against Ogata-Banks: ") + c.what;
  col.cells = static_cast<int>(std::lround(kLength / dx));
  col.dx = dx;
  col.porosity = kPhi;
  col.grain_density = kGrains;
  col.permeability = kK;
  col.NOITE = 20;
  col.flow_at(kV);
  ColumnRun r;
  r.dx = dx;
  // As the deck holds them.
  r.Dt = std::stod(e10(0.5 * R * dx / kV));
  r.t = std::stod(e10(4.0 * R / kV));
  col.DELTEN = col.DELTMX = r.Dt;
  col.TIMAX = r.t;
  col.inlet_XTR = {kC0};
  col.outlet_XTR = {0.0};
  col.tracr =
      "TRACR\n    1 9999    5    steady0\n0 0 0 9 0 5.        0.1       CT C\n"
      "SOLUTSON  1  0  0  0  0  0    0.        " +
      e10(c.half_life) + "1.        " + e10(kC0) + "\n  1 10   0" + e10(c.Kd) + "\n" + e10(kAL) +
      e10(0.0) + e10(1.0) + "\n";
  const TracerResult t = run_tracer_deck(col.deck(), 1);
  EXPECT_EQ(t.run().status, 0) << c.what << "\n" << t.run().err;
  EXPECT_EQ(t.time, r.t) << c.what;
  EXPECT_EQ(t.FLO.size(), static_cast<size_t>(col.cells + 1));
  if (t.FLO.empty()) return r;
  // The flow settles in the first step, which the tracer then takes whole.
  EXPECT_EQ(t.run().out.find("REDUCE TIME STEP"), std::string::npos) << c.what;
  // A uniform flow, at the pore velocity the pressures give.
  for (double f : t.FLO) EXPECT_NEAR(f, t.FLO[0], 1.0e-5 * std::fabs(t.FLO[0])) << c.what;
  r.v = std::fabs(t.FLO[0]) / (kRho * kPhi * col.area);
  for (int i = 1; i <= col.cells; ++i) r.C.push_back(t.at.at(cell_name(i)).XTR[0] / kC0);
  return r;
}

TEST(OgataBanks, UpwindColumnConvergesToTheSolutionAtFirstOrder) {
  const Case cases[] = {
      {"no sorption, stable", 0.0, 0.0},
      {"linear sorption (R = 2.2), stable", 2.0e-4, 0.0},
      {"linear sorption (R = 2.2), half-life 6e9 s", 2.0e-4, 6.0e9},
  };
  std::vector<ColumnRun> plain;
  for (const Case& c : cases) {
    const double R = 1.0 + (1.0 - kPhi) * kGrains * c.Kd / kPhi;
    const double lambda = c.half_life > 0.0 ? std::log(2.0) / c.half_life : 0.0;
    const ColumnRun coarse = run_column(c, 0.05), fine = run_column(c, 0.025);
    // Sorption alone stretches time by R: the steps of R Dt reach, step for
    // step, what the steps of Dt reach without it (within 5e-6 of C0: the
    // flow of each run, solved in its own first step, is uniform to 1e-6).
    if (plain.empty()) plain = {coarse, fine};
    if (lambda == 0.0 && R != 1.0) {
      for (size_t i = 0; i < coarse.C.size(); ++i)
        EXPECT_NEAR(coarse.C[i], plain[0].C[i], 5.0e-6) << c.what;
      for (size_t i = 0; i < fine.C.size(); ++i)
        EXPECT_NEAR(fine.C[i], plain[1].C[i], 5.0e-6) << c.what;
    }
    ASSERT_EQ(coarse.C.size(), 200u);
    ASSERT_EQ(fine.C.size(), 400u);
    EXPECT_NEAR(coarse.v, kV, 1.0e-5 * kV);
    EXPECT_NEAR(fine.v, kV, 1.0e-5 * kV);

    // Largest departures from Ogata-Banks with the dispersion aL v, and
    // with the numerical dispersion added.
    auto error = [&](const ColumnRun& r, bool numerical) {
      double D = kAL * r.v;
      if (numerical) D += r.v * r.dx / 2 + r.v * r.v * r.Dt / (2 * R);
      double e = 0.0;
      for (size_t i = 0; i < r.C.size(); ++i)
        e = std::max(e, std::fabs(r.C[i] - ogata_banks((i + 1) * r.dx, r.t, r.v, D, R, lambda)));
      return e;
    };
    const double e_coarse = error(coarse, false), e_fine = error(fine, false);
    const double e_star_coarse = error(coarse, true), e_star_fine = error(fine, true);
    EXPECT_LT(e_coarse, 0.06) << c.what;
    EXPECT_LT(e_star_coarse, 0.5 * e_coarse) << c.what;
    EXPECT_LT(e_star_fine, 0.5 * e_fine) << c.what;
    EXPECT_GT(e_coarse / e_fine, 1.6) << c.what;
    EXPECT_LT(e_coarse / e_fine, 2.2) << c.what;

    double e_extrapolated = 0.0;
    for (size_t i = 0; i < coarse.C.size(); ++i) {
      const double x = (i + 1) * coarse.dx;
      const double C = 2.0 * fine.C[2 * i + 1] - coarse.C[i];
      e_extrapolated =
          std::max(e_extrapolated,
                   std::fabs(C - ogata_banks(x, coarse.t, coarse.v, kAL * coarse.v, R, lambda)));
    }
    EXPECT_LT(e_extrapolated, 0.25 * e_fine) << c.what;
  }
}

}  // namespace
}  // namespace mirtal::deck_test
