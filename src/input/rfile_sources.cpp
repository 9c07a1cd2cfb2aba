// The stages of RFILE around the sources: the plot files, the De Hoog
// work-space test and the GENER file with its index completion.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/banner.h"
#include "common/gener_layout.h"
#include "input/rfile_stages.h"

namespace mirtal::rfile {

namespace {

// Supplies the steps that RFILE runs around the sources. The plot files are opened before the mesh
// is read, since read_elements already writes coordinates to one of them; the work-space test
// needs the mesh counts and NGRWRK; the GENER file comes after both and relies on the name layout
// and element index that read_mesh left in Work. Source records go into rs.gen one by one, and
// their element numbers come last, either from an index block in the file or from a name search
// whose result is written back, so that the next reading finds the block.
const Format kFileExists("(' FILE *',A10,'* EXISTS --- OPEN AS AN OLD FILE')");
const Format kFileMissing("(' FILE *',A10,'* DOES NOT EXIST --- OPEN AS A NEW FILE')");
const Format kPlotName(fatal_layout(
    "T6,'The name ',A5,' of tracer #',I3,' cannot name a plot file of its own: ',A,/,",
    kAbortedT33, kCloseC33));

const Format kHoogWorkSpace(fatal_layout(
    "T10,'The dimension NRWORK = ',I8,' of array RWORK ',"
    "'must be reset to a minimum of NRWORK = ',I8,/,",
    kAbortedT33, kCloseC33));

const Format kTooManySources(
    "(' NUMBER OF SINKS/SOURCES SPECIFIED IN DATA BLOCK ','\"','GENER','\"',"
    "' EXCEEDS ALLOWABLE MAXIMUM OF ',I4,/,"
    "' INCREASE PARAMETER *MNOGN* IN MAIN',' PROGRAM, AND RECOMPILE',/,/,"
    "' ----------------- SKIP FLOW SIMULATION',' -----------------')");
const Format kTablesTooLong(
    "(' NUMBER OF TABULAR GENERATION DATA SPECIFIED IN DATA',' BLOCK ','\"','GENER','\"',"
    "' EXCEEDS ALLOWABLE MAXIMUM OF ',I5,/,"
    "' INCREASE PARAMETER *MGTAB* IN MAIN PROGRAM,',' AND RECOMPILE',/,/,"
    "' ----------------- SKIP FLOW SIMULATION',' -----------------')");
const Format kF3TooSmall(fatal_layout(
    "T16,'The required dimension size of F3 = ',I5,"
    "' exceeds the declared dimension MGTAB = ',I5,/,",
    kAbortedT33, kCloseC33));
const Format kTracerCount(fatal_layout(
    "T11,'The # of tracers NTRQ = ',I2,' in source/sink ','\"',A5,'\"',"
    "' differs from NTRACR = ',I2,'. Reset NTRQ in GENER',/,",
    kAbortedT33, kCloseB33));
const Format kTabularLaplace(warning_layout(
    "T28,'For source/sink ',A5,' the parameter LTAB = ',I3,' indicates time-variable rates,',/,"
    "T31,'while LPLACE = 1 (indicating a Laplace transform ','formulation).',/,"
    "T7,'For injection, the simulation results will be ',"
    "'valid only if the flow rate is constant and the ','concentration',/,"
    "T14,'step-wise constant, or if the flow rate is ',"
    "'step-wise constant and the concentration constant.',/,",
    kProceedingT41Row15, kWarningHead15));
const Format kUnknownType(
    "(' IGNORE UNKNOWN GENERATION OPTION *',A4,'* AT ELEMENT *',A8,'* SOURCE *',A5,'*')");
const Format kUnknownElement(
    "(' REFERENCE TO UNKNOWN ELEMENT ',A8,' AT SOURCE ',I2,' --- WILL IGNORE SOURCE')");
const Format kIndexOutside(fatal_layout(
    "T6,'The index block of GENER gives element number',I9,' to source',I9,"
    "'; element numbers are 0 to NEL =',I9,/,",
    kAbortedT33, kCloseC33));

void open_plot_file(RunState& rs, RecordFile& f, const std::string& name) {
  // Only the listing uses the 10-character form, to suit the A10 field; the path is built from the
  // name as given.
  const std::string shown = fixed_width(name, 10);
  const std::string path = rs.files.path(name);
  if (RecordFile::exists(path)) {
    rs.files.out.write(kFileExists, shown);
    f.open_old(path);
    f.rewind();
  } else {
    rs.files.out.write(kFileMissing, shown);
    f.open_new(path);
  }
}

std::string trimmed(std::string_view s) {
  // Only trailing blanks go; a name of blanks alone becomes empty.
  const size_t e = s.find_last_not_of(' ');
  return std::string(e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1));
}

// Type index of a source's type word; 0 for a word the program does not know.
int type_index(std::string_view word, int NPRIM) {
  // The two aliases are rewritten before the tests, so WATR ends as 2 and NACL as 1. Words are
  // compared with their padding, as in "AIR ".
  if (word == "WATR") word = "COM2";
  if (word == "NACL") word = "COM1";
  if (word == "MASS" || word == "WATE" || word == "COM1") return 1;
  if (word == "AIR " || word == "COM2") return 2;
  if (word == "COM3") return 3;
  if (word == "COM4") return 4;
  // The last three indices move with NPRIM: for NPRIM = 2, HEAT is 2, DELV 3 and VOL. 4, so an
  // index alone does not identify the word.
  if (word == "HEAT") return NPRIM;
  if (word == "DELV") return NPRIM + 1;
  if (word == "VOL.") return NPRIM + 2;
  return 0;
}

// The time-table records of a source of n tracer columns, read and dropped.
void skip_tables(RecordFile& f, int L, int columns) {
  // Follows the order in which read_gener reads a table: times, rates, then one list per tracer
  // column. With L = 6 and two columns, four lists of 6 values are passed over.
  std::vector<double> scratch(static_cast<size_t>(L));
  gener_file::read_table(f, scratch);
  gener_file::read_table(f, scratch);
  for (int k = 0; k < columns; ++k) gener_file::read_table(f, scratch);
}

// The index block after the "+++" record: element numbers must lie in 0..NEL.
void read_source_index(RunState& rs, RecordFile& f, NameLayout v) {
  const int64_t nogn = rs.n.NOGN;
  std::vector<int> list(static_cast<size_t>(nogn));
  by_whole_records(list, [&](std::span<int> part) { gener_file::read_index_block(f, v, part); });
  // The whole list is checked before IELG is touched. Zero is accepted because
  // complete_source_index writes it for an element it could not find.
  for (int64_t i = 1; i <= nogn; ++i) {
    const int e = list[static_cast<size_t>(i - 1)];
    if (e < 0 || e > rs.n.NEL) fatal(rs, kIndexOutside, e, i, rs.n.NEL);
  }
  for (int64_t i = 1; i <= nogn; ++i) rs.gen.IELG(i) = list[static_cast<size_t>(i - 1)];
}

// After a blank end record: the marker in its place and the index found by names.
void complete_source_index(RunState& rs, Work& w, RecordFile& f) {
  // Steps back over the blank record just read. Without this the marker would land behind it, and
  // the next reading would stop at the blank.
  f.backspace();
  gener_file::write_index_marker(f);
  const int64_t nogn = rs.n.NOGN;
  // With no sources the marker stands alone, and read_gener expects no index block after it in
  // that case.
  if (nogn < 1) return;
  std::vector<int> list(static_cast<size_t>(nogn));
  for (int64_t i = 1; i <= nogn; ++i) {
    // A source at an unknown element keeps its row with element number 0, so the list stays in
    // step with the source records. If several elements share a name, the first one is found.
    const int e = w.elements.find(rs.gen.SRCELM(i));
    if (e == 0) warn_skipped(rs, kUnknownElement, rs.gen.SRCELM(i), i);
    rs.gen.IELG(i) = e;
    list[static_cast<size_t>(i - 1)] = e;
  }
  by_whole_records(list, [&](std::span<const int> part) {
    gener_file::write_index_block(f, w.layout, part);
  });
}

}  // namespace

