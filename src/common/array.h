// Tables indexed as the program indexes them: from 1 by default, from any
// lower bound where a table says so (the Laplace index runs from 0 or -1).
// Storage is calloc'ed: zero-filled, and a size the machine cannot give is a
// failed allocation (allocate() returns false), never an overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

namespace mirtal {

[[noreturn]] void index_out_of_range(const char* what, int64_t i, int64_t lo, int64_t hi);

#ifdef MIRTAL_CHECK_BOUNDS
#define MIRTAL_BOUND(what, i, lo, hi) \
  do { if ((i) < (lo) || (i) > (hi)) ::mirtal::index_out_of_range(what, i, lo, hi); } while (0)
#else
#define MIRTAL_BOUND(what, i, lo, hi) do { } while (0)
#endif

// n1 * n2 * ... in 64 bits; false when a factor is negative or the product overflows.
bool checked_product(int64_t& out, std::initializer_list<int64_t> factors);

namespace detail {
// Owns a zero-filled block of n values; n < 1 gives an empty block.
template <class T>
class Block {
  static_assert(std::is_trivially_copyable_v<T>, "tables hold plain values");
 public:
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  Block(Block&& o) noexcept : p_(std::exchange(o.p_, nullptr)), n_(std::exchange(o.n_, 0)) {}
  Block& operator=(Block&& o) noexcept {
    if (this != &o) { std::free(p_); p_ = std::exchange(o.p_, nullptr); n_ = std::exchange(o.n_, 0); }
    return *this;
  }
  ~Block() { std::free(p_); }

  bool allocate(int64_t n) {
    std::free(p_);
    p_ = nullptr;
    n_ = 0;
    if (n < 1) return true;
    if (static_cast<uint64_t>(n) > SIZE_MAX / sizeof(T)) return false;
    p_ = static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
    if (!p_) return false;
    n_ = n;
    return true;
  }
  T* data() { return p_; }
  const T* data() const { return p_; }
  int64_t size() const { return n_; }
  void fill(const T& v) { for (int64_t i = 0; i < n_; ++i) p_[i] = v; }

 private:
  T* p_ = nullptr;
  int64_t n_ = 0;
};
}  // namespace detail

template <class T>
class Array1 {
 public:
  bool allocate(int64_t n, int64_t lo = 1) {
    lo_ = lo;
    return b_.allocate(n);
  }
  T& operator()(int64_t i) {
    MIRTAL_BOUND("table index", i, lo_, hi());
    return b_.data()[i - lo_];
  }
  const T& operator()(int64_t i) const {
    MIRTAL_BOUND("table index", i, lo_, hi());
    return b_.data()[i - lo_];
  }
  int64_t size() const { return b_.size(); }
  int64_t lo() const { return lo_; }
  int64_t hi() const { return lo_ + b_.size() - 1; }
  T* data() { return b_.data(); }
  const T* data() const { return b_.data(); }
  T* begin() { return b_.data(); }
  T* end() { return b_.data() + b_.size(); }
  const T* begin() const { return b_.data(); }
  const T* end() const { return b_.data() + b_.size(); }
  void fill(const T& v) { b_.fill(v); }

 private:
  detail::Block<T> b_;
  int64_t lo_ = 1;
};

// A 1-based view of n consecutive values owned elsewhere (a table, a column
// of one, a solver's work array). Index checks as for the tables.
template <class T>
class Vec {
 public:
  Vec() = default;
  Vec(T* first, int64_t n) : p_(first), n_(n) {}
  // A read-only view from a writable one.
  template <class U, class = std::enable_if_t<std::is_same_v<const U, T>>>
  Vec(const Vec<U>& o) : p_(o.data()), n_(o.size()) {}
  T& operator()(int64_t i) const {
    MIRTAL_BOUND("solver array index", i, 1, n_);
    return p_[i - 1];
  }
  int64_t size() const { return n_; }
  T* data() const { return p_; }
  // Values k+1 .. k+n of this view as a view of their own.
  Vec part(int64_t k, int64_t n) const {
    MIRTAL_BOUND("solver array part start", k, 0, n_);
    MIRTAL_BOUND("solver array part end", k + n, k, n_);
    return Vec(p_ + k, n);
  }
  // Column c (1-based) of n values.
  Vec column(int c, int64_t n) const { return part((c - 1) * n, n); }

