// The unit vectors of the connections at their two element centres and the
// connection behind every neighbour entry.
#include <cmath>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "tracer/neighbour_files.h"
#include "tracer/neighbour_index.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'UNITV    1.00     15 January   1998',6X,"
    "'Calculate the unit vectors at the centers of the ','elements in a connection')");
const Format kOld("(' FILE *UNVEC* EXISTS --- OPEN AS AN OLD FILE')");
const Format kNew("(' FILE *UNVEC* DOES NOT EXIST --- OPEN AS A NEW FILE')");
const Format kVector("(4(E20.13))");

// The first qualifying connection of every pair of elements, whichever its
// orientation: built once, so that finding the connection of a neighbour
// entry costs one probe instead of a scan of all connections.
class PairIndex {
 public:
  explicit PairIndex(int64_t pairs) {
    int bits = 4;
    while ((int64_t{1} << bits) < 2 * pairs) ++bits;
    const size_t slots = size_t{1} << bits;
    keys_.assign(slots, 0);
    values_.assign(slots, 0);
    mask_ = slots - 1;
    shift_ = 64 - bits;
  }
  // Keeps the connection given first for the pair.
  void add(int a, int b, int connection) {
    const uint64_t k = key(a, b);
    uint64_t s = slot(k);
    while (keys_[s] != 0) {
      if (keys_[s] == k) return;
      s = (s + 1) & mask_;
    }
    keys_[s] = k;
    values_[s] = connection;
  }
  // 0 when no connection joins the pair.
  int find(int a, int b) const {
    const uint64_t k = key(a, b);
    for (uint64_t s = slot(k); keys_[s] != 0; s = (s + 1) & mask_)
      if (keys_[s] == k) return values_[s];
    return 0;
  }

 private:
  // Element numbers start at 1, so no pair has the key 0 of an empty slot.
  static uint64_t key(int a, int b) {
    const uint32_t lo = static_cast<uint32_t>(a < b ? a : b);
    const uint32_t hi = static_cast<uint32_t>(a < b ? b : a);
    return (uint64_t{lo} << 32) | hi;
  }
  // Fibonacci hashing: the high bits of the product spread neighbouring pairs.
  uint64_t slot(uint64_t k) const { return (k * 0x9E3779B97F4A7C15ull) >> shift_; }

  std::vector<uint64_t> keys_;
  std::vector<int> values_;
  uint64_t mask_ = 0;
  int shift_ = 60;
};

// (c(from) - c(to)) / |c(from) - c(to)| over the active directions, into
// row j of `unv`; a zero distance gives a zero vector.
void store_unit_vector(RunState& rs, Array2<double>& unv, int64_t j, int from, int to) {
  const int nd = rs.n.NACTDI;
  double d[3] = {0.0, 0.0, 0.0};
  double sum = 0.0;
  for (int k = 1; k <= nd; ++k) {
    const int x = active_direction(rs, k);
    d[k - 1] = rs.elem.COORD(from, x) - rs.elem.COORD(to, x);
    sum += d[k - 1] * d[k - 1];
  }
  const double norm = std::sqrt(sum);
  for (int k = 1; k <= nd; ++k) unv(j, k) = norm > 0.0 ? d[k - 1] / norm : 0.0;
}

void compute_vectors(RunState& rs) {
  ConnectionTable& c = rs.conn;
  const int NEL = rs.n.NEL;
  c.UNV1.fill(0.0);
  c.UNV2.fill(0.0);

  int64_t pairs = 0;
  for (int64_t j = 1; j <= rs.n.NCON; ++j) pairs += takes_part(rs, j) ? 1 : 0;
  PairIndex first = [&] {
    try {
      return PairIndex(pairs);
    } catch (const std::bad_alloc&) {
      throw RunStop{1, "UNITV: no memory for the pair index of " + std::to_string(pairs) +
                           " connections"};
    }
  }();
  for (int64_t j = 1; j <= rs.n.NCON; ++j)
    if (takes_part(rs, j)) first.add(c.IEL1(j), c.IEL2(j), static_cast<int>(j));

  for (int i = 1; i <= NEL; ++i) {
    c.IUNV(c.NBRPTR(i)) = 0;
    for (int64_t k = c.NBRPTR(i) + 1; k < c.NBRPTR(i + 1); ++k) {
      const int b = c.NBRLST(k);
      const int j = first.find(i, b);
      c.IUNV(k) = j;
      if (j == 0) continue;
      if (c.IEL1(j) == i)
        store_unit_vector(rs, c.UNV1, j, i, b);
      else
        store_unit_vector(rs, c.UNV2, j, i, b);
    }
  }
}

