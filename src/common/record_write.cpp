// Formatted output: the Fortran field rules around std::to_chars digits, and
// the walk of a layout that turns items into records.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "common/record.h"
#include "common/record_impl.h"

namespace mirtal::detail {
namespace {

// Room for every digit of the largest double in fixed notation plus the
// widest fraction a layout may ask for.
constexpr int kDigitsRoom = 400 + 2 * 256;

void stars(char* out, int w) { std::memset(out, '*', static_cast<size_t>(w)); }

// A number of len characters (sign included) right-justified in w columns:
// the leading blanks and the sign written, the position after them returned;
// nullptr, the field all asterisks, when it does not fit.
char* open_number(char* out, int w, int len, bool neg) {
  if (len > w) {
    stars(out, w);
    return nullptr;
  }
  std::memset(out, ' ', static_cast<size_t>(w - len));
  char* o = out + (w - len);
  if (neg) *o++ = '-';
  return o;
}

void right_justify(char* out, int w, const char* s, int n) {
  std::memset(out, ' ', static_cast<size_t>(w - n));
  std::memcpy(out + (w - n), s, static_cast<size_t>(n));
}

// NaN and Infinity as gfortran writes them: right-justified, the long form
// of Infinity when it fits, asterisks when even the short one does not.
void put_special(char* out, int w, double v) {
  if (std::isnan(v)) {
    if (w < 3)
      stars(out, w);
    else
      right_justify(out, w, "NaN", 3);
    return;
  }
  bool neg = std::signbit(v);
  if (neg) {
    if (w >= 9)
      right_justify(out, w, "-Infinity", 9);
    else if (w >= 4)
      right_justify(out, w, "-Inf", 4);
    else
      stars(out, w);
  } else {
    if (w >= 8)
      right_justify(out, w, "Infinity", 8);
    else if (w >= 3)
      right_justify(out, w, "Inf", 3);
    else
      stars(out, w);
  }
}

// Fw.d with scale factor k: the digits of |v| rounded at 10^-(d+k), the
// point then moved k places; the zero before the point is dropped when the
// field is too tight for it (never when d is 0).
void put_fixed(char* out, int w, int d, int k, double v) {
  int prec = d + k;
  if (w < 1 || prec < 0) {
    stars(out, w);
    return;
  }
  char buf[kDigitsRoom];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, prec);
  if (r.ec != std::errc()) {
    stars(out, w);
    return;
  }
  const char* p = buf;
  const char* end = r.ptr;
  const char* dot = static_cast<const char*>(std::memchr(p, '.', static_cast<size_t>(end - p)));
  // integer digits [p, ie), fraction digits [fb, end)
  const char* ie = dot ? dot : end;
  const char* fb = dot ? dot + 1 : end;
  char ip[kDigitsRoom];
  int ni = 0;
  char fp[kDigitsRoom];
  int nf = 0;
  for (const char* q = p; q < ie; ++q) ip[ni++] = *q;
  if (k >= 0) {
    for (int j = 0; j < k; ++j) ip[ni++] = fb[j];
    for (const char* q = fb + k; q < end; ++q) fp[nf++] = *q;
  } else {
    int m = -k;
    // the last m integer digits go to the front of the fraction
    int lead = m > ni ? m - ni : 0;
    for (int j = 0; j < lead; ++j) fp[nf++] = '0';
    for (int j = ni - (m - lead); j < ni; ++j) fp[nf++] = ip[j];
    ni -= m - lead;
    for (const char* q = fb; q < end; ++q) fp[nf++] = *q;
  }
  int skip = 0;
  while (skip < ni && ip[skip] == '0') ++skip;
  const char* idig = ip + skip;
  int nid = ni - skip;
  bool neg = std::signbit(v);
  int len = (neg ? 1 : 0) + nid + 1 + nf;
  bool zero = nid == 0 && (len + 1 <= w || nf == 0);
  if (zero) ++len;
  char* o = open_number(out, w, len, neg);
  if (!o) return;
  if (zero) *o++ = '0';
  std::memcpy(o, idig, static_cast<size_t>(nid));
  o += nid;
  *o++ = '.';
  std::memcpy(o, fp, static_cast<size_t>(nf));
}

// The significant digits of |v| rounded to n digits, and the decimal
// exponent of the first one (v = d.ddd x 10^exp10).
int sci_digits(double v, int n, char* digits, int& exp10) {
  char buf[64 + 256];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, n - 1);
  const char* q = buf;
  int nd = 0;
  while (q < r.ptr && *q != 'e') {
    if (*q != '.') digits[nd++] = *q;
    ++q;
  }
  int e = 0;
  std::from_chars(q + 1 + (q[1] == '+' ? 1 : 0), r.ptr, e);
  exp10 = e;
  return nd;
}

