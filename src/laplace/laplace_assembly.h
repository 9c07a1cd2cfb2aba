// The Laplace-space tracer systems of one tracer n at one parameter q: the
// Stehfest assembly LMULTI at a real s, the De Hoog assembly HMULTI at a
// complex p. The unknown of element e is F/X_Ref(n), F the transform of its
// dissolved mass fraction. Every row is the element's balance per unit
// volume: with A the water content (immobile water weighted by
// XFERMI), X0 and S0 the dissolved and held amounts at the window start,
// a kinetic phase dS/dt = g X - (k + lambda) S transforms to
//   S = sigma F + S0 R,   R = 1/(q + lambda + k),  sigma = g R
// (an equilibrium phase to S = sigma F), and the balance
//   (q + lambda)(A F + S1 + S2) - A X0 - S1_0 - S2_0 = in-growth + inflow/V
// becomes the row
//   -(q + lambda)(A + sigma1 + sigma2) F + inflow/V
//       = sum of S0((q + lambda) R - 1) (or -S0) - A X0 - in-growth.
// Triads: the diagonal of every active element first, in element order
// (triad e, or triads 4e-3..4e in the complex layout of De Hoog's k >= 1),
// then per connection its couplings; sources add to the diagonals.
//
// An element is held at a known value, an identity row, when it is
// fixed-state (VOLUME > 1e20, or "*" as its name's second character) or
// holds no water (SLOLD 0: nothing can enter or leave its liquid, so its
// mass fraction stays); its neighbours take its known flux on their right-
// hand sides, as they do for inactive elements. The flux between two
// elements is advection (upstream weighted, with the colloid accessibility
// factors), dispersion through the connection's tensor, and for solutes the
// surface diffusion of the held phases, driven by their whole transforms
// SORCOF F + SORINI (the sums of sigma and of S0 R) at both ends.
#pragma once

#include "common/run_state.h"

namespace mirtal {

// LMULTI: the real system of tracer n at the k-th Stehfest parameter s.
// The advecting flows come from the SAVECON file of the simulation time's
// bin (savecon.h) and stay in FLO. A daughter reads its parent's transforms
// at k from FLAP2 (dissolved, mass fraction) and FLAP (held phases, real
// and imaginary parts) as the executive left them.
void LMULTI(RunState& rs, int n, double s, int k);

// HMULTI: the system of tracer n at the De Hoog parameter p of index k: real
// for k = 0, in the complex layout for k >= 1. pass 2 is a colloid's second
// pass over the window, whose dispersion between two rocks takes the
// accessibility factor by the upstream element of rs.conn.IWORK5. A daughter
// reads its parent's dissolved transforms from FLAP2 and its parent's held
// amounts at the window start from keep_window_start.
void HMULTI(RunState& rs, int n, cplx p, int k, int pass);

// Whether the assemblies hold element e at a known value (an identity row,
// or no row): inactive, fixed-state or dry.
bool known_element(const RunState& rs, int e);
// Whether that known value of tracer n decays over the window, as a member
// of its chain under the boundary decay (inactive or fixed-state elements);
// else it is the mass fraction at the window's start.
bool known_value_decays(const RunState& rs, int n, int e);

// The transform at the De Hoog parameter p (index k) of the value at which
// HMULTI holds element e of tracer n when its value is known (inactive,
// fixed-state or dry): X/p, or under the boundary decay the chain member's
// transform, from the parent's FLAP2(e, k).
cplx held_transform(const RunState& rs, int n, int e, cplx p, int k);

// Whether the row of active element e holds its known value (fixed-state,
// or without water): nothing else, its sources included, enters that row.
bool holds_known_value(const RunState& rs, int e);

// Keeps SORB1(., n) and SORB2(., n) as tracer n's held amounts at the start
// of the window, for its daughter's assembly. The De Hoog executive calls it
// after the last assembly of n in the window and before it changes them.
void keep_window_start(RunState& rs, int n);

}  // namespace mirtal
