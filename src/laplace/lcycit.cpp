// The Stehfest executive. For each parameter s_k the solution C_k of the
// window's system is the dissolved transform in units of X_Ref; the held
// phases follow from it in Laplace space (laplace/l_sofi.h):
//   equilibrium  S_k = sigma F_k
//   kinetic      S_k = sigma F_k + S0 R_k,
// F_k = X_Ref C_k. Every value at the window's end is ln2/T sum_k V(k) of
// its transform; for a kinetic phase the two parts are summed, and clipped
// at 0, apart.
#include "laplace/lcycit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/name_format.h"
#include "flow/balla.h"
#include "flow/eos.h"
#include "laplace/htout.h"
#include "laplace/l_sofi.h"
#include "laplace/laplace_assembly.h"
#include "laplace/laplace_sources.h"
#include "laplace/stehfest.h"
#include "tracer/dispersion.h"
#include "tracer/t_sofi.h"
#include "tracer/tout.h"
#include "tracer/tracer_printout.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'LCYCIT   1.10      8 September 2000',6X,'EXECUTIVE ROUTINE FOR LAPLACE SPACE SOLUTION "
    "','OF THE SOLUTE EQUATION(S)',/,T48,'- STEHFEST LT FORMULATION')");
const NameFormat kProduction(
    "(' ELEMENT ',A5,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Production Flow Rate = ',1P,E12.5,"
    "'   Cell Mass Fraction = ',1P,E12.5,'   Tracer Flow Rate = ',1P,E12.5)",
    "(' ELEMENT ',A8,',   SOURCE ',A5,', TRACER ',A5,/,' ---   Production Flow Rate = ',1P,E12.5,"
    "'   Cell Mass Fraction = ',1P,E12.5,'   Tracer Flow Rate = ',1P,E12.5)");
const Format kNoSolution(
    "(/,/,' NO LAPLACE-SPACE SOLUTION OF TRACER #',I2,' (',A5,') AT STEHFEST PARAMETER #',I2,"
    "'  s = ',1P,E12.5,' 1/s',/,' IN THE WINDOW FROM Time_t = ',1P,E15.8,' TO ',1P,E15.8,"
    "' SECONDS: ',A,/,/,' !!!!!!!!!! STOP EXECUTION !!!!!!!!!!')");
const Format kNoLength(
    "(/,/,' THE LAPLACE-SPACE WINDOW OF TRACER #',I2,' (',A5,') FROM Time_t = ',1P,E15.8,"
    "' SECONDS HAS NO LENGTH: DELTEX = ',1P,E15.8,/,/,' !!!!!!!!!! STOP EXECUTION !!!!!!!!!!')");
const Format kNoNumber(
    "(/,/,' THE STEHFEST SUM OF TRACER #',I2,' (',A5,') IS NOT A NUMBER AT ELEMENT ',A,/,"
    "' IN THE WINDOW FROM Time_t = ',1P,E15.8,' TO ',1P,E15.8,' SECONDS',/,/,"
    "' !!!!!!!!!! STOP EXECUTION !!!!!!!!!!')");

constexpr double kNegligible = 1.0e-99;

double floored(double v) { return v < kNegligible ? 0.0 : v; }

Array1<double>& primary_start_sums(RunState& rs) {
  Array1<double>& a = rs.tracer.stehfest_primary_start;
  const int64_t size = std::max<int64_t>(rs.dims.MNEL, rs.n.NEL);
  if (a.size() < size && !a.allocate(size))
    throw RunStop{1, "mirtal: no memory for the Stehfest sums of " + std::to_string(size) +
                         " elements"};
  return a;
}

// Where the tracer stood at the window's start, for a window that fails.
struct Start {
  double Dt_t, Time_t;
  int NTRDLT, NITERT;
};