void write_vectors(RunState& rs) {
  RecordFile& f = rs.files.UNVEC;
  const ConnectionTable& c = rs.conn;
  const int nd = rs.n.NACTDI;
  double u[3];
  for (int64_t j = 1; j <= rs.n.NCON; ++j) {
    for (const Array2<double>* unv : {&c.UNV1, &c.UNV2}) {
      for (int k = 1; k <= nd; ++k) u[k - 1] = (*unv)(j, k);
      f.write(kVector, std::span<const double>(u, static_cast<size_t>(nd)));
    }
  }
  neighbour_files::write_list(f, c.IUNV, c.NBRPTR(rs.n.NEL + 1) - 1);
}

// A vector record has real fields (a point or an exponent); the integer
// records of the connection list have digits and signs only. This is how a
// file with more or fewer vector records than connections is told apart.
bool holds_reals(std::string_view record) {
  return record.find_first_of(".EeDd") != std::string_view::npos;
}

// Read into scratch and checked against the mesh and the neighbour index
// before anything is stored.
void read_vectors(RunState& rs) {
  using neighbour_files::misfit;
  RecordFile& f = rs.files.UNVEC;
  ConnectionTable& c = rs.conn;
  const int64_t NCON = rs.n.NCON;
  const int nd = rs.n.NACTDI;
  std::vector<double> unv(static_cast<size_t>(6 * NCON), 0.0);  // per connection UNV1, UNV2
  const std::string vectors = "the vectors of all " + std::to_string(NCON) + " connections";
  for (int64_t j = 1; j <= NCON; ++j) {
    for (int side = 0; side < 2; ++side) {
      const std::string_view record = neighbour_files::next_record(rs, f, "UNVEC", vectors);
      if (!holds_reals(record))
        misfit(rs, "UNVEC", "Record " + std::to_string(f.record_number()) +
                                " holds no vector: fewer vector records than connections.");
      neighbour_files::check_fields(rs, f, "UNVEC", record, 20, nd);
      double* u = &unv[static_cast<size_t>(6 * (j - 1) + 3 * side)];
      std::span<double> values(u, static_cast<size_t>(nd));
      read_record(record, neighbour_files::record_context(f), kVector, values);
    }
  }

  const int64_t n = c.NBRPTR(rs.n.NEL + 1) - 1;
  std::vector<int> iunv(static_cast<size_t>(n));
  std::string_view record;
  if (n > 0 && f.read_view(record)) {
    if (holds_reals(record))
      misfit(rs, "UNVEC", "Record " + std::to_string(f.record_number()) +
                              " holds reals: more vector records than connections.");
    f.backspace();
  }
  neighbour_files::read_list(rs, f, "UNVEC", iunv.data(), n,
                             "the connection of every neighbour entry");
  for (int64_t k = 1; k <= n; ++k) {
    const int j = iunv[static_cast<size_t>(k - 1)];
    if (j < 0 || j > NCON)
      misfit(rs, "UNVEC", "Neighbour entry " + std::to_string(k) + " names connection " +
                              std::to_string(j) + "; connections are 0 to " +
                              std::to_string(NCON) + ".");
  }
  if (f.read_view(record)) misfit(rs, "UNVEC", "It holds more records than the mesh needs.");

  c.UNV1.fill(0.0);
  c.UNV2.fill(0.0);
  for (int64_t j = 1; j <= NCON; ++j) {
    for (int k = 1; k <= nd; ++k) {
      c.UNV1(j, k) = unv[static_cast<size_t>(6 * (j - 1) + k - 1)];
      c.UNV2(j, k) = unv[static_cast<size_t>(6 * (j - 1) + 3 + k - 1)];
    }
  }
  for (int64_t k = 1; k <= n; ++k) c.IUNV(k) = iunv[static_cast<size_t>(k - 1)];
}

}  // namespace

void UNITV(RunState& rs) {
  rs.version("UNITV", kVersion);
  if (neighbour_files::open(rs, rs.files.UNVEC, "UNVEC", kOld, kNew) && rs.par.MOP(23) == 9) {
    read_vectors(rs);
    return;
  }
  compute_vectors(rs);
  write_vectors(rs);
}

}  // namespace mirtal
