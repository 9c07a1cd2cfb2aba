#include "input/memalc.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/banner.h"

namespace mirtal {

namespace {

const Format kHeader("(A31)");
const Format kDimensionRecord("(2I10,I2,2X,A6)");

const Format kHeaderBanner(fatal_layout(
    "T18,\"The header 'VORTAN/MIRTAL MEMORY ALLOCATION' is \","
    "'missing at the top of the input file',/,"));

const Format kAllocated("(T2,'MEMORY ALLOCATION AT POINT ',I3,' WAS SUCCESSFUL')");
const Format kAllocationFailed(
    "(/,/,20('ERROR-'),/,/,T2,'MEMORY ALLOCATION AT POINT ',I3,' WAS UNSUCCESSFUL',/,/,"
    "T2,'!!!!!!!    THE EXECUTION WAS STOPPED    !!!!!!!',/,/,20('ERROR-'))");

constexpr std::string_view kHeaderText = "VORTAN/MIRTAL MEMORY ALLOCATION";

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Size arithmetic that cannot wrap: an overflow gives a size no table can have.
int64_t mul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? -kMax : kMax;
  return r;
}
int64_t add(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return a < 0 ? -kMax : kMax;
  return r;
}
// The number of entries of an n1 x n2 table (0 when either is below 1).
int64_t entries(int64_t n1, int64_t n2) { return (n1 < 1 || n2 < 1) ? 0 : mul(n1, n2); }

// The memory the machine can give now: what the kernel counts available
// (free, and caches it can drop) and the free swap. The tables are zeroed
// when the input completes, so a budget of the whole RAM would let a deck
// take what others hold and end in a kill without a word.
int64_t machine_memory() {
  uint64_t kb = 0;
  int found = 0;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long long v = 0;
      if (std::sscanf(line, "MemAvailable: %llu kB", &v) == 1 ||
          std::sscanf(line, "SwapFree: %llu kB", &v) == 1) {
        kb += v;
        ++found;
      }
    }
    std::fclose(f);
  }
  uint64_t bytes = 0;
  if (found == 2) {
    if (__builtin_mul_overflow(kb, uint64_t{1024}, &bytes)) return kMax;
  } else {
    struct sysinfo si {};
    if (sysinfo(&si) != 0) return kMax;
    const uint64_t units = static_cast<uint64_t>(si.freeram) + si.bufferram + si.freeswap;
    if (__builtin_mul_overflow(units, static_cast<uint64_t>(si.mem_unit), &bytes)) return kMax;
  }
  return bytes > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(bytes);
}

// Outcome of each POINT of a stage; a POINT holding several tables fails
// when any of them fails.
class Points {
 public:
  Points(int first, int last) : first_(first), ok_(static_cast<size_t>(last - first + 1), 1) {}
  void record(int point, bool ok) {
    if (!ok) ok_[static_cast<size_t>(point - first_)] = 0;
  }
  bool ok(int point) const { return ok_[static_cast<size_t>(point - first_)] != 0; }
  // One success line per POINT in order, up to the first failed one.
  void write_log(RunState& rs) const {
    for (size_t k = 0; k < ok_.size(); ++k) {
      const int point = first_ + static_cast<int>(k);
      if (!ok_[k]) allocation_failed(rs, point);
      log_allocation(rs, point);
    }
  }

 private:
  int first_;
  std::vector<char> ok_;
};

void open_alloc_log(RunState& rs) {
  RecordFile& f = rs.files.ALLOC;
  const std::string path = rs.files.path("ALLOC");
  if (RecordFile::exists(path)) {
    f.open_old(path);
    f.rewind();
    // An earlier run's log must not survive a run that stops before its own log.
    f.end_file();
  } else {
    f.open_new(path);
  }
}

}  // namespace

