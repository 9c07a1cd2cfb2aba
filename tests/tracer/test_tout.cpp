// The time-domain tracer printouts against records built by hand from their
// layouts, and their connection fluxes against the flux formulas evaluated
// in the test from the flow field, the dispersion tensor and the gradient.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/printout_state.h"
#include "tracer/tout.h"

namespace mirtal::test {
namespace {

const std::string kStars132(132, '*');
// The side record is 1 + 130 + 1 = 132 columns wide, so it ends flush with the star record and
// with the star that box() sets at column 132.
const std::string kSide132 = "*" + blanks(130) + "*";

void append(std::vector<std::string>& v, const std::vector<std::string>& w) {
  v.insert(v.end(), w.begin(), w.end());
}

// The header box: tracer n's number, name and kind letter, and the counts
// and times given.
std::vector<std::string> box(int n, const std::string& name, char kind, int ntrdlt, int nitert,
                             double dt, double time) {
  // The text starts at column 5 and the closing star is set last, once the text has its full
  // length. The time appears twice, in seconds and divided by 86400, so a time of 86400 s must
  // also read as 1 day.
  std::string line = "*";
  line = at(line, 5,
            "Tracer #" + iw(n, 2) + ": " + name + "(" + kind + ")" + "  NTRDLT =" +
                iw(ntrdlt, 6) + "  NITERT =" + iw(nitert, 6) + "  Dt_t =" + E(dt, 13, 6) +
                " sec" + "  Time_t =" + E(time, 13, 6) + " sec (" + E(time / 86400.0, 12, 5) +
                " days)");
  line = at(line, 132, "*");
  // Eleven records in a fixed order. Tests further down index straight into the listing and count
  // from these eleven (for example 11 + 10 = 21 for the connection header), so a record added or
  // dropped here shifts those offsets too.
  return {"",
          "",
          kStars132,
          kSide132,
          at(at("*", 48, "T R A C E R    D I S T R I B U T I O N"), 132, "*"),
          kSide132,
          line,
          kSide132,
          kStars132,
          "",
          ""};
}
// The arrow pair repeated 65 times fills 130 columns. The blank records on both sides belong to
// the closing, which makes it three records long wherever an offset is counted.
const std::vector<std::string> kClosing = {"", rep("=>", 65), ""};
// The middle record holds one blank and is not empty. That is what tells this gap from the blank
// records around the box and the closing line.
const std::vector<std::string> kGap = {"", " ", ""};

// An element row: 5-character names from column 3, 8-character ones from 1.
std::string element_row(int width, const std::string& name, int i, double xr, double x, int m1,
                        double a1, int m2, double a2, double last) {
  // Both heads end at column 15: 8 + 1 + 6 for long names and 2 + 5 + 2 + 6 for short ones. The
  // value columns after them therefore need no case for the width.
  const std::string head = width == 8 ? name + " " + iw(i, 6) : at("", 3, name) + "  " + iw(i, 6);
  // The numbers in parentheses are written without padding, so the columns line up only while they
  // have one digit. The last value carries no such number and is set off by three blanks instead.
  return head + blanks(4) + E(xr, 15, 8) + blanks(3) + E(x, 15, 8) + blanks(3) + "(" +
         std::to_string(m1) + ")" + E(a1, 15, 8) + blanks(2) + "(" + std::to_string(m2) + ")" +
         E(a2, 15, 8) + blanks(2) + blanks(1) + E(last, 15, 8);
}
// Its time-series record: the name right-aligned in 8 columns, five values.
std::string plot_row(const std::string& name, int i, std::initializer_list<double> v) {
  // A five-character name gets three leading blanks and an eight-character one none. A name longer
  // than eight would ask for a negative number of blanks, so callers must stay within that length.
  std::string r = blanks(8 - static_cast<int>(name.size())) + name + " " + iw(i, 6) + blanks(4);
  bool first = true;
  for (double x : v) {
    // The separating blank goes in front of each value but the first, because the head already
    // ends in four blanks and the record must not end in one.
    if (!first) r += " ";
    r += E(x, 15, 8);
    first = false;
  }
  return r;
}
std::string connection_row(int width, const std::string& n1, const std::string& n2, int c,
                           std::initializer_list<double> v) {
  (void)width;
  // Names start at column 11 for both widths and simply take the room they need, so the width
  // plays no part. The length of the value list sets the number of flux columns: four for an
  // ordinary tracer, three for a solute carried on a colloid.
  std::string r = at("", 11, n1) + "  " + n2 + " " + iw(c, 7);
  for (double x : v) r += "  " + E(x, 14, 7);
  return r;
}
std::vector<std::string> connection_header(int width) {
  // Two names that are three characters longer each push the units 2 x 3 = 6 columns to the right,
  // from 27 blanks to 33. Both forms are three records long, the last one empty, which the row
  // offsets in the tests count on.
  if (width == 8)
    return {at("", 12, "ELEM1     ELEM2     INDEX    Total Flux    Advective Flux  Diffusive Flux  "
                       "Surface Dif. Flux"),
            at("", 11, blanks(33) + "kg/s" + blanks(12) + "kg/s" + blanks(12) + "kg/s" + blanks(12) +
                           "kg/s"),
            ""};
  return {at("", 11, "ELEM1  ELEM2     INDEX  Total Flux    Advective Flux  Diffusive Flux  "
                     "Surface Dif. Flux"),
          at("", 11, blanks(27) + "kg/s" + blanks(12) + "kg/s" + blanks(12) + "kg/s" + blanks(12) +
                         "kg/s"),
          ""};
}
std::vector<std::string> totals(double top, double bottom) {
  // Both labels have the same length, so the two numbers stand under each other. The tests look
  // for these as two consecutive records.
  return {" TOTAL FLUX ACROSS REPOSITORY BOUNDARIES:" + E(top, 20, 13) + " kg/s",
          " TOTAL FLUX ACROSS BOTTOM BOUNDARY      :" + E(bottom, 20, 13) + " kg/s"};
}

// ---- The distribution tables ----------------------------------------------

// Tracer 2 of the kind asked, carried by the pseudo-colloid 1 when it sorbs
// on it, over two active elements of rocks 1 and 2 and an inactive one of
// rock 3 (the last rock slot, the colloid's sorption model of an "SC").
struct Distribution {
  PrintoutState p;
  int width;
  std::vector<std::string> names;

  // The state is built first, from the sizes, because the name width has to be known before any
  // name is stored. sizes() is static since it runs while no member exists yet.
  Distribution(const std::string& kind, int w) : p(sizes(w)), width(w) {
    names = w == 8 ? std::vector<std::string>{"ZONE0001", "ZONE0002", "BTBOTTOM"}
                   : std::vector<std::string>{"A1  1", "A1  2", "BT  3"};
    p.element(1, names[0], 1, 2.0);
    p.element(2, names[1], 2, 3.0);
    p.element(3, names[2], 3, 0.0);
    p.tracer(1, "Col 1", "PC");
    p.tracer(2, "Sol 2", kind, 2.0e-3);
    auto& T = p.rs.tr;
    T.NADDID(2) = 1;
    p.rs.trc.NCOLCA = 0;  // the carrier is found through the tracer itself
    T.NTRDLT(2) = 12, T.NITERT(2) = 3, T.Dt_t(2) = 3600.0, T.Time_t(2) = 86400.0;
    auto& et = p.rs.et;
    // The three elements get different values, so a row that took its neighbour's value would
    // show. Over the reference 2.0e-3 given to the tracer, the X values must print as ratios 2.5,
    // 0.5 and 1.
    const double X[3] = {5.0e-3, 1.0e-3, 2.0e-3}, S1[3] = {1.5e-2, 2.0e-3, 0.0},
                 S2[3] = {4.0e-3, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i) {
      et.XTR(i, 2) = X[i - 1], et.SORB1(i, 2) = S1[i - 1], et.SORB2(i, 2) = S2[i - 1];
      // Real and imaginary parts differ by a factor of 3, so the two cannot be swapped unnoticed.
      // They are expected in the last two columns of an "SC" row, while for the other kinds they
      // are set as well but must not appear.
      p.rs.lap.FLAP(i, 2) = cplx(1.0e-4 * i, 3.0e-4 * i);
    }
    auto& rt = p.rs.rt;
    // Indices are rock, tracer, and first or second model. Rock 2 gets no second model, so the row
    // of element 2 is expected to show 0 there, while rock 1 shows 1 and 2.
    rt.NSORTP(1, 2, 1) = 1, rt.NSORTP(1, 2, 2) = 2, rt.NSORTP(2, 2, 1) = 4;
    rt.NSORTP(3, 2, 1) = 3;  // the last rock slot: sorption on the colloid
    p.rs.par.MOP(22) = 9;
    p.open_plots();
  }
  static PrintoutSizes sizes(int w) {
    PrintoutSizes z;
    z.name_width = w;
    return z;
  }