// Ew.d[Ee] and Dw.d with scale factor k.
void put_exp(char* out, int w, int d, int e, int k, double v, char letter) {
  if (!(k > -d && k < d + 2) || w < 1) {
    stars(out, w);
    return;
  }
  int nsig = k > 0 ? d + 1 : d + k;
  char dig[320];
  int exp10 = 0;
  sci_digits(v, nsig, dig, exp10);
  int expo = v == 0.0 ? 0 : exp10 + 1 - k;
  char ex[16];
  int nex = 0;
  int aexp = expo < 0 ? -expo : expo;
  if (e < 0) {
    if (aexp <= 99) {
      ex[nex++] = letter;
      ex[nex++] = expo < 0 ? '-' : '+';
      ex[nex++] = static_cast<char>('0' + aexp / 10);
      ex[nex++] = static_cast<char>('0' + aexp % 10);
    } else if (aexp <= 999) {
      ex[nex++] = expo < 0 ? '-' : '+';
      ex[nex++] = static_cast<char>('0' + aexp / 100);
      ex[nex++] = static_cast<char>('0' + aexp / 10 % 10);
      ex[nex++] = static_cast<char>('0' + aexp % 10);
    } else {
      stars(out, w);
      return;
    }
  } else {
    int lim = 1;
    for (int j = 0; j < e; ++j) lim *= 10;
    if (aexp >= lim) {
      stars(out, w);
      return;
    }
    ex[nex++] = letter;
    ex[nex++] = expo < 0 ? '-' : '+';
    for (int j = e - 1, a = aexp; j >= 0; --j, a /= 10) ex[nex + j] = static_cast<char>('0' + a % 10);
    nex += e;
  }
  bool neg = std::signbit(v);
  // mantissa without the optional zero
  int nmant = k > 0 ? nsig + 1 : 1 + (-k) + nsig;
  int len = (neg ? 1 : 0) + nmant + nex;
  bool zero = k <= 0 && len + 1 <= w;
  if (zero) ++len;
  char* o = open_number(out, w, len, neg);
  if (!o) return;
  if (k > 0) {
    std::memcpy(o, dig, static_cast<size_t>(k));
    o += k;
    *o++ = '.';
    std::memcpy(o, dig + k, static_cast<size_t>(nsig - k));
    o += nsig - k;
  } else {
    if (zero) *o++ = '0';
    *o++ = '.';
    for (int j = 0; j < -k; ++j) *o++ = '0';
    std::memcpy(o, dig, static_cast<size_t>(nsig));
    o += nsig;
  }
  std::memcpy(o, ex, static_cast<size_t>(nex));
}

// G editing: F form with n trailing blanks when the value rounded to d
// significant digits lies in [0.1, 10^d), zero included; else E form.
void put_general(char* out, int w, int d, int e, int k, double v) {
  int n = e < 0 ? 4 : e + 2;
  int p = 1;
  if (v != 0.0) {
    char dig[320];
    int exp10 = 0;
    sci_digits(v, d < 1 ? 1 : d, dig, exp10);
    p = exp10 + 1;
  }
  if (d >= 1 && p >= 0 && p <= d) {
    if (w - n < 1) {
      stars(out, w);
      return;
    }
    put_fixed(out, w - n, d - p, 0, v);
    std::memset(out + (w - n), ' ', static_cast<size_t>(n));
    return;
  }
  put_exp(out, w, d, e, k, v, 'E');
}

