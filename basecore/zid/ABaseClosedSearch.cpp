/*
 * Finds the chains of other baselines that join the two antennas of a given baseline.
 * CaculateIndexes must run first: it sorts the antennas and fills a table of signed baseline
 * numbers, which SearchBL reads and Explore walks depth first, with m_Path as the shared stack.
 * Each SearchBL discards the loops of the one before.
 */
#include "zid/ABaseClosedSearch.h"
#include "foundation/ASort.h"

#include <cstdlib>

ABaseClosedSearch::ABaseClosedSearch() : m_Closed(0, 0, 64), m_Scopes(0, 0, 64), m_Path(0, 0, 16) {}

int ABaseClosedSearch::Position(int antenna) const {
  int index = 0;
  auto keyVs = [&](int i) {
    int v = m_Scopes(i);
    return antenna == v ? 0 : (antenna < v ? -1 : 1);
  };
  return BinarySearch(m_Scopes.count(), keyVs, index) ? index : -1;
}

int ABaseClosedSearch::CaculateIndexes() {
  m_Scopes.Free();
  m_Index.reSize(0, 0);
  const int n = GetBaseLines();
  if (n > 32767) return 0;  // signed numbers are held as short
  for (int b = 0; b < n; ++b) {
    ABL bl = GetBase(b);
    const int ants[2] = {bl.a1, bl.a2};
    if (ants[0] == ants[1]) continue;
    for (int a : ants) {
      int lo = 0, hi = m_Scopes.count();
      while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (m_Scopes(mid) < a) lo = mid + 1;
        else hi = mid;
      }
      if (lo == m_Scopes.count() || m_Scopes(lo) != a) m_Scopes.InsertAt(lo, a);
    }
  }
  const unsigned na = (unsigned)m_Scopes.count();
  m_Index.reSize(na, na);
  m_Index.Zero();
  for (int b = 0; b < n; ++b) {
    ABL bl = GetBase(b);
    if (bl.a1 == bl.a2) continue;
    int p = Position(bl.a1), q = Position(bl.a2);
    if (p < 0 || q < 0) return 0;
    // The offset of 1 leaves 0 to mean no baseline and lets baseline 0 carry a sign: as 1-2 it is
    // +1 from 1 to 2 and -1 back.
    m_Index(p, q) = (short)(b + 1);
    m_Index(q, p) = (short)-(b + 1);
  }
  return 1;
}

int ABaseClosedSearch::SearchBL(ABL& baseline) {
  m_Path.Free();
  m_Closed.Free();
  m_From = Position(baseline.a1);
  m_To = Position(baseline.a2);
  if (m_From < 0 || m_To < 0 || m_Index(m_To, m_From) == 0) return 0;
  auto* self = new AArray<int>(0, 0, 4);
  // The table is antisymmetric, so the negated reverse entry is the number in the direction asked.
  self->Add(-m_Index(m_To, m_From));
  m_Closed.Add(self);
  Explore(m_From, m_To);
  return 1;
}

// Extends the path from x, reached from y, until it meets m_To. With baselines 1-2, 1-3, 2-3 and a
// search for 1-3, entry 0 is +2 and the path found is +1, +3.
void ABaseClosedSearch::Explore(int x, int y) {
  if (m_Path.count() >= m_MaxLink) return;
  const int r = std::abs((int)m_Index(m_To, m_From));
  const int used = std::abs((int)m_Index(y, x));
  for (int t = 0; t < m_Scopes.count(); ++t) {
    const int e = m_Index(x, t);
    if (e == 0 || std::abs(e) == r || std::abs(e) == used) continue;
    bool onPath = false;
    for (int k = 0; k < m_Path.count() && !onPath; ++k) onPath = std::abs(m_Path(k)) == std::abs(e);
    if (onPath) continue;
    if (t == m_To) {
      auto* loop = new AArray<int>(m_Path);
      loop->Add(e);
      m_Closed.Add(loop);
      continue;
    }
    m_Path.Add(e);
    Explore(t, x);
    m_Path.DeleteItems(m_Path.count() - 1, 1);
  }
}
