// Volume and mass balances on a hand-filled state. Elements: E 1 (v = 1,
// S = 1), E 2 (v = 1, S = 0.5), a boundary element "B* 3", E 4 of volume
// 1e20 (out of the sums in place, in the layer sums), E 5 inactive and the
// bottom element "BT  6" (inactive). Sums below are worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/balla.h"
#include "flow/flow_run_fixture.h"

namespace mirtal {
namespace {

using flow_test::at;
using flow_test::blanks;
using flow_test::FlowRun;
using flow_test::lines_of;


struct Balances : FlowRun {
  explicit Balances(int ntracr = 0) : FlowRun(6, 4, 7, 0, ntracr) {
    auto& e = rs.elem;
    const char* names[] = {"E   1", "E   2", "B*  3", "E   4", "E   5", "BT  6"};
    const double V[] = {2.0, 4.0, 1.0, 1.0e20, 1.0, 1.0};
    const double phi[] = {0.5, 0.25, 0.5, 1.0e-20, 0.5, 0.5};
    const double S[] = {1.0, 0.5, 1.0, 1.0, 1.0, 1.0};
    for (int k = 1; k <= 6; ++k) {
      e.ELEM.set(k, names[k - 1]);
      e.VOLUME(k) = V[k - 1];
      e.POROSITY(k) = phi[k - 1];
      sp(k, 1, 1) = S[k - 1];
      sp(k, 1, 4) = 1000.0;
    }
    // Joined to "BT  6": E 2, E 1, E 4 (and the boundary element B* 3, not counted).
    const int c1[] = {2, 1, 6, 6, 3, 4, 0}, c2[] = {6, 2, 1, 6, 6, 6, 6};
    for (int j = 1; j <= 7; ++j) {
      rs.conn.IEL1(j) = c1[j - 1];
      rs.conn.IEL2(j) = c2[j - 1];
    }
    rs.rock.SWIMM(1) = 0.2;
    for (int n = 1; n <= ntracr; ++n) rs.rt.XFERMI(1, n) = 0.5;  // w = v (S - 0.1)
    rs.step.KCYC = 1;
    rs.step.ITER = 3;
    rs.step.SUMTIM = 86400.0;
  }
};

const std::string kStars130(130, '*');
const std::string kClose129 = " " + std::string(129, '*');

std::vector<std::string> title_box() {
  const std::string side = "*" + blanks(128) + "*";
  return {"",
          "",
          kStars130,
          kStars130,
          side,
          at(at("*", 41, "V O L U M E -   A N D   M A S S - B A L A N C E S"), 130, "*"),
          side,
          kStars130,
          kStars130,
          "",
          ""};
}
const std::string kTimeLine = " ********** [KCYC,ITER] = [   1,  3] *****" + blanks(34) +
                              "THE TIME IS  8.64000E+04 SECONDS, OR  1.00000E+00 DAYS";
const std::vector<std::string> kVolumeLines = {
    "", " PHASE VOLUMES IN PLACE", " GAS  5.0000000000000E-01 M**3;   LIQUID  1.5000000000000E+00 M**3",
    "", " LIQUID MASS IN PLACE  1.5000000000000E+03 KG"};
const std::vector<std::string> kCloseLines = {"", kClose129, kClose129, "", ""};

void append(std::vector<std::string>& v, const std::vector<std::string>& w) {
  v.insert(v.end(), w.begin(), w.end());
}

// The block of a tracer of the general kind (values as printed, E20.13).
std::vector<std::string> block(int n, const char* name, const char* total, const char* liquid,
                               const char* primary, const char* secondary) {
  const std::string head = blanks(4) + "Tracer # " + std::to_string(n) + " - " + name + ": " +
                           total + " kg -";
  return {at(head, 51, std::string(liquid) + " kg in the liquid phase "),
          blanks(50) + primary + " kg on the solid phase (=> primary sorption or filtration),",
          blanks(50) + secondary + " kg on the solid phase (=> secondary sorption or filtration)"};
}
std::vector<std::string> block_sc(int n, const char* name, const char* total, const char* liquid,
                                  const char* primary, const char* secondary,
                                  const char* immobile) {
  const std::string head = blanks(4) + "Tracer # " + std::to_string(n) + " - " + name + ": " +
                           total + " kg -";
  return {at(head, 51, std::string(liquid) + " kg in the liquid phase "),
          blanks(50) + primary + " kg on the solid phase (through primary sorption)",
          blanks(50) + secondary + " kg sorbed on mobile colloids (liquid phase)",
          blanks(50) + immobile + " kg sorbed on immobile (attached) colloids"};
}
std::vector<std::string> block_si(int n, const char* name, const char* total, const char* liquid,
                                  const char* primary, const char* secondary) {
  const std::string head = blanks(4) + "Tracer # " + std::to_string(n) + " - " + name + ": " +
                           total + " kg -";
  return {at(head, 51,
             std::string(liquid) + " kg irreversibly sorbed on mobile colloids in the liquid phase, "),
          blanks(50) + primary + " kg irreversibly sorbed on primarily filtered colloids (immobile)",
          blanks(50) + secondary +
              " kg irreversibly sorbed on secondarily filtered colloids (immobile)"};
}

void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "record " << i + 1;
}

TEST(Balla, FlowOnly) {
  Balances f;
  BALLA(f.rs, 0, 0.0, 0);
  std::vector<std::string> want = title_box();
  append(want, {kTimeLine, ""});
  append(want, kVolumeLines);
  append(want, kCloseLines);
  expect_lines(f.listing_lines(), want);
  EXPECT_EQ(f.rs.files.VERS.contents(),
            "\n      BALLA    1.0-MRTL 27 JANUARY   1998      FOR MIRTAL: PERFORM SUMMARY BALANCES "
            "FOR VOLUME AND MASS\n");
}

// The title box only at KCYC = 1 when NOPRNT is set; the time line with the
// time given (mode != 0) or, under the Laplace formulation, without counters.
TEST(Balla, TitleAndTimeLines) {
  const std::string t77 = blanks(76) + "THE TIME IS  3.60000E+03 SECONDS, OR  4.16667E-02 DAYS";
  {
    Balances f;
    f.rs.step.KCYC = 2;
    f.rs.trc.NOPRNT = 1;
    BALLA(f.rs, 0, 0.0, 0);
    const auto v = f.listing_lines();
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[0], at(" ********** [KCYC,ITER] = [   2,  3] *****", 77,
                       "THE TIME IS  8.64000E+04 SECONDS, OR  1.00000E+00 DAYS"));
  }
  {
    Balances f;
    f.rs.step.KCYC = 2;
    f.rs.step.SUMTIM = 3600.0;
    f.rs.trc.LPLACE = 1;
    BALLA(f.rs, 0, 0.0, 0);
    const auto v = f.listing_lines();
    EXPECT_EQ(v[11], t77);  // after the 11 records of the title box
  }
  {
    Balances f;
    f.rs.step.KCYC = 2;
    f.rs.trc.NOPRNT = 1;
    BALLA(f.rs, 4, 3600.0, 0);
    EXPECT_EQ(f.listing_lines()[0], t77);
  }
}

