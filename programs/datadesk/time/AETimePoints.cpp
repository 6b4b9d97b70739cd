/*
 * Loads visibilities into graph points, keeps the flag edits made on them and writes those edits
 * back. LoadGraphPoints filters the records, sums them per baseline in a running time bin and
 * appends a point for each baseline with data when the bin closes. SortPointsByBaseline then puts
 * them in the order the graph needs, while StoreGraphEdits sorts them again by opening record. The
 * sign of a weight carries the flag: negative is flagged, zero is no data.
 */
#include "AETimePoints.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "AETimeSelection.h"
#include "AETimeWriteBack.h"
#include "foundation/ASort.h"
#include "foundation/ABitArray.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"

// A single flag or unflag that ends a pending flag-all or unflag-all drops that edit, so the used value's own
// state is written whatever the file holds; otherwise the toggle follows the change of state.
void FlagPoint(uint16_t& f) {
  f &= (uint16_t)~(kUnflagAllMade | kFlagAllMade);
  // Flagging and then unflagging a good point flips the toggle twice and leaves it clear; flagging
  // an already flagged point leaves it alone. The pending bits are tested here, so they can be
  // cleared only afterwards.
  if (f & (kFlagAllPending | kUnflagAllPending)) f |= kFlagToggled;
  else if (!(f & kPointFlagged)) f ^= kFlagToggled;
  f &= (uint16_t)~(kFlagAllPending | kUnflagAllPending);
  f |= kPointFlagged;
}

void UnflagPoint(uint16_t& f) {
  f &= (uint16_t)~(kUnflagAllMade | kFlagAllMade);
  if (f & (kFlagAllPending | kUnflagAllPending)) f |= kFlagToggled;
  else if (f & kPointFlagged) f ^= kFlagToggled;
  f &= (uint16_t)~(kPointFlagged | kFlagAllPending | kUnflagAllPending);
}

// Sets its own pending bit and clears the opposite one, as UnflagAllValues does in reverse, so the
// two are not pending together after either call.
void FlagAllValues(uint16_t& f) {
  f &= (uint16_t)~(kUnflagAllMade | kUnflagAllPending | kPointFlagged);
  f |= kFlagAllMade | kFlagAllPending;
}

void UnflagAllValues(uint16_t& f) {
  f &= (uint16_t)~(kFlagAllMade | kFlagAllPending | kPointFlagged);
  f |= kUnflagAllMade | kUnflagAllPending;
}

namespace {

struct Accumulator {
  AEBFXYRec p;
  double re, im;  // sums
};

// The running time bin of the graph loader: one accumulator per selected baseline.
class AEGraphLoader {
public:
  AEGraphLoader(const AETimeSelection& s, AEBFXYArray& points, Accumulator* slots, int n)
      : m_start(s.start), m_interval(s.interval), m_average(s.interval != s.native), m_points(points),
        m_slots(slots), m_n(n) {}

  double binEnd() const { return m_binEnd; }
  double binStart() const { return m_binStart; }

  // Appends the points of the running bin and opens the bin of record n (from 1) at time t; 0 when
  // there was no room for the points.
  int CloseGraphBin(int n, double t) {
    // The first call has no bin to append; it only opens one.
    if (m_open)
      for (int k = 0; k < m_n; ++k) {
        Accumulator& a = m_slots[k];
        if (a.p.count == 0) continue;
        a.p.re = (float)(a.re / a.p.count);
        a.p.im = (float)(a.im / a.p.count);
        if (m_points.Add(a.p) < 0) return 0;
      }
    m_open = true;
    // Without averaging a bin is a single instant. With start 100 and interval 10, a record at 137
    // gives x = 3 and the bin 130..140.
    if (!m_average) {
      m_binStart = m_binEnd = t;
    } else {
      double x = std::trunc((t - m_start) / m_interval);
      m_binStart = m_start + m_interval * x;
      m_binEnd = m_binStart + m_interval;
    }
    for (int k = 0; k < m_n; ++k) {
      m_slots[k] = Accumulator{};
      // All points of a bin carry the number of the record that opened it, even for baselines
      // first met later. StoreGraphEdits groups by it.
      m_slots[k].p.first = (uint32_t)n;
    }
    return 1;
  }

private:
  double m_start, m_interval;
  bool m_average;
  bool m_open = false;
  double m_binStart = 0;
  double m_binEnd = -HUGE_VAL;  // the first record opens a bin
  AEBFXYArray& m_points;
  Accumulator* m_slots;
  int m_n;
};

// The selected baselines of the matrix, each pair ascending.
void SelectedBaselines(const AETimeSelection& s, ABaseLine& set) {
  if (!s.matrix || !s.antennaTable) return;
  const int n = std::min(s.matrix->Rows(), s.matrix->Columns());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Cells (1,3) and (3,1) name the same baseline, so the indices are ordered first and hasBase
      // drops the repeat. It also supplies the place to insert.
      if (!(*s.matrix)(i, j)) continue;
      ABaseLineItem b(s.antennaTable[std::min(i, j)], s.antennaTable[std::max(i, j)], false);
      int at;
      if (!set.hasBase(b, at)) set.InsertAt(at < 0 ? 0 : at, b);
    }
}

}  // namespace

