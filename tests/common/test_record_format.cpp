// Layout parsing, the formatted writer and the formatted reader. Expected
// records are worked out by hand from the field rules (and agree with what
// gfortran prints; tests/oracle checks a wider table against gfortran itself).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/record.h"

namespace mirtal {
namespace {

using Records = std::vector<std::string>;

TEST(FormatParse, MalformedLayoutsNameThePosition) {
  const char* bad[] = {
      "I5",          // no parentheses
      "(I5",         // unclosed
      "(I5))",       // text after the end
      "(F10)",       // F needs w.d
      "(E10.)",      // digits missing
      "(I0)",        // width must be positive
      "(Q5)",        // unknown descriptor
      "('abc)",      // unterminated literal
      "(3'ab')",     // repeat on a literal
      "(0I5)",       // zero repeat
      "(T0)",        // column 0
      "(,I5)",       // empty item
      "(I5,,I5)",    // empty item
      "(-2I5)",      // a sign only for kP
      "(E10.4E0)",   // no exponent digits
  };
  for (const char* s : bad) {
    try {
      Format f(s);
      ADD_FAILURE() << "accepted " << s;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("position"), std::string::npos) << s;
    }
  }
}

TEST(FormatParse, AcceptsTheLayoutForms) {
  const char* good[] = {
      "(/,' MESH HAS',I7,' ELEMENTS (',I6,' ACTIVE) AND',I7,' CONNECTIONS')",
      "(1PE12.5,2X,1P,3E10.4,0P,F8.2)",
      "(A5,10X,A3,A2,2E10.4,E10.4,3E10.4)",
      "(I5/2X,A:' tail')",
      "( 2 ( I 3 , A ) )",
      "(20('ERROR-'))",
      "(T5,TL2,TR3,3X,BN,BZ,G10.4E3,D20.13,I5.3)",
  };
  for (const char* s : good) EXPECT_NO_THROW(Format{s}) << s;
  EXPECT_EQ(Format("(I5)").text(), "(I5)");
}

struct WriteCase {
  const char* layout;
  double value;
  const char* expected;
};

TEST(FormatWrite, RealFields) {
  const double inf = std::numeric_limits<double>::infinity();
  const WriteCase cases[] = {
      {"(E10.4)", -0.35, "-.3500E+00"},       // tight field: no leading zero
      {"(E11.4)", -0.35, "-0.3500E+00"},
      {"(E10.4)", 0.0, "0.0000E+00"},
      {"(E10.4)", 1e100, "0.1000+101"},       // 3-digit exponent drops the E
      {"(E10.4)", 1e-100, "0.1000E-99"},
      {"(E10.4)", 0.015625, "0.1562E-01"},    // exact tie, to even
      {"(E10.4)", 0.046875, "0.4688E-01"},
      {"(E10.4)", 0.99995, "0.1000E+01"},     // rounding carries into the exponent
      {"(1P,E10.4)", -0.35, "**********"},    // needs 11 columns
      {"(1P,E10.4)", 12345.0, "1.2345E+04"},
      {"(1PE12.5)", -2.5e-7, "-2.50000E-07"},
      {"(2P,E12.4)", 1.5, "  15.000E-01"},
      {"(-1P,E12.4)", 1.5, "  0.0150E+02"},
      {"(D12.4)", 1.5, "  0.1500D+01"},
      {"(E12.4E3)", 1.5, " 0.1500E+001"},
      {"(E12.4E1)", 1e20, "************"},
      {"(E20.13)", 1e-8, " 0.1000000000000E-07"},
      {"(F4.1)", 0.25, " 0.2"},
      {"(F4.1)", 0.75, " 0.8"},
      {"(F4.1)", -0.04, "-0.0"},
      {"(F4.1)", 99.95, "****"},
      {"(F4.2)", -0.5, "-.50"},               // tight F also drops the zero
      {"(F3.0)", 2.5, " 2."},
      {"(F1.0)", 0.4, "*"},                   // "0." cannot lose its zero
      {"(2P,F8.3)", 1.5, " 150.000"},
      {"(-2P,F10.4)", 123.456, "    1.2346"},
      {"(G10.4)", 0.0, " 0.000    "},
      {"(G10.4)", 0.1, "0.1000    "},
      {"(G10.4)", 0.09999, "0.9999E-01"},
      {"(G10.4)", 0.099996, "0.1000    "},     // rounds up into the F range
      {"(G10.4)", 9999.4, " 9999.    "},
      {"(G10.4)", 9999.5, "0.1000E+05"},     // rounds out of it
      {"(G10.4)", -0.35, "-.3500    "},
      {"(1P,G12.4)", 1.5, "   1.500    "},    // no scaling in the F form
      {"(1P,G12.4)", 1.5e5, "  1.5000E+05"},
      {"(G12.4E3)", 12.5, "  12.50     "},
      {"(E10.4)", std::nan(""), "       NaN"},
      {"(E8.1)", -inf, "    -Inf"},
      {"(E9.1)", -inf, "-Infinity"},
      {"(F4.1)", inf, " Inf"},
      {"(E2.1)", std::nan(""), "**"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_record(Format(c.layout), c.value), c.expected) << c.layout << " " << c.value;
}

TEST(FormatWrite, IntegerAndTextFields) {
  EXPECT_EQ(format_record(Format("(I2)"), 100), "**");
  EXPECT_EQ(format_record(Format("(I2)"), -10), "**");
  EXPECT_EQ(format_record(Format("(I5.3)"), -7), " -007");
  EXPECT_EQ(format_record(Format("(I3.0)"), 0), "   ");
  EXPECT_EQ(format_record(Format("(I20)"), std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(format_record(Format("(G10.4)"), 5), "         5");        // integers under G as I10
  EXPECT_EQ(format_record(Format("(G10.4)"), "ab"), "        ab");     // text under G as A10
  EXPECT_EQ(format_record(Format("(A3)"), "abcdef"), "abc");
  EXPECT_EQ(format_record(Format("(A5)"), "ab"), "   ab");
  EXPECT_EQ(format_record(Format("(A)"), std::string("free")), "free");
  EXPECT_EQ(format_record(Format("(A1,A1)"), 'x', 'y'), "xy");
  // bytes above 127 are written as they are
  EXPECT_EQ(format_record(Format("('\xb0',A)"), "C"), "\xb0" "C");
}

TEST(FormatWrite, ItemsAgainstTheLayout) {
  // fewer items: stops at the first data descriptor without one, after the
  // literals and positioning before it
  EXPECT_EQ(format_records(Format("(I5,' tail',I3,' more')"), 3), Records{"    3 tail"});
  EXPECT_EQ(format_records(Format("(I5,:,' tail')"), 3), Records{"    3"});
  // no items: still one record
  EXPECT_EQ(format_records(Format("('head',I5)")), Records{"head"});
  EXPECT_EQ(format_records(Format("(I5)")), Records{""});
  // '/' ends a record; a leading one gives an empty record first
  EXPECT_EQ(format_records(Format("(/,I5)"), 3), (Records{"", "    3"}));
  EXPECT_EQ(format_records(Format("(I2,2/I2)"), 1, 2), (Records{" 1", "", " 2"}));
  // more items: a new record and reversion to the last top-level group, with its count
  EXPECT_EQ(format_records(Format("(I2,2(I3,I2))"), std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}),
            (Records{" 1  2 3  4 5", "  6 7  8 9"}));
  EXPECT_EQ(format_records(Format("(3I3)"), std::vector<int>{1, 2, 3, 4}), (Records{"  1  2  3", "  4"}));
  // the scale factor holds through reversion, and is gone in the next statement
  const Format scaled("(1P,E10.4,(E12.4))");
  EXPECT_EQ(format_records(scaled, 0.5, 0.5, 0.5), (Records{"5.0000E-01  5.0000E-01", "  5.0000E-01"}));
  EXPECT_EQ(format_record(Format("(E10.4)"), 0.5), "0.5000E+00");
  // a layout without a data descriptor cannot take items
  EXPECT_THROW(format_records(Format("('x')"), 1), std::invalid_argument);
  // an item that does not fit its descriptor is a programming error
  EXPECT_THROW(format_record(Format("(I5)"), 1.5), std::invalid_argument);
  EXPECT_THROW(format_record(Format("(E10.4)"), 1), std::invalid_argument);
  EXPECT_THROW(format_record(Format("(A5)"), 1), std::invalid_argument);
}

TEST(FormatWrite, PositioningWritesNoTrailingBlanks) {
  EXPECT_EQ(format_record(Format("(I3,5X)"), 1), "  1");
  EXPECT_EQ(format_record(Format("('x',T20)")), "x");
  EXPECT_EQ(format_record(Format("(5X,'A')")), "     A");
  EXPECT_EQ(format_record(Format("(T10,'A',T1,'B')")), "B        A");
  EXPECT_EQ(format_record(Format("('ABCDEF',TL3,'x')")), "ABCxEF");  // back and overwrite
  EXPECT_EQ(format_record(Format("('AB',TL5,'x')")), "xB");            // not left of column 1
  EXPECT_EQ(format_record(Format("(I5,T2,I2)"), 12345, 7), "1 745");
}

TEST(FormatWrite, ListDirected) {
  RecordFile f;
  f.open_text("list", "");
  f.write_list(1, "A", "B", 2.5, -3);
  f.write_list();
  f.write_list(0.01, int64_t{123456789012});
  EXPECT_EQ(f.contents(),
            "           1 AB   2.5000000000000000               -3\n"
            "\n"
            "   1.0000000000000000E-002         123456789012\n");
}

// ---------------------------------------------------------------- reading

struct RealRead {
  const char* layout;
  const char* field;
  double value;
};

TEST(FormatRead, RealFields) {
  const RealRead cases[] = {
      {"(E10.4)", "2650", 0.265},          // last d digits are the fraction
      {"(E20.13)", "100000", 1e-8},
      {"(E10.4)", "      2.65", 2.65},     // a point overrides d
      {"(E10.4)", "", 0.0},                // blank is zero
      {"(F10.0)", "1 5", 15.0},            // blanks ignored
      {"(BZ,F10.0)", "1 5", 1050000000.0}, // ... or zeros, trailing ones too
      {"(BZ,F10.0)", "1.5", 1.5},
      {"(E10.4)", "1.0+5", 1e5},           // exponent forms
      {"(E10.4)", "1.0-5", 1e-5},
      {"(E10.4)", "1.0d5", 1e5},
      {"(E10.4)", "1.0E 5", 1e5},
      {"(E10.4)", "1.5e-1", 0.15},
      {"(F10.2)", "1e5", 1000.0},          // implied point before the exponent
      {"(2P,F10.0)", "1.5", 0.015},        // kP divides without an exponent
      {"(2P,F10.0)", "1.5e0", 1.5},        // and not with one
      {"(F5.0)", "1234567890", 12345.0},   // only the field's columns
      {"(F10.0)", "1.0e400", std::numeric_limits<double>::infinity()},
      {"(F10.0)", "1.0e-400", 0.0},
      {"(E30.20)", "0.30000000000000004", 0.30000000000000004},
  };
  for (const auto& c : cases) {
    double x = -1.0;
    read_record(c.field, "test", Format(c.layout), x);
    EXPECT_EQ(x, c.value) << c.layout << " [" << c.field << "]";
  }
  double x = 1.0;
  read_record("-0.0", "test", Format("(F10.0)"), x);
  EXPECT_TRUE(x == 0.0 && std::signbit(x));
  read_record(" NaN", "test", Format("(F10.0)"), x);
  EXPECT_TRUE(std::isnan(x));
}

TEST(FormatRead, BadRealsAreErrors) {
  for (const char* f : {"abc", "1.5x", "1.2.3", "1.0E+", "1.5E", "1.0E5.0", "in f", "1.5\t"}) {
    double x = 0;
    EXPECT_THROW(read_record(f, "test", Format("(F10.0)"), x), RunStop) << f;
  }
}

TEST(FormatRead, IntegerFields) {
  struct {
    const char* layout;
    const char* field;
    int value;
  } ok[] = {{"(I5)", "  12", 12},    {"(I5)", " -12", -12}, {"(I5)", "1 2", 12},
            {"(BZ,I5)", "1 2", 10200}, {"(I5)", "", 0},    {"(I3)", "12345678", 123},
            {"(I12)", "-2147483648", -2147483648}, {"(G10.4)", "42", 42}};
  for (const auto& c : ok) {
    int v = -1;
    read_record(c.field, "test", Format(c.layout), v);
    EXPECT_EQ(v, c.value) << c.layout << " [" << c.field << "]";
  }
  for (const char* f : {"12.0", "-", "+", "1-2", "1e3", "2147483648", "-2147483649"}) {
    int v = 0;
    EXPECT_THROW(read_record(f, "test", Format("(I12)"), v), RunStop) << f;
  }
  int64_t big = 0;
  read_record("9223372036854775807", "test", Format("(I20)"), big);
  EXPECT_EQ(big, std::numeric_limits<int64_t>::max());
  EXPECT_THROW(read_record("9223372036854775808", "test", Format("(I20)"), big), RunStop);
}

TEST(FormatRead, TextFields) {
  std::string s;
  read_record("abcdef", "test", Format("(2X,A3)"), s);
  EXPECT_EQ(s, "cde");
  read_record("ab", "test", Format("(A5)"), s);  // short record padded
  EXPECT_EQ(s, "ab   ");
  read_record("  Case Kept ", "test", Format("(A)"), s);  // no width: the rest of the record
  EXPECT_EQ(s, "  Case Kept ");
  FixedText t3{s, 3};
  read_record("abcdef", "test", Format("(A5)"), t3);  // w > len: rightmost len
  EXPECT_EQ(s, "cde");
  FixedText t5{s, 5};
  read_record("abcdef", "test", Format("(A3)"), t5);  // w < len: padded
  EXPECT_EQ(s, "abc  ");
  char c = '?';
  read_record("xyz", "test", Format("(A3)"), c);
  EXPECT_EQ(c, 'z');
}

TEST(FormatRead, MixedRecordWithPositioning) {
  // an element record: name, material in 16-20, volume in 21-30
  const Format kElement("(A5,10X,A5,E10.4,T51,3E10.4)");
  std::string name, mat;
  double vol = -1, x = -1, y = -1, z = -1;
  std::string rec = "A1  1          ROCK1    1.0E+0";
  rec.resize(50, ' ');
  rec += "      1000     -2.50";
  read_record(rec, "test", kElement, name, mat, vol, x, y, z);
  EXPECT_EQ(name, "A1  1");
  EXPECT_EQ(mat, "ROCK1");
  EXPECT_EQ(vol, 1.0);
  EXPECT_EQ(x, 0.1);
  EXPECT_EQ(y, -2.5);
  EXPECT_EQ(z, 0.0);  // beyond the record: blank
}

TEST(FormatRead, RecordsTakenByALayout) {
  RecordFile f;
  f.open_text("deck", "1.0 2.0 3.0 4.0 x\n   5   6\nthird\nfourth\n");
  // a longer list starts a new record and reverts: two values per record here
  double a[4];
  const Format two("(2F4.0)");
  f.read(two, a[0], a[1], a[2]);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[1], 2.0);
  EXPECT_EQ(a[2], 5.0);  // the rest of the first record is skipped
  EXPECT_EQ(f.record_number(), 2);
  // an empty list still takes a record; '/' takes the next
  f.read(two);
  EXPECT_EQ(f.record_number(), 3);
  f.rewind();
  std::string s;
  f.read(Format("(/,A)"), s);
  EXPECT_EQ(s, "   5   6");
  // a shorter list stops at the first data descriptor without an item
  f.read(Format("(A2,I3)"), s);
  EXPECT_EQ(s, "th");
  EXPECT_EQ(f.record_number(), 3);
  // BZ holds for the rest of the statement, BN turns it off again
  f.open_text("deck", "1 1 1 1\n");
  int p = 0, q = 0;
  f.read(Format("(BZ,I3,BN,I3)"), p, q);
  EXPECT_EQ(p, 101);
  EXPECT_EQ(q, 1);
}

TEST(FormatRead, ErrorsSayWhereAndWhat) {
  RecordFile f;
  f.open_text("MESH", "ELEME\nA1  1          ROCK1 abc\n");
  std::string label;
  f.read(Format("(A5)"), label);
  double v = 0;
  try {
    f.read(Format("(15X,A5,E10.4)"), label, v);
    FAIL() << "no error";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.message,
              "error reading MESH, record 2, columns 21-30: expected a real number (E10.4), found \" abc\"");
  }
  try {
    f.read(Format("(A5)"), label);
    FAIL() << "no error";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.message, "error reading MESH, record 3: end of file where the layout (A5) needs a record");
  }
  int n = 0;
  try {
    read_record("99999999999", "the header", Format("(I11)"), n);
    FAIL() << "no error";
  } catch (const RunStop& e) {
    EXPECT_EQ(e.message,
              "error reading the header, columns 1-11: expected an integer from -2147483648 to "
              "2147483647 (I11), found \"99999999999\"");
  }
  // a layout that needs a second record from a single one
  EXPECT_THROW(read_record("1", "text", Format("(I1/I1)"), n, n), RunStop);
}

TEST(FormatRead, ReadOrEndOnlyAtTheEnd) {
  RecordFile f;
  f.open_text("INCON", "    7\n");
  int n = 0;
  EXPECT_TRUE(f.read_or_end(Format("(I5)"), n));
  EXPECT_EQ(n, 7);
  n = -1;
  EXPECT_FALSE(f.read_or_end(Format("(I5)"), n));
  EXPECT_EQ(n, -1);  // nothing read
  // the end in the middle of a layout is still an error
  f.rewind();
  EXPECT_THROW(f.read_or_end(Format("(I5/I5)"), n, n), RunStop);
}

}  // namespace
}  // namespace mirtal
