// Restarted GMRES with left incomplete-LU preconditioning: the front end, the
// restart driver and one restart cycle (Arnoldi with modified Gram-Schmidt,
// Givens rotations, least squares, next residual).
#include <cmath>

#include "common/record.h"
#include "solvers/iterative.h"

namespace mirtal {

static const Format kHeader(
    "(' Generalized Minimum Residual(',I3,I3,') for ','N, ITOL = ',I5,I5,/,"
    "' ITER','   Natral Err Est','   Error Estimate')");
static const Format kLine("(1X,I4,1X,E16.7,1X,E16.7)");

// Counts NNZ - N plus N places for the factors, Segment::length for the method and one more. For N
// = 4, NNZ = 10 and KRYSIZ = 2 that is 6 + 4 + 43 + 1 = 54.
int64_t dslugm_real_need(int64_t N, int64_t NNZ, int KRYSIZ) {
  const int64_t K = KRYSIZ;
  return (NNZ - N) + K * (K + 3) + N * (K + 7) + 2;
}

namespace {

// The segment of the method inside the real work array, m the basis size.
struct Segment {
  int N = 0, m = 0;
  double* basis = nullptr;  // v_j at basis + (j-1)*N
  double* cycle = nullptr;  // N + 1
  double* H = nullptr;      // (m+1) x m, column by column
  double* rot = nullptr;    // c_k at rot[2k-2], s_k at rot[2k-1]
  double* next = nullptr;
  double* scratch = nullptr;
  double* reserved = nullptr;
  double* corr = nullptr;
  double* v(int j) const { return basis + static_cast<int64_t>(j - 1) * N; }
  // Columns are m + 1 long and both indices start at 1: with m = 3, h(2,3) is H[9].
  double& h(int i, int j) const { return H[(i - 1) + static_cast<int64_t>(j - 1) * (m + 1)]; }
  double& c(int k) const { return rot[2 * k - 2]; }
  double& s(int k) const { return rot[2 * k - 1]; }
  // Must agree with the layout in segment_at. For N = 4 and m = 2: basis 12, cycle 5, H 6,
  // rotations 4 and four vectors of 4, in all 43.
  static int64_t length(int64_t N, int64_t m) { return N * (m + 6) + m * (m + 3) + 1; }
};

// Only sets pointers into the caller's array, piece after piece without gaps; nothing is allocated
// or cleared.
Segment segment_at(double* g, int N, int m) {
  Segment s;
  s.N = N;
  s.m = m;
  s.basis = g;
  s.cycle = g + static_cast<int64_t>(N) * (m + 1);
  // The extra place behind cycle is needed because GMRCYC later keeps the l + 1 numbers of the
  // least-squares problem there, and l can be as large as N.
  s.H = s.cycle + N + 1;
  s.rot = s.H + static_cast<int64_t>(m + 1) * m;
  s.next = s.rot + 2 * m;
  s.scratch = s.next + N;
  s.reserved = s.scratch + N;
  s.corr = s.reserved + N;
  return s;
}

// Orthogonalises w = v_{j+1} against v_1..v_j (modified Gram-Schmidt, once
// more when w has lost almost all of its length); returns its norm.
double GMRORT(const Segment& S, double* w, int j) {
  const int N = S.N;
  const double nu = norm2(N, w);
  for (int i = 1; i <= j; ++i) {
    const double* vi = S.v(i);
    // Each product uses w as already reduced by the earlier vectors, which is what sets the
    // modified process apart from the classical one.
    const double h = dot(N, vi, w);
    S.h(i, j) = h;
    for (int n = 0; n < N; ++n) w[n] = w[n] - h * vi[n];
  }
  double sw = norm2(N, w);
  // When a thousandth of the new length no longer changes the old one in double precision, w is
  // mostly rounding error and is orthogonalised again.
  if (nu + 0.001 * sw != nu) return sw;
  double sigma = 0.0;
  for (int i = 1; i <= j; ++i) {
    const double* vi = S.v(i);
    const double t = -dot(N, vi, w);
    // A correction too small to matter beside the stored coefficient is skipped.
    if (S.h(i, j) + 0.001 * t == S.h(i, j)) continue;
    // t carries the minus sign, so subtracting it adds the correction to h, while adding t times
    // vi removes it from w.
    S.h(i, j) = S.h(i, j) - t;
    for (int n = 0; n < N; ++n) w[n] = w[n] + t * vi[n];
    sigma = sigma + t * t;
  }
  // Takes the removed parts off by Pythagoras instead of forming the norm again; fmax keeps
  // rounding from putting a negative number under the root.
  if (sigma != 0.0) sw = std::sqrt(std::fmax(0.0, sw * sw - sigma));
  return sw;
}

// Applies the earlier rotations to column j and makes rotation j; true when
// the new diagonal entry is exactly zero.
bool GMRQRU(const Segment& S, int j) {
  // The rotations must go in rising order, since each changes the entry that the next one reads.
  for (int k = 1; k <= j - 1; ++k) {
    const double a = S.h(k, j), b = S.h(k + 1, j);
    S.h(k, j) = S.c(k) * a - S.s(k) * b;
    S.h(k + 1, j) = S.s(k) * a + S.c(k) * b;
  }
  const double a = S.h(j, j), b = S.h(j + 1, j);
  double c, s;
  // Dividing by the larger entry keeps the ratio within 1 and its square from overflowing. For a =
  // 3 and b = 4: t = 0.75, s = -0.8, c = 0.6, and the new diagonal is 5.
  if (b == 0.0) {
    c = 1.0;
    s = 0.0;
  } else if (std::fabs(b) >= std::fabs(a)) {
    const double t = a / b;
    s = -1.0 / std::sqrt(1.0 + t * t);
    c = -s * t;
  } else {
    const double t = b / a;
    c = 1.0 / std::sqrt(1.0 + t * t);
    s = -c * t;
  }
  S.c(j) = c;
  S.s(j) = s;
  // The entry below the diagonal is now zero in theory but is not stored; GMRLSQ does not read it.
  S.h(j, j) = c * a - s * b;
  return S.h(j, j) == 0.0;
}

// g(1..l+1) in, y(1..l) out in its first l places.
void GMRLSQ(const Segment& S, int l, double* g) {
  // Turns the right-hand side by the same rotations as H; the triangular system is then solved
  // from the last unknown upwards. GMRQRU has ruled out a zero divisor.
  for (int k = 1; k <= l; ++k) {
    const double a = g[k - 1], b = g[k];
    g[k - 1] = S.c(k) * a - S.s(k) * b;
    g[k] = S.s(k) * a + S.c(k) * b;
  }
  for (int k = l; k >= 1; --k) {
    g[k - 1] = g[k - 1] / S.h(k, k);
    for (int i = 1; i <= k - 1; ++i) g[i - 1] = g[i - 1] - g[k - 1] * S.h(i, k);
  }
}

// The residual handed to the next cycle (v_{l+1} still unnormalised).
void GMRRES(const Segment& S, int l, double sw, double pi, double beta) {
  // Combines the basis vectors by the stored rotations, so the next residual costs no product with
  // the matrix.
  const int N = S.N;
  double* d = S.next;
  const double* v1 = S.v(1);
  for (int n = 0; n < N; ++n) d[n] = v1[n];
  for (int i = 1; i <= l - 1; ++i) {
    const double si = S.s(i), ci = S.c(i);
    const double* vi1 = S.v(i + 1);
    for (int n = 0; n < N; ++n) d[n] = si * d[n] + ci * vi1[n];
  }
  // Dividing by sw makes up for the last basis vector, which GMRCYC leaves at its full length when
  // it runs through all m steps.
  const double sl = S.s(l), cl = S.c(l) / sw;
  const double* vl1 = S.v(l + 1);
  for (int n = 0; n < N; ++n) d[n] = sl * d[n] + cl * vl1[n];
  const double f = beta * pi;
  for (int n = 0; n < N; ++n) d[n] = d[n] * f;
}

struct CycleIn {
  int nr = 0;           // restarts done
  double beta_b = 0.0;  // norm of the preconditioned right-hand side
  double TOLER = 0.0;
  int nrmax = 0;
  RecordFile* log = nullptr;
};

struct CycleOut {
  int l = 0;
  int flag = 0;  // 0 converged, 1 reduced, 2 not reduced
  double ERR = 0.0;
  double rho = 0.0;  // the estimate of the last test
  int solves = 0;
};

// Takes the residual from S.cycle and leaves the correction in S.corr; the solution itself is
// updated by DSLUGM. Basis, H and rotations are built anew in each cycle, and S.next is filled
// only when another cycle may follow.
CycleOut GMRCYC(const IterativeArgs& a, const Segment& S, const CycleIn& in) {
  const int N = S.N, m = S.m;
  const Vec<const int> irn = a.IRN, icn = a.ICN;
  const Vec<const double> co = a.CO, rw = a.RWORK;
  const Vec<const int> iw = a.IWORK;
  CycleOut out;
  double* z = S.corr;
  double* r = S.cycle;
  for (int n = 0; n < N; ++n) z[n] = 0.0;

  // Only the first residual arrives without preconditioning. Those from GMRRES already have it,
  // and a second solve would distort them.
  if (in.nr == 0) {
    for (int n = 0; n < N; ++n) S.scratch[n] = r[n];
    ILUSOL(N, S.scratch, r, rw, iw);
    ++out.solves;
  }
  double* v1 = S.v(1);
  for (int n = 0; n < N; ++n) v1[n] = r[n];
  const double beta = norm2(N, v1);

  const int k0 = in.nr * m;
  out.rho = beta;
  out.ERR = beta / in.beta_b;
  if (in.log) {
    if (in.nr == 0) in.log->write(kHeader, m, m, N, 0);
    in.log->write(kLine, k0, out.ERR, out.ERR);
  }
  // Returns with l = 0, flag 0 and a zero correction, so a start that is good enough is left
  // unchanged.
  if (out.ERR <= in.TOLER) return out;

  const double inv_beta = 1.0 / beta;
  for (int n = 0; n < N; ++n) v1[n] = v1[n] * inv_beta;
  for (int64_t q = 0; q < static_cast<int64_t>(m + 1) * m; ++q) S.H[q] = 0.0;
  double pi = 1.0, rho = beta, sw = 0.0;
  bool converged = false;
  for (int j = 1; j <= m; ++j) {
    out.l = j;
    double* w = S.v(j + 1);
    AXMULT(N, S.v(j), S.scratch, irn, icn, co);
    ILUSOL(N, S.scratch, w, rw, iw);
    ++out.solves;
    sw = GMRORT(S, w, j);
    S.h(j + 1, j) = sw;
    // A zero pivot would be divided by in GMRLSQ, so the cycle gives no correction.
    if (GMRQRU(S, j)) {
      out.flag = 2;
      for (int n = 0; n < N; ++n) z[n] = 0.0;
      return out;
    }
    // The product of the sines gives the residual length without forming x: with beta = 8 and
    // sines -0.5 and 0.5, rho is 2.
    pi = pi * S.s(j);
    rho = std::fabs(pi * beta);
    out.rho = rho;
    out.ERR = rho / in.beta_b;
    if (in.log) in.log->write(kLine, k0 + j, out.ERR, out.ERR);
    if (out.ERR <= in.TOLER) {
      converged = true;
      break;
    }
    // Leaves before w is normalised, as GMRRES expects.
    if (j == m) break;
    const double inv_sw = 1.0 / sw;
    for (int n = 0; n < N; ++n) w[n] = w[n] * inv_sw;
  }

  if (!converged) {
    // Any drop, however small, counts as progress and allows a restart; no drop discards the
    // correction.
    if (rho < beta) {
      out.flag = 1;
      if (in.nrmax > 0) GMRRES(S, out.l, sw, pi, beta);
    } else {
      out.flag = 2;
      for (int n = 0; n < N; ++n) z[n] = 0.0;
      return out;
    }
  }

  const int l = out.l;
  // S.cycle is free for this, because the residual has been copied to v1 and DSLUGM refills it
  // from S.next.
  double* g = S.cycle;
  g[0] = beta;
  for (int i = 1; i <= l; ++i) g[i] = 0.0;
  GMRLSQ(S, l, g);
  for (int i = 1; i <= l; ++i) {
    const double yi = g[i - 1];
    const double* vi = S.v(i);
    for (int n = 0; n < N; ++n) z[n] = z[n] + yi * vi[n];
  }
  return out;
}

}  // namespace

// Preconditioning acts from the left, so ERR compares the preconditioned residual with the
// preconditioned right-hand side. A basis size below 2 is refused with IERR = 3.
void DSLUGM(const IterativeArgs& a, int KRYSIZ, double& TOLER, int MAXIT, int& ITER, double& ERR,
            int& IERR) {
  ERR = 0.0;
  if (KRYSIZ <= 1) {
    IERR = 3;
    return;
  }
  const int N = a.N;
  const int64_t K = KRYSIZ;
  IluLayout lay;
  if (!ilu_setup("DSLUGM", a, 30, K * (K + 3) + static_cast<int64_t>(N) * (K + 6) + 1, ITER, ERR,
                 IERR, lay))
    return;
  a.IWORK(11) = KRYSIZ;
  a.IWORK(12) = KRYSIZ;
  a.IWORK(13) = 0;
  a.IWORK(14) = -1;
  a.IWORK(15) = MAXIT / KRYSIZ;

  // Restart driver.
  const int m = KRYSIZ < N ? KRYSIZ : N;
  // The integer quotient can be zero: MAXIT = 20 with KRYSIZ = 30 gives 0, which is taken as 10
  // restarts. MAXIT = 100 gives 3 restarts, so up to four cycles.
  int nrmax = a.IWORK(15);
  if (nrmax == 0)
    nrmax = 10;
  else if (nrmax == -1)
    nrmax = 0;
  if (TOLER == 0.0) TOLER = kTolFloor;
  ITER = 0;
  int nr = 0;

  // G counts from 1, hence the G - 1 in the next statement.
  const int64_t G = lay.NLOWER + lay.NUPPER + N + 1;
  const Segment S = segment_at(a.RWORK.data() + (G - 1), N, m);
  a.IWORK(16) = static_cast<int>(Segment::length(N, m));
  const Vec<const double> rw = a.RWORK;
  const Vec<const int> iw = a.IWORK;

  // S.cycle is borrowed here just for the norm; the residual of the start vector overwrites it
  // below.
  ILUSOL(N, a.RHS.data(), S.cycle, rw, iw);
  int solves = 1;
  CycleIn in;
  in.beta_b = norm2(N, S.cycle);
  in.TOLER = TOLER;
  in.nrmax = nrmax;
  in.log = a.log;
  AXMULT(N, a.SOLN.data(), S.cycle, a.IRN, a.ICN, a.CO);
  for (int n = 0; n < N; ++n) S.cycle[n] = a.RHS.data()[n] - S.cycle[n];

  double rho = 0.0;
  for (;;) {
    if (nr > 0)
      for (int n = 0; n < N; ++n) S.cycle[n] = S.next[n];
    in.nr = nr;
    const CycleOut c = GMRCYC(a, S, in);
    solves += c.solves;
    rho = c.rho;
    ERR = c.ERR;
    // Counts basis steps over all cycles, not restarts.
    ITER += c.l;
    // Done before the flag is looked at, which does no harm: a cycle with flag 2 hands back zeros.
    for (int n = 0; n < N; ++n) a.SOLN.data()[n] = a.SOLN.data()[n] + S.corr[n];
    if (c.flag == 0) {
      IERR = 0;
      break;
    }
    if (c.flag == 2) {
      IERR = 2;
      break;
    }
    if (nr + 1 > nrmax) {
      IERR = 1;
      break;
    }
    ++nr;
  }
  // Overrides the results above, convergence included, when the steps taken exceed MAXIT.
  if (ITER > MAXIT) IERR = 2;
  a.IWORK(17) = solves;
  // Hands the last residual estimate back in the first place of the segment, overwriting the start
  // of v_1.
  S.basis[0] = rho;
}

}  // namespace mirtal
