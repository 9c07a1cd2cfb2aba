/*
 * Prints the current flow state to the main output file and, when MOP(22) asks for it and the file
 * is open, copies some element columns to Plot_PSdat. OUT is the entry point: it scans DX for the
 * largest changes, writes the header and summary, then runs the table functions in a fixed order,
 * the element table unconditionally and the rest by KDATA and NOGN. The tables read RunState
 * directly, so SECPAR, DX, XINC and the source rates must already belong to the state being
 * printed. Only element_row derives new quantities; the other tables mostly print stored values.
 */
#include "flow/out.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/name_format.h"
#include "flow/eos.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,6X,'OUT      1.0-MRTL 22 January   1998',6X,"
    "'FOR MIRTAL: PRINT FLOW RESULTS FOR ELEMENTS, ','CONNECTIONS, AND SINKS/SOURCES')");
const Format kSeparator("(/,' ',131('@'),/)");
const Format kHeader(
    "(/,' ',A80,/,/,10X,'OUTPUT DATA AFTER (',I4,',',I3,')-',I1,'-TIME STEPS',52(' '),"
    "'THE TIME IS ',E12.5,' DAYS')");
const Format kSummary(
    "('  TOTAL TIME     KCYC   ITER  ITERC   KON        DX1M',9X,'DX2M',9X,'DX3M',10X,"
    "'MAX. RES.',6X,'NER    KER        DELTEX',/,1X,E12.5,3I7,I6,5X,3E13.5,2X,E13.5,4X,I4,I6,5X,"
    "E13.5)");

// A NameFormat pairs a layout for five-character element names with one for eight-character names,
// and calling it with the run state yields the one to use. Heading, units and row layouts have to
// be changed together or the columns drift apart.
const NameFormat kElemHead(
    "(' ELEM.  INDEX   PRES',7X,'S(liq)',6X,'PCAP',8X,'K(rel)',6X,'DIFFUS.')",
    "(' ELEM.    INDEX    PRES',7X,'S(liq)',6X,'PCAP',8X,'K(rel)',6X,'DIFFUS.')");
const NameFormat kElemHeadPm(
    "(' ELEM.  INDEX   PRES',7X,'S(liq)',6X,'PCAP',8X,'K(rel)',6X,'DIFFUS.',5X,'PER.MOD.')",
    "(' ELEM.    INDEX    PRES',7X,'S(liq)',6X,'PCAP',8X,'K(rel)',6X,'DIFFUS.',5X,'PER.MOD.')");
const NameFormat kElemUnits(
    "(16X,'(PA)',19X,'(PA)',20X,'(m^2/s)',/)",
    "(19X,'(PA)',19X,'(PA)',20X,'(m^2/s)',/)");
// The repeat count of 10 is only an upper bound: the element table passes five or six reals
// through this row, the primary table eight.
const NameFormat kElemRow(
    "(1X,A5,1X,I6,10(1X,E11.5))",
    "(A8,1X,I6,10(1X,E11.5))");

const Format kTableTitle(
    "(/,10X,A80,/,/,80X,'KCYC =',I5,'  -  ITER =',I5,'  -  TIME =',E12.5,/)");
const Format kConnHead("(6X,'ELEM1    ELEM2    INDEX    FLO(LIQ.)   VEL(LIQ.)')");
const NameFormat kConnUnits(
    "(34X,'(KG/S)',8X,'(M/S)',/)",
    "(34X,'(KG/S)',7X,'(M/S)',/)");
const NameFormat kConnRow(
    "(8X,2A7,1X,I7,1(10(1X,E12.5)))",
    "(5X,A8,1X,A8,1X,I7,1(10(1X,E12.5)))");

const Format kPrimHead(
    "(A1,'ELEM.  INDEX   X1',10X,'X2',10X,'X3',10X,'DX1',9X,'DX2',9X,'DX3',8X,"
    "'K(GAS)     K(LIQ.)     H(GAS)      H(LIQ.)')");
const Format kPrimUnits("(110X,'(J/KG)      (J/KG)',/)");

const Format kSourceBox(
    "(/,/,130('*'),/,130('*'),/,'*',T130,'*',/,'*',T48,'S O U R C E S    A N D    S I N K S',"
    "T130,'*',/,'*',T130,'*',/,130('*'),/,130('*'),/,/)");
