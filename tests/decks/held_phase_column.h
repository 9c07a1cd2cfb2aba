// The implicit upwind scheme of a column with a kinetic held phase (sorbed
// solute or filtered colloid), solved in the deck tests. Cell i of 1..cells
// exchanges with its neighbours through the mass flow q and the dispersive
// conductance c; the inlet X_0 = C0 and the outlet X_cells+1 = 0 are held.
// With we, wi the weights of the old and the new time level, g = Dt times
// the gain of the held amount per unit mass fraction, h = Dt times its
// release rate and l = Dt times the decay constant, one step is
//   S = [(1 - we (h + l)) S_old + g (we X_old + wi X)] / (1 + wi (h + l)),
//   T = g (we X_old + wi X) - h (we S_old + wi S),
//   a (X - X_old) + l a (we X_old + wi X) + T
//     = f [(q + c) X_i-1 - (q + 2c) X_i + c X_i+1],
// a the mass per bulk volume and unit mass fraction in the liquid and on
// the solid at equilibrium (rho phi R), f = Dt/V: a tridiagonal system for X.
// A daughter's step adds on the right its in-growth, the mass per bulk
// volume its parent's decay gives it over the step.
#pragma once

#include <vector>

namespace mirtal::deck_test {

struct HeldPhaseColumn {
  int cells = 0, steps = 0;
  double C0 = 0, a = 0, f = 0, q = 0, c = 0, g = 0, h = 0, l = 0, we = 0, wi = 1;

  std::vector<std::vector<double>> in_growth = {};  // per step and cell (at i); empty: none

  // X and S at the end, cell i at i (0 and cells + 1 the boundaries), and
  // when asked X after every step.
  void run(std::vector<double>& X, std::vector<double>& S,
           std::vector<std::vector<double>>* history = nullptr) const {
    X.assign(cells + 2, 0.0);
    S.assign(cells + 2, 0.0);
    X[0] = C0;
    std::vector<double> lower(cells + 1), diag(cells + 1), upper(cells + 1), rhs(cells + 1);
    const double held = 1.0 + wi * (h + l);
    for (int step = 0; step < steps; ++step) {
      for (int i = 1; i <= cells; ++i) {
        // T = T0 + dT X.
        const double T0 = g * we * X[i] - h * we * S[i] -
                          h * wi * ((1.0 - we * (h + l)) * S[i] + g * we * X[i]) / held;
        const double dT = g * wi - h * wi * g * wi / held;
        lower[i] = -f * (q + c);
        diag[i] = a * (1.0 + wi * l) + dT + f * (q + 2.0 * c);
        upper[i] = -f * c;
        rhs[i] = a * (1.0 - we * l) * X[i] - T0;
        if (!in_growth.empty()) rhs[i] += in_growth[step][i];
      }
      rhs[1] += f * (q + c) * C0;
      for (int i = 2; i <= cells; ++i) {
        const double m = lower[i] / diag[i - 1];
        diag[i] -= m * upper[i - 1];
        rhs[i] -= m * rhs[i - 1];
      }
      std::vector<double> Xn(X);
      Xn[cells] = rhs[cells] / diag[cells];
      for (int i = cells - 1; i >= 1; --i) Xn[i] = (rhs[i] - upper[i] * Xn[i + 1]) / diag[i];
      for (int i = 1; i <= cells; ++i)
        S[i] = ((1.0 - we * (h + l)) * S[i] + g * (we * X[i] + wi * Xn[i])) / held;
      X = Xn;
      if (history) history->push_back(X);
    }
  }
};

}  // namespace mirtal::deck_test