int LoadGraphPoints(const AETimeSelection& s, AUVXFile& file, int source, int setup, int part,
                    CProgressCtrl* progress, AEBFXYArray& points, int& lastRecord) {
  // Failures leave the array empty and lastRecord 0. An empty or unusable selection is not an
  // error: it returns kLoadOK with no points.
  points.Free();
  lastRecord = 0;
  ABaseLine set(0, 64);
  SelectedBaselines(s, set);
  const int stokes = s.polarisation.B.pos > 0 ? s.polarisation.B.pos : s.polarisation.A.pos;
  if (set.count() == 0 || stokes < 1 || s.frequencyIndex < 0) return kLoadOK;
  if (s.interval != s.native && !(s.interval > 0)) return kLoadOK;

  AUVXRead_FqS reader(&file, source, setup, progress);
  AUVXVisibility vis(file);
  // Positions count from 1: frequency index 2 of 4 Stokes at position 3 gives 2 * 4 + 3 - 1 = 10.
  // A position above the Stokes count would land in the next frequency, hence the check below.
  const int64_t used = (int64_t)s.frequencyIndex * vis.stokes() + stokes - 1;
  if (stokes > vis.stokes() || used >= vis.count()) return kLoadOK;
  const int total = reader.count();
  if (total < 1) return kLoadOK;
  if (!points.Reserve(total, std::max(total / 2, 1))) return kLoadNoMemory;
  std::unique_ptr<Accumulator[]> slots(new (std::nothrow) Accumulator[(size_t)set.count()]);
  if (!slots) {
    points.Free();
    return kLoadNoMemory;
  }

  // Slots by antenna pair, so that a record finds its baseline with one look.
  std::unique_ptr<int16_t[]> slotOf(new (std::nothrow) int16_t[256 * 256]);
  if (!slotOf) {
    points.Free();
    return kLoadNoMemory;
  }
  std::fill(slotOf.get(), slotOf.get() + 256 * 256, (int16_t)-1);
  // The key is ant1 * 256 + ant2, so 3-12 is entry 780. A record matches only with its antennas in
  // the same order as in the set.
  for (int k = 0; k < set.count(); ++k) slotOf[(uint8_t)set(k).ant1 * 256 + (uint8_t)set(k).ant2] = (int16_t)k;

  AEGraphLoader bin(s, points, slots.get(), set.count());
  const bool weight = part == kPartWeight;
  AUVXGroup g;
  int record = 0, n = 0;
  while (reader.GetUVGVis(g, vis, record)) {
    // Counted before the filters, so lastRecord covers skipped records as well.
    n = record + 1;
    const double t = g.uvTime();
    if (g.flags != 0 || t < s.start || t > s.stop) continue;
    const AUVXComplex& v = vis.lpArray()[used];
    if (v.weight == 0) continue;
    const int slot = slotOf[(uint8_t)g.ant1 * 256 + (uint8_t)g.ant2];
    if (slot < 0) continue;
    // The comparison must be strict: without averaging binEnd equals the record's own time, and
    // records of the same instant have to share the bin. Records are expected in time order.
    if (t > bin.binEnd() && !bin.CloseGraphBin(n, t)) {
      points.Free();
      return kLoadNoMemory;
    }
    Accumulator& a = slots[slot];
    a.p.ant1 = g.ant1;
    a.p.ant2 = g.ant2;
    a.p.time = bin.binStart();
    ++a.p.count;
    a.re += weight ? std::fabs(v.weight) : v.re;
    a.im += weight ? 0.0 : v.im;
    // One flagged record flags the whole averaged point, and later good records don't clear it.
    if (v.weight < 0) a.p.flags = kPointFlagged;
  }
  if (reader.Failed()) {
    points.Free();
    return kLoadFailed;
  }
  // Appends the last bin; the one opened at time 0 is thrown away.
  if (!bin.CloseGraphBin(n, 0)) {
    points.Free();
    return kLoadNoMemory;
  }
  lastRecord = n;
  return kLoadOK;
}

