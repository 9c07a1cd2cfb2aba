// Reference implementation of the factorisation of the diagonal blocks, kept
// as it stood before its pivot search kept row maxima between steps: every
// candidate row's largest entry is recomputed at each step. Test-only, to
// show that the library gives the same pivots, factors and statistics.
#include <algorithm>
#include <cmath>

#include "solvers/reference/reference.h"

namespace mirtal::reference {

namespace {
const Format kStructSingular(
    "(' ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS ',' STRUCTRURALLY SINGULAR')");
const Format kNumSingular(
    "(' ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS ',' NUMERICALLY SINGULAR')");
const Format kLirnSmall("(' ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH')");
const Format kBothSmall("(' ERROR RETURN FROM MA30A/AD LIRN AND LICN TOO SMALL')");
const Format kLicnSmall("(' ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH')");
const Format kDestroyed("(' LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE')");
const Format kStage("(' AT STAGE ',I5,' IN BLOCK ',I5,' WITH FIRST ROW ',I5,' AND LAST ROW ',I5)");
const Format kContinue("(' TO CONTINUE SET LIRN TO AT LEAST ',I8)");

struct Failure {
  int code;
};

// In both files an index of 0 marks a free slot. The first LOWLEN(i) entries of row i are finished
// multipliers; the rest is its active part, which alone is mirrored in IRN.
struct Kernel {
  RunState& rs;
  MA28State& st;
  int N;
  Vec<int> ICN;
  Vec<double> A;
  int64_t LICN;
  Vec<int> ROWLEN, LOWLEN, ROWPERM, COLPERM, IRN;
  int64_t LIRN;
  Vec<int> COLLEN, CNTHEAD, ROWPREV, ROWNEXT, COLPREV, COLNEXT, ROWSTART, COLSTART;
  double U;
  int iflag = 0;

  int64_t front = 0;    // next free position for a finished factor row
  int64_t astart = 0;   // active start of the row file
  int64_t top = 0;      // last position of the current block's row file
  int64_t cfstart = 0;  // column-file start
  // NZROW and NZCOL count live entries in the row and column files. MOREI counts factor entries
  // thrown away, so that minicn still covers them.
  int64_t NZROW = 0, NZCOL = 0, MOREI = 0;
  int64_t minirn = 0, minicn = 0, irncp = 0, icncp = 0;
  int irank = 0;
  int NZMIN = 1;
  int first = 0, last = 0, block = 0, k = 0;  // current block and pivot step
  int64_t pivpos = 0;  // position of the pivot's copy in the factor area
  int lenpiv = 0;

  RecordFile* unit() { return solver_unit(rs, st.k_unit); }

  // --- count lists ---------------------------------------------------------
  void insert_row(int i, int c) {
    // One CNTHEAD value serves two lists: positive is the first row with c entries, negative is
    // minus the first column, 0 is neither. When rows exist, the head row's ROWPREV carries the
    // negated first column, so a new head takes that link over. With row 4 ahead of column 7,
    // CNTHEAD is 4 and ROWPREV(4) is -7.
    int h = CNTHEAD(c);
    if (h > 0) {
      ROWNEXT(i) = h;
      ROWPREV(i) = ROWPREV(h);
      ROWPREV(h) = i;
    } else {
      ROWNEXT(i) = 0;
      ROWPREV(i) = h;  // minus the first column of the list, or 0
    }
    CNTHEAD(c) = i;
  }
  void remove_row(int i, int c) {
    int prev = ROWPREV(i), next = ROWNEXT(i);
    if (prev > 0) {
      ROWNEXT(prev) = next;
    } else {
      // Without a next row the head falls back to prev, the negated first column or 0, so the
      // column list outlives its last row.
      CNTHEAD(c) = next > 0 ? next : prev;
    }
    if (next > 0) ROWPREV(next) = prev;
  }
  void insert_col(int j, int c) {
    int h = CNTHEAD(c), fc;
    if (h > 0) {
      fc = -ROWPREV(h);
      ROWPREV(h) = -j;
    } else {
      fc = -h;
      CNTHEAD(c) = -j;
    }
    COLNEXT(j) = fc;
    COLPREV(j) = 0;
    if (fc > 0) COLPREV(fc) = j;
  }
  void remove_col(int j, int c) {
    int prev = COLPREV(j), next = COLNEXT(j);
    if (prev > 0) {
      COLNEXT(prev) = next;
    } else {
      int h = CNTHEAD(c);
      if (h > 0)
        ROWPREV(h) = -next;
      else
        CNTHEAD(c) = -next;
    }
    if (next > 0) COLPREV(next) = prev;
  }
  // Re-inserts a row or column after an elimination step; an empty list
  // that receives one lowers the lowest count worth searching.
  void reinsert_row(int i) {
    int c = ROWLEN(i) - LOWLEN(i);
    // A row with no active entries joins no list, so the search cannot see it.
    if (c == 0) {
      ROWPREV(i) = 0;
      return;
    }
    bool empty = CNTHEAD(c) == 0;
    insert_row(i, c);
    if (empty && c < NZMIN) NZMIN = c;
  }
  void reinsert_col(int j) {
    int c = COLLEN(j);
    if (c == 0) {
      COLSTART(j) = 0;
      COLPREV(j) = 0;
      return;
    }
    bool empty = CNTHEAD(c) == 0;
    insert_col(j, c);
    if (empty && c < NZMIN) NZMIN = c;
  }

