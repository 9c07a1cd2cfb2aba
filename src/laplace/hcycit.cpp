// The De Hoog executive. Each pass over the window assembles and solves the
// tracer's system at the 2M+1 parameters, keeps the solutions in FLAP, and
// inverts them element by element; the kinetic held phases are inverted
// from transforms formed out of the dissolved one. What the window ends
// with is committed only when every value of it is a number.
//
// A kinetic phase (sorption or filtration) of an element obeys
//   dS/dt = g X - (k + lambda) S,   S(0) = S0,
// S0 its amount at the window's start. Transformed at p,
//   (p + lambda + k) S - S0 = g F,   so   S = sigma F + S0 R,
// with R = 1/(p + lambda + k) and sigma = g R, the very terms the assembly
// stores through its phase coefficients (l_sofi.h). The start amount enters
// through S0 R alone: S0((p + lambda) R - 1) is the part of the phase's rate
// of change in the dissolved balance, not the phase itself. Conversely the
// dissolved transform is F = (S - S0 R)/sigma; it is kept (FLAP2) from the
// solve on, so the secondary phase is formed from it directly, with no
// division by a sigma that vanishes where a rock has no primary parameters.
// A held parent's decay product joins the daughter's liquid (ZETA is 0): the
// assembly feeds the parent's whole amount into the daughter's dissolved
// balance (hpacon.h), and the daughter's held phases take no parent term.
#include "laplace/hcycit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "flow/balla.h"
#include "flow/eos.h"
#include "flow/out.h"
#include "laplace/dehoog_inversion.h"
#include "laplace/htout.h"
#include "laplace/l_sofi.h"
#include "laplace/laplace_assembly.h"
#include "laplace/laplace_sources.h"
#include "solvers/lineq.h"
#include "tracer/dispersion.h"
#include "tracer/gradx.h"
#include "tracer/t_sofi.h"
#include "tracer/tout.h"
#include "tracer/tracer_printout.h"

namespace mirtal {
namespace {

const Format kVersion(
    "(/,6X,'HCYCIT   1.10      8 September 2000',6X,'EXECUTIVE ROUTINE FOR LAPLACE SPACE "
    "SOLUTION ','OF THE SOLUTE EQUATION(S)',/,T48,'- DeHOOG LT FORMULATION')");
const Format kInvariantBox(
    "(/,/,43('<!>'),/,43('<!>'),/,43('<!>'),/,'<!>',T127,'<!>',/,'<!>',T28,"
    "'T H E   F L O W   F I E L D   I S   ','T I M E - I N V A R I A N T',T127,'<!>',/,'<!>',"
    "T21,'Flow-related variables will not be printed ','again at the end of the simulation',"
    "T127,'<!>',/,'<!>',T127,'<!>',/,43('<!>'),/,43('<!>'),/,43('<!>'),/,/)");
const Format kFails(
    "(/,/,' DE HOOG SOLUTION OF TRACER #',I2,' (',A5,') FAILS: ',A,/,/,"
    "' !!!!!!!!!! STOP EXECUTION !!!!!!!!!!')");

bool kinetic(int model) { return model > 1 && !equilibrium_model(model); }

// The parameters of one pass over the window, and which outputs it
// evaluates: output j at its local time tau(j), the last (NFRACT) at the
// window's end.
struct Window {
  double T = 0, gamma = 0;
  int count = 0;  // 2M
  int first = 1;  // first output evaluated
  int last = 1;   // NFRACT
  FixedArray<double, 12> tau;
  FixedArray<bool, 12> shown;

