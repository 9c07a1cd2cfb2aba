#include "input/program.h"

#include <cstdio>
#include <string>

#include "common/platform.h"
#include "input/indata.h"
#include "input/memalc.h"
#include "input/rfile.h"

namespace mirtal {

namespace {

const Format kVersion(
    "(/,'      VORTAN/MIRTAL V2.5  28 January   2003',6X,"
    "'MAIN PROGRAM with preconditioned conjugate ','gradient solvers')");

// Banner.
const Format kB1("(/,7X,A119,/,7X,A119,/,7X,A119,/,7X,A119,/,7X,A119,/,/)");
const Format kB2(
    "(19X,'VORTAN IS A PROGRAM FOR MULTIPHASE MULTICOMPONENT',"
    "' FLOW IN PERMEABLE MEDIA, INCLUDING HEAT FLOW.')");
const Format kB3("(/,132('*'),/)");
const Format kB4(
    "(18X,'MIRTAL v2.0 IS A VORTAN-BASED ','CODE ',"
    "'FOR THE SIMULATION OF (a) SATURATED/UNSATURATED',/,"
    "20X,'WATER FLOW AND (b) TRANSPORT OF TRACERS (SOLUTES ',"
    "'AND/OR COLLOIDS) IN POROUS/FRACTURED MEDIA',/)");
const Format kB5(
    "(/,26X,80('*'),/,26X,20('*'),40X,20('*'),/,"
    "26X,20('*'),8X,'MIRTAL V2.0 (APRIL 2003)',8X,20('*'),/,"
    "26X,20('*'),40X,20('*'),/,26X,80('*'),/)");

// Dimension report.
const Format kD1(
    "(/,/,' PARAMETERS FOR FLEXIBLE DIMENSIONING OF MAJOR',"
    "' ARRAYS (MAIN PROGRAM) ARE AS FOLLOWS',/,/,"
    "' MNEL =',I7,'   MNCON =',I8,'   MNEQ =',I3,'   MNK =',I3,"
    "'   MNPH =',I3,'   MNB =',I3,'   MNOGN =',I4,'   MGTAB =',I5,/,"
    "' ',131('='))");
const Format kD2(
    "(/,' MAXIMUM NUMBER OF VOLUME ELEMENTS (GRID BLOCKS):',12X,'MNEL  =',I9,/,"
    "' MAXIMUM NUMBER OF CONNECTIONS (INTERFACES):',17X,'MNCON =',I9,/,"
    "' MAXIMUM LENGTH OF PRIMARY VARIABLE ARRAYS:',18X,'MPRIM =',I9,/,"
    "' MAXIMUM NUMBER OF GENERATION ITEMS (SINKS/SOURCES):',9X,'MNOGN =',I9)");
const Format kD3(
    "(' MAXIMUM NUMBER OF TABULAR (TIME-DEPENDENT)',"
    "' GENERATION DATA: MGTAB =',I9,/,"
    "' LENGTH OF SECONDARY PARAMETER ARRAY:',24X,'MSEC  =',I9,/,"
    "' MAXIMUM NUMBER OF JACOBIAN MATRIX ELEMENTS:',17X,'MNZ   =',I9,/,/,"
    "' LARGE LINEAR EQUATION ARRAYS: LENGTH OF IRN IS',14X,'LIRN  =',I9,/,"
    "'                               LENGTH OF ICN ','AND CO IS',7X,'LICN  =',I9,/,/,"
    "' ',131('='))");
const Format kD4("(/,' ',47('='),'  CHOICE OF LINEAR EQUATION SOLVERS','  ',47('='),/)");
const Format kD5(
    "(10X,'MOP(21) = 1: DIRECT SOLVER - MA28',/,"
    "10X,'MOP(21) = 2: SUBROUTINE DSLUBC: BI-CONJUGATE ',"
    "'GRADIENT SOLVER WITH INCOMPLETE LU FACTORIZATION',/,"
    "10X,'MOP(21) = 3: SUBROUTINE DSLUCS: BI-CONJUGATE ',"
    "'GRADIENT SOLVER - LANCZOS TYPE WITH INCOMPLETE LU ','FACTORIZATION',/,"
    "10X,'MOP(21) = 4: SUBROUTINE DSLUGM: GENERALIZED MINIMUM',"
    "' RESIDUAL CONJUGATE GRADIENTS WITH INCOMPLETE LU',' FACTORIZATION',/,"
    "10X,'MOP(21) = 5: SUBROUTINE DLUSTB: STABILIZED ',"
    "' BI-CONJUGATE GRADIENTS WITH INCOMPLETE LU',' FACTORIZATION',/,"
    "10X,'MOP(21) = 6: DIRECT SOLVER - LUBAND ')");
const Format kD6(
    "(/,' Array dimensioning is dynamic',' and is made according to the needs of',"
    "' the conjugate gradient solvers',/,"
    "' When using direct solvers, only a smaller-size',' problem can be accommodated',/,"
    "' Restriction with MA28 is: ','{number of elements} + 2 * {number of connections} ',"
    "'< {MNEL + 2* MNCON}/4',/,/,"
    "' ',131('='))");

const Format kTitleIn("(A80)");
const Format kTitleOut("(/,1X,131('='),/,/,5X,'PROBLEM TITLE:  ',A80,/,/)");

const Format kCounts(
    "(/,' MESH HAS',I7,' ELEMENTS (',I6,' ACTIVE) AND',I7,"
    "' CONNECTIONS (INTERFACES) BETWEEN THEM',/,' GENER HAS',I4,' SINKS/SOURCES')");
const Format kInputTime("(/,/,' END OF VORTAN INPUT JOB --- ELAPSED TIME = ',F8.4,' SECONDS',/)");
const Format kEndRow("(/,/,1X,131('*'))");
const Format kClosing(
    "(/,/,' END OF VORTAN SIMULATION RUN --- ','ELAPSED TIME = ',F10.3,' SEC-- ',"
    "'CALCULATION TIME = ',F10.3,' SEC-- ','DATA INPUT TIME = ',F8.3,' SEC',/)");

// Option table.
const Format kM1("(/,' ',131('*'))");
const Format kM2(
    "(' *          ARRAY *MOP*',' ALLOWS TO GENERATE MORE PRINTOUT IN VARIOUS',"
    "' SUBROUTINES, AND TO MAKE SOME CALCULATIONAL',' CHOICES.           *')");
const Format kM3("(' ',131('*'),/)");
const Format kM4(
    "(' ','  MOP(1)  =',I2,' *** ALLOWS TO GENERATE A SHORT PRINTOUT FOR',"
    "' EACH NEWTON-RAPHSON ITERATION',/,"
    "'           = 0, 1, OR 2: GENERATE 0, 1, OR 2 LINES',' OF PRINTOUT',/,/,"
    "12X,'MORE PRINTOUT IS GENERATED FOR MOP(I) > 0 IN THE ',"
    "'FOLLOWING SUBROUTINES (THE LARGER MOP IS, THE MORE',' WILL BE PRINTED).',/)");
const Format kM5(
    "('   MOP(2)  =',I2,' *** CYCIT    ','   MOP(3) =',I2,' *** MULTI    ',"
    "'   MOP(4) =',I2,' *** QU    ','   MOP(5) =',I2,' *** EOS    ',"
    "'   MOP(6) =',I2,' *** LINEQ    ',/)");
const Format kM6(
    "('   MOP(7)  =',I2,' *** IF UNEQUAL ZERO,',' WILL GENERATE A PRINTOUT OF INPUT DATA',/)");
const Format kM7(
    "(' ',8X,'   CALCULATIONAL CHOICES OFFERED BY MOP',' ARE AS FOLLOWS:',/,/,"
    "'   MOP(9)  =',I2,' *** CHOOSES FLUID COMPOSITION',' ON WITHDRAWAL (PRODUCTION).',/,"
    "'           = 0: ACCORDING TO RELATIVE ','MOBILITIES',/,"
    "'           = 1: ACCORDING TO COMPOSITION IN ','PRODUCING ELEMENT',/,/,"
    "'   MOP(10) =',I2,' *** CHOOSES INTERPOLATION ',"
    "'FORMULA FOR DEPENDENCE OF THERMAL CONDUCTIVITY ','ON LIQUID SATURATION (SL).',/,"
    "'           = 0: K = KDRY + SQRT(SL)*(KWET-KDRY)',/,"
    "'           = 1: K = KDRY + SL*(KWET-KDRY)',/)");
const Format kM8(
    "('   MOP(11) =',I2,' *** CHOOSES EVALUATION OF MOBILITY',"
    "' AND ABSOLUTE PERMEABILITY AT INTERFACES ',/,"
    "'           = 0: MOBILITIES ARE UPSTREAM WEIGHTED',"
    "' WITH WUP (DEFAULT IS WUP = 1.0). PERMEABILITY IS ','UPSTREAM WEIGHTED',/,"
    "'           = 1: MOBILITIES ARE AVERAGED BETWEEN',"
    "' ADJACENT ELEMENTS. PERMEABILITY IS UPSTREAM WEIGHTED',/,"
    "'           = 2: MOBILITIES ARE UPSTREAM ','WEIGHTED WITH WUP',"
    "' (DEFAULT IS WUP = 1.0). PERMEABILITY IS ','HARMONIC WEIGHTED,',/,"
    "'           = 3: MOBILITIES ARE AVERAGED BETWEEN',"
    "' ADJACENT ELEMENTS. PERMEABILITY IS HARMONIC WEIGHTED',/,"
    "'           = 4: MOBILITY * PERMEABILITY PRODUCT IS',' HARMONIC WEIGHTED',/)");
const Format kM9(
    "('   MOP(12) =',I2,' *** CHOOSES PROCEDURE FOR',"
    "' INTERPOLATING GENERATION RATES FROM A TIME TABLE',/,"
    "'           = 0: TRIPLE LINEAR INTERPOLATION',/,"
    "'           = 1: ','\"','STEP FUNCTION','\"',' OPTION',/,/,"
    "'   MOP(14) =',I2,' *** SPECIFIES THE HANDLING OF PIVOT FAILURES',"
    "' IN THE LINEAR EQUATION SOLUTION',/,"
    "'           = 0: PERFORM NEW MATRIX DECOMPOSITION',' AFTER PIVOT FAILURE',/,"
    "'           > 0: IGNORE PIVOT FAILURE AND PROCEED',/,/,"
    "'   MOP(15) =',I2,' *** ALLOWS TO SELECT A ','SEMI-ANALYTICAL HEAT',"
    "' EXCHANGE CALCULATION WITH CONFINING BEDS',/,"
    "'           = 0: NO SEMI-ANALYTICAL HEAT EXCHANGE',/,"
    "'           > 0: SEMI-ANALYTICAL HEAT EXCHANGE',"
    "' ENGAGED (WHEN A SPECIAL SUBROUTINE MODULE ','*QLOSS* IS PRESENT)',/)");
const Format kM10(
    "(' ','  MOP(16) =',I2,' *** PERMITS TO CHOOSE TIME STEP SELECTION ','OPTION',/,"
    "'           = 0: USE TIME STEPS EXPLICITLY PROVIDED AS INPUT.',/,"
    "'           > 0: INCREASE TIME STEP BY AT LEAST A FACTOR 2, IF',"
    "' CONVERGENCE OCCURS IN .LE. MOP(16) ITERATIONS.',/,/,"
    "'   MOP(17) =',I2,' *** HANDLES SCALING OPTIONS.',/,"
    "'           = 0: NO SCALING.',/,"
    "'           = 7: SCALING.',/,/,"
    "'   MOP(18) =',I2,' *** ALLOWS TO SELECT HANDLING OF INTERFACE ','DENSITY.',/,"
    "'           = 0: PERFORM UPSTREAM WEIGHTING FOR INTERFACE DENSITY.',/,"
    "'           > 0: COMPUTE INTERFACE DENSITY AS AVERAGE OF',"
    "' THE TWO GRID BLOCK DENSITIES.',/,"
    "'                HOWEVER, WHEN ONE OF THE TWO PHASE SATURATIONS',"
    "' IS ZERO, DO UPSTREAM WEIGHTING.',/)");
const Format kM11(
    "('   MOP(21) =',I2,' *** PERMITS TO SELECT LINEAR',' EQUATION SOLVER',/,"
    "'           = 0: DEFAULTS TO MOP(21) = 3',/,"
    "'           = 1: DIRECT SOLVER - MA28',/,"
    "'           = 2: SUBROUTINE DSLUBC: BI-CONJUGATE GRADIENT',"
    "' SOLVER; PRECONDITIONER: INCOMPLETE LU FACTORIZATION',/,"
    "'           = 3: SUBROUTINE DSLUCS: BI-CONJUGATE GRADIENT',"
    "' SOLVER - LANCZOS TYPE; PRECONDITIONER: INCOMPLETE LU',' FACTORIZATION',/,"
    "'           = 4: SUBROUTINE DSLUGM: GENERALIZED MINIMUM',"
    "' RESIDUAL CONJUGATE GRADIENTS; PRECONDITIONER: INCOMPLETE LU',' FACTORIZATION',/,"
    "'           = 5: SUBROUTINE DLUSTB: Stabilized bi-conjugate',"
    "' gradient solver; PRECONDITIONER: INCOMPLETE LU',' FACTORIZATION',/,"
    "'           = 6: SUBROUTINE LUBAND: Direct solver using',' LU decomposition',/,/)");
const Format kM12(
    "('   MOP(22) =',I2,' *** CREATES OUTPUT FILES',' FOR PLOTTING',/,"
    "'           = 9: THE FOLLOWING FILES ARE CREATED',/,"
    "'                   Plot_coord (x,y,z grid coordinates)',/,"
    "'                   Plot_PSdat (Pressure and',' saturation data)',/,"
    "'                   Plot_##### (Transport data',' for each of the n tracers - ',"
    "' ##### is the tracer name)',/,"
    "'           < 9: NO PLOTTING FILES FILES ARE CREATED',/)");
const Format kM13(
    "('   MOP(23) =',I2,' *** OPTION FOR UNIT VECTOR',' AND PROXIMITY DATA INPUTS',/,"
    "'           = 9: UNIT VECTOR AND PROXIMITY DATA ARE READ FROM',"
    "' THE PRE-EXISTING FILES UNVEC AND INDEX',/,"
    "'           < 9: UNIT VECTOR AND PROXIMITY DATA ARE',' COMPUTED INTERNALLY',/)");
const Format kM14(
    "('   MOP(24) =',I2,' *** OPTION FOR VELOCITY',' DATA INPUTS',/,"
    "'           = 9: VELOCITY DATA ARE READ FROM',' THE PRE-EXISTING FILE VELOC',"
    "' (FLOW COMPUTATIONS BYPASSED)',/,"
    "'           < 9: VELOCITY DATA ARE COMPUTED INTERNALLY',' (FLOW EQUATIONS SOLVED)',/,/,"
    "' ',131('*'))");

// The block letters, a mark per 'X'. Each glyph has five lines of equal width.
struct Glyph {
  char letter;
  const char* line[5];
};
constexpr Glyph kGlyphs[] = {
    {'V', {"X...X", "X...X", "X...X", ".X.X.", "..X.."}},
    {'O', {".XX.", "X..X", "X..X", "X..X", ".XX."}},
    {'R', {"XXX.", "X..X", "XXX.", "X.X.", "X..X"}},
    {'T', {"XXXXX", "..X..", "..X..", "..X..", "..X.."}},
    {'A', {".XX.", "X..X", "XXXX", "X..X", "X..X"}},
    {'N', {"X...X", "XX..X", "X.X.X", "X..XX", "X...X"}},
    {'S', {".XXX", "X...", ".XX.", "...X", "XXX."}},
    {'I', {"X", "X", "X", "X", "X"}},
    {'M', {"X...X", "XX.XX", "X.X.X", "X...X", "X...X"}},
    {'U', {"X..X", "X..X", "X..X", "X..X", ".XX."}},
    {'L', {"X...", "X...", "X...", "X...", "XXXX"}},
};
constexpr const char* kBannerWords[] = {"VORTAN", "SIMULATION", "RUN"};
constexpr int kLetterGap = 2, kWordGap = 5;
constexpr char kMark = '@';

const Glyph& glyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.letter == c) return g;
  return kGlyphs[0];  // every banner letter is in the table
}

}  // namespace