// Four tracers: a solute, a solute sorbing on colloids ("SC"), a carrier
// pseudo-colloid and a solute irreversibly sorbed on it ("SI", a quarter of
// the carrier's mass). All-tracer call: liquid weight v S in place, v (S - 0.1)
// in the layer, which holds E 1, E 2 and E 4.
struct TracerBalances : Balances {
  TracerBalances() : Balances(4) {
    const char* names[] = {"Sol 1", "Sc  2", "Col 3", "Si  4"};
    const char* types[] = {"SO", "SC", "PC", "SI"};
    for (int n = 1; n <= 4; ++n) {
      rs.tr.TRNAME.set(n, names[n - 1]);
      rs.tr.TRTYPE.set(n, types[n - 1]);
    }
    rs.trc.KCOLCA = 1, rs.trc.NCOLCA = 3, rs.trc.NSOLCA = 1;
    auto& et = rs.et;
    for (int k : {1, 2}) {
      et.XTR(k, 1) = 1.0e-3, et.SORB1(k, 1) = 2.0e-3, et.SORB2(k, 1) = 4.0e-3;
      et.SORB1(k, 2) = 1.0e-3;
      rs.lap.FLAP(k, 2) = cplx(1.0e-3, 2.0e-3);
      et.XTR(k, 3) = 2.0e-3, et.SORB2(k, 3) = 1.0e-3;
    }
    et.XTR(4, 1) = 1.0e-3;  // E 4: liquid of tracer 1 only (v = 1, S = 1)
    et.XTR(1, 4) = 0.25;
    // Values of elements that never count.
    for (int k : {3, 5, 6})
      for (int n = 1; n <= 4; ++n) et.XTR(k, n) = et.SORB1(k, n) = et.SORB2(k, n) = 7.0;
  }
  // What a De Hoog intermediate printout leaves for E 1 and E 2.
  void intermediate_printout_values() {
    rs.elem.DXTR(1) = 2.0e-3;
    rs.elem.DXTR(2) = 2.0e-3;
    rs.lap.SORB1PRT.allocate(6);
    rs.lap.SORB2PRT.allocate(6);
    rs.lap.SORB1PRT(1) = 1.0e-3;
    rs.lap.SORB2PRT(2) = 1.0e-3;
  }
};