const Format kSourceHead(
    "(A1,'ELEMENT SOURCE INDEX      GENERATION RATE','     ENTHALPY    FF(GAS)      FF(LIQ.)      "
    "P(WB)')");
const Format kSourceUnits("(29X,'(KG/S) OR (W)     (J/KG)',33X,'(PA)',/)");
const NameFormat kSourceRow(
    "(2X,A5,3X,A5,3X,I2,10X,E12.5,2X,6(1X,E12.5))",
    "(A8,1X,A8,1X,I2,10X,E12.5,2X,6(1X,E12.5))");
const Format kWell(
    "(' ***** SOURCE  $',A5,'$     RATE =',E12.5,' KG/S     FLOWING ENTHALPY =',E12.5,"
    "' J/KG     *****',/)");
const Format kTracerFlowHead(
    "(/,T2,'TRACER MASS FRACTION IN THE FLOW ','RATE OF SOURCE/SINK ',A5)");
const Format kTracerFlowRow(
    "(T10,'Mass fraction of tracer #',I2,' (',A5,') = ',1P,E15.8,' kg/kg')");

const Format kPlotTime("(T1,'TIME = ',1P,E15.8)");
// Six values fit on a line, so the four or five that element_table passes stay on one record per
// element.
const Format kPlotRow("(6(1P,E15.8,1X))");
const Format kPlotEnd("(/,/)");

// The columns of one element row.
struct ElementRow {
  double pres, sliq, pcap, krel, diffus, per;  // per: permeability behind the diffusivity
};

ElementRow element_row(const RunState& rs, int j) {
  const int r = rs.elem.MATERIAL(j);
  // Index of the element's first primary variable; with NPRIM = 2, element 3 starts at 5. Widening
  // before the multiplication keeps large meshes from overflowing int.
  const int64_t i1 = int64_t{j - 1} * rs.NPRIM + 1;
  const double m = rs.flow.props.IPMOD != 0 ? permeability_modifier(rs.elem.PM(j)) : 1.0;
  const double X1 = rs.prim.X(i1);
  // Unless KON is 2, the change DX is still separate from X and has to be added to get the current
  // value.
  const double S = rs.step.KON != 2 ? X1 + rs.prim.DX(i1) : X1;
  const double per = m * rs.rock.PER(1, r);
  const double compr = rs.rock.COMPR(r);
  const double phi = rs.elem.POROSITY(j);
  ElementRow row{};
  row.per = per;
  if (S < 1.0) {
    // Unsaturated elements share one reference pressure, slot 9 of element 1; PCAP is the
    // element's own slot 6 minus it.
    row.pres = secpar(rs, 1, 1, 9);
    row.sliq = S;
    row.pcap = secpar(rs, j, 1, 6) - row.pres;
    row.krel = secpar(rs, j, 1, 2);
    // Finite-difference slope of slot 6 between the two parameter sets, which differ by XINC in
    // the first variable. A rise from 90000 to 90020 Pa over an increment of 0.001 gives 20000 Pa.
    const double c = (secpar(rs, j, 2, 6) - secpar(rs, j, 1, 6)) / rs.prim.XINC(i1);
    row.diffus = per * row.krel * c / (secpar(rs, j, 1, 3) * phi);
    // The factor equals 1 / (1 + compr * c): with compr * c = 0.25 it is 1 - 0.25 / 1.25 = 0.8, so
    // a compressible rock lowers the diffusivity.
    if (compr != 0.0) row.diffus = row.diffus * (1.0 - compr * c / (1.0 + compr * c));
  } else {
    // From S = 1 upwards the first variable is a pressure, not a saturation, so X1 goes into the
    // pressure column and the saturation is set to 1.
    row.pres = X1;
    row.sliq = 1.0;
    row.pcap = secpar(rs, j, 1, 6) - X1;
    row.krel = 1.0;
    row.diffus = per / (phi * secpar(rs, j, 1, 3) * (secpar(rs, j, 1, 5) + compr));
  }
  return row;
}

// Guards the writes to Plot_PSdat, which is optional even when MOP(22) requests plot records.
bool plot_open(RunState& rs) { return rs.files.Plot_PSdat.is_open(); }