  // --- compressions (MA30Z) --------------------------------------------------
  // Packs the row file of the block against its top, keeping order.
  void compress_rows() {
    // Each row's first column index is swapped for -i and kept in ROWSTART, so the downward sweep
    // can tell where a row begins and put both back. This needs stored indices to be positive: a 0
    // is dropped as free.
    ++icncp;
    for (int i = first; i <= last; ++i) {
      int64_t s = ROWSTART(i);
      if (s < astart) continue;
      ROWSTART(i) = ICN(s);
      ICN(s) = -i;
    }
    int64_t w = top + 1;
    for (int64_t pos = top; pos >= astart; --pos) {
      int idx = ICN(pos);
      if (idx == 0) continue;
      --w;
      A(w) = A(pos);
      if (idx < 0) {
        int i = -idx;
        ICN(w) = ROWSTART(i);
        ROWSTART(i) = static_cast<int>(w);
      } else {
        ICN(w) = idx;
      }
    }
    for (int64_t pos = astart; pos < w; ++pos) ICN(pos) = 0;
    astart = w;
  }
  // Packs the column file against LIRN, keeping order.
  void compress_cols() {
    ++irncp;
    for (int j = first; j <= last; ++j) {
      int64_t s = COLSTART(j);
      // An emptied column can keep an old start whose slot is free or belongs to another column,
      // so it must not be marked.
      if (s < cfstart || COLLEN(j) == 0) continue;
      COLSTART(j) = IRN(s);
      IRN(s) = -j;
    }
    int64_t w = LIRN + 1;
    for (int64_t pos = LIRN; pos >= cfstart; --pos) {
      int idx = IRN(pos);
      if (idx == 0) continue;
      --w;
      if (idx < 0) {
        int j = -idx;
        IRN(w) = COLSTART(j);
        COLSTART(j) = static_cast<int>(w);
      } else {
        IRN(w) = idx;
      }
    }
    for (int64_t pos = cfstart; pos < w; ++pos) IRN(pos) = 0;
    cfstart = w;
  }

  // --- failures ----------------------------------------------------------------
  [[noreturn]] void fail(int code) {
    // Keeps the code, hands back the row file's start and unwinds to MA30A. Stage 0 means the
    // block was still being set up; with first 5 and k 7 the stage is 3.
    iflag = code;
    st.LUSPAN[1] = astart;
    if (RecordFile* f = unit()) {
      int stage = k == 0 ? 0 : k - first + 1;
      switch (code) {
        case -1: f->write(kStructSingular); break;
        case -2: f->write(kNumSingular); break;
        case -3: f->write(kLirnSmall); break;
        case -6: f->write(kBothSmall); break;
        case -4: f->write(kLicnSmall); break;
        default: break;
      }
      if (code == -3 || code == -4 || code == -6) {
        f->write(kStage, stage, block, first, last);
        if (stage == 0) f->write(kContinue, minirn);
      }
    }
    throw Failure{code};
  }
  // A -5 already set means factors were discarded for want of LICN, so running out of LIRN as well
  // gives -6.
  [[noreturn]] void fail_lirn() { fail(iflag == -5 ? -6 : -3); }

