// What the Laplace-space assemblies write besides their systems: the
// version records, the debug lines of MOP(3), the work of their first call
// of the run, and the refusal of a daughter whose parent's start amounts
// were not kept.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "laplace/laplace_assembly.h"
#include "laplace/laplace_system.h"
#include "support/record_text.h"

namespace mirtal::test {
namespace {

// Two elements of water content A = 0.5 * 1000 = 500 with equilibrium
// sorption sigma = (1 - 0.5) * 2000 * 1000 * 1e-4 = 100 and a start amount
// of 0.5, at mass fractions 0.002 and 0.004; one connection.
struct Debug : LaplaceSystem {
  Debug() : LaplaceSystem({2, 2, 1, 1, 1, 0, 20}) {
    rs.elem.POROSITY.fill(0.5);
    rs.rock.DROK(1) = 2000.0;
    rs.rt.SORPAR(1, 1, 1) = 1.0e-4;
    rs.et.SORB1(1, 1) = rs.et.SORB1(2, 1) = 0.5;
    rs.et.XTR(1, 1) = 0.002;
    rs.et.XTR(2, 1) = 0.004;
    rs.tr.NTRDLT(1) = 3;
    rs.par.MOP(3) = 4;
    connect(1, 1, 2, 0.5, 0.5, 1.0, 0.0, 0.0);
    link();
    savecon("SAVECON_0a.txt", {0.0});
  }
};

const std::string kHeaderTail = " Tracer # 1:TRC1  ---   [ntrdlt] = [   3]";
const std::string kAccumulation = " ===== Tracer Accumulation Terms =====  Mass Balances";
const std::string kLsofi =
    "      L_SOFI   1.00     14 December  2002      Compute all sorption/filtration terms in the "
    "solute equation";
const std::string kLgradx =
    "      LGRADX   1.00      2 September 1998      Calculate the grad{Psi} vector contributions "
    "along connections (Laplace space)";

// Stehfest's eight values: A, sigma of both phases, their start terms, the
// diagonal (A + sigma)(s + lambda) = 600 * 0.01, the in-growth and the
// right-hand side -0.5 - 500 X.
TEST(LaplaceListing, StehfestDebugLinesAndVersionRecords) {
  Debug t;
  LMULTI(t.rs, 1, 0.01, 1);
  const std::string e = " 0.500000E+03 0.100000E+03 0.000000E+00 -.500000E+00 0.000000E+00 0.600000E+01 "
                        "0.000000E+00";
  EXPECT_EQ(t.listing(),
            lines({"", " ->->->->-> SUBROUTINE LMULTI <-<-<-<-<-" + kHeaderTail, "", kAccumulation, "",
                   "       AT ELEMENT *E0001*   " + e + " -.150000E+01",
                   "       AT ELEMENT *E0002*   " + e + " -.250000E+01",
                   " filename1= SAVECON_0a.txt" + blanks(1024 - 14), " SUMTIM\xB4=   0.0000000000000000     ", "",
                   " ***** CONNECTION #    1   ELEMENTS (E0001,E0002)  ***  (DELT/V1) = 0.500000E+00   "
                   "(DELT/V2) = 0.500000E+00"}));
  t.rs.par.MOP(3) = 0;
  LMULTI(t.rs, 1, 0.02, 2);
  EXPECT_EQ(t.rs.files.VERS.contents(),
            lines({"",
                   "      LMULTI   1.20     14       May 2013      Assemble all accumulation and flow "
                   "terms in the Laplace-space solute equation ",
                   tab(48, "- STEHFEST LT FORMULATION"), "", kLsofi, "", kLgradx}));
}

// De Hoog's eight values: the real and imaginary parts of the diagonal
// 600 (0.01 + 0.02i), of the start terms, the in-growth and the right-hand side.
TEST(LaplaceListing, DeHoogDebugLinesAndVersionRecords) {
  Debug t;
  HMULTI(t.rs, 1, cplx(0.01, 0.02), 1, 1);
  const std::string e = " 0.600000E+01 0.120000E+02 -.500000E+00 0.000000E+00 0.000000E+00 0.000000E+00";
  EXPECT_EQ(t.listing(),
            lines({"", " ->->->->-> SUBROUTINE HMULTI <-<-<-<-<-" + kHeaderTail, "", kAccumulation, "",
                   "       AT ELEMENT *E0001*   " + e + " -.150000E+01 0.000000E+00",
                   "       AT ELEMENT *E0002*   " + e + " -.250000E+01 0.000000E+00", "",
                   " ***** CONNECTION #     1   ELEMENTS (E0001,E0002)  ***  (DELT/V1) = 0.500000E+00   "
                   "(DELT/V2) = 0.500000E+00"}));
  t.rs.par.MOP(3) = 0;
  HMULTI(t.rs, 1, cplx(0.01, 0.04), 2, 1);
  EXPECT_EQ(t.rs.files.VERS.contents(),
            lines({"",
                   "      HMULTI   1.20     15       May 2013      Assemble all accumulation and flow "
                   "terms in the Laplace-space solute equation",
                   tab(48, "- DeHOOG LT FORMULATION"), "", kLsofi, "", kLgradx}));
}

// A mesh of 8-character names: the wider name fields, and the connection
// number in six columns.
TEST(LaplaceListing, EightCharacterNames) {
  for (int flavour = 0; flavour < 2; ++flavour) {
    Debug t;
    t.rs.dims.No_CEN = 8;
    ASSERT_TRUE(t.rs.elem.ELEM.allocate(2, 8));
    t.rs.elem.ELEM.set(1, "E0000001");
    t.rs.elem.ELEM.set(2, "E0000002");
    if (flavour == 0)
      LMULTI(t.rs, 1, 0.01, 1);
    else
      HMULTI(t.rs, 1, cplx(0.01, 0.02), 1, 1);
    const std::vector<std::string> l = lines_of(t.listing());
    const std::string element = "       AT ELEMENT *E0000001*   ";
    const std::string connection = " ***** CONNECTION #     1   ELEMENTS (E0000001,E0000002)  ***";
    EXPECT_EQ(l[5].substr(0, element.size()), element) << flavour;
    EXPECT_EQ(l.back().substr(0, connection.size()), connection) << flavour;
  }
}

// The first call of the run, for a colloid, takes the speed of each element
// from the flux densities of its connections (areas 1 and 3 on both sides
// of E2) for the filtration rates; later calls keep them. The liquid
// viscosity is element 1's.
TEST(LaplaceListing, FirstCallOfTheRun) {
  for (int flavour = 0; flavour < 2; ++flavour) {
    SCOPED_TRACE(flavour == 0 ? "Stehfest" : "De Hoog");
    LaplaceSystem t({3, 3, 2, 1, 2, 0, 20});
    RunState& rs = t.rs;
    rs.tr.TRTYPE.set(1, "TC");
    rs.sec.SECPAR(3) = 8.9e-4;
    t.connect(1, 1, 2, 0.5, 0.5, 1.0, 0.0, 0.0);
    t.connect(2, 2, 3, 0.5, 0.5, 3.0, 0.0, 0.0);
    rs.conn.FLUXD(1) = -1.0e-6;
    rs.conn.FLUXD(2) = -3.0e-6;
    t.link();
    t.savecon("SAVECON_0a.txt", {0.0, 0.0});
    auto assemble = [&](int n) {
      if (flavour == 0)
        LMULTI(rs, n, 1.0e-3, 1);
      else
        HMULTI(rs, n, cplx(1.0e-3, 1.0e-3), 1, 1);
    };
    assemble(1);
    EXPECT_DOUBLE_EQ(rs.elem.VABS(1), 1.0e-6);
    EXPECT_DOUBLE_EQ(rs.elem.VABS(2), 2.5e-6);
    EXPECT_DOUBLE_EQ(rs.elem.VABS(3), 3.0e-6);
    EXPECT_EQ(rs.trc.VISLIQ, 8.9e-4);
    rs.conn.FLUXD(1) = -5.0e-6;
    assemble(1);
    assemble(2);
    EXPECT_DOUBLE_EQ(rs.elem.VABS(1), 1.0e-6);
  }
  // A solute first: no speeds are taken.
  LaplaceSystem t({2, 2, 1, 1, 1, 0, 20});
  t.connect(1, 1, 2, 0.5, 0.5, 1.0, 0.0, 0.0);
  t.rs.conn.FLUXD(1) = -1.0e-6;
  t.link();
  t.rs.elem.VABS.fill(7.0);
  HMULTI(t.rs, 1, cplx(1.0e-3, 1.0e-3), 1, 1);
  EXPECT_EQ(t.rs.elem.VABS(1), 7.0);
}

TEST(LaplaceListing, DaughterNeedsItsParentsStartAmounts) {
  LaplaceSystem t({2, 2, 1, 1, 2, 0, 20});
  RunState& rs = t.rs;
  rs.tr.PCTYPE.set(1, "P");
  rs.tr.PCTYPE.set(2, "D");
  rs.tr.ALAMDA(1) = 1.0e-9;
  t.connect(1, 1, 2, 0.5, 0.5, 1.0, 0.0, 0.0);
  t.link();
  EXPECT_THROW(HMULTI(rs, 2, cplx(1.0e-3, 0.0), 0, 1), std::logic_error);
  keep_window_start(rs, 1);
  EXPECT_NO_THROW(HMULTI(rs, 2, cplx(1.0e-3, 0.0), 0, 1));
  keep_window_start(rs, 2);
  EXPECT_THROW(HMULTI(rs, 2, cplx(1.0e-3, 0.0), 0, 1), std::logic_error);
}

}  // namespace
}  // namespace mirtal::test
