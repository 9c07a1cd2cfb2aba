// Formatted input: fields cut from fixed columns, the Fortran reading rules
// (blanks, implied decimal point, scale factor, padding) around
// std::from_chars, and errors that say where and what.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "common/record.h"
#include "common/record_impl.h"

namespace mirtal::detail {
namespace {

enum class Parse { Ok, Bad, Range };

inline char field_char(std::string_view f, int i) {
  return static_cast<size_t>(i) < f.size() ? f[static_cast<size_t>(i)] : ' ';
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Columns [i, w) of the field are all blank.
bool blank_from(std::string_view f, int i, int w) {
  for (; i < w; ++i)
    if (field_char(f, i) != ' ') return false;
  return true;
}

// Iw: blanks ignored (zeros under BZ), an optional sign, digits; a blank
// field is 0.
Parse parse_int(std::string_view f, int w, bool bz, int64_t& out) {
  bool neg = false, sign = false, any = false;
  uint64_t v = 0;
  const uint64_t lim = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  bool over = false;
  for (int i = 0; i < w; ++i) {
    char c = field_char(f, i);
    if (c == ' ') {
      // leading blanks never count; later ones are zeros under BZ
      if (!bz || (!sign && !any)) continue;
      c = '0';
    }
    if (c == '+' || c == '-') {
      if (sign || any) return Parse::Bad;
      sign = true;
      neg = c == '-';
      continue;
    }
    if (!is_digit(c)) return Parse::Bad;
    any = true;
    if (!over) {
      v = v * 10 + static_cast<uint64_t>(c - '0');
      if (v > lim) over = true;
    }
  }
  if (!any) {
    if (sign) return Parse::Bad;
    out = 0;
    return Parse::Ok;
  }
  if (over || (!neg && v == lim)) return Parse::Range;
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return Parse::Ok;
}

bool equal_nocase(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((a[i] | 0x20) != b[i]) return false;
  return true;
}

// NaN and Infinity, as gfortran accepts them: blanks around, none inside.
bool parse_special(std::string_view f, double& out) {
  size_t b = f.find_first_not_of(' ');
  if (b == std::string_view::npos) return false;
  size_t e = f.find_last_not_of(' ');
  std::string_view t = f.substr(b, e - b + 1);
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  if (equal_nocase(t, "nan")) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (equal_nocase(t, "inf") || equal_nocase(t, "infinity")) {
    out = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  return false;
}

// Fw.d, Ew.d, Dw.d, Gw.d on input. Without a decimal point the last d
// digits are the fraction; an exponent is E, D or Q with an optional sign, or
// a sign alone; kP divides by 10^k when there is no exponent.
Parse parse_real(std::string_view f, int w, int d, int k, bool bz, double& out) {
  // The common case, a number with its point and no blanks inside, goes to
  // from_chars as it stands; anything else takes the general path below.
  if (!bz) {
    size_t b = f.find_first_not_of(' ');
    if (b != std::string_view::npos && f[b] != '+') {
      size_t e = f.find_last_not_of(' ') + 1;
      std::string_view t = f.substr(b, e - b);
      if (t.find('.') != std::string_view::npos && (k == 0 || t.find_first_of("eE") != std::string_view::npos)) {
        double v;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size()) {
          out = v;
          return Parse::Ok;
        }
      }
    }
  }
  enum { Start, Mant, ExpSign, ExpDigits } st = Start;
  char digs[300];
  int nd = 0;
  int frac = 0;
  bool point = false, neg = false, any = false, have_exp = false, exp_digit = false, eneg = false;
  int ex = 0;
  for (int i = 0; i < w; ++i) {
    char c = field_char(f, i);
    bool blank = c == ' ';
    if (blank) {
      if (!bz || st == Start) continue;
      // under BZ, as in gfortran, blanks right after an exponent letter are
      // skipped, and a letter followed by blanks alone has no exponent
      if (st == ExpSign) {
        if (blank_from(f, i + 1, w)) return Parse::Bad;
        continue;
      }
      c = '0';
    }
    switch (st) {
      case Start:
        st = Mant;
        if (c == '+' || c == '-') {
          neg = c == '-';
          continue;
        }
        [[fallthrough]];
      case Mant:
        if (is_digit(c)) {
          any = any || !blank;  // zeros made of blanks do not sign a zero
          if (point) ++frac;
          if (nd > 0 || c != '0') digs[nd++] = c;
        } else if (c == '.') {
          if (point) return Parse::Bad;
          point = true;
        } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
          have_exp = true;
          st = ExpSign;
        } else if (c == '+' || c == '-') {
          have_exp = true;
          eneg = c == '-';
          st = ExpDigits;
        } else {
          return parse_special(f, out) ? Parse::Ok : Parse::Bad;
        }
        break;
      case ExpSign:
        if (c == '+' || c == '-') {
          eneg = c == '-';
          st = ExpDigits;
          break;
        }
        [[fallthrough]];
      case ExpDigits:
        if (!is_digit(c)) return Parse::Bad;
        st = ExpDigits;
        exp_digit = true;
        if (ex < 1000000) ex = ex * 10 + (c - '0');
        break;
    }
  }
  if (have_exp && !exp_digit) return Parse::Bad;
  // gfortran takes exponents (less d without a point) of up to four digits
  if (have_exp && std::abs((eneg ? -ex : ex) - (point ? 0 : d)) > 9999) return Parse::Bad;
  if (nd == 0) {
    // no significant digit: a zero, signed as gfortran signs it
    out = (neg && (any || point || have_exp)) ? -0.0 : 0.0;
    return Parse::Ok;
  }
  int scale = (eneg ? -ex : ex) - (point ? frac : d) - (have_exp ? 0 : k);
  char buf[340];
  std::memcpy(buf, digs, static_cast<size_t>(nd));
  char* p = buf + nd;
  *p++ = 'e';
  p = std::to_chars(p, buf + sizeof buf, scale).ptr;
  double v = 0.0;
  auto r = std::from_chars(buf, p, v);
  if (r.ec == std::errc::result_out_of_range) {
    v = nd + scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc()) {
    return Parse::Bad;
  }
  out = neg ? -v : v;
  return Parse::Ok;
}

std::string descriptor_text(const Node& n) {
  static const char* const names[] = {"A", "I", "F", "E", "D", "G"};
  std::string s = names[static_cast<int>(n.op)];
  if (n.w >= 0) s += std::to_string(n.w);
  if (n.op != Op::A && n.d >= 0) s += "." + std::to_string(n.d);
  if (n.e >= 0) s += "E" + std::to_string(n.e);
  return s;
}

// Where the reader takes its records from.
struct FileSource {
  RecordFile& f;
  bool next(std::string_view& rec) { return f.read_view(rec); }
  std::string where() const { return f.name() + ", record " + std::to_string(f.record_number()); }
  std::string file() const { return f.name(); }
  int64_t after() const { return f.record_number() + 1; }
};

struct TextSource {
  std::string_view rec;
  std::string_view context;
  bool used = false;
  bool next(std::string_view& r) {
    if (used) return false;
    used = true;
    r = rec;
    return true;
  }
  std::string where() const { return std::string(context); }
  std::string file() const { return std::string(context); }
  int64_t after() const { return 0; }
};

template <class Source>
class Reader {
 public:
  Reader(const FormatProgram& p, std::span<const InItem> items, Source& src)
      : p_(p), items_(items), src_(src) {}

