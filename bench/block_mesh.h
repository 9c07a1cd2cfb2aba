// What the whole-run benchmarks share: element names from a running number
// and the 3-D block of 20 cells between two faces of boundary elements.
#pragma once

#include "element_names.h"

namespace mirtal::bench {

// nx x ny x nz active cells (nx along the flow), then the boundary faces at
// x = 0 and x = nx, one boundary element per line of cells.
struct Block {
  int nx = 20, ny, nz;
  long active() const { return long(nx) * ny * nz; }
  long boundary() const { return 2L * ny * nz; }
  long connections() const {
    return long(nx - 1) * ny * nz + long(nx) * (ny - 1) * nz + long(nx) * ny * (nz - 1) +
           boundary();
  }
  long id(int x, int y, int z) const { return x + long(nx) * (y + long(ny) * z); }  // 0-based
  long left(int y, int z) const { return active() + y + long(ny) * z; }
  long right(int y, int z) const { return active() + long(ny) * nz + y + long(ny) * z; }
  // conn(first, second, direction code) for every connection, in the order
  // of the MESH files of the benchmarks.
  template <class F>
  void for_each_connection(F&& conn) const {
    for (int z = 0; z < nz; ++z)
      for (int y = 0; y < ny; ++y) {
        conn(left(y, z), id(0, y, z), 1);
        for (int x = 0; x < nx; ++x) {
          if (x + 1 < nx) conn(id(x, y, z), id(x + 1, y, z), 1);
          if (y + 1 < ny) conn(id(x, y, z), id(x, y + 1, z), 2);
          if (z + 1 < nz) conn(id(x, y, z), id(x, y, z + 1), 3);
        }
        conn(id(nx - 1, y, z), right(y, z), 1);
      }
  }
};

// The blocks of about 10^4, 10^5 and 10^6 active elements, and a small one
// that warms up a run.
inline constexpr Block kSizes[] = {{20, 22, 23}, {20, 70, 71}, {20, 224, 224}};
inline constexpr Block kWarmUp = {20, 5, 5};

}  // namespace mirtal::bench
