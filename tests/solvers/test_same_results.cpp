// The faster analysis, conversion, products, preconditioner solves and
// default iteration against the reference implementations they replaced:
// every pivot, factor, statistic, message, iterate and count bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/solver_state.h"
#include "solvers/harness.h"
#include "solvers/ma28_support.h"
#include "solvers/reference/reference.h"
#include "solvers/systems.h"

namespace mirtal::test {
namespace {

// Copies the raw bytes, so that comparing the results tells 0.0 from -0.0 and finds two
// not-a-numbers equal when their bits agree; comparing doubles with == does neither. An empty
// input gives an empty vector without touching `v`.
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
  // `growth` and `solution` are filled only after an analysis whose factors can be used; otherwise
  // both stay empty and compare equal.
  std::vector<uint64_t> values, growth;
  std::vector<int> columns, keep, scratch;
  int64_t luspan0 = 0, luspan1 = 0, irncp = 0, icncp = 0, minirn = 0, minicn = 0;
  int irank = 0;
  std::string log;
  std::vector<uint64_t> solution;
};

// Runs one analysis in a fixture of its own, by the reference or through the fixture, and records
// the state afterwards. `lirn` and `licn` are the lengths of the row and column files, so the same
// matrix can be run with ample or scarce space.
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
  // The full length `licn` is taken, not just the part the factors fill, so what is left in the
  // rest of the array has to agree too.
  a.values = bits(s.CO.data(), licn);
  a.columns = copy(s.ICN.data(), licn);
  a.keep = copy(s.IWORK5.data(), 5 * n);
  // The reference is handed 9 * n integers here, but only the first 8 * n are compared.
  a.scratch = copy(s.NBRPTR.data(), 8 * n);
  a.luspan0 = st.LUSPAN[0];
  a.luspan1 = st.LUSPAN[1];
  a.irncp = st.IRNCP;
  a.icncp = st.ICNCP;
  a.minirn = st.MINIRN;
  a.minicn = st.MINICN;
  a.irank = st.IRANK;
  // Taken before the solve below, so the log holds only what was written up to the end of the
  // analysis.
  a.log = f.rs.files.LINEQ.contents();
  // Both flags count as usable factors here; the test uses the same pair to decide whether a case
  // is run again with less space.
  if (a.iflag == 0 || a.iflag == -14) {
    a.growth = bits(s.WORKR1.data(), n);
    // Both modes solve through the same fixture method and with the same right-hand side, so a
    // difference in the solution comes from what the analysis left behind.
    std::vector<double> x = f.solve(rhs_for(t.n, 7));
    a.solution = bits(x.data(), n);
  }
  return a;
}

// Uses EXPECT throughout, so one run reports each field that differs; which fields differ together
// helps to tell a changed pivot from a changed count.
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
  // The exponent runs from -3 to 3 as uniform() runs from 0 to 1: 0.5 leaves the value alone, 0.75
  // multiplies it by 10^1.5, about 31.6. Signs and positions stay.
  for (double& v : t.val) v *= std::pow(10.0, 6.0 * g.uniform() - 3.0);
  return t;
}
Triads with_duplicates(Triads t, uint64_t seed) {
  Rng g(seed);
  // Fixed before the loop, so that the draws come from the original entries and not from the
  // copies being added. With 23 entries, 4 are added; the same entry may be drawn more than once.
  const int64_t nz = t.nz();
  for (int k = 0; k < nz / 5; ++k) {
    const int64_t e = g.below(static_cast<int>(nz));
    // A position drawn once then sums to 1.25 times its original value.
    t.add(t.row[e], t.col[e], 0.25 * t.val[e]);
  }
  return t;
}
Triads shuffled(Triads t, uint64_t seed) {
  Rng g(seed);
  // A Fisher-Yates shuffle from the end. The three swaps share one `r`, which keeps each row,
  // column and value together; the matrix is unchanged and only its listing order differs.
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
  // The order is carried over, so a dropped row remains as an empty row instead of making the
  // system smaller.
  o.n = t.n;
  for (int64_t k = 0; k < t.nz(); ++k) {
    // The explicit 0.0 written in the other branch keeps the position in the pattern: the
    // structure looks complete and only the numbers are singular.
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

// Each case is run first with ample space. The reference's own minimum lengths from that run then
// set the scarce sizes for the further runs.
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
    // A case that fails even with ample space is not repeated with less.
    if (ref.iflag != 0 && ref.iflag != -14) continue;
    // Short of space: compressions of either file, discarded factors, and
    // running out altogether.
    const int64_t nz = c.t.nz();
    // With nz = 100, MINIRN = 140 and MINICN = 260 the pairs are (140, 260), (140, 180), (120,
    // 6000), (100, 120) and (100, 100): first the exact minimum, then one file or both cut down
    // towards the bare entries.
    for (const auto& [lirn, licn] :
         std::vector<std::pair<int64_t, int64_t>>{{ref.minirn, ref.minicn},
                                                  {ref.minirn, (nz + ref.minicn) / 2},
                                                  {(nz + ref.minirn) / 2, room},
                                                  {nz, nz + (ref.minicn - nz) / 8},
                                                  {nz, nz}}) {
      SCOPED_TRACE("LIRN " + std::to_string(lirn) + " LICN " + std::to_string(licn));
      // An analysis that runs out of space is compared as well: flag, log and the half-finished
      // arrays have to match the reference.
      expect_same(analyse(c.t, c.u, lirn, licn, false), analyse(c.t, c.u, lirn, licn, true));
    }
  }
}


