// The one run state: dimensions, counts, options, time-step state and the
// tables, created in `main` and passed by reference to every routine.
// Tables keep the program's names and are indexed from 1 (array.h).
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/array.h"
#include "common/record.h"
#include "common/flow_state.h"
#include "common/meshmaker_state.h"
#include "common/solver_state.h"
#include "common/tracer_state.h"

namespace mirtal {

using cplx = std::complex<double>;

// Sizes of the two allocation stages.
struct Dimensions {
  int64_t MNEL = 0, MNCON = 0, MNOGN = 0, MGTAB = 0, NROKMX = 0, NTRCMX = 0;
  int No_CEN = 5;           // characters in an element name: 5 or 8
  std::string ACTOPT;       // option word of the first dimension record
  bool active = false;      // ACTOPT is "ACTIVE": extract the active connections only
  int64_t MNELs = 0;        // MNEL*: MNEL, or 1 in ACTIVE mode
  int64_t MNCONs = 0;       // MNCON*
  int NDIM = 3;
  int64_t MPRIM = 0;        // 2*MNEL
  int64_t MSEC = 0;         // size of SECPAR: 18*MNEL, or 1 in ACTIVE mode
  // Second stage.
  int64_t MNZ = 0, LIRN = 0, LICN = 0, NRWORK = 0, NIWORK = 0;
  int64_t MLAPL = 0, MM = 0, M2LAPL = 0, MM2LAP = 0, MMSQLP = 0, MMMLAP = 0;
  // Bytes the tables of the run may take (-1: the memory and swap the machine
  // has available, found at the first allocation) and the bytes taken so far. A calloc that
  // succeeds on an overcommitting system is no proof that the memory exists;
  // a table beyond this budget is a failed allocation instead of a later kill.
  int64_t table_limit = -1;
  int64_t table_bytes = 0;
};

// Counts of what the run holds.
struct Counts {
  int NEL = 0;     // elements
  int NEL_a = 0;   // active elements: the order of the flow matrix
  int NCON = 0;    // connections
  int NOGN = 0;    // sinks and sources
  int NM = 0;      // rock domains
  int NTRACR = 0;  // tracers
  int NACTDI = 0;  // active space dimensions
  int NACTD2 = 0;
  int NMINC = 0;   // secondary meshes made by the mesh maker (MINC is read instead of MESH)
  int NCDIR1 = 0, NCDIR2 = 0, NCDIR3 = 0;  // connections along x, y, z
  int NCON_a = 0;  // connections kept by the active-connection extraction
};

// Run-control parameters (PARAM) and print times (TIMES).
struct Params {
  int NOITE = 0, KDATA = 0, MCYC = 0, MSEC = 0, MCYPR = 0;
  FixedArray<int, 24> MOP;
  double DIFF0 = 0, TEXP = 0, BE = 0, DTGROW = 0;
  double TSTART = 0, TIMAX = 0, DELTEN = 0, DELTMX = 0;
  std::string ELST;  // element name for the short printout
  int NELST = 0;     // its index, 0 when blank or not found
  double GF = 0, REDLT = 0, SCALE = 0;
  double RE1 = 0, RE2 = 0, U = 0, WUP = 0, WNR = 0, DFAC = 0, FOR = 0;
  FixedArray<double, 4> DEP;
  FixedArray<double, 300> DTLIST;
  int NDTREC = 0;
  FixedArray<double, 300> TPRINT;
  int NTPRNT = 0;
  double DTPRMX = 0;
  FixedArray<double, 12> FRPRNT;  // De Hoog print fractions
  int NFRACT = 0;
  FixedArray<int, 16> IE;          // SELEC integers
  FixedArray<double, 512> FSELEC;  // SELEC reals
  // Default tracer values of PARAM (one per announced tracer): dissolved
  // mass fraction, primary and secondary sorbed or filtered amount.
  std::vector<double> default_XTR, default_SORB1, default_SORB2;
};

// Options of the TRACR block.
struct TracerOptions {
  int MXTRDT = 0, NOITTR = 0;
  std::string FLOWFI = "transi";
  int LPLACE = 0;
  std::string LPTYPE;  // "STFS" or "HOOG"
  int NITR = 0;
  double CRLAPL = 0;
  int NOPRNT = 0, IFFACT = 0, ISFACT = 0, IDFACT = 0;
  double WDEXP = 0, WDIMP = 1.0;
  double COURAN = 0, HLFRAC = 0;
  std::string BoundB, QConcB;
  double TREF = 0, VISLIQ = 0.001;
  double XLN2 = 0.6931471805599453;
  int NCOLCA = 0, NSOLCA = 0, KCOLCA = 0;  // carrier colloid and the solutes it carries
  int NDDDTR = 0;                          // daughter tracers
  int JROCK = 0;                           // rock of the accessibility integrand
};

// A step cut to end on a target time: the step of `length` that starts at
// `from` ends at `target` exactly (length < 0: no step is cut). The step
// control of the flow and tracer executives keeps and applies it.
struct Landing {
  double target = 0, from = 0, length = -1;
};

// Time-step state.
struct StepState {
  double SUMTIM = 0, TINIT = 0, DELT = 0, DELTEX = 0;
  int KC = 0, KCYC = 0, ITER = 0, ITERC = 0, KON = 0;
  double RERM = 0;
  int NER = 0, KER = 0;
  int IFAIL = 0;  // 0 none, 1 property or solver failure, 2 argument out of range,
                  // 3 generation table exceeded, 5 no parameters found
  int KRESTO = 0;  // 1 while EOS re-evaluates the start-of-step state
  std::string FLOWST = "transi";
  double TSTEDY = 0;  // the time the flow became steady
  // --- Time-step executive and step control (CYCIT, CONVER, TSTEP) ---
  int IPRNOW = 0;     // 1: print at the end of this step
  int MINDLT = 0;     // smallest tracer step count after the last tracer dispatch
  Landing landing;    // the step cut to end on a print time or the end time
};

// Extents: MNEL, or MNEL* (1 in ACTIVE mode) for SLOLD and XTRNEW.
struct ElementTable {
  Array1<double> VOLUME, VOLCPY, POROSITY, X1CONV, TCONV, DXTR, PM, VABS;
  Array1<int> MATERIAL;
  CharTable ELEM;  // width No_CEN (the one name variant the run uses)
  Array1<double> SLOLD, XTRNEW;
  CharTable IBOUND;       // one character per element ("D" decaying inactive element); made by RFILE
  Array2<double> COORD;   // (element, 1..3): x, y, z of the centre
  Array1<double> ZREF;    // reference elevation (columns 41-50 of the element record)
};

// Extents: MNCON for the geometry (DEL1, DEL2, AREA, BETA, IEL1, IEL2, ISOT,
// ELEM1, ELEM2), MNCON* (1 in ACTIVE mode) for the flow results and the
// tracer members.
struct ConnectionTable {
  Array1<double> DEL1, DEL2, AREA, AREA0, COVLFC, BETA, UPWT, FLUXD, FLO, VEL, FLOOLD, FLUXDOLD;
  Array2<double> VELV;        // (row, 1..3): one row per element; max(MNCON*, MNEL*) rows
  Array2<double> UNV1, UNV2;  // (connection, 1..3)
  Array2<double> DTENS;       // (connection, 1..6); 1 x 1 in ACTIVE mode
  Array1<int> IEL1, IEL2, ISOT;
  CharTable ELEM1, ELEM2;     // width No_CEN
  Array1<int> IUNV;           // MNEL + 2*MNCON: connection of each neighbour-list position
  // The tracer side's neighbour index and the De Hoog upstream list. They
  // must survive every solver call, so they are not the solver work arrays
  // of the same names (rs.sys.NBRPTR, rs.sys.IWORK5, rs.sys.IWORK).
  Array1<int> NBRPTR;         // MNEL* + 1: start of each element's block in NBRLST
  Array1<int> NBRLST;         // MNEL* + 2*MNCON* + 1: the neighbour list with its sentinel
  Array1<int> IWORK5;         // MNCON*: upstream element of each connection (De Hoog colloids)
  Array1<int> IACTC, IACT1, IACT2;  // active-connection lists (ACTIVE mode); made by RFILE
};

// X, RES: 2*MNEL; DX, XINC: 2*MNEL, or 1 in ACTIVE mode; ACCOLD: MNEL*.
struct PrimaryVariables {
  Array1<double> X, DX, XINC, RES, ACCOLD;
};

struct SecondaryParameters {
  Array1<double> SECPAR;  // MSEC: two sets of nine slots per element
};

// The solvers' own storage. Allocated lengths cover what the users are known
// to need; the lengths the solvers are given (MNZ, LIRN, LICN, NRWORK,
// NIWORK) are those of rs.dims.
struct SparseSystem {
  Array1<double> WORKR1;  // 2*MNEL: the iterative solvers' solution, the direct solver's work
  Array1<double> WORKR2;  // max(5*MNEL*, MNCON*): the carrying flux of each connection
  Array1<int> IWORK5;     // 5 columns of 2*MNEL* rows: pivot sequence of the direct solver
  Array1<int> NBRPTR;     // 8 columns of 2*MNEL* rows: scratch of the direct solver
  Array1<double> CO;      // max(MNZ, 3*MNCON* + 20): the gradient scratch uses its start
  Array1<double> RWORK;   // NRWORK
  Array1<int> IRN;        // MNZ
  Array1<int> ICN;        // max(MNZ, N + 1), N up to 2*MNEL* in the De Hoog regime
  Array1<int> IWORK;      // NIWORK
  int64_t NZ = 0;  // triads in use
};

struct GenerationTable {
  Array1<double> GTTIME, GTRATE, F3;
  Array1<double> GRATE, GENTH, PI, GLAYER, PWB, GRATEC, GWORK1;
  Array1<double> GWORK5, GWORK4, GWORK3, GWORK2, FF;
  Array1<int> LTAB, ITABST, IELG, IGTYPE;
  CharTable SOURCE;   // width 5
  CharTable GTABOPT;  // width 1
  CharTable SRCELM;   // width No_CEN
  Array2<double> QTRAC;  // (source, tracer)
  CharTable QCONC;    // width 1
  Array1<double> QTRINV;  // MNOGN in the De Hoog regime, else 1
  Array3<cplx> QTRLAP;   // (source, tracer, 0..MM2LAP), made by RFILE when needed
};

struct RockTable {
  Array1<double> RPDEF, CPDEF;  // 7 each
  Array1<double> DROK, HEATCAP, RKVAL5, POR, COMPR, CONDUCTIVITY, RKVAL3, TAUFAC, SWIMM, FRPOR,
      EXPAN, XMULNDP, SIGLNDP, PCWRK1, PCWRK2;
  Array2<double> PER;     // (1..3, rock)
  Array2<double> XINDOM;  // (1..4, rock)
  Array2<double> RP;      // (1..7, rock)
  Array2<double> PCPAR;   // (1..7, rock)
  Array1<int> KRPTYP, KCPTYP;
  CharTable MAT;          // width 5
  Array1<double> PORDIA;
  Array1<int> ISRTRK, ISRTK2, ISRTK3;
  Array2<int> IRSAME;     // (rock, rock)
  int KRPDEF = 5, KCPDEF = 1;
};

struct TracerTable {
  Array1<double> D0, ZETA, X_Ref, XRATIO, XTMAX, MOLWT, COLDIN, XREF0, THALF, ALAMDA, COLDIA,
      COLDEN, FLXBOT, FLXTOP, DTMAX, Dt_t, Time_t, DXTMAX;
  Array1<int> ITRINP, NDAUGH, I_axess, NADDID, ISHRNK, IDPARE, IDECSQ, NTRDLT, NITERT, NDXTMX,
      NXTMAX, IPHAS1, IPHAS2;
  CharTable TRNAME;  // width 5
  CharTable TRTYPE;  // width 2
  CharTable PCTYPE;  // width 1
};

struct RockTracerTable {
  Array2<double> DS, A_L, A_T, COVLFA, A_C, F_C, XFERMI;  // (rock, tracer)
  Array2<double> XIND1, XRK1, XIND2, XRK2, XIND3, XRK3;   // (INDOM entry or rock, tracer)
  Array3<double> SORPAR;  // (rock, tracer, 1..6)
  Array3<int> NSORTP;     // (rock, tracer, 1..2)
  Array3<int> KCOMOD;     // (rock, tracer, 1..2)
};

struct ElementTracerTable {
  Array2<double> XTR, SORB1, SORB2;  // (element, tracer)
};

// Extents by regime (none / Stehfest / De Hoog), "1" meaning the single index 1:
//   FLAP   (MNEL, 0:NTRCMX)         / (MNEL, 0:max(M2LAPL,NTRCMX)) for both
//   FLAP2  (MNEL, 0:max(NTRCMX,3))  / (MNEL, 0:max(M2LAPL,3)) for both
//   QDTAB 121, QDTAB2 110           / 1, 1             / MMSQLP, MMMLAP
//   DCF, IQD1 0:20; ACF, BCF -1:20  / 1                / 0:MM2LAP; -1:MM2LAP
//   IQD2, IQD3 -1:0                 / 1                / -1:MM
struct LaplaceWork {
  Array2<cplx> FLAP, FLAP2;
  // Sorbed amounts per element at the current De Hoog printout time (the
  // balances read them with the dissolved values in DXTR).
  Array1<double> SORB1PRT, SORB2PRT;
  Array1<cplx> QDTAB, QDTAB2, DCF, ACF, BCF;
  Array1<int> IQD1, IQD2, IQD3;
  // Stehfest weights V(1..N) and the factorials 0!..N! they come from, made
  // once, on first use, for N = NITR of that moment (at most 20).
  bool stehfest_made = false;
  int NSTEHF = 0;
  FixedArray<double, 20> VSTEHF;
  std::array<double, 21> FACTRL{};
};

// Files of the run, keyed by their fixed names. Paths are relative to `dir`
// ("" = the working directory).
struct Files {
  std::string dir;
  RecordFile in;   // the input deck (standard input)
  RecordFile out;  // the listing (standard output)
  RecordFile VERS, MESH, INCON, GENER, SAVE, LINEQ, TABLE, ALLOC;
  RecordFile MINC, RANDOM, SAVECON, VELOC, INDEX, UNVEC, CONN_act, Plot_coord, Plot_PSdat;
  std::vector<RecordFile> Plot_tracer;  // "Plot_" + tracer name, tracer k at k-1
  std::string path(std::string_view name) const;
  void flush_all();
};

struct RunState;

// The first-call mark of a unit called per element, per iteration or per
// step, held in a function-local static where it calls RunState::version:
// it remembers the run state whose VERS has the unit's record, so that each
// later call of that run costs one comparison instead of a lookup by name.
struct VersionMark {
  uint64_t run = 0;
};

// A number no other run state of the process has had.
uint64_t next_run_serial();

struct RunState {
  Dimensions dims;
  Counts n;
  Params par;
  TracerOptions trc;
  StepState step;

