// Cartesian mesh: input, geometry and MESH records (GXYZ) and the name map
// (PCAR).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/mesh_layout.h"
#include "common/name_format.h"
#include "meshmaker/meshm.h"

namespace mirtal {

namespace {
const Format kVersionGXYZ(
    "(/,6X,'GXYZ     2.0      18 September 2000',6X,'GENERATE 1, 2, OR 3-D CARTESIAN MESH')");
const Format kVersionONOMA(
    "(/,6X,'ONOMA    1.00     18 September 2000',6X,'FUNCTION RETURNING THE ELEMENT NAMES ',"
    "'OF THE GRID CREATED BY MESHMAKER')");
const Format kVersionPCAR(
    "(6X,'PCAR     2.0      19 September 2000',6X,'MAKE STRUCTURED PRINTOUT OF CARTESIAN MESH')");

// Deck records.
const Format kAngle("(8E10.4)");
// The axis code stands in columns 1-2, the count in 6-10 and the common increment in 11-20.
const Format kIncrement("(A2,3X,I5,E10.4)");
const Format kValues("(8E10.4)");

// Listing.
const Format kHeader(
    "(/,' GENERATE CARTESIAN MESH WITH NX*NY*NZ = ',I4,' *',I4,' *',I4,'  =  ',I5,'  GRID BLOCKS',/,"
    "1X,131('*'),/,/,'   THE X-AXIS IS HORIZONTAL; THE Y-AXIS IS ROTATED BY ',E10.4,"
    "' DEGREES AGAINST THE HORIZONTAL',/,/,'   THE GRID INCREMENTS ARE AS FOLLOWS')");
const Format kDeltaX(
    "(/,/,'   DELTA-X  (',I4,' INCREMENTS)',/,/,13X,9(A1,10X),'10',/,/,1(10X,10(1X,E10.4)))");
const Format kDeltaY(
    "(/,/,'   DELTA-Y  (',I4,' INCREMENTS)',/,/,13X,9(A1,10X),'10',/,/,1(10X,10(1X,E10.4)))");
const Format kDeltaZ(
    "(/,/,'   DELTA-Z  (',I4,' INCREMENTS)',/,/,13X,9(A1,10X),'10',/,/,1(10X,10(1X,E10.4)))");
const Format kStars("(/,' ',131('*'))");
const Format kShortest(fatal_layout(
    "T19,'The number of elements along the shortest ','dimension of a 3-D grid exceeds 3600',/,",
    kAbortedT33, kCloseC33));

// Explanations of the fatal banners.
const Format kNegativeCount(
    "(T6,'The ',A2,' record of the Cartesian mesh gives a negative number of increments: N =',I6)");
const Format kIncrementBad(
    "(T6,'Increment #',I7,' of DELTA-',A1,' of the Cartesian mesh is negative or not a number:',1P,E12.5)");
const Format kAngleBad("(T6,'The angle of the Y-axis of the Cartesian mesh is not a number:',1P,E12.5)");
const Format kGeometryBad(
    "(T6,'The increments of the Cartesian mesh give a volume, area or coordinate that cannot be "
    "written on file *MESH*')");

// Name map.
const Format kMapBanner(
    "(/,' ',131('*'),/,' *',20X,'CARTESIAN MESH WITH NX*NY*NZ = ',I4,' *',I4,' *',I4,'  GRID BLOCKS',"
    "49X,'*',/,' ',131('*'))");
const Format kMapSlices(
    "(' *',129X,'*',/,' *',20X,'THE MESH WILL BE PRINTED AS SLICES FOR ',A1,' = 1 TO ',A1,' = ',A2,"
    "' =',I4,49X,'*')");
const Format kMapRows(
    "(' *',129X,'*',/,' *',20X,'IN EACH MESH SLICE, ROWS WILL GO FROM  ',A1,' = 1 TO ',A1,' = ',A2,"
    "' =',I4,49X,'*')");
const Format kMapColumns(
    "(' *',129X,'*',/,' *',20X,'IN EACH ROW, COLUMNS WILL GO FROM      ',A1,' = 1 TO ',A1,' = ',A2,"
    "' =',I4,49X,'*',/,' *',129X,'*')");
const Format kMapSlice("(' ',131('*'),/,/,' SLICE WITH ',A1,' =',I4,/)");
const NameFormat kMapHead(
    "('   COLUMN ',A1,' =  1     2     3     4     5     6     ',"
    "'7     8     9    10    11    12    13    14    15    ','16    17    18    19    20',/,' ROWS')",
    "('   COLUMN ',A1,' =    1        2        3        4',"
    "'        5        6        7        8        9       10','       11       12',/,' LAYERS')");
// The first layout takes five-character names, twenty to a line; the second takes eight-character
// names, twelve to a line.
const NameFormat kMapRow(
    "('  ',A1,' = ',I4,2X,20(1X,A5),/,1(12X,20(1X,A5)))",
    "('  ',A1,' = ',I4,2X,12(1X,A8),/,1(12X,12(1X,A8)),/,1(12X,12(1X,A8)),/,1(12X,12(1X,A8)))");

// These three tables are indexed by coordinate, 0 for X, 1 for Y and 2 for Z, not by the sorted
// axis number.
constexpr char kAxisLetter[3] = {'I', 'J', 'K'};
constexpr const char* kAxisCount[3] = {"NX", "NY", "NZ"};
constexpr char kAxisName[3] = {'X', 'Y', 'Z'};
constexpr std::array<char, 9> kColumnLabels = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};


// 1-based copy of an increment table.
std::vector<double> one_based(const std::vector<double>& d) {
  // Entry 0 is a filler, so the cell counters, which start at 1, index the copy directly.
  std::vector<double> v(d.size() + 1, 0.0);
  std::copy(d.begin(), d.end(), v.begin() + 1);
  return v;
}

// Cell centres along one axis: c(1) = DL(1)/2, c(n) = c(n-1) + (DL(n-1) + DL(n))/2.
std::vector<double> centres(const std::vector<double>& DL) {
  std::vector<double> c(DL.size(), 0.0);
  // Increments 2, 4, 6 give centres 1, 4, 9.
  for (size_t n = 1; n < DL.size(); ++n) c[n] = n == 1 ? DL[1] / 2.0 : c[n - 1] + (DL[n - 1] + DL[n]) / 2.0;
  return c;
}

// Starting from zero is enough because negative increments have been refused before this is
// called; an empty table gives 0.
double largest(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, x);
  return m;
}
}  // namespace