  bool run(bool end_ok) {
    if (!src_.next(rec_)) {
      if (end_ok) return false;
      end_error();
    }
    FormatCursor cur(p_);
    size_t next = 0;
    for (;;) {
      const Node& n = cur.next();
      if (is_data(n.op)) {
        if (next == items_.size()) return true;
        take(n, items_[next], next);
        ++next;
        continue;
      }
      switch (n.op) {
        case Op::Lit:
          // a literal in an input layout skips its columns
          pos_ += static_cast<size_t>(n.len);
          break;
        case Op::X:
        case Op::TR:
          pos_ += static_cast<size_t>(n.n);
          break;
        case Op::TL:
          pos_ = pos_ > static_cast<size_t>(n.n) ? pos_ - static_cast<size_t>(n.n) : 0;
          break;
        case Op::T:
          pos_ = static_cast<size_t>(n.n - 1);
          break;
        case Op::Slash:
          for (int j = 0; j < n.repeat; ++j) advance();
          break;
        case Op::Colon:
          if (next == items_.size()) return true;
          break;
        case Op::P:
          k_ = n.n;
          break;
        case Op::BN:
          bz_ = false;
          break;
        case Op::BZ:
          bz_ = true;
          break;
        case Op::End:
          if (next == items_.size()) return true;
          if (!p_.data_after_revert)
            throw std::invalid_argument("layout \"" + p_.text +
                                        "\": items left but no descriptor to take them");
          advance();
          cur.revert();
          break;
        default:
          break;
      }
    }
  }

 private:
  void advance() {
    if (!src_.next(rec_)) end_error();
    pos_ = 0;
  }

  [[noreturn]] void end_error() {
    if (src_.after() > 0)
      throw RunStop{2, "error reading " + src_.file() + ", record " + std::to_string(src_.after()) +
                           ": end of file where the layout " + p_.text + " needs a record"};
    throw RunStop{2, "error reading " + src_.file() + ": the layout " + p_.text +
                         " needs more than this one record"};
  }

