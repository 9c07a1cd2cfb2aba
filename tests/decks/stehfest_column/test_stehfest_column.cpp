// A solute in a saturated column of 80 cells (0.125 m, area 1 m2, porosity
// 0.35, grains of 2650 kg/m3), between an inactive inlet cell and an
// inactive outlet cell; linear equilibrium sorption (Kd 2e-4 m3/kg) and decay
// (half-life 1.386294e7 s). The flow field is replayed from VELOC (Darcy
// flux u = 3.5e-7 m/s, pore velocity 1e-6 m/s) and declared steady; the
// advecting flows, q = 3.5e-4 kg/s through every connection, come from
// SAVECON_0a.txt. Dispersion is aL u with aL = 0.5 m. Two print times, 5e6 s
// and the end time 1e7 s: two Stehfest windows of 18 terms.
//
// Each cell's balance over a window, in Laplace space and per cell,
//   V R (s + lambda) X_i - V R X0_i = (q + g)(X_(i-1) - X_i) + g (X_(i+1) - X_i),
// R = A + sigma, A = phi rho = 350, sigma = (1 - phi) 2650 rho Kd, g = rho aL u/dx,
// the inlet at C0/s, the outlet at 0: a tridiagonal system per parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "decks/laplace_deck.h"

namespace mirtal::deck_test {
namespace {

constexpr int kCells = 80, kTerms = 18;
constexpr double kDx = 0.125, kPhi = 0.35, kRho = 1000.0, kKd = 2.0e-4, kAL = 0.5;
constexpr double kU = 3.5e-7, kQ = 3.5e-4, kV = 1.0e-6, kC0 = 1.0e-3;
constexpr double kT1 = 5.0e6, kT2 = 1.0e7;
constexpr double kEps = std::numeric_limits<double>::epsilon();
const double kLambda = 0.6931471805599453 / 1.386294e7;
const double kA = kPhi * kRho, kSigma = (1.0 - kPhi) * 2650.0 * kRho * kKd, kR = kA + kSigma;

std::string column_deck() { return read_source_file("tests/decks/stehfest_column/stehfest_column.deck"); }

std::string cell(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "CEL%2d", i);
  return b;
}

TracerResult run_column(const std::string& deck) {
  return read_tracer_files(
      run_deck(deck, {{"VELOC", veloc_text(kCells + 1, -kQ, -kV, -kU)},
                      {"SAVECON_0a.txt", savecon_text(std::vector<double>(kCells + 1, -kQ))}}),
      1);
}

// The cells' values at the end of a window of length T from X0, with the
// inlet held at C0: the Stehfest sums of the discrete column's transforms.
std::vector<StehfestSum> column_window(const std::vector<double>& V, double T,
                                       const std::vector<double>& X0, double C0) {
  const double g = kRho * kAL * kU / kDx;
  return stehfest_sums(V, T, [&](double s) {
    std::vector<double> lower(kCells, kQ + g), diag(kCells), upper(kCells, g), rhs(kCells);
    lower[0] = 0.0;
    upper[kCells - 1] = 0.0;
    for (int i = 0; i < kCells; ++i) {
      diag[size_t(i)] = -(s + kLambda) * kR * kDx - kQ - 2.0 * g;
      rhs[size_t(i)] = -kR * kDx * X0[size_t(i)];
    }
    rhs[0] -= (kQ + g) * C0 / s;
    return tridiagonal(lower, diag, upper, rhs);
  });
}

// What the rounding of the program's and the test's solutions makes of a
// sum: a relative error of a few tens of rounding units in each.
double rounding(const StehfestSum& s) { return 32 * kEps * s.magnitude; }

// The window from the values the first left: its own rounding, and the
// largest of the first's, which its start carries.
struct Windows {
  std::vector<StehfestSum> first, second;
  double carried = 0;
};
Windows two_windows(const std::vector<double>& X0, double C0) {
  const std::vector<double> V = stehfest_weights_of(kTerms);
  Windows w;
  w.first = column_window(V, kT1, X0, C0);
  std::vector<double> X1;
  for (const StehfestSum& s : w.first) {
    X1.push_back(s.value);
    w.carried = std::max(w.carried, rounding(s));
  }
  w.second = column_window(V, kT1, X1, C0);
  return w;
}

// The cells at 5e6 s (the listing, 9 digits) and 1e7 s (SAVE, 13 digits).
void expect_windows(const TracerResult& r, const Windows& w) {
  const PrintedValues p = printed_at(r.run().out, kT1);
  for (int i = 1; i <= kCells; ++i) {
    const std::string name = cell(i);
    ASSERT_EQ(p.X.at(name).size(), 1u) << name;
    const StehfestSum& a = w.first[size_t(i - 1)];
    EXPECT_NEAR(p.X.at(name)[0], a.value, rounding(a) + 5e-9 * a.value) << name;
    const StehfestSum& b = w.second[size_t(i - 1)];
    EXPECT_NEAR(r.at.at(name).XTR[0], b.value, rounding(b) + w.carried) << name;
  }
}

// The same windows in the test: each cell's values are the sums of the
// discrete column's transforms to the rounding the sum amplifies, with
// every linear solver.
TEST(StehfestColumn, WindowsAreTheSumsOfTheDiscreteColumnsTransforms) {
  const Windows w = two_windows(std::vector<double>(kCells, 0.0), kC0);
  for (int solver : kSolverChoices) {
    SCOPED_TRACE("MOP(21) = " + std::to_string(solver));
    const TracerResult r = run_column(with_mop(column_deck(), 21, solver));
    ASSERT_EQ(r.run().status, 0) << r.run().err;
    EXPECT_EQ(r.time, kT2);
    expect_windows(r, w);
    // The sorbed amounts follow in equilibrium.
    for (int i = 1; i <= kCells; ++i) {
      const TracerValues& v = r.at.at(cell(i));
      EXPECT_NEAR(v.SORB1[0], kSigma * v.XTR[0], 1e-12 * kSigma * v.XTR[0]) << cell(i);
    }
    EXPECT_EQ(r.at.at("BDL 1").XTR[0], kC0);
    EXPECT_EQ(r.at.at("BDR 1").XTR[0], 0.0);
    // The saved flow field is the one the windows were advected with.
    ASSERT_EQ(r.FLO.size(), size_t(kCells + 1));
    for (double f : r.FLO) EXPECT_EQ(f, -kQ);
  }
}

// Against the continuous column (Ogata-Banks), in its first 8 m, away from
// the outlet held at 0: the cells' upwind advection adds a numerical
// dispersion v dx/2, which the comparison adds to D; what the column's
// discretisation then leaves is below 5e-4 C0, and the inversion's error
// below 1e-5 C0.
TEST(StehfestColumn, AgreesWithOgataBanks) {
  const TracerResult r = run_column(column_deck());
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  const PrintedValues p = printed_at(r.run().out, kT1);
  const double D = kAL * kU / kPhi + kV * kDx / 2.0;
  for (int i = 1; i <= kCells; ++i) {
    // From the inlet cell's centre, half a cell before the first.
    const double x = i * kDx;
    if (x > 8.0) break;
    EXPECT_NEAR(p.X.at(cell(i))[0], kC0 * ogata_banks(x, kT1, kV, D, kR / kA, kLambda), 1e-3 * kC0)
        << cell(i);
    EXPECT_NEAR(r.at.at(cell(i)).XTR[0], kC0 * ogata_banks(x, kT2, kV, D, kR / kA, kLambda),
                1e-3 * kC0)
        << cell(i);
  }
}

// A slug in cells 10 to 12 and no inlet: the window starts from it, and the
// held amounts in equilibrium with it.
TEST(StehfestColumn, InitialSlugIsTheStartOfTheFirstWindow) {
  std::string deck = column_deck();
  const std::string slug = "\n0.3445\n0.\n";  // SORB1 = sigma X0 with X0 = 1e-3
  std::string records;
  for (int i = 10; i <= 12; ++i) records += cell(i) + "          0.35            1\n2.E5\n1.E-3" + slug;
  deck.replace(deck.find("INCON\n") + 6, 0, records);
  deck.replace(deck.find("\n1.E-3\n0.\n0.\nBDR 1"), 6, "\n0.");  // no inlet
  const TracerResult r = run_column(deck);
  ASSERT_EQ(r.run().status, 0) << r.run().err;
  std::vector<double> X0(kCells, 0.0);
  // The held amount read from INCON enters the start of the balance.
  for (int i = 10; i <= 12; ++i) X0[size_t(i - 1)] = (kA * 1.0e-3 + 0.3445) / kR;
  expect_windows(r, two_windows(X0, 0.0));
}

// The column through the time domain (LPLACE 0): implicit steps of the
// Courant limit, 0.5 dx/v = 6.25e4 s, the first flow step as long (a flow
// declared steady takes its first step in one). Their first-order error adds a
// numerical dispersion v^2 dt/2R, 3 % of the column's, and the two methods
// differ by the 4e-3 C0 that makes at the front, the inversion's error
// being far below.
TEST(StehfestColumn, TimeDomainAgreesWithinBothMethodsErrors) {
  const TracerResult laplace = run_column(column_deck());
  std::string deck = with_field(column_deck(), "TRACR", 1, 26, "0    ");
  deck = with_field(deck, "PARAM", 2, 21, "6.25E4    ");
  const TracerResult time_domain = run_column(deck);
  ASSERT_EQ(laplace.run().status, 0) << laplace.run().err;
  ASSERT_EQ(time_domain.run().status, 0) << time_domain.run().err;
  EXPECT_EQ(time_domain.run().out.find("filename1="), std::string::npos);
  for (int i = 1; i <= kCells; ++i)
    EXPECT_NEAR(time_domain.at.at(cell(i)).XTR[0], laplace.at.at(cell(i)).XTR[0], 5e-3 * kC0)
        << cell(i);
}

}  // namespace
}  // namespace mirtal::deck_test