int ComparePointsByBaseline(const AEBFXYRec* a, const AEBFXYRec* b) {
  if (a->ant1 != b->ant1) return a->ant1 < b->ant1 ? -1 : 1;
  if (a->ant2 != b->ant2) return a->ant2 < b->ant2 ? -1 : 1;
  const double ta = a->time, tb = b->time;
  return ta < tb ? -1 : (tb < ta ? 1 : 0);
}

namespace {
class AEPointsByBaseline : public ABSort<AEBFXYRec, AEBFXYRec> {
public:
  using ABSort::ABSort;
  int Compare(const AEBFXYRec* a, const AEBFXYRec* b) override { return ComparePointsByBaseline(a, b); }
  void Swap(int i, int j) override { std::swap(block_[i], block_[j]); }
};

// Brings the points of a bin together in record order and sorts them by antennas inside it, which
// the binary search in StoreGraphEdits relies on.
bool ByRecordThenBaseline(const AEBFXYRec& a, const AEBFXYRec& b) {
  if (a.first != b.first) return a.first < b.first;
  if (a.ant1 != b.ant1) return a.ant1 < b.ant1;
  return a.ant2 < b.ant2;
}
}  // namespace

void SortPointsByBaseline(AEBFXYArray& points) {
  AEPointsByBaseline(points.lpArray()).Sort(0, points.count() - 1);
}

int StoreGraphEdits(AEBFXYArray& points, int lastRecord, const AETimeSelection& s, AUVXFile& file, int source,
                    int setup, int part, CProgressCtrl* progress, CString& error) {
  AEBFXYRec* p = points.lpArray();
  const int n = points.count();
  if (n < 1) return kWriteBackOK;
  // The array stays in this order, so the first..last ranges of curves built over it no longer
  // hold.
  std::sort(p, p + n, ByRecordThenBaseline);
  const int stokes = s.polarisation.B.pos > 0 ? s.polarisation.B.pos : s.polarisation.A.pos;
  const int64_t used = (int64_t)s.frequencyIndex * file.stokes() + stokes - 1;
  const int64_t values = (int64_t)file.freqs() * file.stokes();
  const bool weightPart = part == kPartWeight;

  AETimeWriteBackItems items;
  items.count = n;
  items.first = [p](int i) { return p[i].first; };
  items.edit = [&](int begin, int end, const AUVXGroup& g, AUVXVisibility& v) {
    AEBFXYRec key{};
    key.ant1 = g.ant1;
    key.ant2 = g.ant2;
    // The search compares antennas only, so begin..end must lie within one bin.
    AEBFXYRec* at = std::lower_bound(p + begin, p + end, key, [](const AEBFXYRec& a, const AEBFXYRec& b) {
      return a.ant1 != b.ant1 ? a.ant1 < b.ant1 : a.ant2 < b.ant2;
    });
    if (at == p + end || at->ant1 != g.ant1 || at->ant2 != g.ant2 || !NeedsWrite(at->flags)) return false;
    if (stokes < 1 || used < 0 || used >= v.count()) return false;
    AUVXComplex* all = v.lpArray();
    AUVXComplex& c = all[used];
    const uint16_t f = at->flags;
    // Only the sign changes, so the size of a weight survives: 4 becomes -4 when flagged and 4
    // again when unflagged. The all-values edits cover every frequency and Stokes of the record.
    if (!(f & (kPointFlagged | kFlagAllPending | kUnflagAllPending)))
      c.weight = std::fabs(c.weight);
    else if (f & kFlagAllPending)
      for (int64_t k = 0; k < values; ++k) all[k].weight = -std::fabs(all[k].weight);
    else if (f & kUnflagAllPending)
      for (int64_t k = 0; k < values; ++k) all[k].weight = std::fabs(all[k].weight);
    else
      c.weight = -std::fabs(c.weight);
    // Comes after the sign changes because an edited weight replaces the value whole and takes its
    // sign from the flags: 2.5 on a flagged point is stored as -2.5.
    if (f & kValueEdited) {
      if (weightPart) {
        c.weight = (f & (kPointFlagged | kFlagAllPending)) ? -std::fabs(at->re) : std::fabs(at->re);
      } else {
        c.re = at->re;
        c.im = at->im;
      }
    }
    return true;
  };
  items.written = [p](int begin, int end) {
    for (int i = begin; i < end; ++i)
      if (NeedsWrite(p[i].flags)) p[i].flags = 0;
  };
  return WriteBackTimeBins(file, source, setup, lastRecord, items, progress, error);
}