void open_plot_files(RunState& rs) {
  const int64_t ntr = std::min<int64_t>(rs.n.NTRACR, rs.tr.TRNAME.size());
  // Each tracer needs a file of its own in the working directory.
  std::vector<std::string> names;
  // All names are checked before a plot file is opened, so a clash stops the run with none of them
  // touched.
  for (int64_t k = 1; k <= ntr; ++k) {
    const std::string t = trimmed(rs.tr.TRNAME(k));
    const std::string file = "Plot_" + t;
    std::string why;
    if (t.find('/') != std::string::npos) {
      why = "it holds a path separator";
    } else if (file == "Plot_coord" || file == "Plot_PSdat") {
      why = "Plot_coord and Plot_PSdat are the fixed plot files";
    } else {
      // Entry j belongs to tracer j + 1, since each accepted tracer adds exactly one name.
      for (size_t j = 0; j < names.size(); ++j)
        if (names[j] == file) why = "tracer #" + std::to_string(j + 1) + " has the same plot file";
    }
    if (!why.empty()) fatal(rs, kPlotName, rs.tr.TRNAME(k), k, why);
    names.push_back(file);
  }

  open_plot_file(rs, rs.files.Plot_coord, "Plot_coord");
  open_plot_file(rs, rs.files.Plot_PSdat, "Plot_PSdat");
  // Clearing first gives each tracer a new file object; entry k serves tracer k + 1.
  rs.files.Plot_tracer.clear();
  rs.files.Plot_tracer.resize(names.size());
  for (size_t k = 0; k < names.size(); ++k) open_plot_file(rs, rs.files.Plot_tracer[k], names[k]);
}

