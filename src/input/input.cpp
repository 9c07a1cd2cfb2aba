#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/banner.h"
#include "input/input.h"
#include "input/input_blocks.h"
#include "input/memalc.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'INPUT    1.2-MRTL 15       May 2013',6X,"
    "'READ ALL DATA PROVIDED THROUGH FILE *INPUT*')");
const Format kKeyword("(A5,A4)");
const Format kMulti("(16I5)");

const Format kUnknownLabel(
    "(' HAVE READ UNKNOWN BLOCK LABEL ','\"',A5,'\"',"
    "' --- IGNORE THIS, AND CONTINUE READING INPUT DATA')");
const Format kEndfi(
    "(/,' HAVE READ KEYWORD *ENDFI* IN FILE INPUT ---',' BYPASS FLOW SIMULATION   ',62('*'),/,"
    "' OPTIONAL  PRINTOUT OF INPUT DATA (FOR MOP(7).NE.0) IS',' AVAILABLE')");

const Format kNoTracrBox(
    "(/,/,130('*'),/,'*',T130,'*',/,"
    "'*',T21,'!!!!!     Although ITRACR = ',I2,' is non-zero in ',"
    "'PARAM, no TRACR data block is present     !!!!!',T130,'*',/,"
    "'*',T31,'!!!!!     No tracers (NTRACR = 0) are assumed ',"
    "'present in the system     !!!!!',T130,'*',/,"
    "'*',T44,'Only the flow equation (Richards equation) ','is solved',T130,'*',/,"
    "'*',T130,'*',/,130('*'),/)");
const Format kKdWarning(warning_layout(
    "T8,'The number of rocks/soils with for which Kd ','values are provided exceeds the',/,"
    "'number NM from ROCKS',/,/,"
    "T14,'Only the first NM Kd values will be considered ','in the solute transport simulations',/,"));
const Format kItracrBanner(fatal_layout(
    "T12,'The number of tracers declared in PARAM (ITRACR)',"
    "' and from TRACR (NTRACR) are different',/,",
    kAbortedT33, kCloseB32));
const Format kKtracrBanner(fatal_layout(
    "T15,'The number of tracers KTRACR = ',I2,' in INCON ',"
    "'is different than NTRACR = ',I2,' in TRACR',/,"));
const Format kNoEndTime(fatal_layout(
    "T10,'The tracers are solved in Laplace space (LPLACE = 1), window by window up to the ',"
    "'end time,',/,"
    "T10,'but no end time is given (TIMAX = 0 in PARAM): give the time the simulation ',"
    "'is to reach',/,"));
const Format kNonlinearInLaplaceSpace(fatal_layout(
    "T10,'Tracer #',I2,' (',A5,') sorbs in rock ',I3,' by the nonlinear model NSORTP = ',I1,"
    "' (phase ',I1,'),',/,"
    "T10,'which the Laplace-space formulation (LPLACE = 1) cannot represent: ',"
    "'use LPLACE = 0 or a linear model (1, 4 or 7)',/,"));
const Format kOnColloidInLaplaceSpace(fatal_layout(
    "T10,'Tracer #',I2,' (',A5,') sorbs on its carrier colloid, tracer #',I2,' (',A5,"
    "'), in proportion to the colloid mass fraction,',/,"
    "T10,'which the Laplace-space formulation (LPLACE = 1) cannot represent: use LPLACE = 0',/,"));
const Format kMxtrdt(
    "(/,T5,'The maximum number of allowable Dt_t MXTRDT',' = ',I5,' < KCYC = ',I5,/,"
    "T10,' MXTRDT is reset to MXTRDT+KCYC',/)");

// The handlers that read no records or one.
void START_block(RunState& rs, InputState&) { rs.KSTART = 1; }
void RESTA_block(RunState&, InputState&) {}
void NOVER_block(RunState& rs, InputState&) { rs.IVSUM = 0; }
void MULTI_block(RunState& rs, InputState&) {
  // The record's four leading fields are read and not used.
  int n1 = 0, n2 = 0, n3 = 0, n4 = 0;
  rs.files.in.read(kMulti, n1, n2, n3, n4);
}
void MESHM_block(RunState& rs, InputState& in) {
  if (!in.stages.MESHM) stop_not_supported(rs, "MESHM", "the mesh maker (MESHM)");
  in.stages.MESHM(rs);
}
void ENDCY_block(RunState&, InputState&) {}
void ENDFI_block(RunState& rs, InputState&) {
  rs.files.out.write(kEndfi);
  rs.ISKIP += 1;
}

