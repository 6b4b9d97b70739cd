/*
 * Averages visibility records into one element per selected antenna pair and time bin, and later
 * carries edits of those elements back into the records. LoadTablePoints maps antenna pairs to
 * slots, lets AETableLoader gather a bin in them and appends the slots as elements when the bin
 * closes. Each element keeps the number of the record that opened its bin and a packed baseline
 * key. StoreTableEdits depends on both, through WriteBackTimeBins, to find the element that
 * belongs to a record, so the two directions must build the key alike.
 */
#include "time/AETablePoints.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "foundation/ABitArray.h"
#include "time/AEBFLRTable.h"
#include "time/AETimeSelection.h"
#include "time/AETimeWriteBack.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"

// The weight comes back without its sign, because a negative weight marks a flagged value.
double TablePartValue(const AUVXComplex& v, int part) {
  switch (part) {
    case kTablePartAmplitude: return std::hypot((double)v.re, (double)v.im);
    case kTablePartPhase: return std::atan2((double)v.im, (double)v.re);
    case kTablePartRe: return v.re;
    case kTablePartIm: return v.im;
    default: return std::fabs((double)v.weight);
  }
}

// Amplitude and phase are edited in polar form, each keeping the other: re 3, im 4 with a new
// amplitude of 10 becomes 6 and 8. A zero value has phase 0, so a new amplitude lands wholly in
// re.
void SetTablePartValue(AUVXComplex& v, int part, double x) {
  double a = std::hypot((double)v.re, (double)v.im), ph = std::atan2((double)v.im, (double)v.re);
  switch (part) {
    case kTablePartAmplitude:
    case kTablePartPhase:
      if (part == kTablePartAmplitude) a = x;
      else ph = x;
      v.re = (float)(a * std::cos(ph));
      v.im = (float)(a * std::sin(ph));
      break;
    case kTablePartRe: v.re = (float)x; break;
    case kTablePartIm: v.im = (float)x; break;
    default: v.weight = (float)x; break;
  }
}

bool HasTableEdits(const AArray<AESBFXYRec>& elements) {
  for (int k = 0; k < elements.count(); ++k)
    if (elements(k).flags & (kValueEdited | kFlagToggled)) return true;
  return false;
}

namespace {

// An element under construction; the sum is kept in double beside it and becomes the float mean
// only when the bin closes.
struct Slot {
  AESBFXYRec e;
  double sum;
};

// The running time bin of the table loader: one slot per selected matrix cell.
class AETableLoader {
public:
  AETableLoader(const AETimeSelection& s, AESBFXYArray& elements, AERangeArray& rows, Slot* slots, int n)
      : m_start(s.start), m_interval(s.interval), m_average(s.interval != s.native), m_elements(elements),
        m_rows(rows), m_slots(slots), m_n(n) {}

  double binEnd() const { return m_binEnd; }

  // Appends the elements of the running bin (and its time row) and opens the bin of record n at time t; 0 when
  // there was no room.
  int CloseTableBin(int n, double t) {
    // Nothing is open on the first call, so it only starts a bin.
    if (m_open) {
      int first = m_elements.count();
      for (int k = 0; k < m_n; ++k) {
        Slot& a = m_slots[k];
        // A pair with no record in this bin gives no element.
        if (a.e.count == 0) continue;
        a.e.value = (float)(a.sum / a.e.count);
        if (m_elements.Add(a.e) < 0) return 0;
      }
      // The row holds the inclusive range of element indices just added; a bin that added none
      // gets no row.
      if (m_elements.count() > first && m_rows.Add(AERangePos{first, m_elements.count() - 1, m_binStart}) < 0) return 0;
    }
    m_open = true;
    if (!m_average) {
      // Without averaging the bin is a single instant, so records of equal time share it and any
      // later one opens the next.
      m_binStart = m_binEnd = t;
    } else {
      // Bins lie on a grid from the start time, not from the first record: start 100, interval 30
      // and t 175 give x = 2 and the bin 160 to 190.
      double x = std::trunc((t - m_start) / m_interval);
      m_binStart = m_start + m_interval * x;
      m_binEnd = m_binStart + m_interval;
    }
    for (int k = 0; k < m_n; ++k) {
      m_slots[k] = Slot{};
      // All elements of a bin carry the same 1-based number of the record that opened it, which is
      // what the write-back reads as their first record.
      m_slots[k].e.first = (uint32_t)n;
    }
    return 1;
  }

private:
  double m_start, m_interval;
  bool m_average;
  bool m_open = false;
  double m_binStart = 0;
  // Lies below any time, so the first accepted record opens a bin.
  double m_binEnd = -HUGE_VAL;
  AESBFXYArray& m_elements;
  AERangeArray& m_rows;
  Slot* m_slots;
  int m_n;
};

}  // namespace

