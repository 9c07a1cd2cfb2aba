// Second allocation stage: sparse-system and Laplace sizes by regime, the
// extents of its tables, the continued ALLOC log.
#include "test_alloc_support.h"

namespace mirtal::testing_alloc {
namespace {

class Memal2Test : public AllocTest {
 protected:
  // MEMALC on MNEL 100, MNCON 300, MNOGN 4, NTRCMX as given, then the deck's choices.
  void first_stage(long long ntrcmx, const std::string& opt = "") {
    reset();
    Dims d;
    d.mnel = 100;
    d.mncon = 300;
    d.mnogn = 4;
    d.ntrcmx = ntrcmx;
    d.opt = opt;
    deck(deck_for(d));
    ASSERT_EQ(memalc(), 0) << message_;
  }
  void choose(int lplace, const std::string& lptype, int nitr, int mop21) {
    rs_.trc.LPLACE = lplace;
    rs_.trc.LPTYPE = lptype;
    rs_.trc.NITR = nitr;
    rs_.par.MOP(21) = mop21;
  }
};

// Sizes worked out by hand from the rules, MNEL = 100 and MNCON = 300
// (MNCON three times MNEL, no tracers).
TEST_F(Memal2Test, SizesByRegime) {
  struct Case {
    const char* name;
    bool active;
    int lplace;
    const char* lptype;
    int nitr, mop21;
    int64_t mnz, nrwork, niwork, mlapl, mm, m2lapl, mm2lap, mmsqlp, mmmlap;
  };
  const Case cases[] = {
      // MNZ = 7 MNEL; NRWORK the second term 27 MNEL + 1000; NIWORK 12 MNEL + 100.
      {"plain", false, 0, "", 0, 3, 700, 3700, 1300, 10, 0, 20, 20, 121, 110},
      // first term 25 MNEL + 1000 still below the second
      {"plain gmres", false, 0, "", 0, 4, 700, 3700, 1300, 10, 0, 20, 20, 121, 110},
      {"hoog word without lplace", false, 0, "HOOG", 6, 3, 700, 3700, 1300, 10, 0, 20, 20, 121,
       110},
      // MNZ = 28 MNEL, NRWORK 66 MNEL + 1000, NIWORK 43 MNEL + 100.
      {"hoog 6", false, 1, "HOOG", 6, 3, 2800, 7600, 4400, 6, 10, 12, 20, 121, 110},
      {"hoog 6 gmres", false, 1, "HOOG", 6, 4, 2800, 9600, 4400, 6, 10, 12, 20, 121, 110},
      {"hoog 14", false, 1, "HOOG", 14, 3, 2800, 7600, 4400, 14, 14, 28, 28, 225, 210},
      // Stehfest: the second term 20 MNCON + 1000 wins.
      {"stehfest 18", false, 1, "STFS", 18, 3, 700, 7000, 2300, 9, 9, 18, 18, 100, 90},
      {"stehfest 24", false, 1, "STFS", 24, 3, 700, 7000, 2300, 12, 12, 24, 24, 169, 156},
      {"stehfest 10", false, 1, "STFS", 10, 3, 700, 7000, 2300, 5, 9, 10, 18, 100, 90},
      {"stehfest gmres", false, 1, "STFS", 18, 4, 700, 7500, 2300, 9, 9, 18, 18, 100, 90},
      // LPLACE 1 with another word: sparse sizes of LPLACE 1, arrays of no Laplace.
      {"mixed", false, 1, "XXXX", 6, 3, 700, 7000, 2300, 10, 0, 20, 20, 121, 110},
      {"active", true, 0, "", 0, 3, 1, 500, 1, 10, 0, 20, 20, 121, 110},
      {"active hoog", true, 1, "HOOG", 6, 3, 1, 500, 1, 6, 10, 12, 20, 121, 110},
  };
  for (const Case& c : cases) {
    first_stage(0, c.active ? "ACTIVE" : "");
    choose(c.lplace, c.lptype, c.nitr, c.mop21);
    ASSERT_EQ(memal2(), 0) << c.name << ": " << message_;
    const Dimensions& d = rs_.dims;
    EXPECT_EQ(d.MNZ, c.mnz) << c.name;
    EXPECT_EQ(d.LIRN, c.mnz) << c.name;
    EXPECT_EQ(d.LICN, c.mnz) << c.name;
    EXPECT_EQ(d.NRWORK, c.nrwork) << c.name;
    EXPECT_EQ(d.NIWORK, c.niwork) << c.name;
    EXPECT_EQ(d.MLAPL, c.mlapl) << c.name;
    EXPECT_EQ(d.MM, c.mm) << c.name;
    EXPECT_EQ(d.M2LAPL, c.m2lapl) << c.name;
    EXPECT_EQ(d.MM2LAP, c.mm2lap) << c.name;
    EXPECT_EQ(d.MMSQLP, c.mmsqlp) << c.name;
    EXPECT_EQ(d.MMMLAP, c.mmmlap) << c.name;
    const SparseSystem& s = rs_.sys;
    EXPECT_EQ(s.RWORK.size(), c.nrwork) << c.name;
    EXPECT_EQ(s.IRN.size(), c.mnz) << c.name;
    EXPECT_EQ(s.IWORK.size(), c.niwork) << c.name;
    EXPECT_EQ(alloc_file(), success_lines(1, 155)) << c.name;
  }
}

// CO keeps the gradient scratch (3 MNCON + 20) and ICN the N + 1 column
// pointers, beyond MNZ where MNZ is smaller.
TEST_F(Memal2Test, TriadTablesCoverTheirOtherUses) {
  struct Case {
    long long mnel, mncon;
    int lplace;
    const char* lptype;
    int64_t mnz, co, icn;
  };
  const Case cases[] = {
      {100, 300, 0, "", 700, 920, 700},
      {100, 0, 0, "", 100, 100, 101},
      {1000, 10, 0, "", 1020, 1020, 1020},
      {100, 0, 1, "HOOG", 400, 400, 400},
  };
  for (const Case& c : cases) {
    reset();
    Dims d;
    d.mnel = c.mnel;
    d.mncon = c.mncon;
    deck(deck_for(d));
    ASSERT_EQ(memalc(), 0) << message_;
    choose(c.lplace, c.lptype, 6, 3);
    ASSERT_EQ(memal2(), 0) << message_;
    EXPECT_EQ(rs_.dims.MNZ, c.mnz) << c.mnel << " " << c.mncon;
    EXPECT_EQ(rs_.sys.CO.size(), c.co) << c.mnel << " " << c.mncon;
    EXPECT_EQ(rs_.sys.ICN.size(), c.icn) << c.mnel << " " << c.mncon;
  }
}

TEST_F(Memal2Test, LaplaceArrayExtents) {
  struct Range {
    int64_t lo, hi;
  };
  struct Case {
    const char* name;
    long long ntrcmx;
    int lplace;
    const char* lptype;
    int nitr;
    int64_t flap_cols_hi, flap2_cols_hi, qdtab, qdtab2;
    Range dcf, acf, iqd1, iqd2;
    int64_t qtrinv;
  };
  const Case cases[] = {
      // Without tracers FLAP is MNEL x 0:0 and FLAP2 MNEL x 0:3.
      {"none, no tracers", 0, 0, "", 0, 0, 3, 121, 110, {0, 20}, {-1, 20}, {0, 20}, {-1, 0}, 1},
      {"none, 5 tracers", 5, 0, "", 0, 5, 5, 121, 110, {0, 20}, {-1, 20}, {0, 20}, {-1, 0}, 1},
      {"stehfest", 2, 1, "STFS", 18, 18, 18, 1, 1, {1, 1}, {1, 1}, {1, 1}, {1, 1}, 1},
      {"hoog", 2, 1, "HOOG", 6, 12, 12, 121, 110, {0, 20}, {-1, 20}, {0, 20}, {-1, 10}, 4},
      {"hoog 12", 2, 1, "HOOG", 12, 24, 24, 169, 156, {0, 24}, {-1, 24}, {0, 24}, {-1, 12}, 4},
      // The time-domain steps before the flow is steady keep a FLAP column
      // per tracer.
      {"stehfest, more tracers than terms", 12, 1, "STFS", 10, 12, 10, 1, 1, {1, 1}, {1, 1},
       {1, 1}, {1, 1}, 1},
      {"hoog, more tracers than parameters", 14, 1, "HOOG", 5, 14, 10, 121, 110, {0, 20},
       {-1, 20}, {0, 20}, {-1, 10}, 4},
  };
  for (const Case& c : cases) {
    first_stage(c.ntrcmx);
    choose(c.lplace, c.lptype, c.nitr, 3);
    ASSERT_EQ(memal2(), 0) << c.name << ": " << message_;
    const LaplaceWork& l = rs_.lap;
    EXPECT_EQ(l.FLAP.extent1(), 100) << c.name;
    EXPECT_EQ(l.FLAP.lo2(), 0) << c.name;
    EXPECT_EQ(l.FLAP.extent2() - 1, c.flap_cols_hi) << c.name;
    EXPECT_EQ(l.FLAP2.extent1(), 100) << c.name;
    EXPECT_EQ(l.FLAP2.lo2(), 0) << c.name;
    EXPECT_EQ(l.FLAP2.extent2() - 1, c.flap2_cols_hi) << c.name;
    EXPECT_EQ(l.QDTAB.size(), c.qdtab) << c.name;
    EXPECT_EQ(l.QDTAB2.size(), c.qdtab2) << c.name;
    EXPECT_EQ(l.DCF.lo(), c.dcf.lo) << c.name;
    EXPECT_EQ(l.DCF.hi(), c.dcf.hi) << c.name;
    EXPECT_EQ(l.ACF.lo(), c.acf.lo) << c.name;
    EXPECT_EQ(l.ACF.hi(), c.acf.hi) << c.name;
    EXPECT_EQ(l.BCF.lo(), c.acf.lo) << c.name;
    EXPECT_EQ(l.BCF.hi(), c.acf.hi) << c.name;
    EXPECT_EQ(l.IQD1.lo(), c.iqd1.lo) << c.name;
    EXPECT_EQ(l.IQD1.hi(), c.iqd1.hi) << c.name;
    EXPECT_EQ(l.IQD2.lo(), c.iqd2.lo) << c.name;
    EXPECT_EQ(l.IQD2.hi(), c.iqd2.hi) << c.name;
    EXPECT_EQ(l.IQD3.lo(), c.iqd2.lo) << c.name;
    EXPECT_EQ(l.IQD3.hi(), c.iqd2.hi) << c.name;
    EXPECT_EQ(rs_.gen.QTRINV.size(), c.qtrinv) << c.name;
  }
}

// A failed POINT of the second stage: the first stage's lines, the POINTs
// before it, then the banner.
TEST_F(Memal2Test, FailedPointEndsTheLog) {
  first_stage(0);
  choose(0, "", 0, 3);
  // Room for CO (920 reals) but not for RWORK (3700 reals).
  rs_.dims.table_limit = rs_.dims.table_bytes + 8000;
  EXPECT_EQ(memal2(), 1);
  EXPECT_EQ(message_, "mirtal: memory allocation at point 144 failed (see ALLOC)");
  EXPECT_EQ(alloc_file(), success_lines(1, 143) + failure_banner(144));
  EXPECT_EQ(listing(), "");
  EXPECT_EQ(rs_.sys.RWORK.size(), 0);
}

// A De Hoog order far beyond any machine: the Laplace tables fail cleanly.
TEST_F(Memal2Test, HugeDeHoogOrderFailsCleanly) {
  first_stage(2);
  choose(1, "HOOG", 2000000000, 3);
  rs_.dims.table_limit = int64_t{1} << 30;
  EXPECT_EQ(memal2(), 1);
  EXPECT_EQ(rs_.dims.MM, 2000000000);
  EXPECT_EQ(rs_.dims.MMSQLP, 2000000001LL * 2000000001LL);
  EXPECT_EQ(alloc_file(), success_lines(1, 147) + failure_banner(148));
}

}  // namespace
}  // namespace mirtal::testing_alloc
