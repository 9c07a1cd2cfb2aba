// The INCON stage of RFILE: initial conditions in element order (the
// sequential path) or by element name over the domain defaults (the START
// path), and the restart record of an earlier run.
#include <algorithm>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/incon_layout.h"
#include "input/rfile_stages.h"

namespace mirtal::rfile {

namespace {

const Format kImproper(
    "(' IMPROPER FORMAT ON FILE INCON --- IDENTIFIER ','\"',A5,'\"',/,/,"
    "' ----------------- SKIP FLOW SIMULATION -----------------')");
const Format kTracerCount(fatal_layout(
    "T15,'The number of tracers KTRACR = ',I2,' in INCON ','is different than NTRACR = ',I2,"
    "' in PARAM',/,",
    kAbortedT33, kCloseC33));
const Format kUnknownElement("(' WILL IGNORE INITIAL CONDITION AT UNKNOWN ELEMENT ',A8)");
const Format kResetMop19(
    "(/,/,' SUBROUTINE RFILE: HAVE ENCOUNTERED ','\"','+++','\"',' ON FILE',"
    "' *INCON* --- RESET MOP(19) =',I2,' TO DEFAULT VALUE ZERO.',/)");
const Format kRockCount(fatal_layout(
    "T6,'The number of rock types NM =',I9,' of the restart record in INCON',"
    "' is outside 0 to NROKMX =',I9,/,",
    kAbortedT33, kCloseC33));
const Format kRecordHead("(A5)");

// A list of values in the records of its layout, four to a record; false when
// the file ends before the list does.
bool read_values_or_end(RecordFile& f, std::span<double> x) {
  const Format& layout = incon_file::values_format();
  for (size_t i = 0; i < x.size(); i += 4) {
    std::span<double> record = x.subspan(i, std::min<size_t>(4, x.size() - i));
    if (!f.read_or_end(layout, record)) return false;
  }
  return true;
}

// What one element group holds.
struct Group {
  int nprim;
  InitialCondition ic;
  std::vector<double> x, xtr, sorb1, sorb2;
  Group(int nprim_, int ntracr)
      : nprim(nprim_),
        x(static_cast<size_t>(std::max(nprim_, 1))),
        xtr(static_cast<size_t>(ntracr)),
        sorb1(static_cast<size_t>(ntracr)),
        sorb2(static_cast<size_t>(ntracr)) {}
  // The primary-variable record and, in a run with tracers, the three lists.
  bool read_values(RecordFile& f) {
    const std::span<double> primary = std::span<double>(x).first(static_cast<size_t>(nprim));
    if (!read_values_or_end(f, primary)) return false;
    return xtr.empty() || (read_values_or_end(f, xtr) && read_values_or_end(f, sorb1) &&
                           read_values_or_end(f, sorb2));
  }
};

bool improper(RunState& rs, std::string_view label) {
  skip_simulation(rs, {}, kImproper, label);
  return false;
}

// The restart record after the marker.
void read_restart(RunState& rs, RecordFile& f) {
  RestartRecord r;
  incon_file::read_restart(f, r);
  // The rock tables have NROKMX slots.
  if (r.NM < 0 || r.NM > rs.dims.NROKMX) fatal(rs, kRockCount, r.NM, rs.dims.NROKMX);
  rs.step.KCYC = r.KCYC;
  rs.step.ITERC = r.ITERC;
  rs.n.NM = r.NM;
  rs.par.TSTART = r.TSTART;
  rs.step.TINIT = r.time;
  if (rs.par.TIMAX != 0.0 && rs.step.TINIT >= rs.par.TIMAX) rs.step.TINIT = 0.0;
  if (rs.par.MOP(19) != 0) {
    rs.files.out.write(kResetMop19, rs.par.MOP(19));
    rs.par.MOP(19) = 0;
  }
}

// The solutes a colloid carries irreversibly are the same share of it
// everywhere, their reference value, which their chain's decay brings down
// as the run goes on; SAVE holds that value as their mass fraction. A run
// restarted from it carries the chain on from there, not from the input's
// start values. `carried`: the first group's mass fractions. A blank or
// zero value (a group written by hand, where the START path takes the
// reference value anyway) leaves the input's value.
void carry_on_carried_chains(RunState& rs, const std::vector<double>& carried) {
  if (rs.trc.KCOLCA != 1 || carried.empty()) return;
  TracerTable& tr = rs.tr;
  const int64_t ntr = std::min<int64_t>(rs.n.NTRACR, rs.et.XTR.extent2());
  for (int64_t k = 1; k <= ntr; ++k) {
    if (tr.TRTYPE(k) != "SI" || !(carried[static_cast<size_t>(k - 1)] > 0.0)) continue;
    tr.X_Ref(k) = carried[static_cast<size_t>(k - 1)];
    tr.XRATIO(k) = tr.X_Ref(k) / (tr.XREF0(k) + 1e-30);
    for (int64_t n = 1; n <= rs.n.NEL; ++n) rs.et.XTR(n, k) = tr.X_Ref(k);
    for (int s = 1; s <= rs.n.NOGN; ++s)
      if (rs.gen.GRATE(s) > 0.0) rs.gen.QTRAC(s, k) = tr.X_Ref(k);
  }
}

void check_tracer_count(RunState& rs, int KTRACR) {
  if (KTRACR != 0 && KTRACR != rs.n.NTRACR) fatal(rs, kTracerCount, KTRACR, rs.n.NTRACR);
}

// One group per element, in element order.
bool read_sequential(RunState& rs, Work& w, RecordFile& f) {
  std::string label, rest;
  if (!incon_file::read_header(f, label, rest)) return improper(rs, w.label);
  w.label = label;
  if (label != "INCON") return improper(rs, label);

  ElementTable& el = rs.elem;
  ElementTracerTable& et = rs.et;
  const int nprim = rs.NPRIM;
  const int ntracr = rs.n.NTRACR;
  const int64_t ntr = std::min<int64_t>(ntracr, et.XTR.extent2());
  const bool boundaries = ntracr > 0 && variable_boundaries(rs);
  Group g(nprim, ntracr);
  std::vector<double> carried;
  for (int64_t n = 1; n <= rs.n.NEL; ++n) {
    if (!incon_file::read_initial_condition(f, w.layout, g.ic)) return improper(rs, w.label);
    check_tracer_count(rs, g.ic.KTRACR);
    el.POROSITY(n) = g.ic.porosity == 0.0 ? rs.rock.POR(el.MATERIAL(n)) : g.ic.porosity;
    if (!g.read_values(f)) return improper(rs, w.label);
    if (n == 1) carried = g.xtr;
    for (int i = 1; i <= nprim; ++i) rs.prim.X((n - 1) * nprim + i) = g.x[static_cast<size_t>(i - 1)];
    for (int64_t k = 1; k <= ntr; ++k) {
      et.XTR(n, k) = g.xtr[static_cast<size_t>(k - 1)];
      et.SORB1(n, k) = g.sorb1[static_cast<size_t>(k - 1)];
      et.SORB2(n, k) = g.sorb2[static_cast<size_t>(k - 1)];
    }
    if (boundaries) el.IBOUND.set(n, g.ic.code == 'D' ? "D" : "C");
  }
  // The record after the last group ends the file or carries the restart marker.
  std::string head;
  f.read(kRecordHead, head);
  if (!is_blank(head)) {
    read_restart(rs, f);
    carry_on_carried_chains(rs, carried);
  }
  return true;
}

// The domain (INDOM) or PARAM defaults of every element.
void set_defaults(RunState& rs) {
  ElementTable& el = rs.elem;
  ElementTracerTable& et = rs.et;
  const RockTable& rock = rs.rock;
  const RockTracerTable& rt = rs.rt;
  const Params& p = rs.par;
  const int nprim = rs.NPRIM;
  const int64_t ntr = std::min<int64_t>(rs.n.NTRACR, et.XTR.extent2());
  auto listed = [](const std::vector<double>& v, int64_t k) {
    // No value was announced for this tracer: 0.
    return k <= static_cast<int64_t>(v.size()) ? v[static_cast<size_t>(k - 1)] : 0.0;
  };
  for (int64_t n = 1; n <= rs.n.NEL; ++n) {
    const int m = el.MATERIAL(n);
    el.POROSITY(n) = rock.POR(m);
    const bool domain = rock.XINDOM(1, m) != 0.0;
    for (int i = 1; i <= nprim; ++i) rs.prim.X((n - 1) * nprim + i) = domain ? rock.XINDOM(i, m) : p.DEP(i);
    el.X1CONV(n) = domain ? rock.XINDOM(1, m) : p.DEP(1);
    for (int64_t k = 1; k <= ntr; ++k) {
      const bool si = rs.tr.TRTYPE(k) == "SI";
      if (domain) {
        et.XTR(n, k) = si ? rs.tr.X_Ref(k) : rt.XRK1(m, k);
        et.SORB1(n, k) = rt.XRK2(m, k);
        et.SORB2(n, k) = rt.XRK3(m, k);
      } else {
        et.XTR(n, k) = si ? rs.tr.X_Ref(k) : listed(p.default_XTR, k);
        et.SORB1(n, k) = listed(p.default_SORB1, k);
        et.SORB2(n, k) = listed(p.default_SORB2, k);
      }
    }
  }
}

// Groups matched to elements by name, over the defaults.
void read_by_name(RunState& rs, Work& w, RecordFile& f) {
  set_defaults(rs);
  std::string label, rest;
  if (!incon_file::read_header(f, label, rest)) return;
  w.label = label;

  ElementTable& el = rs.elem;
  ElementTracerTable& et = rs.et;
  const int nprim = rs.NPRIM;
  const int ntracr = rs.n.NTRACR;
  const int64_t ntr = std::min<int64_t>(ntracr, et.XTR.extent2());
  const bool boundaries = ntracr > 0 && variable_boundaries(rs);
  Group g(nprim, ntracr);
  std::vector<double> carried;
  for (;;) {
    if (!incon_file::read_initial_condition(f, w.layout, g.ic)) return;
    const std::string_view head = head5(g.ic.name);
    if (is_blank(head)) return;
    if (head == "+++  ") {
      read_restart(rs, f);
      carry_on_carried_chains(rs, carried);
      return;
    }
    check_tracer_count(rs, g.ic.KTRACR);
    if (!g.read_values(f)) return;

    const int n = w.elements.find(g.ic.name);
    if (n == 0) {
      warn_skipped(rs, kUnknownElement, g.ic.name);
      continue;
    }
    if (carried.empty()) carried = g.xtr;
    if (g.ic.porosity != 0.0) el.POROSITY(n) = g.ic.porosity;
    for (int i = 1; i <= nprim; ++i) rs.prim.X((n - 1) * nprim + i) = g.x[static_cast<size_t>(i - 1)];
    el.X1CONV(n) = g.x[0];
    for (int64_t k = 1; k <= ntr; ++k) {
      et.XTR(n, k) = rs.tr.TRTYPE(k) == "SI" ? rs.tr.X_Ref(k) : g.xtr[static_cast<size_t>(k - 1)];
      et.SORB1(n, k) = g.sorb1[static_cast<size_t>(k - 1)];
      et.SORB2(n, k) = g.sorb2[static_cast<size_t>(k - 1)];
    }
    if (boundaries) el.IBOUND.set(n, g.ic.code == 'D' ? "D" : "C");
  }
}

}  // namespace

bool read_incon(RunState& rs, Work& w) {
  RecordFile& f = rs.files.INCON;
  f.rewind();
  if (rs.KSTART == 0) return read_sequential(rs, w, f);
  read_by_name(rs, w, f);
  return true;
}

}  // namespace mirtal::rfile
