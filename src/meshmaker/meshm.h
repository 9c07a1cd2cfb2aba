// The mesh maker: radial-vertical and Cartesian meshes generated from the
// labelled blocks that follow the MESHM keyword of the deck, written to MESH
// in its element and connection layout, with their printouts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_state.h"

namespace mirtal {

// Reads labelled blocks from the deck stream up to a blank label (or the end
// of a MINC block) and runs the generator of each.
void MESHM(RunState& rs);

// ---- Radial-vertical (R-Z) mesh -------------------------------------------

// The tables of one radial block. Vectors are indexed as the tables are:
// RC[0] is the axis (0) and RC[1..a] the radii given; the ring tables run
// 1..NR and the layer tables 1..NLAY (index 0 unused).
struct RadialMesh {
  std::vector<double> RC{0.0};
  int64_t nradii = 0, nequid = 0, nlogar = 0;  // radii given by each kind of sub-block
  int64_t NR = 0, NLAY = 0;
  std::vector<double> REL, D1, D2, V, A;  // nodal radius, inner/outer distances, plan area, outer face
  std::vector<double> D;                  // layer thicknesses, top down
  std::vector<double> Z;                  // layer centres (0 at the top, negative below)

  int64_t a() const { return static_cast<int64_t>(RC.size()) - 1; }
};

// Reads the sub-blocks RADII, EQUID, LOGAR, LAYER, prints the geometry table,
// rewinds MESH and writes the element-block header.
void RZ2D(RunState& rs, RadialMesh& m);
// Writes the elements (ordered by `label`: 1 ring by ring, 2 layer by layer)
// and connections, reads the names back and prints the name map.
void WRZ2D(RunState& rs, const RadialMesh& m, int label);
void PRZ2D(RunState& rs, const RadialMesh& m, int label, std::string_view names);

// Single-precision pi, as the geometry has always used it.
inline constexpr double kPiSingle = 3.1415927410125732;

// Ring tables and layer centres from RC and D (NR = a - 1).
void ring_geometry(RadialMesh& m);

// The increment factor of a LOGAR sub-block: x + x^2 + ... + x^n = e, found
// by bisection. `ok` false after 999 steps without convergence; lo, hi, mid
// and S are then the values of the last step.
struct LogarFactor {
  bool ok = true;
  int count = 0;
  double fac = 1.0;
  double lo = 0, hi = 0, mid = 0, S = 0;
};
LogarFactor logar_factor(int64_t n, double e);

// x^n by squaring, as an integer power is evaluated.
double integer_power(double x, int64_t n);

// ---- Cartesian mesh --------------------------------------------------------

void GXYZ(RunState& rs);
// Name map of a Cartesian mesh; `names` holds the N1*N2*N3 names in element
// order, each No_CEN characters.
void PCAR(RunState& rs, int64_t N1, int64_t N2, int64_t N3, int64_t NX, int64_t NY, int64_t NZ,
          int code, std::string_view names);

// Axes sorted by their number of increments, N(1) >= N(2) >= N(3); axis(s)
// is the coordinate (0 = X, 1 = Y, 2 = Z) of sorted axis s; code 1..6.
struct SortedAxes {
  int code = 0;
  int axis[4] = {0, 0, 0, 0};
  int64_t N[4] = {0, 0, 0, 0};
};
SortedAxes sort_axes(int64_t NX, int64_t NY, int64_t NZ);
// The coordinate of sorted axis s (1..3) under sorting code 1..6.
int sorted_axis(int code, int s);

// ---- Element names -----------------------------------------------------------

inline constexpr std::string_view kNameAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The five characters of the name of ring i in layer k of a radial mesh,
// written as three letters and a two-column number.
struct RadialName {
  char c1, c2, c3;
  int m;
};
RadialName radial_name(int64_t i, int64_t k);
inline constexpr int64_t kMaxRadialRings = 3599;
inline constexpr int64_t kMaxRadialLayers = 936;

// Name of element (I, J, K) of a Cartesian mesh with sorted counts N1, N2, N3.
std::string ONOMA(int64_t N3, int64_t N2, int64_t N1, int64_t I, int64_t J, int64_t K);

// Whether every element of an N1 x N2 x N3 mesh gets a name inside the
// alphabet. `limit` describes the one that does not fit (empty when all do);
// `shortest` is set when it is the length of axis 3 in the regime N3 > 100,
// which has a banner of its own.
struct NameRange {
  bool ok = true;
  bool shortest = false;
  std::string limit;
};
NameRange onoma_range(int64_t N3, int64_t N2, int64_t N1);

// ---- Secondary meshes ----------------------------------------------------------

// The MINC block (secondary mesh for fractured media).
void MINC(RunState& rs);

// ---- Shared by the generators --------------------------------------------------

// Prints a fatal banner whose explanation is `line` (one line from column 6)
// and stops the run.
[[noreturn]] void mesh_fatal(RunState& rs, std::string_view line);
// The same with the explanation made by a one-record layout from its items.
template <class... A>
[[noreturn]] void mesh_fatal(RunState& rs, const Format& line, const A&... a) {
  mesh_fatal(rs, format_record(line, a...));
}

// The names of the first `count` element records of MESH as a generator has
// just written it (No_CEN characters each, in file order), for its name map.
// Reads on over the element end record.
std::string read_name_list(RunState& rs, int64_t count);

}  // namespace mirtal
