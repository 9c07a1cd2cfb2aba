// Geometry of the nested continua for a domain of unit volume: completion of
// the volume fractions, interface distances from the proximity function,
// interface areas from its slope, nodal distances, and the printout.
#include <cmath>

#include "common/banner.h"
#include "meshmaker/meshm.h"
#include "meshmaker/minc.h"

namespace mirtal {

namespace {
const Format kVersion(
    "(6X,'GEOM     1.0       1 MAY       1991',6X,'CALCULATE GEOMETRY PARAMETERS OF SECONDARY (FRACTURED-',"
    "'POROUS) MESH')");
const Format kWhereBad(fatal_layout(
    "T31,'The parameter WHE_x = ',A4,' is neither *OUT * nor *IN  *',/,",
    kAbortedT33, kCloseC33));
const Format kTooMuch(
    "(' PROGRAM STOPS BECAUSE TOTAL VOLUME VEX = ',E12.5,' > 100%  ---  NEED TO CORRECT INPUT DATA')");

const Format kTableHead(
    "(/,/,' ==================== GEOMETRY DATA, NORMALIZED TO',"
    "' A DOMAIN OF UNIT VOLUME =========================',/,/)");
const Format kColumns(
    "('  CONTINUUM     IDENTIFIER       VOLUME      NODAL ','DISTANCE      INTERFACE AREA   INTERFACE DISTANCE')");
const Format kColumns2("(84X,'FROM FRACTURES',/)");
const Format kFractureLine("('  1-FRACTURES      * *    ',2(4X,E12.5))");
const Format kInterfaceLine("(66X,E12.5,7X,E12.5)");
const Format kMatrixLine("(' ',I2,'-MATRIX',9X,'*',A1,'*',8X,E12.5,4X,E12.5)");
const Format kTableEnd("(/,1X,99('='))");

// Explanations of the refusals: input that would leave the inversion without
// an end, or write continua of no volume, distance or area.
const Format kFractureFull(
    "(T6,'The fracture volume fraction VOL(1) =',1P,E12.5,"
    "' of the MINC partition leaves no volume for the matrix continua')");
const Format kEmpty(
    "(T6,'The volume fraction VOL(',I3,') =',1P,E12.5,' of the MINC partition leaves its continuum empty')");
const Format kSpacingBad(
    "(T6,'The fracture spacing PAR(',I1,') =',1P,E12.5,' of the MINC partition is not a positive number')");
const Format kUsedUp(
    "(T6,'The volume fractions VOL(2) to VOL(',I3,') of the MINC partition take up the whole matrix ',"
    "'before its last continuum')");
const Format kNoInverse(
    "(T6,'The proximity function of the MINC partition cannot be inverted for the inner interface ',"
    "'of continuum #',I3)");
const Format kGeometryBad(
    "(T6,'The MINC partition gives continuum #',I3,' a distance or interface area that is not a ',"
    "'positive number')");


bool positive(double v) { return std::isfinite(v) && v > 0.0; }
}  // namespace

void GEOM(RunState& rs) {
  rs.version("GEOM", kVersion);
  auto& out = rs.files.out;
  MincGeometry& g = rs.meshmaker.minc;
  const int J = g.J, NVOL = g.NVOL;
  const bool outward = g.WHE_x == "OUT ", inward = g.WHE_x == "IN  ";

  // Given fractions with a position word that names neither end were never read.
  if (NVOL > 0 && !outward && !inward) fatal(rs, kWhereBad, g.WHE_x);
  if (NVOL < J) {
    double SUM = 0.0;
    if (NVOL > 0) {
      if (outward)
        for (int m = 1; m <= NVOL; ++m) SUM += g.VOL(m);
      else
        for (int m = J - NVOL + 1; m <= J; ++m) SUM += g.VOL(m);
    }
    if (SUM > 1.0) {
      fatal(rs, kTooMuch, SUM);
    }
    // The continua not given share what is left; with nothing left they
    // are empty, which is refused below.
    const double rest = SUM < 1.0 ? (1.0 - SUM) / (J - NVOL) : 0.0;
    if (outward)
      for (int m = NVOL + 1; m <= J; ++m) g.VOL(m) = rest;
    else
      for (int m = 1; m <= J - NVOL; ++m) g.VOL(m) = rest;
  }
  if (!(g.VOL(1) < 1.0)) mesh_fatal(rs, kFractureFull, g.VOL(1));
  for (int m = 1; m <= J; ++m)
    if (!positive(g.VOL(m))) mesh_fatal(rs, kEmpty, m, g.VOL(m));
  const int spacings = g.TYPE <= 3 ? g.TYPE : 0;
  for (int i = 1; i <= spacings; ++i)
    if (!positive(g.PAR(i))) mesh_fatal(rs, kSpacingBad, i, g.PAR(i));

  const double matrix = 1.0 - g.VOL(1);
  g.XI(1) = 0.0;
  g.DN(1) = 0.0;
  g.AI(1) = matrix * PROX(rs, 1e-10) / 1e-10;  // the slope at the fractures
  double XR = g.VOL(2) / g.AI(1);
  double T = 0.0;
  for (int m = 2; m <= J; ++m) {
    T = m < J ? T + g.VOL(m) / matrix : 0.999999999;
    if (!(T < 1.0)) mesh_fatal(rs, kUsedUp, m);
    double XL = g.XI(m - 1), x = 0.0;
    if (!INVER(rs, T, x, XL, XR)) mesh_fatal(rs, kNoInverse, m);
    g.XI(m) = x;
    const double d = g.XI(m) * 9.99999993922529e-09;  // single-precision 1e-8
    g.AI(m) = matrix * (PROX(rs, g.XI(m) + d) - PROX(rs, g.XI(m) - d)) / (2.0 * d);
    g.DN(m) = (g.XI(m) - g.XI(m - 1)) / 2.0;
  }
  // The node of the innermost continuum, by the shape of its block.
  const double r = 2.0 * g.XI(J - 1);
  const double a = g.PAR(1) - r, b = g.PAR(2) - r, c = g.PAR(3) - r;
  switch (g.TYPE) {
    case 1: g.DN(J) = a / 6.0; break;
    case 2: g.DN(J) = a * b / (4.0 * (a + b)); break;
    case 3: g.DN(J) = 3.0 * a * b * c / (10.0 * (a * b + a * c + b * c)); break;
    default: g.DN(J) = (g.XI(J) - g.XI(J - 1)) / 5.0; break;
  }
  for (int m = 1; m <= J; ++m) {
    const bool ok = std::isfinite(g.XI(m)) && (m == 1 || positive(g.DN(m))) && (m == J || positive(g.AI(m)));
    if (!ok) mesh_fatal(rs, kGeometryBad, m);
  }

  out.write(kTableHead);
  out.write(kColumns);
  out.write(kColumns2);
  out.write(kFractureLine, g.VOL(1), g.DN(1));
  out.write(kInterfaceLine, g.AI(1), g.XI(1));
  for (int m = 2; m <= J; ++m) {
    // Beyond the alphabet (8-character names only) a continuum has no name character.
    const char id = m - 1 < static_cast<int>(kNameAlphabet.size()) ? kNameAlphabet[static_cast<size_t>(m - 1)] : ' ';
    out.write(kMatrixLine, m, id, g.VOL(m), g.DN(m));
    if (m < J) out.write(kInterfaceLine, g.AI(m), g.XI(m));
  }
  out.write(kTableEnd);
}

}  // namespace mirtal
