/*
 * Turns each source into a contribution to the Laplace-space system: production goes to the
 * diagonal, injection to the right-hand side. LQTRCR and HQTRCR share one template, which also
 * leaves every injection's transform in QTRLAP. A daughter's decaying injection reads its parent's
 * entry at the same k, so tracer n - 1 must have been through here first. The small predicates
 * decide which injections decay and which the executives invert, and have to agree with the cases
 * the template fills.
 */
#include "laplace/laplace_sources.h"

#include <type_traits>

#include "laplace/laplace_assembly.h"
#include "laplace/laplace_layout.h"
#include "tracer/dchain.h"

namespace mirtal {
namespace {

const Format kXLaplVersion(
    "(/,6X,'X_LAPL   1.00      8 December 2000',6X,'FUNCTION TO COMPUTE LAPLACE SPACE ',"
    "'CONCENTRATION OF RADIOACTIVELY DECAYING SPECIES')");
const Format kXHLaplVersion(
    "(/,6X,'XH_LAPL  1.00      8 December 2000',6X,'FUNCTION TO COMPUTE LAPLACE SPACE ',"
    "'CONCENTRATION OF RADIOACTIVELY DECAYING SPECIES')");
const Format kLqtrcrVersion(
    "(/,6X,'LQTRCR   1.0      15 SEPTEMBER 1998',6X,'ASSEMBLE ALL SOURCE AND SINK TERMS IN THE ',"
    "'LAPLACE-SPACE TRACER EQUATION(S) ',/,T48,'- STEHFEST LT FORMULATION')");
const Format kHqtrcrVersion(
    "(/,6X,'HQTRCR   1.0      29 SEPTEMBER 1998',6X,'ASSEMBLE ALL SOURCE AND SINK TERMS IN THE ',"
    "'LAPLACE-SPACE TRACER EQUATION(S)',/,T48,'- DeHOOG LT FORMULATION')");
const Format kLqtrcrHeader(
    "(/,' +>+>+>+>+> SUBROUTINE LQTRACR <+<+<+<+<+',' Tracer #',I2,':',A5,' ---   [ntrdlt] = [',"
    "I5,']',/)");
const Format kHqtrcrHeader(
    "(/,' +>+>+>+>+> SUBROUTINE HQTRCR <+<+<+<+<+',' Tracer #',I2,':',A5,' ---   [ntrdlt] = [',"
    "I5,']',/)");

double decaying_injection(RunState& rs, int n, int m, double s, double x, double parent) {
  return X_LAPL(rs, n, m, s, x, parent);
}
cplx decaying_injection(RunState& rs, int n, int m, cplx p, double x, cplx parent) {
  return XH_LAPL(rs, n, m, p, x, parent);
}

// Both flavours: T is double (Stehfest) or cplx (De Hoog, complex layout
// for k >= 1). The Stehfest form scales by u = 1/V, the De Hoog form divides
// by V.
template <class T>
void sources(RunState& rs, int n, T q, int k) {
  constexpr bool stehfest = std::is_same_v<T, double>;
  // Stehfest also has k >= 1 but stays real, hence the type test beside the index.
  const LaplaceLayout<T> sys{rs, !stehfest && k >= 1};
  GenerationTable& g = rs.gen;
  const TracerTable& tr = rs.tr;
  for (int j = 1; j <= rs.n.NOGN; ++j) g.QTRLAP(j, n, k) = 0.0;
  const char chain = tr.PCTYPE(n)[0];
  for (int j = 1; j <= rs.n.NOGN; ++j) {
    const int e = g.IELG(j);
    if (e == 0 || e > rs.n.NEL_a) continue;
    const double V = rs.elem.VOLUME(e);
    const double u = 1.0 / V;
    const double rate = g.GRATE(j);
    // An element held at its known value keeps it: a source in its row would
    // make that row no equation of anything. What it injects is still kept.
    const bool held = holds_known_value(rs, e);
    if (rate < 0) {
      if (held) continue;
      // Production is F times rate/V on the balance's left side: -2 in a volume of 4 adds -0.5.
      sys.add_diagonal(e, T(stehfest ? u * rate : rate / V));
      continue;
    }
    const double x = g.QTRAC(j, n);
    T G = x / q;
    if (injection_decays(rs, n, j)) {
      if (chain == 'P') {
        G = decaying_injection(rs, n, n, q, x, T(0));
      } else {
        // Chain 'D' gets here only with n > 1, as decaying_chain_member checks, so index n - 1
        // exists.
        T parent;
        if constexpr (stehfest)
          parent = g.QTRLAP(j, n - 1, k).real();
        else
          parent = g.QTRLAP(j, n - 1, k);
        G = decaying_injection(rs, n, tr.IDPARE(n), q, x, parent);
      }
    }
    // Stored before the held test: inverted_injection does not exclude held elements, and LCYCIT
    // would invert a zero into QTRAC.
    g.QTRLAP(j, n, k) = G;
    if (held) continue;
    // Inflow moves to the right-hand side with its sign reversed. A negative x already carries
    // that sign through G, so G/V is added as it is and the water rate plays no part.
    T change;
    if constexpr (stehfest)
      change = x >= 0 ? -(u * rate * G) : u * G;
    else
      change = x >= 0 ? -(rate / V * G) : G / V;
    sys.add_rhs(e, change);
  }
}

}  // namespace

// A daughter is judged by its parent's decay constant, so a stable daughter of a decaying parent
// still counts.
bool decaying_chain_member(const RunState& rs, int n) {
  const TracerTable& tr = rs.tr;
  const char chain = tr.PCTYPE(n)[0];
  return (chain == 'P' && tr.ALAMDA(n) > 1.0e-20) ||
         (chain == 'D' && n > 1 && tr.ALAMDA(n - 1) > 1.0e-20);
}

bool injection_decays(const RunState& rs, int n, int j) {
  return rs.gen.QCONC(j)[0] == 'D' && decaying_chain_member(rs, n);
}

// Matches the sources whose transform gets filled; inverting a skipped one would replace its QTRAC
// by 0.
bool inverted_injection(const RunState& rs, int n, int j) {
  const int e = rs.gen.IELG(j);
  return rs.gen.GRATE(j) >= 0.0 && injection_decays(rs, n, j) && e >= 1 && e <= rs.n.NEL_a;
}

void carried_solutes(RunState& rs, int n, double dt) {
  const TracerOptions& o = rs.trc;
  if (o.KCOLCA != 1 || n != o.NCOLCA) return;
  carry_chains(rs, dt);
}

double X_LAPL(RunState& rs, int n, int m, double s, double A, double B) {
  static VersionMark mark;
  rs.version(mark, "X_LAPL", kXLaplVersion);
  const double lambda = rs.tr.ALAMDA(n);
  if (m == n) return A / (lambda + s);
  // With A = 1, B = 2, lambda = s = 0.5, a parent constant of 0.25 and equal weights, this is 1 +
  // 0.5 = 1.5.
  return A / (lambda + s) +
         B * rs.tr.ALAMDA(n - 1) * (rs.tr.MOLWT(n) / rs.tr.MOLWT(n - 1)) / (lambda + s);
}

cplx XH_LAPL(RunState& rs, int n, int f, cplx p, double x0, cplx F) {
  static VersionMark mark;
  rs.version(mark, "XH_LAPL", kXHLaplVersion);
  if (n == f) return x0 / (p + rs.tr.ALAMDA(f));
  return (x0 + rs.tr.ALAMDA(n - 1) * (rs.tr.MOLWT(n) / rs.tr.MOLWT(n - 1)) * F) /
         (p + rs.tr.ALAMDA(n));
}

// Call it once RES and the diagonal triads hold the element terms: it adds to both, and a later
// set_rhs would wipe out the injections.
void LQTRCR(RunState& rs, int n, double s, int k) {
  static VersionMark mark;
  rs.version(mark, "LQTRCR", kLqtrcrVersion);
  if (rs.par.MOP(4) > 0) rs.files.out.write(kLqtrcrHeader, n, rs.tr.TRNAME(n), rs.tr.NTRDLT(n));
  sources(rs, n, s, k);
}

void HQTRCR(RunState& rs, int n, cplx p, int k) {
  static VersionMark mark;
  rs.version(mark, "HQTRCR", kHqtrcrVersion);
  if (rs.par.MOP(4) >= 1) rs.files.out.write(kHqtrcrHeader, n, rs.tr.TRNAME(n), rs.tr.NTRDLT(n));
  sources(rs, n, p, k);
}

}  // namespace mirtal