std::array<std::string, 5> banner_rows() {
  std::array<std::string, 5> rows;
  bool first_word = true;
  for (const char* word : kBannerWords) {
    for (int line = 0; line < 5; ++line) {
      std::string& r = rows[line];
      if (!first_word) r.append(kWordGap, ' ');
      for (const char* c = word; *c; ++c) {
        if (c != word) r.append(kLetterGap, ' ');
        for (const char* m = glyph(*c).line[line]; *m; ++m) r += (*m == 'X') ? kMark : ' ';
      }
    }
    first_word = false;
  }
  for (std::string& r : rows) r.erase(r.find_last_not_of(' ') + 1);
  return rows;
}

void print_banner(RunState& rs) {
  const auto rows = banner_rows();
  auto& out = rs.files.out;
  out.write(kB1, rows[0], rows[1], rows[2], rows[3], rows[4]);
  out.write(kB2);
  out.write(kB3);
  out.write(kB4);
  out.write(kB5);
}

void print_dimension_report(RunState& rs) {
  const Dimensions& d = rs.dims;
  auto& out = rs.files.out;
  // MNEQ, MNK, MNPH and MNB are fixed for this program's single water balance.
  out.write(kD1, d.MNEL, d.MNCON, 1, 1, 1, 6, d.MNOGN, d.MGTAB);
  out.write(kD2, d.MNEL, d.MNCON, d.MPRIM, d.MNOGN);
  // The sparse-system sizes depend on the solver choice and the Laplace
  // options of the deck, which are not read yet: they show as 0 here.
  out.write(kD3, d.MGTAB, d.MSEC, 0, 0, 0);
  out.write(kD4);
  out.write(kD5);
  out.write(kD6);
}