  std::string TITLE;
  std::string MESHX = "    ";  // mesh marker: "ext1", "ext2" or blanks
  int ISKIP = 0, KSTART = 0, IVSUM = 0;
  // Why RFILE skipped the simulation, for standard error.
  std::string skip_reason;
  // Input items the listing reports as unknown and skipped.
  int dropped_input = 0;
  int NPSET = 0, NPRIM = 0, KSLOT7 = 0, NSPAR = 0;
  int64_t NGRWRK = 0;  // gradient area at the start of RWORK
  int IPATRN = 0;
  double TCPU0 = 0;

  ElementTable elem;
  ConnectionTable conn;
  PrimaryVariables prim;
  SecondaryParameters sec;
  SparseSystem sys;
  GenerationTable gen;
  RockTable rock;
  TracerTable tr;
  RockTracerTable rt;
  ElementTracerTable et;
  LaplaceWork lap;

  SolverState solver;
  FlowState flow;
  TracerState tracer;
  MeshmakerState meshmaker;

  Files files;

  // First-call counters of the program units (each writes its version
  // record to VERS on its first call). Kept here so that every run state
  // starts with none, as a new process does.
  std::unordered_map<std::string, int> unit_calls;
  // Tells this run state from every other one, for the units' marks.
  uint64_t serial = next_run_serial();
  // Increments the unit's counter and returns the new value (1 on the first call).
  int count_call(std::string_view unit);
  // On the unit's first call, writes its version record to VERS.
  void version(std::string_view unit, const Format& record);
  // The same for a unit with a mark: once the mark holds this run state,
  // the call returns at once (and is not counted).
  void version(VersionMark& mark, std::string_view unit, const Format& record) {
    if (mark.run == serial) return;
    mark.run = serial;
    version(unit, record);
  }
};

}  // namespace mirtal
