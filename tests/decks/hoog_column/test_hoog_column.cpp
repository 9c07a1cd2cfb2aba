// A saturated 1-D column of 100 cells (0.1 m each, area 1 m2, porosity
// 0.35) fed from a boundary cell held at C0 = 1e-6, the flow declared
// steady, through two De Hoog windows (M = 10) ending at the print times
// 2e8 and 4e8 s, with the print fractions 0.3 and 0.7; every cell starts
// at the pressure of the steady flow. In Laplace space,
// cell i of the discretised column obeys
//   (p + lambda)(A + sigma) V F_i - V (A + sigma) X0_i
//       = q (F_(i-1) - F_i) + c (F_(i-1) - F_i) + c (F_(i+1) - F_i),
// F_0 = C0/p, F_101 = 0, with A = rho phi, sigma = (1 - phi) rho_s rho Kd,
// q the mass flow, c = A_c rho (D0 phi^(4/3) + aL u)/dx (Millington-Quirk
// tortuosity, u the Darcy flux) and X0 the window's start. The test solves
// these systems at the 2M+1 parameters of each window (a dense complex
// solve) and inverts them with the run's algorithm: the run's values follow
// to the digits of the flows it takes from the run. The column itself is Ogata-Banks' (with
// retardation and decay) to the discretisation: the upwind differences
// spread the front by v dx/2 more than the dispersion does.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "decks/hoog_deck.h"
#include "decks/laplace_deck.h"

extern "C" void zgesv_(const int* n, const int* nrhs, std::complex<double>* a, const int* lda,
                       int* ipiv, std::complex<double>* b, const int* ldb, int* info);

namespace mirtal::deck_test {
namespace {

constexpr int kCells = 100, kM = 10;
constexpr double kDx = 0.1, kPhi = 0.35, kRho = 1000.0, kC0 = 1.0e-6, kD0 = 1.0e-11, kAL = 0.5;
constexpr double kA = kRho * kPhi, kB = (1 - kPhi) * 2650.0 * kRho;

struct Physics {
  double Kd = 0, lambda = 0;
  const char* half_life = "0.        ";  // the deck's field, 10 columns
  const char* kd = "0.        ";
};
const Physics kPlain{};
// Retardation 1.98 and a decay of e^-0.4 over the run.
const Physics kSorbingDecaying{2.0e-4, 0.6931471805599453 / 6.931472e8, "6.931472E8", "2.E-4     "};

std::string column_deck(const Physics& ph, int solver) {
  std::string deck = read_source_file("tests/decks/hoog_column/hoog_column.deck");
  deck = with_field(deck, "TRACR", 3, 41, ph.half_life);
  deck = with_field(deck, "TRACR", 4, 11, ph.kd);
  return with_mop(deck, 21, solver);
}

// The column as discretised, with the flow of each connection as the run
// left it in VELOC (the flow converges to about 1e-9 of itself).
struct Column {
  Physics ph;
  std::vector<double> q;  // connection j from cell j into cell j + 1 (0: the inlet)
  std::vector<double> c;
  double sigma;
  Column(const Physics& p, const std::vector<double>& FLO) : ph(p), sigma(kB * p.Kd) {
    for (double f : FLO) {
      q.push_back(-f);
      const double u = -f / kRho;  // Darcy flux through 1 m2
      c.push_back(kRho * (kD0 * std::pow(kPhi, 4.0 / 3.0) + kAL * u) / kDx);
    }
  }

  // The cells' transforms at p from the start X0.
  std::vector<cplx> transforms(cplx p, const std::vector<double>& X0) const {
    const int n = kCells;
    const double V = kDx, S = kA + sigma;
    std::vector<cplx> M(static_cast<size_t>(n) * n, 0.0), b(static_cast<size_t>(n), 0.0);
    auto m = [&](int i, int j) -> cplx& { return M[size_t(i) + size_t(n) * size_t(j)]; };
    for (int i = 0; i < n; ++i) {
      const size_t in = size_t(i), out = size_t(i + 1);  // the connections into and out of cell i
      m(i, i) = -(p + ph.lambda) * S * V - q[out] - c[in] - c[out];
      b[size_t(i)] = -V * S * X0[size_t(i)];
      if (i > 0) m(i, i - 1) = q[in] + c[in];
      if (i + 1 < n) m(i, i + 1) = c[out];
    }
    b[0] -= (q[0] + c[0]) * kC0 / p;  // the inlet; the outlet holds 0
    std::vector<int> piv(static_cast<size_t>(n));
    int nn = n, one = 1, info = 0;
    zgesv_(&nn, &one, M.data(), &nn, piv.data(), b.data(), &nn, &info);
    EXPECT_EQ(info, 0);
    return b;
  }