  cplx p(int k) const { return {gamma, k * std::numbers::pi / T}; }
};

Window window_of(const RunState& rs, int n, bool end_only) {
  Window w;
  w.T = rs.tr.Dt_t(n);
  w.gamma = 6.0 / w.T;
  w.count = 2 * rs.trc.NITR;
  w.last = rs.par.NFRACT;
  w.first = end_only ? w.last : 1;
  for (int j = w.first; j < w.last; ++j) {
    double t = 0;
    w.shown(j) = window_shows(rs, n, j, t, w.tau(j));
  }
  w.tau(w.last) = w.T;
  w.shown(w.last) = true;
  return w;
}

DeHoogWindow& work(RunState& rs, int count) {
  DeHoogWindow& w = rs.tracer.dehoog_window;
  const int64_t nel = std::max<int64_t>(rs.dims.MNEL, rs.n.NEL);
  if (w.XTR.size() < nel &&
      !(w.XTR.allocate(nel) && w.SORB1.allocate(nel) && w.SORB2.allocate(nel) &&
        w.DX.allocate(nel)))
    throw RunStop{1, "mirtal: no memory for the De Hoog window of " + std::to_string(nel) +
                         " elements"};
  if (w.row.size() < count + 1 && !w.row.allocate(count + 1, 0))
    throw RunStop{1, "mirtal: no memory for the De Hoog transforms"};
  return w;
}

std::span<const cplx> row_of(const DeHoogWindow& w, int count) {
  return {&w.row(0), static_cast<size_t>(count) + 1};
}

// The quantity of w.row (k = 0 halved) at each output the window evaluates,
// into f(j); returns 0, or the first output at which it is no number.
int invert(RunState& rs, const Window& w, double x_ref, FixedArray<double, 12>& f) {
  const DeHoogWindow& d = rs.tracer.dehoog_window;
  HQDALG(rs, row_of(d, w.count), w.count);
  for (int j = w.first; j <= w.last; ++j) {
    if (!w.shown(j)) continue;
    if (!HINVRT(rs, w.tau(j), w.T, w.count, w.gamma, x_ref, f(j))) return j;
  }
  return 0;
}

std::string tracer_name(const RunState& rs, int n) {
  std::string name(rs.tr.TRNAME(n));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// The message of a failure, on the listing without the program's name.
std::string failure(RunState& rs, int n, const std::string& what) {
  rs.files.out.write(kFails, n, rs.tr.TRNAME(n), what);
  return "mirtal: De Hoog solution of tracer " + std::to_string(n) + " (" + tracer_name(rs, n) +
         "): " + what;
}

std::string number(const char* layout, double v) {
  char b[64];
  std::snprintf(b, sizeof b, layout, v);
  return b;
}

// "NAME (e)", or the bare number of an element outside the mesh.
std::string element_name(const RunState& rs, int e) {
  const std::string index = "(" + std::to_string(e) + ")";
  return e >= 1 && e <= rs.n.NEL ? std::string(rs.elem.ELEM(e)) + " " + index : index;
}

std::string not_a_number(RunState& rs, int n, const char* quantity, int e, double tau) {
  return failure(rs, n,
                 std::string(quantity) + " of element " + element_name(rs, e) +
                     " inverts to no number at the local time " + number("%.8E", tau) + " s");
}

// Elements the first phase inverts: those the window's solution moves, and
// the known ones whose value decays. A known value that stays (inactive,
// fixed-state or dry elements off the boundary decay) is kept as it is:
// inverting its transform X/p would only add the inversion's error, e^-12
// of it per window, and a prescribed state would creep from window to
// window.
bool inverted(const RunState& rs, int n, int e) {
  return !known_element(rs, e) || known_value_decays(rs, n, e);
}

// The row of element e's dissolved transforms, as HICTRM left them.
void dissolved_row(RunState& rs, int e, int count) {
  DeHoogWindow& d = rs.tracer.dehoog_window;
  for (int k = 0; k <= count; ++k) d.row(k) = rs.lap.FLAP(e, k);
}

// The k-loop of a pass: every parameter assembled, solved and stored. The
// flow increments DX, which LINEQ adds the solution to, stay as they were.
std::string solve(RunState& rs, int n, const Window& w, int pass) {
  DeHoogWindow& d = rs.tracer.dehoog_window;
  const int nel_a = rs.n.NEL_a;
  auto dx = [&rs](int i) -> double& { return rs.prim.DX(1 + int64_t{i - 1} * rs.NPRIM); };
  for (int i = 1; i <= nel_a; ++i) d.DX(i) = dx(i);
  for (int k = 0; k <= w.count; ++k) {
    const cplx p = w.p(k);
    HMULTI(rs, n, p, k, pass);
    LINEQ(rs, k == 0 ? 2 : 3, kRestoreCopy);
    for (int i = 1; i <= nel_a; ++i) dx(i) = d.DX(i);
    if (rs.step.IFAIL != 0)
      return failure(rs, n,
                     "the Laplace-space system at p(" + std::to_string(k) + ") = (" +
                         number("%.8E", p.real()) + "," + number("%.8E", p.imag()) +
                         ") 1/s cannot be solved (LINEQ fails, pass " + std::to_string(pass) +
                         ")");
    HICTRM(rs, k, p, n);
  }
  return {};
}

// A colloid's first pass: the dissolved mass fraction at the window's end
// into DXTR, and from its gradients the element each connection's
// dispersive flux enters by, for the second pass and the printouts. FLAP2
// keeps the parent's transforms, which a daughter's second pass reads.
std::string first_pass(RunState& rs, int n, const Window& w) {
  FixedArray<double, 12> f;
  for (int e = 1; e <= rs.n.NEL; ++e) {
    if (!inverted(rs, n, e)) {
      rs.elem.DXTR(e) = rs.et.XTR(e, n);
      continue;
    }
    dissolved_row(rs, e, w.count);
    if (const int j = invert(rs, w, rs.tr.X_Ref(n), f))
      return not_a_number(rs, n, "the dissolved mass fraction", e, w.tau(j));
    rs.elem.DXTR(e) = f(w.last);
  }
  GRADX(rs, n, -1);
  FluxBasis b;
  b.X = ElementValues(rs.elem.DXTR);
  b.gradient = &rs.sys.CO;
  b.tracer = n;
  ConnectionTable& C = rs.conn;
  for (int c = 1; c <= rs.n.NCON; ++c) {
    const int e1 = C.IEL1(c), e2 = C.IEL2(c);
    if (e1 == 0 || e2 == 0 || (e1 > rs.n.NEL_a && e2 > rs.n.NEL_a)) continue;
    const double v = rs.n.NACTDI >= 1 ? connection_flux(rs, b, c).dispersive : 0.0;
    C.IWORK5(c) = v < 0.0 ? e2 : e1;
  }
  return {};
}

// The dissolved phase, with the equilibrium held phases that follow it,
// into the window's end and the intermediate blocks.
std::string dissolved_phase(RunState& rs, int n, const Window& w) {
  DeHoogWindow& d = rs.tracer.dehoog_window;
  IntermediateValues& v = intermediate_values(rs);
  const RockTracerTable& RT = rs.rt;
  FixedArray<double, 12> f;
  for (int e = 1; e <= rs.n.NEL; ++e) {
    if (inverted(rs, n, e)) {
      dissolved_row(rs, e, w.count);
      if (const int j = invert(rs, w, rs.tr.X_Ref(n), f))
        return not_a_number(rs, n, "the dissolved mass fraction", e, w.tau(j));
    } else if (e <= rs.n.NEL_a) {
      // Its equilibrium phases still follow its kept value.
      for (int j = w.first; j <= w.last; ++j) f(j) = rs.et.XTR(e, n);
    } else {
      continue;
    }
    const int m = rs.elem.MATERIAL(e);
    const double c = solid_factors(rs, e, secpar(rs, e, 1, 4)).s * RT.XFERMI(m, n);
    const bool eq1 = equilibrium_model(RT.NSORTP(m, n, 1));
    const bool eq2 = equilibrium_model(RT.NSORTP(m, n, 2));
    for (int j = w.first; j <= w.last; ++j) {
      if (!w.shown(j)) continue;
      const bool end = j == w.last;
      (end ? d.XTR(e) : v.dissolved(e, j)) = f(j);
      if (eq1) (end ? d.SORB1(e) : v.primary(e, j)) = c * RT.SORPAR(m, n, 1) * f(j);
      if (eq2) (end ? d.SORB2(e) : v.secondary(e, j)) = c * RT.SORPAR(m, n, 4) * f(j);
    }
  }
  return {};
}

// Held phase h (1 primary, 2 secondary) where its model is kinetic, from
// the dissolved transforms and the phase's amount at the window's start.
std::string held_phase(RunState& rs, int n, const Window& w, int h) {
  DeHoogWindow& d = rs.tracer.dehoog_window;
  IntermediateValues& v = intermediate_values(rs);
  FixedArray<double, 12> f;
  for (int e = 1; e <= rs.n.NEL_a; ++e) {
    const int m = rs.elem.MATERIAL(e);
    if (!kinetic(rs.rt.NSORTP(m, n, h))) continue;
    const double rho = secpar(rs, e, 1, 4), mu = secpar(rs, e, 1, 3);
    const SolidFactors sf = solid_factors(rs, e, rho);
    const double S0 = h == 1 ? rs.et.SORB1(e, n) : rs.et.SORB2(e, n);
    for (int k = 0; k <= w.count; ++k) {
      const PhaseTransform<cplx> ph = phase_transform(rs, e, n, sf.r, sf.s, rho, mu, m, h, w.p(k));
      d.row(k) = ph.sigma * rs.lap.FLAP2(e, k) + S0 * ph.R;
    }
    d.row(0) *= 0.5;
    if (const int j = invert(rs, w, rs.tr.X_Ref(n), f))
      return not_a_number(rs, n,
                          h == 1 ? "the primary sorbed or filtered amount"
                                 : "the secondary sorbed or filtered amount",
                          e, w.tau(j));
    for (int j = w.first; j <= w.last; ++j) {
      if (!w.shown(j)) continue;
      if (j == w.last)
        (h == 1 ? d.SORB1(e) : d.SORB2(e)) = f(j);
      else
        (h == 1 ? v.primary(e, j) : v.secondary(e, j)) = f(j);
    }
  }
  return {};
}

// The decaying injections at the window's end, into `injected`, once per
// window: every pass assembles from the fraction at the window's start. A
// tracer mass rate (negative QTRAC) is inverted by its magnitude, which
// keeps it a rate. A "D" source of a tracer that does not decay keeps its
// value: its transform is x/p, whose inversion would add e^-12 of it at
// every window.
std::string decaying_injections(RunState& rs, int n, const Window& w,
                                std::vector<double>& injected) {
  GenerationTable& G = rs.gen;
  DeHoogWindow& d = rs.tracer.dehoog_window;
  injected.assign(static_cast<size_t>(rs.n.NOGN), 0.0);
  Window end = w;
  end.first = end.last;
  FixedArray<double, 12> f;
  for (int g = 1; g <= rs.n.NOGN; ++g) {
    const int e = G.IELG(g);
    const double x = G.QTRAC(g, n);
    injected[static_cast<size_t>(g - 1)] = x;
    if (!inverted_injection(rs, n, g)) continue;
    const double sign = x < 0.0 ? -1.0 : 1.0;
    for (int k = 0; k <= w.count; ++k) d.row(k) = sign * G.QTRLAP(g, n, k);
    d.row(0) *= 0.5;
    if (invert(rs, end, rs.tr.X_Ref(n), f) != 0)
      return failure(rs, n,
                     "the injected mass fraction of source " + std::string(G.SOURCE(g)) +
                         " in element " + element_name(rs, e) + " inverts to no number");
    injected[static_cast<size_t>(g - 1)] = sign * f(end.last);
  }
  return {};
}

// The last pass after its solves: FLAP2 for the daughter, the phases into
// the window's end and the intermediate blocks, committed together.
std::string last_pass(RunState& rs, int n, const Window& w) {
  DeHoogWindow& d = rs.tracer.dehoog_window;
  IntermediateValues& v = intermediate_values(rs);
  ElementTracerTable& ET = rs.et;
  const int nel = rs.n.NEL;
  // The daughter's assembly has read this tracer's window-start amounts.
  keep_window_start(rs, n);
  for (int e = 1; e <= nel; ++e) {
    rs.lap.FLAP2(e, 0) = 2.0 * rs.lap.FLAP(e, 0);
    for (int k = 1; k <= w.count; ++k) rs.lap.FLAP2(e, k) = rs.lap.FLAP(e, k);
    d.XTR(e) = ET.XTR(e, n);
    d.SORB1(e) = ET.SORB1(e, n);
    d.SORB2(e) = ET.SORB2(e, n);
    // What is not inverted at an output holds its state.
    for (int j = 1; j < w.last; ++j) {
      v.dissolved(e, j) = ET.XTR(e, n);
      v.primary(e, j) = ET.SORB1(e, n);
      v.secondary(e, j) = ET.SORB2(e, n);
    }
  }
  std::string failed = dissolved_phase(rs, n, w);
  if (failed.empty() && rs.tr.IPHAS1(n) != 0) failed = held_phase(rs, n, w, 1);
  if (failed.empty() && rs.tr.IPHAS2(n) != 0) failed = held_phase(rs, n, w, 2);
  std::vector<double> injected;
  if (failed.empty()) failed = decaying_injections(rs, n, w, injected);
  if (!failed.empty()) return failed;

  for (int e = 1; e <= nel; ++e) {
    ET.XTR(e, n) = d.XTR(e);
    ET.SORB1(e, n) = d.SORB1(e);
    ET.SORB2(e, n) = d.SORB2(e);
  }
  for (int g = 1; g <= rs.n.NOGN; ++g) rs.gen.QTRAC(g, n) = injected[static_cast<size_t>(g - 1)];
  return {};
}

// One intermediate printout of tracer s with its balance; a time the window
// does not show gets the warning and no balance, since nothing of that time
// was evaluated.
std::string intermediate(RunState& rs, int n, int s, int j) {
  const IntermediatePrintout r = HTOUT(rs, s, j);
  using Outcome = IntermediatePrintout::Outcome;
  if (r.outcome == Outcome::not_finite)
    return failure(rs, n,
                   "the injected mass fraction of source " +
                       std::string(rs.gen.SOURCE(r.source)) + " in element " +
                       element_name(rs, r.element) + " inverts to no number at t = " +
                       number("%.8E", r.t) + " s");
  if (r.outcome == Outcome::printed) BALLA(rs, j, r.t, s);
  return {};
}

// The intermediate printouts after the passes, the carried solutes moved
// along to each intermediate time and to the window's end. They decay over
// the local times of the outputs, never backwards: a time the window does
// not show moves them no further than the window's start.
std::string printouts(RunState& rs, int n) {
  const TracerOptions& o = rs.trc;
  const bool carrier = o.KCOLCA == 1 && n == o.NCOLCA;
  const double T = rs.tr.Dt_t(n);
  double done = 0.0;  // local time the carried chains have reached
  for (int j = 1; j < rs.par.NFRACT; ++j) {
    const std::string failed = intermediate(rs, n, n, j);
    if (!failed.empty()) return failed;
    if (!carrier) continue;
    double t = 0, tau = 0;
    window_shows(rs, n, j, t, tau);
    const double to = std::clamp(tau, 0.0, T);
    carried_solutes(rs, n, std::max(0.0, to - done));
    done = std::max(done, to);
    for (int s = o.NCOLCA + 1; s <= o.NCOLCA + o.NSOLCA; ++s) {
      const std::string f = intermediate(rs, n, s, j);
      if (!f.empty()) return f;
    }
  }
  if (carrier) carried_solutes(rs, n, done == 0.0 ? T : T - done);
  return {};
}

}  // namespace

void HICTRM(RunState& rs, int k, cplx p, int n) {
  LaplaceWork& l = rs.lap;
  const double x_ref = rs.tr.X_Ref(n);
  const Array1<double>& RES = rs.prim.RES;
  for (int i = 1; i <= rs.n.NEL; ++i) {
    // A known element takes the value the assembly held it at, as its
    // neighbours and the daughter see it (an inactive one has no row).
    if (known_element(rs, i)) {
      const cplx v = held_transform(rs, n, i, p, k);
      l.FLAP(i, k) = k == 0 ? 0.5 * v : v;
    } else {
      l.FLAP(i, k) = k == 0 ? cplx(0.5 * x_ref * RES(i), 0.0)
                            : x_ref * cplx(RES(2 * i - 1), RES(2 * i));
    }
  }
}

std::string HCYCIT(RunState& rs, int n) {
  static VersionMark mark;
  rs.version(mark, "HCYCIT", kVersion);
  TracerTable& T = rs.tr;
  T.Dt_t(n) = rs.step.DELTEX;
  const bool colloid = T.TRTYPE(n)[0] != 'S';
  const bool carried = T.TRTYPE(n) == "SI";
  const int passes = colloid ? 2 : 1;
  const double start = T.Time_t(n);
  const bool box = rs.par.NFRACT > 1 && rs.trc.FLOWFI == "steady" && rs.step.KCYC == 1 && n == 1;
  work(rs, 2 * rs.trc.NITR);

  for (int pass = 1; pass <= passes; ++pass) {
    // The second pass repeats the same window.
    if (pass == 2) T.Time_t(n) -= T.Dt_t(n);
    ++T.NTRDLT(n);
    ++T.NITERT(n);
    T.Time_t(n) += T.Dt_t(n);
    if (carried) continue;
    const bool last = pass == passes;
    const Window w = window_of(rs, n, !last);
    if (pass == 1) DTNSOR(rs, n, 1.0, 1.0);
    std::string failed = solve(rs, n, w, pass);
    if (failed.empty()) failed = last ? last_pass(rs, n, w) : first_pass(rs, n, w);
    if (!failed.empty()) {
      T.Time_t(n) = start;
      return failed;
    }
    if (box) {
      if (rs.trc.NOPRNT == 0) OUT(rs);
      rs.files.out.write(kInvariantBox);
    }
  }

  const std::string failed = printouts(rs, n);
  if (!failed.empty()) return failed;
  if (rs.par.KDATA >= 10) {
    TOUT(rs, n);
    BALLA(rs, 0, 0.0, n);
  }
  return {};
}

}  // namespace mirtal
