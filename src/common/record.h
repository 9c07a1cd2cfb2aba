// The record layer: Fortran-style layouts, parsed once, driving formatted
// writes and reads of fixed-column text records, and record files with
// Fortran sequential-file semantics.
//
//   static const Format kCount("(/,' MESH HAS',I7,' ELEMENTS')");
//   rs.files.out.write(kCount, rs.n.NEL);
//   rs.files.in.read(kKeyword, label, marker);
//
// Descriptors: Aw, Iw[.m], Fw.d, Ew.d[Ee], Dw.d, Gw.d[Ee], kP, nX, Tn, TLn,
// TRn, '/', ':', BN, BZ, 'literal' or "literal", repeat counts, nested groups
// and reversion to the last top-level group. Output and input follow
// gfortran's runtime where the program's own layouts leave a detail open
// (tests/oracle checks a table of cases against gfortran itself).
//
// Items: integers (any width), double, char, text (std::string,
// std::string_view, const char*), and ranges of them. Under G an integer is
// written and read as Iw, text as Aw. A as input: Aw into std::string takes
// the w columns (blank-padded past the record end), A without a width takes
// the rest of the record; FixedText and char follow Fortran's CHARACTER*len
// rule. An item that does not fit its descriptor (a real under I, text under
// E...) is a programming error: std::invalid_argument. Reading errors (text in
// a numeric field, an integer out of the range of its target, end of file
// where a record is needed) are RunStop{2, message}, the message naming the
// file, record, columns, what was expected and what was found.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mirtal {

// Thrown to main, which flushes every file, prints `message` (when not empty)
// on standard error and returns `status`: 0 normal end, 1 after a fatal
// banner or failed allocation, 2 for an error of the record layer.
struct RunStop {
  int status = 0;
  std::string message;
};

namespace detail {
struct FormatProgram;

struct OutItem {
  enum class Kind : uint8_t { Int, Real, Text };
  Kind kind;
  int64_t i = 0;
  double r = 0.0;
  std::string_view s;
};

struct InItem {
  enum class Kind : uint8_t { Int32, Int64, Real, Text, FixedText, Char };
  Kind kind;
  void* p;
  int len = 0;  // FixedText: the length of the character variable
};
}  // namespace detail

class Format {
 public:
  // `layout` is the whole parenthesised layout. A malformed layout is a
  // programming error: std::invalid_argument naming the position.
  explicit Format(std::string_view layout);
  const std::string& text() const;
  const detail::FormatProgram& program() const { return *prog_; }

 private:
  std::shared_ptr<const detail::FormatProgram> prog_;
};

// A character variable of fixed length for reads that follow Fortran's rule
// for Aw into CHARACTER*len (w >= len takes the rightmost len characters,
// w < len is padded with blanks on the right).
struct FixedText {
  std::string& s;
  int len;
};

class RecordFile;

namespace detail {
void write_items(RecordFile& f, const Format& fmt, std::span<const OutItem> items);
std::vector<std::string> format_items(const Format& fmt, std::span<const OutItem> items);
// Returns false only when end_ok and the file is at its end before the first record.
bool read_items(RecordFile& f, const Format& fmt, std::span<const InItem> items, bool end_ok);
void read_items_text(std::string_view record, std::string_view context, const Format& fmt,
                     std::span<const InItem> items);
void write_list_items(RecordFile& f, std::span<const OutItem> items);

std::vector<OutItem>& out_scratch();
std::vector<InItem>& in_scratch();

template <class T>
void add_out(std::vector<OutItem>& v, const T& a) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    static_assert(!std::is_same_v<U, bool>, "no logical items");
  } else if constexpr (std::is_same_v<U, char>) {
    v.push_back({OutItem::Kind::Text, 0, 0.0, std::string_view(&a, 1)});
  } else if constexpr (std::is_integral_v<U>) {
    v.push_back({OutItem::Kind::Int, static_cast<int64_t>(a), 0.0, {}});
  } else if constexpr (std::is_floating_point_v<U>) {
    v.push_back({OutItem::Kind::Real, 0, static_cast<double>(a), {}});
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    v.push_back({OutItem::Kind::Text, 0, 0.0, std::string_view(a)});
  } else {
    // Any contiguous range of numbers or strings (std::vector, std::span, std::array).
    for (const auto& e : a) add_out(v, e);
  }
}

