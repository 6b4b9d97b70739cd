/*
 * Accumulates records into one item per antenna pair, kept sorted by first and then second antenna
 * so that Find can search by halves. Add turns each record into an item of its own, which is
 * either inserted or merged into the existing one. In mode 0 the real and imaginary fields hold
 * amplitude and phase until CalculateMean converts them back. The closure lists refer to items by
 * position, so a later insertion makes them stale.
 */
#include "zid/AUVXTimeMeanArray.h"
#include "foundation/ASort.h"

#include <climits>
#include <cmath>

#include "zid/AUVXGroup.h"

AUVXTimeMeanItem::AUVXTimeMeanItem(const ABaseLineItem& baseline, const AUVXVisibility& shape)
    : m_BL(baseline), m_Vis(shape.IFs(), shape.channels(), shape.stokes()), m_Count(shape.count()),
      m_Justify(shape.count()) {
  // The item stands for many records, so it does not keep the flag of the one that created it.
  m_BL.flag = 0;
}

AUVXTimeMeanArray::AUVXTimeMeanArray(int mode) : APtrArray<AUVXTimeMeanItem*>(0, 0, 32), m_Mode(mode) {
  // Start values that the first record's times and number replace by plain comparison.
  m_First = INT_MAX;
  m_Last = -1;
  m_Start = 1e38;
  m_Stop = -1e38;
}

void AUVXTimeMeanArray::Init() {
  Free();
  m_First = INT_MAX;
  m_Last = -1;
  m_Start = 1e38;
  m_Stop = -1e38;
}

void AUVXTimeMeanArray::Add(AUVXVisibility* vis, AUVXGroup& group, int record, double start, double end) {
  ABaseLineItem bl(group.ant1, group.ant2, (group.flags & 1) != 0);
  Add(vis, bl, record, start, end);
}

// The pair is ordered, so (1, 2) and (2, 1) are different items.
int AUVXTimeMeanArray::Find(int a1, int a2, int& index) const {
  return BinarySearch(
      count_,
      [&](int i) {
        const ABaseLineItem& b = data_[i]->m_BL;
        return a1 != b.ant1 ? (a1 < b.ant1 ? -1 : 1) : (a2 != b.ant2 ? (a2 < b.ant2 ? -1 : 1) : 0);
      },
      index);
}

void AUVXTimeMeanArray::Add(AUVXVisibility* vis, ABaseLineItem& baseline, int record, double start, double end) {
  if (!vis) return;
  if (start < m_Start) m_Start = start;
  if (end > m_Stop) m_Stop = end;
  if (record < m_First) m_First = record;
  if (record > m_Last) m_Last = record;

  AUVXTimeMeanItem* fresh = new AUVXTimeMeanItem(baseline, *vis);
  const int n = fresh->m_Vis.count() < vis->count() ? fresh->m_Vis.count() : vis->count();
  for (int k = 0; k < n; ++k) {
    AUVXComplex v = vis->lpArray()[k];
    if (m_Mode == 0) {
      double amp = std::sqrt((double)v.re * v.re + (double)v.im * v.im);
      double ph = fresh->m_Justify(k).Justify(std::atan2((double)v.im, (double)v.re));
      v = AUVXComplex(amp, ph, v.weight);
    }
    fresh->m_Vis.lpArray()[k] = v;
    // The count is 1 even for a value without positive weight, so a position that never gets a
    // weighted value keeps its first one.
    fresh->m_Count(k) = 1;
  }

  int at = 0;
  if (!Find(baseline.ant1, baseline.ant2, at)) {
    // The array owns the item once it is inserted; after a failed insertion it must be deleted
    // here.
    if (InsertAt(at, fresh) < 0) delete fresh;
    return;
  }
  AUVXTimeMeanItem& old = *data_[at];
  const int m = old.m_Vis.count() < n ? old.m_Vis.count() : n;
  for (int k = 0; k < m; ++k) {
    const AUVXComplex& nv = fresh->m_Vis.lpArray()[k];
    // Written as a negation so that a NaN weight is skipped too.
    if (!(nv.weight > 0)) continue;
    AUVXComplex& ov = old.m_Vis.lpArray()[k];
    if (!(ov.weight > 0)) {
      ov = nv;
      old.m_Count(k) = 1;
      // Later phases unwrap against the value kept, not the one dropped.
      old.m_Justify(k) = fresh->m_Justify(k);
      continue;
    }
    ov.re += nv.re;
    // Phases of 3.1 and -3.1 are nearly the same angle, yet their plain mean would be 0; hence the
    // unwrapping before the sum.
    if (m_Mode == 0) ov.im = (float)(ov.im + old.m_Justify(k).Justify(nv.im));
    else ov.im += nv.im;
    ov.weight += nv.weight;
    ++old.m_Count(k);
  }
  delete fresh;
}