  // Throws away the finished factor rows (the statistics stay right) and
  // puts the current pivot row, pivot first, at the start of the factor area.
  void discard_keeping_pivot_row() {
    // With LUSPAN[0] = 1, front = 21 and lenpiv = 4, 15 entries go to MOREI and front becomes 6.
    // Column signs are copied as they stand, since eliminate may have matched columns negated at
    // this moment.
    MOREI += front - st.LUSPAN[0] - lenpiv - 1;
    if (RecordFile* f = unit()) f->write(kDestroyed);
    for (int d = 0; d <= lenpiv; ++d) {
      A(st.LUSPAN[0] + d) = A(pivpos + d);
      ICN(st.LUSPAN[0] + d) = ICN(pivpos + d);
    }
    pivpos = st.LUSPAN[0];
    front = st.LUSPAN[0] + lenpiv + 1;
  }

  // --- space for fill-in -------------------------------------------------------
  // Makes room for `fill` new entries at the end of row i.
  void place_row(int i, int fill) {
    const int len = ROWLEN(i);
    int64_t s = ROWSTART(i);
    const int64_t e = s + len - 1;
    // Counts the row twice, because a moved row needs its new place before the old one is
    // released.
    minicn = std::max(minicn, MOREI + front - 1 + NZROW + fill + len);
    // Free slots right behind the row are used first; if they fall short by m, the row slides down
    // by m, provided the slots in front are free. With len 5 at 100, fill 3 and one free slot
    // behind, m is 2: the row moves to 98, and 103 to 105 are open.
    int f = 0;
    while (f < fill && e + f + 1 <= LICN && ICN(e + f + 1) == 0) ++f;
    if (f == fill) return;
    const int m = fill - f;
    int64_t ns = s - m;
    for (int t = 1; t <= m; ++t) {
      int64_t pos = s - t;
      if (pos < astart) break;
      if (ICN(pos) != 0) {
        ns = astart - (len + fill);
        break;
      }
    }
    if (ns < front) {
      compress_rows();
      s = ROWSTART(i);
      ns = astart - (len + fill);
      if (ns < front) {
        discard_keeping_pivot_row();
        if (ns < front) fail(-4);
        // Not a stop: the factorisation runs on without the discarded rows, so the space counts
        // are still completed.
        iflag = -5;
      }
    }
    astart = std::min(astart, ns);
    for (int t = 0; t < len; ++t) {
      A(ns + t) = A(s + t);
      ICN(ns + t) = ICN(s + t);
    }
    for (int64_t pos = std::max(s, ns + len); pos < s + len; ++pos) ICN(pos) = 0;
    ROWSTART(i) = static_cast<int>(ns);
  }

  // Adds row i to column j; i is the r-th of the nzpc rows of the pivot column.
  void add_to_column(int j, int i, int nzpc, int r) {
    minirn = std::max(minirn, NZCOL + COLLEN(j) + 1);
    int64_t cs = COLSTART(j), ce = cs + COLLEN(j);
    if (cs >= cfstart && ce <= LIRN && IRN(ce) == 0) {
      IRN(ce) = i;
    } else {
      // Reserves a slot for each pivot-column row still to come, so the column need not move again
      // unless a compression takes the slots back. With nzpc 5, r 2 and 3 entries, room is 7.
      int64_t room = nzpc - r + 1 + COLLEN(j);
      if (room >= cfstart) {
        compress_cols();
        if (room >= cfstart) {
          // Takes whatever is left if one new entry fits: with cfstart 6, a column of 4 entries
          // gets 5 slots, while one of 5 fails.
          room = cfstart - 1;
          if (room <= COLLEN(j)) fail_lirn();
        }
      }
      const int64_t ns = cfstart - room;
      cs = COLSTART(j);
      const int len = COLLEN(j);
      for (int t = 0; t < len; ++t) {
        IRN(ns + t) = IRN(cs + t);
        IRN(cs + t) = 0;
      }
      for (int64_t pos = ns + len; pos < cfstart; ++pos) IRN(pos) = 0;
      COLSTART(j) = static_cast<int>(ns);
      cfstart = ns;
      IRN(ns + len) = i;
    }
    ++COLLEN(j);
    ++NZCOL;
  }