  std::vector<std::string> header(const std::string& kind) const {
    const std::string lead = width == 8 ? "ELEMENT   INDEX         X/X_Ref      MASS FRACTION X"
                                        : " ELEMENT   INDEX       X/X_Ref       MASS FRACTION X";
    // The order of the tests matters: a first letter other than 'S' covers "TC" and "PC", then
    // "SC" has to be picked out before the remaining case, which would otherwise give it the plain
    // solute titles.
    std::string h;
    if (kind[0] != 'S')
      h = lead + blanks(4) + "FILTERED-Primary" + blanks(3) + "FILTERED-Secondary" + blanks(4) +
          "FILTERED-Total";
    else if (kind == "SC")
      h = lead + blanks(5) + "SORBED-Primary" + blanks(5) + "SORBED on M-Col 1" + blanks(3) +
          "SORBED on I-Col 1";
    else
      h = lead + blanks(5) + "SORBED-Primary" + blanks(5) + "SORBED-Secondary" + blanks(6) +
          "SORBED-Total";
    // The units do not depend on the kind or the name width. With the title record and the empty
    // one this makes three records, the 3 in the offset sums of the connection tests.
    return {h, at("", 39, "(kg/kg of H20)" + blanks(9) + "(kg/m^3)" + blanks(11) + "(kg/m^3)" +
                              blanks(11) + "(kg/m^3)"),
            ""};
  }
};

struct KindAndWidth {
  const char* kind;
  int width;
};

class DistributionTables : public ::testing::TestWithParam<KindAndWidth> {};

// Builds the whole expected listing and the whole time series side by side and compares them
// record by record, so an extra or missing record fails as well as a wrong digit.
TEST_P(DistributionTables, ListingAndTimeSeriesRecords) {
  const KindAndWidth k = GetParam();
  Distribution d(k.kind, k.width);
  TOUT(d.p.rs, 2);

  const bool sc = std::string(k.kind) == "SC";
  const auto& et = d.p.rs.et;
  std::vector<std::string> want = box(2, "Sol 2", k.kind[0], 12, 3, 3600.0, 86400.0);
  append(want, d.header(k.kind));
  std::vector<std::string> plot = {"TIME = " + E(86400.0, 15, 8)};
  // First and second model numbers of the rocks of elements 1 to 3, as the constructor set them.
  // For "SC" the second number is not taken from m2: each row shows 3, the model stored in the
  // last rock slot.
  const int m1[3] = {1, 4, 3}, m2[3] = {2, 0, 0};
  for (int i = 1; i <= 3; ++i) {
    const double X = et.XTR(i, 2), S1 = et.SORB1(i, 2), S2 = et.SORB2(i, 2);
    const cplx F = d.p.rs.lap.FLAP(i, 2);
    if (sc) {
      want.push_back(element_row(k.width, d.names[i - 1], i, X / 2.0e-3, X, m1[i - 1], S1, 3,
                                 F.real(), F.imag()));
      // The listing has a row for each of the three elements, but the time series stops at the two
      // active ones.
      if (i <= 2) plot.push_back(plot_row(d.names[i - 1], i, {X / 2.0e-3, X, S1, F.real(), F.imag()}));
    } else {
      want.push_back(element_row(k.width, d.names[i - 1], i, X / 2.0e-3, X, m1[i - 1], S1,
                                 m2[i - 1], S2, S1 + S2));
      if (i <= 2) plot.push_back(plot_row(d.names[i - 1], i, {X / 2.0e-3, X, S1, S2, S1 + S2}));
    }
  }
  append(want, kClosing);
  append(plot, kGap);
  expect_records(d.p.listing_lines(), want);
  expect_records(lines_of(d.p.plot(2)), plot);
  // The plot files were opened for the run, yet printing tracer 2 must leave that of tracer 1
  // empty.
  EXPECT_EQ(d.p.plot(1), "");
}

// The kinds reach all three title branches of header(), and "SO", "TC" and "SC" are run at both
// name widths.
INSTANTIATE_TEST_SUITE_P(KindsAndNameWidths, DistributionTables,
                         ::testing::Values(KindAndWidth{"SO", 5}, KindAndWidth{"SO", 8},
                                           KindAndWidth{"TC", 5}, KindAndWidth{"TC", 8},
                                           KindAndWidth{"PC", 5}, KindAndWidth{"SC", 5},
                                           KindAndWidth{"SC", 8}));

TEST(Tout, VersionRecordOnceAndTimeSeriesGroupsAppended) {
  Distribution d("SO", 5);
  TOUT(d.p.rs, 2);
  // A changed time makes the second group distinguishable from the first, which proves that it was
  // appended and is no copy of the first.
  d.p.rs.tr.Time_t(2) = 90000.0;
  TOUT(d.p.rs, 2);
  EXPECT_EQ(d.p.vers(),
            "\n      TOUT     1.10     16       May 2013      FOR MIRTAL: PRINT TRACER RESULTS FOR "
            "ELEMENTS AND CONNECTIONS\n");
  // Two groups of NEL_a + 4 records each.
  const auto v = lines_of(d.p.plot(2));
  // Each group is one TIME record, two element rows and three gap records, 6 in all. The second
  // group therefore starts at index 6. The ASSERT ends the test before v[6] is read from a shorter
  // file.
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[6], "TIME = " + E(90000.0, 15, 8));
}

// Reduced printout: the box and the sources only; nothing on the time series.
TEST(Tout, ReducedPrintoutKeepsBoxAndSources) {
  PrintoutSizes z;
  z.nogn = 1;
  PrintoutState p(z);
  p.element(1, "A1  1", 1, 1.0);
  p.element(2, "A1  2", 1, 1.0);
  p.element(3, "A1  3", 1, 0.0);
  p.tracer(1, "Sol 1", "SO");
  p.rs.et.XTR(2, 1) = 0.25;
  p.source(1, 2, "INJ 1", 2.0);
  // A positive value is the mass fraction in the injected water, so the tracer rate to be printed
  // is 2.0 x 0.125 = 0.25 kg/s.
  p.rs.gen.QTRAC(1, 1) = 0.125;
  p.rs.trc.NOPRNT = 1;
  p.rs.par.MOP(22) = 9;
  p.open_plots();
  TOUT(p.rs, 1);
  std::vector<std::string> want = box(1, "Sol 1", 'S', 0, 0, 0.0, 0.0);
  // The gap follows the box directly, since the element table and its closing line are both left
  // out.
  append(want, kGap);
  append(want, {" ELEMENT A1  2,   SOURCE INJ 1, TRACER Sol 1",
                " ---   Cell Mass Fraction = " + E(0.25, 15, 8) + blanks(5) +
                    "   Injection Mass Fraction  = " + E(0.125, 15, 8),
                "       H2O Injection Rate = " + E(2.0, 15, 8) + " kg/s" +
                    "   Tracer Injection Rate    = " + E(0.25, 15, 8) + " kg/s"});
  expect_records(p.listing_lines(), want);
  EXPECT_EQ(p.plot(1), "");
}

// The plot option 8 opens no file: with none there the printout writes the
// listing alone; a file that is open receives the records.
TEST(Tout, PlotOptionEightWritesOnlyToAnOpenFile) {
  // Three runs of the same state serve as a comparison: option 0, option 8 with the file list
  // emptied, and option 8 with the file open. The constructor sets option 9 and opens the files,
  // so each run changes that afterwards.
  Distribution with_zero("SO", 5);
  with_zero.p.rs.par.MOP(22) = 0;
  TOUT(with_zero.p.rs, 2);
  Distribution without_files("SO", 5);
  without_files.p.rs.par.MOP(22) = 8;
  without_files.p.rs.files.Plot_tracer.clear();
  TOUT(without_files.p.rs, 2);
  EXPECT_EQ(without_files.p.listing(), with_zero.p.listing());
  Distribution with_file("SO", 5);
  with_file.p.rs.par.MOP(22) = 8;
  TOUT(with_file.p.rs, 2);
  // One group: TIME, two active elements and the three gap records. The listing must be the same
  // in all three runs, so the plot option has no influence on it here.
  EXPECT_EQ(lines_of(with_file.p.plot(2)).size(), 6u);
  EXPECT_EQ(with_file.p.listing(), with_zero.p.listing());
  EXPECT_EQ(with_zero.p.plot(2), "");
}

// ---- Connection fluxes ------------------------------------------------------

// A true colloid over four elements: 1 and 3 of rock 1, 2 of rock 2 (active),
// 4 of rock 3 (inactive). Connections, with d1, d2, area:
//   1 (1,2) 1, 3, 2;  FLO < 0
//   2 (3,2) 2, 2, 1;  FLO > 0
//   3 (1,3) 1, 1, 4;  one rock
//   4 (3,4) 0.5, 1.5, 1;  to the inactive element, FLO = 0
//   5 (4,0) no second element: never listed.
// Unit vectors UNV1 (0.6, 0, 0.8) and UNV2 (0, -1, 0) at every connection,
// the dispersion tensor's upper triangle (1..6)e-9 at connection c times c.
struct Fluxes {
  // The constant arrays below are declared after the state, but they have their values before the
  // constructor body runs, so the body can copy from them. expected() reads the same arrays, which
  // keeps input and reference in step.
  PrintoutState p;
  static PrintoutSizes sizes() {
    PrintoutSizes z;
    z.nel = 4, z.nel_a = 3, z.ncon = 5, z.nrock = 3, z.ntr = 1;
    return z;
  }
  const double X[4] = {4.0e-3, 1.0e-3, 2.0e-3, 5.0e-4};
  const double rho[4] = {1000.0, 1010.0, 990.0, 1020.0};
  const double S1[4] = {1.0e-2, 2.0e-2, 4.0e-2, 0.0}, S2[4] = {0.0, 5.0e-3, 1.0e-3, 0.0};
  const double SL[4] = {1.0, 0.8, 0.9, 0.5};
  const double FC[3] = {0.5, 0.25, 0.125};
  const double DS[3] = {1.0e-10, 3.0e-10, 2.0e-10};
  // Rock 1 brings its own factor 0.5, while rocks 2 and 3 have 0 and so take the formula with
  // porosity and saturation.
  const double TAU[3] = {0.5, 0.0, 0.0};
  // Rocks 1 and 3 lie above the 0.98 limit for a fracture and rock 2 does not. Connections 1 and 2
  // thus use POR, while 3 and 4 join two fracture rocks. Only in connection 4 does a fracture
  // porosity enter, 0.02 of rock 3, because rock 1 has its own factor.
  const double POR[3] = {0.99, 0.3, 0.995}, FRPOR[3] = {0.01, 0.0, 0.02};
  struct Link {
    int e1, e2;
    double d1, d2, area, flo, upwt, q;
  };
  // Connection 1 pairs a negative flo with a positive q, so a factor chosen by the sign of the
  // wrong one would show. In connection 4 flo is 0, which must count as flow from the first
  // element, while upwt 0 takes the mass fraction wholly from the second.
  const Link L[5] = {{1, 2, 1.0, 3.0, 2.0, -1.0, 0.25, 2.0e-6},
                     {3, 2, 2.0, 2.0, 1.0, 2.0, 0.75, 3.0e-6},
                     {1, 3, 1.0, 1.0, 4.0, 1.0, 1.0, -1.0e-6},
                     {3, 4, 0.5, 1.5, 1.0, 0.0, 0.0, 4.0e-6},
                     {4, 0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0e-6}};

