// Structural ordering of the direct solver: a row permutation with a
// zero-free diagonal (maximum transversal), the strong components of the
// permuted matrix as the diagonal blocks of a block lower triangular form,
// and the in-place row permutation that files off-diagonal entries in pivot
// order.
#include <algorithm>

#include "solvers/ma28.h"

namespace mirtal {

namespace {
const Format kSingular("(33X,' MATRIX IS STRUCTURALLY SINGULAR, RANK = ',I6)");
const Format kNoRoom("(33X,' LICN NOT BIG ENOUGH INCREASE BY ',I6)");
const Format kHeader("('+ERROR RETURN FROM MC23A  BECAUSE')");
}  // namespace

int max_transversal(int N, Vec<int> ICN, Vec<int> rowstart, Vec<int> rowlen, Vec<int> assign,
                    Vec<int> work, Vec<int> heads) {
  // Pointers count the entries not yet looked at, minus 1 (-1: exhausted);
  // the next entry to look at is therefore entry len - pointer - 1 of the row.
  Vec<int> look = work.column(1, N), depth = work.column(2, N), parent = work.column(3, N),
           mark = work.column(4, N), next = work.column(5, N);
  for (int i = 1; i <= N; ++i) {
    look(i) = rowlen(i) - 1;
    assign(i) = 0;
    mark(i) = 0;
    heads(i) = 0;
  }
  // Rows by length, each put at the head of its list: within one length the
  // rows come out in decreasing row index.
  int head0 = 0;
  for (int i = 1; i <= N; ++i) {
    int l = rowlen(i);
    if (l == 0) {
      next(i) = head0;
      head0 = i;
    } else {
      next(i) = heads(l);
      heads(l) = i;
    }
  }

  int count = 0, pass = 0;
  for (int l = 0; l <= N; ++l) {
    for (int root = l == 0 ? head0 : heads(l); root != 0; root = next(root)) {
      ++pass;
      int v = root;
      parent(v) = -1;
      int found = 0;
      for (;;) {
        // Cheap search: an unassigned column of the current row.
        if (look(v) >= 0) {
          const int len = rowlen(v), st = rowstart(v);
          for (int t = len - look(v) - 1; t < len; ++t) {
            int j = ICN(st + t);
            if (assign(j) == 0) {
              look(v) = len - t - 2;
              found = j;
              break;
            }
          }
          if (found) break;
          look(v) = -1;
        }
        // Depth-first step: an assigned column not visited in this pass,
        // from the current row or, failing that, from the rows back along
        // the path.
        depth(v) = rowlen(v) - 1;
        int w = 0;
        while (v != -1) {
          const int len = rowlen(v), st = rowstart(v);
          while (depth(v) >= 0) {
            int j = ICN(st + len - depth(v) - 1);
            --depth(v);
            if (mark(j) != pass) {
              mark(j) = pass;
              w = assign(j);
              break;
            }
          }
          if (w != 0) break;
          v = parent(v);
        }
        if (w == 0) break;  // path exhausted: the root stays unassigned
        parent(w) = v;
        v = w;
      }
      if (!found) continue;
      // Augment along the path.
      assign(found) = v;
      ++count;
      for (int u = parent(v); u != -1; u = parent(u)) {
        int j = ICN(rowstart(u) + rowlen(u) - depth(u) - 2);
        assign(j) = u;
      }
    }
  }

  if (count < N) {
    // Complete the assignment: free columns get free rows, both increasing.
    for (int i = 1; i <= N; ++i) next(i) = 0;
    for (int j = 1; j <= N; ++j)
      if (assign(j) != 0) next(assign(j)) = 1;
    int i = 1;
    for (int j = 1; j <= N; ++j) {
      if (assign(j) != 0) continue;
      while (next(i) != 0) ++i;
      assign(j) = i;
      next(i) = 1;
    }
  }
  return count;
}

int strong_components(int N, Vec<int> ICN, Vec<int> rowstart, Vec<int> rowlen, Vec<int> number,
                      Vec<int> blockstart, Vec<int> work) {
  // Tarjan's search without recursion. Vertices on the stack carry their
  // stack depth as number; finished vertices get low link N + 1. The stack
  // fills blockstart from its last entry downwards, the block starts fill it
  // from the front.
  Vec<int> low = work.column(1, N), parent = work.column(2, N), edge = work.column(3, N);
  for (int v = 1; v <= N; ++v) {
    number(v) = 0;
    edge(v) = rowlen(v) - 1;
  }
  int finished = 0, blocks = 0, depth = 0;
  for (int s = 1; s <= N && finished < N; ++s) {
    if (number(s) != 0) continue;
    ++depth;
    blockstart(N - depth + 1) = s;
    number(s) = low(s) = depth;
    parent(s) = -1;
    int v = s;
    for (;;) {
      bool descended = false;
      const int len = rowlen(v), st = rowstart(v);
      while (edge(v) >= 0) {
        int w = ICN(st + len - edge(v) - 1);
        --edge(v);
        if (number(w) == 0) {
          parent(w) = v;
          ++depth;
          blockstart(N - depth + 1) = w;
          number(w) = low(w) = depth;
          v = w;
          descended = true;
          break;
        }
        low(v) = std::min(low(v), low(w));
      }
      if (descended) continue;
      if (low(v) >= number(v)) {
        // v is the root of a component: pop it with everything above it.
        int first = finished + 1;
        for (;;) {
          int w = blockstart(N - depth + 1);
          --depth;
          low(w) = N + 1;
          number(w) = ++finished;
          if (w == v) break;
        }
        blockstart(++blocks) = first;
        if (depth == 0) break;
      }
      int u = parent(v);
      low(u) = std::min(low(u), low(v));
      v = u;
    }
  }
  return blocks;
}

void permute_rows_in_place(int N, Vec<int> ICN, Vec<double> A, int64_t nent, Vec<int> len,
                           Vec<int> rowperm, Vec<int> colperm, Vec<int> notes, Vec<int> work) {
  Vec<int> target = work.column(1, N), inv = work.column(2, N);
  int64_t pos = 1;
  for (int k = 1; k <= N; ++k) {
    int i = std::abs(rowperm(k));
    target(i) = static_cast<int>(pos);
    pos += len(i);
  }
  for (int k = 1; k <= N; ++k) inv(std::abs(colperm(k))) = k;
  int64_t s = 1;
  for (int i = 1; i <= N; ++i)
    for (int t = 0; t < len(i); ++t) notes(s++) = target(i) + t;
  // Follow each cycle of moves once, carrying one entry.
  for (int64_t s0 = 1; s0 <= nent; ++s0) {
    if (notes(s0) == 0) continue;
    double v = A(s0);
    int c = ICN(s0);
    int64_t t = notes(s0);
    notes(s0) = 0;
    while (t != s0) {
      double v2 = A(t);
      int c2 = ICN(t);
      int64_t t2 = notes(t);
      A(t) = v;
      ICN(t) = inv(c);
      notes(t) = 0;
      v = v2;
      c = c2;
      t = t2;
    }
    A(s0) = v;
    ICN(s0) = inv(c);
  }
}

void MC23A(RunState& rs, int N, Vec<int> ICN, Vec<double> A, int64_t LICN, Vec<int> ROWLEN,
           Vec<int> ROWPERM, Vec<int> COLPERM, Vec<int> OFFLEN, Vec<int> W5, Vec<int> W2) {
  auto& st = rs.solver.ma28;
  Vec<int> rowstart = W2.column(1, N), saved = W2.column(2, N);
  int64_t nent = 0;
  for (int i = 1; i <= N; ++i) {
    rowstart(i) = static_cast<int>(nent + 1);
    saved(i) = ROWLEN(i);
    nent += ROWLEN(i);
  }

  // Transversal; the assignment lives in OFFLEN until the permutations are
  // made, the list heads in COLPERM.
  Vec<int> assign = OFFLEN;
  int rank = max_transversal(N, ICN, rowstart, saved, assign, W5, COLPERM);
  st.mc23_rank = rank;
  if (rank < N) {
    if (RecordFile* f = solver_unit(rs, st.k_unit)) {
      f->write(kSingular, rank);
      f->write(kHeader);
    }
    st.LUSPAN[0] = -1;
    return;
  }

  // Rows permuted by the assignment (position c takes the row of column c),
  // without moving entries: starts and lengths in ROWPERM and COLPERM.
  Vec<int> pstart = ROWPERM, plen = COLPERM;
  for (int c = 1; c <= N; ++c) {
    pstart(c) = rowstart(assign(c));
    plen(c) = saved(assign(c));
  }
  Vec<int> number = W5.column(1, N), bstart = W5.column(2, N);
  int blocks = strong_components(N, ICN, pstart, plen, number, bstart, W5.part(2 * N, 3 * N));
  st.mc23_blocks = blocks;

  if (blocks == 1) {
    st.mc23_largest = N;
    for (int k = 1; k <= N; ++k) {
      ROWPERM(k) = k;
      COLPERM(k) = k;
      ROWLEN(k) = saved(k);
    }
    OFFLEN(1) = -1;
    st.LUSPAN[0] = 1;
    st.LUSPAN[1] = LICN - nent + 1;
    for (int64_t p = nent; p >= 1; --p) {
      A(LICN - nent + p) = A(p);
      ICN(LICN - nent + p) = ICN(p);
    }
    return;
  }

  // Position number(v) holds vertex v: its column is v, its row the one
  // assigned to v.
  for (int v = 1; v <= N; ++v) {
    ROWPERM(number(v)) = assign(v);
    COLPERM(number(v)) = v;
  }
  int largest = 0;
  for (int b = 1; b <= blocks; ++b) {
    int end = b < blocks ? bstart(b + 1) - 1 : N;
    largest = std::max(largest, end - bstart(b) + 1);
  }
  st.mc23_largest = largest;

  // Split each row into its diagonal-block part (to the back, columns as
  // positions) and its off-diagonal part (left in front). OFFLEN(i) holds
  // the entries row i keeps in front.
  for (int i = 1; i <= N; ++i) OFFLEN(i) = saved(i);
  int64_t front_end = nent + 1;  // first position after the front part
  int64_t back = LICN;           // next free slot of the back area
  bool holes = false;
  auto compress_front = [&]() {
    int64_t w = 1;
    for (int64_t p = 1; p < front_end; ++p) {
      if (ICN(p) == 0) continue;
      A(w) = A(p);
      ICN(w) = ICN(p);
      ++w;
    }
    front_end = w;
    int64_t s = 1;
    for (int i = 1; i <= N; ++i) {
      rowstart(i) = static_cast<int>(s);
      s += OFFLEN(i);
    }
    holes = false;
  };
  for (int b = blocks; b >= 1; --b) {
    const int first = bstart(b);
    const int last = b < blocks ? bstart(b + 1) - 1 : N;
    for (int k = last; k >= first; --k) {
      const int i = ROWPERM(k);
      const int len = OFFLEN(i);
      if (back - front_end + 1 < len) {
        if (holes) compress_front();
        if (back - front_end + 1 < len) {
          if (RecordFile* f = solver_unit(rs, st.k_unit)) {
            f->write(kNoRoom, N);
            f->write(kHeader);
          }
          st.LUSPAN[0] = -2;
          return;
        }
      }
      int moved = 0;
      const int64_t s = rowstart(i);
      for (int64_t p = s + len - 1; p >= s; --p) {
        const int pos = number(ICN(p));
        if (pos < first) continue;
        A(back) = A(p);
        ICN(back) = pos;
        --back;
        ICN(p) = 0;
        ++moved;
      }
      if (moved > 0) holes = true;
      ROWLEN(k) = moved;
      OFFLEN(i) = len - moved;
    }
  }
  if (holes) compress_front();
  st.LUSPAN[0] = front_end;
  st.LUSPAN[1] = back + 1;
  for (int b = 1; b < blocks; ++b) ROWPERM(bstart(b + 1) - 1) = -ROWPERM(bstart(b + 1) - 1);
  ROWPERM(N) = std::abs(ROWPERM(N));
}

}  // namespace mirtal