  // --- blocks --------------------------------------------------------------------
  void block_of_one(int p) {
    // A single entry needs no search or column file: it is the pivot whatever its size, unless it
    // is missing (-1) or exactly zero (-2).
    LOWLEN(p) = 0;
    if (ROWLEN(p) == 0) {
      --irank;
      fail(-1);
    }
    int64_t s = ROWSTART(p);
    if (A(s) == 0.0) {
      --irank;
      ROWSTART(p) = 0;
      fail(-2);
    }
    A(front) = A(s);
    ICN(front) = ICN(s);
    ++front;
    ++astart;
    --NZROW;
    ROWSTART(p) = 0;
    ROWPREV(p) = p;
    COLPREV(p) = p;
  }

  void set_up_block() {
    const int n = last - first + 1;
    top = last < N ? ROWSTART(last + 1) - 1 : LICN;
    for (int i = first; i <= last; ++i) {
      LOWLEN(i) = 0;
      COLLEN(i) = 0;
    }
    const int64_t nblk = top - astart + 1;
    if (nblk > LIRN) {
      minirn = nblk;
      fail(-3);
    }
    for (int i = first; i <= last; ++i)
      for (int64_t p = ROWSTART(i); p < ROWSTART(i) + ROWLEN(i); ++p) ++COLLEN(ICN(p));
    // With column lengths 2, 3 and 1 and LIRN 100, the columns end up starting at 95, 97 and 100,
    // and cfstart is 95.
    int64_t pos = LIRN + 1;
    for (int j = last; j >= first; --j) {
      COLSTART(j) = static_cast<int>(pos);  // one past the column's end, filled downwards
      pos -= COLLEN(j);
    }
    for (int i = first; i <= last; ++i)
      for (int64_t p = ROWSTART(i); p < ROWSTART(i) + ROWLEN(i); ++p) {
        int j = ICN(p);
        --COLSTART(j);
        IRN(COLSTART(j)) = i;
      }
    cfstart = pos;
    NZCOL = LIRN - cfstart + 1;
    minirn = std::max(minirn, NZCOL);
    for (int c = 1; c <= n; ++c) CNTHEAD(c) = 0;
    // Inserting at the head in descending order leaves the lists ascending, which settles ties
    // between equal costs in the search.
    for (int j = last; j >= first; --j) {
      if (COLLEN(j) == 0) {
        COLSTART(j) = 0;
        COLPREV(j) = 0;
      } else {
        insert_col(j, COLLEN(j));
      }
    }
    for (int i = last; i >= first; --i) {
      if (ROWLEN(i) == 0) {
        ROWSTART(i) = 0;
        ROWPREV(i) = 0;
      } else {
        insert_row(i, ROWLEN(i));
      }
    }
    NZMIN = 1;
  }

  // The position of the entry of column j in row i's active part.
  int64_t locate(int i, int j) {
    int64_t s = ROWSTART(i) + LOWLEN(i), e = ROWSTART(i) + ROWLEN(i) - 1;
    for (int64_t p = s; p <= e; ++p)
      if (ICN(p) == j) return p;
    return 0;
  }
  double active_max(int i) {
    double amax = 0.0;
    int64_t s = ROWSTART(i) + LOWLEN(i), e = ROWSTART(i) + ROWLEN(i) - 1;
    for (int64_t p = s; p <= e; ++p) amax = std::max(amax, std::fabs(A(p)));
    return amax;
  }
  // Both in one pass: the largest value of row i's active part, and the
  // position of its entry in column j.
  double active_max_at(int i, int j, int64_t& pos) {
    double amax = 0.0;
    pos = 0;
    int64_t s = ROWSTART(i) + LOWLEN(i), e = ROWSTART(i) + ROWLEN(i) - 1;
    for (int64_t p = s; p <= e; ++p) {
      amax = std::max(amax, std::fabs(A(p)));
      if (ICN(p) == j) pos = p;
    }
    return amax;
  }

