// Decks of a 1-D column written by the test that runs them: one rock,
// `cells` cells of length dx and the boundary elements at both ends held
// at their pressures and tracer values. Cell i is named C00 1, C00 2, ..., C01 0, ...
// and centred i dx from the inlet boundary element; the outlet boundary
// element sits dx beyond the last cell.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "decks/tracer_deck.h"

namespace mirtal::deck_test {

// The shortest E-form of v that fits an E10.4 field of the deck.
inline std::string e10(double v) {
  char b[32];
  for (int p = 9; p >= 0; --p) {
    std::snprintf(b, sizeof b, "%.*E", p, v);
    if (std::string(b).size() <= 10) break;
  }
  std::string s(b);
  s.resize(10, ' ');
  return s;
}

inline std::string e20(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%20.13E", v);
  return b;
}

inline std::string cell_name(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "C%02d%2d", i / 100 % 100, i % 100);
  return b;
}

struct ColumnDeck {
  std::string title = "1-D column";
  int cells = 10;
  double dx = 1.0, area = 1.0;
  int direction = 1;  // the connections' direction code; the column runs along x, or down z for 3
  std::string inlet = "BDL 1", outlet = "BDR 1";
  // The rock.
  double grain_density = 2000.0, porosity = 0.25, permeability = 1.0e-10;
  double tortuosity = 1.0, pore_diameter = 0.0;
  // PARAM: the first record's integers and options, the times, the criterion.
  int NOITE = 8, KDATA = 1, MCYC = 9999, MCYPR = 9999;
  std::string MOP = std::string(24, '0');
  double TIMAX = 0.0, DELTEN = 0.0, DELTMX = 0.0, RE1 = 1.0e-5, pressure = 2.0e5;
  double reference_pressure = 1.0e5;  // of the REFCO domain
  // Boundary pressures and tracer mass fractions (one per tracer), and a
  // boundary code for the INCON record ("D": a decaying boundary cell).
  double inlet_pressure = 2.0e5, outlet_pressure = 2.0e5;
  std::vector<double> inlet_XTR, outlet_XTR;
  char inlet_code = ' ', outlet_code = ' ';
  int dimension_sources = 10, dimension_tracers = 1;
  std::string tracr;  // the TRACR block
  std::string gener;  // a GENER block with its closing blank record, or ""

  // A flow at the pore velocity v between the boundary centres, (cells + 1)
  // dx apart: water of 1000 kg/m3 and 1 mPa s, the outlet at 2e3 Pa over a
  // reference pressure of 1e3 Pa, which keeps the small pressure drop well
  // above the rounding of the pressures.
  void flow_at(double v) {
    reference_pressure = 1.0e3;
    pressure = outlet_pressure = 2.0e3;
    inlet_pressure = 2.0e3 + v * 1.0e-3 * porosity * (cells + 1) * dx / permeability;
  }
  // Steps of Dt to the end time, the first one too.
  void steps_of(double Dt, int steps) {
    DELTEN = DELTMX = Dt;
    TIMAX = steps * Dt;
  }

  std::string deck() const;
};

// One INCON group: the element, its pressure and, with tracers, its
// dissolved mass fractions (held amounts 0).
inline std::string incon_group(const std::string& name, double porosity, double pressure,
                               const std::vector<double>& XTR, char code) {
  char head[64];
  std::snprintf(head, sizeof head, "%-5s%10s%15.8E%2d %c", name.c_str(), "", porosity,
                static_cast<int>(XTR.size()), code);
  std::string s = std::string(head) + "\n" + e20(pressure) + "\n";
  if (XTR.empty()) return s;
  auto list = [&](bool held) {
    for (size_t k = 0; k < XTR.size(); ++k) {
      s += e20(held ? 0.0 : XTR[k]);
      if (k % 4 == 3 || k + 1 == XTR.size()) s += "\n";
    }
  };
  list(false);
  list(true);
  list(true);
  return s;
}

inline std::string ColumnDeck::deck() const {
  const int boundaries = (inlet.empty() ? 0 : 1) + (outlet.empty() ? 0 : 1);
  const int nel = cells + boundaries, ncon = cells - 1 + boundaries;
  char b[256];
  std::string d = "VORTAN/MIRTAL MEMORY ALLOCATION\n";
  std::snprintf(b, sizeof b, "%10d%10d 5\n%10d%10d\n%10d\n%10d\n", nel, ncon, dimension_sources,
                100, 5, dimension_tracers);
  d += b;
  d += title + "\n";
  d += "ROCKS\nSAND1    1" + e10(grain_density) + e10(porosity) + e10(permeability) +
       e10(permeability) + e10(permeability) + "\n";
  d += std::string(30, ' ') + e10(tortuosity) + std::string(20, ' ') + e10(pore_diameter) + "\n";
  d += "REFCO    0" + e10(reference_pressure) + "15.       1000.     1.E-3     1.E-20\n\n";
  std::snprintf(b, sizeof b, "%2d%2d%4d%4d%4d%s\n", NOITE, KDATA, MCYC, 0, MCYPR, MOP.c_str());
  d += std::string("PARAM\n") + b;
  d += e10(0.0) + e10(TIMAX) + e10(DELTEN) + e10(DELTMX) + "\n" + e10(RE1) + "\n" + e20(pressure) +
       "\n";
  d += tracr;
  // The coordinate of the column's direction.
  auto element = [&](const std::string& name, double volume, double s) {
    const double x = direction == 3 ? 0.0 : s, z = direction == 3 ? -s : 0.0;
    return name + std::string(10, ' ') + "SAND1" + e10(volume) + std::string(20, ' ') + e10(x) +
           e10(0.0) + e10(z) + "\n";
  };
  d += "ELEME\n";
  for (int i = 1; i <= cells; ++i) d += element(cell_name(i), area * dx, i * dx);
  if (!inlet.empty()) d += element(inlet, 0.0, 0.0);
  if (!outlet.empty()) d += element(outlet, 0.0, (cells + 1) * dx);
  d += "\nCONNE\n";
  auto connection = [&](const std::string& a, const std::string& c) {
    std::snprintf(b, sizeof b, "%s%s%15s%5d", a.c_str(), c.c_str(), "", direction);
    return std::string(b) + e10(dx / 2) + e10(dx / 2) + e10(area) +
           e10(direction == 3 ? 1.0 : 0.0) + "\n";
  };
  if (!inlet.empty()) d += connection(inlet, cell_name(1));
  for (int i = 1; i < cells; ++i) d += connection(cell_name(i), cell_name(i + 1));
  if (!outlet.empty()) d += connection(cell_name(cells), outlet);
  d += "\n" + gener + "INCON\n";
  if (!inlet.empty()) d += incon_group(inlet, porosity, inlet_pressure, inlet_XTR, inlet_code);
  if (!outlet.empty()) d += incon_group(outlet, porosity, outlet_pressure, outlet_XTR, outlet_code);
  d += "\nSTART\nENDCY\n";
  return d;
}

}  // namespace mirtal::deck_test
