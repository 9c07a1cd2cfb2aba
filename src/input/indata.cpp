// INDATA: the echo of the run-control parameters, rocks, elements,
// connections, sources and initial conditions, as the tables hold them.
#include "input/indata.h"

#include <cstdlib>
#include <string>

#include "common/name_format.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(6X,'INDATA   1.0       5 MARCH     1991',6X,'PROVIDE PRINTOUT OF MOST DATA PROVIDED ',"
    "'THROUGH FILE *INPUT*')");

const Format kSeparator("(5X,117('*'))");
const Format kHeading("(/,'     VORTAN INPUT DATA',/)");
const Format kTitle("(5X,'PROBLEM TITLE: ',A80,/)");

const Format kProblemHeading("(/,5X,'PROBLEM SPECIFICATIONS',/)");
const Format kRecord1Heading(
    "('     NOITE     KDATA      MCYC      MSEC     ','MCYPR              MOP                   ',"
    "'DIFF0          TEXP            BE')");
const Format kRecord1("(5(4X,I5,1X),6X,24I1,3(5X,E10.4),/)");
const Format kRecord2Heading(
    "('       TSTART         TIMAX          DELTEN         ',"
    "'DELTMX            ELST        GF             ','REDLT         SCALE')");
const Format kRecord2("(4(5X,E10.4),10X,A5,3(5X,E10.4))");
const Format kConstantStep("(/,5X,' A CONSTANT TIME STEP OF DELTEN IS PRESCRIBED',/)");
const Format kVariableSteps("(/,5X,' VARIABLE TIME STEPS ARE PRESCRIBED')");
// Reversion repeats the inner group: the lines after the first lack the leading 5X.
const Format kTimeSteps("(5X,8(5X,E10.4))");
const Format kRecord3Heading(
    "('            RE1            RE2            U',"
    "'              WUP            WNR            DFAC','           FOR')");
const Format kRecord3("(5X,8(5X,E10.4))");
const Format kDepHeading(
    "(/,'             DEP(1)              DEP(2)              ','DEP(3)              DEP(4)')");
const Format kDep("(5X,4(5X,E15.8))");

const Format kRocksHeading("(/,5X,'ROCK PROPERTIES',/)");
const Format kDomainHeading(
    "(5X,'DOMAIN     MAT        DENSITY        POROSITY     ',"
    "'CONDUCTIVITY     HEAT CAP       COMPR          EXPAN')");
const Format kDomain("(5X,I4,6X,A5,6(5X,E10.4),/)");
const Format kPermHeading("(2X,'          PERM1          PERM2          PERM3')");
const Format kPerm("(5X,3(5X,E10.4),/)");

const Format kElementsHeading("(/,5X,'ELEMENTS',/)");
const Format kElementColumns("(5X,'        ELEMENT       MATERIAL         VOLUME')");
const NameFormat kElement(
    "(14X,A5,8X,I5,10X,E10.4)",
    "(11X,A8,8X,I5,10X,E10.4)");

const Format kConnectionsHeading("(/,5X,'CONNECTIONS',/)");
const Format kConnectionColumns(
    "(5X,'          ELEM1          ELEM2           ISOT    ','       DEL1           DEL2',"
    "'           AREA           BETA',/)");
const NameFormat kConnection(
    "(5X,2(10X,A5),9X,I5,6X,4(5X,E10.4))",
    "(5X,2(7X,A8),9X,I5,6X,4(5X,E10.4))");

const Format kGenerationHeading("(/,5X,'GENERATION DATA')");
const Format kWellHeading(
    "(5X,'WELL ON DELIVERABILITY   $$$$$$$$   OPEN IN',I3,'  LAYERS   $$$$$$$$',/,/,"
    "5X,'   ELEMENT         SOURCE           PI','             PWB            DEL(Z)',/)");
const Format kSourceHeading("('        ELEMENT         SOURCE           RATE','           ENTHALPY',/)");
const NameFormat kSource(
    "(5X,5X,A5,10X,A5,4X,4(5X,E10.4))",
    "(5X,2X,A8,10X,A5,4X,4(5X,E10.4))");
const Format kVariableRate("(5X,'VARIABLE RATE IS SPECIFIED',/)");
const Format kConstantRate("(5X,'CONSTANT RATE IS SPECIFIED',/)");

const Format kInitialHeading("(/,5X,'INITIAL CONDITIONS',/)");
const Format kInitialColumns(
    "(5X,'        ELEMENT       POROSITY       X1',"
    "'             X2             X3             X4',/)");
const NameFormat kInitial(
    "(5X,10X,A5,5(5X,E10.4))",
    "(5X,7X,A8,5(5X,E10.4))");

const Format kEnd("(/,5X,'END OF INPUT DATA',/)");