TEST(Balla, AllTracersInPlaceAndInTheLayer) {
  TracerBalances f;
  BALLA(f.rs, 0, 0.0, 0);
  std::vector<std::string> want = title_box();
  append(want, {kTimeLine, ""});
  append(want, kVolumeLines);
  append(want, {"", " TRACER MASS IN PLACE"});
  append(want, block(1, "Sol 1", " 1.5360000000000E+00", " 1.5000000000000E+00",
                     " 1.2000000000000E-02", " 2.4000000000000E-02"));
  append(want, block_sc(2, "Sc  2", " 2.4000000000000E-02", " 0.0000000000000E+00",
                        " 6.0000000000000E-03", " 6.0000000000000E-03", " 1.2000000000000E-02"));
  append(want, block(3, "Col 3", " 3.0060000000000E+00", " 3.0000000000000E+00",
                     " 0.0000000000000E+00", " 6.0000000000000E-03"));
  append(want, block_si(4, "Si  4", " 7.5150000000000E-01", " 7.5000000000000E-01",
                        " 0.0000000000000E+00", " 1.5000000000000E-03"));
  append(want, {"", " TRACER MASS IN THE LAYER ABOVE THE BOTTOM BOUNDARY"});
  append(want, block(1, "Sol 1", " 2.2360000000000E+00", " 2.2000000000000E+00",
                     " 1.2000000000000E-02", " 2.4000000000000E-02"));
  append(want, block_sc(2, "Sc  2", " 2.4000000000000E-02", " 0.0000000000000E+00",
                        " 6.0000000000000E-03", " 6.0000000000000E-03", " 1.2000000000000E-02"));
  append(want, block(3, "Col 3", " 2.6060000000000E+00", " 2.6000000000000E+00",
                     " 0.0000000000000E+00", " 6.0000000000000E-03"));
  append(want, block_si(4, "Si  4", " 6.5150000000000E-01", " 6.5000000000000E-01",
                        " 0.0000000000000E+00", " 1.5000000000000E-03"));
  append(want, kCloseLines);
  expect_lines(f.listing_lines(), want);
}

// Without the carrier structure the "SI" solute is left at zero.
TEST(Balla, CarriedSoluteNeedsTheCarrierStructure) {
  TracerBalances f;
  f.rs.trc.KCOLCA = 0;
  BALLA(f.rs, 0, 0.0, 0);
  const auto v = f.listing_lines();
  const int first = flow_test::index_of(
      v, at(blanks(4) + "Tracer # 4 - Si  4:  0.0000000000000E+00 kg -", 51,
            " 0.0000000000000E+00 kg irreversibly sorbed on mobile colloids in the liquid phase, "));
  EXPECT_NE(first, -1);
  EXPECT_NE(flow_test::index_of(
                v, at(blanks(4) + "Tracer # 4 - Si  4:  0.0000000000000E+00 kg -", 51,
                      " 0.0000000000000E+00 kg irreversibly sorbed on mobile colloids in the "
                      "liquid phase, "),
                first + 1),
            -1);
}

// Single-tracer calls: the carrier's call (weight v (S - 0.1) in place too)
// keeps its sums; the carried solute's call then prints them scaled, without
// the volume lines.
TEST(Balla, SingleTracerCallsKeepTheCarrierForItsSolute) {
  TracerBalances f;
  f.rs.trc.KCOLCA = 0;  // only the single-tracer rule stores
  BALLA(f.rs, 0, 0.0, 3);
  std::string first = f.listing();
  EXPECT_NE(first.find(" PHASE VOLUMES IN PLACE"), std::string::npos);
  const auto v1 = lines_of(first);
  const auto col3 = block(3, "Col 3", " 2.6060000000000E+00", " 2.6000000000000E+00",
                          " 0.0000000000000E+00", " 6.0000000000000E-03");
  EXPECT_NE(flow_test::index_of(v1, col3[0]), -1);
  EXPECT_EQ(flow_test::count_lines(first, "    Tracer #"), 2);  // in place and layer

  f.rs.files.out.open_text("listing", "");
  BALLA(f.rs, 0, 0.0, 4);
  std::vector<std::string> want = title_box();
  append(want, {kTimeLine, ""});
  append(want, {"", " TRACER MASS IN PLACE"});
  append(want, block_si(4, "Si  4", " 6.5150000000000E-01", " 6.5000000000000E-01",
                        " 0.0000000000000E+00", " 1.5000000000000E-03"));
  append(want, {"", " TRACER MASS IN THE LAYER ABOVE THE BOTTOM BOUNDARY"});
  append(want, block_si(4, "Si  4", " 6.5150000000000E-01", " 6.5000000000000E-01",
                        " 0.0000000000000E+00", " 1.5000000000000E-03"));
  append(want, kCloseLines);
  expect_lines(f.listing_lines(), want);
}

