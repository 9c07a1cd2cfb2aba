// A run state after the first allocation stage with a TRACR block (without
// its keyword record) held in memory, rocks filled in by the test, and an
// accessibility factor that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/deck_fixture.h"
#include "input/input.h"
#include "input/input_blocks.h"
#include "input/memalc.h"
#include "support/deck_harness.h"

namespace mirtal::tracr_test {

using deck_test::at;
using deck_test::blanks;
using deck_test::iw;
using deck_test::join;
using deck_test::rep;
using test::cols;

// Option record 1: (3I5,4X,A6,I1,A4,I2,3X,E10.4,I2,I2).
struct Options1 {
  // These defaults pass the checks without a reset, so a test changes just the fields it is about.
  // An empty CRLAPL leaves its columns blank.
  int NTRACR = 1, MXTRDT = 100, NOITTR = 3;
  std::string FLOWFI = "steady";
  int LPLACE = 0;
  std::string LPTYPE = "    ";
  int NITR = 0;
  std::string CRLAPL;
  int NOPRNT = 0;
  std::string record() const {
    // Each pair is a start column and a text. 3I5 and 4X take columns 1-19, so FLOWFI starts at 20
    // and LPLACE has the single column 26.
    return cols({{1, iw(NTRACR, 5)}, {6, iw(MXTRDT, 5)}, {11, iw(NOITTR, 5)}, {20, FLOWFI},
                 {26, std::to_string(LPLACE)}, {27, LPTYPE}, {31, iw(NITR, 2)}, {36, CRLAPL},
                 {46, iw(NOPRNT, 2)}});
  }
};
// Option record 2: (5(I1,1X),2(E10.4),A2,1X,A1).
struct Options2 {
  // The five indicators have one column each with a blank between them, so a value has to be a
  // single digit from 0 to 9.
  int IFFACT = 0, ISFACT = 0, IDFACT = 0, ICOVRD = 0, ITOVRD = 0;
  std::string COURAN = "0.5", HLFRAC = "0.05", BoundB = "CT", QConcB = "C";
  std::string record() const {
    return cols({{1, std::to_string(IFFACT)}, {3, std::to_string(ISFACT)},
                 {5, std::to_string(IDFACT)}, {7, std::to_string(ICOVRD)},
                 {9, std::to_string(ITOVRD)}, {11, COURAN}, {21, HLFRAC}, {31, BoundB},
                 {34, QConcB}});
  }
};
// Tracer record: (A5,A2,A1,6(I3),4X,5(E10.4)).
struct TracerRec {
  std::string name = "IODIN", kind = "SO", role = "N";
  int NMROCK = 0, IDROCK = 0, NDAUGH = 0, NADDID = 0, IDPARE = 0, IDECSQ = 0;
  // The reals are kept as text so that a test can give the exact characters of a field or leave it
  // blank.
  std::string D0 = "1.E-9", THALF, MOLWT, X_Ref = "1.";
  std::string record() const {
    return cols({{1, name}, {6, kind}, {8, role}, {9, iw(NMROCK, 3)}, {12, iw(IDROCK, 3)},
                 {15, iw(NDAUGH, 3)}, {18, iw(NADDID, 3)}, {21, iw(IDPARE, 3)},
                 {24, iw(IDECSQ, 3)}, {31, D0}, {41, THALF}, {51, MOLWT}, {61, X_Ref}});
  }
};
// Sorption record: (I3,1X,I1,I1,1X,I3,7(E10.4)).
inline std::string sorption(int rock, int primary, int secondary, int shared,
                            std::vector<std::string> p = {}) {
  std::string r = cols({{1, iw(rock, 3)}, {5, std::to_string(primary)},
                        {6, std::to_string(secondary)}, {8, iw(shared, 3)}});
  // Each pass puts the record so far back at column 1 and adds one value: the third goes to column
  // 31, the seventh to 71, the last the format has room for.
  for (size_t i = 0; i < p.size(); ++i) r = cols({{1, r}, {11 + 10 * static_cast<int>(i), p[i]}});
  return r;
}
// Dispersion record: (6(E10.4),1X,I1,1X,I1,I2).
inline std::string dispersion(std::vector<std::string> v, int kc1 = 0, int kc2 = 0) {
  std::string r;
  // Six values fill columns 1-60. A seventh would run into the two codes at 62 and 64.
  for (size_t i = 0; i < v.size(); ++i) r = cols({{1, r}, {1 + 10 * static_cast<int>(i), v[i]}});
  return cols({{1, r}, {62, std::to_string(kc1)}, {64, std::to_string(kc2)}});
}

// Holds one TRACR run: construct it with the block, describe rocks if needed, then call run and
// read out(). The accessibility function set in the constructor keeps a pointer to this object, so
// a copy would still record its calls in the first one.
struct Tracr {
  deck_test::DeckDir dir;  // ALLOC goes here
  RunState rs;
  InputState in;
  std::vector<std::pair<double, int>> accfac_calls;
  double accfac_value = 0.25;

  // MNEL 10, MNCON 20; MNOGN 2, MGTAB 4; NROKMX, NTRCMX as given.
  explicit Tracr(const std::string& block, int nrokmx = 4, int ntrcmx = 4) {
    // The directory has to be set before MEMALC, which puts its ALLOC file there. MEMALC takes the
    // allocation records at the head of the deck and leaves the block as the next input.
    rs.files.dir = dir.path().string();
    rs.files.in.open_text("standard input", "VORTAN/MIRTAL MEMORY ALLOCATION\n"
                                            "        10        20 5\n         2         4\n" +
                                                iw(nrokmx, 10) + "\n" + iw(ntrcmx, 10) + "\n" +
                                                block);
    rs.files.out.open_text("standard output", "");
    rs.files.VERS.open_text("VERS", "");
    MEMALC(rs);
    // accfac_value is read at each call, so a test may change it after construction.
    in.stages.ACCFAC = [this](RunState&, double d, int r) {
      accfac_calls.emplace_back(d, r);
      return accfac_value;
    };
  }
  // A rock of the ROCKS block as TRACR sees it.
  void rock(int r, const std::string& name, double pordia = 0, double sigma = 0, double mu = 0) {
    rs.rock.MAT.set(r, name);
    rs.rock.PORDIA(r) = pordia;
    rs.rock.SIGLNDP(r) = sigma;
    rs.rock.XMULNDP(r) = mu;
    // NM grows to the highest rock given, so rocks may come in any order. The number must lie
    // within nrokmx, the size of the arrays.
    rs.n.NM = std::max(rs.n.NM, r);
  }
  // Runs the handler; the status of its stop, or 0 when it returns.
  int run() {
    // A RunStop becomes its status. Other exceptions pass through and fail the test.
    try {
      TRACR_block(rs, in);
    } catch (const RunStop& s) {
      return s.status;
    }
    return 0;
  }
  std::string out() { return rs.files.out.contents(); }
};

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Two options records followed by the tracer records.
inline std::string block(const Options1& o1, const Options2& o2,
                         std::initializer_list<std::string> rest = {}) {
  std::vector<std::string> v{o1.record(), o2.record()};
  v.insert(v.end(), rest.begin(), rest.end());
  return join(v);
}

inline const std::string kTitle33 = test::kTitle33;
inline const std::string kTitle43 = test::kTitle43;
inline const std::string kC32 = test::kClosing32;
inline const std::string kC50 = test::kClosing50;
inline const std::string kC51 = test::tab(51, "CORRECT AND TRY AGAIN");
inline const std::string kC33 = test::tab(33, "               CORRECT AND TRY AGAIN");

}  // namespace mirtal::tracr_test