  Fluxes() : p(sizes()) {
    const char* names[4] = {"A   1", "B   2", "A   3", "C   4"};
    const int rocks[4] = {1, 2, 1, 3};
    for (int e = 1; e <= 4; ++e) {
      p.element(e, names[e - 1], rocks[e - 1], e <= 3 ? 1.0 : 0.0);
      p.density(e, rho[e - 1]);
      p.rs.et.XTR(e, 1) = X[e - 1];
      p.rs.et.SORB1(e, 1) = S1[e - 1];
      p.rs.et.SORB2(e, 1) = S2[e - 1];
      p.rs.elem.SLOLD(e) = SL[e - 1];
    }
    p.tracer(1, "Col 1", "TC");
    for (int r = 1; r <= 3; ++r) {
      p.rs.rt.F_C(r, 1) = FC[r - 1];
      p.rs.rt.DS(r, 1) = DS[r - 1];
      p.rs.rock.TAUFAC(r) = TAU[r - 1];
      p.rs.rock.POR(r) = POR[r - 1];
      p.rs.rock.FRPOR(r) = FRPOR[r - 1];
    }
    // The fifth connection, without a second element, is set up like the others, so that the
    // printout has to skip it by itself.
    for (int c = 1; c <= 5; ++c) {
      const Link& l = L[c - 1];
      p.connection(c, l.e1, l.e2, l.d1, l.d2, l.area);
      p.rs.conn.FLO(c) = l.flo;
      p.rs.conn.UPWT(c) = l.upwt;
      p.rs.sys.WORKR2(c) = l.q;
      p.rs.conn.UNV1(c, 1) = 0.6, p.rs.conn.UNV1(c, 3) = 0.8;
      p.rs.conn.UNV2(c, 2) = -1.0;
      // The factor c gives each connection its own tensor, so using the tensor of another
      // connection would change the dispersive flux.
      for (int k = 1; k <= 6; ++k) p.rs.conn.DTENS(c, k) = 1.0e-9 * k * c;
    }
    // KDATA 2 with NOPRNT 0 gives the connection part with its header and rows. Tests that want
    // the reduced form set NOPRNT to 1 afterwards.
    p.rs.par.KDATA = 2;
    p.rs.trc.NOPRNT = 0;
  }

