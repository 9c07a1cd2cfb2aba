// The layout parser: a Fortran-style format string becomes a flat program of
// nodes, parsed once when the Format is built.
#include <cctype>
#include <stdexcept>
#include <string>

#include "common/record.h"
#include "common/record_impl.h"

namespace mirtal {
namespace detail {
namespace {

// Widths of numeric fields are bounded so that a field fits a stack buffer.
constexpr int kMaxNumericWidth = 255;
// number() tests this after each digit, so v stays below about ten times the limit and cannot
// overflow a long, however many digits the layout holds.
constexpr int kMaxCount = 1 << 20;

// Recursive descent over the layout text: list() handles the items between two parentheses, item()
// one of them, and a group calls list() again. Nodes are appended in reading order, so nesting
// survives as the match indices of the GroupBegin and GroupEnd nodes.
class Parser {
 public:
  explicit Parser(FormatProgram& p) : p_(p), s_(p.text) {}

  void parse() {
    if (peek() != '(') fail("a layout starts with '('");
    ++i_;
    list(1);
    if (peek() != '\0') fail("text after the closing ')'");
    p_.nodes.push_back({Op::End});
    // revert_to is where a longer item list starts the layout again. The flag tells whether a data
    // descriptor lies from there on, since a pass that takes no item would never use the list up.
    for (size_t k = static_cast<size_t>(p_.revert_to); k < p_.nodes.size(); ++k)
      if (is_data(p_.nodes[k].op)) p_.data_after_revert = true;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::invalid_argument("layout \"" + p_.text + "\": " + what + " at position " +
                                std::to_string(i_ + 1));
  }

  // Blanks are insignificant in a layout outside literals.
  char peek() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  char peek_upper() { return static_cast<char>(std::toupper(static_cast<unsigned char>(peek()))); }

  bool digit_next() { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }

  int number() {
    if (!digit_next()) fail("a number expected");
    long v = 0;
    while (digit_next()) {
      // digit_next() has left i_ on the digit, past any blanks, so "1 2" reads as 12.
      v = v * 10 + (s_[i_++] - '0');
      if (v > kMaxCount) fail("number too large");
    }
    return static_cast<int>(v);
  }

  int width(int lo, int hi) {
    int w = number();
    if (w < lo || w > hi) fail("field width out of range");
    return w;
  }

  // Expects i_ just after the '(' and consumes the matching ')'. An empty list "()" is accepted,
  // but "(,I5)", "(I5,,A4)" and "(I5,)" are refused.
  void list(int depth) {
    bool first = true;
    for (;;) {
      char c = peek();
      if (c == ')') {
        ++i_;
        return;
      }
      if (c == '\0') fail("missing ')'");
      if (!first) {
        // Commas separate items; Fortran lets them be left out around '/', ':' and after kP.
        if (c == ',') {
          ++i_;
          c = peek();
          if (c == ')' || c == ',') fail("empty item");
        }
      } else if (c == ',') {
        fail("empty item");
      }
      first = false;
      item(depth);
    }
  }

