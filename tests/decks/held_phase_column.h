// The implicit upwind scheme of a column with a kinetic held phase (sorbed
// solute or filtered colloid), solved in the deck tests. Cell i of 1..cells
// exchanges with its neighbours through the mass flow q and the dispersive
// conductance c; the inlet X_0 = C0 and the outlet X_cells+1 = 0 are held.
// With we, wi the weights of the old and the new time level, g = Dt times
// the gain of the held amount per unit mass fraction and h = Dt times its
// release rate, one step is
//   S = [(1 - we h) S_old + g (we X_old + wi X)] / (1 + wi h),
//   T = g (we X_old + wi X) - h (we S_old + wi S),
//   a (X - X_old) + T = f [(q + c) X_i-1 - (q + 2c) X_i + c X_i+1],
// a = rho phi, f = Dt/V: a tridiagonal system for X.
#pragma once

#include <vector>

namespace mirtal::deck_test {

struct HeldPhaseColumn {
  int cells = 0, steps = 0;
  double C0 = 0, a = 0, f = 0, q = 0, c = 0, g = 0, h = 0, we = 0, wi = 1;

  // X and S at the end, cell i at i (0 and cells + 1 the boundaries).
  void run(std::vector<double>& X, std::vector<double>& S) const {
    X.assign(cells + 2, 0.0);
    S.assign(cells + 2, 0.0);
    X[0] = C0;
    std::vector<double> lower(cells + 1), diag(cells + 1), upper(cells + 1), rhs(cells + 1);
    for (int step = 0; step < steps; ++step) {
      for (int i = 1; i <= cells; ++i) {
        // T = T0 + g wi / (1 + wi h) X.
        const double T0 = g * we * X[i] - h * we * S[i] -
                          h * wi * ((1.0 - we * h) * S[i] + g * we * X[i]) / (1.0 + wi * h);
        lower[i] = -f * (q + c);
        diag[i] = a + g * wi / (1.0 + wi * h) + f * (q + 2.0 * c);
        upper[i] = -f * c;
        rhs[i] = a * X[i] - T0;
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
        S[i] = ((1.0 - we * h) * S[i] + g * (we * X[i] + wi * Xn[i])) / (1.0 + wi * h);
      X = Xn;
    }
  }
};

}  // namespace mirtal::deck_test
