// First allocation stage: header, dimension records, table extents, ALLOC log.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>

#include "test_alloc_support.h"

namespace mirtal::testing_alloc {
namespace {

using MemalcTest = AllocTest;

TEST_F(MemalcTest, LogsEveryPointAndLeavesTheTitleNext) {
  // An earlier, longer log must be gone; a header with text after its 31
  // characters is accepted.
  {
    std::ofstream old(dir_ / "ALLOC");
    for (int k = 0; k < 300; ++k) old << "old line " << k << "\n";
  }
  Dims d;
  std::string text = deck_for(d, "THE TITLE");
  text.insert(kHeader.size(), " V2.5 and more");
  deck(text);

  ASSERT_EQ(memalc(), 0) << message_;
  EXPECT_EQ(alloc_file(), success_lines(1, 142));
  EXPECT_EQ(listing(), "");

  std::string next;
  ASSERT_TRUE(rs_.files.in.read_line(next));
  EXPECT_EQ(next, "THE TITLE");

  const Dimensions& dm = rs_.dims;
  EXPECT_EQ(dm.MNEL, 10);
  EXPECT_EQ(dm.MNCON, 20);
  EXPECT_EQ(dm.MNOGN, 3);
  EXPECT_EQ(dm.MGTAB, 7);
  EXPECT_EQ(dm.NROKMX, 4);
  EXPECT_EQ(dm.NTRCMX, 2);
  EXPECT_EQ(dm.NDIM, 3);
  EXPECT_EQ(dm.MPRIM, 20);
  EXPECT_EQ(dm.MSEC, 180);
  EXPECT_FALSE(dm.active);
}

// Extents derived by hand from the table definitions for MNEL 10, MNCON 20,
// MNOGN 3, MGTAB 7, NROKMX 4, NTRCMX 2.
TEST_F(MemalcTest, TableExtents) {
  deck(deck_for(Dims{}));
  ASSERT_EQ(memalc(), 0) << message_;
  const RunState& rs = rs_;
  struct Extent {
    const char* name;
    int64_t got, want;
  };
  const Extent cases[] = {
      {"VOLUME", rs.elem.VOLUME.size(), 10},   {"MATERIAL", rs.elem.MATERIAL.size(), 10},
      {"ELEM", rs.elem.ELEM.size(), 10},       {"COORD", rs.elem.COORD.size(), 30},
      {"ZREF", rs.elem.ZREF.size(), 10},       {"SLOLD", rs.elem.SLOLD.size(), 10},
      {"DEL1", rs.conn.DEL1.size(), 20},       {"FLO", rs.conn.FLO.size(), 20},
      {"UNV1", rs.conn.UNV1.size(), 60},       {"DTENS", rs.conn.DTENS.size(), 120},
      {"ELEM2", rs.conn.ELEM2.size(), 20},     {"IUNV", rs.conn.IUNV.size(), 50},
      {"X", rs.prim.X.size(), 20},             {"DX", rs.prim.DX.size(), 20},
      {"RES", rs.prim.RES.size(), 20},         {"ACCOLD", rs.prim.ACCOLD.size(), 10},
      {"SECPAR", rs.sec.SECPAR.size(), 180},   {"WORKR1", rs.sys.WORKR1.size(), 20},
      {"GTTIME", rs.gen.GTTIME.size(), 7},     {"F3", rs.gen.F3.size(), 14},
      {"GRATE", rs.gen.GRATE.size(), 3},       {"SOURCE", rs.gen.SOURCE.size(), 3},
      {"QTRAC", rs.gen.QTRAC.size(), 6},       {"QCONC", rs.gen.QCONC.size(), 3},
      {"RPDEF", rs.rock.RPDEF.size(), 7},      {"DROK", rs.rock.DROK.size(), 4},
      {"PER", rs.rock.PER.size(), 12},         {"XINDOM", rs.rock.XINDOM.size(), 16},
      {"RP", rs.rock.RP.size(), 28},           {"IRSAME", rs.rock.IRSAME.size(), 16},
      {"PORDIA", rs.rock.PORDIA.size(), 4},    {"D0", rs.tr.D0.size(), 2},
      {"TRNAME", rs.tr.TRNAME.size(), 2},      {"DS", rs.rt.DS.size(), 8},
      {"SORPAR", rs.rt.SORPAR.size(), 48},     {"NSORTP", rs.rt.NSORTP.size(), 16},
      {"XTR", rs.et.XTR.size(), 20},           {"SORB2", rs.et.SORB2.size(), 20},
  };
  for (const Extent& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  EXPECT_EQ(rs.rock.PER.extent1(), 3);
  EXPECT_EQ(rs.rt.SORPAR.extent3(), 6);
  EXPECT_EQ(rs.gen.SOURCE.width(), 5);
  EXPECT_EQ(rs.tr.TRTYPE.width(), 2);
  EXPECT_EQ(rs.tr.PCTYPE.width(), 1);
  EXPECT_EQ(rs.gen.GTABOPT.width(), 1);
}

// The tables later users are known to need more of than their defined extent.
TEST_F(MemalcTest, TablesSizedForTheirKnownUsers) {
  struct Case {
    long long mnel, mncon, ntrcmx;
    int64_t velv_rows, workr2;
  };
  const Case cases[] = {
      // VELV holds one row per element, WORKR2 one value per connection.
      {50, 20, 2, 50, 250},
      {10, 60, 2, 60, 60},
      {2, 1, 5, 2, 10},
  };
  for (const Case& c : cases) {
    reset();
    Dims d;
    d.mnel = c.mnel;
    d.mncon = c.mncon;
    d.ntrcmx = c.ntrcmx;
    deck(deck_for(d));
    ASSERT_EQ(memalc(), 0) << message_;
    EXPECT_EQ(rs_.conn.VELV.extent1(), c.velv_rows) << c.mnel << " " << c.mncon;
    EXPECT_EQ(rs_.conn.VELV.extent2(), 3);
    EXPECT_EQ(rs_.sys.WORKR2.size(), c.workr2) << c.mnel << " " << c.mncon;
    EXPECT_EQ(rs_.sys.WORKR1.size(), 2 * c.mnel);
    // Direct-solver storage for systems of order 2*MNEL.
    EXPECT_EQ(rs_.sys.IWORK5.size(), 10 * c.mnel);
    EXPECT_EQ(rs_.sys.NBRPTR.size(), 16 * c.mnel);
    // The tracer side's own neighbour index and upstream list.
    EXPECT_EQ(rs_.conn.NBRPTR.size(), c.mnel + 1);
    EXPECT_EQ(rs_.conn.NBRLST.size(), c.mnel + 2 * c.mncon + 1);
    EXPECT_EQ(rs_.conn.IWORK5.size(), c.mncon);
    EXPECT_EQ(alloc_file(), success_lines(1, 142));
  }
}

TEST_F(MemalcTest, WrongHeaderStopsWithTheBanner) {
  const std::string rest = "\n" + dim_record(10, 20) + "\n" + dim_record(1, 1) + "\n" +
                           dim_record(1) + "\n" + dim_record(0) + "\nTITLE\n";
  const std::string headers[] = {
      "vortan/mirtal memory allocation",
      " VORTAN/MIRTAL MEMORY ALLOCATION",
      "THE TITLE OF THE PROBLEM",
      "",
      "VORTAN/MIRTAL MEMORY ALLOCATIO",
  };
  for (const std::string& h : headers) {
    reset();
    deck(h + rest);
    EXPECT_EQ(memalc(), 1) << '"' << h << '"';
    EXPECT_EQ(listing(), header_banner()) << '"' << h << '"';
    EXPECT_EQ(alloc_file(), header_banner()) << '"' << h << '"';
    EXPECT_EQ(rs_.elem.VOLUME.size(), 0);
  }
}

TEST_F(MemalcTest, NameWidthFromNoCen) {
  struct Case {
    const char* field;
    int width;
  };
  const Case cases[] = {{" 8", 8}, {" 7", 5}, {"  ", 5}, {" 0", 5}, {" 5", 5}, {"-8", 5}};
  for (const Case& c : cases) {
    reset();
    Dims d;
    d.ncen = c.field;
    deck(deck_for(d));
    ASSERT_EQ(memalc(), 0) << message_;
    EXPECT_EQ(rs_.dims.No_CEN, c.width) << c.field;
    for (const CharTable* t : {&rs_.elem.ELEM, &rs_.conn.ELEM1, &rs_.conn.ELEM2, &rs_.gen.SRCELM})
      EXPECT_EQ(t->width(), c.width) << c.field;
    EXPECT_EQ(rs_.elem.ELEM.size(), 10);
    EXPECT_EQ(rs_.conn.ELEM1.size(), 20);
    EXPECT_EQ(rs_.gen.SRCELM.size(), 3);
    EXPECT_EQ(rs_.elem.ELEM(10), std::string(c.width, ' '));
    EXPECT_EQ(alloc_file(), success_lines(1, 142));
  }
}

// ACTIVE in columns 25-30 (upper case only) shrinks the tables only the
// simulation uses; the geometry keeps MNCON.
TEST_F(MemalcTest, ActiveExtents) {
  struct Case {
    const char* opt;
    bool active;
  };
  for (const Case& c : {Case{"ACTIVE", true}, Case{"active", false}, Case{"ACTIV", false}}) {
    reset();
    Dims d;
    d.mnel = 50;
    d.mncon = 100000;
    d.ncen = " 8";
    d.opt = c.opt;
    deck(deck_for(d));
    ASSERT_EQ(memalc(), 0) << message_;
    const RunState& rs = rs_;
    EXPECT_EQ(rs.dims.active, c.active) << c.opt;
    EXPECT_EQ(rs.dims.No_CEN, 8);
    const int64_t ncons = c.active ? 1 : 100000, nels = c.active ? 1 : 50;
    // Geometry keeps its extents.
    for (int64_t n : {rs.conn.DEL1.size(), rs.conn.DEL2.size(), rs.conn.AREA.size(),
                      rs.conn.BETA.size(), rs.conn.IEL1.size(),
                      rs.conn.IEL2.size(), rs.conn.ISOT.size(),
                      rs.conn.ELEM1.size()})
      EXPECT_EQ(n, 100000) << c.opt;
    EXPECT_EQ(rs.conn.IUNV.size(), 50 + 200000);
    EXPECT_EQ(rs.prim.X.size(), 100);
    EXPECT_EQ(rs.prim.RES.size(), 100);
    EXPECT_EQ(rs.elem.VOLUME.size(), 50);
    // Simulation-only tables.
    for (int64_t n : {rs.conn.AREA0.size(), rs.conn.COVLFC.size(), rs.conn.UPWT.size(),
                      rs.conn.FLUXD.size(), rs.conn.FLO.size(), rs.conn.VEL.size(),
                      rs.conn.FLOOLD.size(), rs.conn.FLUXDOLD.size()})
      EXPECT_EQ(n, ncons) << c.opt;
    EXPECT_EQ(rs.conn.VELV.extent1(), ncons);
    EXPECT_EQ(rs.conn.UNV1.extent1(), ncons);
    EXPECT_EQ(rs.conn.DTENS.size(), c.active ? 1 : 600000);
    EXPECT_EQ(rs.prim.DX.size(), c.active ? 1 : 100);
    EXPECT_EQ(rs.prim.XINC.size(), c.active ? 1 : 100);
    EXPECT_EQ(rs.prim.ACCOLD.size(), nels);
    EXPECT_EQ(rs.elem.SLOLD.size(), nels);
    EXPECT_EQ(rs.elem.XTRNEW.size(), nels);
    EXPECT_EQ(rs.sec.SECPAR.size(), c.active ? 1 : 900);
    EXPECT_EQ(rs.dims.MSEC, c.active ? 1 : 900);
    EXPECT_EQ(rs.sys.WORKR2.size(), c.active ? 5 : 100000);
    EXPECT_EQ(alloc_file(), success_lines(1, 142));
  }
}

TEST_F(MemalcTest, NoTracersGiveEmptyTracerTables) {
  Dims d;
  d.ntrcmx = 0;
  deck(deck_for(d));
  ASSERT_EQ(memalc(), 0) << message_;
  const RunState& rs = rs_;
  for (int64_t n : {rs.tr.D0.size(), rs.tr.DTMAX.size(), rs.tr.NDAUGH.size(),
                    rs.tr.TRNAME.size(), rs.tr.TRTYPE.size(), rs.gen.F3.size(),
                    rs.gen.QTRAC.size(), rs.rt.DS.size(), rs.rt.XRK3.size(),
                    rs.rt.SORPAR.size(), rs.rt.KCOMOD.size(), rs.et.XTR.size(),
                    rs.et.SORB1.size()})
    EXPECT_EQ(n, 0);
  EXPECT_EQ(rs.sys.WORKR1.size(), 20);
  EXPECT_EQ(rs.gen.GTTIME.size(), 7);
  EXPECT_EQ(alloc_file(), success_lines(1, 142));
}

TEST_F(MemalcTest, NegativeDimensionsGiveEmptyTables) {
  Dims d;
  d.mnogn = -3;
  d.nrokmx = -1;
  deck(deck_for(d));
  ASSERT_EQ(memalc(), 0) << message_;
  EXPECT_EQ(rs_.gen.GRATE.size(), 0);
  EXPECT_EQ(rs_.gen.SOURCE.size(), 0);
  EXPECT_EQ(rs_.gen.QTRAC.size(), 0);
  EXPECT_EQ(rs_.rock.DROK.size(), 0);
  EXPECT_EQ(rs_.rock.IRSAME.size(), 0);
  EXPECT_EQ(rs_.rt.SORPAR.size(), 0);
  EXPECT_EQ(rs_.rock.RPDEF.size(), 7);
  EXPECT_EQ(alloc_file(), success_lines(1, 142));
}

// A size that cannot be had is a failed POINT: the POINTs before it are
// logged, then the banner; nothing on the listing; status 1.
TEST_F(MemalcTest, SizeBeyondTheMachineIsAFailedPoint) {
  struct Case {
    Dims d;
    int point;
  };
  Dims huge_elements;
  huge_elements.mnel = 9999999999LL;
  Dims huge_rocks;  // the first table of NROKMX entries
  huge_rocks.nrokmx = 9999999999LL;
  Dims huge_tracers;  // F3 comes first: MGTAB x NTRCMX
  huge_tracers.ntrcmx = 9999999999LL;
  huge_tracers.nrokmx = 9999999999LL;  // rock x tracer products overflow 64 bits
  // F3 (POINT 48, MGTAB x NTRCMX) is the first tracer-sized table.
  for (const Case& c : {Case{huge_elements, 1}, Case{huge_rocks, 74}, Case{huge_tracers, 48}}) {
    reset();
    rs_.dims.table_limit = int64_t{1} << 30;
    deck(deck_for(c.d));
    EXPECT_EQ(memalc(), 1);
    EXPECT_EQ(message_, "mirtal: memory allocation at point " + std::to_string(c.point) +
                            " failed (see ALLOC)");
    EXPECT_EQ(alloc_file(), success_lines(1, c.point - 1) + failure_banner(c.point));
    EXPECT_EQ(listing(), "");
    EXPECT_LE(rs_.dims.table_bytes, rs_.dims.table_limit);
  }
}

// Without a budget set by the test: the machine's own memory is the limit.
TEST_F(MemalcTest, HugeDeckFailsCleanlyOnThisMachine) {
  Dims d;
  d.mnel = 9999999999LL;  // SECPAR alone would take 1.4 TB
  deck(deck_for(d));
  EXPECT_EQ(memalc(), 1);
  const std::string log = alloc_file();
  const size_t at = log.find("\n\n" + error_row());
  ASSERT_NE(at, std::string::npos) << log;
  const int point = static_cast<int>(std::count(log.begin(), log.begin() + at, '\n')) + 1;
  EXPECT_LE(point, 41);
  EXPECT_EQ(log, success_lines(1, point - 1) + failure_banner(point));
}

// The budget is what the machine has available now, not its whole memory:
// tables between the two would be zeroed into memory that others hold, and
// the run killed without a word.
TEST_F(MemalcTest, BudgetIsTheMemoryAvailableNow) {
  int64_t total = 0, available = 0;
  {
    std::ifstream meminfo("/proc/meminfo");
    std::string key, unit;
    int64_t kb = 0;
    while (meminfo >> key >> kb >> unit) {
      if (key == "MemTotal:" || key == "SwapTotal:") total += kb << 10;
      if (key == "MemAvailable:" || key == "SwapFree:") available += kb << 10;
    }
  }
  // Some memory in use is needed to tell the two apart.
  if (available <= 0 || total - available < (int64_t{256} << 20)) GTEST_SKIP();
  rs_.dims.table_limit = -1;
  rs_.dims.table_bytes = 0;
  EXPECT_FALSE(detail::reserve_table_bytes(rs_, available + (total - available) / 2, 1));
  EXPECT_TRUE(detail::reserve_table_bytes(rs_, available / 4, 1));
  EXPECT_LT(rs_.dims.table_limit, total);
}

// The allocator itself refusing (an address-space limit): the same failed POINT.
TEST_F(MemalcTest, RefusedAllocationIsAFailedPoint) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  long pages = 0;
  {
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
  }
  const rlim_t in_use = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  rlimit tight = saved;
  tight.rlim_cur = in_use + (rlim_t{512} << 20);
  if (saved.rlim_max != RLIM_INFINITY && tight.rlim_cur > saved.rlim_max) GTEST_SKIP();

  Dims d;
  d.mnel = 200000000;  // VOLUME alone: 1.6 GB
  deck(deck_for(d));
  rs_.dims.table_limit = std::numeric_limits<int64_t>::max();
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  const int status = memalc();
  setrlimit(RLIMIT_AS, &saved);

  EXPECT_EQ(status, 1);
  EXPECT_EQ(alloc_file(), failure_banner(1));
  EXPECT_EQ(rs_.elem.VOLUME.size(), 0);
}

// Errors of the record layer end the run with status 2 before any log, and
// an earlier run's log does not survive as if it were this run's.
TEST_F(MemalcTest, ShortOrMalformedDimensionRecords) {
  const std::string header = std::string(kHeader) + "\n";
  const std::string decks[] = {
      header + dim_record(10, 20) + "\n" + dim_record(1, 1) + "\n" + dim_record(1) + "\n",
      header + dim_record(10, 20) + "\n" + dim_record(1, 1) + "\n" + "      ten \n" +
          dim_record(0) + "\n",
      "",
  };
  for (const std::string& text : decks) {
    reset();
    std::ofstream(dir_ / "ALLOC") << success_lines(1, 155);
    deck(text);
    EXPECT_EQ(memalc(), 2) << text;
    EXPECT_EQ(alloc_file(), "") << text;
    EXPECT_EQ(listing(), "") << text;
  }
}

}  // namespace
}  // namespace mirtal::testing_alloc