// Reads the increments, writes the elements and then the connections to MESH, and ends with the
// name map. The refusals raised here come before the first record is written to MESH.
void GXYZ(RunState& rs) {
  rs.version("GXYZ", kVersionGXYZ);
  auto& in = rs.files.in;
  auto& out = rs.files.out;
  auto& mesh = rs.files.MESH;
  auto& st = rs.meshmaker;
  std::vector<double>* table[3] = {&st.DX, &st.DY, &st.DZ};
  mesh.rewind();

  double DEG = 0.0;
  in.read(kAngle, DEG);
  std::vector<double> added[3];
  // The loop ends at the first record whose code is not NX, NY or NZ, and that record is consumed.
  // Records may come in mixed order; those of one axis are joined in the order read.
  for (;;) {
    std::string code;
    int n = 0;
    double d = 0.0;
    in.read(kIncrement, code, n, d);
    // A short code is padded to two characters so that the comparisons and the message see a fixed
    // width.
    code.resize(2, ' ');
    const int ax = code == "NX" ? 0 : code == "NY" ? 1 : code == "NZ" ? 2 : -1;
    if (ax < 0) break;
    // This must precede the conversions to size_t below, where a negative count would turn into a
    // huge one.
    if (n < 0) mesh_fatal(rs, kNegativeCount, code, n);
    // A nonzero d stands for n equal increments: NX with 3 and 10.0 adds 10, 10, 10. With d zero
    // or blank, the n values follow on their own records, eight to a record.
    if (d != 0.0) {
      added[ax].insert(added[ax].end(), static_cast<size_t>(n), d);
    } else {
      std::vector<double> v(static_cast<size_t>(n));
      in.read(kValues, v);
      added[ax].insert(added[ax].end(), v.begin(), v.end());
    }
  }
  // A zero increment is kept (it makes a boundary element of no volume).
  for (int ax = 0; ax < 3; ++ax) {
    // The new increments are checked before they join the tables. The number in the message counts
    // what the table already holds: with 4 entries there, the second new one is reported as #6.
    for (size_t j = 0; j < added[ax].size(); ++j) {
      const double d = added[ax][j];
      // The finiteness test is needed besides the sign test, since NaN < 0 is false.
      if (!std::isfinite(d) || d < 0.0)
        mesh_fatal(rs, kIncrementBad, static_cast<int64_t>(table[ax]->size() + j + 1), kAxisName[ax], d);
    }
  }
  if (!std::isfinite(DEG)) mesh_fatal(rs, kAngleBad, DEG);
  for (int ax = 0; ax < 3; ++ax) table[ax]->insert(table[ax]->end(), added[ax].begin(), added[ax].end());

  // The angle enters the mesh only through these two factors, as BETA of the Y and Z connections;
  // the element coordinates are not rotated. At 30 degrees sint is 0.5 and cost about 0.866.
  const double theta = DEG * kPiSingle / 180.0;
  const double sint = std::sin(theta), cost = std::cos(theta);
  const int64_t NX = static_cast<int64_t>(st.DX.size()), NY = static_cast<int64_t>(st.DY.size()),
                NZ = static_cast<int64_t>(st.DZ.size());
  int64_t total = 0;
  // When the product cannot be formed, total stays positive, so the geometry and name checks below
  // still run.
  if (!checked_product(total, {NX, NY, NZ})) total = INT64_MAX;

  out.write(kHeader, NX, NY, NZ, total, DEG);
  out.write(kDeltaX, NX, kColumnLabels, st.DX);
  out.write(kDeltaY, NY, kColumnLabels, st.DY);
  out.write(kDeltaZ, NZ, kColumnLabels, st.DZ);
  out.write(kStars);

  // The sorted axes 1 to 3 fix the loop order and the order of names. s.N gives the number of
  // cells along a sorted axis and s.axis the coordinate it stands for, 0 to 2.
  const SortedAxes s = sort_axes(NX, NY, NZ);
  const int64_t N1 = s.N[1], N2 = s.N[2], N3 = s.N[3];
  // Per coordinate (X, Y, Z): 1-based increments and cell centres.
  const std::vector<double> D[3] = {one_based(st.DX), one_based(st.DY), one_based(st.DZ)};
  const std::vector<double> C[3] = {centres(D[0]), centres(D[1]), centres(D[2])};
  // D and C are indexed by coordinate, whereas DL1, DL2 and DL3 follow the sorted axes and so
  // match I, J and K.
  const std::vector<double>& DL1 = D[s.axis[1]];
  const std::vector<double>& DL2 = D[s.axis[2]];
  const std::vector<double>& DL3 = D[s.axis[3]];

  const bool ext2 = name_width(rs) == 8;
  if (total > 0) {
    // Products of the largest increments bound the volume and area of each cell, so one test
    // replaces a pass over the mesh. The factor 2 covers a single layer, whose area counts twice.
    // Centres never decrease along an axis, so the last one is the largest.
    const double mx = largest(st.DX), my = largest(st.DY), mz = largest(st.DZ);
    bool ok = std::isfinite(mx * my * mz) && std::isfinite(2.0 * (mx * my)) && std::isfinite(mx * mz) &&
              std::isfinite(my * mz);
    for (int ax = 0; ax < 3; ++ax) ok = ok && std::isfinite(C[ax].back());
    // The eight-character layout has narrower coordinate fields. Z is tested with its minus sign,
    // as it is written, because the sign takes up a column.
    if (ext2)
      ok = ok && mesh_file::fits_f10_3(C[0].back()) && mesh_file::fits_f10_3(C[1].back()) &&
           mesh_file::fits_f10_3(-C[2].back());
    if (!ok) mesh_fatal(rs, kGeometryBad);

    // Names are made before anything is written, so that a mesh too large
    // for them leaves MESH as it was.
    rs.version("ONOMA", kVersionONOMA);
    // The counts are passed in the order N3, N2, N1 here and in the ONOMA calls, while the cell
    // indices follow as I, J, K.
    const NameRange range = onoma_range(N3, N2, N1);
    if (range.shortest) fatal(rs, kShortest);
    if (!range.ok) mesh_fatal(rs, "     " + range.limit);
  }

  // Element pass: I along axis 1 outermost, K along axis 3 innermost. Every
  // element is of material 1; 8-character names are "ZZZ" and the five.
  const NameLayout v = ext2 ? NameLayout::ext2 : NameLayout::plain;
  const std::string prefix = ext2 ? "ZZZ" : "";
  mesh_file::write_label(mesh, ext2 ? "ext2" : "");
  MeshElement e;
  int64_t idx[3] = {0, 0, 0};
  for (int64_t I = 1; I <= N1; ++I) {
    idx[s.axis[1]] = I;
    for (int64_t J = 1; J <= N2; ++J) {
      idx[s.axis[2]] = J;
      for (int64_t K = 1; K <= N3; ++K) {
        idx[s.axis[3]] = K;
        const int64_t ix = idx[0], iy = idx[1], iz = idx[2];
        const double top = D[0][ix] * D[1][iy];
        e.name.assign(prefix).append(ONOMA(N3, N2, N1, I, J, K));
        e.VOLUME = DL1[I] * DL2[J] * DL3[K];
        // A single layer is both first and last: a 2 by 3 cell then gets 12. Layers in between get
        // 0.
        e.PMX = (iz == 1 ? top : 0.0) + (iz == NZ ? top : 0.0);  // the exposed area
        e.x = C[0][ix];
        e.y = C[1][iy];
        // Layer 1 is the top one and z falls from 0 downwards: DZ of 2 and 4 give z = -1 and -4.
        e.z = -C[2][iz];
        mesh_file::write_element_without_zref(mesh, v, e, 1);
      }
    }
  }
  // The element block must be closed before the connections start; the name list is later read
  // back from this block.
  mesh_file::write_end(mesh);

  // Connection pass: to the next element along axes 1, 2 and 3 in turn; the
  // direction code is the coordinate's (1 X, 2 Y, 3 Z).
  mesh_file::write_connection_label(mesh);
  MeshConnection c;
  // Writes one connection between neighbours along coordinate ax. d1 and d2 are the half
  // increments on either side of the shared face, and the area is the product of the other two
  // increments.
  auto connect = [&](const std::string& a, const std::string& b, int ax, double d1, double d2,
                     double area) {
    c.ELEM1.assign(prefix).append(a);
    c.ELEM2.assign(prefix).append(b);
    c.ISOT = ax + 1;
    c.DEL1 = d1;
    c.DEL2 = d2;
    c.AREA = area;
    // BETA is left as the previous connection set it, which does no harm because this record form
    // does not carry it.
    if (ax == 0) {  // horizontal: no gravity factor
      mesh_file::write_connection_without_beta(mesh, v, c);
      return;
    }
    // With an angle of 0 the Y connections get 0 and the Z connections get 1.
    c.BETA = ax == 1 ? sint : cost;
    mesh_file::write_connection(mesh, v, c);
  };
  for (int64_t I = 1; I <= N1; ++I) {
    for (int64_t J = 1; J <= N2; ++J) {
      for (int64_t K = 1; K <= N3; ++K) {
        const std::string name = ONOMA(N3, N2, N1, I, J, K);
        // The last cell along an axis has no next one, so each pair is written once, from its
        // lower-numbered cell. A 3 by 2 by 1 mesh gives 4 + 3 + 0 = 7 connections.
        if (I < N1)
          connect(name, ONOMA(N3, N2, N1, I + 1, J, K), s.axis[1], DL1[I] / 2.0, DL1[I + 1] / 2.0,
                  DL2[J] * DL3[K]);
        if (J < N2)
          connect(name, ONOMA(N3, N2, N1, I, J + 1, K), s.axis[2], DL2[J] / 2.0, DL2[J + 1] / 2.0,
                  DL1[I] * DL3[K]);
        if (K < N3)
          connect(name, ONOMA(N3, N2, N1, I, J, K + 1), s.axis[3], DL3[K] / 2.0, DL3[K + 1] / 2.0,
                  DL1[I] * DL2[J]);
      }
    }
  }
  mesh_file::write_end(mesh);

  // The name map is made from the file as written. Reading on over the
  // element end record leaves MESH where a CONNE block of the deck, which may
  // follow, appends its connections.
  PCAR(rs, N1, N2, N3, NX, NY, NZ, s.code, read_name_list(rs, total));
}

