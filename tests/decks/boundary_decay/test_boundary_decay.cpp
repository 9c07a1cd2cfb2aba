// Boundary cells whose concentrations decay: a parent (half-life 2e9 s) and
// its daughter (1e9 s) in the two boundary elements of a column, the inlet
// marked "D" in its initial conditions and the outlet not. With BoundB "CT"
// neither changes, with "DT" both decay, with "VS" only the marked one.
// A decaying boundary cell takes, per step of Dt, the step of a closed
// cell with the trapezoidal weights (IDFACT 1, we = wi = 1/2):
//   X_p (1 + wi l_p Dt) = X_p,old (1 - we l_p Dt),
//   X_d (1 + wi l_d Dt) = X_d,old (1 - we l_d Dt)
//                         + (we X_p,old + wi X_p) l_p Dt M_d / M_p.
// The decaying inlet feeds the column with less and less of the parent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decks/column_deck.h"

namespace mirtal::deck_test {
namespace {

TEST(BoundaryDecay, MarkedOrAllBoundaryCellsDecayAsClosedCells) {
  const int steps = 20;
  const double Dt = 1.0e8, v = 5.0e-9;
  const double l[2] = {std::log(2.0) / 2.0e9, std::log(2.0) / 1.0e9}, M[2] = {238.0, 234.0};
  const std::vector<double> inlet = {1.0e-6, 2.0e-7}, outlet = {5.0e-7, 1.0e-7};
  struct Case {
    const char* BoundB;
    bool inlet_decays, outlet_decays;
  } cases[] = {{"CT", false, false}, {"DT", true, true}, {"VS", true, false}};
  std::vector<double> decayed = inlet, decayed_outlet = outlet;
  auto decay = [&](std::vector<double>& X) {
    for (int s = 0; s < steps; ++s) {
      const double parent = X[0] * (1.0 - 0.5 * l[0] * Dt) / (1.0 + 0.5 * l[0] * Dt);
      X[1] = (X[1] * (1.0 - 0.5 * l[1] * Dt) + 0.5 * (X[0] + parent) * l[0] * Dt * M[1] / M[0]) /
             (1.0 + 0.5 * l[1] * Dt);
      X[0] = parent;
    }
  };
  decay(decayed);
  decay(decayed_outlet);
  double fed[3] = {0, 0, 0};  // the parent in the first cell, per case
  for (int c = 0; c < 3; ++c) {
    const Case& k = cases[c];
    ColumnDeck col;
    col.title = std::string("Boundary cells of a column, BoundB ") + k.BoundB;
    col.cells = 10;
    col.flow_at(v);
    col.steps_of(Dt, steps);
    col.inlet_XTR = inlet;
    col.outlet_XTR = outlet;
    col.inlet_code = 'D';
    col.dimension_tracers = 2;
    col.tracr = std::string("TRACR\n    2 9999    5    steady0\n0 0 1 9 0 5.        0.1       ") +
                k.BoundB +
                " C\n"
                "PARENSOP  1  0  1  0  1  0    0.        2.E9      238.      1.E-6\n"
                "  1 10   00.\n0.5       0.        1.\n"
                "DAUGHSOD  1  0  0  0  1  1    0.        1.E9      234.      1.E-6\n"
                "  1 10   00.\n0.5       0.        1.\n";
    const TracerResult r = run_tracer_deck(col.deck(), 2);
    ASSERT_EQ(r.run().status, 0) << k.BoundB << "\n" << r.run().err;
    ASSERT_EQ(r.time, steps * Dt);
    const std::vector<double>& in = k.inlet_decays ? decayed : inlet;
    const std::vector<double>& out = k.outlet_decays ? decayed_outlet : outlet;
    for (int n = 0; n < 2; ++n) {
      EXPECT_NEAR(r.at.at("BDL 1").XTR[n], in[n], 1.0e-12 * in[n])
          << "inlet, tracer " << n + 1 << ", " << k.BoundB;
      EXPECT_NEAR(r.at.at("BDR 1").XTR[n], out[n], 1.0e-12 * out[n])
          << "outlet, tracer " << n + 1 << ", " << k.BoundB;
    }
    fed[c] = r.at.at(cell_name(1)).XTR[0];
  }
  // Over 20 steps the inlet loses half of its parent: the first cell sees
  // it, and hardly sees whether the outlet, ten cells downstream, decays.
  EXPECT_LT(decayed[0], 0.55 * inlet[0]);
  EXPECT_LT(fed[1], 0.8 * fed[0]);
  EXPECT_NEAR(fed[1], fed[2], 1.0e-5 * fed[2]);
}

}  // namespace
}  // namespace mirtal::deck_test
