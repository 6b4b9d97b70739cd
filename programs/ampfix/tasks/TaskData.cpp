/*
 * Decides whether a task's choice has anything to work on, and words the refusal when it has not.
 * RequireTaskData asks HasTaskData, which first tests the file's products, then looks for one
 * matching record with a positive weight, through the NX index when sources are named and by a
 * pass over the file otherwise. Both searches stop at the first hit. NoDataMessage builds its text
 * from the same choice.
 */
#include "tasks/TaskData.h"

#include <algorithm>
#include <memory>

#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFastRead.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

namespace {

// An empty list accepts every value, which suits setups; sources are matched separately in Usable,
// where an empty list with allSources off accepts none.
bool Listed(const std::vector<int>& list, int v) { return list.empty() || std::find(list.begin(), list.end(), v) != list.end(); }

bool Usable(const ATaskData& d, const AUVXGroup& g) {
  // Written as a negated range so that a NaN time is refused too; both ends are included.
  if (g.flags != 0 || !(g.time >= d.start && g.time <= d.end)) return false;
  if (d.crosses && g.ant1 == g.ant2) return false;
  if (!d.allSources && std::find(d.sources.begin(), d.sources.end(), (int)g.source) == d.sources.end()) return false;
  return Listed(d.setups, g.fqSel);
}

bool AnyWeight(const AUVXVisibility& v) {
  for (int k = 0; k < v.count(); ++k)
    if (v.lpArray()[k].weight > 0) return true;
  return false;
}

// Through the index: only the runs of the chosen sources are read, up to the first record that counts.
int FromIndex(AUVXFile& in, const ATaskData& d) {
  std::unique_ptr<AUVXTable> nx(in.GetTable("NX"));
  AUVXPosition index;
  // -1 means there is no usable index, unlike 0, which means the indexed runs were read and held
  // nothing.
  if (!nx || !index.Init(*nx)) return -1;
  AUVXVisibility vis(in);
  for (int source : d.sources) {
    if (index.CountForSrc(source) < 1) continue;
    AUVXRead read(&in, source, nullptr);
    AUVXGroup g;
    int record = 0;
    while (read.GetUVGVis(g, vis, record))
      if (Usable(d, g) && AnyWeight(vis)) return 1;
  }
  return 0;
}

bool HasHands(AUVXFile& in, int hands) {
  if (hands == ATaskData::kAnyHands) return true;
  const AUVXStokes stokes = AUVXHeader(in).stokes;
  for (int k = 0; k < stokes.nStokes && k < 8; ++k) {
    const int c = stokes.codes[k];
    const bool parallel = c == -1 || c == -2 || c == -5 || c == -6 || c == 1;
    const bool cross = c == -3 || c == -4 || c == -7 || c == -8;
    if (hands == ATaskData::kParallelHands ? parallel : cross) return true;
  }
  return false;
}

}  // namespace

// Times, setups, crosses and hands keep their open defaults; callers narrow them afterwards.
ATaskData ATaskData::Source(int source, const AUVXSources* sources, const char* role) {
  ATaskData d;
  d.allSources = false;
  d.sources.push_back(source);
  d.what = CString(role) + " " + SourceName(sources, source);
  return d;
}

int SourceIdAt(const AUVXSources* sources, int k) {
  // -1 covers a null table and a position outside it; Checked skips such positions.
  return sources && k >= 0 && k < sources->count() ? (int)(*sources)(k).ID : -1;
}

CString SourceName(const AUVXSources* sources, int id) {
  // Without a table or an entry the number stands in for the name, so id 7 reads "#7".
  const int k = sources ? sources->IndexForID(id) : -1;
  if (k >= 0) return (*sources)(k).Name();
  CString s;
  s.Format("#%d", id);
  return s;
}

int HasTaskData(AUVXFile& in, const ATaskData& d) {
  if (!HasHands(in, d.hands) || (!d.allSources && d.sources.empty())) return 0;
  if (!d.allSources) {
    const int r = FromIndex(in, d);
    // Only -1 falls through to the full pass; a 0 from the index is final.
    if (r >= 0) return r;
  }
  AUVXFastRead read(&in, nullptr);
  AUVXRecordView view;
  int record = 0;
  while (read.GetView(view, record)) {
    if (!Usable(d, view.group)) continue;
    for (int k = 0; k < view.count; ++k)
      if (view.value(k).weight > 0) return 1;
  }
  return 0;
}

// The products are tested first, in the same order as HasTaskData, so the message names the test
// that failed. A calibrator choice with crosses set reads "No data: no unflagged record of the
// calibrator PHCAL on a baseline. Nothing was written."
CString NoDataMessage(AUVXFile& in, const ATaskData& d) {
  if (!HasHands(in, d.hands))
    return d.hands == ATaskData::kParallelHands ? "No data: the file holds no parallel-hand product (RR, LL, XX, YY or I). Nothing was written."
                                                 : "No data: the file holds no cross-hand product (RL, LR, XY or YX). Nothing was written.";
  CString text = "No data: no unflagged record of " + d.what;
  if (!d.setups.empty()) {
    text += d.setups.size() > 1 ? " in setups" : " in setup";
    for (size_t k = 0; k < d.setups.size(); ++k) text += CString(k ? ", " : " ") + toStr(d.setups[k], "%d");
  }
  if (std::isfinite(d.start) || std::isfinite(d.end))
    text += " between " + dateTimeToStr(d.start, 0) + " and " + dateTimeToStr(d.end, 0);
  if (d.crosses) text += " on a baseline";
  return text + ". Nothing was written.";
}

int RequireTaskData(AUVXFile& in, const ATaskData& d) {
  if (HasTaskData(in, d)) return 1;
  AfxMessageBox(NoDataMessage(in, d), MB_OK | MB_ICONEXCLAMATION);
  return 0;
}
