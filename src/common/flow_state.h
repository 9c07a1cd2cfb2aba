// State of the flow subsystem that lives for the whole run, grouped by the
// routines that keep it.
#pragma once

#include "common/array.h"

namespace mirtal {

// Property module (EOS, RELP, PCAP): the reference state of water and the
// permeability-modifier option, fixed on the first EOS call of the run.
struct PropertyState {
  double pR = 101300.0;  // reference (gas) pressure, Pa
  double TR = 15.0;      // reference temperature, deg C
  double rhoR = 0.0;     // density, kg/m3
  double muR = 0.0;      // viscosity, Pa s
  double cR = 0.0;       // compressibility, 1/Pa
  double zR = 0.0;       // reference elevation of the hydrostatic initialisation, m
  int iR = 0;            // residual-saturation slot of RP raised to at initialisation (0 none)
  int IPMOD = 0;         // permeability modifiers: 0 none, 1 external, 2 linear, 3 logarithmic
  // The first capillary-pressure evaluation of the run makes the type-10 work values.
  bool pcap_called = false;
};

// Time-step executive (CYCIT): its values kept from step to step.
struct ExecutiveState {
  bool VELEXS = false;  // the file VELOC existed when the run started
  int IVMODE = 0;       // mode handed to MULTI: 1 replays the flow field from VELOC
  int KSTOP = 0;        // 1: the flow is about to be frozen (or the run ends)
  int NITER1 = 0;       // consecutive steps converged on their first iteration
  int NREDUC = 0;       // reductions of the current step
};

// Volume and mass balances (BALLA): the carrier colloid's sums (liquid
// phase, primary, secondary, total) in place and in the bottom layer, kept
// for the solutes irreversibly sorbed on it.
struct BalanceState {
  double carrier_in_place[4] = {0, 0, 0, 0};
  double carrier_layer[4] = {0, 0, 0, 0};
};

// Flow assembly, sinks and sources, restart and flow-field files (MULTI, QU,
// WRISAV).
struct AssemblyState {
  bool multi_started = false;  // the first-call actions of MULTI are done
  int upstream_flag = 0;       // MOD(MOP(11), 2), fixed on the first call
  // Water each source puts into its element at the last assembly (kg/s,
  // negative for production; 0 when it did not act), the balance of the
  // steady field reads it. Made by QU on its first call.
  Array1<double> source_inflow;
};

// Search state of the time tables of the generation data (FINDL, QINTER,
// HINTER), shared by the flow sources and the tracer sources.
struct TableSearch {
  double TTAB = 0.0;  // time searched for, s
  int NTAB = 0;       // entries of the table searched; the search narrows it
  int KTAB = 0;       // located interval: entries KTAB and KTAB + 1
  int KTABOK = 0;     // 16 before QU's source loop, 0 once a time lay outside its table
};

struct FlowState {
  PropertyState props;
  ExecutiveState exec;
  BalanceState balance;
  AssemblyState assembly;
  TableSearch table;
};

}  // namespace mirtal
