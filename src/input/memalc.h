// The two allocation stages: the tables sized from the dimension records at
// the top of the deck (MEMALC), and the triads, solver work arrays and
// Laplace arrays sized from the choices of the deck (MEMAL2). Every
// allocation is logged on ALLOC under its POINT number.
#pragma once

#include <cstdint>

#include "common/array.h"
#include "common/run_state.h"

namespace mirtal {

// Opens ALLOC, reads the allocation header and the four dimension records
// from rs.files.in, sets rs.dims and creates every table, logging POINTs 1
// to 142. A wrong header or a failed POINT stops the run (RunStop{1}).
void MEMALC(RunState& rs);

// Sizes and creates CO, RWORK, IRN, ICN, IWORK and the Laplace arrays from
// MOP(21), LPLACE, LPTYPE and NITR, logging POINTs 143 to 155 on ALLOC.
void MEMAL2(RunState& rs);

// Table creation within the memory the machine can back (rs.dims.table_limit):
// false, and an empty table, when the size overflows, exceeds what is left,
// or the allocation itself fails. An extent below 1 gives an empty table.
template <class T>
bool make_table(RunState& rs, Array1<T>& a, int64_t n, int64_t lo = 1);
template <class T>
bool make_table(RunState& rs, Array2<T>& a, int64_t n1, int64_t n2, int64_t lo1 = 1,
                int64_t lo2 = 1);
template <class T>
bool make_table(RunState& rs, Array3<T>& a, int64_t n1, int64_t n2, int64_t n3, int64_t lo3 = 1);
bool make_table(RunState& rs, CharTable& a, int64_t n, int width);

// Writes the success line of `point` to ALLOC.
void log_allocation(RunState& rs, int point);
// Writes the allocation-failure banner of `point` to ALLOC and stops the run.
[[noreturn]] void allocation_failed(RunState& rs, int point);

// ---------------------------------------------------------------------------

namespace detail {
// Reserves `count` values of `size` bytes each from the run's table budget.
bool reserve_table_bytes(RunState& rs, int64_t count, int64_t size);
void release_table_bytes(RunState& rs, int64_t count, int64_t size);
}  // namespace detail

template <class T>
bool make_table(RunState& rs, Array1<T>& a, int64_t n, int64_t lo) {
  a.allocate(0, lo);
  if (n < 1) return true;
  if (!detail::reserve_table_bytes(rs, n, sizeof(T))) return false;
  if (a.allocate(n, lo)) return true;
  detail::release_table_bytes(rs, n, sizeof(T));
  return false;
}

template <class T>
bool make_table(RunState& rs, Array2<T>& a, int64_t n1, int64_t n2, int64_t lo1, int64_t lo2) {
  a.allocate(0, 0, lo1, lo2);
  if (n1 < 1 || n2 < 1) return true;
  int64_t n = 0;
  if (!checked_product(n, {n1, n2}) || !detail::reserve_table_bytes(rs, n, sizeof(T))) return false;
  if (a.allocate(n1, n2, lo1, lo2)) return true;
  detail::release_table_bytes(rs, n, sizeof(T));
  return false;
}

template <class T>
bool make_table(RunState& rs, Array3<T>& a, int64_t n1, int64_t n2, int64_t n3, int64_t lo3) {
  a.allocate(0, 0, 0, lo3);
  if (n1 < 1 || n2 < 1 || n3 < 1) return true;
  int64_t n = 0;
  if (!checked_product(n, {n1, n2, n3}) || !detail::reserve_table_bytes(rs, n, sizeof(T)))
    return false;
  if (a.allocate(n1, n2, n3, lo3)) return true;
  detail::release_table_bytes(rs, n, sizeof(T));
  return false;
}

}  // namespace mirtal
