// The Bateman solution in divided-difference form. With z_j = -lambda_j t,
//   X_k(t) = sum_i X0_i (M_k/M_i) (prod_{m=i..k-1} lambda_m t) exp[z_i, ..., z_k],
// where exp[...] is the divided difference of the exponential over the
// nodes. Its partial-fraction expansion, sum_j e^(z_j)/prod_(p != j)(z_j - z_p),
// is the textbook formula; it cancels catastrophically when two decay
// constants are close and divides by zero when they are equal. The divided
// difference itself is well defined for any nodes (equal nodes give the
// derivatives), and is computed here so that it stays accurate for all of them.
#include "tracer/dchain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "common/banner.h"

namespace mirtal {
namespace {

const Format kChainTooLong(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') heads a decay chain of ',I3,' tracers carried on the colloid ',"
    "A5,/,"
    "T5,'A chain carried on a colloid may hold at most ',I1,' tracers (a parent and ',I1,"
    "' daughters)',/,"));

[[noreturn]] void refuse(RunState& rs, int parent, int members) {
  const int carrier = rs.trc.NCOLCA > 0 ? rs.trc.NCOLCA : rs.tr.NADDID(parent);
  const std::string_view name = carrier > 0 ? rs.tr.TRNAME(carrier) : "     ";
  fatal(rs, kChainTooLong, parent, rs.tr.TRNAME(parent), members, name, kLongestCarriedChain,
        kLongestCarriedChain - 1);
}

// Nodes that spread over at most kSpread are summed as a Taylor series about
// their centre, where no term cancels much: the error stays below e^kSpread
// rounding units. Wider sets use the recurrence on sorted nodes, whose two
// terms then differ enough that their difference keeps its digits. Extended
// precision covers what the levels of the recurrence lose together.
constexpr long double kSpread = 4.0L;
// With the nodes within 2 of the centre, term r is below 2^r/r! of the sum's
// scale: 40 terms leave less than 1e-28.
constexpr int kTerms = 40;

// exp[z_0, ..., z_(count-1)] for nodes within kSpread of each other, z[0]
// the largest and z[count-1] the smallest.
long double taylor(const long double* z, int count) {
  const long double c = (z[0] + z[count - 1]) / 2;
  // h[r]: the complete homogeneous symmetric polynomial of degree r in the
  // shifted nodes, the divided difference of x^(r + count - 1).
  long double h[kTerms + 1] = {1.0L};
  for (int j = 0; j < count; ++j) {
    const long double y = z[j] - c;
    for (int r = 1; r <= kTerms; ++r) h[r] += y * h[r - 1];
  }
  long double inverse_factorial = 1.0L;  // 1/(count - 1)!
  for (int q = 2; q < count; ++q) inverse_factorial /= q;
  long double sum = 0;
  for (int r = 0; r <= kTerms; ++r) {
    sum += h[r] * inverse_factorial;
    inverse_factorial /= r + count;
  }
  return std::exp(c) * sum;
}

// exp[z_0, ..., z_(count-1)]; reorders z.
long double exp_divided_difference(long double* z, int count) {
  std::sort(z, z + count, std::greater<long double>());
  long double dd[kLongestCarriedChain][kLongestCarriedChain];  // over z[a..b]
  for (int a = 0; a < count; ++a) dd[a][a] = std::exp(z[a]);
  for (int len = 1; len < count; ++len) {
    for (int a = 0; a + len < count; ++a) {
      const int b = a + len;
      const long double spread = z[a] - z[b];
      dd[a][b] = spread <= kSpread ? taylor(z + a, len + 1)
                                   : (dd[a][b - 1] - dd[a + 1][b]) / spread;
    }
  }
  return dd[0][count - 1];
}

// As the rest of the program computes: no subnormal results.
double flushed(long double x) {
  const double d = static_cast<double>(x);
  return std::fabs(d) < std::numeric_limits<double>::min() ? 0.0 : d;
}

}  // namespace

void DCHAIN(RunState& rs, double t, int last, int first) {
  const int members = last - first + 1;
  if (members < 1) return;
  if (members > kLongestCarriedChain) refuse(rs, first, members);
  TracerTable& tr = rs.tr;
  double x0[kLongestCarriedChain], lambda[kLongestCarriedChain], weight[kLongestCarriedChain];
  for (int j = 0; j < members; ++j) {
    x0[j] = tr.X_Ref(first + j);
    lambda[j] = tr.ALAMDA(first + j);
    weight[j] = tr.MOLWT(first + j);
  }
  const double ref = tr.XREF0(first);
  for (int k = 0; k < members; ++k) {
    long double x = 0;
    for (int i = 0; i <= k; ++i) {
      if (x0[i] == 0) continue;
      long double links = 1;  // lambda_m t over the links from member i to k
      for (int m = i; m < k; ++m) links *= static_cast<long double>(lambda[m]) * t;
      if (links == 0) continue;  // a stable member before k stops the in-growth
      long double z[kLongestCarriedChain];
      for (int j = i; j <= k; ++j) z[j - i] = -static_cast<long double>(lambda[j]) * t;
      const long double mass = i == k ? 1.0L : static_cast<long double>(weight[k]) / weight[i];
      x += x0[i] * mass * links * exp_divided_difference(z, k - i + 1);
    }
    const double value = flushed(x);
    tr.X_Ref(first + k) = value;
    tr.XRATIO(first + k) = ref != 0 ? value / ref : 0.0;
  }
}

void check_carried_chains(RunState& rs) {
  const TracerOptions& o = rs.trc;
  if (o.KCOLCA != 1) return;
  for (int j = o.NCOLCA + 1; j <= o.NCOLCA + o.NSOLCA; ++j) {
    const int members = rs.tr.NDAUGH(j) + 1;
    if (rs.tr.PCTYPE(j) == "P" && members > kLongestCarriedChain) refuse(rs, j, members);
  }
}

void carry_chains(RunState& rs, double dt) {
  const TracerOptions& o = rs.trc;
  for (int j = o.NCOLCA + 1; j <= o.NCOLCA + o.NSOLCA; ++j) {
    if (rs.tr.PCTYPE(j) == "P") DCHAIN(rs, dt, j + rs.tr.NDAUGH(j), j);
    const double x = rs.tr.X_Ref(j);
    for (int i = 1; i <= rs.n.NEL; ++i) rs.et.XTR(i, j) = x;
    for (int s = 1; s <= rs.n.NOGN; ++s)
      if (rs.gen.GRATE(s) > 0.0) rs.gen.QTRAC(s, j) = x;
  }
}

}  // namespace mirtal