void print_option_table(RunState& rs) {
  const auto& MOP = rs.par.MOP;
  auto& out = rs.files.out;
  out.write(kM1);
  out.write(kM2);
  out.write(kM3);
  out.write(kM4, MOP(1));
  out.write(kM5, MOP(2), MOP(3), MOP(4), MOP(5), MOP(6));
  out.write(kM6, MOP(7));
  out.write(kM7, MOP(9), MOP(10));
  out.write(kM8, MOP(11));
  out.write(kM9, MOP(12), MOP(14), MOP(15));
  out.write(kM10, MOP(16), MOP(17), MOP(18));
  out.write(kM11, MOP(21));
  out.write(kM12, MOP(22));
  out.write(kM13, MOP(23));
  out.write(kM14, MOP(24));
}

void stop_not_supported(RunState& rs, std::string_view listing_name, std::string_view what) {
  std::string line = " ";
  line += listing_name;
  line += " IS NOT SUPPORTED YET --- STOP";
  rs.files.out.write_line(line);
  std::string message = "mirtal: ";
  message += what;
  message += " is not supported yet";
  throw RunStop{1, message};
}

void MAIN(RunState& rs) {
  auto& out = rs.files.out;
  set_flush_to_zero();
  MEMALC(rs);
  print_banner(rs);
  print_dimension_report(rs);
  IO(rs);
  rs.TCPU0 = cpu_seconds();
  rs.version("MAIN", kVersion);
  rs.files.in.read(kTitleIn, rs.TITLE);
  out.write(kTitleOut, rs.TITLE);
  INPUT(rs);
  FLOP(rs);

  double input_time = 0.0;
  bool skipped = false;
  if (rs.ISKIP != 0) {
    // The input check ends here: the calculation time of the closing line is ~0.
    input_time = cpu_seconds() - rs.TCPU0;
  } else {
    RFILE(rs);
    out.write(kCounts, rs.n.NEL, rs.n.NEL_a, rs.n.NCON, rs.n.NOGN);
    if (rs.par.MOP(7) != 0) INDATA(rs);
    input_time = cpu_seconds() - rs.TCPU0;
    out.write(kInputTime, input_time);
    print_option_table(rs);
    // RFILE raises ISKIP when the mesh does not fit: only the simulation is skipped.
    skipped = rs.ISKIP != 0;
    if (!skipped) {
      if (!rs.hooks.CYCIT) stop_not_supported(rs, "CYCIT", "the flow simulation (CYCIT)");
      rs.hooks.CYCIT(rs);
    }
  }
  out.write(kEndRow);
  const double elapsed = cpu_seconds() - rs.TCPU0;
  out.write(kClosing, elapsed, elapsed - input_time, input_time);
  // A run whose simulation was skipped has not done its work.
  if (skipped) throw RunStop{1, "mirtal: the simulation was skipped (see the listing)"};
}

int run_program(RunState& rs) {
  RunStop end;
  try {
    if (!rs.files.in.is_open()) rs.files.in.open_stdin();
    if (!rs.files.out.is_open()) rs.files.out.open_stdout();
    MAIN(rs);
  } catch (const RunStop& stop) {
    end = stop;
  } catch (...) {
    try {
      rs.files.flush_all();
    } catch (const RunStop&) {
    }
    throw;
  }
  // The last records can fail too (a full disk): a run whose files did not
  // get them has not done its job.
  try {
    rs.files.flush_all();
  } catch (const RunStop& stop) {
    if (end.status == 0) end.status = stop.status;
    end.message += end.message.empty() || end.message.back() == '\n' ? "" : "\n";
    end.message += stop.message;
  }
  if (!end.message.empty()) {
    // With its length: a field's text may hold a NUL byte.
    std::fwrite(end.message.data(), 1, end.message.size(), stderr);
    if (end.message.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  return end.status;
}

}  // namespace mirtal
