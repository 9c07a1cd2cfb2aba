// Partitioning of fractured elements into interacting continua: the records
// of a MINC block, the completion of the volume fractions, the proximity
// functions and the nested geometry. Expected values come from the
// proximity-function formulas solved by hand (closed forms, or a Newton
// iteration for three unequal spacings), not from the bisection under test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "meshmaker/minc.h"
#include "mesh_run.h"

namespace mirtal::test {
namespace {

std::string params(int J, int NVOL, const char* where, std::initializer_list<double> par = {}) {
  char b[16];
  std::snprintf(b, sizeof b, "%3d%3d", J, NVOL);
  std::string s = std::string(b) + where;
  for (double p : par) s += f10(p);
  return s;
}
std::string values(std::initializer_list<double> v) {
  std::string s;
  for (double x : v) s += f10(x);
  return s;
}
// PART and GEOM on the records of a MINC block (after its label).
struct Partition {
  MeshRun run;
  int status = -1;  // -1: returned
  explicit Partition(const std::string& deck, int no_cen = 5) : run(deck, no_cen) {
    try {
      PART(run.rs);
      GEOM(run.rs);
    } catch (const RunStop& s) {
      status = s.status;
    }
    run.rs.files.flush_all();
  }
  const MincGeometry& g() const { return run.rs.meshmaker.minc; }
  std::string next() {
    std::string r;
    run.rs.files.in.read_line(r);
    return r;
  }
};

// ---- The proximity functions -------------------------------------------------

constexpr double a1 = 0.1907539963722229, b1 = 0.2633979916572571;
constexpr double a2 = 0.19126200675964355, b2 = 0.20319999754428864;
constexpr double s2 = 3.4142136573791504;
// d/dx at 0 of the shell volumes V and W of a STAN block.
double dV0(double a, double b) { return (2 * a + 4 * b) * a; }
double dW0(double a, double b) { return (b * s2 + a) * a; }

TEST(MincProximity, LimitsAndSlopeAtTheFractures) {
  struct Case { int type; double a, b, c, full, slope; };
  const double A = 0.8, B = 2.0, C = 5.0;
  const Case cases[] = {
      {1, A, 0, 0, A / 2, 2 / A},
      {2, A, B, 0, A / 2, 2 * (A + B) / (A * B)},
      {3, A, B, C, A / 2, 2 / A + 2 / B + 2 / C},
      {4, 0, 0, 0, a2 / 2,
       (25 * dV0(a1, b1) + 20 * dW0(a1, b1) + 5 * dV0(a2, b2) + 4 * dW0(a2, b2)) /
           (35 * a1 * a1 * b1 + 7 * a2 * a2 * b2)},
      {5, 0, 0, 0, a1 / 2, (5 * dV0(a1, b1) + 4 * dW0(a1, b1)) / (7 * a1 * a1 * b1)},
      {6, 0, 0, 0, a2 / 2, (5 * dV0(a2, b2) + 4 * dW0(a2, b2)) / (7 * a2 * a2 * b2)},
  };
  for (const auto& c : cases) {
    RunState rs;
    auto& g = rs.meshmaker.minc;
    g.TYPE = c.type;
    g.PAR(1) = c.a;
    g.PAR(2) = c.b;
    g.PAR(3) = c.c;
    EXPECT_EQ(PROX(rs, 0.0), 0.0) << c.type;
    EXPECT_NEAR(PROX(rs, c.full), 1.0, 1e-14) << c.type;
    EXPECT_NEAR(PROX(rs, 10 * c.full), 1.0, 1e-14) << c.type;
    const double h = 1e-9;
    EXPECT_NEAR(PROX(rs, h) / h, c.slope, 1e-6 * c.slope) << c.type;
    // Increasing from 0 to 1, and continuous where the shell formulas switch.
    double last = 0.0;
    for (int i = 1; i <= 400; ++i) {
      const double p = PROX(rs, c.full * i / 400.0);
      EXPECT_GE(p, last) << c.type << " at step " << i;
      last = p;
    }
    for (double x : {a1 / s2, a1 / 2, a2 / s2, a2 / 2})
      // (the single-precision S = s*s leaves a step of a few 1e-9)
      EXPECT_NEAR(PROX(rs, x * (1 - 1e-12)), PROX(rs, x * (1 + 1e-12)), 1e-8) << c.type;
  }
}

TEST(MincProximity, InversionEndsAndFindsTheRoot) {
  RunState rs;
  auto& g = rs.meshmaker.minc;
  g.TYPE = 1;
  g.PAR(1) = 2.0;  // PROX(x) = x below 1
  double x = 0, XL = 0.0, XR = 1e-300;  // the upper bracket must first be found
  ASSERT_TRUE(INVER(rs, 0.3, x, XL, XR));
  EXPECT_NEAR(x, 0.3, 0.3e-10);
  EXPECT_LE(XL, 0.3);
  EXPECT_GE(XR, 0.3);
  // A proximity function that is not a number ends the search instead of looping.
  g.PAR(1) = std::nan("");
  XL = 0.0;
  XR = 0.1;
  EXPECT_FALSE(INVER(rs, 0.3, x, XL, XR));
  XL = 0.0;
  XR = std::nan("");
  EXPECT_FALSE(INVER(rs, 0.3, x, XL, XR));
}

// ---- Partition records and geometry ------------------------------------------

TEST(MincGeometry, OneSetAtUnitSpacing) {
  Partition p(lines({"PART ONE-D", params(2, 1, "OUT ", {1.0}), values({0.01})}));
  ASSERT_EQ(p.status, -1);
  const auto& g = p.g();
  EXPECT_EQ(g.TYPE, 1);
  EXPECT_EQ(g.J, 2);
  EXPECT_DOUBLE_EQ(g.VOL(2), 0.99);
  EXPECT_NEAR(g.AI(1), 1.98, 1e-12);
  // The innermost interface is the bisection result for 0.999999999: x = T/2.
  EXPECT_NEAR(g.XI(2), 0.4999999995, 1e-10);
  EXPECT_LT(g.XI(2), 0.5);
  EXPECT_NEAR(g.DN(2), 1.0 / 6.0, 1e-15);
  EXPECT_EQ(g.XI(1), 0.0);
  EXPECT_EQ(g.DN(1), 0.0);
}

// The interface of continuum m lies where the proximity function reaches the
// matrix fraction outside it.
double inverse(int type, double a, double b, double c, double T) {
  if (type == 1) return T * a / 2;
  if (type == 2) return ((a + b) - std::sqrt((a + b) * (a + b) - 4 * a * b * T)) / 4;
  double x = 0;  // Newton on (1-2x/a)(1-2x/b)(1-2x/c) = 1-T, convex and decreasing
  for (int i = 0; i < 60; ++i) {
    const double u = 1 - 2 * x / a, v = 1 - 2 * x / b, w = 1 - 2 * x / c;
    const double f = u * v * w - (1 - T);
    const double df = -2 / a * v * w - 2 / b * u * w - 2 / c * u * v;
    x -= f / df;
  }
  return x;
}
double slope(int type, double a, double b, double c, double x) {
  if (type == 1) return 2 / a;
  if (type == 2) return (2 * (a + b) - 8 * x) / (a * b);
  const double u = 1 - 2 * x / a, v = 1 - 2 * x / b, w = 1 - 2 * x / c;
  return 2 / a * v * w + 2 / b * u * w + 2 / c * u * v;
}
double innermost(int type, double a, double b, double c) {
  if (type == 1) return a / 6;
  if (type == 2) return a * b / (4 * (a + b));
  return 3 * a * b * c / (10 * (a * b + a * c + b * c));
}

TEST(MincGeometry, OneTwoAndThreeFractureSetsAgainstTheFormulas) {
  struct Case {
    std::string deck;
    int type;
    double a, b, c;
    std::vector<double> vol;  // completed fractions, continuum 1 first
  };
  const Case cases[] = {
      {lines({"PART ONE-D", params(4, 1, "OUT ", {2.0}), values({0.04})}), 1, 2.0, 0, 0, {0.04, 0.32, 0.32, 0.32}},
      {lines({"PART TWO-D", params(4, 0, "OUT ", {1.0, 2.0}), ""}), 2, 1.0, 2.0, 0, {0.25, 0.25, 0.25, 0.25}},
      {lines({"PART THRED", params(3, 2, "IN  ", {1.0, 2.0, 4.0}), values({0.5, 0.3})}), 3, 1.0, 2.0, 4.0,
       {0.2, 0.3, 0.5}},
      {lines({"PART THRED", params(5, 2, "OUT ", {3.0, 1.5, 1.0}), values({0.02, 0.2})}), 3, 3.0, 1.5, 1.0,
       {0.02, 0.2, 0.26, 0.26, 0.26}},
  };
  for (const auto& c : cases) {
    Partition p(c.deck);
    ASSERT_EQ(p.status, -1) << c.deck;
    const auto& g = p.g();
    const int J = static_cast<int>(c.vol.size());
    ASSERT_EQ(g.J, J);
    double sum = 0;
    for (int m = 1; m <= J; ++m) {
      EXPECT_NEAR(g.VOL(m), c.vol[m - 1], 1e-15) << c.deck << " VOL " << m;
      sum += g.VOL(m);
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);

    const double matrix = 1 - c.vol[0];
    std::vector<double> xi(J + 1, 0.0);
    double T = 0;
    for (int m = 2; m <= J; ++m) {
      T = m < J ? T + c.vol[m - 1] / matrix : 0.999999999;
      xi[m] = inverse(c.type, c.a, c.b, c.c, T);
    }
    // The slope at the fractures is a quotient over 1e-10: a few 1e-7 of cancellation for THRED.
    const double ai1 = matrix * slope(c.type, c.a, c.b, c.c, 0);
    EXPECT_NEAR(g.AI(1), ai1, 1e-6 * ai1) << c.deck;
    for (int m = 2; m <= J; ++m) {
      EXPECT_NEAR(g.XI(m), xi[m], 2e-10 * xi[m]) << c.deck << " XI " << m;
      if (m < J) {
        const double ai = matrix * slope(c.type, c.a, c.b, c.c, xi[m]);
        EXPECT_NEAR(g.AI(m), ai, 1e-6 * ai) << c.deck << " AI " << m;
        EXPECT_NEAR(g.DN(m), (xi[m] - xi[m - 1]) / 2, 1e-9) << c.deck << " DN " << m;
      }
    }
    const double r = 2 * xi[J - 1];
    EXPECT_NEAR(g.DN(J), innermost(c.type, c.a - r, c.b - r, c.c - r), 1e-9) << c.deck;
  }
}

// The STAN blocks have no closed inverse: the interfaces must give back
// their targets, and the innermost node lies a fifth of its shell inward.
TEST(MincGeometry, StandardBlockShapes) {
  for (const char* id : {"STANA", "STANB", "STANT"}) {
    Partition p(lines({std::string("PART ") + id, params(4, 2, "OUT ", {}), values({0.01, 0.3})}));
    ASSERT_EQ(p.status, -1) << id;
    const auto& g = p.g();
    EXPECT_NEAR(PROX(p.run.rs, g.XI(2)), 0.3 / 0.99, 1e-9) << id;
    EXPECT_NEAR(PROX(p.run.rs, g.XI(3)), (0.3 + 0.345) / 0.99, 1e-9) << id;
    EXPECT_NEAR(PROX(p.run.rs, g.XI(4)), 0.999999999, 1e-9) << id;
    EXPECT_DOUBLE_EQ(g.DN(4), (g.XI(4) - g.XI(3)) / 5);
  }
}

TEST(MincGeometry, VolumeFractionsAreCompleted) {
  struct Case { std::string deck; std::vector<double> vol; };
  const Case cases[] = {
      {lines({"PART ONE-D", params(5, 2, "OUT ", {1.0}), values({0.01, 0.09}), "NEXT"}), {0.01, 0.09, 0.3, 0.3, 0.3}},
      {lines({"PART ONE-D", params(4, 1, "IN  ", {1.0}), values({0.7}), "NEXT"}), {0.1, 0.1, 0.1, 0.7}},
      // No fraction given: all equal, and the fraction record is still consumed.
      {lines({"PART ONE-D", params(4, 0, "OUT ", {1.0}), values({0.9}), "NEXT"}), {0.25, 0.25, 0.25, 0.25}},
      {lines({"PART ONE-D", params(4, 0, "    ", {1.0}), "NEXT"}), {0.25, 0.25, 0.25, 0.25}},
      // Fractions beyond the J continua are read and ignored.
      {lines({"PART ONE-D", params(2, 10, "OUT ", {1.0}), values({0.2, 0.8, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}),
                values({0.5, 0.5}), "NEXT"}),
       {0.2, 0.8}},
      {lines({"PART ONE-D", params(2, 3, "IN  ", {1.0}), values({0.6, 0.4, 0.3}), "NEXT"}), {0.4, 0.6}},
      // All given, taken as read.
      {lines({"PART ONE-D", params(3, 3, "OUT ", {1.0}), values({0.1, 0.5, 0.4}), "NEXT"}), {0.1, 0.5, 0.4}},
  };
  for (const auto& c : cases) {
    Partition p(c.deck);
    ASSERT_EQ(p.status, -1) << c.deck;
    for (size_t m = 1; m <= c.vol.size(); ++m) EXPECT_NEAR(p.g().VOL(m), c.vol[m - 1], 1e-15) << c.deck << m;
    EXPECT_EQ(p.next(), "NEXT") << c.deck;
  }
}

TEST(MincGeometry, EqualSpacingsByDefault) {
  Partition two(lines({"PART TWO-D", params(2, 1, "OUT ", {0.5}), values({0.1})}));
  ASSERT_EQ(two.status, -1);
  EXPECT_EQ(two.g().PAR(2), 0.5);
  // 4x/a - 4x^2/a^2 = T: x = a/2 (1 - sqrt(1 - T)) for two equal spacings a.
  EXPECT_NEAR(two.g().XI(2), 0.25 * (1 - std::sqrt(1 - 0.999999999)), 1e-10);
  EXPECT_NEAR(two.g().AI(1), 0.9 * 8.0, 1e-8);

  Partition three(lines({"PART THRED", params(2, 1, "OUT ", {0.5}), values({0.1})}));
  ASSERT_EQ(three.status, -1);
  EXPECT_EQ(three.g().PAR(2), 0.5);
  EXPECT_EQ(three.g().PAR(3), 0.5);
  EXPECT_NEAR(three.g().XI(2), 0.25 * (1 - std::cbrt(1 - 0.999999999)), 1e-10);
  EXPECT_NEAR(three.g().AI(1), 0.9 * 12.0, 1e-5);
  // DN(J) = 3a/30 for a cube of the remaining side a = 0.5 (XI(1) = 0).
  EXPECT_NEAR(three.g().DN(2), 0.05, 1e-15);

  Partition one(lines({"PART THRED", params(2, 1, "OUT ", {0.5, 1.0}), values({0.1})}));
  EXPECT_EQ(one.g().PAR(3), 1.0);
}

const std::string kRule = " " + std::string(99, '=');

TEST(MincGeometry, PrintoutByHand) {
  // ONE-D, spacing 2: PROX(x) = x, so XI(2) = T = 0.45/0.9 = 0.5 and the
  // innermost node lies (2 - 2*0.5)/6 inward.
  Partition p(lines({"PART ONE-D", params(3, 1, "OUT ", {2.0}), values({0.1})}));
  ASSERT_EQ(p.status, -1);
  const auto l = p.run.listing();
  const std::vector<std::string> want = {
      "",
      " CHOICE OF MATRIX-MATRIX FLOW HANDLING: \"     \"",
      "",
      "                       THE OPTIONS ARE: \"     \" (DEFAULT), NO GLOBAL MATRIX-MATRIX FLOW; GLOBAL FLOW ONLY "
      "THROUGH FRACTURES",
      std::string(40, ' ') + "\"MMVER\", GLOBAL MATRIX-MATRIX FLOW IN VERTICAL DIRECTION ONLY",
      std::string(40, ' ') + "\"MMALL\", GLOBAL MATRIX-MATRIX FLOW IN ALL DIRECTIONS",
      "",
      "",
      "",
      " ==================== GEOMETRY DATA, NORMALIZED TO A DOMAIN OF UNIT VOLUME =========================",
      "",
      "",
      "  CONTINUUM     IDENTIFIER       VOLUME      NODAL DISTANCE      INTERFACE AREA   INTERFACE DISTANCE",
      std::string(84, ' ') + "FROM FRACTURES",
      "",
      "  1-FRACTURES      * *         0.10000E+00     0.00000E+00",
      std::string(67, ' ') + "0.90000E+00        0.00000E+00",
      "  2-MATRIX         *1*         0.45000E+00     0.25000E+00",
      std::string(67, ' ') + "0.90000E+00        0.50000E+00",
      "  3-MATRIX         *2*         0.45000E+00     0.16667E+00",
      "",
      kRule,
  };
  EXPECT_EQ(l, want);
}

TEST(MincGeometry, MatrixMatrixOption) {
  struct Case { const char* option; int J; int MMOPT; bool warning; };
  const Case cases[] = {{"MMVER", 3, 1, false}, {"MMALL", 2, 2, false}, {"MMALL", 3, 2, true}, {"mmall", 3, 0, false}};
  for (const auto& c : cases) {
    Partition p(lines({std::string("PART ONE-D     ") + c.option, params(c.J, 0, "    ", {1.0})}));
    ASSERT_EQ(p.status, -1) << c.option;
    EXPECT_EQ(p.g().MMOPT, c.MMOPT) << c.option;
    EXPECT_TRUE(p.run.listing_has(std::string(" CHOICE OF MATRIX-MATRIX FLOW HANDLING: \"") + c.option + "\""));
    EXPECT_EQ(p.run.listing_has(" !!!!! WARNING !!!!! THE \"MMALL\" OPTION SHOULD ONLY BE USED WITH TWO CONTINUA, "
                                "WHERE IT AMOUNTS TO A DUAL-PERMEABILITY TREATMENT"),
              c.warning)
        << c.option << c.J;
  }
}

// With 8-character names up to 99 matrix continua have names; beyond the
// alphabet the printout has no identifier character for them.
TEST(MincGeometry, ManyContinuaWithEightCharacterNames) {
  Partition p(lines({"PART ONE-D", params(40, 0, "    ", {1.0})}), 8);
  ASSERT_EQ(p.status, -1);
  EXPECT_TRUE(p.run.listing_has(" 36-MATRIX         *Z*         0.25000E-01"));
  EXPECT_TRUE(p.run.listing_has(" 37-MATRIX         * *         0.25000E-01"));
}

TEST(MincGeometry, PartitionsThatCannotBeBuiltAreRefused) {
  struct Case { std::string deck; std::string says; int no_cen = 5; bool banner = true; };
  const Case cases[] = {
      {lines({"PARTXONE-D"}), " HAVE READ UNKNOWN BLOCK LABEL \"PARTX\" IN MINC MODULE --- STOP EXECUTION ---", 5, false},
      {lines({"PART ONE-X"}), " HAVE READ UNKNOWN PROXIMITY FUNCTION IDENTIFIER  *ONE-X* ---   STOP EXECUTION", 5,
       false},
      {lines({"PART ONE-D", params(3, 2, "OUT ", {1.0}), values({0.5, 0.6})}),
       " PROGRAM STOPS BECAUSE TOTAL VOLUME VEX =  0.11000E+01 > 100%  ---  NEED TO CORRECT INPUT DATA", 5, false},
      {lines({"PART ONE-D", params(3, 1, "MID ", {1.0})}),
       std::string(30, ' ') + "The parameter WHE_x = MID  is neither *OUT * nor *IN  *"},
      // Counts outside the tables.
      {lines({"PART ONE-D", params(1, 0, "OUT ", {1.0})}),
       "     The number of continua J =   1 of the MINC partition must lie between 2 and  36 with 5-character "
       "element names"},
      {lines({"PART ONE-D", params(37, 0, "OUT ", {1.0})}), "must lie between 2 and  36 with 5-character"},
      {lines({"PART ONE-D", params(101, 0, "OUT ", {1.0})}), "must lie between 2 and 100 with 8-character", 8},
      {lines({"PART ONE-D", params(3, -1, "OUT ", {1.0})}), "The number of volume fractions NVOL =  -1"},
      // Fractions that leave a continuum empty or the matrix without volume.
      {lines({"PART ONE-D", params(3, 2, "OUT ", {1.0}), values({0.1, 0.9})}),
       "     The volume fraction VOL(  3) = 0.00000E+00 of the MINC partition leaves its continuum empty"},
      {lines({"PART ONE-D", params(3, 3, "OUT ", {1.0}), values({0.1, 0.9, 0.0})}), "VOL(  3) = 0.00000E+00"},
      {lines({"PART ONE-D", params(2, 1, "OUT ", {1.0}), values({1.0})}),
       "     The fracture volume fraction VOL(1) = 1.00000E+00 of the MINC partition leaves no volume for the "
       "matrix continua"},
      {lines({"PART ONE-D", params(3, 1, "IN  ", {1.0}), values({-0.2})}), "VOL(  3) =-2.00000E-01"},
      {lines({"PART ONE-D", params(3, 3, "OUT ", {1.0}), values({0.1, 0.9, 0.1})}),
       "     The volume fractions VOL(2) to VOL(  2) of the MINC partition take up the whole matrix before its last "
       "continuum"},
      {lines({"PART ONE-D", params(3, 3, "OUT ", {1.0}), "       0.1       NaN       0.4"}), "VOL(  2) =         NaN"},
      // Fracture spacings.
      {lines({"PART ONE-D", params(2, 0, "OUT ", {0.0}), ""}),
       "     The fracture spacing PAR(1) = 0.00000E+00 of the MINC partition is not a positive number"},
      {lines({"PART TWO-D", params(2, 0, "OUT ", {1.0, -1.0}), ""}), "PAR(2) =-1.00000E+00"},
      {lines({"PART THRED", params(2, 0, "OUT ", {}) + "       1.0       1.0       NaN", ""}), "PAR(3) =         NaN"},
      {lines({"PART THRED", params(2, 0, "OUT ", {1.0E300}), ""}), "a distance or interface area that is not a"},
  };
  for (const auto& c : cases) {
    Partition p(c.deck, c.no_cen);
    EXPECT_EQ(p.status, 1) << c.says;
    EXPECT_TRUE(p.run.listing_has(c.says)) << c.says;
    EXPECT_EQ(p.run.listing_has("S I M U L A T I O N   A B O R T E D"), c.banner) << c.says;
    EXPECT_FALSE(p.run.listing_has("GEOMETRY DATA")) << c.says;
  }
}

// A position word naming neither end is refused also when all fractions are
// "given", since none of them was read.
TEST(MincGeometry, PositionWordOfAllFractions) {
  Partition p(lines({"PART ONE-D", params(2, 2, "MID ", {1.0}), "NEXT"}));
  EXPECT_EQ(p.status, 1);
  EXPECT_TRUE(p.run.listing_has("The parameter WHE_x = MID  is neither *OUT * nor *IN  *"));
  EXPECT_EQ(p.next(), "NEXT");
}

}  // namespace
}  // namespace mirtal::test