// Call it once, after the last Add: in mode 0 a second call would take real and imaginary parts
// for amplitude and phase.
void AUVXTimeMeanArray::CalculateMean() {
  for (int i = 0; i < count_; ++i) {
    AUVXTimeMeanItem& it = *data_[i];
    const int n = it.m_Vis.count() < it.m_Count.count() ? it.m_Vis.count() : it.m_Count.count();
    for (int k = 0; k < n; ++k) {
      int c = it.m_Count(k);
      if (c <= 0) continue;
      AUVXComplex& v = it.m_Vis.lpArray()[k];
      v.re /= (float)c;
      v.im /= (float)c;
      v.weight /= (float)c;
      it.m_Count(k) = 1;
    }
    if (m_Mode != 0) continue;
    for (int k = 0; k < it.m_Vis.count(); ++k) {
      AUVXComplex& v = it.m_Vis.lpArray()[k];
      double a = v.re, p = v.im;
      v.re = (float)(a * std::cos(p));
      v.im = (float)(a * std::sin(p));
    }
  }
}

// Times 1.00 and 1.25 give 2.25 x 50 + 0.5 = 113, so 1.13. An empty array gives 0, as its two
// start values cancel.
double AUVXTimeMeanArray::GetMeanTime() const { return std::trunc((m_Start + m_Stop) * 50 + 0.5) * 0.01; }

int AUVXTimeMeanArray::GetScopeMap(AArray<int>& antennas) const {
  antennas.Free();
  auto put = [&antennas](int a) {
    int lo = 0, hi = antennas.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (antennas(mid) < a) lo = mid + 1;
      else hi = mid;
    }
    if (lo < antennas.count() && antennas(lo) == a) return;
    antennas.InsertAt(lo, a);
  };
  for (int i = 0; i < count_; ++i) {
    put(data_[i]->m_BL.ant1);
    put(data_[i]->m_BL.ant2);
  }
  return antennas.count();
}

int AUVXTimeMeanArray::SearchBaseLine(ABaseLineItem baseline) const {
  int at = -1;
  return Find(baseline.ant1, baseline.ant2, at) ? at : -1;
}

AArray<AClosePhItem>* AUVXTimeMeanArray::GetClosePhase() const { return ClosePhase(0, true); }

AArray<AClosePhItem>* AUVXTimeMeanArray::GetClosePhase(int antenna) const { return ClosePhase(antenna, false); }

AArray<AClosePhItem>* AUVXTimeMeanArray::ClosePhase(int antenna, bool all) const {
  auto* list = new AArray<AClosePhItem>(0, 0, 64);
  for (int i = 0; i + 2 < count_; ++i) {
    const int a = data_[i]->m_BL.ant1, b = data_[i]->m_BL.ant2;
    // Items are sorted by first antenna, so no later one starts lower. This relies on a being the
    // lowest antenna of its triangle.
    if (!all && a > antenna) break;
    if (a == b) continue;
    for (int j = i + 1; j < count_; ++j) {
      const int c1 = data_[j]->m_BL.ant1, c2 = data_[j]->m_BL.ant2;
      // Tests the smaller antenna of the pair, so that a reversed pair such as (3, 2) is still
      // reached when b is 2.
      if ((c1 < c2 ? c1 : c2) > b) break;
      int c, sj;
      if (c1 == b) {
        c = c2;
        sj = j;
      } else if (c2 == b) {
        c = c1;
        sj = -j;
      } else {
        continue;
      }
      if (!all && a != antenna && b != antenna && c != antenna) continue;
      // Starting behind i lists a triangle once: (1, 2), (1, 3), (2, 3) give {0, 2, -1}, while a
      // start from (1, 3) would need (1, 2), which lies before it. It also keeps j and k at 1 or
      // more, so their minus signs are never lost on index 0.
      for (int k = i + 1; k < count_; ++k) {
        if (data_[k]->m_BL.ant1 == a && data_[k]->m_BL.ant2 == c) {
          list->Add(AClosePhItem{i, sj, -k});
          break;
        }
      }
    }
  }
  return list;
}