 private:
  T* p_ = nullptr;
  int64_t n_ = 0;
};

template <class T>
Vec<T> vec(Array1<T>& a) {
  return Vec<T>(a.data(), a.size());
}
// The first n values of a table.
template <class T>
Vec<T> vec(Array1<T>& a, int64_t n) {
  MIRTAL_BOUND("solver table length", n, 0, a.size());
  return Vec<T>(a.data(), n);
}

// Two indices, the first running fastest (the storage order of the program's tables).
template <class T>
class Array2 {
 public:
  bool allocate(int64_t n1, int64_t n2, int64_t lo1 = 1, int64_t lo2 = 1) {
    int64_t n = 0;
    n1_ = n2_ = 0;
    lo1_ = lo1;
    lo2_ = lo2;
    if (n1 < 1 || n2 < 1) return b_.allocate(0);
    if (!checked_product(n, {n1, n2}) || !b_.allocate(n)) return false;
    n1_ = n1;
    n2_ = n2;
    return true;
  }
  T& operator()(int64_t i, int64_t j) { return b_.data()[offset(i, j)]; }
  const T& operator()(int64_t i, int64_t j) const { return b_.data()[offset(i, j)]; }
  int64_t size() const { return b_.size(); }
  int64_t extent1() const { return n1_; }
  int64_t extent2() const { return n2_; }
  int64_t lo1() const { return lo1_; }
  int64_t lo2() const { return lo2_; }
  T* data() { return b_.data(); }
  const T* data() const { return b_.data(); }
  void fill(const T& v) { b_.fill(v); }

 private:
  int64_t offset(int64_t i, int64_t j) const {
    MIRTAL_BOUND("first table index", i, lo1_, lo1_ + n1_ - 1);
    MIRTAL_BOUND("second table index", j, lo2_, lo2_ + n2_ - 1);
    return (i - lo1_) + n1_ * (j - lo2_);
  }
  detail::Block<T> b_;
  int64_t n1_ = 0, n2_ = 0, lo1_ = 1, lo2_ = 1;
};

template <class T>
class Array3 {
 public:
  bool allocate(int64_t n1, int64_t n2, int64_t n3, int64_t lo3 = 1) {
    int64_t n = 0;
    n1_ = n2_ = n3_ = 0;
    lo3_ = lo3;
    if (n1 < 1 || n2 < 1 || n3 < 1) return b_.allocate(0);
    if (!checked_product(n, {n1, n2, n3}) || !b_.allocate(n)) return false;
    n1_ = n1;
    n2_ = n2;
    n3_ = n3;
    return true;
  }
  T& operator()(int64_t i, int64_t j, int64_t k) { return b_.data()[offset(i, j, k)]; }
  const T& operator()(int64_t i, int64_t j, int64_t k) const { return b_.data()[offset(i, j, k)]; }
  int64_t size() const { return b_.size(); }
  int64_t extent1() const { return n1_; }
  int64_t extent2() const { return n2_; }
  int64_t extent3() const { return n3_; }
  T* data() { return b_.data(); }
  void fill(const T& v) { b_.fill(v); }

 private:
  int64_t offset(int64_t i, int64_t j, int64_t k) const {
    MIRTAL_BOUND("first table index", i, 1, n1_);
    MIRTAL_BOUND("second table index", j, 1, n2_);
    MIRTAL_BOUND("third table index", k, lo3_, lo3_ + n3_ - 1);
    return (i - 1) + n1_ * ((j - 1) + n2_ * (k - lo3_));
  }
  detail::Block<T> b_;
  int64_t n1_ = 0, n2_ = 0, n3_ = 0, lo3_ = 1;
};

// Fixed-width character table (element names, rock names, one-letter flags):
// n entries of exactly `width` bytes, blank-filled.
class CharTable {
 public:
  bool allocate(int64_t n, int width) {
    width_ = width;
    n_ = 0;
    int64_t bytes = 0;
    if (n < 1) return b_.allocate(0);
    if (!checked_product(bytes, {n, width}) || !b_.allocate(bytes)) return false;
    std::memset(b_.data(), ' ', static_cast<size_t>(bytes));
    n_ = n;
    return true;
  }
  std::string_view operator()(int64_t i) const {
    MIRTAL_BOUND("name table index", i, 1, n_);
    return {b_.data() + (i - 1) * width_, static_cast<size_t>(width_)};
  }
  // Stores the first `width` bytes of s, blank-padded.
  void set(int64_t i, std::string_view s) {
    MIRTAL_BOUND("name table index", i, 1, n_);
    char* p = b_.data() + (i - 1) * width_;
    size_t k = s.size() < static_cast<size_t>(width_) ? s.size() : static_cast<size_t>(width_);
    std::memcpy(p, s.data(), k);
    std::memset(p + k, ' ', static_cast<size_t>(width_) - k);
  }
  int width() const { return width_; }
  int64_t size() const { return n_; }
  void fill(std::string_view s) { for (int64_t i = 1; i <= n_; ++i) set(i, s); }

 private:
  detail::Block<char> b_;
  int64_t n_ = 0;
  int width_ = 0;
};

// A fixed list of N values indexed 1..N (MOP, DEP, DTLIST, TPRINT, ...).
template <class T, int N>
struct FixedArray {
  T v[N] = {};
  T& operator()(int64_t i) {
    MIRTAL_BOUND("list index", i, 1, N);
    return v[i - 1];
  }
  const T& operator()(int64_t i) const {
    MIRTAL_BOUND("list index", i, 1, N);
    return v[i - 1];
  }
  static constexpr int size() { return N; }
  T* begin() { return v; }
  T* end() { return v + N; }
  const T* begin() const { return v; }
  const T* end() const { return v + N; }
};

}  // namespace mirtal