  // The three parts of connection c, worked out from the flow field, the
  // tensor, the gradient and the held amounts.
  struct Parts {
    double a, b, s;
  };
  // Gives the advective (a), dispersive (b) and surface (s) part of one connection. It reads the
  // constant arrays, not the state, except for the rock of each element. A test that changes DS or
  // DTENS in the state must therefore replace the parts concerned itself. With colloid false the
  // accessibility factor is 1.
  Parts expected(int c, bool colloid = true) const {
    const Link& l = L[c - 1];
    const int e1 = l.e1, e2 = l.e2;
    const int r1 = p.rs.elem.MATERIAL(e1), r2 = p.rs.elem.MATERIAL(e2);
    const bool two = colloid && r1 != r2;
    // The factor applies only between different rocks and belongs to the rock the flow comes from.
    // Connection 1 has flo < 0 and takes 0.25 of rock 2, connections 2 and 4 take 0.5 of rock 1,
    // and connection 3, within one rock, takes 1.
    const double upstream_fc = two ? (l.flo < 0.0 ? FC[r2 - 1] : FC[r1 - 1]) : 1.0;
    // Advective: upstream-weighted mass fraction times the carrying flux.
    const double a = (X[e1 - 1] * l.upwt + (1.0 - l.upwt) * X[e2 - 1]) * l.q * upstream_fc;
    // Gradient of rho X at the interface: rho-bar dX / L along
    // (d2 UNV1 - d1 UNV2) / L, with UNV1 = (0.6, 0, 0.8), UNV2 = (0, -1, 0).
    const double Ld = l.d1 + l.d2;
    // Each density is weighted with its own distance, whereas the direction below weights UNV1
    // with the opposite distance d2. For connection 1 the density is (1000 x 1 + 1010 x 3) / 4 =
    // 1007.5.
    const double rb = (rho[e1 - 1] * l.d1 + rho[e2 - 1] * l.d2) / Ld;
    const double g = rb * (X[e2 - 1] - X[e1 - 1]) / Ld;
    // With d1 = 1 and d2 = 3 the factors on g are 0.45, 0.25 and 0.6. The y component is positive
    // because the -1 of UNV2 is subtracted.
    const double G[3] = {g * (l.d2 * 0.6) / Ld, g * (l.d1 * 1.0) / Ld, g * (l.d2 * 0.8) / Ld};
    // Dispersion tensor rows from the upper triangle (1 2 3 / 2 4 5 / 3 5 6)e-9 c.
    const double t = 1.0e-9 * c;
    const double D[3][3] = {{1 * t, 2 * t, 3 * t}, {2 * t, 4 * t, 5 * t}, {3 * t, 5 * t, 6 * t}};
    const double u[3] = {0.6, 0.0, 0.8};
    double sum = 0.0;
    // Multiplies the tensor by the gradient and projects the result on UNV1. The y row drops out
    // since u[1] is 0, but the y component of the gradient still counts through the off-diagonal
    // terms of the other two rows.
    for (int i = 0; i < 3; ++i) {
      double row = 0.0;
      for (int j = 0; j < 3; ++j) row += D[i][j] * G[j];
      sum += u[i] * row;
    }
    double b = l.area * sum * upstream_fc;
    if (std::fabs(b) < 1e-99) b = 0.0;
    // Surface diffusion: harmonic mean of DS tau, tau the input factor or
    // phi^(1/3) S^(7/3), phi the fracture porosity between two fracture rocks.
    const bool fractures = POR[r1 - 1] > 0.98 && POR[r2 - 1] > 0.98;
    // A factor above 1e-10 is taken as given, and then neither porosity nor saturation has any
    // effect. For rock 3 in connection 4 the formula gives 0.02^(1/3) x 0.5^(7/3), about 0.054.
    auto tau = [&](int r, int e) {
      if (TAU[r - 1] > 1e-10) return TAU[r - 1];
      const double phi = fractures ? FRPOR[r - 1] : POR[r - 1];
      return std::pow(phi, 1.0 / 3.0) * std::pow(SL[e - 1], 7.0 / 3.0);
    };
    const double pa = DS[r1 - 1] * tau(r1, e1), pb = DS[r2 - 1] * tau(r2, e2);
    const double w = l.d2 / Ld;
    // This equals L / (d1 / pa + d2 / pb): two resistances in series, each distance over its own
    // coefficient. If pa and pb were both 0 it would be 0 / 0, so the DS values used here have to
    // stay above zero.
    const double Ds = pa * pb / (w * pa + (1.0 - w) * pb);
    // The difference of the total held amount, primary plus secondary, second element minus first.
    // The surface flux is thus positive when more is held on the second side, the same sense as
    // the gradient of X above.
    const double dS = S1[e2 - 1] - S1[e1 - 1] + S2[e2 - 1] - S2[e1 - 1];
    return {a, b, Ds * l.area * dS / Ld};
  }
};

TEST(ToutConnections, FluxesOfAColloidBetweenRocks) {
  Fluxes f;
  TOUT(f.p.rs, 1);
  const auto v = f.p.listing_lines();
  // After the box (11), the distribution (3 + 4 + 3) and the header (3).
  ASSERT_GE(v.size(), 24u + 4u);
  expect_records({v.begin() + 21, v.begin() + 24}, connection_header(5));
  const char* n1[4] = {"A   1", "A   3", "A   1", "A   3"};
  const char* n2[4] = {"B   2", "B   2", "A   3", "C   4"};
  // Row c stands at 23 + c, as the header takes 21 to 23. The values are compared in their printed
  // form, total first, so differences beyond the printed digits do not matter.
  for (int c = 1; c <= 4; ++c) {
    const Fluxes::Parts x = f.expected(c);
    EXPECT_EQ(v[static_cast<size_t>(23 + c)],
              connection_row(5, n1[c - 1], n2[c - 1], c, {x.a + x.b + x.s, x.a, x.b, x.s}))
        << "connection " << c;
  }
  // The closing has to follow the fourth row at once. A row for connection 5, which has no second
  // element, would stand at index 28 and fail here.
  std::vector<std::string> tail(v.begin() + 28, v.end());
  expect_records(tail, kClosing);  // no totals without the plot option 9
  // The gradients lived in RWORK; it is cleared.
  for (double r : f.p.rs.sys.RWORK) ASSERT_EQ(r, 0.0);
}

// A solute gets no accessibility factor; no surface term without DS; a
// negligible dispersive flux is printed as 0.
TEST(ToutConnections, SoluteAndNegligibleParts) {
  Fluxes f;
  // Registers tracer 1 again as a solute, over the true colloid the constructor put there. The
  // accessibility factors stay in the state and must now be ignored.
  f.p.tracer(1, "Sol 1", "SO");
  f.p.rs.rt.DS.fill(0.0);
  // 1.0e-110 times the gradient and area stays far below the 1e-99 limit but is not zero, so the
  // printed 0 shows the cut-off at work.
  for (int k = 1; k <= 6; ++k) f.p.rs.conn.DTENS(3, k) = 1.0e-110;
  TOUT(f.p.rs, 1);
  const auto v = f.p.listing_lines();
  // Connections 1 and 2 join different rocks, where a colloid would get the factors 0.25 and 0.5,
  // so these rows show whether the factor is left out. The surface part of expected() is ignored,
  // as it still uses the nonzero DS of the struct.
  for (int c : {1, 2}) {
    const Fluxes::Parts x = f.expected(c, false);
    const char* n1 = c == 1 ? "A   1" : "A   3";
    EXPECT_EQ(v[static_cast<size_t>(23 + c)],
              connection_row(5, n1, "B   2", c, {x.a + x.b, x.a, x.b, 0.0}));
  }
  // expected() still uses the full tensor for connection 3, so only its advective part is taken.
  // With the other two parts at 0 the total equals it.
  const Fluxes::Parts x3 = f.expected(3, false);
  EXPECT_EQ(v[26], connection_row(5, "A   1", "A   3", 3, {x3.a, x3.a, 0.0, 0.0}));
}

// With 8-character names the header and rows take their 8-column form.
TEST(ToutConnections, EightCharacterNames) {
  PrintoutSizes z;
  z.name_width = 8;
  z.ntr = 1;
  PrintoutState p(z);
  p.element(1, "ZONE0001", 1, 1.0);
  p.element(2, "ZONE0002", 1, 1.0);
  p.element(3, "ZONE0003", 1, 0.0);
  p.tracer(1, "Sol 1", "SO");
  p.connection(1, 1, 2, 1.0, 1.0, 1.0);
  p.connection(2, 2, 3, 1.0, 1.0, 1.0);
  // Equal mass fractions on both sides of connection 1 leave no gradient, so the dispersive flux
  // is 0 and the total is the advective 1.0 x 1.5e-6.
  p.rs.et.XTR(1, 1) = 1.0, p.rs.et.XTR(2, 1) = 1.0;
  p.rs.conn.UPWT(1) = 1.0;
  p.rs.sys.WORKR2(1) = 1.5e-6;
  p.rs.par.KDATA = 3;
  TOUT(p.rs, 1);
  const auto v = p.listing_lines();
  // After the box (11) and the distribution (3 + 3 + 3).
  expect_records({v.begin() + 20, v.begin() + 23}, connection_header(8));
  // The header starts at 11 + 9 = 20 and is three records long, which puts the first row at 23.
  EXPECT_EQ(v[23], at("", 11, "ZONE0001  ZONE0002 " + iw(1, 7)) + "  " + E(1.5e-6, 14, 7) + "  " +
                       E(1.5e-6, 14, 7) + "  " + E(0.0, 14, 7) + "  " + E(0.0, 14, 7));
}

// ---- Boundary totals --------------------------------------------------------

// One connection from an active element 1 to an inactive element 2 of a
// solute with a = -2 and b = 0.5 (t = -1.5): the repository total takes
// |a|, the bottom total |t|.
struct TotalCase {
  const char* what;
  const char* name1;
  const char* rock1;
  const char* name2;
  const char* rock2;
  double volume2;
  int isot;
  double top, bottom;
};

class BoundaryTotals : public ::testing::TestWithParam<TotalCase> {};

// Returns a fresh state for each run, so no total or listing is carried over from one to the next.
// nel_a is 1, which puts element 2 past the active ones whatever volume the case gives it.
PrintoutState total_state(const TotalCase& k) {
  PrintoutSizes z;
  z.nel = 2, z.nel_a = 1, z.ncon = 1, z.nrock = 2, z.ntr = 1;
  PrintoutState p(z);
  p.rs.rock.MAT.set(1, k.rock1);
  p.rs.rock.MAT.set(2, k.rock2);
  p.element(1, k.name1, 1, 1.0);
  p.element(2, k.name2, 2, k.volume2);
  p.tracer(1, "Sol 1", "SO");
  p.connection(1, 1, 2, 0.5, 0.5, 1.0, k.isot);
  // With both densities 1 and a length of 0.5 + 0.5 = 1 the gradient is simply the difference of
  // the mass fractions, 2. Times 0.25 and the area 1 this gives b = 0.5.
  p.density(1, 1.0);
  p.density(2, 1.0);
  // UPWT 1 takes the mass fraction 1.0 of element 1 alone, so a = 1.0 x (-2.0) = -2. The 3.0 of
  // element 2 enters only through the gradient.
  p.rs.et.XTR(1, 1) = 1.0, p.rs.et.XTR(2, 1) = 3.0;
  p.rs.conn.UPWT(1) = 1.0;
  p.rs.sys.WORKR2(1) = -2.0;
  // Gradient (3 - 1) / 1 along x, times D_xx = 0.25.
  p.rs.conn.UNV1(1, 1) = 1.0, p.rs.conn.UNV2(1, 1) = -1.0;
  p.rs.conn.DTENS(1, 1) = 0.25;
  p.rs.par.KDATA = 2;
  p.rs.par.MOP(22) = 9;
  return p;
}

TEST_P(BoundaryTotals, RulesOfTheTwoTotals) {
  const TotalCase k = GetParam();
  // The one connection leads to an inactive element, so it is evaluated in the reduced printout
  // too, and the totals must not depend on NOPRNT.
  for (int noprnt : {0, 1}) {
    PrintoutState p = total_state(k);
    p.rs.trc.NOPRNT = noprnt;
    TOUT(p.rs, 1);
    // Exact comparison is fine here: 2, 1.5, 0.5 and 0.25 have exact binary forms, so no rounding
    // enters the sums.
    EXPECT_EQ(p.rs.tr.FLXTOP(1), k.top) << k.what << " NOPRNT " << noprnt;
    EXPECT_EQ(p.rs.tr.FLXBOT(1), k.bottom) << k.what << " NOPRNT " << noprnt;
    const auto v = p.listing_lines();
    const std::vector<std::string> want = totals(k.top, k.bottom);
    bool found = false;
    // Writing i + 1 < size, not i < size - 1, keeps an empty listing from wrapping the unsigned
    // count around. The two records have to be neighbours, repository first.
    for (size_t i = 0; i + 1 < v.size(); ++i)
      if (v[i] == want[0] && v[i + 1] == want[1]) found = true;
    EXPECT_TRUE(found) << k.what;
  }
}

// Read together, the cases say: a "BT" name counts for the bottom only with direction code 3, not
// 2 or -3, while the "botbd" rock counts with -2 as well. The same mark on both sides, or "topbd"
// on either, gives no total. With both volumes positive the repository gets nothing, but the
// bottom still gets 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundaryTotals,
    ::testing::Values(
        TotalCase{"plain boundary", "A   1", "ROCK1", "B   2", "ROCK2", 0.0, 1, 2.0, 0.0},
        TotalCase{"BT element below", "A   1", "ROCK1", "BT  2", "ROCK2", 0.0, 3, 2.0, 1.5},
        TotalCase{"botbd domain below", "A   1", "ROCK1", "B   2", "botbd", 0.0, -2, 2.0, 1.5},
        TotalCase{"BT and botbd", "A   1", "ROCK1", "BT  2", "botbd", 0.0, 3, 0.0, 1.5},
        TotalCase{"botbd with BT above", "BT  1", "ROCK1", "B   2", "botbd", 0.0, 3, 0.0, 1.5},
        TotalCase{"topbd below", "A   1", "ROCK1", "BT  2", "topbd", 0.0, 3, 0.0, 0.0},
        TotalCase{"topbd above", "A   1", "topbd", "B   2", "ROCK2", 0.0, 3, 0.0, 0.0},
        TotalCase{"both BT", "BT  1", "ROCK1", "BT  2", "ROCK2", 0.0, 3, 0.0, 0.0},
        TotalCase{"both botbd", "A   1", "botbd", "B   2", "botbd", 0.0, 3, 0.0, 0.0},
        TotalCase{"BT, horizontal", "A   1", "ROCK1", "BT  2", "ROCK2", 0.0, 2, 2.0, 0.0},
        TotalCase{"BT, direction -3", "A   1", "ROCK1", "BT  2", "ROCK2", 0.0, -3, 2.0, 0.0},
        TotalCase{"both volumes positive", "A   1", "ROCK1", "BT  2", "ROCK2", 1.0, 3, 0.0, 1.5}));