namespace detail {

bool reserve_table_bytes(RunState& rs, int64_t count, int64_t size) {
  Dimensions& d = rs.dims;
  if (d.table_limit < 0) d.table_limit = machine_memory();
  int64_t bytes = 0, total = 0;
  if (!checked_product(bytes, {count, size})) return false;
  if (__builtin_add_overflow(d.table_bytes, bytes, &total) || total > d.table_limit) return false;
  d.table_bytes = total;
  return true;
}

void release_table_bytes(RunState& rs, int64_t count, int64_t size) {
  rs.dims.table_bytes -= count * size;
}

}  // namespace detail

bool make_table(RunState& rs, CharTable& a, int64_t n, int width) {
  a.allocate(0, width);
  if (n < 1) return true;
  if (!detail::reserve_table_bytes(rs, n, width)) return false;
  if (a.allocate(n, width)) return true;
  detail::release_table_bytes(rs, n, width);
  return false;
}

void log_allocation(RunState& rs, int point) { rs.files.ALLOC.write(kAllocated, point); }

void allocation_failed(RunState& rs, int point) {
  rs.files.ALLOC.write(kAllocationFailed, point);
  throw RunStop{1, "mirtal: memory allocation at point " + std::to_string(point) +
                       " failed (see ALLOC)"};
}

