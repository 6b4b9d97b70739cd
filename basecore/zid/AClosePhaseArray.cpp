/*
 * Sums the phases around each selected antenna triangle and files the result under that triangle
 * and the interval's mean time. Add takes the triples of an interval, asks the virtual
 * GetPhasesForIndex for three phases, applies the signs, wraps the sum and hands it to the
 * triangle's item. Triangles are kept sorted by key and each item's entries by time, as both
 * lookups are binary searches. Observed and model values arrive in separate calls and meet in one
 * entry when their times are exactly equal.
 */
#include "zid/AClosePhaseArray.h"
#include "foundation/ASort.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "zid/AUVXTimeMeanArray.h"

AClosePhaseItem::AClosePhaseItem() : m_Values(0, 0, 256) {}

AClosePhaseItem::AClosePhaseItem(const A3TlscsItem& key) : m_Key(key), m_Values(0, 0, 256) {}

int AClosePhaseItem::HasTime(double time, int& index) const {
  return BinarySearch(
      m_Values.count(),
      [&](int i) {
        double t = m_Values(i).time;
        return t == time ? 0 : (time < t ? -1 : 1);
      },
      index);
}

void AClosePhaseItem::AddValue(double phase, double time, int which) {
  int t = 0;
  // A time seen first is inserted in order, with no value yet in either series.
  if (!HasTime(time, t) && m_Values.InsertAt(t, Entry{time, 0, 0, 0, 0}) < 0) return;
  // Fetched only after the insertion, which shifts entries and may move the buffer.
  Entry& e = m_Values(t);
  if (which) {
    e.phase = phase;
    e.hasPhase = 1;
  } else {
    e.model = phase;
    e.hasModel = 1;
  }
}

int AClosePhaseItem::GetValue(int i, int which, double& phase) const {
  if (i < 0 || i >= m_Values.count()) return 0;
  const Entry& e = m_Values(i);
  // A gap leaves phase untouched, so the caller must check the return value.
  if (!(which ? e.hasPhase : e.hasModel)) return 0;
  phase = which ? e.phase : e.model;
  return 1;
}

int AClosePhaseItem::GetSeries(int which, AArray<double>& times, AArray<double>& phases) const {
  times.Free();
  phases.Free();
  double p = 0;
  for (int i = 0; i < m_Values.count(); ++i) {
    if (!GetValue(i, which, p)) continue;
    times.Add(m_Values(i).time);
    phases.Add(p);
  }
  return phases.count();
}

int AClosePhaseItem::Values(int which) const {
  int n = 0;
  for (int i = 0; i < m_Values.count(); ++i) n += (which ? m_Values(i).hasPhase : m_Values(i).hasModel) ? 1 : 0;
  return n;
}

AClosePhaseArray::AClosePhaseArray() : APtrArray<AClosePhaseItem*>(0, 0, 256) {}

AClosePhaseArray::AClosePhaseArray(int reference, A3Tlscs* triangles)
    : APtrArray<AClosePhaseItem*>(0, 0, 256), m_Tlsc(reference), m_p3Tlscs(triangles) {}

int AClosePhaseArray::GetPhasesForIndex(AUVXTimeMeanArray&, int, int, int, double&, double&, double&) { return 0; }

double AClosePhaseArray::Wrap(double s) {
  constexpr double kPi = 3.14159265358979323846;
  // The remainder keeps the sign of s and stays below 2 pi in size, so one correction is enough: 4
  // becomes -2.283, while pi itself stays.
  double x = std::fmod(s, 2 * kPi);
  if (x > kPi) x -= 2 * kPi;
  if (x < -kPi) x += 2 * kPi;
  return x;
}

int AClosePhaseArray::Find(const A3TlscsItem& key, int& index) const {
  return BinarySearch(count_, [&](int i) { return fn3TlscsCompare(key, data_[i]->GetKey()); }, index);
}

AClosePhaseItem* AClosePhaseArray::ForKey(const A3TlscsItem& key) const {
  int at = 0;
  return Find(key, at) ? data_[at] : nullptr;
}

int AClosePhaseArray::Add(AUVXTimeMeanArray& means, int which) {
  if (!m_p3Tlscs) return 0;
  std::unique_ptr<AArray<AClosePhItem>> triples(means.GetClosePhase(m_Tlsc));
  const double time = means.GetMeanTime();
  int added = 0;
  for (int n = 0; n < triples->count(); ++n) {
    const AClosePhItem tr = (*triples)(n);
    const int k1 = std::abs(tr.i1), k2 = std::abs(tr.i2), k3 = std::abs(tr.i3);
    const AUVXTimeMeanItem& b1 = means.item(k1);
    // The third baseline is (a, c) whichever way the second one runs.
    A3TlscsItem key((char)b1.m_BL.ant1, (char)b1.m_BL.ant2, (char)means.item(k3).m_BL.ant2, 0);
    int t = 0;
    // HasItem compares only the antennas and also finds deselected triangles, hence the flag test.
    if (!m_p3Tlscs->HasItem(key, t) || (*m_p3Tlscs)(t).flag != 0) continue;
    double p1 = 0, p2 = 0, p3 = 0;
    if (!GetPhasesForIndex(means, k1, k2, k3, p1, p2, p3)) continue;
    // A baseline taken in reverse has the opposite phase: 2.5, 2.0 and -1.0 with only i3 negative
    // sum to 5.5, which is stored as -0.783.
    if (tr.i1 < 0) p1 = -p1;
    if (tr.i2 < 0) p2 = -p2;
    if (tr.i3 < 0) p3 = -p3;
    const double s = p1 + p2 + p3;
    // An infinite or NaN sum would leave Wrap as NaN and be stored as a phase.
    if (!std::isfinite(s)) continue;
    const double x = Wrap(s);
    int at = 0;
    if (Find(key, at)) {
      data_[at]->AddValue(x, time, which);
    } else {
      auto* item = new AClosePhaseItem(key);
      item->AddValue(x, time, which);
      // Find left the insertion index in at, so the keys stay ascending. If the insertion fails,
      // the item still belongs to this method and is deleted here.
      if (InsertAt(at, item) < 0) {
        delete item;
        continue;
      }
    }
    ++added;
  }
  return added;
}
