#include "laplace/dehoog_inversion.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace mirtal {

namespace {

// Keeps a vanishing QD divisor off zero without a test; it shifts the real part only.
constexpr double kQdGuard = 1.0e-35;
// Below this share of the reference mass fraction an inverted value is noise.
constexpr double kFloor = 1.0e-20;

[[noreturn]] void bad_count(int count, const char* why) {
  throw std::invalid_argument("De Hoog inversion, count " + std::to_string(count) + ": " + why);
}

// IQD1: the column lengths e_0, q_1, e_1, q_2, ...; IQD2(r), IQD3(r): where
// e_(r+1) and q_(r+1) start in QDTAB and QDTAB2.
void build_index_tables(LaplaceWork& l, int n) {
  if (n > l.IQD1.hi() || n / 2 > l.IQD2.hi() || n / 2 > l.IQD3.hi()) {
    bad_count(n, "beyond IQD1, IQD2 or IQD3");
  }
  // The offsets reach n + (n/2)^2 and are held as int.
  const int64_t half = n / 2;
  if (n + half * half > std::numeric_limits<int>::max()) bad_count(n, "offsets beyond int");
  l.IQD1.fill(0);
  l.IQD2.fill(0);
  l.IQD3.fill(0);
  l.IQD1(0) = n;
  for (int j = 1; j <= n; ++j) l.IQD1(j) = n + 1 - j;
  int even = 0, odd = 0;
  for (int j = 0; j <= n; ++j) {
    if (j % 2 == 0) {
      even += l.IQD1(j);
      l.IQD2(j / 2) = even;
    } else {
      odd += l.IQD1(j);
      l.IQD3((j - 1) / 2 + 1) = odd;
    }
  }
  if (l.IQD2(n / 2) > l.QDTAB.size()) bad_count(n, "beyond QDTAB");
  if (l.IQD3(n / 2) > l.QDTAB2.size()) bad_count(n, "beyond QDTAB2");
}

}  // namespace

void HQDALG(RunState& rs, std::span<const cplx> a, int count) {
  LaplaceWork& l = rs.lap;
  const int n = count;
  if (n < 2 || n % 2 != 0) bad_count(n, "not an even number from 2");
  if (a.size() < static_cast<size_t>(n) + 1) bad_count(n, "fewer than count + 1 transform values");
  if (n > l.DCF.hi()) bad_count(n, "beyond DCF");
  // IQD1(0) is the count the tables were made for.
  if (l.IQD1(0) != n) build_index_tables(l, n);

  auto e = [&l](int r, int j) -> cplx& { return l.QDTAB(l.IQD2(r - 1) + j + 1); };
  auto q = [&l](int r, int j) -> cplx& { return l.QDTAB2(l.IQD3(r - 1) + j + 1); };
  auto guarded = [](cplx x) { return cplx(x.real() + kQdGuard, x.imag()); };

  for (int i = 1; i <= n; ++i) {
    e(0, i - 1) = 0.0;
    const cplx prev = a[static_cast<size_t>(i - 1)];
    q(1, i - 1) = (prev == 0.0) ? cplx(0.0) : a[static_cast<size_t>(i)] / guarded(prev);
  }
  for (int r = 1; r <= n / 2; ++r) {
    for (int j = 0; j <= n - 2 * r; ++j) e(r, j) = e(r - 1, j + 1) + q(r, j + 1) - q(r, j);
    for (int j = 0; j <= n - 2 * r - 1; ++j) {
      q(r + 1, j) = q(r, j + 1) * e(r, j + 1) / guarded(e(r, j));
    }
  }
  l.DCF(0) = a[0];
  for (int m = 1; m <= n / 2; ++m) {
    l.DCF(2 * m - 1) = -q(m, 0);
    l.DCF(2 * m) = -e(m, 0);
  }
}

bool HINVRT(RunState& rs, double t, double T, int count, double gamma, double x_ref,
            double& f) {
  LaplaceWork& l = rs.lap;
  const int n = count;
  if (n < 2 || n % 2 != 0) bad_count(n, "not an even number from 2");
  if (n > l.DCF.hi() || n > l.ACF.hi() || n > l.BCF.hi()) bad_count(n, "beyond DCF, ACF or BCF");

  const double arg = std::numbers::pi * t / T;
  const cplx z(std::cos(arg), std::sin(arg));
  l.ACF(-1) = 0.0;
  l.ACF(0) = l.DCF(0);
  l.BCF(-1) = 1.0;
  l.BCF(0) = 1.0;
  for (int k = 1; k <= n - 1; ++k) {
    l.ACF(k) = l.ACF(k - 1) + l.DCF(k) * z * l.ACF(k - 2);
    l.BCF(k) = l.BCF(k - 1) + l.DCF(k) * z * l.BCF(k - 2);
  }
  const cplx h = 0.5 * (1.0 + (l.DCF(n - 1) - l.DCF(n)) * z);
  const cplx R = -h * (1.0 - std::sqrt(1.0 + l.DCF(n) * z / (h * h)));
  l.ACF(n) = l.ACF(n - 1) + R * l.ACF(n - 2);
  l.BCF(n) = l.BCF(n - 1) + R * l.BCF(n - 2);
  f = std::exp(gamma * t) / T * (l.ACF(n) / l.BCF(n)).real();

  if (!std::isfinite(f)) return false;
  // +0, never -0, for what is no mass.
  if (!(f > 0.0) || f < kFloor * x_ref) f = 0.0;
  return true;
}

}  // namespace mirtal