  // Markowitz search; returns the position of the pivot in its row, 0 when
  // neither pass finds one.
  int64_t search(int& pi, int& pj) {
    const int n = last - first + 1;
    // The first pass takes entries larger than U times their row's largest, the second takes any
    // entry. As U is below 1, a row's largest nonzero value normally passes the first, so what the
    // second finds is normally a zero, which eliminate turns into -2.
    for (int pass = 1; pass <= 2; ++pass) {
      int64_t best = int64_t(n) * n;
      int64_t ppos = 0;
      bool met = false;
      for (int c = NZMIN; c <= n; ++c) {
        const int64_t c1 = c - 1;
        // Shorter lists are done, so what is left has at least c entries in its row and column and
        // costs at least (c-1) squared. At c = 3 a best of 4 cannot be beaten.
        if (best <= c1 * c1) break;
        const int h = CNTHEAD(c);
        if (h == 0) {
          // Empty lists below the first occupied one are skipped by later steps, until a
          // reinsertion lowers NZMIN again.
          if (pass == 1 && !met) NZMIN = c + 1;
          continue;
        }
        met = true;
        for (int i = h > 0 ? h : 0; i > 0; i = ROWNEXT(i)) {
          const double amax = active_max(i);
          int64_t s = ROWSTART(i) + LOWLEN(i), e = ROWSTART(i) + ROWLEN(i) - 1;
          for (int64_t p = s; p <= e; ++p) {
            if (pass == 1 && std::fabs(A(p)) <= U * amax) continue;
            int j = ICN(p);
            int64_t cost = c1 * (COLLEN(j) - 1);
            if (cost < best) {
              best = cost;
              pi = i;
              pj = j;
              ppos = p;
              if (best <= c1 * c1) return ppos;
            }
          }
        }
        // Rows of c entries have been searched too, so a new candidate in a column of c entries
        // lies in a longer row: for c = 3 it costs at least 2 * 3 = 6.
        if (best <= c * c1) break;
        for (int j = h > 0 ? -ROWPREV(h) : -h; j > 0; j = COLNEXT(j)) {
          for (int64_t q = COLSTART(j); q < COLSTART(j) + COLLEN(j); ++q) {
            int i = IRN(q);
            int64_t cost = c1 * (ROWLEN(i) - LOWLEN(i) - 1);
            if (cost >= best) continue;
            int64_t p = 0;
            const double amax = active_max_at(i, j, p);
            if (pass == 1 && std::fabs(A(p)) <= U * amax) continue;
            best = cost;
            pi = i;
            pj = j;
            ppos = p;
            if (cost <= c * c1) return ppos;
          }
        }
      }
      if (ppos != 0) return ppos;
      --irank;
    }
    return 0;
  }