// --- the column format and the iteration ----------------------------------

System with_triads(System s, std::vector<Triad> extra) {
  for (const Triad& t : extra) s.t.push_back(t);
  return s;
}
// Off-diagonal connections listed twice, halves of the coefficient each.
System split_connections(System s, unsigned seed) {
  s = shuffled_copy(s, seed);
  // Fixed before the loop, so the halves appended below are not split again.
  const size_t nt = s.t.size();
  // Looks at every third triad, k = 0, 3, 6 and so on, and passes over those on the diagonal.
  for (size_t k = 0; k < nt; k += 3)
    if (s.t[k].i != s.t[k].j) {
      // Halved before it is copied, so the two triads add up to the original coefficient.
      s.t[k].a *= 0.5;
      s.t.push_back(s.t[k]);
    }
  return s;
}
System diagonal_only(int n) {
  System s;
  s.n = n;
  // Indices count from 1 and the values run from 2 to n + 1, so no diagonal is zero.
  for (int i = 1; i <= n; ++i) s.t.push_back({i, i, 1.0 + i});
  s.b = random_rhs(n, 3);
  return s;
}

struct FormatCase {
  const char* name;
  System s;
};

std::vector<FormatCase> format_cases() {
  return {
      {"seven-point 9x7x5", seven_point(9, 7, 5, 0.5, 1.5)},
      {"seven-point shuffled", shuffled_copy(seven_point(12, 10, 3, 0.1, 1.0), 4)},
      {"tree", shuffled_copy(tree(7), 5)},
      {"tridiagonal", tridiagonal(40)},
      {"diagonal alone", diagonal_only(17)},
      {"repeated off-diagonal positions", split_connections(seven_point(6, 6, 6, 0.5, 1.0), 6)},
      {"repeated diagonal", with_triads(tridiagonal(30), {{7, 7, 0.5}, {30, 30, 1.5}})},
      {"column without diagonal",
       [] {
         System s = tridiagonal(20);
         // Erases by place in the list, so it depends on the order in which tridiagonal() lists
         // its triads.
         s.t.erase(s.t.begin() + 4);  // (5, 5)
         return s;
       }()},
  };
}

struct Converted {
  std::vector<int> irn, icn;
  std::vector<uint64_t> co;
};
// The conversion works in place on the arrays of a fresh run, which are then returned whole. The
// reference takes neither scratch nor an order, so `scratch` and `order` matter to the library's
// version only.
Converted convert(const System& s, bool reference, int64_t scratch,
                  ColumnOrder* order = nullptr) {
  SolverRun r(s, scratch, scratch);
  IterativeArgs a = r.args();
  if (reference)
    reference::TRICOL(r.N, r.NNZ, a.IRN, a.ICN, a.CO, nullptr);
  else
    TRICOL(r.N, r.NNZ, a.IRN, a.ICN, a.CO, nullptr, a.IWORK, a.RWORK, order);
  return {r.irn, r.icn, bits(r.co.data(), int64_t(r.co.size()))};
}

