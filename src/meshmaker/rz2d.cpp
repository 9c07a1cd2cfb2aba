// Radial-vertical (R-Z) mesh: input and geometry (RZ2D), the MESH records
// (WRZ2D) and the name map (PRZ2D).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/mesh_layout.h"
#include "common/name_format.h"
#include "meshmaker/meshm.h"

namespace mirtal {

namespace {
const Format kVersionRZ2D(
    "(6X,'RZ2D     1.0      11 FEBRUARY  1992',6X,'CALCULATE 2-D R-Z MESH FROM INPUT DATA')");
const Format kVersionWRZ2D(
    "(6X,'WRZ2D    2.0      20 September 2000',6X,'WRITE DATA FOR 2-D R-Z MESH ON FILE *MESH*')");
const Format kVersionPRZ2D(
    "(6X,'PRZ2D    1.0      27 MARCH     1991',6X,'MAKE STRUCTURED PRINTOUT OF 2-D R-Z MESH')");

// Deck records.
const Format kLabel("(A5)");
const Format kFirst("(I5,5X,7E10.4)");
const Format kValues("(8E10.4)");

// Listing.
const Format kUnknownSub("(' HAVE READ UNKNOWN BLOCK LABEL ',A5,'  ---  STOP',' EXECUTION')");
const Format kFindFactor("(/,' ***** FIND APPROPRIATE FACTOR FOR',' INCREASING RADIAL DISTANCES *****')");
const Format kFound("(6X,' AFTER',I4,' ITERATIONS FOUND INCREMENT FACTOR',' RAT =',E14.8)");
const Format kFailAt(
    "(' AT ITERATION',I4,'  XL=',E20.14,'  XR=',E20.14,'  XM=',E12.6,'  SMID=',E12.6,'  AM=',E12.6)");
const Format kFailStop("(' CONVERGENCE FAILURE IN SUBROUTINE RZ2D',/,' STOP EXECUTION')");
const Format kGeometryHead(
    "(/,/,' * * * * * M E S H  G E O M E T R Y * * * * *',10X,"
    "'VOLUME AND AREA ARE GIVEN FOR HEIGHT = 1 METER',/,/,"
    "' ELEM     REL           RCON           D1             D2     ','       V              A',/)");
const Format kGeometryLine("(' ',I4,6(2X,1P,E12.5))");
const Format kWriteMesh("(/,' WRITE FILE *MESH* FROM INPUT DATA')");

// Explanations of the fatal banners.
const Format kNegativeCount(
    "(T6,'The ',A5,' record of the 2-D R-Z mesh gives a negative number of values: N =',I6)");
const Format kLogarNoIncrement(
    "(T6,'The LOGAR record of the 2-D R-Z mesh gives DR = 0 before any radius: there is no last increment')");
const Format kLogarReach(
    "(T6,'The LOGAR record of the 2-D R-Z mesh cannot reach RMAX =',1P,E12.5,' from R =',E12.5,"
    "' in',I6,' increments from DR =',E12.5)");
const Format kRadiusBad(
    "(T6,'Radius #',I7,' of the 2-D R-Z mesh is negative or not a number: R =',1P,E12.5)");
const Format kRadiusDecreasing(
    "(T6,'Radius #',I7,' of the 2-D R-Z mesh is below the radius before it:',1P,E12.5,' <',E12.5)");
const Format kLayerBad("(T6,'Layer #',I5,' of the 2-D R-Z mesh has a thickness that is not a number')");
const Format kTooManyRings(
    "(T6,'The number of radial grid blocks of a 2-D R-Z mesh exceeds 3599 (the range of the element "
    "names): NR =',I8)");
const Format kTooManyLayers(
    "(T6,'The number of layers of a 2-D R-Z mesh exceeds 936 (the range of the element names): NLAY =',I8)");
const Format kGeometryBad(
    "(T6,'The radii and layers of the 2-D R-Z mesh give a volume, area, distance or coordinate that "
    "cannot be written on file *MESH*')");

// MESH records.
const NameFormat kHeader(
    "('ELEME --- ',4I5,F10.5,F10.3)",
    "('ELEMEext2 --- ',4I5,F10.5,F10.3)");
// The second string of each pair carries names three characters longer, led by 'ZZZ'. The blanks
// after them shrink to match, 10X to 7X here and 19X to 13X where two names stand, so the fields
// behind keep their columns.
const NameFormat kElement(
    "(3A1,I2,10X,'    1',2(1P,E10.4),10X,1P,E10.4,10X,1P,E10.3)",
    "('ZZZ',3A1,I2,7X,'    1',2(1P,E10.4),10X,0P,F10.3,10X,F10.3)");
const NameFormat kRadial(
    "(3A1,I2,3A1,I2,19X,'1',3(1P,E10.4))",
    "('ZZZ',3A1,I2,'ZZZ',3A1,I2,13X,'1',3(1P,E10.4))");
const NameFormat kVertical(
    "(3A1,I2,3A1,I2,19X,'3',3(1P,E10.4),'1.')",
    "('ZZZ',3A1,I2,'ZZZ',3A1,I2,13X,'3',3(1P,E10.4),'1.')");

// Name map.
const Format kMapBanner(
    "(/,' ',131('*'),/,' *',20X,'2-D R-Z MESH WITH NR*NLAY = ',I4,' *',I4,'  =',I4,' GRID BLOCKS',"
    "52X,'*',/,' ',131('*'))");
const Format kMapBox(
    "(' *',129X,'*',/,' *',20X,'THE MESH WILL BE PRINTED AS VERTICAL SLICES',66X,'*',/,"
    "' *',129X,'*',/,' *',20X,'LAYERS GO FROM K = 1 TO K = NLAY =',I4,71X,'*',/,"
    "' *',129X,'*',/,' *',20X,'RADIAL GRID BLOCKS GO IN COLUMNS FROM I = 1 TO',' I = NR =',I4,50X,'*',/,"
    "' *',129X,'*',/,' ',131('*'),/)");
const NameFormat kMapColumns(
    "('   COLUMN I =  1     2     3     4     5     6     ',"
    "'7     8     9    10    11    12    13    14    15    ','16    17    18    19    20',/,' LAYERS')",
    "('   COLUMN I =    1        2        3        4        ',"
    "'5        6        7        8        9       10','       11       12',/,' LAYERS')");
const NameFormat kMapRow(
    "('  K = ',I4,2X,20(1X,A5),/,1(12X,20(1X,A5)))",
    "('  K = ',I4,2X,12(1X,A8),/,1(12X,12(1X,A8)),/,1(12X,12(1X,A8)),/,1(12X,12(1X,A8)))");


// Reads n values, eight to a record (one record even when n is 0).
std::vector<double> read_values(RunState& rs, int n) {
  // The cast needs n >= 0; RZ2D refuses a negative count before it calls.
  std::vector<double> v(static_cast<size_t>(n));
  rs.files.in.read(kValues, v);
  return v;
}

// Radii that can make rings, thicknesses that are numbers, and names inside
// the alphabet.
void check_input(RunState& rs, const RadialMesh& m) {
  const auto& RC = m.RC;
  for (int64_t i = 1; i <= m.a(); ++i) {
    // The finiteness test is needed because a NaN would pass both order comparisons. Equal
    // neighbours are accepted and make a ring of zero volume.
    if (!std::isfinite(RC[i]) || RC[i] < 0.0) mesh_fatal(rs, kRadiusBad, i, RC[i]);
    if (i > 1 && RC[i] < RC[i - 1]) mesh_fatal(rs, kRadiusDecreasing, i, RC[i], RC[i - 1]);
  }
  for (int64_t k = 1; k <= m.NLAY; ++k)
    if (!std::isfinite(m.D[k])) mesh_fatal(rs, kLayerBad, k);
  // Rings lie between radii, so there is one fewer of them: 3600 radii make 3599 rings.
  if (m.a() - 1 > kMaxRadialRings) mesh_fatal(rs, kTooManyRings, m.a() - 1);
  if (m.NLAY > kMaxRadialLayers) mesh_fatal(rs, kTooManyLayers, m.NLAY);
}

// Everything written to MESH must read back as written: finite, and not
// negative where 1P,E10.4 has no room for a sign (nor beyond F10.3).
void check_rings(RunState& rs, const RadialMesh& m, bool f10) {
  // V and A are tested to be non-negative, so the thickest layer gives the largest products and
  // one test per ring covers the layers together. Starting at zero also serves a mesh without
  // layers.
  double dmax = 0.0;
  for (int64_t k = 1; k <= m.NLAY; ++k) dmax = std::max(dmax, m.D[k]);
  bool ok = true;
  for (int64_t i = 1; i <= m.NR; ++i) {
    // Finite radii do not guarantee finite results: r1 * r2 can overflow and make REL infinite.
    for (double v : {m.REL[i], m.D1[i], m.D2[i], m.V[i], m.A[i]}) ok = ok && std::isfinite(v) && v >= 0.0;
    ok = ok && std::isfinite(m.V[i] * dmax) && std::isfinite(m.A[i] * dmax);
    // Element records for eight-character names print REL and Z with F10.3, which holds a much
    // smaller range than the E fields of the short form.
    if (f10) ok = ok && mesh_file::fits_f10_3(m.REL[i]);
  }
  for (int64_t k = 1; k <= m.NLAY; ++k) {
    ok = ok && std::isfinite(m.Z[k]);
    if (f10) ok = ok && mesh_file::fits_f10_3(m.Z[k]);
  }
  if (!ok) mesh_fatal(rs, kGeometryBad);
}
}  // namespace

// RADII, EQUID and LOGAR append to RC in deck order, each going on from the last radius so far,
// and LAYER ends the input. The geometry is then built and checked before MESH is touched. Only
// the header is written here; WRZ2D has to follow with the same m to add the records behind it.
void RZ2D(RunState& rs, RadialMesh& m) {
  rs.version("RZ2D", kVersionRZ2D);
  auto& in = rs.files.in;
  auto& out = rs.files.out;
  // Starts from an empty mesh, because the records below add to RC and to the counts.
  m = RadialMesh{};
  auto& RC = m.RC;
  for (;;) {
    std::string label;
    in.read(kLabel, label);
    // Brings the label to exactly five characters, the length of the words it is compared with.
    label.resize(5, ' ');
    if (label == "RADII") {
      int n = 0;
      in.read(kFirst, n);
      if (n < 0) mesh_fatal(rs, kNegativeCount, label, n);
      const auto r = read_values(rs, n);
      RC.insert(RC.end(), r.begin(), r.end());
      m.nradii += n;
    } else if (label == "EQUID") {
      int n = 0;
      double dr = 0.0;
      in.read(kFirst, n, dr);
      if (n < 0) mesh_fatal(rs, kNegativeCount, label, n);
      // Each radius builds on the one just appended: from 1 with dr = 0.5 and n = 3 come 1.5, 2
      // and 2.5. A negative dr is not refused here but by check_input, as a decreasing radius.
      for (int k = 1; k <= n; ++k) RC.push_back(RC.back() + dr);
      m.nequid += n;
    } else if (label == "LOGAR") {
      int n = 0;
      double RMAX = 0.0, DR = 0.0;
      in.read(kFirst, n, RMAX, DR);
      if (n < 0) mesh_fatal(rs, kNegativeCount, label, n);
      const int64_t a = m.a();
      // A zero DR takes over the last interval, so radii 1 and 3 give DR = 2. With a single radius
      // the difference is taken from RC[0].
      if (DR == 0.0) {
        if (a == 0) mesh_fatal(rs, kLogarNoIncrement);
        DR = RC[a] - RC[a - 1];
      }
      out.write(kFindFactor);
      // Growing or shrinking positive increments can only reach an outer
      // radius beyond the current one.
      const double e = (RMAX - RC[a]) / DR;
      // The negated comparisons also catch NaN, which a plain DR <= 0 would let through. The test
      // on n protects logar_factor, which divides by it.
      if (n < 1 || !(DR > 0.0) || !(RMAX >= RC[a]) || !std::isfinite(e))
        mesh_fatal(rs, kLogarReach, RMAX, RC[a], n, DR);
      // e is the distance to cover in units of DR. From R = 2 to RMAX = 14 with DR = 2 it is 6,
      // and two increments then need the factor 2.
      const LogarFactor f = logar_factor(n, e);
      if (!f.ok) {
        out.write(kFailAt, f.count, f.lo, f.hi, f.mid, f.S, e);
        fatal(rs, kFailStop);
      }
      out.write(kFound, f.count, f.fac);
      // The powers start at 1, as in the sum logar_factor solves, so the first increment is
      // already DR times the factor. In the example above the increments are 4 and 8, giving radii
      // 6 and 14.
      for (int k = 1; k <= n; ++k) RC.push_back(RC.back() + DR * integer_power(f.fac, k));
      m.nlogar += n;
    } else if (label == "LAYER") {
      int n = 0;
      in.read(kFirst, n);
      if (n < 0) mesh_fatal(rs, kNegativeCount, label, n);
      const auto d = read_values(rs, n);
      m.NLAY = n;
      // Slot 0 is a filler that lets layers be counted from 1, as ring_geometry expects.
      m.D.assign(1, 0.0);
      m.D.insert(m.D.end(), d.begin(), d.end());
      // A zero thickness repeats the layer above; a negative one makes a
      // layer of no volume.
      if (n >= 1 && m.D[1] < 0.0) m.D[1] = 0.0;
      // Going downwards lets a copied thickness be copied again: 5, 0, 0 becomes 5, 5, 5. The zero
      // test comes before the clamp, so a negative entry is not replaced by the layer above, yet a
      // zero below it repeats the clamped value: 5, -1, 0 becomes 5, 0, 0.
      for (int64_t k = 2; k <= m.NLAY; ++k) {
        if (m.D[k] == 0.0) m.D[k] = m.D[k - 1];
        if (m.D[k] < 0.0) m.D[k] = 0.0;
      }
      // Leaves the record loop; radii have to be given before LAYER.
      break;
    } else {
      fatal(rs, kUnknownSub, label);
    }
  }

  // The order matters: ring_geometry takes square roots of radius products and sizes its tables by
  // the counts checked here, and check_rings needs those tables.
  check_input(rs, m);
  ring_geometry(m);
  check_rings(rs, m, name_width(rs) == 8);
  out.write(kGeometryHead);
  for (int64_t i = 1; i <= m.NR; ++i)
    out.write(kGeometryLine, i, m.REL[i], RC[i + 1], m.D1[i], m.D2[i], m.V[i], m.A[i]);

  auto& mesh = rs.files.MESH;
  mesh.rewind();
  out.write(kWriteMesh);
  // Without radii there is no RC[1] to read; RC[0] still exists, so the next line needs no guard.
  const double r1 = m.a() >= 1 ? RC[1] : 0.0;
  const double rn = RC[m.a()];  // RC(NR+1)
  mesh.write(kHeader(rs), m.NR, m.nradii, m.nequid, m.nlogar, r1, rn);
}

// Expects MESH to stand just behind the header written by RZ2D. It writes the elements, then the
// radial and the vertical connections, and last has the map printed from the names read back.
void WRZ2D(RunState& rs, const RadialMesh& m, int label) {
  rs.version("WRZ2D", kVersionWRZ2D);
  auto& mesh = rs.files.MESH;
  const Format& element_record = kElement(rs);
  const Format& radial_record = kRadial(rs);
  const Format& vertical_record = kVertical(rs);
  // With no radii NR is -1; zero keeps the loops and the product NR * NLAY sound.
  const int64_t NR = m.NR > 0 ? m.NR : 0, NLAY = m.NLAY;

  auto element = [&](int64_t i, int64_t k) {
    const RadialName n = radial_name(i, k);
    const double volume = m.V[i] * m.D[k];
    // The top and the bottom layer each expose one horizontal face. A single layer is both, so a
    // ring with V = 3 gets 6.
    const double exposed = (k == 1 ? m.V[i] : 0.0) + (k == NLAY ? m.V[i] : 0.0);
    mesh.write(element_record, n.c1, n.c2, n.c3, n.m, volume, exposed, m.REL[i], m.Z[k]);
  };
  // Label 1 runs down the layers of a ring before going to the next ring; any other value runs
  // across the rings of a layer. PRZ2D must be given the same label, or it would put names in the
  // wrong places.
  if (label == 1) {
    for (int64_t i = 1; i <= NR; ++i)
      for (int64_t k = 1; k <= NLAY; ++k) element(i, k);
  } else {
    for (int64_t k = 1; k <= NLAY; ++k)
      for (int64_t i = 1; i <= NR; ++i) element(i, k);
  }
  mesh_file::write_end(mesh);
  mesh_file::write_connection_label(mesh);

  // Neighbouring rings meet at the outer radius of the inner one, so the distances are D2 of ring
  // i and D1 of ring i + 1, and the area is A of ring i times the thickness. A single ring has no
  // such connection.
  for (int64_t i = 1; i <= NR - 1; ++i) {
    for (int64_t k = 1; k <= NLAY; ++k) {
      const RadialName a = radial_name(i, k), b = radial_name(i + 1, k);
      const double area = m.D[k] * m.A[i];
      mesh.write(radial_record, a.c1, a.c2, a.c3, a.m, b.c1, b.c2, b.c3, b.m, m.D2[i], m.D1[i + 1],
                 area);
    }
  }
  // Layer interfaces lie half a thickness from each centre. V, the volume for unit height, equals
  // the horizontal face area and is used as such.
  for (int64_t i = 1; i <= NR; ++i) {
    for (int64_t k = 1; k <= NLAY - 1; ++k) {
      const RadialName a = radial_name(i, k), b = radial_name(i, k + 1);
      const double d1 = m.D[k] / 2.0, d2 = m.D[k + 1] / 2.0;
      mesh.write(vertical_record, a.c1, a.c2, a.c3, a.m, b.c1, b.c2, b.c3, b.m, d1, d2, m.V[i]);
    }
  }
  mesh_file::write_end(mesh);

  // The name map is made from the file as written. Reading on over the
  // element end record leaves MESH where a CONNE block of the deck, which may
  // follow, appends its connections.
  PRZ2D(rs, m, label, read_name_list(rs, NR * NLAY));
}

// Takes the names as one string of equal-width pieces in file order, without separators, and finds
// each by its position. The string must hold NR * NLAY names.
void PRZ2D(RunState& rs, const RadialMesh& m, int label, std::string_view names) {
  rs.version("PRZ2D", kVersionPRZ2D);
  auto& out = rs.files.out;
  const int64_t NR = m.NR > 0 ? m.NR : 0, NLAY = m.NLAY;
  const size_t w = static_cast<size_t>(name_width(rs));
  out.write(kMapBanner, m.NR, NLAY, m.NR * NLAY);
  out.write(kMapBox, NLAY, m.NR);
  out.write(kMapColumns(rs));
  // The row holds views into names, not copies, so the text behind names has to last until the
  // final write.
  std::vector<std::string_view> row;
  for (int64_t k = 1; k <= NLAY; ++k) {
    row.clear();
    for (int64_t i = 1; i <= NR; ++i) {
      // This is the position, counted from 1, at which WRZ2D wrote the element. With NR = 3 and
      // NLAY = 4, ring 2 of layer 3 is number 7 under label 1 and number 8 otherwise; with
      // five-character names number 7 starts at offset 30.
      const int64_t n = label == 1 ? (i - 1) * NLAY + k : (k - 1) * NR + i;
      row.push_back(names.substr(static_cast<size_t>(n - 1) * w, w));
    }
    out.write(kMapRow(rs), k, row);
  }
}

}  // namespace mirtal