class Window {
 public:
  Window(RunState& rs, int n, const StehfestCalls& calls)
      : rs_(rs), n_(n), calls_(calls), start_{rs.tr.Dt_t(n), rs.tr.Time_t(n), rs.tr.NTRDLT(n),
                                               rs.tr.NITERT(n)} {}

  std::string run();

 private:
  void clear();
  void held_phases(int k, double s);
  void boundary_transforms(int k, double s);
  std::string check_sums(int k, double s);
  std::string invert();
  void sources();
  void print_sources();
  double restore();
  std::string window_text(double end) const;
  std::string tracer_text() const;
  std::string give_up(int k, double s, const std::string& why);
  std::string not_a_number(int e);

  RunState& rs_;
  const int n_;
  const StehfestCalls& calls_;
  const Start start_;
  const LaplaceWork* w_ = nullptr;
  Array1<double>* f1_ = nullptr;  // sum V(k) f1_k per element
  double T_ = 0.0;
};

std::string Window::run() {
  TracerTable& tr = rs_.tr;
  static VersionMark mark;
  rs_.version(mark, "LCYCIT", kVersion);
  w_ = &stehfest_weights(rs_);
  f1_ = &primary_start_sums(rs_);

  const double DELTEX = rs_.step.DELTEX;
  // The parameters k ln2/T need a window of positive length.
  if (!(DELTEX > 0.0)) {
    rs_.files.out.write(kNoLength, n_, tr.TRNAME(n_), tr.Time_t(n_), DELTEX);
    char text[64];
    std::snprintf(text, sizeof text, "%.8E s has no length (DELTEX = %.8E s)", tr.Time_t(n_),
                  DELTEX);
    return tracer_text() + "the Laplace-space window from " + text;
  }
  tr.Dt_t(n_) = DELTEX;
  tr.NITERT(n_) += 1;
  tr.NTRDLT(n_) += 1;
  tr.Time_t(n_) += DELTEX;
  T_ = tr.Dt_t(n_);
  DTNSOR(rs_, n_, 1.0, 1.0);
  clear();

  for (int k = 1; k <= w_->NSTEHF; ++k) {
    const double s = stehfest_parameter(rs_, T_, k);
    calls_.LMULTI(rs_, n_, s, k);
    calls_.LINEQ(rs_, 2, kRestoreCopy);
    if (rs_.step.IFAIL != 0) {
      rs_.step.IFAIL = 0;
      return give_up(k, s, "ITS LINEAR SYSTEM CANNOT BE SOLVED");
    }
    // The solution as solved: LINEQ also adds WNR times it to DX, which
    // would scale every result by WNR.
    for (int e = 1; e <= rs_.n.NEL_a; ++e)
      if (!std::isfinite(rs_.prim.RES(e))) return give_up(k, s, "ITS SOLUTION IS NOT A NUMBER");
    held_phases(k, s);
    boundary_transforms(k, s);
    const std::string failure = check_sums(k, s);
    if (!failure.empty()) return failure;
  }

  const std::string failure = invert();
  if (!failure.empty()) return failure;
  // Once the window is solved, so that one that fails leaves the carried
  // solutes at its start.
  carried_solutes(rs_, n_, T_);
  sources();
  if (rs_.par.MOP(4) >= 2) print_sources();
  if (rs_.par.KDATA >= 10) {
    calls_.TOUT(rs_, n_);
    calls_.BALLA(rs_, 0, 0.0, 0);
  }
  return {};
}

void Window::clear() {
  ElementTable& E = rs_.elem;
  LaplaceWork& l = rs_.lap;
  for (int e = 1; e <= rs_.n.NEL; ++e) {
    (*f1_)(e) = 0.0;
    E.XTRNEW(e) = 0.0;
    E.DXTR(e) = 0.0;
    l.FLAP2(e, 0) = 0.0;
    rs_.prim.DX(2 * e - 1) = 0.0;
    rs_.prim.DX(2 * e) = 0.0;
  }
  if (n_ == 1)
    for (int k = 1; k <= w_->NSTEHF; ++k)
      for (int e = 1; e <= rs_.n.NEL_a; ++e) l.FLAP(e, k) = 0.0;
}