// Both outputs are emptied first, so the early kLoadOK returns mean a valid but empty table.
// Failures after the reader starts go through fail, which drops the bins gathered so far.
int LoadTablePoints(const AETimeSelection& s, AUVXFile& file, int source, int setup, CProgressCtrl* progress,
                    AESBFXYArray& elements, AERangeArray& rows, int& lastRecord) {
  elements.Free();
  rows.DeleteItems(0, rows.count());
  lastRecord = 0;
  const int posA = s.polarisation.A.pos, posB = s.polarisation.B.pos;
  if (!s.matrix || !s.antennaTable || (posA < 1 && posB < 1) || s.frequencyIndex < 0) return kLoadOK;
  if (s.interval != s.native && !(s.interval > 0)) return kLoadOK;

  // Slots by antenna pair in the matrix orientation.
  std::unique_ptr<int16_t[]> slotOf(new (std::nothrow) int16_t[256 * 256]);
  if (!slotOf) return kLoadNoMemory;
  // -1 marks a pair that is not selected.
  std::fill(slotOf.get(), slotOf.get() + 256 * 256, (int16_t)-1);
  const int m = std::min(s.matrix->Rows(), s.matrix->Columns());
  int cells = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      if (i != j && (*s.matrix)(i, j)) {
        // Antennas 3 and 7 go to index 3 * 256 + 7 = 775, and 7 and 3 to another one, so the two
        // halves of the matrix stay apart. A pair met twice keeps its first slot.
        int16_t& at = slotOf[s.antennaTable[i] * 256 + s.antennaTable[j]];
        if (at < 0) at = (int16_t)cells++;
      }
  if (cells == 0) return kLoadOK;

  AUVXRead_FqS reader(&file, source, setup, progress);
  AUVXVisibility vis(file);
  // The Stokes values of one frequency lie together: index 2 with 4 Stokes starts at 8. The next
  // test keeps every later access within the record.
  const int64_t base = (int64_t)s.frequencyIndex * vis.stokes();
  if (posA > vis.stokes() || posB > vis.stokes() || base + vis.stokes() > vis.count()) return kLoadOK;
  const int total = reader.count();
  if (total < 1) return kLoadOK;
  if (!elements.Reserve(total, std::max(total / 2, 1))) return kLoadNoMemory;
  std::unique_ptr<Slot[]> slots(new (std::nothrow) Slot[(size_t)cells]);
  if (!slots) {
    elements.Free();
    return kLoadNoMemory;
  }
  AETableLoader bin(s, elements, rows, slots.get(), cells);
  auto fail = [&](int result) {
    elements.Free();
    rows.DeleteItems(0, rows.count());
    return result;
  };

  AUVXGroup g;
  int record = 0, n = 0;
  const AUVXComplex* values = nullptr;
  while (reader.GetUVGVis(g, vis, record)) {
    // Counted before the filters, so lastRecord also covers records that are skipped.
    n = record + 1;
    const double t = g.uvTime();
    if (g.flags != 0 || t < s.start || t > s.stop) continue;
    values = vis.lpArray() + base;
    if (posA > 0 && values[posA - 1].weight == 0 && posB > 0 && values[posB - 1].weight == 0) continue;
    const uint8_t a1 = (uint8_t)g.ant1, a2 = (uint8_t)g.ant2;
    // Stokes B in the stored order, Stokes A with the pair swapped.
    struct Use {
      int slot, pos;
      uint8_t lo, hi;
    } uses[2] = {{slotOf[a1 * 256 + a2], posB, a1, a2}, {slotOf[a2 * 256 + a1], posA, a2, a1}};
    if ((uses[0].slot < 0 || uses[0].pos < 1) && (uses[1].slot < 0 || uses[1].pos < 1)) continue;
    // The old bin has to be closed before this record is added, as closing resets the slots. A
    // record exactly at the end of the bin still belongs to it.
    if (t > bin.binEnd() && !bin.CloseTableBin(n, t)) return fail(kLoadNoMemory);
    for (const Use& u : uses) {
      if (u.slot < 0 || u.pos < 1) continue;
      const AUVXComplex& v = values[u.pos - 1];
      Slot& a = slots[u.slot];
      // First antenna in the low byte, second in the high one: 3 and 7 give 3 + 7 * 256 = 1795.
      a.e.baseline = (uint16_t)(u.lo | (u.hi << 8));
      ++a.e.count;
      a.sum += TablePartValue(v, s.part);
      // One flagged record is enough to flag the whole mean.
      if (v.weight < 0) a.e.flags = kPointFlagged;
    }
  }
  // The loop ends the same way at the end of the data and on an error, so the reader is asked
  // which it was.
  if (reader.Failed()) return fail(kLoadFailed);
  // Appends the last bin; the one opened in its place is never used, so the time 0 doesn't matter.
  if (!bin.CloseTableBin(n, 0)) return fail(kLoadNoMemory);
  lastRecord = n;
  return kLoadOK;
}