void problem_parameters(RunState& rs) {
  RecordFile& out = rs.files.out;
  const Params& p = rs.par;
  out.write(kProblemHeading);
  out.write(kRecord1Heading);
  out.write(kRecord1, p.NOITE, p.KDATA, p.MCYC, p.MSEC, p.MCYPR, p.MOP, p.DIFF0, p.TEXP, p.BE);
  out.write(kRecord2Heading);
  out.write(kRecord2, p.TSTART, p.TIMAX, p.DELTEN, p.DELTMX, fixed_width(p.ELST, 5), p.GF, p.REDLT,
            p.SCALE);
  if (p.NDTREC == 0) {
    out.write(kConstantStep);
  } else {
    out.write(kVariableSteps);
    const int n = std::min(8 * p.NDTREC, p.DTLIST.size());
    out.write(kTimeSteps, std::span<const double>(p.DTLIST.begin(), static_cast<size_t>(n)));
  }
  out.write(kRecord3Heading);
  out.write(kRecord3, p.RE1, p.RE2, p.U, p.WUP, p.WNR, p.DFAC, p.FOR);
  out.write(kDepHeading);
  out.write(kDep, p.DEP);
}

void rocks(RunState& rs) {
  RecordFile& out = rs.files.out;
  const RockTable& r = rs.rock;
  out.write(kRocksHeading);
  const int64_t nm = std::min<int64_t>(rs.n.NM, r.MAT.size());
  for (int64_t n = 1; n <= nm; ++n) {
    out.write(kDomainHeading);
    out.write(kDomain, n, r.MAT(n), r.DROK(n), r.POR(n), r.CONDUCTIVITY(n), r.HEATCAP(n),
              r.COMPR(n), r.EXPAN(n));
    out.write(kPermHeading);
    out.write(kPerm, r.PER(1, n), r.PER(2, n), r.PER(3, n));
  }
}

void elements(RunState& rs) {
  RecordFile& out = rs.files.out;
  const ElementTable& e = rs.elem;
  out.write(kElementsHeading);
  out.write(kElementColumns);
  for (int64_t n = 1; n <= rs.n.NEL; ++n)
    out.write(kElement(rs), e.ELEM(n), e.MATERIAL(n), e.VOLUME(n));
}

void connections(RunState& rs) {
  RecordFile& out = rs.files.out;
  const ConnectionTable& c = rs.conn;
  out.write(kConnectionsHeading);
  out.write(kConnectionColumns);
  for (int64_t n = 1; n <= rs.n.NCON; ++n)
    out.write(kConnection(rs), c.ELEM1(n), c.ELEM2(n), c.ISOT(n), c.DEL1(n),
              c.DEL2(n), c.AREA(n), c.BETA(n));
}

void generation(RunState& rs) {
  RecordFile& out = rs.files.out;
  const GenerationTable& g = rs.gen;
  const Format& row = kSource(rs);
  out.write(kGenerationHeading);
  bool well_heading = false;
  for (int64_t n = 1; n <= rs.n.NOGN; ++n) {
    if (g.IGTYPE(n) == rs.NPRIM + 1) {
      if (!well_heading) out.write(kWellHeading, g.LTAB(n));
      well_heading = true;
      out.write(row, g.SRCELM(n), g.SOURCE(n), g.PI(n), g.PWB(n), g.GLAYER(n));
    } else {
      out.write(kSourceHeading);
      out.write(row, g.SRCELM(n), g.SOURCE(n), g.GRATE(n), g.GENTH(n));
      out.write(std::abs(g.LTAB(n)) >= 2 ? kVariableRate : kConstantRate);
    }
  }
}

void initial_conditions(RunState& rs) {
  RecordFile& out = rs.files.out;
  const ElementTable& e = rs.elem;
  const int nprim = rs.NPRIM;
  out.write(kInitialHeading);
  out.write(kInitialColumns);
  for (int64_t n = 1; n <= rs.n.NEL; ++n) {
    const std::span<const double> x(rs.prim.X.data() + (n - 1) * nprim, static_cast<size_t>(nprim));
    out.write(kInitial(rs), e.ELEM(n), e.POROSITY(n), x);
  }
}

}  // namespace

void INDATA(RunState& rs) {
  rs.version("INDATA", kVersion);
  RecordFile& out = rs.files.out;

  out.write(kHeading);
  out.write(kTitle, rs.TITLE);
  out.write(kSeparator);
  out.write(kSeparator);
  problem_parameters(rs);
  out.write(kSeparator);
  rocks(rs);
  out.write(kSeparator);
  elements(rs);
  out.write(kSeparator);
  connections(rs);
  if (rs.n.NOGN >= 1) {
    out.write(kSeparator);
    generation(rs);
  }
  out.write(kSeparator);
  initial_conditions(rs);
  out.write(kSeparator);
  out.write(kEnd);
  out.write(kSeparator);
  out.write(kSeparator);
}

}  // namespace mirtal