// The held phases of every active element at parameter k from the
// solution in RES, into FLAP(., k) for the daughter and into the sums.
void Window::held_phases(int k, double s) {
  const ElementTable& E = rs_.elem;
  const RockTracerTable& RT = rs_.rt;
  const TracerTable& tr = rs_.tr;
  LaplaceWork& l = rs_.lap;
  const double V = w_->VSTEHF(k);
  const double x_ref = tr.X_Ref(n_);
  const bool daughter = tr.PCTYPE(n_)[0] == 'D';
  // The part of a sorbed parent's decay that stays sorbed as the daughter.
  const double kept = daughter && tr.ALAMDA(n_ - 1) > 0.0
                          ? tr.ZETA(n_) * tr.ALAMDA(n_ - 1) * (tr.MOLWT(n_) / tr.MOLWT(n_ - 1))
                          : 0.0;
  for (int e = 1; e <= rs_.n.NEL_a; ++e) {
    const int m = E.MATERIAL(e);
    const double rho = secpar(rs_, e, 1, 4), mu = secpar(rs_, e, 1, 3);
    const SolidFactors f = solid_factors(rs_, e, rho);
    const double C = rs_.prim.RES(e);
    // The parent's held transforms, before this element's own replace them.
    const cplx parent = daughter ? l.FLAP(e, k) : cplx(0.0);

    double S1;
    const int m1 = RT.NSORTP(m, n_, 1);
    if (m1 <= 1 || m1 == 8) {
      S1 = C * RT.XFERMI(m, n_) * RT.SORPAR(m, n_, 1) * x_ref * f.s;
    } else {
      double sigma = 0.0, R = 0.0;
      L_SOFI(rs_, e, n_, f.r, f.s, rho, mu, m, 1, s, 0, sigma, R);
      double f1 = R * rs_.et.SORB1(e, n_);
      if (daughter) f1 = f1 - kept * R * parent.real();
      rs_.elem.XTRNEW(e) += V * sigma * C;
      (*f1_)(e) += V * f1;
      S1 = f1 + sigma * C * x_ref;
    }
    l.FLAP(e, k) = cplx(S1, 0.0);

    const int m2 = RT.NSORTP(m, n_, 2);
    if (m2 == 0) continue;
    if (m2 < 2 || m2 == 8) {
      l.FLAP(e, k) = cplx(S1, f.s * C * RT.SORPAR(m, n_, 4) * RT.XFERMI(m, n_) * x_ref);
    } else {
      double sigma = 0.0, R = 0.0;
      L_SOFI(rs_, e, n_, f.r, f.s, rho, mu, m, 2, s, 0, sigma, R);
      double f2 = R * rs_.et.SORB2(e, n_);
      if (daughter) f2 = f2 - kept * R * parent.imag();
      l.FLAP2(e, 0) += cplx(V * sigma * C, V * f2);
      l.FLAP(e, k) = cplx(S1, f2 + sigma * C * x_ref);
    }
  }
  for (int e = 1; e <= rs_.n.NEL_a; ++e) {
    const double C = rs_.prim.RES(e);
    rs_.elem.DXTR(e) += V * C;
    l.FLAP2(e, k) = cplx(x_ref * C, 0.0);
    rs_.prim.DX(2 * e - 1) = 0.0;
    rs_.prim.DX(2 * e) = 0.0;
  }
}