// The De Hoog printout's element values replace the tracer tables (mode != 0).
TEST(Balla, IntermediatePrintoutValues) {
  TracerBalances f;
  f.rs.n.NTRACR = 1;
  f.intermediate_printout_values();
  BALLA(f.rs, 1, 3600.0, 1);
  // In place, weight v (S - 0.1): liquid 2 (0.9 + 0.4) = 2.6; primary 2e-3; secondary 4e-3.
  const auto v = f.listing_lines();
  EXPECT_NE(flow_test::index_of(v, block(1, "Sol 1", " 2.6060000000000E+00", " 2.6000000000000E+00",
                                         " 2.0000000000000E-03", " 4.0000000000000E-03")[0]),
            -1);
}

// Time series with reduced printout and the plot option: time and total
// (KDATA 1), time, the boundary fluxes and total (KDATA 2), nothing for 3.
TEST(Balla, TimeSeriesRecords) {
  for (int kdata : {1, 2, 3}) {
    TracerBalances f;
    f.rs.n.NTRACR = 1;
    f.rs.trc.NOPRNT = 1;
    f.rs.par.MOP(22) = 9;
    f.rs.par.KDATA = kdata;
    f.rs.tr.FLXTOP(1) = -1.0e-6;
    f.rs.tr.FLXBOT(1) = 2.5e-7;
    f.rs.files.Plot_tracer.resize(1);
    f.rs.files.Plot_tracer[0].open_text("Plot_Sol 1", "");
    BALLA(f.rs, 0, 0.0, 0);
    const std::string want =
        kdata == 1 ? " 8.640000000000E+04  1.536000000000E+00\n"
        : kdata == 2
            ? " 8.640000000000E+04 -1.000000000000E-06  2.500000000000E-07  1.536000000000E+00\n"
            : "";
    EXPECT_EQ(f.rs.files.Plot_tracer[0].contents(), want) << kdata;
  }
}

// Every tracer of the all-tracer call has its record in its own file, the
// carried solute's from its carrier's sums.
TEST(Balla, TimeSeriesRecordOfEveryTracer) {
  TracerBalances f;
  f.rs.trc.NOPRNT = 1;
  f.rs.par.MOP(22) = 9;
  f.rs.par.KDATA = 1;
  f.rs.files.Plot_tracer.resize(4);
  for (int n = 0; n < 4; ++n) f.rs.files.Plot_tracer[n].open_text("Plot", "");
  BALLA(f.rs, 0, 0.0, 0);
  const char* totals[] = {" 1.536000000000E+00", " 2.400000000000E-02", " 3.006000000000E+00",
                          " 7.515000000000E-01"};
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(f.rs.files.Plot_tracer[n].contents(),
              std::string(" 8.640000000000E+04 ") + totals[n] + "\n")
        << n + 1;
}

// A balance of an intermediate De Hoog printout stamps its record with the
// time given, not the simulation time.
TEST(Balla, TimeSeriesRecordAtTheTimeGiven) {
  TracerBalances f;
  f.rs.n.NTRACR = 1;
  f.rs.trc.NOPRNT = 1;
  f.rs.par.MOP(22) = 9;
  f.rs.par.KDATA = 2;
  f.rs.tr.FLXTOP(1) = 3.0e-6;
  f.rs.tr.FLXBOT(1) = -2.5e-7;
  f.intermediate_printout_values();
  f.rs.files.Plot_tracer.resize(1);
  f.rs.files.Plot_tracer[0].open_text("Plot_Sol 1", "");
  BALLA(f.rs, 1, 3600.0, 1);
  EXPECT_EQ(f.rs.files.Plot_tracer[0].contents(),
            " 3.600000000000E+03  3.000000000000E-06 -2.500000000000E-07  2.606000000000E+00\n");
}

// No record without the reduced printout, without the plot option 9, or for
// a KDATA other than 1 and 2 (the detail digit does not count).
TEST(Balla, NoTimeSeriesRecord) {
  struct Case {
    int kdata, noprnt, mop22;
  };
  for (const Case k : {Case{11, 1, 9}, Case{12, 1, 9}, Case{1, 0, 9}, Case{2, 1, 8}}) {
    TracerBalances f;
    f.rs.n.NTRACR = 1;
    f.rs.trc.NOPRNT = k.noprnt;
    f.rs.par.MOP(22) = k.mop22;
    f.rs.par.KDATA = k.kdata;
    f.rs.files.Plot_tracer.resize(1);
    f.rs.files.Plot_tracer[0].open_text("Plot_Sol 1", "");
    BALLA(f.rs, 0, 0.0, 0);
    EXPECT_EQ(f.rs.files.Plot_tracer[0].contents(), "")
        << k.kdata << " " << k.noprnt << " " << k.mop22;
  }
}

}  // namespace
}  // namespace mirtal
