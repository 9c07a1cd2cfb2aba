// A stand-in for the tracer assembly and the linear solver in the tests of
// the executive: each attempt at a sub-step converges at the iteration its
// plan gives (or never), and what every attempt saw is kept.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tracer/tcycit.h"

namespace mirtal::test {

// What an assembly call saw at the first iteration of an attempt.
struct Seen {
  int n;
  double Time_t, Dt_t, WF, WS, ratio;
};

struct Scripted {
  std::vector<int> plan;  // per attempt: the iteration it converges at (0: never); the last repeats
  std::function<void(RunState&, size_t attempt)> solve;  // what a linear solve does
  std::vector<Seen> seen;
  int lineq = 0;
  std::vector<int> printed;  // the tracers TOUT was called for, in order

  TracerCalls calls() {
    TracerCalls c;
    c.TMULTI = [this](RunState& rs, int n, double WF, double WS, int iteration, double ratio) {
      // As the assembly does, the iterate starts from the committed values.
      if (iteration == 1) {
        seen.push_back({n, rs.tr.Time_t(n), rs.tr.Dt_t(n), WF, WS, ratio});
        for (int i = 1; i <= rs.n.NEL; ++i) rs.elem.XTRNEW(i) = rs.et.XTR(i, n);
      }
      const size_t a = seen.size() - 1;
      const int at = plan.empty() ? 2 : plan[std::min(a, plan.size() - 1)];
      rs.step.RERM = at != 0 && iteration >= at ? 0.0 : 1.0;
      rs.step.NER = 1;
    };
    c.LINEQ = [this](RunState& rs, int kind, const Rebuild&) {
      EXPECT_EQ(kind, 1);
      ++lineq;
      rs.step.IFAIL = 0;
      if (solve) solve(rs, seen.size() - 1);
    };
    c.TOUT = [this](RunState&, int n) { printed.push_back(n); };
    return c;
  }
};

}  // namespace mirtal::test
