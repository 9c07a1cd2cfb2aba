#include "laplace/laplace_assembly.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "common/name_format.h"
#include "flow/eos.h"
#include "laplace/hpacon.h"
#include "laplace/htout.h"
#include "laplace/l_sofi.h"
#include "laplace/laplace_layout.h"
#include "laplace/laplace_sources.h"
#include "laplace/lgradx.h"
#include "laplace/lpacon.h"
#include "laplace/savecon.h"
#include "solvers/triads.h"
#include "tracer/dispersion.h"
#include "tracer/tmulti.h"
#include "tracer/t_sofi.h"

namespace mirtal {
namespace {

const Format kLmultiVersion(
    "(/,6X,'LMULTI   1.20     14       May 2013',6X,'Assemble all accumulation and flow terms in "
    "the ','Laplace-space solute equation ',/,T48,'- STEHFEST LT FORMULATION')");
const Format kHmultiVersion(
    "(/,6X,'HMULTI   1.20     15       May 2013',6X,'Assemble all accumulation and flow terms in "
    "the ','Laplace-space solute equation',/,T48,'- DeHOOG LT FORMULATION')");
const Format kLmultiHeader(
    "(/,' ->->->->-> SUBROUTINE LMULTI <-<-<-<-<-',' Tracer #',I2,':',A5,' ---   [ntrdlt] = [',I4,"
    "']',/)");
const Format kHmultiHeader(
    "(/,' ->->->->-> SUBROUTINE HMULTI <-<-<-<-<-',' Tracer #',I2,':',A5,' ---   [ntrdlt] = [',I4,"
    "']',/)");
const Format kAccumulationHeader("(' ===== Tracer Accumulation Terms =====  Mass Balances',/)");
const NameFormat kElementLine("('       AT ELEMENT *',A5,'*   ',8(1X,E12.6))",
                              "('       AT ELEMENT *',A8,'*   ',8(1X,E12.6))");
const NameFormat kStehfestConnectionLine(
    "(/,' ***** CONNECTION #',I5,'   ELEMENTS (',A5,',',A5,')','  ***  (DELT/V1) = ',E12.6,'   "
    "(DELT/V2) = ',E12.6)",
    "(/,' ***** CONNECTION #',I6,'   ELEMENTS (',A8,',',A8,')','  ***  (DELT/V1) = ',E12.6,'   "
    "(DELT/V2) = ',E12.6)");
const NameFormat kDeHoogConnectionLine(
    "(/,' ***** CONNECTION #',I6,'   ELEMENTS (',A5,',',A5,')','  ***  (DELT/V1) = ',E12.6,'   "
    "(DELT/V2) = ',E12.6)",
    "(/,' ***** CONNECTION #',I6,'   ELEMENTS (',A8,',',A8,')','  ***  (DELT/V1) = ',E12.6,'   "
    "(DELT/V2) = ',E12.6)");

// T is double for Stehfest, cplx for De Hoog.
template <class T>
constexpr bool kStehfest = std::is_same_v<T, double>;

template <class T>
struct Parameter {
  T q;       // s or p
  int k;     // its index
  int pass;  // 2: a colloid's second De Hoog pass
};

// Held at its known value. Unlike fixed_state, which keeps every flux from
// an element, a volume of exactly 1e20 is not enough: such an element keeps
// its own balance, though no flux reaches it.
bool is_fixed_state(const RunState& rs, int e) {
  return rs.elem.VOLUME(e) > 1.0e20 || rs.elem.ELEM(e)[1] == '*';
}
bool is_dry(const RunState& rs, int e) { return std::min(1.0, rs.elem.SLOLD(e)) == 0.0; }

// An element whose value is known: inactive, fixed-state or dry.
bool is_known(const RunState& rs, int e) { return e > rs.n.NEL_a || holds_known_value(rs, e); }

// 1/V of an element that takes flux terms into its own row, else 0.
double flux_weight(const RunState& rs, int e) {
  if (e > rs.n.NEL_a || fixed_state(rs, e) || is_dry(rs, e)) return 0.0;
  return 1.0 / rs.elem.VOLUME(e);
}

// The transform of the known value of element e: its mass fraction held
// constant, or, for an inactive or fixed-state element under the boundary
// decay, decaying as a member of its chain from the parent's transform at k.
template <class T>
T known_value(const RunState& rs, int n, int e, const Parameter<T>& par) {
  const double X = rs.et.XTR(e, n);
  const T q = par.q;
  if (!known_value_decays(rs, n, e)) return X / q;
  const TracerTable& tr = rs.tr;
  const double lambda = tr.ALAMDA(n);
  if (tr.PCTYPE(n)[0] == 'P') return X / (q + lambda);
  const double growth = tr.ALAMDA(n - 1) * (tr.MOLWT(n) / tr.MOLWT(n - 1));
  const cplx parent = rs.lap.FLAP2(e, par.k);
  if constexpr (kStehfest<T>)
    return X / (q + lambda) + growth * parent.real() / (q + lambda);
  else
    return (X + growth * parent) / (q + lambda);
}

SorbedPhaseSums<double>& sorbed_sums(RunState& rs, double) { return stehfest_sums(rs); }
SorbedPhaseSums<cplx>& sorbed_sums(RunState& rs, cplx) { return dehoog_sums(rs); }

void held_phase(RunState& rs, int e, int n, const SolidFactors& f, double rho, double mu, int m,
                int j, const Parameter<double>& par, double& sigma, double& t) {
  L_SOFI(rs, e, n, f.r, f.s, rho, mu, m, j, par.q, 1, sigma, t);
}
void held_phase(RunState& rs, int e, int n, const SolidFactors& f, double rho, double mu, int m,
                int j, const Parameter<cplx>& par, cplx& sigma, cplx& t) {
  L_SOFI(rs, e, par.k, n, f.r, f.s, rho, mu, m, j, par.q, sigma, t);
}

// The parent's whole amount in element e at the parameter, which its decay
// feeds into daughter n.
double parent_amount(RunState& rs, int e, int n, double rho, double mu,
                     const Parameter<double>& par) {
  const cplx C = rs.lap.FLAP2(e, par.k), S = rs.lap.FLAP(e, par.k);
  return LPACON(rs, e, n - 1, n, rho, mu, par.q, C.real(), S.real(), S.imag());
}
cplx parent_amount(RunState& rs, int e, int n, double rho, double mu, const Parameter<cplx>& par) {
  const WindowStartAmounts& w = rs.tracer.window_start;
  if (w.tracer != n - 1)
    throw std::logic_error("HMULTI: daughter " + std::to_string(n) +
                           " assembled without the window-start amounts of its parent");
  return HPACON(rs, e, n - 1, n, rho, mu, par.q, rs.lap.FLAP2(e, par.k), w.SORB1(e), w.SORB2(e));
}

template <class T>
void element_pass(RunState& rs, int n, const Parameter<T>& par, const LaplaceLayout<T>& sys) {
  const ElementTable& E = rs.elem;
  const RockTable& R = rs.rock;
  const TracerTable& tr = rs.tr;
  SorbedPhaseSums<T>& sums = sorbed_sums(rs, T());
  // Inactive and dry elements hold nothing that diffuses along surfaces.
  for (int e = 1; e <= rs.n.NEL; ++e) sums.SORCOF(e) = sums.SORINI(e) = T(0);
  const double lambda = tr.ALAMDA(n);
  const bool daughter = tr.PCTYPE(n)[0] == 'D';
  const double lambda_P = daughter ? tr.ALAMDA(n - 1) : 0.0;
  const double growth = daughter ? lambda_P * (tr.MOLWT(n) / tr.MOLWT(n - 1)) : 0.0;
  const int mop3 = rs.par.MOP(3);

  for (int e = 1; e <= rs.n.NEL_a; ++e) {
    const int m = E.MATERIAL(e);
    const double S = std::min(1.0, E.SLOLD(e));
    double A = 0.0;
    T sigma1 = 0, t1 = 0, sigma2 = 0, t2 = 0, D = 0, P = 0, b = 0;
    if (S != 0) {
      const double rho = secpar(rs, e, 1, 4), mu = secpar(rs, e, 1, 3);
      const double immobile = R.SWIMM(m);
      A = E.POROSITY(e) * rho * ((S - immobile) + rs.rt.XFERMI(m, n) * immobile);
      const SolidFactors f = solid_factors(rs, e, rho);
      held_phase(rs, e, n, f, rho, mu, m, 1, par, sigma1, t1);
      if (rs.rt.NSORTP(m, n, 2) != 0) held_phase(rs, e, n, f, rho, mu, m, 2, par, sigma2, t2);
      D = (sigma1 + A + sigma2) * (par.q + lambda);
      // A parent that does not decay feeds nothing.
      if (daughter && lambda_P > 1.0e-20) P = growth * parent_amount(rs, e, n, rho, mu, par);
      b = t1 + t2 - P - A * rs.et.XTR(e, n);
    }
    // Stehfest: A, sigma and start term of each phase, the diagonal, the
    // in-growth, the right-hand side; De Hoog: the real and imaginary parts
    // of the diagonal, of both start terms, of the in-growth and of the
    // right-hand side.
    if (mop3 >= 3) {
      if constexpr (kStehfest<T>) {
        rs.files.out.write(kElementLine(rs), E.ELEM(e), A, sigma1, sigma2, t1, t2, D, P, b);
      } else {
        const cplx t = t1 + t2;
        rs.files.out.write(kElementLine(rs), E.ELEM(e), D.real(), D.imag(), t.real(), t.imag(),
                           P.real(), P.imag(), b.real(), b.imag());
      }
    }
    if (holds_known_value(rs, e)) {
      sys.append(e, e, T(1));
      sys.set_rhs(e, known_value(rs, n, e, par));
    } else {
      sys.append(e, e, -D);
      sys.set_rhs(e, b);
    }
  }
}

// The symmetric dispersion tensor of connection c from its upper triangle.
struct Tensor {
  double t[3][3] = {};
  Tensor(const RunState& rs, int64_t c) {
    const int nd = rs.n.NACTDI;
    int k = 1;
    for (int a = 0; a < nd; ++a)
      for (int b = a; b < nd; ++b, ++k) t[a][b] = t[b][a] = rs.conn.DTENS(c, k);
  }
};

// AREA * u.T.LGRAD of each end: the coefficients of the two ends' values in
// the dispersive flux into the first element.
void dispersion(const RunState& rs, int64_t c, double& E1, double& E2) {
  const Tensor T(rs, c);
  const Array1<double>& RWORK = rs.sys.RWORK;
  double s1 = 0.0, s2 = 0.0;
  for (int d = 1; d <= rs.n.NACTDI; ++d) {
    double g1 = 0.0, g2 = 0.0;
    for (int q = 1; q <= rs.n.NACTDI; ++q) {
      g1 += T.t[q - 1][d - 1] * RWORK(lgrad1_position(rs, c, q));
      g2 += T.t[q - 1][d - 1] * RWORK(lgrad2_position(rs, c, q));
    }
    s1 += rs.conn.UNV1(c, d) * g1;
    s2 += rs.conn.UNV1(c, d) * g2;
  }
  E1 = rs.conn.AREA(c) * s1;
  E2 = rs.conn.AREA(c) * s2;
}

// AREA * Ds / L of connection c for solute n, at the saturations the window
// is solved at (those of the frozen flow).
double surface_conductance(const RunState& rs, int64_t c, int n, int i, int j) {
  const ConnectionTable& C = rs.conn;
  const double Ds = surface_diffusivity(rs, c, n, std::min(1.0, rs.elem.SLOLD(i)),
                                        std::min(1.0, rs.elem.SLOLD(j)));
  return C.AREA(c) * Ds / (C.DEL1(c) + C.DEL2(c));
}

template <class T>
void connection_pass(RunState& rs, int n, const Parameter<T>& par, const LaplaceLayout<T>& sys) {
  ConnectionTable& C = rs.conn;
  const ElementTable& E = rs.elem;
  const RockTracerTable& RT = rs.rt;
  const SorbedPhaseSums<T>& sums = sorbed_sums(rs, T());
  const bool solute = rs.tr.TRTYPE(n)[0] == 'S';
  const int mop3 = rs.par.MOP(3);
  const int nel_a = rs.n.NEL_a;

  for (int c = 1; c <= rs.n.NCON; ++c) {
    const int i = C.IEL1(c), j = C.IEL2(c);
    if (i == 0 || j == 0 || (i > nel_a && j > nel_a)) continue;
    const double ui = flux_weight(rs, i), uj = flux_weight(rs, j);
    if (mop3 >= 4) {
      const NameFormat& line = kStehfest<T> ? kStehfestConnectionLine : kDeHoogConnectionLine;
      rs.files.out.write(line(rs), c, E.ELEM(i), E.ELEM(j), ui, uj);
    }
    const int mi = E.MATERIAL(i), mj = E.MATERIAL(j);

    // Advection: each end's value is carried by its share of the flow,
    // weighted by the accessibility factor F_C of the rock the flow enters:
    // Stehfest per share, De Hoog for a colloid between two rocks by the
    // direction of the flow.
    const double w = C.UPWT(c);
    double Fi, Fj;
    if constexpr (kStehfest<T>) {
      Fi = w * C.COVLFC(c) * C.FLO(c) * RT.F_C(mj, n);
      Fj = (1.0 - w) * C.COVLFC(c) * C.FLO(c) * RT.F_C(mi, n);
      // The carrying flow of the printouts, which weight a colloid's between
      // two rocks by the factor of the rock the flow enters themselves.
      rs.sys.WORKR2(c) = !solute && mi != mj ? C.COVLFC(c) * C.FLO(c) : Fi + Fj;
    } else {
      Fi = w * C.COVLFC(c) * C.FLO(c);
      Fj = (1.0 - w) * C.COVLFC(c) * C.FLO(c);
      rs.sys.WORKR2(c) = C.COVLFC(c) * C.FLO(c);
      if (!solute && mi != mj) {
        const double fc = RT.F_C(C.FLO(c) < 0 ? mj : mi, n);
        Fi *= fc;
        Fj *= fc;
      }
    }

    double Ei, Ej;
    dispersion(rs, c, Ei, Ej);

    // Surface diffusion of the held phases: g (S_j - S_i) with S = SORCOF X + SORINI.
    T Gi = 0, Gj = 0, Hi = 0, Hj = 0;
    if (solute && !(RT.DS(mi, n) == 0 && RT.DS(mj, n) == 0)) {
      const double g = surface_conductance(rs, c, n, i, j);
      Gi = -g * sums.SORCOF(i);
      Hi = -g * sums.SORINI(i);
      Gj = g * sums.SORCOF(j);
      Hj = g * sums.SORINI(j);
    } else if (!kStehfest<T> && mi != mj && par.pass == 2) {
      // The colloid's second pass: the dispersive flux by the upstream
      // element that its first pass found.
      if (j == C.IWORK5(c))
        Ei *= RT.F_C(mj, n);
      else
        Ej *= RT.F_C(mi, n);
    }

    const T Ki = Fi + Ei + Gi, Kj = Fj + Ej + Gj;
    const bool ki = is_known(rs, i), kj = is_known(rs, j);
    // The part of the flux into i that is known: a known end's value, and
    // the start amounts of both ends' held phases.
    T known = Hi + Hj;
    if (ki) known += Ki * known_value(rs, n, i, par);
    if (kj) known += Kj * known_value(rs, n, j, par);
    if (!ki) sys.add_rhs(i, -(ui * known));
    if (!kj) sys.add_rhs(j, uj * known);

    if (i <= nel_a && j <= nel_a) {
      if (!kj) sys.append(i, j, Kj * ui);
      if (!ki) sys.append(j, i, -uj * Ki);
    }
    if (!ki) sys.add_diagonal(i, ui * Ki);
    if (!kj) sys.add_diagonal(j, -(uj * Kj));
  }
}

// On the first call of either assembly in the run: the speeds the colloid
// filtration rates read, and the liquid viscosity of the colloid physics.
void first_call(RunState& rs, int n) {
  if (rs.tr.TRTYPE(n)[0] != 'S') {
    for (int c = 1; c <= rs.n.NCON; ++c) rs.sys.WORKR2(c) = rs.conn.COVLFC(c) * rs.conn.FLUXD(c);
    VELWTM(rs);
    for (int e = 1; e <= rs.n.NEL_a; ++e) {
      double sum = 0.0;
      for (int d = 1; d <= rs.n.NACTDI; ++d) sum += rs.conn.VELV(e, d) * rs.conn.VELV(e, d);
      rs.elem.VABS(e) = std::sqrt(sum);
    }
  }
  rs.trc.VISLIQ = secpar(rs, 1, 1, 3);
}

// What follows the element, source and gradient passes in both assemblies.
template <class T>
void finish(RunState& rs, int n, const Parameter<T>& par, const LaplaceLayout<T>& sys) {
  connection_pass(rs, n, par, sys);
  // Only the gradient coefficients are left in RWORK; the solvers write the
  // rest before they read it. Clearing the whole array would make every
  // parameter's cost follow the declared capacity instead of the mesh.
  const int64_t used = std::min<int64_t>(2 * rs.NGRWRK, rs.sys.RWORK.size());
  for (int64_t k = 1; k <= used; ++k) rs.sys.RWORK(k) = 0.0;
  const double x_ref = rs.tr.X_Ref(n);
  for (int r = 1; r <= sys.order(); ++r) rs.prim.RES(r) /= x_ref;
}

void start(RunState& rs, int n, std::string_view unit, const Format& version, const Format& header) {
  if (rs.count_call(unit) == 1) {
    if (rs.files.VERS.is_open()) rs.files.VERS.write(version);
    first_call(rs, n);
  }
  rs.sys.NZ = 0;
  if (rs.par.MOP(3) >= 2) rs.files.out.write(header, n, rs.tr.TRNAME(n), rs.tr.NTRDLT(n));
  if (rs.par.MOP(3) >= 3) rs.files.out.write(kAccumulationHeader);
}

}  // namespace

void LMULTI(RunState& rs, int n, double s, int k) {
  start(rs, n, "LMULTI", kLmultiVersion, kLmultiHeader);
  const Parameter<double> par{s, k, 1};
  const LaplaceLayout<double> sys{rs, false};
  element_pass(rs, n, par, sys);
  if (rs.n.NOGN != 0) LQTRCR(rs, n, s, k);
  LGRADX(rs, n);
  read_savecon_flows(rs);
  finish(rs, n, par, sys);
}

void HMULTI(RunState& rs, int n, cplx p, int k, int pass) {
  start(rs, n, "HMULTI", kHmultiVersion, kHmultiHeader);
  const Parameter<cplx> par{p, k, pass};
  const LaplaceLayout<cplx> sys{rs, k >= 1};
  element_pass(rs, n, par, sys);
  if (rs.n.NOGN != 0) HQTRCR(rs, n, p, k);
  LGRADX(rs, n);
  finish(rs, n, par, sys);
}

bool holds_known_value(const RunState& rs, int e) { return is_fixed_state(rs, e) || is_dry(rs, e); }

cplx held_transform(const RunState& rs, int n, int e, cplx p, int k) {
  return known_value(rs, n, e, Parameter<cplx>{p, k, 1});
}

bool known_element(const RunState& rs, int e) { return is_known(rs, e); }

bool known_value_decays(const RunState& rs, int n, int e) {
  return (e > rs.n.NEL_a || is_fixed_state(rs, e)) && inverted_boundary_element(rs, n, e);
}

void keep_window_start(RunState& rs, int n) {
  WindowStartAmounts& w = rs.tracer.window_start;
  const int64_t size = std::max<int64_t>(rs.dims.MNEL, rs.n.NEL);
  if (w.SORB1.size() < size && !(w.SORB1.allocate(size) && w.SORB2.allocate(size)))
    throw RunStop{1, "mirtal: no memory for the window-start amounts of " + std::to_string(size) +
                         " elements"};
  for (int e = 1; e <= rs.n.NEL; ++e) {
    w.SORB1(e) = rs.et.SORB1(e, n);
    w.SORB2(e) = rs.et.SORB2(e, n);
  }
  w.tracer = n;
}

}  // namespace mirtal
