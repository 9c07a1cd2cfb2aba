// Sinks and sources of the Laplace-space tracer equation, and the transform
// of a value that decays as a member of a chain. The Stehfest forms take a
// real parameter s, the De Hoog forms a complex p. A source's injected
// value x = QTRAC(j, n) is a mass fraction of the injected water when
// x >= 0; when x < 0, |x| is a tracer mass rate in kg/s, whatever the water
// rate. Its transform is x/q, or for a decaying injection (QCONC "D") of a
// decaying parent or of the daughter of one, the transform of the chain
// member starting at x; it is kept in QTRLAP for the executive, which
// inverts it, and for the daughter, which grows from it. Production takes
// the element's own tracer with the water and sits on the diagonal. Both
// executives also take from here which injections they invert at a window's
// end and how the solutes a carrier colloid carries move with it.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// X_LAPL: A/(lambda + s) when m is n itself; otherwise that plus the
// in-growth B*lambda_P*(M_n/M_P)/(lambda + s) from the transform B of the
// parent, which is always tracer n - 1.
double X_LAPL(RunState& rs, int n, int m, double s, double A, double B);

// XH_LAPL: x0/(p + lambda_f) when n is f, else
// (x0 + lambda_P*(M_n/M_P)*F)/(p + lambda_n) with F the transform of
// member n - 1.
cplx XH_LAPL(RunState& rs, int n, int f, cplx p, double x0, cplx F);

// Whether tracer n decays as a member of its chain where its value is
// prescribed: a decaying parent, or the daughter of one.
bool decaying_chain_member(const RunState& rs, int n);
// Whether source j injects tracer n as a decaying value (QCONC "D" of a
// decaying chain member): its transform is then the chain member's, else x/q.
bool injection_decays(const RunState& rs, int n, int j);
// Whether the executives invert source j's injected fraction of tracer n at
// the window's end: a decaying injection (injection_decays) that injects
// (GRATE >= 0) into an active element. Every other source keeps its QTRAC,
// which its transform holds constant.
bool inverted_injection(const RunState& rs, int n, int j);

// The solutes a carrier colloid holds irreversibly travel with it: when n
// is that carrier, each of their chains decays over dt (DCHAIN), and every
// element and injecting source holds their reference fraction X_Ref.
void carried_solutes(RunState& rs, int n, double dt);

// LQTRCR: the sources of tracer n at the Stehfest parameter s (index k)
// added to RES and to the diagonal triads (triad e of element e), and
// QTRLAP(., n, k). Sources without an active element are skipped; the row
// of an element held at its known value takes none.
void LQTRCR(RunState& rs, int n, double s, int k);

// HQTRCR: the same at the De Hoog parameter p; k = 0 writes the real
// layout, k >= 1 the complex one.
void HQTRCR(RunState& rs, int n, cplx p, int k);

}  // namespace mirtal