  void eliminate(int p, int q, int64_t ppos) {
    if (A(ppos) == 0.0) fail(-2);
    {
      int64_t s = ROWSTART(p) + LOWLEN(p), e = ROWSTART(p) + ROWLEN(p) - 1;
      // The lists are keyed by count, so these rows and columns must leave before their counts
      // change; p and q do not come back.
      for (int64_t pp = s; pp <= e; ++pp) remove_col(ICN(pp), COLLEN(ICN(pp)));
      for (int64_t qq = COLSTART(q); qq < COLSTART(q) + COLLEN(q); ++qq) {
        int i = IRN(qq);
        remove_row(i, ROWLEN(i) - LOWLEN(i));
      }
    }
    // The list links are no longer needed and now hold the pivot position, which run's renumbering
    // reads.
    COLPREV(q) = k;
    ROWPREV(p) = k;

    // Pivot to the first slot of the active part.
    const int ll = LOWLEN(p);
    const int len = ROWLEN(p);
    {
      int64_t s = ROWSTART(p) + ll;
      std::swap(A(ppos), A(s));
      std::swap(ICN(ppos), ICN(s));
    }

    // Room for the whole row at the front.
    minicn = std::max(minicn, NZROW + front - 1 + MOREI + len);
    if (astart - front < len) {
      compress_rows();
      if (astart - front < len) {
        // The pivot row is still intact in the row file here, so the whole factor area can go; in
        // place_row its copy there must be kept.
        MOREI += front - st.LUSPAN[0];
        front = st.LUSPAN[0];
        if (RecordFile* f = unit()) f->write(kDestroyed);
        if (astart - front < len) fail(-4);
        iflag = -5;
      }
    }

    // Copy the row to the factor area; the columns of its U part are marked
    // in COLPERM by their distance from the pivot, their COLPERM values
    // parked in the old slots.
    const int64_t rs0 = ROWSTART(p);
    for (int t = 0; t < len; ++t) {
      A(front + t) = A(rs0 + t);
      ICN(front + t) = ICN(rs0 + t);
    }
    pivpos = front + ll;
    lenpiv = len - ll - 1;
    for (int t = 0; t <= ll; ++t) ICN(rs0 + t) = 0;
    for (int d = 1; d <= lenpiv; ++d) {
      int j = ICN(rs0 + ll + d);
      ICN(rs0 + ll + d) = COLPERM(j);
      COLPERM(j) = -d;
    }
    front += len;
    // ROWSTART(p) still points at the parked values, so that compress_rows carries them along, and
    // NZROW keeps counting their lenpiv slots until they are emptied.
    NZROW -= ll + 1;
    ROWSTART(p) = lenpiv > 0 ? static_cast<int>(rs0 + ll + 1) : 0;

    // The pivot row leaves the column file.
    for (int d = 0; d <= lenpiv; ++d) {
      int j = ICN(pivpos + d);
      int64_t cs = COLSTART(j), ce = cs + COLLEN(j) - 1;
      for (int64_t qq = cs; qq <= ce; ++qq) {
        if (IRN(qq) == p) {
          IRN(qq) = IRN(ce);
          IRN(ce) = 0;
          break;
        }
      }
      --COLLEN(j);
    }
    NZCOL -= lenpiv + 1;

    // Eliminate the other rows of the pivot column.
    const int nzpc = COLLEN(q);
    const double piv = A(pivpos);
    for (int r = 1; r <= nzpc; ++r) {
      // Read through COLSTART again for each row, because add_to_column may have compressed the
      // column file.
      const int i = IRN(COLSTART(q) + r - 1);
      const int64_t s = ROWSTART(i) + LOWLEN(i);
      const int64_t pq = locate(i, q);
      // The multiplier is stored negated, so updates add. With pivot 4 and entry 2 it is -0.5; a
      // pivot-row value of 3 then turns 5 into 3.5, or creates -1.5 where the row has no entry.
      const double mult = -A(pq) / piv;
      A(pq) = A(s);
      ICN(pq) = ICN(s);
      A(s) = mult;
      ICN(s) = q;
      ++LOWLEN(i);
      if (lenpiv == 0) continue;
      int nupd = 0;
      const int64_t e = ROWSTART(i) + ROWLEN(i) - 1;
      for (int64_t pp = s + 1; pp <= e; ++pp) {
        int j = ICN(pp);
        if (COLPERM(j) < 0) {
          // COLPERM(j) is -d, so u is the pivot row's entry d. Negating its column marks it as
          // matched; what stays positive is fill.
          int64_t u = pivpos - COLPERM(j);
          A(pp) += mult * A(u);
          ICN(u) = -ICN(u);
          ++nupd;
        }
      }
      const int fill = lenpiv - nupd;
      if (fill > 0) {
        // Must come before the loop below: it may move row i and even the pivot row's copy, so
        // ROWSTART(i) and pivpos are read afresh there.
        place_row(i, fill);
        NZROW += fill;
      }
      for (int d = 1; d <= lenpiv; ++d) {
        int j = ICN(pivpos + d);
        if (j < 0) {
          ICN(pivpos + d) = -j;
          continue;
        }
        int64_t pe = ROWSTART(i) + ROWLEN(i);
        A(pe) = mult * A(pivpos + d);
        ICN(pe) = j;
        ++ROWLEN(i);
        add_to_column(j, i, nzpc, r);
      }
    }

    // The pivot column leaves the column file; its rows go back to the lists.
    {
      const int64_t cs = COLSTART(q);
      const int len_q = COLLEN(q);
      NZCOL -= len_q;
      for (int t = 0; t < len_q; ++t) {
        int i = IRN(cs + t);
        IRN(cs + t) = 0;
        reinsert_row(i);
      }
      COLSTART(q) = 0;
    }

    if (lenpiv > 0) {
      NZROW -= lenpiv;
      // Read again, since a compression may have moved the parked values.
      const int64_t os = ROWSTART(p);
      for (int d = 1; d <= lenpiv; ++d) {
        int j = ICN(pivpos + d);
        COLPERM(j) = ICN(os + d - 1);
        ICN(os + d - 1) = 0;
      }
      ROWSTART(p) = 0;
      for (int d = 1; d <= lenpiv; ++d) reinsert_col(ICN(pivpos + d));
    }
  }