TEST(ToutTotals, NotFormedWithoutThePlotOptionNine) {
  // Under option 9 this connection would give 2.0 and 1.5, so the zeros below are due to option 8
  // alone.
  const TotalCase k{"", "A   1", "ROCK1", "BT  2", "ROCK2", 0.0, 3, 0.0, 0.0};
  PrintoutState p = total_state(k);
  p.rs.par.MOP(22) = 8;
  // Starting from 7 shows that the call resets the totals. With a start at 0 an untouched total
  // would look the same.
  p.rs.tr.FLXTOP(1) = p.rs.tr.FLXBOT(1) = 7.0;
  TOUT(p.rs, 1);
  EXPECT_EQ(p.rs.tr.FLXTOP(1), 0.0);
  EXPECT_EQ(p.rs.tr.FLXBOT(1), 0.0);
  EXPECT_EQ(p.listing().find("TOTAL FLUX"), std::string::npos);
}

// ---- Whether the connection part runs ---------------------------------------

struct PartCase {
  int kdata, noprnt, mop22;
  bool runs, rows;
};

class ConnectionPart : public ::testing::TestWithParam<PartCase> {};

TEST_P(ConnectionPart, ByKdataNoprntAndPlotOption) {
  const PartCase k = GetParam();
  const TotalCase one{"", "A   1", "ROCK1", "BT  2", "ROCK2", 0.0, 3, 2.0, 1.5};
  PrintoutState p = total_state(one);
  p.rs.par.KDATA = k.kdata;
  p.rs.trc.NOPRNT = k.noprnt;
  p.rs.par.MOP(22) = k.mop22;
  // The 7.0 in the totals and in the work array is a marker: where it survives the call, the
  // connection part was not entered.
  p.rs.tr.FLXTOP(1) = p.rs.tr.FLXBOT(1) = 7.0;
  p.rs.sys.RWORK.fill(7.0);
  TOUT(p.rs, 1);
  const std::string l = p.listing();
  const std::string what = "KDATA " + std::to_string(k.kdata) + " NOPRNT " +
                           std::to_string(k.noprnt) + " MOP(22) " + std::to_string(k.mop22);
  const bool header = l.find("ELEM1  ELEM2") != std::string::npos;
  // Ten blanks in front of the pair of names match the start of a connection row, so an element
  // row of the distribution table, with its single name, cannot be taken for one.
  const bool row = l.find(at("", 11, "A   1  BT  2")) != std::string::npos;
  EXPECT_EQ(header, k.rows) << what;
  EXPECT_EQ(row, k.rows) << what;
  EXPECT_EQ(p.rs.sys.RWORK(1), k.runs ? 0.0 : 7.0) << what;
  const bool totals_formed = k.runs && k.mop22 == 9;
  // Three outcomes: 7.0 if the part did not run, 0.0 if it ran and formed no totals, and 2.0, the
  // |a| of this state, if option 9 asked for them.
  EXPECT_EQ(p.rs.tr.FLXTOP(1), k.runs ? (totals_formed ? 2.0 : 0.0) : 7.0) << what;
  EXPECT_EQ(l.find("TOTAL FLUX") != std::string::npos, totals_formed) << what;
  // The closing line of the distribution, and one after the connection part.
  int closings = 0;
  // The comparison yields 0 or 1, which is added up. With {2, 0, 0} two closing lines are
  // expected, with {2, 1, 9} one and with {2, 1, 8} none.
  for (const auto& r : lines_of(l)) closings += r == rep("=>", 65);
  EXPECT_EQ(closings, (k.noprnt == 0 ? 1 : 0) + (k.runs ? 1 : 0)) << what;
}