namespace {

constexpr uint16_t kTableEdit = kCellFlagChanged | kCellValueEdited;

// A typed value replaces the record's own in the part; with averaging the element holds the bin mean, so a
// flag change alone keeps each record's value and only sets its weight's sign.
void ApplyTableEdit(const AESBFXYRec& e, AUVXComplex& v, int part) {
  // Read before the value is set, since a typed weight overwrites the sign: weight -2 with 5 typed
  // stays flagged and becomes -5.
  const bool flagged = (e.flags & kCellFlagChanged) ? (e.flags & kPointFlagged) != 0 : v.weight < 0;
  if (e.flags & kCellValueEdited) SetTablePartValue(v, part, e.value);
  const float w = std::fabs(v.weight);
  v.weight = flagged ? -w : w;
}

}  // namespace

int StoreTableEdits(AArray<AESBFXYRec>& elements, int lastRecord, const AETimeSelection& s, AUVXFile& file,
                    int source, int setup, CProgressCtrl* progress, CString& error) {
  const int posA = s.polarisation.A.pos, posB = s.polarisation.B.pos;
  // The edited elements of the running bin, ordered by baseline.
  std::vector<int> edited;
  // Start of the bin that edited was built for; edit runs per record, and the list is rebuilt only
  // when the bin changes.
  int binBegin = -1;
  auto find = [&](int a1, int a2) -> const AESBFXYRec* {
    const uint16_t b = (uint16_t)((uint8_t)a1 | ((uint8_t)a2 << 8));
    // The binary search relies on the sort by baseline done when the bin changes.
    auto at = std::lower_bound(edited.begin(), edited.end(), b,
                               [&](int k, uint16_t key) { return elements(k).baseline < key; });
    return at != edited.end() && elements(*at).baseline == b ? &elements(*at) : nullptr;
  };
  AETimeWriteBackItems items;
  items.count = elements.count();
  items.first = [&](int i) { return elements(i).first; };
  items.edit = [&](int begin, int end, const AUVXGroup& g, AUVXVisibility& vis) {
    if (begin != binBegin) {
      binBegin = begin;
      edited.clear();
      for (int k = begin; k < end; ++k)
        if (elements(k).flags & kTableEdit) edited.push_back(k);
      std::sort(edited.begin(), edited.end(), [&](int a, int b) { return elements(a).baseline < elements(b).baseline; });
    }
    // False tells the caller that the record was not changed.
    if (edited.empty()) return false;
    const int64_t base = (int64_t)s.frequencyIndex * vis.stokes();
    if (s.frequencyIndex < 0 || base + vis.stokes() > vis.count()) return false;
    AUVXComplex* values = vis.lpArray() + base;
    bool changed = false;
    // The same pairing as in loading: Stokes B by the stored pair, Stokes A by the swapped one.
    const struct {
      int pos, a1, a2;
    } uses[2] = {{posB, g.ant1, g.ant2}, {posA, g.ant2, g.ant1}};
    for (const auto& u : uses) {
      if (u.pos < 1 || u.pos > vis.stokes()) continue;
      if (const AESBFXYRec* e = find(u.a1, u.a2)) {
        ApplyTableEdit(*e, values[u.pos - 1], s.part);
        changed = true;
      }
    }
    return changed;
  };
  items.written = [&](int begin, int end) {
    // Bins not reported as written keep their edit bits, so their edits are still pending after a
    // failure.
    for (int k = begin; k < end; ++k) elements(k).flags &= (uint16_t)~kTableEdit;
  };
  return WriteBackTimeBins(file, source, setup, lastRecord, items, progress, error);
}