// The record under construction: positioning moves `pos` without writing;
// only characters written extend the record.
struct OutRecord {
  std::string rec;
  size_t pos = 0;

  char* room(size_t n) {
    if (pos > rec.size()) rec.append(pos - rec.size(), ' ');
    if (pos + n > rec.size()) rec.resize(pos + n);
    char* p = rec.data() + pos;
    pos += n;
    return p;
  }
  void put(const char* s, size_t n) { std::memcpy(room(n), s, n); }
  void fill(char c, size_t n) { std::memset(room(n), c, n); }
  void clear() {
    rec.clear();
    pos = 0;
  }
};

OutRecord& out_record() {
  static thread_local OutRecord r;
  return r;
}

void put_text(OutRecord& r, int w, std::string_view s) {
  if (w < 0) {
    r.put(s.data(), s.size());
  } else if (s.size() >= static_cast<size_t>(w)) {
    r.put(s.data(), static_cast<size_t>(w));
  } else {
    r.fill(' ', static_cast<size_t>(w) - s.size());
    r.put(s.data(), s.size());
  }
}

void put_data(OutRecord& r, const FormatProgram& p, const Node& n, const OutItem& it, size_t index,
              int k) {
  using K = OutItem::Kind;
  switch (n.op) {
    case Op::A:
      if (it.kind != K::Text) item_mismatch(p, n, index, it.kind == K::Int ? "integer" : "real");
      put_text(r, n.w, it.s);
      return;
    case Op::I:
      if (it.kind != K::Int) item_mismatch(p, n, index, it.kind == K::Real ? "real" : "text");
      put_int_field(r.room(static_cast<size_t>(n.w)), n.w, n.d, it.i);
      return;
    case Op::G:
      if (it.kind == K::Int) {
        put_int_field(r.room(static_cast<size_t>(n.w)), n.w, -1, it.i);
        return;
      }
      if (it.kind == K::Text) {
        put_text(r, n.w, it.s);
        return;
      }
      [[fallthrough]];
    default:
      if (it.kind != K::Real) item_mismatch(p, n, index, it.kind == K::Int ? "integer" : "text");
      put_real_field(r.room(static_cast<size_t>(n.w)), n.op, n.w, n.d, n.e, k, it.r);
      return;
  }
}

template <class Emit>
void run_write(const FormatProgram& p, std::span<const OutItem> items, Emit&& emit) {
  OutRecord& r = out_record();
  r.clear();
  FormatCursor cur(p);
  size_t next = 0;
  int k = 0;
  for (;;) {
    const Node& n = cur.next();
    if (is_data(n.op)) {
      if (next == items.size()) break;
      put_data(r, p, n, items[next], next, k);
      ++next;
      continue;
    }
    switch (n.op) {
      case Op::Lit:
        r.put(p.pool.data() + n.n, static_cast<size_t>(n.len));
        break;
      case Op::X:
      case Op::TR:
        r.pos += static_cast<size_t>(n.n);
        break;
      case Op::TL:
        r.pos = r.pos > static_cast<size_t>(n.n) ? r.pos - static_cast<size_t>(n.n) : 0;
        break;
      case Op::T:
        r.pos = static_cast<size_t>(n.n - 1);
        break;
      case Op::Slash:
        for (int j = 0; j < n.repeat; ++j) {
          emit(std::string_view(r.rec));
          r.clear();
        }
        break;
      case Op::Colon:
        if (next == items.size()) goto done;
        break;
      case Op::P:
        k = n.n;
        break;
      case Op::BN:
      case Op::BZ:
        break;
      case Op::End:
        if (next == items.size()) goto done;
        if (!p.data_after_revert)
          throw std::invalid_argument("layout \"" + p.text + "\": items left but no descriptor to take them");
        emit(std::string_view(r.rec));
        r.clear();
        cur.revert();
        break;
      default:
        break;
    }
  }
done:
  emit(std::string_view(r.rec));
  r.clear();
}