// The inactive elements that decay as members of their chain: their
// transform at k, for the sum and for the daughter. The daughter reads
// FLAP2 of every inactive element it inverts, which may be one that this
// tracer holds (its own parent does not decay): that one gets the transform
// it is held at, X/s.
void Window::boundary_transforms(int k, double s) {
  LaplaceWork& l = rs_.lap;
  const int other = rs_.tr.PCTYPE(n_)[0] == 'D' ? n_ - 1 : n_;
  for (int e = rs_.n.NEL_a + 1; e <= rs_.n.NEL; ++e) {
    if (!inverted_boundary_element(rs_, n_, e)) {
      l.FLAP2(e, k) = cplx(rs_.et.XTR(e, n_) / s, 0.0);
      continue;
    }
    const double X = X_LAPL(rs_, n_, other, s, rs_.et.XTR(e, n_), l.FLAP2(e, k).real());
    l.FLAP2(e, k) = cplx(X, 0.0);
    rs_.elem.DXTR(e) += w_->VSTEHF(k) * X;
  }
}

// The sums after parameter k: a term that is no number stops the window at
// the parameter that gave it.
std::string Window::check_sums(int k, double s) {
  const ElementTable& E = rs_.elem;
  for (int e = 1; e <= rs_.n.NEL; ++e) {
    const cplx a = rs_.lap.FLAP2(e, 0);
    if (!std::isfinite(E.DXTR(e)) || !std::isfinite(E.XTRNEW(e)) || !std::isfinite((*f1_)(e)) ||
        !std::isfinite(a.real()) || !std::isfinite(a.imag()))
      return give_up(k, s, "A SORBED OR DISSOLVED TRANSFORM IS NOT A NUMBER");
  }
  for (int j = 1; j <= rs_.n.NOGN; ++j)
    if (inverted_injection(rs_, n_, j) && !std::isfinite(rs_.gen.QTRLAP(j, n_, k).real()))
      return give_up(k, s, "AN INJECTION TRANSFORM IS NOT A NUMBER");
  return {};
}

// The element values at the window's end, stored only once all are numbers.
std::string Window::invert() {
  ElementTable& E = rs_.elem;
  const RockTracerTable& RT = rs_.rt;
  ElementTracerTable& et = rs_.et;
  const LaplaceWork& l = rs_.lap;
  const double c = rs_.trc.XLN2 * (1.0 / T_);
  const double x_ref = rs_.tr.X_Ref(n_);

  for (int e = 1; e <= rs_.n.NEL; ++e) {
    if (e > rs_.n.NEL_a && !inverted_boundary_element(rs_, n_, e)) continue;
    const double v[5] = {c * E.DXTR(e), c * E.XTRNEW(e), c * (*f1_)(e), c * l.FLAP2(e, 0).real(),
                         c * l.FLAP2(e, 0).imag()};
    for (double x : v)
      if (!std::isfinite(x)) return not_a_number(e);
  }

  for (int e = 1; e <= rs_.n.NEL_a; ++e) {
    const int m = E.MATERIAL(e);
    const double a = solid_factors(rs_, e, secpar(rs_, e, 1, 4)).s;
    const double X = floored(x_ref * std::max(0.0, c * E.DXTR(e)));
    et.XTR(e, n_) = X;
    const int m1 = RT.NSORTP(m, n_, 1), m2 = RT.NSORTP(m, n_, 2);
    if (equilibrium_model(m1))
      et.SORB1(e, n_) = floored(RT.SORPAR(m, n_, 1) * RT.XFERMI(m, n_) * X * a);
    else
      et.SORB1(e, n_) =
          floored(x_ref * std::max(0.0, c * E.XTRNEW(e)) + std::max(0.0, c * (*f1_)(e)));
    if (equilibrium_model(m2))
      et.SORB2(e, n_) = floored(RT.SORPAR(m, n_, 4) * RT.XFERMI(m, n_) * X * a);
    else if (m2 != 0)
      et.SORB2(e, n_) = floored(x_ref * std::max(0.0, c * l.FLAP2(e, 0).real()) +
                                std::max(0.0, c * l.FLAP2(e, 0).imag()));
    E.XTRNEW(e) = X;
    (*f1_)(e) = 0.0;
  }
  for (int e = rs_.n.NEL_a + 1; e <= rs_.n.NEL; ++e)
    if (inverted_boundary_element(rs_, n_, e)) et.XTR(e, n_) = std::max(0.0, c * E.DXTR(e));
  return {};
}

