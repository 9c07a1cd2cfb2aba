// A run state for the De Hoog executive: the assemblies' small mesh
// (laplace_system.h) with the inversion's tables, the intermediate
// printouts' and the balances' tables, sized here by hand for the order M,
// the print fractions and the flow frozen at the saturations and densities
// the test sets. Every element is saturated (slot 1 of SECPAR as well).
// window(n, start, T) sets the window the dispatch would give.
//
// The reference of the tests is the time domain in closed form: a closed
// cell's tracers, with their held phases, obey y' = K y, whose solution
// e^(K t) y0 is formed here (scaling and squaring of the Taylor series in
// extended precision).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "laplace/laplace_system.h"
#include "support/dehoog_tables.h"

namespace mirtal::test {

struct DeHoogSizes {
  LaplaceSizes mesh{1, 1, 0, 3, 2, 0, 20};
  int order = 10;  // M
  std::vector<double> fractions;  // print fractions before the closing 1.0
};

struct DeHoogRun : LaplaceSystem {
  DeHoogRun(const LaplaceSizes& mesh, std::vector<double> fractions = {})
      : DeHoogRun(DeHoogSizes{mesh, 10, std::move(fractions)}) {}
  explicit DeHoogRun(const DeHoogSizes& z) : LaplaceSystem(z.mesh) {
    const int nel = z.mesh.nel, ncon = std::max(z.mesh.ncon, 1), nt = z.mesh.ntracer;
    const int nr = z.mesh.nrock, ns = std::max(z.mesh.nsource, 1);
    const int M = z.order, MM = std::max(M, 10);
    Dimensions& d = rs.dims;
    d.MM = MM;
    d.MM2LAP = 2 * MM;
    rs.trc.LPLACE = 1;
    rs.trc.LPTYPE = "HOOG";
    rs.trc.NITR = M;
    rs.trc.FLOWFI = "steady";
    rs.step.FLOWST = "steady";
    rs.par.KDATA = 1;
    rs.step.KCYC = 2;
    rs.par.NFRACT = static_cast<int>(z.fractions.size()) + 1;
    for (size_t j = 0; j < z.fractions.size(); ++j) rs.par.FRPRNT(int(j) + 1) = z.fractions[j];
    rs.par.FRPRNT(rs.par.NFRACT) = 1.0;

    LaplaceWork& l = rs.lap;
    ok(allocate_dehoog_tables(l, M));
    if (l.FLAP.extent2() < 2 * M + 1)
      ok(l.FLAP.allocate(nel, 2 * M + 1, 1, 0) && l.FLAP2.allocate(nel, 2 * M + 1, 1, 0));

    ElementTable& e = rs.elem;
    ok(e.PM.allocate(nel));
    for (int i = 1; i <= nel; ++i) rs.sec.SECPAR(int64_t{i - 1} * 18 + 1) = 1.0;
    ConnectionTable& c = rs.conn;
    ok(c.ELEM1.allocate(ncon, 5) && c.ELEM2.allocate(ncon, 5) && c.ISOT.allocate(ncon));
    ok(c.FLOOLD.allocate(ncon));
    ok(rs.rock.MAT.allocate(nr, 5));
    for (int m = 1; m <= nr; ++m) rs.rock.MAT.set(m, "ROCK" + std::to_string(m % 10));

    TracerTable& t = rs.tr;
    for (auto* a : {&t.XRATIO, &t.XREF0, &t.FLXTOP, &t.FLXBOT}) ok(a->allocate(nt));
    for (auto* a : {&t.NITERT, &t.NADDID, &t.IPHAS1, &t.IPHAS2}) ok(a->allocate(nt));
    t.XRATIO.fill(1.0);
    GenerationTable& g = rs.gen;
    ok(g.QTRINV.allocate(ns));
    if (g.QTRLAP.extent3() < 2 * MM + 1) ok(g.QTRLAP.allocate(ns, nt, 2 * MM + 1, 0));
  }

  // Model and parameters of held phase j of tracer n in rock m; the tracer's
  // count of rocks with a kinetic phase follows, as the input counts it.
  void phase(int m, int n, int j, int model, double p1, double p2, double p3, int kinetics = 0) {
    RockTracerTable& rt = rs.rt;
    const int before = rt.NSORTP(m, n, j);
    rt.NSORTP(m, n, j) = model;
    rt.KCOMOD(m, n, j) = kinetics;
    rt.SORPAR(m, n, 3 * j - 2) = p1;
    rt.SORPAR(m, n, 3 * j - 1) = p2;
    rt.SORPAR(m, n, 3 * j) = p3;
    auto kinetic = [](int k) { return k > 1 && k != 8; };
    Array1<int>& count = j == 1 ? rs.tr.IPHAS1 : rs.tr.IPHAS2;
    count(n) += int(kinetic(model)) - int(kinetic(before));
  }

  // The window [start, start + T] of tracer n.
  void window(int n, double start, double T) {
    rs.tr.Time_t(n) = start;
    rs.step.DELTEX = T;
  }
};

// ---- The closed cells of the time domain -----------------------------------

using L = long double;

struct Matrix {
  int n;
  std::vector<L> a;  // row by row
  explicit Matrix(int size) : n(size), a(size_t(size) * size, 0) {}
  L& operator()(int i, int j) { return a[size_t(i) * n + j]; }
  L operator()(int i, int j) const { return a[size_t(i) * n + j]; }
};

inline Matrix product(const Matrix& x, const Matrix& y) {
  Matrix z(x.n);
  for (int i = 0; i < x.n; ++i)
    for (int k = 0; k < x.n; ++k)
      for (int j = 0; j < x.n; ++j) z(i, j) += x(i, k) * y(k, j);
  return z;
}

// e^(K t) y0.
inline std::vector<double> evolve(const Matrix& K, double t, const std::vector<double>& y0) {
  const int n = K.n;
  L norm = 0;
  for (L v : K.a) norm = std::max(norm, std::fabs(v) * t);
  int squarings = 0;
  while (norm > 0.05L) {
    norm /= 2;
    ++squarings;
  }
  const L h = t / std::ldexp(1.0L, squarings);
  Matrix E(n), term(n);
  for (int i = 0; i < n; ++i) E(i, i) = term(i, i) = 1;
  for (int k = 1; k <= 30; ++k) {
    Matrix next(n);
    for (int i = 0; i < n; ++i)
      for (int m = 0; m < n; ++m)
        for (int j = 0; j < n; ++j) next(i, j) += term(i, m) * K(m, j) * h / k;
    term = next;
    for (size_t p = 0; p < E.a.size(); ++p) E.a[p] += term.a[p];
  }
  for (int s = 0; s < squarings; ++s) E = product(E, E);
  std::vector<double> y(size_t(n), 0.0);
  for (int i = 0; i < n; ++i) {
    L sum = 0;
    for (int j = 0; j < n; ++j) sum += E(i, j) * y0[size_t(j)];
    y[size_t(i)] = static_cast<double>(sum);
  }
  return y;
}

}  // namespace mirtal::test
