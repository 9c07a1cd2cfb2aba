// The Laplace-space filtration factors: the transform 1/(q + lambda + k-) of
// the release kernel e^-(lambda + k-)t of each filtration model, at real
// and complex parameters, and the coefficient each stores.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "laplace/hkinfa.h"
#include "laplace/lkinfa.h"
#include "support/tracer_tables.h"
#include "tracer/tkinfa.h"

namespace mirtal {
namespace {

using test::TracerTables;

constexpr double kRho = 1000.0, kMu = 1.0e-3, kDivisor = 1855.0;

// A colloid in element 1 (rock 1) with the filtration model of its set k.
struct Filtered {
  TracerTables t;
  Filtered(int kinetics, int k, double p1, double p2, double p3, double lambda) {
    t.rs.elem.VABS(1) = 1.0e-5;
    t.rs.rock.PORDIA(1) = 2.0e-4;
    t.rs.tr.COLDIA(1) = 1.0e-7;
    t.rs.tr.COLDEN(1) = 2000.0;
    t.rs.rt.A_C(1, 1) = 0.01;
    t.rs.tr.ALAMDA(1) = lambda;
    t.set_model(1, 1, k, 9, p1, p2, p3, kinetics);
  }
};

struct Row {
  int kinetics, k;
  double p1, p2, p3;
  double kminus;  // the release rate; < 0: that of the time-domain factor
};

const std::vector<Row> kRows = {
    {1, 1, 2.0e-3, 0.5, 1.0e-4, 0.5 * 1.0e-4},
    {1, 2, 2.0e-3, -0.5, 1.0e-4, 0.5 * 2.0e-3 * 1.0e-4},
    {2, 1, 3.0e-3, 4.0e-6, 0.0, 4.0e-6},
    {2, 2, 3.0e-3, 0.0, 0.0, 0.0},
    {3, 1, 0.0, -0.5, 2.0, 0.5 * 2.0 * 1.0e-5 / kDivisor},
    {4, 2, 0.0, -0.5, 4.0e-3, 1.0e-4},
    {4, 1, 0.0, 3.0e-6, 4.0e-3, 3.0e-6},
    {5, 1, 0.0, -0.25, 0.0, -1},
    {6, 2, 0.0, -0.25, 0.0, -1},
};

// The release rate as the time-domain factor gives it, on a state of its own.
double time_domain_rate(const Row& w, double lambda) {
  Filtered f(w.kinetics, w.k, w.p1, w.p2, w.p3, lambda);
  return filtration_release_rate(f.t.rs, w.kinetics, w.k, 1, 1, kRho, kDivisor, kMu);
}

TEST(Lkinfa, TransformOfTheReleaseKernel) {
  for (const Row& w : kRows) {
    for (double lambda : {0.0, 3.0e-6}) {
      for (double s : {1.0e-7, 6.9e-4, 2.0}) {
        Filtered f(w.kinetics, w.k, w.p1, w.p2, w.p3, lambda);
        const double k = w.kminus >= 0 ? w.kminus : time_domain_rate(w, lambda);
        const double q = LKINFA(f.t.rs, w.kinetics, w.k, 1, 1, kRho, kDivisor, kMu, s);
        EXPECT_NEAR(q, 1.0 / (s + lambda + k), 1e-15 / (s + lambda + k))
            << w.kinetics << " " << w.k << " " << s;
        // The coefficient is stored exactly where the time-domain factor stores it.
        Filtered g(w.kinetics, w.k, w.p1, w.p2, w.p3, lambda);
        filtration_release_rate(g.t.rs, w.kinetics, w.k, 1, 1, kRho, kDivisor, kMu);
        for (int j = 1; j <= 6; ++j) EXPECT_EQ(f.t.rs.rt.SORPAR(1, 1, j), g.t.rs.rt.SORPAR(1, 1, j));
      }
    }
  }
}

TEST(Lkinfa, Values) {
  // s + lambda + k- = 0.4 and 4.0.
  Filtered f(2, 1, 9.0, 0.1, 0.0, 0.2);
  EXPECT_DOUBLE_EQ(LKINFA(f.t.rs, 2, 1, 1, 1, kRho, kDivisor, kMu, 0.1), 2.5);
  EXPECT_DOUBLE_EQ(LKINFA(f.t.rs, 2, 1, 1, 1, kRho, kDivisor, kMu, 3.7), 0.25);
  EXPECT_EQ(f.t.rs.rt.SORPAR(1, 1, 1), 9.0);
  // No decay and no release: the transform of a constant.
  Filtered g(2, 2, 9.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(LKINFA(g.t.rs, 2, 2, 1, 1, kRho, kDivisor, kMu, 0.125), 8.0);
  EXPECT_EQ(g.t.vers(),
            "\n      LKINFA   1.00      8 September 2000      FUNCTION TO COMPUTE COLLOID KINETIC "
            "FILTRATION FACTORS\n");
}

TEST(Hkinfa, TransformOfTheReleaseKernel) {
  const std::vector<cplx> ps = {{1.0e-3, 0.5}, {6.0e-6, 0.0}, {6.0e-6, 3.1e-6}, {2.0, -40.0}};
  for (const Row& w : kRows) {
    for (cplx p : ps) {
      const double lambda = 3.0e-6;
      Filtered f(w.kinetics, w.k, w.p1, w.p2, w.p3, lambda);
      const double k = w.kminus >= 0 ? w.kminus : time_domain_rate(w, lambda);
      const cplx h = HKINFA(f.t.rs, w.kinetics, w.k, 1, 1, kRho, kDivisor, kMu, p);
      const cplx expected = 1.0 / (p + lambda + k);
      EXPECT_NEAR(std::abs(h - expected), 0.0, 1e-15 * std::abs(expected))
          << w.kinetics << " " << w.k << " " << p;
      // The computed coefficient goes to the phase's own first slot.
      if (w.kinetics >= 3) {
        EXPECT_GT(f.t.rs.rt.SORPAR(1, 1, 3 * w.k - 2), 0.0);
        EXPECT_EQ(f.t.rs.rt.SORPAR(1, 1, w.k == 1 ? 4 : 1), 0.0);
      }
    }
  }
  Filtered f(2, 1, 0.0, 1.0e-6, 0.0, 0.0);
  const cplx h = HKINFA(f.t.rs, 2, 1, 1, 1, kRho, kDivisor, kMu, {1.0e-3, 0.5});
  const cplx expected = 1.0 / cplx(1.001e-3, 0.5);
  EXPECT_NEAR(h.real(), expected.real(), 1e-15 * std::abs(expected));
  EXPECT_NEAR(h.imag(), expected.imag(), 1e-15 * std::abs(expected));
  HKINFA(f.t.rs, 2, 1, 1, 1, kRho, kDivisor, kMu, {1.0e-3, 0.7});
  EXPECT_EQ(f.t.vers(),
            "\n      HKINFA   1.00      1 September 2000      FUNCTION TO COMPUTE LAPLACE SPACE "
            "CONTRIBUTION OF PARENTS IN THE DAUGHTER SOLUTION\n");
}

}  // namespace
}  // namespace mirtal