  // The columns of a field of width w at the current position: the part
  // inside the record (the rest reads as blanks).
  std::string_view field(int w) const {
    if (pos_ >= rec_.size()) return {};
    return rec_.substr(pos_, static_cast<size_t>(w));
  }

  [[noreturn]] void field_error(const Node& n, int w, const std::string& expected) {
    std::string_view f = field(w);
    throw RunStop{2, "error reading " + src_.where() + ", columns " + std::to_string(pos_ + 1) + "-" +
                         std::to_string(pos_ + static_cast<size_t>(w)) + ": expected " + expected +
                         " (" + descriptor_text(n) + "), found \"" + std::string(f) + "\""};
  }

  void take_int(const Node& n, const InItem& it) {
    int64_t v = 0;
    Parse r = parse_int(field(n.w), n.w, bz_, v);
    bool i32 = it.kind == InItem::Kind::Int32;
    if (r == Parse::Ok && i32 && (v < INT32_MIN || v > INT32_MAX)) r = Parse::Range;
    if (r == Parse::Bad) field_error(n, n.w, "an integer");
    if (r == Parse::Range)
      field_error(n, n.w,
                  i32 ? "an integer from -2147483648 to 2147483647"
                      : "an integer from -9223372036854775808 to 9223372036854775807");
    if (i32)
      *static_cast<int*>(it.p) = static_cast<int>(v);
    else
      *static_cast<int64_t*>(it.p) = v;
    pos_ += static_cast<size_t>(n.w);
  }

  void take_text(const Node& n, const InItem& it) {
    using K = InItem::Kind;
    int w = n.w;
    if (it.kind == K::Text) {
      auto& s = *static_cast<std::string*>(it.p);
      if (w < 0) {
        // A without a width into a string of no fixed length: the rest of the record
        s.assign(pos_ < rec_.size() ? rec_.substr(pos_) : std::string_view());
        pos_ = pos_ < rec_.size() ? rec_.size() : pos_;
        return;
      }
      std::string_view f = field(w);
      s.assign(f);
      s.append(static_cast<size_t>(w) - f.size(), ' ');
    } else if (it.kind == K::FixedText) {
      auto& s = *static_cast<std::string*>(it.p);
      int len = it.len;
      if (w < 0) w = len;
      std::string_view f = field(w);
      s.clear();
      if (w >= len) {
        // the rightmost len characters of the field
        for (int i = w - len; i < w; ++i) s.push_back(field_char(f, i));
      } else {
        s.assign(f);
        s.append(static_cast<size_t>(len) - f.size(), ' ');
      }
    } else {
      if (w < 0) w = 1;
      *static_cast<char*>(it.p) = field_char(field(w), w - 1);
    }
    pos_ += static_cast<size_t>(w);
  }

  void take(const Node& n, const InItem& it, size_t index) {
    using K = InItem::Kind;
    bool text = it.kind == K::Text || it.kind == K::FixedText || it.kind == K::Char;
    bool integer = it.kind == K::Int32 || it.kind == K::Int64;
    switch (n.op) {
      case Op::A:
        if (!text) item_mismatch(p_, n, index, integer ? "integer" : "real");
        take_text(n, it);
        return;
      case Op::I:
        if (!integer) item_mismatch(p_, n, index, text ? "text" : "real");
        take_int(n, it);
        return;
      case Op::G:
        if (integer) {
          take_int(n, it);
          return;
        }
        if (text) {
          take_text(n, it);
          return;
        }
        [[fallthrough]];
      default: {
        if (it.kind != K::Real) item_mismatch(p_, n, index, text ? "text" : "integer");
        double v = 0.0;
        if (parse_real(field(n.w), n.w, n.d, k_, bz_, v) != Parse::Ok)
          field_error(n, n.w, "a real number");
        *static_cast<double*>(it.p) = v;
        pos_ += static_cast<size_t>(n.w);
        return;
      }
    }
  }

  const FormatProgram& p_;
  std::span<const InItem> items_;
  Source& src_;
  std::string_view rec_;
  size_t pos_ = 0;
  int k_ = 0;
  bool bz_ = false;
};

}  // namespace

std::vector<InItem>& in_scratch() {
  static thread_local std::vector<InItem> v;
  return v;
}

bool read_items(RecordFile& f, const Format& fmt, std::span<const InItem> items, bool end_ok) {
  FileSource src{f};
  return Reader<FileSource>(fmt.program(), items, src).run(end_ok);
}

void read_items_text(std::string_view record, std::string_view context, const Format& fmt,
                     std::span<const InItem> items) {
  TextSource src{record, context};
  Reader<TextSource>(fmt.program(), items, src).run(false);
}

}  // namespace mirtal::detail