  void factorise_block() {
    set_up_block();
    for (k = first; k <= last; ++k) {
      const int irank0 = irank;
      int pi = 0, pj = 0;
      int64_t ppos = search(pi, pj);
      if (ppos == 0) {
        // search has lowered irank for both passes, so the loss is taken from the saved value:
        // with last 10 and k 8, three pivots are missing.
        irank = irank0 - (last - k + 1);
        fail(-1);
      }
      eliminate(pi, pj, ppos);
    }
  }

  void run() {
    irncp = icncp = minirn = 0;
    iflag = 0;
    irank = N;
    front = st.LUSPAN[0];
    astart = st.LUSPAN[1];
    NZROW = LICN - st.LUSPAN[1] + 1;
    minicn = st.LUSPAN[0] - 1 + NZROW;
    MOREI = 0;
    // The threshold test is strict, so at U = 1 a row's own largest entry would be refused.
    if (U > 0.999999999) U = 0.999999999;
    if (U < 0.0) U = 0.0;
    ROWSTART(1) = static_cast<int>(astart);
    for (int i = 1; i < N; ++i) ROWSTART(i + 1) = ROWSTART(i) + ROWLEN(i);

    first = 1;
    while (first <= N) {
      last = first;
      while (last < N && ROWPERM(last) >= 0) ++last;
      ++block;
      k = 0;
      if (last == first) {
        block_of_one(first);
      } else {
        factorise_block();
      }
      k = 0;
      if (last < N) astart = ROWSTART(last + 1);
      first = last + 1;
    }

    // Factor columns as pivot positions; lengths and permutations in pivot order.
    for (int64_t p = st.LUSPAN[0]; p < front; ++p) ICN(p) = COLPREV(ICN(p));
    // The count lists are finished, so their arrays serve as scratch: values are scattered by
    // pivot position, then copied back, as moving them in place would overwrite entries still
    // needed.
    for (int i = 1; i <= N; ++i) {
      COLLEN(ROWPREV(i)) = ROWLEN(i);
      CNTHEAD(ROWPREV(i)) = LOWLEN(i);
      ROWNEXT(ROWPREV(i)) = std::abs(ROWPERM(i));
      COLNEXT(COLPREV(i)) = std::abs(COLPERM(i));
    }
    for (int i = 1; i <= N; ++i) {
      ROWLEN(i) = COLLEN(i);
      LOWLEN(i) = CNTHEAD(i);
      // The sign marking a block's end belongs to the position, not the row, as pivots are
      // permuted within their block.
      ROWPERM(i) = ROWPERM(i) < 0 ? -ROWNEXT(i) : ROWNEXT(i);
      COLPERM(i) = COLNEXT(i);
    }
    ROWPERM(N) = std::abs(ROWPERM(N));
    st.LUSPAN[1] = front - 1;
  }
};
}  // namespace

// A failure stops run before the renumbering, yet the statistics are copied out either way, and U
// comes back clamped. An IFLAG of -5 means the run reached its end but lost factor rows on the
// way.
void MA30A(RunState& rs, int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN,
           Vec<int> LOWLEN, Vec<int> ROWPERM, Vec<int> COLPERM, Vec<int> IRN, int64_t LIRN,
           Vec<int> COLLEN, Vec<int> CNTHEAD, Vec<int> ROWPREV, Vec<int> ROWNEXT,
           Vec<int> COLPREV, Vec<int> COLNEXT, Vec<int> ROWSTART, Vec<int> COLSTART, double& U,
           int& IFLAG) {
  auto& st = rs.solver.ma28;
  Kernel kr{rs,      st,      N,       ICN,     A,       LICN,    ROWLEN,  LOWLEN,
            ROWPERM, COLPERM, IRN,     LIRN,    COLLEN,  CNTHEAD, ROWPREV, ROWNEXT,
            COLPREV, COLNEXT, ROWSTART, COLSTART, U};
  try {
    kr.run();
  } catch (const Failure&) {
  }
  U = kr.U;
  IFLAG = kr.iflag;
  st.IRNCP = kr.irncp;
  st.ICNCP = kr.icncp;
  st.MINIRN = kr.minirn;
  st.MINICN = kr.minicn;
  st.IRANK = kr.irank;
}

}  // namespace mirtal::reference
