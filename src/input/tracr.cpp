// TRACR: the tracer options, then the records of every tracer, then what is
// derived from all of them (pore diameters, inventory, carrier colloid).
#include <cmath>
#include <string>

#include "common/banner.h"
#include "input/tracr.h"

namespace mirtal {
namespace {

// NTRACR stands in columns 1-5, MXTRDT in 6-10, NOITTR in 11-15, FLOWFI in 20-25, LPLACE in 26,
// LPTYPE in 27-30, NITR in 31-32, CRLAPL in 36-45 and NOPRNT in 46-47.
static const Format kOptions1("(3I5,4X,A6,I1,A4,I2,3X,E10.4,I2,I2)");
// Five one-digit flags stand in columns 1, 3, 5, 7 and 9, then COURAN in 11-20, HLFRAC in 21-30,
// BoundB in 31-32 and QConcB in 34. The override value 9 used below fits the single digit.
static const Format kOptions2("(5(I1,1X),2(E10.4),A2,1X,A1)");

static const Format kHeading(
    "(/,/,130('*'),/,130('*'),/,'*',T130,'*',/,"
    "'*',T40,'T R A C E R - R E L A T E D   ','I N F O R M A T I O N',T130,'*',/,"
    "'*',T130,'*',/,130('*'),/,130('*'),/,/,"
    "T10,'D0 : Molecular Diffusion Coefficient',30X,"
    "'T(1/2) : Half life of a radioactive tracer',/)");
static const Format kNoTracerBox(
    "(/,/,130('*'),/,'*',T130,'*',/,"
    "'*',T35,'!!!!!     No tracers (NTRACR = 0) are present',' in the system     !!!!!',"
    "T130,'*',/,"
    "'*',T44,'Only the flow equation (Richards equation) ','is solved',T130,'*',/,"
    "'*',T130,'*',/,130('*'),/)");

static const Format kFlowfi(
    "(/,T5,'The descriptor of the flowfield status FLOWFI   ','    = ','\"',A6,'\"',/,"
    "T10,' FLOWFI is reset to ','\"','TRANSI','\"',' (default)')");
static const Format kLplace(
    "(/,T5,'The flag for the activation of the Laplace ','transform formulation LPLACE = ',I2,/,"
    "T10,' LPLACE = 0: No Laplace transform formulation ','after FLOWFI = ','\"','steady','\"',"
    "' (default)',/,"
    "T10,' LPLACE = 1: A Laplace transform formulation ','after FLOWFI = ','\"','steady','\"',"
    "' ',/,"
    "T10,' LPLACE > 1 or LPLACE < 0: Reset to default (=0)')");
// 0xAD stands where the listing's character set shows a not-equal sign.
static const Format kNoprnt(
    "(/,T5,'The flag for printing the concentration ','distributions NOPRNT = ',I2,/,"
    "T10,' NOPRNT = 0: The concentration distributions and',"
    "' the species mass balance are printed (default)',/,"
    "T10,' NOPRNT \xAD"
    " 0: Only the species',' mass balance is printed')");
static const Format kIffact(
    "(/,T5,'The indicator for flow velocity averaging IFFACT','    = ',I2,/,"
    "T10,'0 <= IFFACT <= 3 :',' IFFACT is reset to 0 (default)')");
static const Format kIsfact(
    "(/,T5,'The indicator for water saturation averaging',' ISFACT = ',I1,/,"
    "T10,'0 <= ISFACT <= 3 :',' ISFACT is reset to 0 (default)')");
static const Format kIdfact(
    "(/,T5,'The indicator for water radioactive decay averaging',' IDFACT = ',I1,/,"
    "T10,'0 <= IDFACT <= 1 :',' IDFACT is reset to 0 (default)')");
static const Format kOptionEcho(
    "(/,T5,'The number of tracers/solutes NTRACR   = ',I5,/,/,"
    "T5,'The flowfield transience status FLOWFI = ',A6,/,"
    "T10,'FLOWFI = ','\"','transi','\"',': Both the flow and the ',"
    "'tracer transport equations are solved',/,"
    "T10,'FLOWFI = ','\"','steady','\"',': The flow equation is solved ',"
    "'once at t=0; ONLY the tracer equation(s) ','is(are) solved',/,/,"
    "T5,'The indicator for flow velocity averaging IFFACT =',I2,/,"
    "T10,'IFFACT = 0: The flow velocity is interpolated ','at the midpoint of the transport Dt_t',/,"
    "T10,'IFFACT = 1: The flow velocity is that at the end ','of the transport Dt_t',/,"
    "T10,'IFFACT = 2: The flow velocity is interpolated ','at the midpoint of the flow Dt_f',/,"
    "T10,'IFFACT = 3: The flow velocity is that at the end ','of the flow Dt_f',/,/,"
    "T5,'The indicator for water saturation averaging ','ISFACT = ',I2,/,"
    "T10,'ISFACT = 0: The water saturation is interpolated ',"
    "'at the midpoint of the transport Dt_t',/,"
    "T10,'ISFACT = 1: The water saturation is that at the ','end of the transport Dt_t',/,"
    "T10,'ISFACT = 2: The water saturation is interpolated ','at the midpoint of the flow Dt_f',/,"
    "T10,'ISFACT = 3: The water saturation is that at the ','end of the flow Dt_f',/,/,"
    "T5,'The indicator for radiactive decay averaging ','IDFACT = ',I2,/,"
    "T10,'IDFACT = 0: The decay is applied to the tracer',' concentration at the beginning of',"
    "' the transport Dt_t',/,"
    "T10,'IDFACT = 1: The decay is applied to the tracer ',"
    "'concentration at the midpoint of the transport Dt_t')");
static const Format kMxtrdt(
    "(/,T5,'The max # of allowable Dt_t MXTRDT ','= ',I5,' (Default MXTRDT = 99999)')");
static const Format kMxtrdtReset(
    "(/,T5,'The max # of allowable Dt_t MXTRDT ','= ',I5,'   ->>',"
    "' MXTRDT is reset to 99999 (default)')");
static const Format kNoittr(
    "(/,T5,'The max # of iterations for convergence ','of the tracer equations NOITTR ','= ',I5,"
    "' (Default NOITTR = 5)')");
static const Format kNoittrReset(
    "(/,T5,'The max # of iterations for convergence ','of the tracer equations NOITTR ','= ',I5,"
    "'   ->>',' NOITTR is reset to 5 (default)')");
static const Format kIcovrd0(
    "(/,T5,'The indicator for overriding the Courant number','default ICOVRD  = ',I2,/,"
    "T10,'The maximum allowable Courant number will ','be set equal to the input COURAN, ',/,"
    "T10,'but WILL NOT BE allowed to exceed 1')");
static const Format kIcovrd9(
    "(/,T5,'The indicator for overriding the Courant number','default ICOVRD  = ',I2,/,"
    "T10,'The maximum allowable Courant number will ','be set equal to the input COURAN, ',/,"
    "T10,'but WILL BE allowed to exceed 1')");
static const Format kCouranReset(
    "(T5,'+>+>+> The maximum allowed Courant number COURAN = ',1P,E10.4,"
    "' --> COURAN is reset to 1  (default)')");
static const Format kCouran(
    "(T5,'+>+>+> The maximum allowed Courant number COURAN = ',1P,E10.4,"
    "' --> (default COURAN = 1)')");
static const Format kItovrd0(
    "(/,T5,'The indicator for overriding the half-life',"
    "' restriction on Dt_t default ITOVRD  = ',I2,/,"
    "T10,'The maximum allowable Half-life fraction will ','be set equal to the input HLFRAC, ',/,"
    "T10,'but WILL NOT BE allowed to exceed 0.1')");
static const Format kItovrd9(
    "(/,T5,'The indicator for overriding the half-life',"
    "' restriction on Dt_t default ITOVRD  = ',I2,/,"
    "T10,'The maximum allowable Half-life fraction will ','be set equal to the input HLFRAC, ',/,"
    "T10,'but WILL BE allowed to exceed 0.1')");
static const Format kHlfracReset(
    "(T5,'+>+>+> The maximum allowed fraction of the tracer ','half-life HLFRAC = ',1P,E10.4,"
    "' --> HLFRAC <= 0 or ','HLFRAC > 0.1',/,"
    "T20,'--> HLFRAC is reset to 0.1 (default) - HLFRAC is',' used to determine the max{Dt_t}',/)");
static const Format kHlfrac(
    "(T5,'+>+>+> The maximum allowed fraction of the tracer ','half-life HLFRAC = ',1P,E10.4,/,"
    "T20,'HLFRAC is used to determine the max{Dt_t}',' (default HLFRAC = 0.1)',/)");
static const Format kBoundB("(T5,'The descriptor of the concentration boundary ','behavior BoundB = ',A2)");
static const Format kBoundBBlank(
    "(T5,'The descriptor of the concentration boundary ','behavior BoundB = ','\"','  ','\"',"
    "'   ->> ','BoundB is reset to ','\"','CT','\"')");
static const Format kBoundBTable(
    "(T10,'BoundB = ','\"','CT','\"',': The boundary concentrations are ',"
    "'constant in time at all boundaries',/,"
    "T10,'BoundB = ','\"','DT','\"',': The boundary concentrations ',"
    "'decay radioactively at all boundaries',/,"
    "T10,'BoundB = ','\"','VS','\"',': The boundary cells can have either ',"
    "'constant or radioactively decaying concentrations',/,"
    "T10,'BoundB = ','\"','V2','\"',': The boundary cells can have ',"
    "'constant, radioactively decaying, or time-variable ','concentrations (*)',/,"
    "T5,'(*):  +>+>+> An external routine describing the ','time-variable concentration is needed,',/,"
    "T18,'and the code must be modified by the user - ','BoundB reverts to ','\"','VS','\"',"
    "' otherwise')");
static const Format kQConcBBlank(
    "(/,T5,'The descriptor of the concentration behavior ',"
    "'at the injection wells (sources) QConcB = ','\"',' ','\"','   ->> QConcB is reset to ',"
    "'\"','C','\"')");
static const Format kQConcB(
    "(/,T5,'The descriptor of the concentration behavior ',"
    "'at the injection wells (sources) QConcB = ',A1)");
static const Format kQConcBTable(
    "(T10,'QConcB = ','\"','C','\"',': The injection concentration is ',"
    "'constant in time at each source (well)',/,"
    "T10,'QConcB = ','\"','D','\"',': The injection concentration is ',"
    "'decaying radioactively in time at each ','source (well)',/,"
    "T10,'QConcB = ','\"','V','\"',': The injection concentration ',"
    "'varies from well to well - individual well ','information must be provided',/,/)");
static const Format kLptype(
    "(/,T5,'The numerical inversion algorithm of the Laplace ','space solutions LPTYPE = ',A4,/,"
    "T10,' LPTYPE = ','\"','STFS','\"',': The Stehfest algorithm is used',/,"
    "T10,' LPTYPE = ','\"','HOOG','\"',': The DeHoog method is used')");
static const Format kNitrReset(
    "(/,T5,'The # of summation terms in the ','Stehfest algorithm NITR = ',I2,' < 10 or > 20:',"
    "'   ->> NITR is reset to 18 (default)')");
static const Format kNitrOdd(
    "(/,T5,'The # of summation terms in the ','Stehfest algorithm NITR = ',I2,"
    "' is an odd number:   ->> NITR is reset to ',I2)");
// 0xB2 stands where the listing's character set shows a less-or-equal sign.
static const Format kNitr(
    "(/,T5,'The # of summation terms in the ','Stehfest algorithm NITR = ',I2,/,"
    "T10,' 10 \xB2"
    " NITR <18, and NITR must be an even number')");
static const Format kMReset(
    "(/,T5,'The # of summation terms in the ','DeHoog algorithm M = ',I2,' < 5:',"
    "'   ->> M is reset to 6 (default)')");
static const Format kM(
    "(/,T5,'The # of summation terms in the ','DeHoog algorithm M = ',I2,' (5 \xB2"
    " M \xB2"
    " 10)')");
static const Format kCrlaplReset(
    "(/,T5,'The convergence criterion of the Laplace space ','solutions CRLAPL = ',1P,E11.4,"
    "' < 1.0e-14 or > 1.0e-9:',/,T10,'->> CRLAPL is reset to 1.0e-12 (default)')");
static const Format kCrlapl(
    "(/,T5,'The convergence criterion of the Laplace space ','solutions CRLAPL = ',1P,E11.4,"
    "'  (Default CRLAPL = 1.0e-12)')");
static const Format kInventory(
    "(/,T5,'INVENTORY OF TRACERS ',/,"
    "T10,'NTRACR = ',I3,' Total number of tracers',/,"
    "T10,'NSOLUT = ',I3,' Number of solutes',/,"
    "T10,'NCOLOI = ',I3,' Number of colloids',/,"
    "T10,'NONDEC = ',I3,' Number of non-radioactive species',/,"
    "T10,'NPAREN = ',I3,' Number of parent species',/,"
    "T10,'NDDDTR = ',I3,' Number of daughters species',/,"
    "T10,'NCOLSO = ',I3,' Number of sorbing colloids')");
static const Format kScWarning(warning_layout(
    "T7,'Tracer ',A5,' is designated as a solute sorbing ','on colloids (TRTYPE = SC), leading to a ',"
    "'non-linear equation.',/,"
    "T16,'It is not possible to use a Laplace transform ',"
    "'formulation - The flag LPLACE is reset to 0',/,",
    kProceedingT41Row15, kWarningHead15));
static const Format kNonlin(
    "(/,T5,'A total of NONLIN = ',I5,'rock and tracer ','combinations exhibit non-linear sorption',/,"
    "T10,'The flag for the activation of the Laplace ','transform formulation LPLACE ',"
    "'is reset to 0 (default)')");
static const Format kClosingBox("(/,/,'*',T130,'*',/,130('*'),/,130('*'),/)");

static const Format kTooManyTracers(fatal_layout(
    "T14,'The number of tracers NTRACR = ',I2,' in TRACR ',"
    "'exceeds the maximum allowable number NTRCMX = ',I2,/,"));
static const Format kNegativeTracers(fatal_layout(
    "T14,'The number of tracers NTRACR = ',I5,' in TRACR ','is negative',/,"));
static const Format kBadBoundB(fatal_layout(
    "T9,'The descriptor of the concentration boundary ','behavior BoundB = ','\"',A2,'\"',"
    "' is not one of the ','possible options',/,"));
static const Format kBadQConcB(fatal_layout(
    "T3,'The descriptor of the concentration behavior ','at the injection wells QConcB = ',"
    "'\"',A1,'\"',' is not one of the possible options',/,"));
static const Format kBadLptype(fatal_layout(
    "T12,'The numerical inversion algorithm of the Laplace ',"
    "'space solutions is neither DeHOOG nor STEHFEST',/,"));
static const Format kPseudoRockTaken(fatal_layout(
    "T5,'Tracer #',I2,' (',A5,') is a solute sorbing on colloids (TRTYPE = SC), and its',"
    "' pseudo-rock #',I3,' is also the domain ',A5,' of ROCKS',/,"
    "T5,'With such a solute, the number of domains NM = ',I3,' must stay below NROKMX = ',I3,/,"));

// Single-precision 0.1: HLFRAC values up to it are taken as 0.1.
constexpr double kHlfracMax = 0.10000000149011612;

// The Laplace options when LPLACE is 1.
void laplace_checks(RunState& rs) {
  RecordFile& out = rs.files.out;
  TracerOptions& o = rs.trc;
  // Compared letter for letter, so a lower-case name is fatal too. This has to pass first, because
  // the meaning of NITR below depends on it.
  if (o.LPTYPE != "HOOG" && o.LPTYPE != "STFS") fatal(rs, kBadLptype);
  out.write(kLptype, o.LPTYPE);
  if (o.LPTYPE == "STFS") {
    // The range is tested before the parity, so the step up by one cannot leave it: 13 becomes 14
    // and 19 becomes 20, while 21 is replaced by 18.
    if (o.NITR < 10 || o.NITR > 20) {
      out.write(kNitrReset, o.NITR);
      o.NITR = 18;
    } else if (o.NITR % 2 != 0) {
      out.write(kNitrOdd, o.NITR, o.NITR + 1);
      o.NITR += 1;
    } else {
      out.write(kNitr, o.NITR);
    }
  } else {
    // For HOOG the same field NITR carries the M of the listing: 4 is replaced by 6, and 5 is
    // kept.
    if (o.NITR < 5) {
      out.write(kMReset, o.NITR);
      o.NITR = 6;
    } else {
      out.write(kM, o.NITR);
    }
  }
  // Both limits are themselves accepted. A value of 0 lies below the lower one and so takes the
  // default.
  if (o.CRLAPL > 1.0e-9 || o.CRLAPL < 1.0e-14) {
    out.write(kCrlaplReset, o.CRLAPL);
    o.CRLAPL = 1.0e-12;
  } else {
    out.write(kCrlapl, o.CRLAPL);
  }
}

// The option checks, in their order, with the listing record of each.
void option_checks(RunState& rs, int ICOVRD, int ITOVRD) {
  RecordFile& out = rs.files.out;
  TracerOptions& o = rs.trc;
  if (o.FLOWFI != "steady") {
    // Written before the change, so the listing shows the value from the deck. A deck that says
    // transi also comes through here, since the test is for the exact word steady.
    out.write(kFlowfi, o.FLOWFI);
    o.FLOWFI = "transi";
  }
  out.write(kLplace, o.LPLACE);
  // After this LPLACE is 0 or 1, and it is 1 only when the inversion options have been through
  // their checks; a 2 or a -1 becomes 0.
  if (o.LPLACE == 1)
    laplace_checks(rs);
  else
    o.LPLACE = 0;
  out.write(kNoprnt, o.NOPRNT);
  // A wrong averaging flag falls back to 0 and the run goes on, unlike a wrong BoundB, QConcB or
  // LPTYPE, which is fatal.
  if (o.IFFACT < 0 || o.IFFACT > 3) {
    out.write(kIffact, o.IFFACT);
    o.IFFACT = 0;
  }
  if (o.ISFACT < 0 || o.ISFACT > 3) {
    out.write(kIsfact, o.ISFACT);
    o.ISFACT = 0;
  }
  if (o.IDFACT < 0 || o.IDFACT > 1) {
    out.write(kIdfact, o.IDFACT);
    o.IDFACT = 0;
  }
  // The two weights add up to 1: IDFACT 1 gives 0.5 and 0.5, IDFACT 0 gives 0 and 1. This must
  // follow the range check, so that an IDFACT of 7 gets the weights of 0.
  o.WDEXP = o.IDFACT == 1 ? 0.5 : 0.0;
  o.WDIMP = o.IDFACT == 1 ? 0.5 : 1.0;
  // Comes after the resets above, so the echo shows the corrected options.
  out.write(kOptionEcho, rs.n.NTRACR, o.FLOWFI, o.IFFACT, o.ISFACT, o.IDFACT);

  // Zero counts as not given: it is replaced just as a negative number is.
  if (o.MXTRDT <= 0) {
    out.write(kMxtrdtReset, o.MXTRDT);
    o.MXTRDT = 99999;
  } else {
    out.write(kMxtrdt, o.MXTRDT);
  }
  if (o.NOITTR <= 0) {
    out.write(kNoittrReset, o.NOITTR);
    o.NOITTR = 5;
  } else {
    out.write(kNoittr, o.NOITTR);
  }

  // Only 9 lifts the upper limit of 1. Another value is set to 0 before it is listed; the change
  // stays in this function, as ICOVRD is passed by value.
  if (ICOVRD == 9) {
    out.write(kIcovrd9, ICOVRD);
  } else {
    ICOVRD = 0;
    out.write(kIcovrd0, ICOVRD);
  }
  // The lower limit holds with or without the override. COURAN 2.5 stays when ICOVRD is 9 and
  // becomes 1 otherwise; 0 becomes 1 either way.
  if (o.COURAN < 1.0e-6 || (o.COURAN > 1.0 && ICOVRD != 9)) {
    out.write(kCouranReset, o.COURAN);
    o.COURAN = 1.0;
  } else {
    out.write(kCouran, o.COURAN);
  }
  if (ITOVRD == 9) {
    out.write(kItovrd9, ITOVRD);
  } else {
    ITOVRD = 0;
    out.write(kItovrd0, ITOVRD);
  }
  // Same pattern as for COURAN: HLFRAC 0.25 stays with ITOVRD 9 and falls to 0.1 without it.
  if (o.HLFRAC < 1.0e-6 || (o.HLFRAC > kHlfracMax && ITOVRD != 9)) {
    out.write(kHlfracReset, o.HLFRAC);
    o.HLFRAC = 0.1;
  } else {
    out.write(kHlfrac, o.HLFRAC);
  }

  // The comparison needs both blanks, the full width of the A2 field; an empty string would end in
  // the fatal branch.
  if (o.BoundB == "  ") {
    out.write(kBoundBBlank);
    o.BoundB = "CT";
    out.write(kBoundBTable);
  } else if (o.BoundB == "CT" || o.BoundB == "DT" || o.BoundB == "VS" || o.BoundB == "V2") {
    // Listed before the switch to VS below, so the listing still names V2 when the deck does.
    out.write(kBoundB, o.BoundB);
    out.write(kBoundBTable);
    // The time-variable boundary needs a routine of the user's; without one it is "VS".
    if (o.BoundB == "V2") o.BoundB = "VS";
  } else {
    fatal(rs, kBadBoundB, o.BoundB);
  }
  // A single blank means not given and becomes C; a code outside C, D and V, lower case included,
  // is fatal.
  if (o.QConcB == " ") {
    out.write(kQConcBBlank);
    o.QConcB = "C";
    out.write(kQConcBTable);
  } else if (o.QConcB == "C" || o.QConcB == "D" || o.QConcB == "V") {
    out.write(kQConcB, o.QConcB);
    out.write(kQConcBTable);
  } else {
    fatal(rs, kBadQConcB, o.QConcB);
  }
}

// Rocks 2..NMROCK of the last tracer without a pore diameter take the one of
// the rock named on its first sorption record.
void fill_pore_diameters(RunState& rs, int last_nmrock) {
  RockTable& t = rs.rock;
  // Rock 1 is never filled, so there is nothing to do for a table of one row or a tracer with
  // fewer than two rocks.
  if (rs.dims.NROKMX <= 1 || last_nmrock < 2) return;
  // The value serves as a row number of PORDIA, so its range is checked before it is used.
  const int first = t.ISRTRK(1);
  // A last tracer that read no record may leave no rock there.
  if (first < 1 || first > rs.dims.NROKMX) return;
  // Diameters that are already positive are kept; a zero or negative one is replaced by that of
  // the source rock, whatever it holds.
  for (int r = 2; r <= last_nmrock; ++r)
    if (!(t.PORDIA(r) > 0)) t.PORDIA(r) = t.PORDIA(first);
}

}  // namespace

void write_tracer_heading(RunState& rs) { rs.files.out.write(kHeading); }

// With an SC tracer the last table row, NROKMX, serves as its pseudo-rock, so no ROCKS domain may
// sit there. With NROKMX 50, 49 domains pass, while 50 are fatal. NM and the tracer types must
// both be known when this is called.
void check_pseudo_rock_slot(RunState& rs) {
  const int64_t nrokmx = rs.dims.NROKMX;
  // With the last row free, the tracer types do not matter.
  if (rs.n.NM < nrokmx) return;
  for (int n = 1; n <= rs.n.NTRACR; ++n) {
    if (rs.tr.TRTYPE(n) == "SC")
      capacity_fatal(rs, "NROKMX", kPseudoRockTaken, n, rs.tr.TRNAME(n), nrokmx, rs.rock.MAT(nrokmx), rs.n.NM,
            nrokmx);
  }
}

// Reads and stores the two option records, checks them, reads the tracers in turn, then settles
// what needs all of them. The order matters: the checks decide LPLACE, and the steps after the
// loop may still turn it back to 0.
void TRACR_block(RunState& rs, InputState& in) {
  RecordFile& deck = rs.files.in;
  RecordFile& out = rs.files.out;
  TracerOptions& o = rs.trc;

  int ntracr = 0, mxtrdt = 0, noittr = 0, lplace = 0, nitr = 0, noprnt = 0;
  std::string flowfi, lptype, boundb, qconcb;
  double crlapl = 0;
  // Everything goes into locals first, so no option is stored until the tracer count has passed
  // its tests.
  deck.read(kOptions1, ntracr, mxtrdt, noittr, flowfi, lplace, lptype, nitr, crlapl, noprnt);
  int iffact = 0, isfact = 0, idfact = 0, ICOVRD = 0, ITOVRD = 0;
  double couran = 0, hlfrac = 0;
  deck.read(kOptions2, iffact, isfact, idfact, ICOVRD, ITOVRD, couran, hlfrac, boundb, qconcb);

  // Tested before the count is stored, since NTRACR bounds the loops over the tracer tables;
  // exactly NTRCMX tracers still fit.
  if (ntracr > rs.dims.NTRCMX) capacity_fatal(rs, "NTRCMX", kTooManyTracers, ntracr, rs.dims.NTRCMX);
  if (ntracr < 0) fatal(rs, kNegativeTracers, ntracr);
  rs.n.NTRACR = ntracr;
  o.MXTRDT = mxtrdt;
  o.NOITTR = noittr;
  o.FLOWFI = flowfi;
  o.LPLACE = lplace;
  o.LPTYPE = lptype;
  o.NITR = nitr;
  o.CRLAPL = crlapl;
  o.NOPRNT = noprnt;
  o.IFFACT = iffact;
  o.ISFACT = isfact;
  o.IDFACT = idfact;
  o.COURAN = couran;
  o.HLFRAC = hlfrac;
  o.BoundB = boundb;
  o.QConcB = qconcb;

  // Set ahead of the return for zero tracers, so XLN2 holds ln 2, about 0.6931, on both paths. It
  // is the factor between a half-life and a decay constant.
  o.XLN2 = std::log(2.0);
  write_tracer_heading(rs);
  // The option checks are skipped on this path: apart from LPLACE, the options keep the values
  // read from the deck.
  if (ntracr == 0) {
    out.write(kNoTracerBox);
    // No Laplace-space transport (nor its arrays) without tracers.
    o.LPLACE = 0;
    in.NMROCK_max = 0;
    // The flag is set on this way out as well, so a block with no tracers still counts as read.
    in.tracr_flag = 1;
    return;
  }

  option_checks(rs, ICOVRD, ITOVRD);

  // Carries the running totals from one tracer to the next; the inventory prints them after the
  // loop.
  tracr::BlockState b;
  // This count sits with the options and not in b, so it does not start afresh with the block and
  // has to be cleared by hand.
  o.NDDDTR = 0;
  rs.tr.I_axess.fill(0);
  rs.tr.ISHRNK.fill(0);
  in.NMROCK_max = 0;

  // Declared outside the loop because the rocks of the last tracer are needed after it.
  tracr::TracerRocks last;
  for (int n = 1; n <= ntracr; ++n) {
    // A tracer is read completely before it is echoed. What read_tracer returns about the rocks
    // goes to read_rock_records first and then to echo_sorption, so these calls cannot change
    // places.
    last = tracr::read_tracer(rs, in, b, n);
    tracr::read_rock_records(rs, in, b, n, last);
    tracr::echo_tracer(rs, n);
    tracr::echo_sorption(rs, n, last);
  }
  // Waits for the loop to end, as TRTYPE of every tracer has to be in place, and comes before the
  // pore diameters are filled in.
  check_pseudo_rock_slot(rs);

  fill_pore_diameters(rs, last.NMROCK);
  out.write(kInventory, ntracr, b.NSOLUT, b.NCOLOI, b.NONDEC, b.NPAREN, o.NDDDTR, b.NCOLSO);
  // At most one warning appears: the first SC tracer sets LPLACE to 0, and the test then fails for
  // the rest.
  for (int n = 1; n <= ntracr; ++n) {
    if (rs.tr.TRTYPE(n) == "SC" && o.LPLACE == 1) {
      out.write(kScWarning, rs.tr.TRNAME(n));
      o.LPLACE = 0;
    }
  }
  // It gets no tracer number, since it works on the run's stored tables once all tracers are in.
  tracr::find_carrier(rs);
  // Skipped when an SC tracer has already cleared LPLACE, so the reset is reported once.
  if (b.NONLIN > 0 && o.LPLACE == 1) {
    out.write(kNonlin, b.NONLIN);
    o.LPLACE = 0;
  }
  // LPLACE is settled for this block from here on. TIMES_block tests it for the print fractions,
  // so a deck that uses them needs TRACR before TIMES.
  out.write(kClosingBox);
  in.tracr_flag = 1;
}

}  // namespace mirtal