  // Each cell at the local times tau of a window of length T from X0.
  std::vector<std::vector<double>> window(Inversion& inv, double T, const std::vector<double>& X0,
                                          const std::vector<double>& tau) const {
    std::vector<std::vector<cplx>> F;
    for (int k = 0; k <= inv.count; ++k) F.push_back(transforms(inv.p(T, k), X0));
    std::vector<std::vector<double>> v;
    for (int i = 0; i < kCells; ++i) {
      std::vector<cplx> a;
      for (int k = 0; k <= inv.count; ++k) a.push_back(F[size_t(k)][size_t(i)]);
      v.push_back(inv.invert(a, T, tau));
    }
    return v;
  }
};

// Cell i: "A0  1" to "A0 50", "A1  1" to "A1 50" (three characters and a
// number below 100, as element names go).
std::string cell(int i) {
  char name[8];
  std::snprintf(name, sizeof name, "A%d %2d", (i - 1) / 50, (i - 1) % 50 + 1);
  return name;
}

struct SolverCase {
  int solver;
  double rel;  // of C0
};

class HoogColumn : public ::testing::TestWithParam<SolverCase> {};

TEST_P(HoogColumn, WindowsAndPrintFractionsFollowTheExactTransforms) {
  const SolverCase k = GetParam();
  for (const Physics* ph : {&kPlain, &kSorbingDecaying}) {
    SCOPED_TRACE("MOP(21) = " + std::to_string(k.solver) + (ph->Kd > 0 ? ", sorbing" : ""));
    const TracerResult r = run_tracer_deck(column_deck(*ph, k.solver), 1);
    ASSERT_EQ(r.run().status, 0) << r.run().err;
    const std::string& out = r.run().out;
    ASSERT_EQ(r.FLO.size(), size_t(kCells + 1));
    const Column col(*ph, r.FLO);
    Inversion inv(kM);

    // [0, 2e8]: 6e7 and 1.4e8 inside; [2e8, 4e8]: 1.2e8 before it, 2.8e8.
    std::vector<double> X(kCells, 0.0);
    const double ends[2] = {2.0e8, 4.0e8};
    double start = 0;
    for (double end : ends) {
      const double T = end - start;
      std::vector<double> times, tau;
      for (double f : {0.3, 0.7}) {
        if (f * end > start) {
          times.push_back(f * end);
          tau.push_back(f * end - start);
        } else {
          char refused[80];
          std::snprintf(refused, sizeof refused, "The requested printout time t =%12.5E s", f * end);
          EXPECT_NE(out.find(refused), std::string::npos) << f * end;
          EXPECT_EQ(balance_total(out, 1, "SOLUT", f * end), -1.0);
        }
      }
      tau.push_back(T);
      const std::vector<std::vector<double>> v = col.window(inv, T, X, tau);
      for (size_t j = 0; j < times.size(); ++j) {
        double mass = 0;
        for (int i = 1; i <= kCells; ++i) {
          const double want = v[size_t(i - 1)][j];
          mass += kDx * (kA + col.sigma) * want;
          if (i % 10 != 1) continue;
          const TableRow row = table_row(out, 1, times[j], cell(i));
          EXPECT_NEAR(row.X, want, 1e-8 * want + k.rel * kC0) << cell(i) << " at " << times[j];
          EXPECT_NEAR(row.S1, col.sigma * want, 1e-8 * col.sigma * want + k.rel * kC0 * col.sigma)
              << cell(i) << " at " << times[j];
        }
        EXPECT_NEAR(balance_total(out, 1, "SOLUT", times[j]), mass, 1e-9 * mass) << times[j];
      }
      for (int i = 0; i < kCells; ++i) X[size_t(i)] = v[size_t(i)].back();
      start = end;
    }
    for (int i = 1; i <= kCells; ++i) {
      const TracerValues& s = r.at.at(cell(i));
      EXPECT_NEAR(s.XTR[0], X[size_t(i - 1)], k.rel * kC0) << cell(i);
      EXPECT_NEAR(s.SORB1[0], col.sigma * X[size_t(i - 1)], k.rel * kC0 * col.sigma) << cell(i);
    }
    EXPECT_EQ(r.at.at("BDL 1").XTR[0], kC0);
    EXPECT_EQ(r.at.at("BDR 1").XTR[0], 0.0);
  }
}

// The test's flows are VELOC's, of 11 digits: the values follow them to
// 1e-10 of C0 (6.6e-12 at most with each solver, the iterative one solving
// to 1e-14).
INSTANTIATE_TEST_SUITE_P(Solvers, HoogColumn,
                         ::testing::Values(SolverCase{6, 1e-10}, SolverCase{1, 1e-10},
                                           SolverCase{0, 1e-10}),
                         [](const ::testing::TestParamInfo<SolverCase>& i) {
                           return "MOP21_" + std::to_string(i.param.solver);
                         });

TEST(HoogColumn, FrontIsOgataBanksWithTheUpwindSpreading) {
  for (const Physics* ph : {&kPlain, &kSorbingDecaying}) {
    SCOPED_TRACE(ph->Kd > 0 ? "sorbing and decaying" : "plain");
    const TracerResult r = run_tracer_deck(column_deck(*ph, 1), 1);
    ASSERT_EQ(r.run().status, 0) << r.run().err;
    const double q = -r.FLO[0], u = q / kRho, v = u / kPhi;
    const double R = 1.0 + kB * ph->Kd / kA;
    const double D = kD0 * std::cbrt(kPhi) + kAL * v + v * kDx / 2;
    // Ogata-Banks, x from the inlet cell's centre. Within 6 m of the inlet,
    // where the outlet 10 m away is not felt. With the dispersion alone the
    // front differs by 1.6e-2 C0 (1.4e-2 C0 sorbing and decaying); with the
    // upwind spread counted by 2.6e-4 C0 (3.0e-4 C0): what is left of the
    // discretisation, bounded here with a margin of 2.
    double worst = 0;
    for (int i = 1; i <= 60; ++i)
      worst = std::max(worst, std::fabs(r.at.at(cell(i)).XTR[0] -
                                        kC0 * ogata_banks(i * kDx, 4.0e8, v, D, R, ph->lambda)));
    EXPECT_LT(worst, 6e-4 * kC0);
  }
}

// The same column through the Stehfest inversion (18 terms, the flows of
// its SAVECON file those of the De Hoog run) and through the time domain
// (about 800 fully implicit steps of 5e5 s), each against the De Hoog
// profile at the end time. The bounds are the measured differences with a
// margin of 2: 1.1e-5 C0 for Stehfest, the accuracy of its sum of 18 terms
// on this front; 4.3e-4 C0 for the time steps, their first-order error
// (the time-domain front is the wider, by the v^2 dt / 2 that the implicit
// steps add to the dispersion).
TEST(HoogColumn, StehfestAndTimeDomainAgreeWithinTheirErrors) {
  const std::string hoog = column_deck(kSorbingDecaying, 1);
  const TracerResult h = run_tracer_deck(hoog, 1);
  ASSERT_EQ(h.run().status, 0) << h.run().err;

  const std::string stehfest = with_field(hoog, "TRACR", 1, 26, "1STFS18");
  const TracerResult s =
      read_tracer_files(run_deck(stehfest, {{"SAVECON_0a.txt", savecon_text(h.FLO)}}), 1);
  ASSERT_EQ(s.run().status, 0) << s.run().err;

  // The time domain reads no print fractions; its steps are held to a
  // tenth of the Courant limit (5e5 s) by the Courant number 0.05.
  std::string time_domain = with_field(hoog, "TRACR", 1, 26, "0      ");
  time_domain = with_field(time_domain, "TRACR", 1, 6, " 2000");
  time_domain = with_field(time_domain, "TRACR", 2, 11, "0.05      ");
  // A first flow step as short, which the first tracer step takes whole.
  time_domain = with_field(time_domain, "PARAM", 2, 21, "5.E5      ");
  time_domain.replace(time_domain.find("    2\n0.3       0.7\n"), 20, "");
  time_domain = with_field(time_domain, "TIMES", 1, 1, "    2");
  const TracerResult t = run_tracer_deck(time_domain, 1);
  ASSERT_EQ(t.run().status, 0) << t.run().err;

  double stehfest_worst = 0, steps_worst = 0;
  for (int i = 1; i <= kCells; ++i) {
    const double X = h.at.at(cell(i)).XTR[0];
    stehfest_worst = std::max(stehfest_worst, std::fabs(s.at.at(cell(i)).XTR[0] - X));
    steps_worst = std::max(steps_worst, std::fabs(t.at.at(cell(i)).XTR[0] - X));
  }
  EXPECT_LT(stehfest_worst, 2.2e-5 * kC0);
  EXPECT_LT(steps_worst, 9.0e-4 * kC0);
}

}  // namespace
}  // namespace mirtal::deck_test