void check_hoog_work_space(RunState& rs) {
  if (rs.trc.LPLACE != 1 || rs.trc.LPTYPE != "HOOG") return;
  // NGRWRK must be set beforehand, as RFILE does. With NEL = 100, NFRACT = 3 and NGRWRK = 5020 the
  // need is 100 * 2 + 5020 = 5220. The cast keeps the product from overflowing an int.
  const int64_t required =
      static_cast<int64_t>(rs.n.NEL) * (rs.par.NFRACT - 1) + rs.NGRWRK;
  if (rs.dims.NRWORK < required) fatal(rs, kHoogWorkSpace, rs.dims.NRWORK, required);
}

bool read_gener(RunState& rs, Work& w) {
  RecordFile& f = rs.files.GENER;
  RecordFile& out = rs.files.out;
  GenerationTable& g = rs.gen;
  const NameLayout v = w.layout;
  const int NTRACR = rs.n.NTRACR;
  const int64_t MGTAB = rs.dims.MGTAB;
  const int64_t limit = std::min<int64_t>(rs.dims.MNOGN, INT_MAX);

  f.rewind();
  rs.n.NOGN = 0;
  std::string label;
  // A file without a label counts as having no sources and is no error. False is returned only
  // when a table is full, and RFILE then leaves out the initial conditions.
  if (!gener_file::read_label(f, label)) return true;
  w.label = label;

  int64_t p = 0, q = 0;  // positions in GTTIME/GTRATE and in F3
  SourceRecord s;
  std::vector<double> fractions;
  for (;;) {
    gener_file::read_source(f, v, s);
    const std::string_view head = std::string_view(s.element).substr(0, 3);
    if (head == "+++") {
      if (rs.n.NOGN != 0) read_source_index(rs, f, v);
      return true;
    }
    if (is_blank(head5(s.element))) {
      complete_source_index(rs, w, f);
      return true;
    }

    const int64_t n = rs.n.NOGN + 1;
    // The table length is the magnitude of LTAB; the sign survives in g.LTAB. Below 2 there are no
    // table records.
    const int L = std::abs(s.LTAB);
    char option = s.QCONC == ' ' ? 'C' : s.QCONC;
    // Option V needs a table, so without one it falls back to C.
    if (option == 'V' && L < 2) {
      option = 'C';
    } else if (L >= 2 && rs.trc.LPLACE == 1) {
      out.write(kTabularLaplace, s.source, s.LTAB);
    }
    // One such source changes the setting for the whole run. The mesh stage has already sized
    // QTRLAP by then, but it allocates the full table whenever LPLACE is 1, whatever QConcB holds.
    if (rs.trc.QConcB == "C" && option == 'D' && rs.trc.LPLACE == 1) rs.trc.QConcB = "V";
    // Mass fractions are read only for a positive rate, so only there must the counts agree.
    if (s.NTRQ != NTRACR && s.GRATE > 0.0) fatal(rs, kTracerCount, s.NTRQ, s.source, NTRACR);

    if (n > limit) {
      skip_simulation(rs, "MNOGN", kTooManySources, rs.dims.MNOGN);
      return false;
    }
    g.SRCELM.set(n, s.element);
    g.SOURCE.set(n, s.source);
    g.LTAB(n) = s.LTAB;
    g.GTABOPT.set(n, std::string_view(&s.GTABOPT, 1));
    g.GRATE(n) = s.GRATE;
    g.GENTH(n) = s.GENTH;
    g.GLAYER(n) = s.GLAYER;
    g.QCONC.set(n, std::string_view(&option, 1));

    if (s.NTRQ > 0) {
      if (s.GRATE > 0.0) {
        // NTRQ is NTRACR here (checked above), which the table has room for.
        fractions.assign(static_cast<size_t>(s.NTRQ), 0.0);
        gener_file::read_mass_fractions(f, fractions);
        for (int k = 1; k <= s.NTRQ; ++k) g.QTRAC(n, k) = fractions[static_cast<size_t>(k - 1)];
      }
      // For a rate that is not positive NTRQ may exceed NTRACR; the smaller count keeps k within
      // the run's tracers. SI tracers take their reference value, even over a fraction just read.
      const int m = std::min(s.NTRQ, NTRACR);
      for (int k = 1; k <= m; ++k)
        if (rs.tr.TRTYPE(k) == "SI") g.QTRAC(n, k) = rs.tr.X_Ref(k);
    }
    // A zero-based offset: if the first source has a table of 4, it gets 0 and the next source
    // gets 4.
    g.ITABST(n) = static_cast<int>(p);
    rs.n.NOGN = static_cast<int>(n);

    const int type = type_index(s.type, rs.NPRIM);
    if (type == 0) {
      warn_skipped(rs, kUnknownType, s.type, s.element, s.source);
      // Gives the row back, so the next source is stored in its place.
      rs.n.NOGN = static_cast<int>(n - 1);
      // Its table records belong to it: they are not read as sources.
      if (L >= 2) skip_tables(f, L, NTRACR > 0 && s.GRATE > 0.0 ? NTRACR : 0);
      continue;
    }
    g.IGTYPE(n) = type;
    // By the word: "COM3" shares its type index with "DELV".
    const bool deliverability = s.type == "DELV";
    if (deliverability) {
      // For DELV the rate and enthalpy fields also serve as PI and PWB, and no table is read
      // below, whatever LTAB says.
      g.PI(n) = s.GRATE;
      g.PWB(n) = s.GENTH;
    } else if (s.type == "VOL.") {
      g.GWORK1(n) = s.GRATE;
    }

    if (L >= 2 && !deliverability) {
      // Tested before reading, since the spans below write straight into the arrays. With MGTAB =
      // 10 and p = 6, a length of 4 fits and 5 does not.
      if (p + L > MGTAB) {
        skip_simulation(rs, "MGTAB", kTablesTooLong, MGTAB);
        return false;
      }
      gener_file::read_table(f, std::span<double>(g.GTTIME.data() + p, static_cast<size_t>(L)));
      gener_file::read_table(f, std::span<double>(g.GTRATE.data() + p, static_cast<size_t>(L)));
      // F3 holds one column of L values per tracer. With q = 8, L = 4 and two tracers, the columns
      // start at 8 and 12 and q_end is 16.
      const int64_t q_end = q + static_cast<int64_t>(L) * NTRACR;
      if (q_end > MGTAB) capacity_fatal(rs, "MGTAB", kF3TooSmall, q_end, MGTAB);
      if (NTRACR > 0 && s.GRATE > 0.0) {
        for (int k = 1; k <= NTRACR; ++k)
          gener_file::read_table(
              f, std::span<double>(g.F3.data() + q + static_cast<int64_t>(k - 1) * L,
                                   static_cast<size_t>(L)));
      }
      // Advances even when no fractions were read, so q stays equal to p * NTRACR and a source's
      // place in F3 follows from its ITABST.
      q = q_end;
      p += L;
    }
  }
}

}  // namespace mirtal::rfile