// The rows agree with the last digit of KDATA deciding: 10 and 11 act like 0 and 1, and 12 like 2.
// At 2 the reduced printout needs plot option 9 for the part to run, while the cases with 3 and 9
// run without it.
INSTANTIATE_TEST_SUITE_P(Table, ConnectionPart,
                         ::testing::Values(PartCase{1, 0, 9, false, false},
                                           PartCase{0, 1, 9, false, false},
                                           PartCase{10, 0, 9, false, false},
                                           PartCase{11, 0, 9, false, false},
                                           PartCase{2, 0, 0, true, true},
                                           PartCase{2, 1, 9, true, false},
                                           PartCase{2, 1, 8, false, false},
                                           PartCase{12, 1, 9, true, false},
                                           PartCase{3, 0, 9, true, true},
                                           PartCase{3, 1, 0, true, false},
                                           PartCase{9, 1, 8, true, false}));

// Under NOPRNT only connections to an inactive element are evaluated: the
// totals are those of such connections alone.
TEST(ToutConnections, ReducedPrintoutEvaluatesOnlyBoundaryConnections) {
  Fluxes f;
  f.p.rs.trc.NOPRNT = 1;
  f.p.rs.par.MOP(22) = 9;
  f.p.rs.rock.MAT.set(3, "botbd");
  // Direction code 3 on all connections, so the direction cannot be what keeps the others out of
  // the totals.
  f.p.rs.conn.ISOT.fill(3);
  TOUT(f.p.rs, 1);
  // Connection 4 alone: into the botbd domain, the repository takes |a|
  // (no "BT" names), the bottom |t|.
  const Fluxes::Parts x = f.expected(4);
  // For connection 4, a is 5.0e-4 x 4.0e-6 x 0.5 = 1.0e-9. These values are not exact in binary,
  // hence the comparison within a few units in the last place.
  EXPECT_DOUBLE_EQ(f.p.rs.tr.FLXTOP(1), std::fabs(x.a));
  EXPECT_DOUBLE_EQ(f.p.rs.tr.FLXBOT(1), std::fabs(x.a + x.b + x.s));
  EXPECT_EQ(f.p.listing().find("ELEM1"), std::string::npos);
}

// ---- Sources ------------------------------------------------------------