TEST(SameResults, ConversionGivesTheReferenceColumnFormat) {
  for (const FormatCase& c : format_cases()) {
    SCOPED_TRACE(c.name);
    const Converted ref = convert(c.s, true, 0);
    // For the 17 unknowns of the diagonal case, 17 triads, the two scratch lengths are 35 and 34.
    const int64_t nnz = int64_t(c.s.t.size());
    // Scratch enough, and one integer short (the sort itself then).
    for (int64_t scratch : {nnz + c.s.n + 1, nnz + c.s.n}) {
      const Converted lib = convert(c.s, false, scratch);
      EXPECT_EQ(lib.irn, ref.irn);
      EXPECT_EQ(lib.icn, ref.icn);
      EXPECT_EQ(lib.co, ref.co);
    }
  }
}

System revalued(System s, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  // Factors between 0.5 and 1.5 change neither a sign nor the pattern, and the triads keep their
  // places in the list.
  for (Triad& t : s.t) t.a *= u(g);
  return s;
}
size_t find(const System& s, int i, int j) {
  for (size_t k = 0; k < s.t.size(); ++k)
    if (s.t[k].i == i && s.t[k].j == j) return k;
  // Marks the test as failed but lets it go on; the 0 returned gives callers an index that exists
  // in a system with at least one triad.
  ADD_FAILURE() << "no triad (" << i << ", " << j << ")";
  return 0;
}
System with_row(System s, int i, int j, int row) {
  // Only the row changes: the triad keeps its column, its value and its place in the list.
  s.t[find(s, i, j)].i = row;
  return s;
}
System exchanged(System s, int i1, int j1, int i2, int j2) {
  // The matrix stays the same; two triads trade places in the list.
  std::swap(s.t[find(s, i1, j1)], s.t[find(s, i2, j2)]);
  return s;
}

struct OrderCase {
  const char* name;
  System s;
  bool kept;  // the conversion can be kept as an order
};

// One order kept through a sequence of conversions, each against the
// reference on the same triads: the same pattern with other values, and the
// ways in which the next triads can differ from those the order was made
// for. Column 40 of the 6x5x4 mesh holds rows 10, 34, 39, 41, 46 and 70
// besides its diagonal.
TEST(SameResults, ConversionByAKeptOrderGivesTheReferenceColumnFormat) {
  const System mesh = seven_point(6, 5, 4, 0.5, 1.5);
  const ComplexSystem complex = complex_seven_point(4, 3, 2, 0.7);
  System twice = mesh;
  // Position (46, 40) is already in the mesh, so this second triad makes a duplicate.
  twice.t.push_back({46, 40, 0.25});
  // The sequence matters, since each case meets the order left by the one before. In column 40,
  // row 45 in place of 46 still lies between 41 and 70, while 80 goes past 70. The mesh returns
  // after the cases that leave no order, so that one has to be made afresh, and the complex and
  // diagonal cases change the size or the number of triads.
  const std::vector<OrderCase> cases = {
      {"mesh", mesh, true},
      {"other values", revalued(mesh, 1), true},
      {"a row changed, rows still in order", with_row(revalued(mesh, 2), 46, 40, 45), true},
      {"a row changed, rows out of order", with_row(mesh, 46, 40, 80), true},
      {"two triads of a column exchanged", exchanged(mesh, 46, 40, 34, 40), true},
      {"triads of two columns exchanged", exchanged(mesh, 46, 40, 47, 41), true},
      {"the mesh again", revalued(mesh, 3), true},
      {"and other values", revalued(mesh, 4), true},
      {"a position twice", twice, false},
      {"the mesh", mesh, true},
      {"a diagonal moved off its column's head", with_row(mesh, 40, 40, 45), false},
      {"the mesh", mesh, true},
      {"a second diagonal in a column", with_row(mesh, 39, 40, 40), false},
      {"complex layout", complex.real, true},
      {"complex, other values", revalued(complex.real, 5), true},
      {"diagonal alone", diagonal_only(mesh.n), true},
      {"the mesh once more", mesh, true},
  };
  // Declared outside the loop because it has to survive from case to case; inside, each conversion
  // would be a first one.
  ColumnOrder order;
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t nnz = int64_t(c.s.t.size());
    const Converted lib = convert(c.s, false, nnz + c.s.n + 1, &order);
    const Converted ref = convert(c.s, true, 0);
    EXPECT_EQ(lib.irn, ref.irn);
    EXPECT_EQ(lib.icn, ref.icn);
    EXPECT_EQ(lib.co, ref.co);
    if (c.kept) {
      // ASSERT, because the checks after it read n + 1 entries through `order.ptr`, which needs an
      // order to be there. A failure ends the whole sequence.
      ASSERT_EQ(order.NNZ, nnz);
      EXPECT_EQ(order.N, c.s.n);
      EXPECT_EQ(std::vector<int>(order.ptr.data(), order.ptr.data() + c.s.n + 1),
                std::vector<int>(ref.icn.begin(), ref.icn.begin() + c.s.n + 1));
      // The expected count is worked out from the reference's column format, not from the order
      // itself. `upper` is only there because count_triangles returns both.
      int64_t lower = 0, upper = 0;
      count_triangles(c.s.n, Vec<const int>(ref.irn.data(), nnz),
                      Vec<const int>(ref.icn.data(), int64_t(ref.icn.size())), lower, upper);
      EXPECT_EQ(order.NLOWER, lower);
    } else {
      // The count of zero marks the order as empty, although the case before may have left a full
      // one.
      EXPECT_EQ(order.NNZ, 0) << "no order where the sort decides";
    }
  }
}