void MEMALC(RunState& rs) {
  Files& files = rs.files;
  open_alloc_log(rs);

  std::string header;
  files.in.read(kHeader, header);
  if (header != kHeaderText) {
    files.ALLOC.write(kHeaderBanner);
    fatal(rs, kHeaderBanner);
  }

  // The four dimension records, read before anything is created: the log is
  // written only once all of them are in, and the tables are then made in
  // POINT order.
  int64_t mnel = 0, mncon = 0, mnogn = 0, mgtab = 0, nrokmx = 0, ntrcmx = 0;
  int ncen = 0;
  std::string actopt;
  files.in.read(kDimensionRecord, mnel, mncon, ncen, actopt);
  files.in.read(kDimensionRecord, mnogn, mgtab);
  files.in.read(kDimensionRecord, nrokmx);
  files.in.read(kDimensionRecord, ntrcmx);

  Dimensions& d = rs.dims;
  d.MNEL = mnel;
  d.MNCON = mncon;
  d.MNOGN = mnogn;
  d.MGTAB = mgtab;
  d.NROKMX = nrokmx;
  d.NTRCMX = ntrcmx;
  d.No_CEN = ncen == 8 ? 8 : 5;
  d.ACTOPT = actopt;
  d.active = actopt == "ACTIVE";
  d.NDIM = 3;
  d.MNELs = d.active ? 1 : mnel;
  d.MNCONs = d.active ? 1 : mncon;
  d.MPRIM = mul(2, mnel);
  d.MSEC = d.active ? 1 : mul(18, mnel);

  const int64_t nel = mnel, nels = d.MNELs, ncon = mncon, ncons = d.MNCONs;
  const int64_t nsrc = mnogn, nrok = nrokmx, ntr = ntrcmx;
  const int ncen_w = d.No_CEN;
  const bool eight = ncen_w == 8;

  Points p(1, 142);
  auto mk = [&rs](auto& table, auto... extents) { return make_table(rs, table, extents...); };

  ElementTable& e = rs.elem;
  p.record(1, mk(e.VOLUME, nel));
  p.record(1, mk(e.VOLCPY, nel));
  // Coordinates and reference elevations go with the volumes: they have no POINT.
  p.record(1, mk(e.COORD, nel, int64_t{3}));
  p.record(1, mk(e.ZREF, nel));
  p.record(2, mk(e.POROSITY, nel));
  p.record(3, mk(e.X1CONV, nel));
  p.record(4, mk(e.TCONV, nel));
  p.record(5, mk(e.DXTR, nel));
  p.record(6, mk(e.PM, nel));
  p.record(7, mk(e.VABS, nel));
  p.record(8, mk(e.MATERIAL, nel));
  // Only the name variant of width No_CEN is kept; the other has nothing to hold.
  p.record(eight ? 9 : 10, make_table(rs, e.ELEM, nel, ncen_w));

  ConnectionTable& c = rs.conn;
  p.record(11, mk(c.DEL1, ncon));
  p.record(12, mk(c.DEL2, ncon));
  p.record(13, mk(c.AREA, ncon));
  p.record(14, mk(c.AREA0, ncons));
  p.record(15, mk(c.COVLFC, ncons));
  p.record(16, mk(c.BETA, ncon));
  p.record(17, mk(c.UPWT, ncons));
  p.record(18, mk(c.FLUXD, ncons));
  p.record(19, mk(c.FLO, ncons));
  p.record(20, mk(c.VEL, ncons));
  p.record(21, mk(c.FLOOLD, ncons));
  p.record(22, mk(c.FLUXDOLD, ncons));
  // The tracer side fills one row per element.
  p.record(23, mk(c.VELV, std::max(ncons, nels), int64_t{3}));
  p.record(24, mk(c.UNV1, ncons, int64_t{3}));
  p.record(25, mk(c.UNV2, ncons, int64_t{3}));
  if (d.active)
    p.record(26, mk(c.DTENS, int64_t{1}, int64_t{1}));
  else
    p.record(26, mk(c.DTENS, ncons, int64_t{6}));
  p.record(27, mk(c.IEL1, ncon));
  p.record(28, mk(c.IEL2, ncon));
  p.record(29, mk(c.ISOT, ncon));
  p.record(30, make_table(rs, c.ELEM1, ncon, ncen_w));
  p.record(31, make_table(rs, c.ELEM2, ncon, ncen_w));
  // POINTs 32 and 33 are the unused name variants.

  PrimaryVariables& x = rs.prim;
  p.record(34, mk(x.X, d.MPRIM));
  p.record(35, mk(x.DX, d.active ? int64_t{1} : mul(2, nel)));
  p.record(36, mk(x.XINC, d.active ? int64_t{1} : mul(2, nel)));
  p.record(37, mk(x.RES, mul(2, nel)));
  p.record(38, mk(x.ACCOLD, nels));
  p.record(39, mk(e.SLOLD, nels));
  p.record(40, mk(e.XTRNEW, nels));
  p.record(41, mk(rs.sec.SECPAR, d.MSEC));

  SparseSystem& s = rs.sys;
  p.record(42, mk(s.WORKR1, mul(2, nel)));
  // WORKR2 holds one value per connection for the tracer side.
  p.record(43, mk(s.WORKR2, std::max(mul(5, nels), ncons)));
  // The direct solver may receive systems of order 2*NEL_a (De Hoog), and the
  // regime is not known yet: room for twice MNEL* rows.
  p.record(44, mk(s.IWORK5, mul(10, nels)));
  p.record(44, mk(c.IWORK5, ncons));
  p.record(45, mk(s.NBRPTR, mul(16, nels)));
  p.record(45, mk(c.NBRPTR, add(nels, 1)));

  GenerationTable& g = rs.gen;
  p.record(46, mk(g.GTTIME, mgtab));
  p.record(47, mk(g.GTRATE, mgtab));
  p.record(48, mk(g.F3, entries(mgtab, ntr)));
  p.record(49, mk(g.GRATE, nsrc));
  p.record(50, mk(g.GENTH, nsrc));
  p.record(51, mk(g.PI, nsrc));
  // POINTs 52, 53, 58 and 63 name tables that nothing uses.
  p.record(54, mk(g.GLAYER, nsrc));
  p.record(55, mk(g.PWB, nsrc));
  p.record(56, mk(g.GRATEC, nsrc));
  p.record(57, mk(g.GWORK1, nsrc));
  p.record(59, mk(g.GWORK5, nsrc));
  p.record(60, mk(g.GWORK4, nsrc));
  p.record(61, mk(g.GWORK3, nsrc));
  p.record(62, mk(g.GWORK2, nsrc));
  p.record(64, mk(g.FF, nsrc));
  p.record(65, mk(g.LTAB, nsrc));
  p.record(66, mk(g.ITABST, nsrc));
  p.record(67, mk(g.IELG, nsrc));
  p.record(68, mk(g.IGTYPE, nsrc));
  p.record(69, make_table(rs, g.SOURCE, nsrc, 5));
  p.record(69, make_table(rs, g.GTABOPT, nsrc, 1));
  p.record(eight ? 70 : 71, make_table(rs, g.SRCELM, nsrc, ncen_w));

  RockTable& r = rs.rock;
  p.record(72, mk(r.RPDEF, int64_t{7}));
  p.record(73, mk(r.CPDEF, int64_t{7}));
  p.record(74, mk(r.DROK, nrok));
  p.record(75, mk(r.HEATCAP, nrok));
  p.record(76, mk(r.RKVAL5, nrok));
  p.record(77, mk(r.POR, nrok));
  p.record(78, mk(r.COMPR, nrok));
  p.record(79, mk(r.CONDUCTIVITY, nrok));
  p.record(80, mk(r.RKVAL3, nrok));
  p.record(81, mk(r.TAUFAC, nrok));
  p.record(82, mk(r.SWIMM, nrok));
  p.record(83, mk(r.FRPOR, nrok));
  p.record(84, mk(r.EXPAN, nrok));
  p.record(85, mk(r.XMULNDP, nrok));
  p.record(85, mk(r.SIGLNDP, nrok));
  p.record(86, mk(r.PCWRK1, nrok));
  p.record(86, mk(r.PCWRK2, nrok));
  p.record(87, mk(r.PER, int64_t{3}, nrok));
  p.record(88, mk(r.XINDOM, int64_t{4}, nrok));
  p.record(89, mk(r.RP, int64_t{7}, nrok));
  p.record(90, mk(r.PCPAR, int64_t{7}, nrok));
  p.record(91, mk(r.KRPTYP, nrok));
  p.record(92, mk(r.KCPTYP, nrok));
  p.record(93, make_table(rs, r.MAT, nrok, 5));

  TracerTable& t = rs.tr;
  p.record(94, mk(t.D0, ntr));
  p.record(95, mk(t.ZETA, ntr));
  p.record(96, mk(t.X_Ref, ntr));
  p.record(96, mk(t.XRATIO, ntr));
  p.record(97, mk(t.XTMAX, ntr));
  p.record(98, mk(t.MOLWT, ntr));
  p.record(99, mk(t.COLDIN, ntr));
  p.record(99, mk(t.XREF0, ntr));
  p.record(100, mk(t.THALF, ntr));
  p.record(101, mk(t.ALAMDA, ntr));
  p.record(102, mk(t.COLDIA, ntr));
  p.record(103, mk(t.COLDEN, ntr));
  p.record(103, mk(r.PORDIA, nrok));
  p.record(104, mk(t.FLXBOT, ntr));
  p.record(104, mk(t.FLXTOP, ntr));
  p.record(105, mk(t.DTMAX, ntr));
  p.record(106, mk(t.Dt_t, ntr));
  p.record(107, mk(t.Time_t, ntr));
  p.record(108, mk(t.DXTMAX, ntr));

  RockTracerTable& rt = rs.rt;
  p.record(109, mk(rt.DS, nrok, ntr));
  p.record(110, mk(g.QTRAC, nsrc, ntr));
  p.record(111, mk(rt.A_L, nrok, ntr));
  p.record(112, mk(rt.A_T, nrok, ntr));
  p.record(113, mk(rt.COVLFA, nrok, ntr));
  p.record(114, mk(rt.A_C, nrok, ntr));
  p.record(115, mk(rt.F_C, nrok, ntr));
  p.record(116, mk(rt.XFERMI, nrok, ntr));
  p.record(117, mk(rt.XIND1, nrok, ntr));
  p.record(118, mk(rt.XRK1, nrok, ntr));
  p.record(119, mk(rt.XIND2, nrok, ntr));
  p.record(120, mk(rt.XRK2, nrok, ntr));
  p.record(121, mk(rt.XIND3, nrok, ntr));
  p.record(122, mk(rt.XRK3, nrok, ntr));

  ElementTracerTable& et = rs.et;
  p.record(123, mk(et.XTR, nel, ntr));
  p.record(124, mk(et.SORB1, nel, ntr));
  p.record(125, mk(et.SORB2, nel, ntr));

  p.record(126, mk(rt.SORPAR, nrok, ntr, int64_t{6}));
  p.record(127, mk(r.ISRTRK, nrok));
  p.record(127, mk(t.ITRINP, ntr));
  p.record(128, mk(t.NDAUGH, ntr));
  p.record(128, mk(t.I_axess, ntr));
  p.record(129, mk(t.NADDID, ntr));
  p.record(129, mk(t.ISHRNK, ntr));
  p.record(130, mk(t.IDPARE, ntr));
  p.record(130, mk(t.IDECSQ, ntr));
  p.record(131, mk(t.NTRDLT, ntr));
  p.record(131, mk(t.NITERT, ntr));
  p.record(132, mk(t.NDXTMX, ntr));
  p.record(132, mk(t.NXTMAX, ntr));
  p.record(133, mk(t.IPHAS1, ntr));
  p.record(133, mk(t.IPHAS2, ntr));
  p.record(134, mk(r.ISRTK2, nrok));
  p.record(135, mk(r.ISRTK3, nrok));
  p.record(136, mk(r.IRSAME, nrok, nrok));
  p.record(137, mk(rt.NSORTP, nrok, ntr, int64_t{2}));
  p.record(138, mk(rt.KCOMOD, nrok, ntr, int64_t{2}));
  p.record(139, mk(c.IUNV, add(nel, mul(2, ncon))));
  p.record(139, mk(c.NBRLST, add(add(nels, mul(2, ncons)), 1)));
  p.record(140, make_table(rs, t.TRNAME, ntr, 5));
  p.record(141, make_table(rs, t.TRTYPE, ntr, 2));
  p.record(141, make_table(rs, t.PCTYPE, ntr, 1));
  p.record(142, make_table(rs, g.QCONC, nsrc, 1));

  p.write_log(rs);
}