// List-directed reals as gfortran writes a double: 17 significant digits,
// F form in a field of 20 plus 5 blanks for magnitudes in [0.1, 10^17),
// otherwise 1PE25.16E3.
void put_list_real(OutRecord& r, double v) {
  if (!std::isfinite(v)) {
    put_special(r.room(25), 25, v);
    return;
  }
  int p = 1;
  if (v != 0.0) {
    char dig[32];
    int exp10 = 0;
    sci_digits(v, 17, dig, exp10);
    p = exp10 + 1;
  }
  if (p >= 0 && p <= 17) {
    put_fixed(r.room(20), 20, 17 - p, 0, v);
    r.fill(' ', 5);
  } else {
    put_exp(r.room(25), 25, 16, 3, 1, v, 'E');
  }
}

}  // namespace

void put_int_field(char* out, int w, int m, int64_t v) {
  uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char dig[24];
  int nd = 0;
  if (!(m == 0 && v == 0)) {
    auto r = std::to_chars(dig, dig + sizeof dig, mag);
    nd = static_cast<int>(r.ptr - dig);
  }
  int nz = m > nd ? m - nd : 0;
  int len = (v < 0 ? 1 : 0) + nz + nd;
  char* o = open_number(out, w, len, v < 0);
  if (!o) return;
  std::memset(o, '0', static_cast<size_t>(nz));
  o += nz;
  std::memcpy(o, dig, static_cast<size_t>(nd));
}

void put_real_field(char* out, Op op, int w, int d, int e, int k, double v) {
  if (!std::isfinite(v)) {
    put_special(out, w, v);
    return;
  }
  switch (op) {
    case Op::F:
      put_fixed(out, w, d, k, v);
      return;
    case Op::E:
      put_exp(out, w, d, e, k, v, 'E');
      return;
    case Op::D:
      put_exp(out, w, d, e, k, v, 'D');
      return;
    default:
      put_general(out, w, d, e, k, v);
      return;
  }
}

std::vector<OutItem>& out_scratch() {
  static thread_local std::vector<OutItem> v;
  return v;
}

void write_items(RecordFile& f, const Format& fmt, std::span<const OutItem> items) {
  run_write(fmt.program(), items, [&](std::string_view rec) { f.write_line(rec); });
}

std::vector<std::string> format_items(const Format& fmt, std::span<const OutItem> items) {
  std::vector<std::string> out;
  run_write(fmt.program(), items, [&](std::string_view rec) { out.emplace_back(rec); });
  return out;
}

void write_list_items(RecordFile& f, std::span<const OutItem> items) {
  OutRecord& r = out_record();
  r.clear();
  bool prev_text = false;
  for (size_t j = 0; j < items.size(); ++j) {
    const OutItem& it = items[j];
    bool text = it.kind == OutItem::Kind::Text;
    // a blank starts the record and separates items, except between two texts
    if (j == 0 || !(text && prev_text)) r.fill(' ', 1);
    switch (it.kind) {
      case OutItem::Kind::Int: {
        int w = it.i >= INT32_MIN && it.i <= INT32_MAX ? 11 : 20;
        put_int_field(r.room(static_cast<size_t>(w)), w, -1, it.i);
        break;
      }
      case OutItem::Kind::Real:
        put_list_real(r, it.r);
        break;
      case OutItem::Kind::Text:
        r.put(it.s.data(), it.s.size());
        break;
    }
    prev_text = text;
  }
  f.write_line(r.rec);
  r.clear();
}

}  // namespace mirtal::detail