// Vectors with the values that tell additions apart: signed zeros,
// infinities, not-a-number, and ordinary values.
std::vector<double> awkward(int n, unsigned seed) {
  std::vector<double> x = random_rhs(n, seed);
  const double odd[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, 1e300, -1e-300};
  // Every fifth element takes the next odd value: x[0] = 0.0, x[5] = -0.0, up to x[30] = -1e-300,
  // and x[35] starts over. Not-a-number first appears at x[20], so vectors of 20 or fewer elements
  // hold none.
  for (int i = 0; i < n; i += 5) x[i] = odd[(i / 5) % 7];
  return x;
}

TEST(SameResults, ProductsAndPreconditionerSolvesGiveTheReferenceBits) {
  // Taken by value because the last coefficient is overwritten below.
  for (FormatCase c : format_cases()) {
    SCOPED_TRACE(c.name);
    // A zero among the coefficients: its products are signed zeros.
    c.s.t.back().a = -0.0;
    SolverRun r(c.s);
    IterativeArgs a = r.args();
    int ITER = 0, IERR = 0;
    double ERR = 0;
    IluLayout lay;
    // Run once per case: both implementations then read the same matrix and factors, so a
    // difference comes from the product or the solve itself. ASSERT, since those arrays are of no
    // use after a failed setup.
    ASSERT_TRUE(ilu_setup("DSLUCS", a, 10, 7 * int64_t(r.N), ITER, ERR, IERR, lay));
    for (unsigned seed : {1u, 2u}) {
      for (const std::vector<double>& x : {random_rhs(r.N, seed), awkward(r.N, seed)}) {
        // Different fillings, so an element that neither product writes shows up as a difference
        // instead of agreeing by chance.
        std::vector<double> y(r.N, 7.0), yr(r.N, -7.0);
        AXMULT(r.N, x.data(), y.data(), a.IRN, a.ICN, a.CO);
        reference::AXMULT(r.N, x.data(), yr.data(), a.IRN, a.ICN, a.CO);
        EXPECT_EQ(bits(y.data(), r.N), bits(yr.data(), r.N)) << "A x";
        ILUSOL(r.N, x.data(), y.data(), a.RWORK, a.IWORK);
        reference::ILUSOL(r.N, x.data(), yr.data(), a.RWORK, a.IWORK);
        EXPECT_EQ(bits(y.data(), r.N), bits(yr.data(), r.N)) << "(L D U)^-1 x";
        ILUSLT(r.N, x.data(), y.data(), a.RWORK, a.IWORK);
        reference::ILUSLT(r.N, x.data(), yr.data(), a.RWORK, a.IWORK);
        EXPECT_EQ(bits(y.data(), r.N), bits(yr.data(), r.N)) << "((L D U)^T)^-1 x";
      }
    }
  }
}