using Handler = void (*)(RunState&, InputState&);
struct Keyword {
  std::string_view label;
  Handler handler;
  bool ends_deck;
};

// Compared in this order, exactly as spelled (upper case, columns 1-5).
const Keyword kKeywords[] = {
    {"PARAM", PARAM_block, false}, {"ELEME", ELEME_block, false}, {"CONNE", CONNE_block, false},
    {"GENER", GENER_block, false}, {"INCON", INCON_block, false}, {"START", START_block, false},
    {"RESTA", RESTA_block, false}, {"ENDCY", ENDCY_block, true},  {"ENDFI", ENDFI_block, true},
    {"ROCKS", ROCKS_block, false}, {"MULTI", MULTI_block, false}, {"TIMES", TIMES_block, false},
    {"SELEC", SELEC_block, false}, {"RPCAP", RPCAP_block, false}, {"MESHM", MESHM_block, false},
    {"INDOM", INDOM_block, false}, {"NOVER", NOVER_block, false}, {"TRACR", TRACR_block, false},
};

const Keyword* find_keyword(std::string_view label) {
  for (const Keyword& k : kKeywords)
    if (k.label == label) return &k;
  return nullptr;
}

// Domain initial values of the INDOM entries, given to the first rock of each name.
void copy_domain_values(RunState& rs, const InputState& in) {
  auto& rock = rs.rock;
  auto& rt = rs.rt;
  const int64_t nm = std::min<int64_t>(rs.n.NM, std::min(rock.MAT.size(), rock.XINDOM.extent2()));
  if (in.indom.empty() || nm <= 0) return;
  std::unordered_map<std::string_view, int64_t> first_rock;
  first_rock.reserve(static_cast<size_t>(nm));
  for (int64_t r = 1; r <= nm; ++r) first_rock.try_emplace(rock.MAT(r), r);

  const int64_t ntr = std::min<int64_t>(
      rs.n.NTRACR, std::min({rt.XRK1.extent2(), rt.XIND1.extent2(), rt.XRK2.extent2(),
                             rt.XIND2.extent2(), rt.XRK3.extent2(), rt.XIND3.extent2()}));
  const int64_t nd = std::min<int64_t>(static_cast<int64_t>(in.indom.size()),
                                       rt.XIND1.extent1());
  for (int64_t d = 1; d <= static_cast<int64_t>(in.indom.size()); ++d) {
    const IndomEntry& e = in.indom[static_cast<size_t>(d - 1)];
    const std::string name = fixed_width(e.name, 5);
    auto it = first_rock.find(name);
    if (it == first_rock.end()) continue;
    const int64_t r = it->second;
    rock.XINDOM(1, r) = e.value[0];
    rock.XINDOM(2, r) = e.value[1];
    if (d > nd || r > rt.XRK1.extent1()) continue;
    for (int64_t k = 1; k <= ntr; ++k) {
      rt.XRK1(r, k) = rt.XIND1(d, k);
      rt.XRK2(r, k) = rt.XIND2(d, k);
      rt.XRK3(r, k) = rt.XIND3(d, k);
    }
  }
}

// The Laplace-space equations are linear in the dissolved mass fraction:
// a Langmuir or Freundlich isotherm (models 2, 3, 5, 6) would be taken
// there for a filtration model, without a word, and give wrong amounts.
void refuse_nonlinear_sorption(RunState& rs) {
  const int64_t rocks = std::min<int64_t>(rs.n.NM, rs.rt.NSORTP.extent1());
  for (int n = 1; n <= rs.n.NTRACR; ++n) {
    if (rs.tr.TRTYPE(n)[0] != 'S') continue;
    for (int64_t r = 1; r <= rocks; ++r)
      for (int j = 1; j <= 2; ++j) {
        const int m = rs.rt.NSORTP(r, n, j);
        if (m == 2 || m == 3 || m == 5 || m == 6)
          fatal(rs, kNonlinearInLaplaceSpace, n, rs.tr.TRNAME(n), r, m, j);
      }
  }
}

// A solute of type "SC" is held on its carrier in proportion to the
// carrier's changing amount, a product of two unknowns; the Laplace-space
// executives would solve it as a plain solute, without a word.
void refuse_sorption_on_colloids(RunState& rs) {
  for (int n = 1; n <= rs.n.NTRACR; ++n)
    if (rs.tr.TRTYPE(n) == "SC")
      fatal(rs, kOnColloidInLaplaceSpace, n, rs.tr.TRNAME(n), rs.tr.NADDID(n),
            rs.tr.TRNAME(rs.tr.NADDID(n)));
}

}  // namespace

