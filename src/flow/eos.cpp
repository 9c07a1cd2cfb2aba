// Property module for saturated/unsaturated flow of water (Richards
// equation): one component, one phase, one primary variable per element.
// X1 is a pressure (Pa) in a saturated element, a liquid saturation in an
// unsaturated one, and, in initial conditions only, a capillary pressure
// (X1 < 0). An element keeps its regime while its pressure stays above
// 0.999999*pR and its saturation inside (0, 1).
#include "flow/eos.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/name_format.h"
#include "common/platform.h"
#include "common/run_state.h"
#include "flow/water.h"

namespace mirtal {
namespace {

// Listed through rs.version when EOS is entered; the text states the two rules the code below
// applies, Pcap scaled by 1/SQRT(PM) and the narrow window around the reference pressure.
const Format kVersion(
    "(/,6X,'EOS      1.0 PM   18 September 2000',6X,'*ZANT* ... THERMOPHYSICAL PROPERTIES MODULE "
    "FOR ','SATURATED/UNSATURATED FLOW OF WATER',/,47X,'includes capability for random "
    "permeability',' modifiers PM; Pcap prop. 1/SQRT(PM)',/,47X,'can optionally initialize from "
    "Pcap initial',' conditions; set X1 = Pcap < 0',/,47X,'\"finite\" phase change window: "
    "remain single phase ','as long as P > PG*(1.-zero)')");
const Format kCallHeader(
    "(/,' %%%%%%%%%% E O S %%%%%%%%%% E O S %%%%%%%%%%','  [KCYC,ITER] = [',I4,',',I3,']',/)");

// Module banner and explanations of the first call.
const Format kBanner(
    "(/,' ',131('*'),/,' **************************   ZANT:',' EQUATION OF STATE FOR "
    "SATURATED/UNSATURATED FLOW',' (RICHARDS EQUATION)   *************************',/,' "
    "**************************     ',' Special version with capability for',' random "
    "permeability modification  ','    *************************',/,' ',131('*'))");
const Format kOnlyOption("(/,'    ONLY AVAILABLE OPTION IS: (NK,NEQ,NPH,NB) = ','(1,1,1,6)')");
const Format kOptionCounts(
    "(27X,'NK  = ',I2,'   - NUMBER OF FLUID COMPONENTS',/,27X,'NEQ = ',I2,'   - NUMBER OF "
    "EQUATIONS',' PER GRID BLOCK',/,27X,'NPH = ',I2,'   - NUMBER OF PHASES',' THAT CAN BE "
    "PRESENT',/,27X,'NB  = ',I2,'   - NUMBER OF SECONDARY PARAMETERS',' (OTHER THAN COMPONENT "
    "MASS FRACTIONS)')");
const Format kDefaultReference(
    "(/,' DEFAULT REFERENCE CONDITIONS ARE (P,T) = (',' .1013e6 Pascal, 15.0 deg-C)')");
const Format kDefaultConditions(
    "(/,' DEFAULT CONDITIONS ARE USED',/,' water density is d = ',E12.6,' kg/m^3;     ',' "
    "viscosity is vis = ',E12.6,' Pa-s;     ',' compressibility is cp = ',E12.6,' 1/Pa')");
const Format kUserConditions(
    "(/,' USER-SPECIFIED CONDITIONS ARE USED: ',' (P,T) = (',E12.6,' Pascal, ',E12.6,' "
    "deg-C)',/,' WATER DENSITY is d = ',E12.6,' kg/m^3;     ',' VISCOSITY is vis = ',E12.6,' "
    "Pa-s;     ',' COMPRESSIBILITY is cp = ',E12.6,' 1/Pa')");
const Format kPrimaryMeaning(
    "(/,' THE PRIMARY VARIABLE X1 IS PRESSURE',' FOR X1 > ',E12.6,'; IT IS LIQUID SATURATION',' "
    "FOR X1 < 1; IT IS Pcap for X1 < 0')");
const Format kHelp1(
    "(/,' ',131('&'),/,' ',45('&'),'   Permeability',' modification handling   ',46('&'),/,' "
    "',131('&'),/,/,' Permeability modifiers (multipliers)',' will be applied when a domain *SEED "
    "* is present.',/,' Leverett scaling will be applied',' to capillary pressures',' i.e., "
    "denoting the permeability modifier with m, we',' have',/,'      k    --->    k','''',' = "
    "k*m',/,'      Pcap ---> Pcap','''',' = Pcap/SQRT(m)',/,/,' The following options are "
    "available:')");
const Format kHelp2(
    "('      (1) When DROK = POR = 0 in domain *SEED *,',' parameters PMX read as part of ELEMEnt "
    "data will be',' used as modifiers.',/,'          However, when a file RANDOM is present, "
    "','10,000 PM-data will be read from it, overwriting the ','ELEME-data.',/,'          By "
    "convention, data on RANDOM are expected ','\"by rows,\" and ELEME-data are assumed to be "
    "stored ','\"by columns\".',/,'      (2) When DROK.ne.0, random numbers will be',' generated "
    "internally with DROK as seed.')");
const Format kHelp3(
    "(10X,'\"Linear\" permeability modification will be made.',/,'      (3) When DROK.eq.0, "
    "POR.ne.0, random numbers',' will be generated internally with POR as seed.',/,'          "
    "\"Logarithmic\" permeability modification',' will be made.',/)");
const Format kHelp4(
    "(' PER(1) is an optional scale factor. Random',' numbers will be generated in',' the "
    "interval (0, PER(1)).',/,/,' The permeability modifiers are (with s - random',' number "
    "between 0 and 1):',/,'      (1) externally supplied:        m = PMX',/,'      (2) "
    "\"linear\"      (DROK.ne.0):  m =',' PER(1) * s',/,'      (3) \"logarithmic\" (DROK.eq.0):  "
    "m =',' exp( -PER(1) * s)',/,/,' PER(2) is an optional shift: for PER(2).ne.0, ',' "
    "permeability modifiers used are',' m = m - PER(2)',/,' ',131('&'),/)");
const Format kResidualIndexIgnored(warning_layout(
    "T5,'The residual-saturation index of domain \"REFCO\" (HEATCAP = ',1P,E12.5,"
    "') names no parameter RP(1) to RP(7): it is ignored',/,",
    kContinuesT41));

// Permeability modifiers of the domain "SEED ".
const Format kSeedData(
    "(' domain ','''SEED ''',' data are: DROK = ',E12.6,';   POR = ',E12.6,';   PER1 = ',E12.6,"
    "';   PER2 = ',E12.6,/,' ',131('&'))");
const Format kOption1(
    "(' ',3('&'),25X,'   Option 1: Externally supplied',' permeability modification is in effect "
    "  ',26X,3('&'),/,' ',131('&'),/)");
const Format kGenerate(
    "(/,/,' ',131('&'),/,' ',3('&'),'   Generate random permeability modifiers for',I5,' grid "
    "blocks with seed S = ',E12.6,' scale factor',' SRAN = ',E12.6,'   ',3('&'))");
const Format kOption2(
    "(' ',3('&'),31X,'   Option 2: \"Linear\" permeability',' modification is in effect   "
    "',31X,3('&'),/,' ',131('&'),/)");
const Format kOption3(
    "(' ',3('&'),29X,'   Option 3: \"Logarithmic\"',' permeability modification is in effect   "
    "',28X,3('&'),/,' ',131('&'),/)");
const Format kUseRandom("(' &&&&& Use PM-data from file RANDOM &&&&&')");
// Ten values to a record, so the 10000 values of RANDOM fill 1000 records.
const Format kRandomRecord("(10(1X,E12.6))");
const Format kImpermeable(
    "(' Of NEL = ',I5,' grid blocks, a total',' of IM = ',I5,' or ',F5.2,' % is impermeable',/)");
const Format kModifierList("(' Permeability Modifiers',/,1(10(1X,E12.6)))");
const Format kModifierEnd("(/,' ',131('&'),/)");

// Initial state and secondary parameters.
const NameFormat kInitError(
    "(' Initialization error at element *',A5,'* --- first primary variable X1 = ',1P,E13.6,' "
    "is larger than 1, less than gas pressure PG = ',1P,E13.6,/)",
    "(' Initialization error at element *',A8,'* --- first primary variable X1 = ',1P,E13.6,' "
    "is larger than 1, less than gas pressure PG = ',1P,E13.6,/)");
const Format kStopRecord(
    "(' !!!!!!!!!!! ERRONEOUS DATA INITIALIZATION !!!!!!!!!!',11X,'STOP EXECUTION----------')");
const Format kPrimaryHead("(/,' PRIMARY VARIABLES',/)");
const Format kAtElement("(' AT ELEMENT *',A8,'* --- ',1(3(2X,1P,E13.6)))");
// Serves two purposes: a notice when an element changes regime during the run, and the stop report
// when the same thing happens on the first call.
const Format kToUnsaturated(
    "(' $$$$$$$$$$$$$$$$ Phase transition to unsaturated',' conditions at element *',A8,'*  "
    "$$$$$',3X,'    PX = ',1P,E13.6,'   PG = ',1P,E13.6)");
const Format kToSaturated(
    "(' $$$$$$$$$$$$$$$$ Phase transition to saturated',' conditions at element *',A8,'*  "
    "$$$$$',3X,'    SL = ',1P,E13.6)");
// Two layouts, for element names of five and of eight characters. There is room for four primary
// variables, but this module passes one.
const NameFormat kCannotFind(
    "(' +++++++++   CANNOT FIND PARAMETERS AT ELEMENT *',A5,'*          XX1 =',4(1X,E12.6))",
    "(' +++++++++   CANNOT FIND PARAMETERS AT ELEMENT *',A8,'*          XX1 =',4(1X,E12.6))");
const Format kSecondaryHead("(/,' SECONDARY PARAMETERS')");
const Format kSecondaryElement("(/,' ELEMENT ',A8,/,1(10(1X,E12.6)))");
const Format kSecondarySet("(/,1(10(1X,E12.6)))");

// The two factors keep an element from flipping back at once. With pR = 101300 a saturated element
// stays so down to about 101299.9 Pa and restarts at saturation 0.999999; one that fills up
// restarts at about 101300.1 Pa, just above the limit for leaving again.
constexpr double kLow = 0.999999;   // pressure window below pR; saturation of a desaturating element
constexpr double kHigh = 1.000001;  // pressure of a saturating element, times pR
constexpr int kRandomCount = 10000;


// The initial state cannot be: the report of the element, the stop record,
// and the report's first line on standard error.
template <class... A>
[[noreturn]] void stop_initialisation(RunState& rs, const Format& report, const A&... a) {
  // The listed records are kept because the exception carries their text out of the module. Since
  // this function throws, callers need no return after it.
  const std::vector<std::string> records = list_records(rs, report, a...);
  rs.files.out.write(kStopRecord);
  throw RunStop{1, stop_message(records)};
}

// The error path: the element's report; on the first call also the stop.
void cannot_find(RunState& rs, int n, double X1) {
  // With KC = 0 this line does not return. Later calls only list the element, and the caller sees
  // the failure through IFAIL.
  if (rs.step.KC == 0) stop_initialisation(rs, kCannotFind(rs), rs.elem.ELEM(n), X1);
  rs.files.out.write(kCannotFind(rs), rs.elem.ELEM(n), X1);
}

// Leverett scaling of a capillary pressure by the element's modifier.
double pm_scale(const RunState& rs, int n) {
  // A modifier of 4 gives 2, so a capillary pressure divided by the scale is halved. A modifier of
  // zero, as the shift can produce, gives 1.0, which keeps the division in element_parameters from
  // dividing by zero.
  const double pm = std::abs(rs.elem.PM(n));
  return (rs.flow.props.IPMOD != 0 && pm > 1.0e-15) ? std::sqrt(pm) : 1.0;
}

// Reference state, rock defaults and listing of the first call.
void reference_state(RunState& rs) {
  PropertyState& P = rs.flow.props;
  RockTable& rk = rs.rock;
  P.pR = 101300.0;
  P.TR = 15.0;
  // Zero marks a property as not given; the steps after the rock loop fill in those that REFCO
  // leaves at zero.
  P.rhoR = P.muR = P.cR = 0.0;
  P.zR = 0.0;
  P.iR = 0;
  P.IPMOD = 0;
  bool refco = false;
  for (int m = 1; m <= rs.n.NM; ++m) {
    if (rk.MAT(m) == "REFCO") {
      // Only positive entries replace a default, so a REFCO domain may give some values and leave
      // the others at 0. If several rocks carry the name, a later one overwrites the values of an
      // earlier one.
      refco = true;
      if (rk.DROK(m) > 0.0) P.pR = rk.DROK(m);
      if (rk.POR(m) > 0.0) P.TR = rk.POR(m);
      if (rk.PER(1, m) > 0.0) P.rhoR = rk.PER(1, m);
      if (rk.PER(2, m) > 0.0) P.muR = rk.PER(2, m);
      if (rk.PER(3, m) > 0.0) P.cR = rk.PER(3, m);
      // Zero leaves the primary variables as they were read; any other value makes initial_state
      // replace them with hydrostatic ones.
      P.zR = rk.CONDUCTIVITY(m);
      // The index must name a slot of RP; anything else would read outside the rock's curve.
      const double h = rk.HEATCAP(m);
      // The cast drops the fraction, so every h between -1 and 8 ends up in 0 to 7: 7.9 gives 7
      // and -0.5 gives 0. Index 0 means no residual saturation is applied.
      if (h > -1.0 && h < 8.0) P.iR = static_cast<int>(h);
      else rs.files.out.write(kResidualIndexIgnored, h);
    }
    // KRPTYP alone decides. A rock with type 0 takes both default curves with all their
    // parameters, and a capillary type or PCPAR of its own is overwritten. This must precede
    // initial_state, whose FINDS call reads the curves.
    if (rk.KRPTYP(m) == 0) {
      rk.KRPTYP(m) = rk.KRPDEF;
      rk.KCPTYP(m) = rk.KCPDEF;
      for (int k = 1; k <= 7; ++k) {
        rk.RP(k, m) = rk.RPDEF(k);
        rk.PCPAR(k, m) = rk.CPDEF(k);
      }
    }
  }

  const double dfac = rs.par.DFAC;
  // VISW also takes the saturation pressure at TR, so SAT has to run first.
  if (P.muR == 0.0) {
    double ps = 0.0;
    SAT(rs, P.TR, ps);
    VISW(rs, P.TR, P.pR, ps, P.muR);
  }
  // Computed even when REFCO supplies a density, because the compressibility below is taken
  // relative to this value.
  double d = 0.0, u = 0.0;
  COWAT(rs, P.TR, P.pR, d, u);
  if (P.cR == 0.0) {
    double d1 = 0.0;
    COWAT(rs, P.TR, (1.0 + dfac) * P.pR, d1, u);
    // Relative density change per Pa, from a one-sided difference. With DFAC = 1e-6 and pR =
    // 101300, for example, the pressure step is 0.1013 Pa.
    P.cR = (d1 - d) / (dfac * P.pR * d);
  }
  if (P.rhoR == 0.0) P.rhoR = d;

  RecordFile& out = rs.files.out;
  out.write(kBanner);
  out.write(kOnlyOption);
  out.write(kOptionCounts, 1, 1, 1, 6);
  out.write(kDefaultReference);
  // The presence of the domain selects the text, even if none of its entries was positive and the
  // defaults are still in use.
  if (refco) out.write(kUserConditions, P.pR, P.TR, P.rhoR, P.muR, P.cR);
  else out.write(kDefaultConditions, P.rhoR, P.muR, P.cR);
  out.write(kPrimaryMeaning, P.pR);
  out.write(kHelp1);
  out.write(kHelp2);
  out.write(kHelp3);
  out.write(kHelp4);
}

// The platform's uniform generator, seeded with the bit pattern of the seed
// value (so that seeds such as 12345.0 and 12345.5 give different draws).
UniformRandom seeded_generator(double seed) {
  uint64_t bits = 0;
  // Copying the bytes is the well-defined way to reinterpret a double; a numeric conversion would
  // cut 12345.5 down to 12345.
  std::memcpy(&bits, &seed, sizeof bits);
  return UniformRandom(bits);
}

// Modifiers of the domain "SEED " (first rock so named).
void permeability_modifiers(RunState& rs) {
  RockTable& rk = rs.rock;
  int m = 0;
  for (int k = 1; k <= rs.n.NM && m == 0; ++k)
    if (rk.MAT(k) == "SEED ") m = k;
  // IPMOD stays 0 as reference_state left it, so neither the capillary scaling here nor the
  // permeabilities in MULTI look at PM.
  if (m == 0) return;

  PropertyState& P = rs.flow.props;
  RecordFile& out = rs.files.out;
  const int NEL = rs.n.NEL;
  out.write(kSeedData, rk.DROK(m), rk.POR(m), rk.PER(1, m), rk.PER(2, m));
  double seed = 0.0;
  // A nonzero DROK wins over POR, so with both given the modifiers are linear and POR is unused.
  // Any nonzero IPMOD switches on the use of PM; its value matters only for choosing the formula
  // and the heading.
  if (rk.DROK(m) != 0.0) {
    P.IPMOD = 2;
    seed = rk.DROK(m);
  } else if (rk.POR(m) != 0.0) {
    P.IPMOD = 3;
    seed = rk.POR(m);
  } else {
    P.IPMOD = 1;
    out.write(kOption1);
  }
  if (P.IPMOD != 1) {
    // A scale of 0 counts as not given and becomes 1.
    const double s = rk.PER(1, m) != 0.0 ? rk.PER(1, m) : 1.0;
    out.write(kGenerate, NEL, seed, s);
    out.write(P.IPMOD == 2 ? kOption2 : kOption3);
    // One draw per element in index order, so the same seed repeats the same field.
    UniformRandom draws = seeded_generator(seed);
    for (int n = 1; n <= NEL; ++n) {
      const double r = draws.next();
      // With s = 2 and a draw of 0.5, the linear form gives 1.0 and the logarithmic form exp(-1),
      // about 0.368.
      rs.elem.PM(n) = P.IPMOD == 2 ? r * s : std::exp(-r * s);
    }
  }

  const std::string path = rs.files.path("RANDOM");
  // The file is used under all three options, so it also replaces modifiers generated just above.
  // Elements numbered beyond 10000 keep the value they had.
  if (RecordFile::exists(path)) {
    out.write(kUseRandom);
    RecordFile& f = rs.files.RANDOM;
    if (!f.is_open()) f.open_old(path);
    std::vector<double> values(kRandomCount);
    f.read(kRandomRecord, values);
    // Stored by rows of a 100 x 100 grid; the elements run by columns.
    // Values for elements the mesh does not have are dropped.
    for (int i = 1; i <= kRandomCount; ++i) {
      // The column index becomes the hundreds of the element number: value 1 goes to element 1,
      // value 2 to element 101, value 101 to element 2 and value 10000 to element 10000.
      const int n = 100 * ((i - 1) % 100) + (i - 1) / 100 + 1;
      if (n <= NEL) rs.elem.PM(n) = values[static_cast<size_t>(i - 1)];
    }
  }

  // Applied last, so it acts on modifiers from ELEME data, the generator and the file alike.
  const double shift = rk.PER(2, m);
  if (shift != 0.0) {
    int IM = 0;
    for (int n = 1; n <= NEL; ++n) {
      rs.elem.PM(n) -= shift;
      // A modifier of 0.3 with a shift of 0.5 becomes 0 and counts as impermeable. One that lands
      // exactly on 0 is impermeable too but is not counted.
      if (rs.elem.PM(n) < 0.0) {
        rs.elem.PM(n) = 0.0;
        ++IM;
      }
    }
    out.write(kImpermeable, NEL, IM, 100.0 * IM / NEL);
  }
  if (rs.par.MOP(5) >= 6) {
    out.write(kModifierList, std::span<const double>(rs.elem.PM.data(), static_cast<size_t>(NEL)));
    out.write(kModifierEnd);
  }
}

// Initial primary variables: hydrostatic pressures, capillary pressures
// turned into saturations, and the regime of every element.
void initial_state(RunState& rs) {
  const PropertyState& P = rs.flow.props;
  const int NPRIM = rs.NPRIM, NSET = rs.NPSET * rs.NSPAR;
  for (int n = 1; n <= rs.n.NEL; ++n) {
    const int64_t i = int64_t{n - 1} * NPRIM + 1;
    const int64_t s1 = int64_t{n - 1} * NSET + 1;
    const int rock = rs.elem.MATERIAL(n);
    double X1 = rs.prim.X(i);
    if (P.zR != 0.0) {
      // A magnitude above 1e5 is a switch rather than an elevation: the water table is then taken
      // from ZREF, element by element.
      const double zt = std::abs(P.zR) > 1.0e5 ? rs.elem.ZREF(n) : P.zR;
      const double zn = rs.elem.COORD(n, 3);
      const double v = (zt - zn) * P.rhoR * 9.81;
      // With a density of 1000, an element 10 m below the water table gets 1e5 + 98100 Pa, and one
      // 10 m above it gets -98100, which the next branch treats as a capillary pressure.
      X1 = zn <= zt ? 1.0e5 + v : v;
      rs.prim.X(i) = X1;
    }
    if (X1 < 0.0) {
      // element_parameters divides the curve's value by the scale, so the search must aim at the
      // multiplied one. With modifier 4 and X1 = -1000, the curve is searched for -2000, which
      // later yields -1000 again.
      const double target = X1 * pm_scale(rs, n);
      const int saved = rs.step.IFAIL;
      // FINDS reports only failure, so the flag is cleared to tell its result from an earlier one,
      // which is put back afterwards.
      rs.step.IFAIL = 0;
      double SG = 0.0;
      FINDS(rs, SG, P.TR, target, rock);
      if (rs.step.IFAIL != 0) cannot_find(rs, n, X1);  // stops: KC is 0
      rs.step.IFAIL = saved;
      double S = 1.0 - SG;
      S = 1.0 - (1.0 - S);
      // The saturation is raised to the rock's residual value RP(iR) when the curve gives less.
      if (P.iR != 0 && rs.rock.RP(P.iR, rock) > S) S = 1.0 - (1.0 - rs.rock.RP(P.iR, rock));
      rs.prim.X(i) = S;
      // Slot 1 of the first set must be filled in each branch, since element_parameters reads the
      // regime from it when KRESTO is 0.
      rs.sec.SECPAR(s1) = S;
    } else if (X1 < 1.0) {
      rs.sec.SECPAR(s1) = X1;
    } else if (X1 >= 1.0) {
      if (X1 < kLow * P.pR) {
        // A value from 1 up to the window's lower edge is neither a saturation nor an acceptable
        // pressure, so the run stops.
        stop_initialisation(rs, kInitError(rs), rs.elem.ELEM(n), X1, P.pR);
      }
      rs.sec.SECPAR(s1) = 1.0;
    }
  }
}

// Both parameter sets of element n at X1; false when the element takes the error path.
bool element_parameters(RunState& rs, int n, double X1) {
  const PropertyState& P = rs.flow.props;
  const int NPRIM = rs.NPRIM, NSPAR = rs.NSPAR, NPSET = rs.NPSET;
  const int64_t i = int64_t{n - 1} * NPRIM + 1;
  const int64_t base = int64_t{n - 1} * NPSET * NSPAR;
  const int rock = rs.elem.MATERIAL(n);
  const bool report = rs.par.MOP(5) >= 3 || rs.step.KC == 0;
  Array1<double>& sp = rs.sec.SECPAR;

  // The stored saturation tells which regime the element was in at its last evaluation, and so how
  // X1 is to be read. With KRESTO nonzero the regime is inferred from X1 itself.
  bool unsaturated = rs.step.KRESTO == 0 ? sp(base + 1) < 1.0 : X1 < 1.0;
  if (!unsaturated && X1 < kLow * P.pR) {
    if (rs.step.KC == 0) stop_initialisation(rs, kToUnsaturated, rs.elem.ELEM(n), X1, P.pR);
    if (report) rs.files.out.write(kToUnsaturated, rs.elem.ELEM(n), X1, P.pR);
    // DX is rewritten so that X + DX equals the new primary variable. Without this, the next
    // iterate would mix a pressure with a saturation.
    rs.prim.DX(i) = kLow - rs.prim.X(i);
    X1 = kLow;
    unsaturated = true;
  } else if (unsaturated && (X1 <= 0.0 || X1 >= 1.0)) {
    if (rs.step.KC == 0) stop_initialisation(rs, kToSaturated, rs.elem.ELEM(n), X1);
    if (report) rs.files.out.write(kToSaturated, rs.elem.ELEM(n), X1);
    rs.prim.DX(i) = kHigh * P.pR - rs.prim.X(i);
    X1 = kHigh * P.pR;
    unsaturated = false;
  }

  const double scale = pm_scale(rs, n);
  if (unsaturated) {
    double S = X1;
    for (int m = 1; m <= NPSET; ++m) {
      if (m > 1) {
        // Set 2 is evaluated at a saturation larger by DFAC. The step stays in XINC because MULTI
        // divides flux differences by it.
        rs.prim.XINC(i) = rs.par.DFAC;
        S = S + rs.prim.XINC(i);
      }
      const double Sm = m == 1 ? S : 1.0 - (1.0 - S);
      double krl = 0.0, krg = 0.0, Pc = 0.0;
      RELP(rs, 1.0 - S, krl, krg, rock);
      PCAP(rs, Sm, P.TR, Pc, rock);
      const int64_t k = base + int64_t{m - 1} * NSPAR;
      // Nine slots are written per set, so NSPAR must be at least 9 or the sets would overlap.
      sp(k + 1) = Sm;
      sp(k + 2) = krl;
      sp(k + 3) = P.muR;
      sp(k + 4) = P.rhoR;
      sp(k + 5) = 0.0;
      // Pc is not positive, so an unsaturated element has a water pressure at or below pR.
      sp(k + 6) = P.pR + Pc / scale;
      sp(k + 7) = 1.0;
      sp(k + 8) = P.TR;
      sp(k + 9) = P.pR;
    }
  } else {
    double rho = P.rhoR * std::exp(P.cR * (X1 - P.pR));
    double p = X1;
    for (int m = 1; m <= NPSET; ++m) {
      if (m > 1) {
        rs.prim.XINC(i) = X1 * rs.par.DFAC;
        p = X1 + rs.prim.XINC(i);
        // First-order growth of the density over the pressure step, which matches the exponential
        // law for small steps.
        rho = rho * (1.0 + P.cR * rs.prim.XINC(i));
      }
      double Pc = 0.0;
      // The curve is evaluated at full saturation as well, so a rock whose capillary pressure is
      // not zero there keeps that offset.
      PCAP(rs, 1.0, P.TR, Pc, rock);
      const int64_t k = base + int64_t{m - 1} * NSPAR;
      sp(k + 1) = 1.0;
      sp(k + 2) = 1.0;
      sp(k + 3) = P.muR;
      sp(k + 4) = rho;
      sp(k + 5) = P.cR;
      sp(k + 6) = p + Pc / scale;
      sp(k + 7) = 1.0;
      sp(k + 8) = P.TR;
      sp(k + 9) = P.pR;
    }
  }
  // A parameter that is not a number would pass every later test unnoticed.
  for (int64_t k = base + 1; k <= base + int64_t{NPSET} * NSPAR; ++k) {
    if (!std::isfinite(sp(k))) {
      // The caller lists the element and ends its loop; on the first call the run stops.
      rs.step.IFAIL = 5;
      return false;
    }
  }
  return true;
}

// Reached with MOP(5) of 8 or more. At 8 the incremented sets are listed as they are; above 8
// their differences from set 1 are divided by XINC, giving the numerical derivatives.
void print_secondary(RunState& rs) {
  RecordFile& out = rs.files.out;
  const int NSPAR = rs.NSPAR, NPSET = rs.NPSET;
  out.write(kSecondaryHead);
  std::vector<double> q(static_cast<size_t>(NSPAR));
  for (int n = 1; n <= rs.n.NEL; ++n) {
    const int64_t base = int64_t{n - 1} * NPSET * NSPAR;
    const double* s1 = rs.sec.SECPAR.data() + base;
    out.write(kSecondaryElement, rs.elem.ELEM(n), std::span<const double>(s1, NSPAR));
    const double xinc = rs.prim.XINC(int64_t{n - 1} * rs.NPRIM + 1);
    for (int m = 2; m <= NPSET; ++m) {
      const double* sm = s1 + int64_t{m - 1} * NSPAR;
      if (rs.par.MOP(5) == 8) {
        out.write(kSecondarySet, std::span<const double>(sm, NSPAR));
      } else {
        for (int k = 0; k < NSPAR; ++k) q[static_cast<size_t>(k)] = (sm[k] - s1[k]) / xinc;
        out.write(kSecondarySet, q);
      }
    }
  }
}

}  // namespace

// The sets of one element lie next to each other. With NPSET = 2 and NSPAR = 9, slot 1 of set 2 of
// element 2 is entry 18 + 9 + 1 = 28.
double secpar(const RunState& rs, int n, int set, int slot) {
  return rs.sec.SECPAR(int64_t{n - 1} * rs.NPSET * rs.NSPAR + int64_t{set - 1} * rs.NSPAR + slot);
}

void EOS(RunState& rs) {
  static VersionMark mark;
  rs.version(mark, "EOS", kVersion);
  const int mop5 = rs.par.MOP(5);
  if (mop5 >= 4) rs.files.out.write(kCallHeader, rs.step.KCYC, rs.step.ITER);

  if (rs.step.KC == 0) {
    // The order matters: the initial state needs the reference density and rock curves from the
    // first step, and IPMOD and PM from the second.
    reference_state(rs);
    permeability_modifiers(rs);
    initial_state(rs);
  }

  if (mop5 >= 7) rs.files.out.write(kPrimaryHead);
  // Inactive elements are evaluated on the first call only and keep those parameters.
  const int last = rs.step.KC == 0 ? rs.n.NEL : rs.n.NEL_a;
  for (int n = 1; n <= last; ++n) {
    const int64_t i = int64_t{n - 1} * rs.NPRIM + 1;
    // At iteration 0 the increment does not belong to the iterate yet, so X alone is used.
    const double X1 = rs.prim.X(i) + (rs.step.ITER == 0 ? 0.0 : rs.prim.DX(i));
    if (mop5 >= 7) rs.files.out.write(kAtElement, rs.elem.ELEM(n), X1);
    if (!(std::abs(X1) <= 1.0e8)) rs.step.IFAIL = 5;  // also a value that is not a number
    // A flag already set by the caller also ends the loop, at the first element. Elements after a
    // failing one keep their earlier parameters.
    if (rs.step.IFAIL != 0 || !element_parameters(rs, n, X1)) {
      cannot_find(rs, n, X1);
      return;
    }
  }
  if (mop5 >= 8) print_secondary(rs);
}

}  // namespace mirtal