void element_table(RunState& rs) {
  auto& out = rs.files.out;
  const bool pm = rs.flow.props.IPMOD != 0;
  const bool plot = rs.par.MOP(22) >= 8 && plot_open(rs);
  out.write(pm ? kElemHeadPm(rs) : kElemHead(rs));
  out.write(kElemUnits(rs));
  const Format& row_format = kElemRow(rs);
  for (int j = 1; j <= rs.n.NEL; ++j) {
    const ElementRow r = element_row(rs, j);
    const std::string_view name = rs.elem.ELEM(j);
    if (pm)
      out.write(row_format, name, j, r.pres, r.sliq, r.pcap, r.krel, r.diffus, rs.elem.PM(j));
    else
      out.write(row_format, name, j, r.pres, r.sliq, r.pcap, r.krel, r.diffus);
    // Plot records stop at the active elements, while the printed table covers all NEL. With
    // permeability modification on, the plot gets the modified permeability where the table shows
    // the modifier PM.
    if (plot && j <= rs.n.NEL_a) {
      if (pm)
        rs.files.Plot_PSdat.write(kPlotRow, r.pres, r.sliq, r.pcap, r.krel, r.per);
      else
        rs.files.Plot_PSdat.write(kPlotRow, r.pres, r.sliq, r.pcap, r.krel);
    }
  }
  out.write(kSeparator);
  if (rs.par.MOP(22) >= 9 && plot_open(rs)) rs.files.Plot_PSdat.write(kPlotEnd);
}

void table_title(RunState& rs) {
  rs.files.out.write(kTableTitle, rs.TITLE, rs.step.KCYC, rs.step.ITER, rs.step.SUMTIM);
}

void connection_table(RunState& rs) {
  auto& out = rs.files.out;
  const ConnectionTable& c = rs.conn;
  table_title(rs);
  out.write(kConnHead);
  out.write(kConnUnits(rs));
  const Format& row_format = kConnRow(rs);
  for (int j = 1; j <= rs.n.NCON; ++j) {
    // A connection lacking an element at either end has no row, but j still counts it, so the
    // printed index matches the connection list.
    if (c.IEL1(j) == 0 || c.IEL2(j) == 0) continue;
    out.write(row_format, c.ELEM1(j), c.ELEM2(j), j, c.FLO(j), c.VEL(j));
  }
  out.write(kSeparator);
}

void primary_table(RunState& rs) {
  auto& out = rs.files.out;
  const Format& row_format = kElemRow(rs);
  table_title(rs);
  out.write(kPrimHead, ' ');
  out.write(kPrimUnits);
  for (int j = 1; j <= rs.n.NEL; ++j) {
    const int64_t i1 = int64_t{j - 1} * rs.NPRIM + 1;
    // Start of the element's first parameter set: s1 is slot 1, so s1 + 1 is slot 2 and s1 + 4 is
    // slot 5.
    const int64_t s1 = int64_t{j - 1} * rs.NPSET * rs.NSPAR + 1;
    // NPRIM is 2: X1, X2, DX1, DX2, then four parameters at fixed offsets.
    const double v[8] = {rs.prim.X(i1), rs.prim.X(i1 + 1), rs.prim.DX(i1), rs.prim.DX(i1 + 1),
                         rs.sec.SECPAR(s1 + 1), rs.sec.SECPAR(s1 + rs.KSLOT7 + 1),
                         rs.sec.SECPAR(s1 + 4), rs.sec.SECPAR(s1 + rs.KSLOT7 + 4)};
    out.write(row_format, rs.elem.ELEM(j), j, v);
  }
  out.write(kSeparator);
}