TEST(ToutSources, InjectionsListedProductionsNot) {
  // The width affects only the element names, as the source records place them in running text.
  // Both passes therefore expect the same layout.
  for (int width : {5, 8}) {
    PrintoutSizes z;
    z.nogn = 4, z.ntr = 1, z.name_width = width;
    PrintoutState p(z);
    p.element(1, width == 8 ? "ZONE0001" : "A1  1", 1, 1.0);
    p.element(2, width == 8 ? "ZONE0002" : "A1  2", 1, 1.0);
    p.element(3, width == 8 ? "ZONE0003" : "A1  3", 1, 0.0);
    p.tracer(1, "Sol 1", "SO");
    p.rs.et.XTR(1, 1) = 0.5, p.rs.et.XTR(2, 1) = 0.25;
    p.source(1, 1, "WEL 1", 4.0);
    // Source 1 gives the tracer as a mass fraction of the injected water: 4.0 x 0.125 = 0.5 kg/s,
    // listed in three records.
    p.rs.gen.QTRAC(1, 1) = 0.125;
    p.source(2, 2, "WEL 2", 1.0);
    // A negative entry is a rate by itself, printed with its sign turned to 3.0e-6. It does not
    // depend on the water rate, so the record for that is left out and the source takes two
    // records, not three.
    p.rs.gen.QTRAC(2, 1) = -3.0e-6;  // the tracer's own rate
    p.source(3, 1, "PRO 3", -1.0);
    // A production with a tracer entry, and below it a source with rate 0: neither may appear, so
    // it is the sign of the rate that decides, not the entry.
    p.rs.gen.QTRAC(3, 1) = 0.5;
    p.source(4, 2, "OFF 4", 0.0);
    p.rs.trc.NOPRNT = 1;  // the sources are listed all the same
    TOUT(p.rs, 1);
    const std::string e1 = width == 8 ? "ZONE0001" : "A1  1", e2 = width == 8 ? "ZONE0002" : "A1  2";
    std::vector<std::string> want = box(1, "Sol 1", 'S', 0, 0, 0.0, 0.0);
    const auto v = p.listing_lines();
    // The gap comes once, before the first source, and not between sources.
    append(want, kGap);
    append(want, {" ELEMENT " + e1 + ",   SOURCE WEL 1, TRACER Sol 1",
                  " ---   Cell Mass Fraction = " + E(0.5, 15, 8) + blanks(5) +
                      "   Injection Mass Fraction  = " + E(0.125, 15, 8),
                  "       H2O Injection Rate = " + E(4.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(0.5, 15, 8) + " kg/s",
                  " ELEMENT " + e2 + ",   SOURCE WEL 2, TRACER Sol 1",
                  " ---   Cell Mass Fraction = " + E(0.25, 15, 8) +
                      "   Tracer Injection Rate = " + E(3.0e-6, 15, 8) + " kg/s"});
    expect_records(v, want);
  }
}

// A source whose element the mesh does not have (IELG 0) stays in the run
// with a warning; both printouts list it with no cell value.
TEST(ToutSources, SourceOutsideTheMeshListsNoCellValue) {
  PrintoutSizes z;
  z.nogn = 1, z.ntr = 1;
  PrintoutState p(z);
  p.element(1, "A1  1", 1, 1.0);
  p.tracer(1, "Sol 1", "SO");
  p.rs.et.XTR(1, 1) = 0.5;
  p.source(1, 1, "WEL 1", 4.0);
  // Set after p.source(), which has just tied the source to element 1. The name to be printed then
  // comes from SRCELM, and the cell value must be 0 although element 1 holds 0.5.
  p.rs.gen.IELG(1) = 0;
  p.rs.gen.SRCELM.set(1, "XYZ 9");
  p.rs.gen.QTRAC(1, 1) = 0.125;
  TOUT(p.rs, 1);
  const auto v = p.listing_lines();
  // Nothing follows the sources in the listing, so they are the last three records. The injection
  // rate is still formed, 4.0 x 0.125 = 0.5, as it does not need the element.
  expect_records({v.end() - 3, v.end()},
                 {" ELEMENT XYZ 9,   SOURCE WEL 1, TRACER Sol 1",
                  " ---   Cell Mass Fraction = " + E(0.0, 15, 8) + blanks(5) +
                      "   Injection Mass Fraction  = " + E(0.125, 15, 8),
                  "       H2O Injection Rate = " + E(4.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(0.5, 15, 8) + " kg/s"});
}

TEST(ToutSources, NoSourcesNoGap) {
  Distribution d("SO", 5);
  TOUT(d.p.rs, 2);
  const auto v = d.p.listing_lines();
  // The listing ends with the closing: arrows, then an empty record. Had the gap been written, the
  // record before the last would hold a single blank.
  EXPECT_EQ(v.back(), "");
  EXPECT_EQ(v[v.size() - 2], rep("=>", 65));
}

// ---- Solutes irreversibly sorbed on a colloid -------------------------------

// Carrier: pseudo-colloid 1 between rocks 1 and 2 (accessibility 0.5 and
// 0.25); tracer 2 the radionuclide on it (mass ratios 0.2, 0.4, 0.6),
// tracer 3 a solute left alone.
struct Carried {
  PrintoutState p;
  static PrintoutSizes sizes(int width) {
    PrintoutSizes z;
    z.nel = 3, z.nel_a = 2, z.ncon = 2, z.nogn = 3, z.nrock = 2, z.ntr = 3, z.name_width = width;
    return z;
  }
  int width;
  std::vector<std::string> names;
  const double Xc[3] = {2.0e-3, 1.0e-3, 4.0e-3}, Xn[3] = {0.2, 0.4, 0.6};
  const double S1[3] = {1.0e-2, 3.0e-2, 0.0}, S2[3] = {5.0e-3, 0.0, 0.0};

  explicit Carried(int w = 5) : p(sizes(w)), width(w) {
    names = w == 8 ? std::vector<std::string>{"ZONE0001", "ZONE0002", "BTZONE03"}
                   : std::vector<std::string>{"A   1", "B   2", "BT  3"};
    p.element(1, names[0], 1, 1.0);
    p.element(2, names[1], 2, 1.0);
    p.element(3, names[2], 2, 0.0);
    p.tracer(1, "Col 1", "PC");
    p.tracer(2, "Rn  2", "SI", 4.0e-6);
    p.tracer(3, "Sol 3", "SO");
    auto& T = p.rs.tr;
    T.NADDID(2) = 1;
    p.rs.trc.NCOLCA = 0;  // the carrier is found through the tracer itself
    T.XRATIO(2) = 0.75;
    // The radionuclide's box is expected to show the step counts and times of its carrier, 40, 7,
    // 50 and 1000. Its own are all set to 1, so that using them would be noticed.
    T.NTRDLT(1) = 40, T.NITERT(1) = 7, T.Dt_t(1) = 50.0, T.Time_t(1) = 1000.0;
    T.NTRDLT(2) = 1, T.NITERT(2) = 1, T.Dt_t(2) = 1.0, T.Time_t(2) = 1.0;
    for (int i = 1; i <= 3; ++i) {
      p.rs.et.XTR(i, 1) = Xc[i - 1];
      p.rs.et.XTR(i, 2) = Xn[i - 1];
      p.rs.et.SORB1(i, 1) = S1[i - 1];
      p.rs.et.SORB2(i, 1) = S2[i - 1];
      p.density(i, 1.0);
    }
    // Only the carrier, tracer 1, gets model numbers. Elements 2 and 3 share rock 2, so the
    // radionuclide's table must show 6 for both and 9 and 5 for element 1.
    p.rs.rt.NSORTP(1, 1, 1) = 9, p.rs.rt.NSORTP(1, 1, 2) = 5, p.rs.rt.NSORTP(2, 1, 1) = 6;
    // The carrier's accessibility factors apply, not the radionuclide's.
    p.rs.rt.F_C.fill(0.0);
    // Filling with 0 first means that the radionuclide's own factors would make the flux of
    // connection 1 vanish.
    p.rs.rt.F_C(1, 1) = 0.5, p.rs.rt.F_C(2, 1) = 0.25;
    // 1 (1,2): FLO < 0, from rock 2; 2 (2,3): to the bottom element.
    p.connection(1, 1, 2, 1.0, 1.0, 2.0, 3);
    p.connection(2, 2, 3, 1.0, 1.0, 1.0, 3);
    p.rs.conn.FLO(1) = -1.0, p.rs.conn.FLO(2) = 1.0;
    p.rs.conn.UPWT(1) = 0.25, p.rs.conn.UPWT(2) = 1.0;
    // The carrying flux of connection 2 is negative and large enough to outweigh its dispersive
    // part, which gives the bottom total the negative sign the test needs.
    p.rs.sys.WORKR2(1) = 4.0e-6, p.rs.sys.WORKR2(2) = -2.0e-4;
    for (int c = 1; c <= 2; ++c) {
      p.rs.conn.UNV1(c, 1) = 1.0, p.rs.conn.UNV2(c, 1) = -1.0;
      p.rs.conn.DTENS(c, 1) = 1.0e-6;
    }
    p.rs.rt.DS.fill(1.0e-9);  // no surface term for a carried solute
    p.source(1, 1, "INJ 1", 2.0);
    // For a carried solute the second entry is a mass ratio to the colloid, so the injected rate
    // is water rate x colloid fraction x ratio: 2.0 x 0.5 x 0.25 = 0.25 kg/s.
    p.rs.gen.QTRAC(1, 1) = 0.5, p.rs.gen.QTRAC(1, 2) = 0.25;
    p.source(2, 2, "INJ 2", 2.0);  // no radionuclide
    p.source(3, 1, "PRO 3", -2.0);
    // A production keeps a ratio here, so that its absence from the listing is due to its negative
    // rate.
    p.rs.gen.QTRAC(3, 2) = 0.25;
  }
  // Connection c of the radionuclide: the carrier's parts times the
  // upstream-weighted mass ratio, the carrier's factor of the upstream rock.
  void expected(int c, double& a, double& b) const {
    const int e1 = c, e2 = c + 1;
    const double w = c == 1 ? 0.25 : 1.0, q = c == 1 ? 4.0e-6 : -2.0e-4;
    const double area = c == 1 ? 2.0 : 1.0;
    const double R = Xn[e1 - 1] * w + (1.0 - w) * Xn[e2 - 1];
    const double fc = c == 1 ? 0.25 : 1.0;  // connection 2 lies in one rock
    a = R * (Xc[e1 - 1] * w + (1.0 - w) * Xc[e2 - 1]) * q * fc;
    // Gradient of the mass ratio (density 1, L = 2) along x.
    const double G = (Xn[e2 - 1] - Xn[e1 - 1]) / 2.0;
    // For connection 2 this is 0.4 x 1.0e-6 x 0.1 = 4.0e-8. One test compares the bottom total
    // with a + b exactly, so regrouping the factors could change the last bit and make it fail.
    b = R * area * (1.0 * (1.0e-6 * G)) * fc;
  }
};

TEST(SiTout, CarriedSoluteTablesAndFluxes) {
  for (int width : {5, 8}) {
    Carried k(width);
    k.p.rs.par.KDATA = 2;
    k.p.rs.par.MOP(22) = 9;
    k.p.open_plots();
    TOUT(k.p.rs, 2);

    // The expected records are appended in printing order: box, table, closing, connections,
    // totals, closing again, gap, source. The box carries the radionuclide's number and name but
    // the carrier's counts and times.
    std::vector<std::string> want = box(2, "Rn  2", 'S', 40, 7, 50.0, 1000.0);
    if (width == 8)
      append(want,
             {cols({{22, "RADIONUCLIDE"}, {38, "RADIONUCLIDE/COL"}, {58, "MASS FRACTION"},
                    {77, "SORBED ON FILTERED"}, {98, "SORBED ON FILTERED"}, {119, "(*): Sorbed on"}}),
              cols({{1, "ELEMENT"}, {11, "INDEX"}, {21, "DECAY FRACTION"}, {40, "MASS RATIO X"},
                    {58, "IN LIQ. PHASE(*)"}, {78, "COLLOIDS-Primary"}, {98, "COLLOIDS-secondary"},
                    {124, "mobile colloids"}}),
              cols({{58, "(kg/kg of H20)"}, {82, "(kg/m^3)"}, {103, "(kg/m^3)"}}), ""});
    else
      append(want,
             {cols({{21, "RADIONUCLIDE"}, {37, "RADIONUCLIDE/COL"}, {57, "MASS FRACTION"},
                    {76, "SORBED ON FILTERED"}, {97, "SORBED ON FILTERED"}, {118, "(*): Sorbed on"}}),
              cols({{2, "ELEMENT"}, {12, "INDEX"}, {20, "DECAY FRACTION"}, {39, "MASS RATIO X"},
                    {57, "IN LIQ. PHASE(*)"}, {77, "COLLOIDS-Primary"}, {97, "COLLOIDS-secondary"},
                    {123, "mobile colloids"}}),
              cols({{57, "(kg/kg of H20)"}, {81, "(kg/m^3)"}, {102, "(kg/m^3)"}}), ""});
    std::vector<std::string> plot = {"TIME = " + E(1000.0, 15, 8)};
    const int m1[3] = {9, 6, 6}, m2[3] = {5, 0, 0};
    for (int i = 1; i <= 3; ++i) {
      // The heads differ in length, 2 + 5 + 3 + 6 = 16 columns against 8 + 1 + 6 = 15, but cols()
      // sets the values at fixed columns from 19 on, so both widths share the rest of the row.
      const std::string head = width == 8 ? k.names[i - 1] + " " + iw(i, 6)
                                          : at("", 3, k.names[i - 1]) + "   " + iw(i, 6);
      const double X = k.Xn[i - 1];
      // The amounts are the carrier's times the mass ratio: for element 1 the liquid value is
      // 2.0e-3 x 0.2 = 4.0e-4 and the primary filtered one 0.2 x 1.0e-2 = 2.0e-3. The decay
      // fraction 0.75 is the same in each row.
      want.push_back(cols({{1, head},
                           {19, E(0.75, 15, 8)},
                           {37, E(X, 15, 8)},
                           {57, E(k.Xc[i - 1] * X, 15, 8)},
                           {76, "(" + std::to_string(m1[i - 1]) + ")" + E(X * k.S1[i - 1], 15, 8)},
                           {97, "(" + std::to_string(m2[i - 1]) + ")" + E(X * k.S2[i - 1], 15, 8)}}));
      // Unlike the records of other tracers, these carry no name or index. They start with the
      // reference value 4.0e-6 given to the tracer, and again stop at the active elements.
      if (i <= 2)
        plot.push_back(E(4.0e-6, 15, 8) + " " + E(X, 15, 8) + " " + E(k.Xc[i - 1] * X, 15, 8) +
                       " " + E(X * k.S1[i - 1], 15, 8) + " " + E(X * k.S2[i - 1], 15, 8));
    }
    append(want, kClosing);
    append(plot, kGap);
    if (width == 8)
      append(want, {at("", 12,
                       "ELEM1     ELEM2     INDEX    Total Flux  Advective Flux(*)  Diffusive "
                       "Flux(*)  *: Sorbed on mobile fraction of colloidCol 1"),
                    at("", 11, blanks(33) + "kg/s" + blanks(12) + "kg/s" + blanks(12) + "kg/s" +
                                   blanks(12) + "kg/s"),
                    ""});
    else
      append(want, {at("", 11,
                       "ELEM1  ELEM2     INDEX  Total Flux  Advective Flux(*)  Diffusive "
                       "Flux(*) *: Sorbed on mobile fraction of colloidCol 1"),
                    at("", 11, blanks(27) + "kg/s" + blanks(12) + "kg/s" + blanks(12) + "kg/s" +
                                   blanks(12) + "kg/s"),
                    ""});
    double a1, b1, a2, b2;
    k.expected(1, a1, b1);
    k.expected(2, a2, b2);
    // Three values per row: total, advective, dispersive. DS is set in the state, so a surface
    // column or a surface share in the total would show here.
    want.push_back(connection_row(width, k.names[0], k.names[1], 1, {a1 + b1, a1, b1}));
    want.push_back(connection_row(width, k.names[1], k.names[2], 2, {a2 + b2, a2, b2}));
    // Connection 2 reaches the bottom element: |t| to the repository, t as it is to the bottom.
    const double t2 = a2 + b2;
    // Here the repository takes the whole flux |t|, 4.0e-8, and not |a| as for an ordinary tracer,
    // and the bottom takes t with its sign, -4.0e-8. The carrier's name follows the word colloid
    // without a blank.
    append(want, {" TOTAL FLUX ACROSS REPOSITORY BOUNDARIES:" + E(std::fabs(t2), 20, 13) +
                      " kg/s (sorbed on mobile fraction of colloidCol 1)",
                  " TOTAL FLUX ACROSS BOTTOM BOUNDARY      :" + E(t2, 20, 13) +
                      " kg/s (sorbed on mobile fraction of colloidCol 1)"});
    append(want, kClosing);
    append(want, kGap);
    // Of the three sources only the first appears: the second injects no radionuclide and the
    // third is a production.
    append(want, {" ELEMENT " + k.names[0] + ",   SOURCE INJ 1, TRACER Rn  2",
                  " ---   Cell R/C Mass Ratio = " + E(0.2, 15, 8) + blanks(5) +
                      "   Injection R/C Mass Ratio = " + E(0.25, 15, 8),
                  "       H2O Injection Rate  = " + E(2.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(2.0 * 0.5 * 0.25, 15, 8) + " kg/s"});
    expect_records(k.p.listing_lines(), want);
    expect_records(lines_of(k.p.plot(2)), plot);
    EXPECT_LT(t2, 0.0);  // the bottom total keeps its sign
    EXPECT_EQ(k.p.rs.tr.FLXBOT(2), t2);
  }
}

TEST(SiTout, SourceOutsideTheMeshListsNoCellValue) {
  Carried k;
  k.p.rs.gen.IELG(1) = 0;
  k.p.rs.gen.SRCELM.set(1, "XYZ 9");
  TOUT(k.p.rs, 2);
  const auto v = k.p.listing_lines();
  // The cell's mass ratio is 0 although element 1 holds 0.2, while the injected rate stays at 0.25
  // kg/s because it uses the source's own entries.
  expect_records({v.end() - 3, v.end()},
                 {" ELEMENT XYZ 9,   SOURCE INJ 1, TRACER Rn  2",
                  " ---   Cell R/C Mass Ratio = " + E(0.0, 15, 8) + blanks(5) +
                      "   Injection R/C Mass Ratio = " + E(0.25, 15, 8),
                  "       H2O Injection Rate  = " + E(2.0, 15, 8) + " kg/s" +
                      "   Tracer Injection Rate    = " + E(2.0 * 0.5 * 0.25, 15, 8) + " kg/s"});
}

TEST(SiTout, VersionRecordsInTheOrderOfTheirFirstCalls) {
  Carried k;
  // KDATA 3 brings in the connection part, which needs the gradient. That is why GRADX leaves its
  // record, and leaves it last, after TOUT and the SI_TOUT it passes the carried solute to.
  k.p.rs.par.KDATA = 3;
  TOUT(k.p.rs, 2);
  EXPECT_EQ(k.p.vers(),
            "\n      TOUT     1.10     16       May 2013      FOR MIRTAL: PRINT TRACER RESULTS FOR "
            "ELEMENTS AND CONNECTIONS\n"
            "\n      SI_TOUT  1.0      16 February 2003       FOR MIRTAL: PRINT TRACER RESULTS FOR "
            "ELEMENTS AND CONNECTIONS - SOLUTES IRREVERSIBLYSORBED ON COLLOIDS\n"
            "\n      GRADX    1.00      2 September 1998      Calculate the grad{C} vector along "
            "connections\n");
}

}  // namespace
}  // namespace mirtal::test