  // The number in front is read before its meaning is known: it is the value of a P, the columns
  // of an X, or a repeat count for data fields, slashes and groups.
  void item(int depth) {
    char c = peek();
    bool negative = false;
    bool have_count = false;
    int count = 1;
    if (c == '-' || c == '+') {
      negative = c == '-';
      ++i_;
      if (!digit_next()) fail("a number after the sign");
    }
    if (digit_next()) {
      count = number();
      have_count = true;
    }
    c = peek_upper();
    if (negative && c != 'P') fail("a signed number is only a scale factor");
    // P is settled before the zero test below, so that "0P" stays valid.
    if (c == 'P') {
      ++i_;
      if (!have_count) fail("a scale factor needs its value, e.g. 1P");
      push({Op::P, 1, -1, -1, -1, negative ? -count : count});
      return;
    }
    if (have_count && count == 0 && c != 'X') fail("a repeat count must be positive");
    switch (c) {
      case '(': {
        ++i_;
        if (depth + 1 > kMaxGroupDepth) fail("groups nested too deeply");
        // An index, not a pointer, because the nodes vector may reallocate while the inner list is
        // read.
        int32_t begin = static_cast<int32_t>(p_.nodes.size());
        // Each group at the outer level overwrites this, so the last one wins: "(I5,2(A4),(F8.2))"
        // gives the nodes I, GroupBegin, A, GroupEnd, GroupBegin, and revert_to ends as 4.
        if (depth == 1) p_.revert_to = begin;
        push({Op::GroupBegin, count});
        list(depth + 1);
        int32_t end = static_cast<int32_t>(p_.nodes.size());
        push({Op::GroupEnd, count});
        p_.nodes[begin].match = end;
        p_.nodes[end].match = begin;
        return;
      }
      case '\'':
      case '"': {
        if (have_count) fail("a literal takes no repeat count; use n('...')");
        char q = s_[i_++];
        int32_t off = static_cast<int32_t>(p_.pool.size());
        for (;;) {
          if (i_ >= s_.size()) fail("unterminated literal");
          char ch = s_[i_++];
          if (ch == q) {
            // A doubled quote is one quote of the text: 'it''s' puts four characters in the pool.
            // The test looks at the very next character, so 'a' 'b' with a blank between remains
            // two literals.
            if (i_ < s_.size() && s_[i_] == q) {
              p_.pool.push_back(q);
              ++i_;
              continue;
            }
            break;
          }
          p_.pool.push_back(ch);
        }
        Node n{Op::Lit};
        n.n = off;
        n.len = static_cast<int32_t>(p_.pool.size()) - off;
        push(n);
        return;
      }
      case '/':
        ++i_;
        push({Op::Slash, count});
        return;
      case ':':
        if (have_count) fail("':' takes no count");
        ++i_;
        push({Op::Colon});
        return;
      case 'X':
        ++i_;
        push({Op::X, 1, -1, -1, -1, have_count ? count : 1});
        return;
      case 'T': {
        ++i_;
        if (have_count) fail("T takes no repeat count");
        char t = peek_upper();
        Op op = Op::T;
        if (t == 'L' || t == 'R') {
          op = t == 'L' ? Op::TL : Op::TR;
          ++i_;
        }
        int n = number();
        if (op == Op::T && n < 1) fail("T needs a column from 1");
        push({op, 1, -1, -1, -1, n});
        return;
      }
      case 'B': {
        ++i_;
        if (have_count) fail("BN/BZ take no count");
        char t = peek_upper();
        if (t != 'N' && t != 'Z') fail("BN or BZ expected");
        ++i_;
        push({t == 'N' ? Op::BN : Op::BZ});
        return;
      }
      case 'A': {
        ++i_;
        Node n{Op::A, count};
        // A may stand without a width. Its bound is the general count limit, because the stack
        // buffer of the numeric fields does not concern text.
        if (digit_next()) n.w = width(1, kMaxCount);
        push(n);
        return;
      }
      case 'I': {
        ++i_;
        Node n{Op::I, count};
        n.w = width(1, kMaxNumericWidth);
        if (peek() == '.') {
          ++i_;
          n.d = number();
          if (n.d > n.w) fail("Iw.m with m > w");
        }
        push(n);
        return;
      }
      case 'F':
      case 'E':
      case 'D':
      case 'G': {
        ++i_;
        Op op = c == 'F' ? Op::F : c == 'E' ? Op::E : c == 'D' ? Op::D : Op::G;
        Node n{op, count};
        n.w = width(1, kMaxNumericWidth);
        if (peek() != '.') fail("a real field needs its digits: w.d");
        ++i_;
        n.d = number();
        if (n.d >= kMaxNumericWidth) fail("too many digits");
        // An exponent width belongs to E and G only. After F or D an 'E' starts the next item, so
        // "F8.2E10.3" is two fields, while "E8.2E10.3" takes 10 as the exponent digits and fails.
        if ((op == Op::E || op == Op::G) && peek_upper() == 'E') {
          ++i_;
          n.e = number();
          if (n.e < 1 || n.e > 9) fail("exponent digits out of range");
        }
        push(n);
        return;
      }
      default:
        fail(std::string("unknown descriptor '") + (c ? c : ' ') + "'");
    }
  }

  void push(Node n) { p_.nodes.push_back(n); }

  FormatProgram& p_;
  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

// The value of n.op indexes names, so A, I, F, E, D and G must be the first values of Op in this
// order, and n must be one of them.
[[noreturn]] void item_mismatch(const FormatProgram& p, const Node& n, size_t item, const char* what) {
  static const char* const names[] = {"A", "I", "F", "E", "D", "G"};
  throw std::invalid_argument("layout \"" + p.text + "\": item " + std::to_string(item + 1) +
                              " (" + what + ") does not fit descriptor " +
                              names[static_cast<int>(n.op)]);
}

}  // namespace detail

// The parser holds references into the program, so the text is stored before it runs. prog_ is set
// after parsing has succeeded; a faulty layout throws std::invalid_argument out of the
// constructor.
Format::Format(std::string_view layout) {
  auto p = std::make_shared<detail::FormatProgram>();
  p->text = std::string(layout);
  detail::Parser(*p).parse();
  prog_ = std::move(p);
}

const std::string& Format::text() const { return prog_->text; }

}  // namespace mirtal
