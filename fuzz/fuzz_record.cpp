// The record layer on arbitrary input: a layout of any text, records read
// through it into items of any kinds, and what was read written back through
// it. Input: the layout on the first line, the item kinds on the second (one
// letter each: i int, l 64-bit int, d double, s string, f text of 5, c char),
// the records after them.
//
// A malformed layout, or items that do not go with their descriptors, is
// the caller's error (std::invalid_argument) and ends the input quietly.
// Reading may only stop with status 2 and a message; anything else escapes
// to the fuzzer as a finding.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"
#include "common/record_impl.h"

namespace mirtal::fuzz {
namespace {

using detail::InItem;
using detail::Node;
using detail::Op;
using detail::OutItem;

std::string_view take_line(std::string_view& in) {
  const size_t eol = in.find('\n');
  std::string_view line = in.substr(0, eol);
  in.remove_prefix(eol == std::string_view::npos ? in.size() : eol + 1);
  return line;
}

// Columns one pass of the layout writes, at most; the program's own layouts
// are a few hundred. Huge widths and counts only make huge records.
double columns_of(const detail::FormatProgram& p) {
  double total = 0.0, scale = 1.0;
  std::vector<double> stack;
  for (const Node& n : p.nodes) {
    double c = 0.0;
    switch (n.op) {
      case Op::GroupBegin:
        stack.push_back(scale);
        scale *= n.repeat;
        continue;
      case Op::GroupEnd:
        scale = stack.back();
        stack.pop_back();
        continue;
      case Op::X:
      case Op::TR:
      case Op::T:
        c = n.n;
        break;
      case Op::Lit:
        c = n.len;
        break;
      case Op::Slash:
        c = n.repeat;
        break;
      default:
        if (detail::is_data(n.op)) c = static_cast<double>(n.repeat) * (n.w > 0 ? n.w : 1);
        break;
    }
    total += scale * c;
  }
  return total;
}

struct Items {
  std::deque<int> i32;
  std::deque<int64_t> i64;
  std::deque<double> real;
  std::deque<std::string> text;
  std::deque<char> chr;
  std::vector<InItem> in;
  std::vector<OutItem> out;

  explicit Items(std::string_view kinds) {
    for (char k : kinds) {
      switch (k) {
        case 'i': in.push_back({InItem::Kind::Int32, &i32.emplace_back()}); break;
        case 'l': in.push_back({InItem::Kind::Int64, &i64.emplace_back()}); break;
        case 'd': in.push_back({InItem::Kind::Real, &real.emplace_back()}); break;
        case 's': in.push_back({InItem::Kind::Text, &text.emplace_back()}); break;
        case 'f': in.push_back({InItem::Kind::FixedText, &text.emplace_back(), 5}); break;
        case 'c': in.push_back({InItem::Kind::Char, &chr.emplace_back()}); break;
        default: break;
      }
    }
  }

  // The values as they are now, for a write.
  const std::vector<OutItem>& values() {
    out.clear();
    for (const InItem& it : in) {
      switch (it.kind) {
        case InItem::Kind::Int32: out.push_back({OutItem::Kind::Int, *static_cast<int*>(it.p), 0.0, {}}); break;
        case InItem::Kind::Int64: out.push_back({OutItem::Kind::Int, *static_cast<int64_t*>(it.p), 0.0, {}}); break;
        case InItem::Kind::Real: out.push_back({OutItem::Kind::Real, 0, *static_cast<double*>(it.p), {}}); break;
        case InItem::Kind::Char: out.push_back({OutItem::Kind::Text, 0, 0.0, {static_cast<char*>(it.p), 1}}); break;
        default: out.push_back({OutItem::Kind::Text, 0, 0.0, *static_cast<std::string*>(it.p)}); break;
      }
    }
    return out;
  }
};

void expect_record_error(const RunStop& s) {
  if (s.status != 2 || s.message.empty()) std::abort();
}

}  // namespace
}  // namespace mirtal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirtal;
  using namespace mirtal::fuzz;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string_view layout = take_line(in), kinds = take_line(in);
  if (kinds.size() > 64) return 0;

  std::optional<Format> fmt;
  try {
    fmt.emplace(layout);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (columns_of(fmt->program()) > (1 << 16)) return 0;

  Items items(kinds);
  RecordFile f;
  f.open_text("fuzz records", in);
  try {
    // The first record as an internal file, then the records as a file.
    detail::read_items_text(in.substr(0, in.find('\n')), "fuzz record", *fmt, items.in);
  } catch (const RunStop& s) {
    expect_record_error(s);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  for (int n = 0; n < 16; ++n) {
    try {
      if (!detail::read_items(f, *fmt, items.in, true)) break;
    } catch (const RunStop& s) {
      expect_record_error(s);
      break;
    } catch (const std::invalid_argument&) {
      break;
    }
    // Whatever was read can be written: numbers of any size, text of any bytes.
    std::vector<std::string> records = detail::format_items(*fmt, items.values());
    RecordFile copy;
    copy.open_text("copy", "");
    detail::write_items(copy, *fmt, items.values());
    if (copy.contents().size() < records.size()) std::abort();
  }
  return 0;
}