// Prints the element names as slices along sorted axis 3, with rows along axis 2 and columns along
// axis 1. names holds the names end to end, each name_width characters wide, in the order of the
// element pass.
void PCAR(RunState& rs, int64_t N1, int64_t N2, int64_t N3, int64_t NX, int64_t NY, int64_t NZ,
          int code, std::string_view names) {
  rs.version("PCAR", kVersionPCAR);
  auto& out = rs.files.out;
  const size_t w = static_cast<size_t>(name_width(rs));
  const int a1 = sorted_axis(code, 1), a2 = sorted_axis(code, 2), a3 = sorted_axis(code, 3);
  out.write(kMapBanner, NX, NY, NZ);
  out.write(kMapSlices, kAxisLetter[a3], kAxisLetter[a3], kAxisCount[a3], N3);
  out.write(kMapRows, kAxisLetter[a2], kAxisLetter[a2], kAxisCount[a2], N2);
  out.write(kMapColumns, kAxisLetter[a1], kAxisLetter[a1], kAxisCount[a1], N1);
  // The row holds views into names, not copies, so names must stay alive until the row is written.
  std::vector<std::string_view> row;
  for (int64_t s = 1; s <= N3; ++s) {
    out.write(kMapSlice, kAxisLetter[a3], s);
    out.write(kMapHead(rs), kAxisLetter[a1]);
    for (int64_t r = 1; r <= N2; ++r) {
      row.clear();
      for (int64_t c = 1; c <= N1; ++c) {
        const int64_t n = (c - 1) * N2 * N3 + (r - 1) * N3 + s;
        row.push_back(names.substr(static_cast<size_t>(n - 1) * w, w));
      }
      out.write(kMapRow(rs), kAxisLetter[a2], r, row);
    }
  }
}

}  // namespace mirtal