struct Solve {
  std::vector<uint64_t> soln, rwork;
  std::vector<int> iwork, irn, icn;
  int ITER = 0, IERR = 0;
  // Kept as bit patterns, so that EXPECT_EQ compares them exactly, not-a-number included.
  uint64_t ERR = 0, TOLER = 0;
  std::string log;
};
// Solves in a fresh run with its log in memory, so the order, when one is given, is all that
// passes from one call to the next.
Solve dslucs(const System& s, double toler, int maxit, bool reference,
            ColumnOrder* order = nullptr) {
  SolverRun r(s);
  RecordFile log;
  log.open_text("LINEQ", "");
  r.log = &log;
  r.TOLER = toler;
  r.MAXIT = maxit;
  IterativeArgs a = r.args();
  a.order = order;
  if (reference)
    reference::DSLUCS(a, r.TOLER, r.MAXIT, r.ITER, r.ERR, r.IERR);
  else
    DSLUCS(a, r.TOLER, r.MAXIT, r.ITER, r.ERR, r.IERR);
  Solve o;
  o.soln = bits(r.soln.data(), r.N);
  // The work arrays: factors and the vectors of the iteration; the
  // conversion's scratch is overwritten by them.
  o.rwork = bits(r.rwork.data(), int64_t(r.rwork.size()));
  o.iwork = r.iwork;
  o.irn = r.irn;
  o.icn = r.icn;
  o.ITER = r.ITER;
  o.IERR = r.IERR;
  std::memcpy(&o.ERR, &r.ERR, sizeof o.ERR);
  // Read back after the solve, because the solver takes the tolerance by a name it can change.
  std::memcpy(&o.TOLER, &r.TOLER, sizeof o.TOLER);
  o.log = log.contents();
  return o;
}

// The directory and the factor structure in IWORK; position 8 is not used
// and keeps what the conversion left there.
std::vector<int> structure(std::vector<int> iwork) {
  // iwork[8] is a position counted from 1, the first one after the part kept: 101 keeps the 100
  // entries at indices 0 to 99. The argument is a copy, so the recorded array stays whole.
  iwork.resize(static_cast<size_t>(iwork[8] - 1));
  iwork[7] = 0;
  return iwork;
}

TEST(SameResults, DefaultSolverGivesTheReferenceIteratesCountsAndLog) {
  std::vector<FormatCase> cases = format_cases();
  cases.push_back({"mesh 40x40", seven_point(40, 40, 1, 0.01, 2.0)});
  cases.push_back({"mesh 14x12x10", seven_point(14, 12, 10, 0.001, 1.0)});
  System zero = seven_point(5, 5, 5, 0.5, 1.0);
  // Keeps the length and zeroes the values, for a system whose solution is zero.
  zero.b.assign(zero.b.size(), 0.0);
  cases.push_back({"zero right-hand side", zero});
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // To convergence, at an iteration limit, and with the tolerance raised.
    for (const auto& [toler, maxit] :
         std::vector<std::pair<double, int>>{{1e-7, 200}, {1e-12, 3}, {0.0, 400}}) {
      const Solve ref = dslucs(c.s, toler, maxit, true);
      // Without an order, with one it makes, and with the one kept.
      ColumnOrder order;
      // A new order for each tolerance and limit: the second pass finds it empty and the third
      // finds what the second left. The cast gives the list a single element type, without which
      // it could not be deduced.
      for (ColumnOrder* o : {static_cast<ColumnOrder*>(nullptr), &order, &order}) {
        const Solve lib = dslucs(c.s, toler, maxit, false, o);
        EXPECT_EQ(lib.ITER, ref.ITER);
        EXPECT_EQ(lib.IERR, ref.IERR);
        EXPECT_EQ(lib.ERR, ref.ERR);
        EXPECT_EQ(lib.TOLER, ref.TOLER);
        EXPECT_EQ(lib.soln, ref.soln);
        EXPECT_EQ(lib.log, ref.log);
        EXPECT_EQ(lib.irn, ref.irn);
        EXPECT_EQ(lib.icn, ref.icn);
        EXPECT_EQ(structure(lib.iwork), structure(ref.iwork));
      }
    }
  }
}

}  // namespace
}  // namespace mirtal::test