void end_of_input(RunState& rs, InputState& in) {
  auto& out = rs.files.out;
  rs.NPSET = 2;
  rs.NPRIM = 2;
  rs.KSLOT7 = 7;
  rs.NSPAR = 9;

  copy_domain_values(rs, in);

  if (in.tracr_flag == 0) {
    if (in.ITRACR == 0) {
      write_tracer_heading(rs);
    } else {
      rs.n.NTRACR = 0;
      out.write(kNoTracrBox, in.ITRACR);
    }
  } else {
    if (in.NMROCK_max > rs.n.NM) out.write(kKdWarning);
    if (in.ITRACR != 0 && in.ITRACR != rs.n.NTRACR) fatal(rs, kItracrBanner);
    // ROCKS may come after TRACR.
    check_pseudo_rock_slot(rs);
    // Without an end time the last window of a Laplace-space run would have
    // no length.
    if (rs.n.NTRACR > 0 && rs.trc.LPLACE == 1 && rs.par.TIMAX == 0.0) {
      rs.files.out.write(kNoEndTime);
      throw RunStop{1, "mirtal: tracers in Laplace space need an end time (TIMAX is 0 in PARAM)"};
    }
    if (rs.trc.LPLACE == 1) {
      refuse_nonlinear_sorption(rs);
      refuse_sorption_on_colloids(rs);
    }
  }
  if (in.ic_flag == 1 && in.KTRACR != rs.n.NTRACR)
    fatal(rs, kKtracrBanner, in.KTRACR, rs.n.NTRACR);

  if (rs.trc.MXTRDT < rs.par.MCYC) {
    out.write(kMxtrdt, rs.trc.MXTRDT, rs.par.MCYC);
    rs.trc.MXTRDT += rs.par.MCYC;
  }
  if (rs.par.NTPRNT == 0) {
    rs.par.NFRACT = 1;
    rs.par.FRPRNT(1) = 1.0;
  }

  MEMAL2(rs);

  rs.sys.RWORK.fill(0.0);
  auto& lap = rs.lap;
  lap.FLAP.fill(cplx(0.0, 0.0));
  lap.FLAP2.fill(cplx(0.0, 0.0));
  lap.QDTAB.fill(cplx(0.0, 0.0));
  lap.QDTAB2.fill(cplx(0.0, 0.0));
  lap.DCF.fill(cplx(0.0, 0.0));
  lap.ACF.fill(cplx(0.0, 0.0));
  lap.BCF.fill(cplx(0.0, 0.0));
}

void INPUT(RunState& rs, const Stages& stages) {
  rs.version("INPUT", kVersion);

  rs.et.XTR.fill(0.0);
  rs.et.SORB1.fill(0.0);
  rs.et.SORB2.fill(0.0);
  rs.rt.XIND1.fill(0.0);
  rs.rt.XIND2.fill(0.0);
  rs.rt.XIND3.fill(0.0);
  rs.rt.XRK1.fill(0.0);
  rs.rt.XRK2.fill(0.0);
  rs.rt.XRK3.fill(0.0);
  rs.sys.WORKR1.fill(0.0);

  rs.rock.RPDEF.fill(0.0);
  rs.rock.CPDEF.fill(0.0);
  if (rs.rock.CPDEF.size() >= 3) rs.rock.CPDEF(3) = 1.0;
  rs.rock.KRPDEF = 5;
  rs.rock.KCPDEF = 1;

  rs.MESHX = "    ";
  rs.ISKIP = 0;
  rs.KSTART = 0;
  rs.par.NTPRNT = 0;
  rs.par.DELTMX = 0.0;
  rs.n.NTRACR = 0;
  rs.trc.LPLACE = 0;
  InputState in;
  in.stages = stages;

  std::string label, marker;
  FixedText label5{label, 5}, marker4{marker, 4};
  for (;;) {
    rs.files.in.read(kKeyword, label5, marker4);
    if (marker == "ext1" || marker == "ext2") rs.MESHX = marker;
    // 8-character names are the "ext2" layout; "ext2" needs them.
    if (rs.MESHX == "ext2" && rs.dims.No_CEN != 8) mesh_marker_conflict(rs);
    if (rs.MESHX != "ext2" && rs.dims.No_CEN == 8) rs.MESHX = "ext2";

    const Keyword* k = find_keyword(label);
    if (!k) {
      // The records of an unknown block are thus each reported in turn.
      warn_skipped(rs, kUnknownLabel, label);
      continue;
    }
    k->handler(rs, in);
    if (k->ends_deck) break;
  }
  end_of_input(rs, in);
}

}  // namespace mirtal