void MEMAL2(RunState& rs) {
  Dimensions& d = rs.dims;
  const TracerOptions& o = rs.trc;
  const bool lplace = o.LPLACE == 1;
  const bool hoog = lplace && o.LPTYPE == "HOOG";
  const bool stfs = lplace && o.LPTYPE == "STFS";
  const int mop21 = rs.par.MOP(21);
  const int64_t nel = d.MNEL, ncon = d.MNCON;

  d.MNZ = hoog ? mul(4, add(nel, mul(2, ncon))) : add(nel, mul(2, ncon));
  if (!lplace) {
    const int64_t k = mop21 == 4 ? 18 : 10;
    d.NRWORK = std::max(add(add(d.MNZ, mul(k, nel)), 1000), add(mul(9, ncon), 1000));
  } else if (mop21 == 4) {
    d.NRWORK = std::max(add(add(d.MNZ, mul(58, nel)), 1000), add(mul(20, ncon), 1000));
  } else {
    const int64_t cfac = o.LPTYPE == "HOOG" ? 18 : 20;
    d.NRWORK = std::max(add(add(d.MNZ, mul(38, nel)), 1000), add(mul(cfac, ncon), 1000));
  }
  d.NIWORK = add(add(d.MNZ, mul(lplace ? 15 : 5, nel)), 100);
  if (d.active) {
    d.MNZ = 1;
    d.NIWORK = 1;
    d.NRWORK = mul(5, nel);
  }
  d.LIRN = d.MNZ;
  d.LICN = d.MNZ;

  Points p(143, 155);
  auto mk = [&rs](auto& table, auto... extents) { return make_table(rs, table, extents...); };

  SparseSystem& s = rs.sys;
  // Between solves the tracer side keeps its gradients (3*NCON + 20 values
  // at most) at the start of CO.
  p.record(143, mk(s.CO, std::max(d.MNZ, add(mul(3, d.MNCONs), 20))));
  p.record(144, mk(s.RWORK, d.NRWORK));
  p.record(145, mk(s.IRN, d.MNZ));
  // The iterative solvers turn ICN into N + 1 column pointers; N reaches
  // 2*NEL_a for the complex systems of the De Hoog regime.
  p.record(146, mk(s.ICN, std::max(d.MNZ, add(mul(hoog ? 2 : 1, d.MNELs), 1))));
  p.record(147, mk(s.IWORK, d.NIWORK));

  int64_t nitr = o.NITR;
  if (hoog) {
    d.MLAPL = nitr;
    d.MM = std::max<int64_t>(nitr, 10);
  } else if (stfs) {
    d.MLAPL = nitr / 2;
    d.MM = std::max<int64_t>(nitr / 2, 9);
  }
  if (hoog || stfs) {
    d.M2LAPL = mul(2, d.MLAPL);
    d.MM2LAP = mul(2, d.MM);
    d.MMSQLP = mul(add(d.MM, 1), add(d.MM, 1));
    d.MMMLAP = mul(d.MM, add(d.MM, 1));
  } else {
    d.MLAPL = 10;
    d.MM = 0;
    d.M2LAPL = 20;
    d.MM2LAP = 20;
    d.MMSQLP = 121;
    d.MMMLAP = 110;
  }

  LaplaceWork& l = rs.lap;
  const int64_t one = 1;
  if (hoog || stfs) {
    // The time-domain executive also runs in a Laplace-space run, until the
    // flow is steady, and keeps a column of FLAP per tracer and columns 0..3
    // of FLAP2: both must hold those as well as the Laplace parameters.
    p.record(148, mk(l.FLAP, nel, add(std::max(d.M2LAPL, d.NTRCMX), 1), one, int64_t{0}));
    p.record(149, mk(l.FLAP2, nel, add(std::max<int64_t>(d.M2LAPL, 3), 1), one, int64_t{0}));
  } else {
    p.record(148, mk(l.FLAP, nel, add(d.NTRCMX, 1), one, int64_t{0}));
    p.record(149, mk(l.FLAP2, nel, add(std::max<int64_t>(d.NTRCMX, 3), 1), one, int64_t{0}));
  }
  // A later table of POINTs 150 and 151 is made only when the earlier ones were.
  bool ok = false;
  if (hoog) {
    ok = mk(l.QDTAB, d.MMSQLP) && mk(l.QDTAB2, d.MMMLAP) &&
         mk(l.DCF, add(d.MM2LAP, 1), int64_t{0});
    p.record(150, ok);
    ok = mk(l.ACF, add(d.MM2LAP, 2), int64_t{-1}) && mk(l.BCF, add(d.MM2LAP, 2), int64_t{-1});
    p.record(151, ok);
    p.record(152, mk(rs.gen.QTRINV, d.MNOGN));
    p.record(153, mk(l.IQD1, add(d.MM2LAP, 1), int64_t{0}));
    p.record(154, mk(l.IQD2, add(d.MM, 2), int64_t{-1}));
    p.record(155, mk(l.IQD3, add(d.MM, 2), int64_t{-1}));
  } else if (stfs) {
    ok = mk(l.QDTAB, one) && mk(l.QDTAB2, one) && mk(l.DCF, one);
    p.record(150, ok);
    ok = mk(l.ACF, one) && mk(l.BCF, one);
    p.record(151, ok);
    p.record(152, mk(rs.gen.QTRINV, one));
    p.record(153, mk(l.IQD1, one));
    p.record(154, mk(l.IQD2, one));
    p.record(155, mk(l.IQD3, one));
  } else {
    ok = mk(l.QDTAB, int64_t{121}) && mk(l.QDTAB2, int64_t{110}) &&
         mk(l.DCF, int64_t{21}, int64_t{0});
    p.record(150, ok);
    ok = mk(l.ACF, int64_t{22}, int64_t{-1}) && mk(l.BCF, int64_t{22}, int64_t{-1});
    p.record(151, ok);
    p.record(152, mk(rs.gen.QTRINV, one));
    p.record(153, mk(l.IQD1, int64_t{21}, int64_t{0}));
    p.record(154, mk(l.IQD2, int64_t{2}, int64_t{-1}));
    p.record(155, mk(l.IQD3, int64_t{2}, int64_t{-1}));
  }

  p.write_log(rs);
}

}  // namespace mirtal