void source_table(RunState& rs) {
  auto& out = rs.files.out;
  const GenerationTable& g = rs.gen;
  const int nogn = rs.n.NOGN;
  // Type number of deliverability sources, 3 with NPRIM = 2, the same type that QU treats against
  // a well-bore pressure.
  const int DELV = rs.NPRIM + 1;
  out.write(kSourceBox);
  table_title(rs);
  out.write(kSourceHead, ' ');
  out.write(kSourceUnits);
  const Format& row_format = kSourceRow(rs);
  double rate_sum = 0.0, enthalpy_sum = 0.0;
  for (int n = 1; n <= nogn; ++n) {
    if (g.IELG(n) == 0) continue;
    const double q = g.GRATEC(n);
    const bool delv = g.IGTYPE(n) == DELV;
    const std::string_view element = g.SRCELM(n), source = g.SOURCE(n);
    // Injection has no flowing fraction to show. A deliverability source adds its well-bore
    // pressure, and any other source that is not injecting prints only FF.
    if (q > 0.0)
      out.write(row_format, element, source, n, q, g.GENTH(n));
    else if (delv)
      out.write(row_format, element, source, n, g.GRATE(n), g.GENTH(n), g.FF(n), g.PWB(n));
    else
      out.write(row_format, element, source, n, q, g.GENTH(n), g.FF(n));

    // Layers of a deliverability well: consecutive sources of one name.
    if (delv && nogn > 1) {
      // Layers are recognised by equal names on neighbouring entries, so the sources of one well
      // must stand together in the generation table.
      const bool same_before = n > 1 && g.SOURCE(n - 1) == source;
      const bool same_after = n < nogn && g.SOURCE(n + 1) == source;
      if (same_before || same_after) {
        rate_sum += q;
        enthalpy_sum += q * g.GENTH(n);
        if (!same_after) {
          // Rate-weighted mean enthalpy of the well: layers of -2 kg/s at 1e5 J/kg and -1 kg/s at
          // 4e5 J/kg sum to -3 and -6e5, giving 2e5 J/kg. The test avoids dividing by a zero total
          // rate.
          const double h = rate_sum != 0.0 ? enthalpy_sum / rate_sum : enthalpy_sum;
          out.write(kWell, source, rate_sum, h);
          rate_sum = enthalpy_sum = 0.0;
        }
      } else {
        rate_sum = enthalpy_sum = 0.0;
      }
    }

    if (rs.n.NTRACR > 0 && q != 0.0) {
      out.write(kTracerFlowHead, source);
      for (int k = 1; k <= rs.n.NTRACR; ++k) {
        // Injected water carries the mass fraction assigned to the source; produced water carries
        // that of the element it leaves.
        const double x = q > 0.0 ? g.QTRAC(n, k) : rs.et.XTR(g.IELG(n), k);
        out.write(kTracerFlowRow, k, rs.tr.TRNAME(k), x);
      }
    }
  }
  out.write(kSeparator);
}

}  // namespace

void OUT(RunState& rs) {
  static VersionMark mark;
  rs.version(mark, "OUT", kVersion);
  auto& out = rs.files.out;
  const StepState& st = rs.step;

  double DXM[3] = {0.0, 0.0, 0.0};
  // DXM has three places because the summary line prints three; with two primary variables the
  // third stays 0. A DX that is not a number fails the comparison below and so does not show in
  // the maximum.
  for (int k = 1; k <= rs.NPRIM && k <= 3; ++k) {
    for (int n = 1; n <= rs.n.NEL; ++n) {
      const double a = std::abs(rs.prim.DX(int64_t{n - 1} * rs.NPRIM + k));
      if (a > DXM[k - 1]) DXM[k - 1] = a;
    }
  }

  out.write(kHeader, rs.TITLE, st.KCYC, st.ITER, st.KON, st.SUMTIM / 86400.0);
  out.write(kSeparator);
  out.write(kSummary, st.SUMTIM, st.KCYC, st.ITER, st.ITERC, st.KON, DXM, st.RERM, st.NER, st.KER,
            st.DELTEX);
  out.write(kSeparator);
  // The time record has to precede the element rows that element_table appends to the same file.
  if (rs.par.MOP(22) >= 8 && plot_open(rs)) rs.files.Plot_PSdat.write(kPlotTime, st.SUMTIM);

  element_table(rs);
  // Only the last decimal digit of KDATA sets the detail: 13 gives 3, hence both the connection
  // and primary tables, while 10 gives 0 and neither.
  const int detail = rs.par.KDATA % 10;
  if (detail >= 2) connection_table(rs);
  if (detail >= 3) primary_table(rs);
  if (rs.n.NOGN != 0) source_table(rs);
}

}  // namespace mirtal
