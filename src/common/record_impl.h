// Internals of the record layer shared by the layout parser, the writer and
// the reader. Not for use outside src/common/format*.cpp and record*.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/record.h"

namespace mirtal::detail {

enum class Op : uint8_t {
  // data edit descriptors: each repetition takes one item
  A, I, F, E, D, G,
  // control
  Lit, X, T, TL, TR, Slash, Colon, P, BN, BZ,
  GroupBegin, GroupEnd,
  End,  // the final right parenthesis
};

inline bool is_data(Op op) { return op <= Op::G; }

struct Node {
  Op op;
  int32_t repeat = 1;  // data descriptors, groups, '/'
  int32_t w = -1;      // field width; -1: A without a width
  int32_t d = -1;      // digits after the point (F, E, D, G); minimum digits (I, -1: none)
  int32_t e = -1;      // exponent digits (E, G); -1: the default form
  int32_t n = 0;       // X/T/TL/TR count; P scale factor; literal offset in the pool
  int32_t len = 0;     // literal length
  int32_t match = 0;   // GroupBegin: index of its GroupEnd, GroupEnd: of its GroupBegin
};

constexpr int kMaxGroupDepth = 32;

struct FormatProgram {
  std::string text;
  std::string pool;          // literal bytes
  std::vector<Node> nodes;   // the contents of the outer parentheses, then End
  int32_t revert_to = 0;     // where format control reverts when items remain at End
  bool data_after_revert = false;
};

// Walks a layout: returns the node to act on next, a data node once per
// repetition, and End at the final parenthesis; revert() continues from the
// reversion point (the caller starts the next record).
class FormatCursor {
 public:
  explicit FormatCursor(const FormatProgram& p) : p_(p) {}

  const Node& next() {
    for (;;) {
      const Node& n = p_.nodes[pc_];
      switch (n.op) {
        case Op::GroupBegin:
          stack_[depth_++] = {pc_, n.repeat};
          ++pc_;
          continue;
        case Op::GroupEnd: {
          Frame& f = stack_[depth_ - 1];
          if (--f.left > 0) {
            pc_ = f.begin + 1;
          } else {
            --depth_;
            ++pc_;
          }
          continue;
        }
        case Op::End:
          return n;
        default:
          if (is_data(n.op) && rep_ + 1 < n.repeat) {
            ++rep_;
            return n;
          }
          rep_ = 0;
          ++pc_;
          return n;
      }
    }
  }

  void revert() {
    pc_ = p_.revert_to;
    depth_ = 0;
    rep_ = 0;
  }

 private:
  struct Frame {
    int32_t begin;
    int32_t left;
  };
  const FormatProgram& p_;
  int32_t pc_ = 0;
  int32_t rep_ = 0;
  int depth_ = 0;
  std::array<Frame, kMaxGroupDepth> stack_;
};

[[noreturn]] void item_mismatch(const FormatProgram& p, const Node& n, size_t item, const char* what);

// Field conversions (record_write.cpp). Each writes exactly w bytes to out,
// which must hold at least w bytes.
void put_int_field(char* out, int w, int m, int64_t v);
// op is F, E, D or G; k the scale factor; e the exponent digits (-1 default).
void put_real_field(char* out, Op op, int w, int d, int e, int k, double v);

}  // namespace mirtal::detail
