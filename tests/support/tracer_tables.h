// A run state with only the tables the tracer physics reads: `nel` active
// elements of rock 1, `nrock` rocks, `ntr` tracers, the held amounts and
// the start-of-step pairs of FLAP2; VERS and the listing in memory.
// Defaults: porosity 0.3, saturated, XFERMI 1, no decay, fully implicit
// weighting.
#pragma once

#include <string>

#include "common/run_state.h"

namespace mirtal::test {

struct TracerTables {
  RunState rs;

  TracerTables(int nel = 1, int nrock = 2, int ntr = 2) {
    rs.dims.MNEL = nel;
    rs.dims.NROKMX = nrock;
    rs.dims.NTRCMX = ntr;
    rs.n.NEL = rs.n.NEL_a = nel;
    rs.n.NM = nrock;
    rs.n.NTRACR = ntr;

    ElementTable& e = rs.elem;
    for (auto* a : {&e.POROSITY, &e.VABS, &e.SLOLD}) a->allocate(nel);
    e.MATERIAL.allocate(nel);
    e.MATERIAL.fill(1);
    e.POROSITY.fill(0.3);
    e.SLOLD.fill(1.0);

    RockTable& k = rs.rock;
    for (auto* a : {&k.DROK, &k.PORDIA, &k.SWIMM}) a->allocate(nrock);
    k.DROK.fill(2650.0);

    RockTracerTable& t = rs.rt;
    t.NSORTP.allocate(nrock, ntr, 2);
    t.KCOMOD.allocate(nrock, ntr, 2);
    t.SORPAR.allocate(nrock, ntr, 6);
    t.XFERMI.allocate(nrock, ntr);
    t.A_C.allocate(nrock, ntr);
    t.XFERMI.fill(1.0);

    TracerTable& r = rs.tr;
    for (auto* a : {&r.ALAMDA, &r.COLDIA, &r.COLDEN, &r.Dt_t, &r.MOLWT, &r.X_Ref, &r.XREF0,
                    &r.XRATIO, &r.ZETA})
      a->allocate(ntr);
    r.NDAUGH.allocate(ntr);
    r.NADDID.allocate(ntr);
    r.TRNAME.allocate(ntr, 5);
    r.TRTYPE.allocate(ntr, 2);
    r.PCTYPE.allocate(ntr, 1);
    r.MOLWT.fill(1.0);
    r.Dt_t.fill(1.0);

    rs.et.SORB1.allocate(nel, ntr);
    rs.et.SORB2.allocate(nel, ntr);
    rs.lap.FLAP2.allocate(nel, 4, 1, 0);

    rs.trc.WDEXP = 0.0;
    rs.trc.WDIMP = 1.0;
    rs.trc.TREF = 25.0;

    rs.files.VERS.open_text("VERS", "");
    rs.files.out.open_text("listing", "");
  }

  // Model `model` (with filtration model `kinetics`) and its three
  // parameters for set k of tracer n in rock m.
  void set_model(int m, int n, int k, int model, double p1, double p2, double p3,
                 int kinetics = 0) {
    rs.rt.NSORTP(m, n, k) = model;
    rs.rt.KCOMOD(m, n, k) = kinetics;
    rs.rt.SORPAR(m, n, 3 * k - 2) = p1;
    rs.rt.SORPAR(m, n, 3 * k - 1) = p2;
    rs.rt.SORPAR(m, n, 3 * k) = p3;
  }

  std::string vers() { return rs.files.VERS.contents(); }
  std::string listing() { return rs.files.out.contents(); }
};

}  // namespace mirtal::test
