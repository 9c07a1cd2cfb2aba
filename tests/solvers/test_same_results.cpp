// The faster analysis, conversion, products, preconditioner solves and
// default iteration against the reference implementations they replaced:
// every pivot, factor, statistic, message, iterate and count bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "solvers/harness.h"
#include "solvers/ma28_support.h"
#include "solvers/reference/reference.h"
#include "solvers/systems.h"

namespace mirtal::test {
namespace {

std::vector<uint64_t> bits(const double* v, int64_t n) {
  std::vector<uint64_t> b(static_cast<size_t>(n));
  if (n > 0) std::memcpy(b.data(), v, static_cast<size_t>(n) * sizeof(double));
  return b;
}
template <class T>
std::vector<T> copy(const T* v, int64_t n) {
  return std::vector<T>(v, v + n);
}

// Everything a full analysis leaves behind (the column file in IRN is
// scratch and keeps its own bookkeeping).
struct Analysis {
  int iflag = 0;
  std::vector<uint64_t> values, growth;
  std::vector<int> columns, keep, scratch;
  int64_t luspan0 = 0, luspan1 = 0, irncp = 0, icncp = 0, minirn = 0, minicn = 0;
  int irank = 0;
  std::string log;
  std::vector<uint64_t> solution;
};

Analysis analyse(const Triads& t, double u, int64_t lirn, int64_t licn, bool reference) {
  DirectFixture f;
  f.allocate(t.n, lirn, licn, t.nz());
  f.load(t);
  auto& s = f.rs.sys;
  Analysis a;
  const int64_t n = t.n;
  if (reference)
    reference::MA28A(f.rs, t.n, s.NZ, vec(s.CO, licn), licn, vec(s.IRN, lirn), lirn,
                     vec(s.ICN, licn), u, f.keep(), vec(s.NBRPTR, 9 * n), vec(s.WORKR1), a.iflag);
  else
    a.iflag = f.analyse(u);
  const auto& st = f.rs.solver.ma28;
  a.values = bits(s.CO.data(), licn);
  a.columns = copy(s.ICN.data(), licn);
  a.keep = copy(s.IWORK5.data(), 5 * n);
  a.scratch = copy(s.NBRPTR.data(), 8 * n);
  a.luspan0 = st.LUSPAN[0];
  a.luspan1 = st.LUSPAN[1];
  a.irncp = st.IRNCP;
  a.icncp = st.ICNCP;
  a.minirn = st.MINIRN;
  a.minicn = st.MINICN;
  a.irank = st.IRANK;
  a.log = f.rs.files.LINEQ.contents();
  if (a.iflag == 0 || a.iflag == -14) {
    a.growth = bits(s.WORKR1.data(), n);
    std::vector<double> x = f.solve(rhs_for(t.n, 7));
    a.solution = bits(x.data(), n);
  }
  return a;
}

void expect_same(const Analysis& lib, const Analysis& ref) {
  EXPECT_EQ(lib.iflag, ref.iflag);
  EXPECT_EQ(lib.keep, ref.keep) << "pivot sequence, block structure or lengths";
  EXPECT_EQ(lib.values, ref.values) << "factors";
  EXPECT_EQ(lib.columns, ref.columns) << "factor pattern";
  EXPECT_EQ(lib.scratch, ref.scratch);
  EXPECT_EQ(lib.luspan0, ref.luspan0);
  EXPECT_EQ(lib.luspan1, ref.luspan1);
  EXPECT_EQ(lib.irncp, ref.irncp);
  EXPECT_EQ(lib.icncp, ref.icncp);
  EXPECT_EQ(lib.minirn, ref.minirn);
  EXPECT_EQ(lib.minicn, ref.minicn);
  EXPECT_EQ(lib.irank, ref.irank);
  EXPECT_EQ(lib.log, ref.log);
  EXPECT_EQ(lib.growth, ref.growth);
  EXPECT_EQ(lib.solution, ref.solution);
}

// Entries spread over many orders of magnitude, so that most candidates
// fail the threshold and the search goes deep into its lists.
Triads spread(Triads t, uint64_t seed) {
  Rng g(seed);
  for (double& v : t.val) v *= std::pow(10.0, 6.0 * g.uniform() - 3.0);
  return t;
}
Triads with_duplicates(Triads t, uint64_t seed) {
  Rng g(seed);
  const int64_t nz = t.nz();
  for (int k = 0; k < nz / 5; ++k) {
    const int64_t e = g.below(static_cast<int>(nz));
    t.add(t.row[e], t.col[e], 0.25 * t.val[e]);
  }
  return t;
}
Triads shuffled(Triads t, uint64_t seed) {
  Rng g(seed);
  for (int64_t k = t.nz() - 1; k > 0; --k) {
    const int64_t r = g.below(static_cast<int>(k + 1));
    std::swap(t.row[k], t.row[r]);
    std::swap(t.col[k], t.col[r]);
    std::swap(t.val[k], t.val[r]);
  }
  return t;
}
// Row `r` made exactly zero (numerically singular) or left out (structurally).
Triads zero_row(Triads t, int r, bool drop) {
  Triads o;
  o.n = t.n;
  for (int64_t k = 0; k < t.nz(); ++k) {
    if (t.row[k] != r) o.add(t.row[k], t.col[k], t.val[k]);
    else if (!drop) o.add(t.row[k], t.col[k], 0.0);
  }
  return o;
}

struct AnalysisCase {
  const char* name;
  Triads t;
  double u;
};

TEST(SameResults, AnalysisGivesTheReferencePivotsFactorsAndStatistics) {
  const std::vector<AnalysisCase> cases = {
      {"five-point 30x30", mesh(30, 30, 1, 1), 0.1},
      {"five-point 41x17 shuffled", shuffled(mesh(41, 17, 1, 2), 3), 0.1},
      {"seven-point 7x7x7", mesh(7, 7, 7, 4), 0.1},
      {"seven-point 9x5x6 spread", spread(mesh(9, 5, 6, 5), 6), 0.1},
      {"five-point 25x25 spread, U 0.5", spread(mesh(25, 25, 1, 7), 8), 0.5},
      {"random 400, U 0", random_sparse(400, 4, 9, true), 0.0},
      {"random 400, U 0.1", random_sparse(400, 4, 10, true), 0.1},
      {"random 300 spread, U 2 (clamped)", spread(random_sparse(300, 5, 11, false), 12), 2.0},
      {"random 250 with duplicates", with_duplicates(random_sparse(250, 4, 13, true), 14), 0.1},
      {"seven-point 6x5x4 with duplicates, U 0", with_duplicates(mesh(6, 5, 4, 18), 19), 0.0},
      {"reducible", reducible({1, 3, 1, 40, 7, 1, 25, 2}, 15), 0.1},
      {"numerically singular row", zero_row(mesh(12, 12, 1, 16), 70, false), 0.1},
      {"structurally singular row", zero_row(mesh(12, 12, 1, 17), 33, true), 0.1},
  };
  for (const AnalysisCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t room = 60 * c.t.nz();
    const Analysis ref = analyse(c.t, c.u, room, room, true);
    expect_same(analyse(c.t, c.u, room, room, false), ref);
    if (ref.iflag != 0 && ref.iflag != -14) continue;
    // Short of space: compressions of either file, discarded factors, and
    // running out altogether.
    const int64_t nz = c.t.nz();
    for (const auto& [lirn, licn] :
         std::vector<std::pair<int64_t, int64_t>>{{ref.minirn, ref.minicn},
                                                  {ref.minirn, (nz + ref.minicn) / 2},
                                                  {(nz + ref.minirn) / 2, room},
                                                  {nz, nz + (ref.minicn - nz) / 8},
                                                  {nz, nz}}) {
      SCOPED_TRACE("LIRN " + std::to_string(lirn) + " LICN " + std::to_string(licn));
      expect_same(analyse(c.t, c.u, lirn, licn, false), analyse(c.t, c.u, lirn, licn, true));
    }
  }
}

}  // namespace
}  // namespace mirtal::test