// The injected fraction of each decaying injection at the window's end, the
// start of the next window's transform. A tracer mass rate given directly
// (QTRAC < 0) stays one: its inverted value is kept on its own side of 0.
void Window::sources() {
  GenerationTable& g = rs_.gen;
  const double c = rs_.trc.XLN2 * (1.0 / T_);
  for (int j = 1; j <= rs_.n.NOGN; ++j) {
    if (!inverted_injection(rs_, n_, j)) continue;
    double sum = 0.0;
    for (int k = 1; k <= w_->NSTEHF; ++k) sum += w_->VSTEHF(k) * g.QTRLAP(j, n_, k).real();
    const double q = c * sum;
    g.QTRAC(j, n_) = g.QTRAC(j, n_) < 0.0 ? std::min(0.0, q) : std::max(0.0, q);
  }
}

void Window::print_sources() {
  const GenerationTable& g = rs_.gen;
  for (int j = 1; j <= rs_.n.NOGN; ++j) {
    const double X = source_cell_fraction(rs_, j, n_);
    const double rate = g.GRATE(j), q = g.QTRAC(j, n_);
    if (rate < 0.0)
      rs_.files.out.write(kProduction(rs_), g.SRCELM(j), g.SOURCE(j), rs_.tr.TRNAME(n_), rate, X,
                          rate * X);
    else if (q < 0.0)
      print_source_rate(rs_, j, n_, X, std::fabs(q));
    else
      print_source(rs_, j, n_, X, q, rate, rate * q);
  }
}

// Back to the window's start; the listing says why.
double Window::restore() {
  TracerTable& tr = rs_.tr;
  const double end = tr.Time_t(n_);
  tr.Dt_t(n_) = start_.Dt_t;
  tr.Time_t(n_) = start_.Time_t;
  tr.NTRDLT(n_) = start_.NTRDLT;
  tr.NITERT(n_) = start_.NITERT;
  return end;
}

std::string Window::window_text(double end) const {
  char text[96];
  std::snprintf(text, sizeof text, " in the window from %.8E s to %.8E s", start_.Time_t, end);
  return text;
}

std::string Window::tracer_text() const {
  return "mirtal: tracer " + std::to_string(n_) + " (" + std::string(rs_.tr.TRNAME(n_)) + "): ";
}

std::string Window::give_up(int k, double s, const std::string& why) {
  const double end = restore();
  rs_.files.out.write(kNoSolution, n_, rs_.tr.TRNAME(n_), k, s, start_.Time_t, end, why);
  char parameter[48];
  std::snprintf(parameter, sizeof parameter, " (s = %.5E 1/s)", s);
  std::string reason;
  for (char ch : why) reason += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return tracer_text() + "no Laplace-space solution at Stehfest parameter " + std::to_string(k) +
         parameter + window_text(end) + ": " + reason;
}

std::string Window::not_a_number(int e) {
  const double end = restore();
  const std::string name(rs_.elem.ELEM(e));
  rs_.files.out.write(kNoNumber, n_, rs_.tr.TRNAME(n_), name, start_.Time_t, end);
  return tracer_text() + "the Stehfest sum of its " + std::to_string(w_->NSTEHF) +
         " parameters is not a number at element " + name + window_text(end);
}

}  // namespace

StehfestCalls stehfest_calls() {
  StehfestCalls c;
  c.LMULTI = LMULTI;
  c.LINEQ = LINEQ;
  c.TOUT = TOUT;
  c.BALLA = BALLA;
  return c;
}

std::string LCYCIT(RunState& rs, int n, const StehfestCalls& calls) {
  Window w(rs, n, calls);
  return w.run();
}

}  // namespace mirtal
