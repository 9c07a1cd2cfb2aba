// The triad appender of the assemblies: real coefficients and the column
// while the direct solver keeps its pattern, complex coefficients in their
// four triads, additions to the diagonals, and a complex system assembled
// this way solved by LINEQ as LAPACK solves the complex one.
#include "solvers/triads.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "solvers/lineq.h"
#include "solvers/ma28_support.h"

extern "C" void zgesv_(const int* n, const int* nrhs, std::complex<double>* a, const int* lda,
                       int* ipiv, std::complex<double>* b, const int* ldb, int* info);

namespace mirtal::test {
namespace {

struct Entry {
  int i, j;
  double a;
  bool operator==(const Entry&) const = default;
};

// The solver's tables for n elements (a complex system of order 2n), the
// listing and the logs in memory.
struct Sparse : DirectFixture {
  explicit Sparse(int n) {
    allocate(2 * n, 64, 64, 64);
    rs.n.NEL = rs.n.NEL_a = n;
    rs.NPRIM = 2;
    rs.par.WNR = 1.0;
    rs.par.U = 0.1;
  }
  std::vector<Entry> triads() const {
    std::vector<Entry> t;
    for (int64_t k = 1; k <= rs.sys.NZ; ++k)
      t.push_back({rs.sys.IRN(k), rs.IPATRN == 1 ? rs.sys.IWORK(k) : rs.sys.ICN(k), rs.sys.CO(k)});
    return t;
  }
};

TEST(Triads, RealCoefficientsAndTheColumnOfAStoredPattern) {
  Sparse s(2);
  append_triad(s.rs, 1, 1, 4.0);
  append_triad(s.rs, 2, 2, 5.0);
  append_triad(s.rs, 1, 2, -1.5);
  add_to_diagonal(s.rs, 2, 0.25);
  EXPECT_EQ(s.triads(), (std::vector<Entry>{{1, 1, 4.0}, {2, 2, 5.25}, {1, 2, -1.5}}));

  // While the analysis is kept, the column goes to IWORK and ICN stays.
  s.rs.sys.NZ = 0;
  s.rs.IPATRN = 1;
  s.rs.sys.ICN(1) = -7;
  append_triad(s.rs, 2, 1, 3.0);
  EXPECT_EQ(s.rs.sys.ICN(1), -7);
  EXPECT_EQ(s.rs.sys.IWORK(1), 1);
  EXPECT_EQ(s.triads(), (std::vector<Entry>{{2, 1, 3.0}}));
}

// 2 - 3i of row 2, column 3: rows 3 and 4, columns 5 and 6, the real part
// on the diagonal of the block, the imaginary part with its sign above it.
TEST(Triads, AComplexCoefficientIsFourTriads) {
  Sparse s(3);
  for (int e = 1; e <= 3; ++e) append_complex_triads(s.rs, e, e, {1.0, 0.0});
  append_complex_triads(s.rs, 2, 3, {2.0, -3.0});
  add_complex_to_diagonal(s.rs, 2, {0.5, 0.25});
  const std::vector<Entry> t = s.triads();
  ASSERT_EQ(t.size(), 16u);
  EXPECT_EQ(std::vector<Entry>(t.begin() + 4, t.begin() + 8),
            (std::vector<Entry>{{3, 3, 1.5}, {3, 4, -0.25}, {4, 3, 0.25}, {4, 4, 1.5}}));
  EXPECT_EQ(std::vector<Entry>(t.begin() + 12, t.end()),
            (std::vector<Entry>{{3, 5, 2.0}, {3, 6, 3.0}, {4, 5, -3.0}, {4, 6, 2.0}}));
}

TEST(Triads, AssembledComplexSystemSolvesAsTheComplexOne) {
  using C = std::complex<double>;
  const int n = 3;
  // Diagonals first (as an assembly's element pass leaves them), then the
  // couplings, then terms added to the diagonals.
  const C diag[n] = {{4.0, 1.0}, {3.0, -2.0}, {5.0, 0.5}};
  struct Coupling {
    int i, j;
    C a;
  };
  const Coupling off[] = {{1, 2, {-1.0, 0.5}}, {2, 1, {-0.5, -1.0}}, {2, 3, {0.75, 0.0}},
                          {3, 2, {0.0, 1.25}}, {1, 3, {0.25, -0.25}}};
  const C extra[n] = {{0.5, 0.0}, {0.0, 0.75}, {-1.0, 1.0}};
  const C b[n] = {{1.0, -1.0}, {0.5, 2.0}, {-3.0, 0.25}};

  std::vector<C> A(n * n, 0.0);
  Sparse s(n);
  s.rs.par.MOP(21) = 1;
  for (int e = 1; e <= n; ++e) {
    append_complex_triads(s.rs, e, e, diag[e - 1]);
    A[(e - 1) * (n + 1)] += diag[e - 1];
  }
  for (const Coupling& c : off) {
    append_complex_triads(s.rs, c.i, c.j, c.a);
    A[(c.i - 1) + (c.j - 1) * n] += c.a;
  }
  for (int e = 1; e <= n; ++e) {
    add_complex_to_diagonal(s.rs, e, extra[e - 1]);
    A[(e - 1) * (n + 1)] += extra[e - 1];
  }
  for (int i = 1; i <= n; ++i) {
    s.rs.prim.RES(2 * i - 1) = b[i - 1].real();
    s.rs.prim.RES(2 * i) = b[i - 1].imag();
  }
  LINEQ(s.rs, 3, kRestoreCopy);
  ASSERT_EQ(s.rs.step.IFAIL, 0);

  std::vector<C> x(b, b + n);
  std::vector<int> piv(n);
  int nrhs = 1, info = 0, nn = n;
  zgesv_(&nn, &nrhs, A.data(), &nn, piv.data(), x.data(), &nn, &info);
  ASSERT_EQ(info, 0);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(s.rs.prim.RES(2 * i - 1), x[i - 1].real(), 1e-13) << i;
    EXPECT_NEAR(s.rs.prim.RES(2 * i), x[i - 1].imag(), 1e-13) << i;
  }
}

}  // namespace
}  // namespace mirtal::test