template <class T>
void add_in(std::vector<InItem>& v, T& a) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, int>) {
    v.push_back({InItem::Kind::Int32, &a});
  } else if constexpr (std::is_same_v<U, int64_t> || std::is_same_v<U, long long>) {
    v.push_back({InItem::Kind::Int64, &a});
  } else if constexpr (std::is_same_v<U, double>) {
    v.push_back({InItem::Kind::Real, &a});
  } else if constexpr (std::is_same_v<U, std::string>) {
    v.push_back({InItem::Kind::Text, &a});
  } else if constexpr (std::is_same_v<U, char>) {
    v.push_back({InItem::Kind::Char, &a});
  } else if constexpr (std::is_same_v<U, FixedText>) {
    v.push_back({InItem::Kind::FixedText, &a.s, a.len});
  } else {
    // std::span<double>, std::span<int>, std::vector<...>: one item per element.
    for (auto& e : a) add_in(v, e);
  }
}
}  // namespace detail

// A sequential text file of records, opened by name in the working directory,
// or standard input / standard output. Fortran semantics: a write ends the
// file after the record written; a read that meets the end leaves the file
// after its end mark, so that a backspace then only steps back over the mark
// (and a write appends). Records end with "\n" (a "\r\n" end is read as
// one); a last record without a line end is still a record. Every
// open_stdin() (or open_stdout()) shares one buffered stream, read strictly
// forward: rewind is an error, a backspace can go back one record. Output is
// buffered until flush(), close() or destruction; flush() and writes report
// system errors as RunStop{2}. Using a file that is not open is RunStop{2}.
class RecordFile {
 public:
  RecordFile();
  ~RecordFile();
  RecordFile(RecordFile&&) noexcept;
  RecordFile& operator=(RecordFile&&) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  static bool exists(const std::string& path);
  void open_old(const std::string& path);  // must exist (else RunStop{2}); positioned at its start
  void open_new(const std::string& path);  // created empty (an existing file is emptied)
  void open_stdin();
  void open_stdout();
  // A file with its name for messages, e.g. an in-memory deck for tests: the
  // text (records separated by '\n') can be read, rewound, written...
  void open_text(std::string display_name, std::string_view text);
  bool is_open() const;
  const std::string& name() const;  // "standard input", "standard output" or the file name
  void close();

  // One record without its line end; false at the end of the file.
  bool read_line(std::string& record);
  // The same without a copy: the view stays valid until the next operation on the file.
  bool read_view(std::string_view& record);
  void write_line(std::string_view record);
  void rewind();
  void backspace();  // back over the last record read or written
  void end_file();   // the file ends at the current position
  // RunStop{2} naming the file and the cause when an old file could be opened
  // for reading only (nothing for a file not open); writes and end_file()
  // check the same.
  void check_writable() const;
  void flush();
  // Records before the current position (the number of the last record read or written).
  int64_t record_number() const;
  // The whole file as text (records each followed by '\n'); tests and small files.
  std::string contents();

  template <class... A>
  void write(const Format& f, const A&... a) {
    auto& v = detail::out_scratch();
    v.clear();
    (detail::add_out(v, a), ...);
    detail::write_items(*this, f, v);
  }
  // End of file is a record-layer error (RunStop{2}).
  template <class... A>
  void read(const Format& f, A&... a) {
    auto& v = detail::in_scratch();
    v.clear();
    (detail::add_in(v, a), ...);
    detail::read_items(*this, f, v, false);
  }
  // false, and nothing read, when the file is at its end.
  template <class... A>
  bool read_or_end(const Format& f, A&... a) {
    auto& v = detail::in_scratch();
    v.clear();
    (detail::add_in(v, a), ...);
    return detail::read_items(*this, f, v, true);
  }
  // One list-directed (free-format) output record, as gfortran writes it.
  template <class... A>
  void write_list(const A&... a) {
    auto& v = detail::out_scratch();
    v.clear();
    (detail::add_out(v, a), ...);
    detail::write_list_items(*this, v);
  }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The records a write would produce, without a file.
template <class... A>
std::vector<std::string> format_records(const Format& f, const A&... a) {
  std::vector<detail::OutItem> v;
  (detail::add_out(v, a), ...);
  return detail::format_items(f, v);
}
// A layout that yields one record.
template <class... A>
std::string format_record(const Format& f, const A&... a) {
  auto r = format_records(f, a...);
  return r.empty() ? std::string() : r.front();
}
// Reads one record held in memory (an internal file); `context` names it in messages.
template <class... A>
void read_record(std::string_view record, std::string_view context, const Format& f, A&... a) {
  std::vector<detail::InItem> v;
  (detail::add_in(v, a), ...);
  detail::read_items_text(record, context, f, v);
}

// Whether a field holds blanks only (an empty one does): the end, marker and
// default tests of the records look at this.
inline bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Text as a character variable of w characters holds it: cut to w, or
// blank-padded on the right (as an A field of w columns must be given it).
inline std::string fixed_width(std::string_view s, size_t w) {
  std::string t(s.substr(0, w));
  t.resize(w, ' ');
  return t;
}

}  // namespace mirtal
