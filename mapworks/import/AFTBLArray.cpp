/*
 * Builds the import's time table in two passes. The first reads every group and inserts it under
 * its Julian date, source and setup; the times then become seconds and a common rounding step is
 * searched. The second pass inserts the rounded entries into a new list, which replaces the first.
 * Both passes rely on Insert to keep the order and to merge equal keys.
 */
#include "import/AFTBLArray.h"

#include <cmath>

#include "fits/AFITS.h"
#include "fits/AFITSRead.h"
#include "imaging/AStopFlag.h"
#include "import/AFStepSearch.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

const double AFTBLArray::kSteps[16] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 15, 10, 5, 2, 1, 0.1, 0.01};

namespace {

int compare(const AFTBLItem& a, const AFTBLItem& b) {
  if (a.time != b.time) return a.time < b.time ? -1 : 1;
  if (a.source != b.source) return a.source < b.source ? -1 : 1;
  if (a.setup != b.setup) return a.setup < b.setup ? -1 : 1;
  return 0;
}

}  // namespace

int AFTBLArray::Insert(const AFTBLItem& item) {
  int n = count();
  int pos = n;
  // Groups that come in time order are appended without a search. Otherwise the last entry is not
  // before the key, so the search for the first such entry always ends on a valid index.
  if (n > 0 && compare((*this)(n - 1), item) >= 0) {
    int lo = 0, hi = n - 1;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (compare((*this)(mid), item) < 0) lo = mid + 1;
      else hi = mid;
    }
    pos = lo;
    AFTBLItem& e = (*this)(pos);
    if (compare(e, item) == 0) {
      for (int k = 0; k < item.baselines.count(); ++k) e.baselines.checkBase(item.baselines(k));
      if (item.first < e.first) e.first = item.first;
      if (item.last > e.last) e.last = item.last;
      return pos;
    }
  }
  return InsertAt(pos, item);
}

int AFTBLArray::CountForSource(int source) const {
  int n = 0;
  for (int k = 0; k < count(); ++k) n += (*this)(k).source == source;
  return n;
}

int AFBuildTimeTable(AFITS& fits, AFTBLArray& table, CProgressCtrl* progress, int* stop) {
  table.Clear();
  AFITSRead reader(&fits, progress);
  AUVXGroup g;
  AUVXVisibility vis;
  int number = 0;
  while (reader.GetUVGVis(g, vis, number)) {
    if (IsStopRaised(stop)) return 0;
    AFTBLItem e;
    e.source = (int16_t)g.sourceNo();
    e.setup = (int16_t)g.freqSel();
    e.time = g.uvTime();
    // A single group is a range of one; merging in Insert widens it.
    e.first = e.last = number;
    e.baselines.checkBase(ABaseLineItem(g.tlsc1(), g.tlsc2(), (g.flags & 1) != 0));
    if (table.Insert(e) < 0) return 0;
  }
  if (reader.Failed() || IsStopRaised(stop)) return 0;
  // Without entries there is no table(0) to take the reference time from.
  if (table.count() == 0) {
    table.step = AFTBLArray::kSteps[0];
    return 1;
  }
  double t = table(0).time;
  // The list is sorted by time, so entry 0 is the earliest. Its fraction of a day is cut to whole
  // seconds: a time 43210.6 seconds into the Julian day gives a reference at 43210, and the entry
  // starts at about 0.6.
  double t0 = std::trunc(t) + std::trunc((t - std::trunc(t)) * 86400.0) / 86400.0;
  for (int k = 0; k < table.count(); ++k) table(k).time = (table(k).time - t0) * 86400.0;
  int c = afsteps::FirstFitting(
      AFTBLArray::kSteps, 16, table.count(), [&](int i) { return table(i).time; },
      [&](int i) -> const ABaseLine& { return table(i).baselines; });
  if (c < 0) {
    table.step = 0;
    return 1;
  }
  double h = AFTBLArray::kSteps[c];
  // Rounding can make keys equal or disturb the source order within one time, so the entries are
  // inserted afresh. With step 10, times 12 and 14 both become 10 and merge if source and setup
  // agree.
  AFTBLArray merged;
  for (int k = 0; k < table.count(); ++k) {
    AFTBLItem e = table(k);
    e.time = afsteps::RoundTo(e.time, h);
    if (merged.Insert(e) < 0) return 0;
  }
  table = merged;
  table.step = h;
  return 1;
}
