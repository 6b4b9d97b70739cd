/*
 * Derives a time range and step for a source and setup from a data file, and keeps the record in
 * binary files or INI entries. Loading narrows the NX table to the runs that lie in the file,
 * reads the times of the lowest and highest record and widens them by half a step. The step comes
 * from the header or, failing that, from stepOfRuns. Fields are assigned only at the end, so a
 * failed load leaves them unchanged.
 */
#include "interaction/dialogs/AUVXTIntervalPM.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <platcore/CWinApp.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXTable.h>

// Load and Store move the struct as raw bytes, so these offsets are the file layout; moving a
// field would make stored records unreadable.
static_assert(offsetof(AUVXTIntervalPM, TSI) == 0 && offsetof(AUVXTIntervalPM, TEI) == 8 &&
              offsetof(AUVXTIntervalPM, TDI) == 16 && offsetof(AUVXTIntervalPM, TS) == 24 &&
              offsetof(AUVXTIntervalPM, TE) == 32 && offsetof(AUVXTIntervalPM, TD) == 40 &&
              offsetof(AUVXTIntervalPM, AT) == 48);

namespace {

// For a positive value, rounds to four decimals: 1.23456 becomes 12346.1, then 12346, then 1.2346.
double round4(double x) {
  const double v = x * 10000 + 0.5;
  return (v >= 0 ? std::floor(v) : std::ceil(v)) / 10000;
}

// A header step that is set: not 0, not the "none" value 1e38.
bool usableStep(double s) { return std::isfinite(s) && s > 0 && s < 1e37; }

// The smallest forward step between successive records of the runs; 0 when there is none.
double stepOfRuns(AUVXFile& file, const AUVXPosition& runs) {
  double best = 0;
  AUVXGroup g;
  for (int k = 0; k < runs.count(); ++k) {
    const AUVXPositionItem& e = runs(k);
    double previous = 0;
    for (int n = e.first; n <= e.last; ++n) {
      // Runs count records from 1, SeekUVGroup from 0. A failed read ends the search with the best
      // step so far.
      if (!file.SeekUVGroup(n - 1) || !g.load(file)) return best;
      const double t = g.uvTime(), d = t - previous;
      // The first record of a run only sets previous, so gaps between runs do not count. Times 0,
      // 10, 10, 15 give 5.
      if (n > e.first && d > 0 && (best == 0 || d < best)) best = d;
      previous = t;
    }
  }
  return best;
}

// The order must match the values arrays in LoadFromINI and StoreToINI, with AT last at index 6.
const char* const kKeys[] = {"TI TSI%d", "TI TEI%d", "TI TDI%d", "TI TS%d", "TI TE%d", "TI TD%d", "TI AT%d"};

CString key(int k, int index) {
  CString s;
  s.Format(kKeys[k], index);
  return s;
}

}  // namespace

AUVXTIntervalPM::AUVXTIntervalPM(AUVXFile& file, int source, int freqId) {
  Load(file, source, freqId);
  AT = 1;
}

int AUVXTIntervalPM::Load(AUVXFile& file, int source, int freqId) {
  AUVXHeader header;
  if (!header.load(file)) return 0;
  std::unique_ptr<AUVXTable> nx(file.GetTable("NX"));
  if (!nx) return 0;
  AUVXPosition index(*nx);
  // The runs of the source and setup that lie in the file.
  AUVXPosition runs;
  const int records = file.count();
  int first = INT_MAX, last = 0;
  for (int k = 0; k < index.count(); ++k) {
    AUVXPositionItem e = index(k);
    // A source or freqId of 0 or less accepts every entry.
    if ((source > 0 && e.source != source) || (freqId > 0 && e.freqSel != freqId)) continue;
    // With 100 records, a run from 90 to 120 is cut to 90 to 100, and one starting at 101 is
    // dropped.
    if (e.first < 1 || e.first > records || e.last < e.first) continue;
    e.last = std::min(e.last, records);
    runs.Add(e);
    first = std::min(first, e.first);
    last = std::max(last, e.last);
  }
  if (runs.count() == 0) return 0;

  AUVXGroup g;
  if (!file.SeekUVGroup(first - 1) || !g.load(file)) return 0;
  const double t0 = g.uvTime();
  if (!file.SeekUVGroup(last - 1) || !g.load(file)) return 0;
  const double t1 = g.uvTime();
  const double span = usableStep(header.minTimeStep) ? header.minTimeStep : stepOfRuns(file, runs);

  // Records at 100 and 200 with a step of 10 give the range 95 to 205.
  TSI = TS = round4(t0 - span / 2);
  TEI = TE = round4(t1 + span / 2);
  TDI = TD = span;
  return 1;
}

int AUVXTIntervalPM::Load(AFile& file) {
  AUVXTIntervalPM r;
  // Read into a local record, so a short read does not leave this one half overwritten.
  if (!file.ReadL(&r, (int64_t)sizeof r)) return 0;
  r.pad = 0;
  *this = r;
  return 1;
}

int AUVXTIntervalPM::Store(AFile& file) const {
  AUVXTIntervalPM r = *this;
  r.pad = 0;
  return file.WriteL(&r, (int64_t)sizeof r);
}

void AUVXTIntervalPM::LoadFromINI(CWinApp* app, const char* section, int index) {
  if (!app) return;
  double* values[] = {&TSI, &TEI, &TDI, &TS, &TE, &TD};
  // A missing entry reads as 0.
  for (int k = 0; k < 6; ++k) *values[k] = std::atof(app->GetProfileString(section, key(k, index), "0"));
  AT = (int32_t)app->GetProfileInt(section, key(6, index), 0);
}

int AUVXTIntervalPM::StoreToINI(CWinApp* app, const char* section, int index) const {
  if (!app) return 0;
  const double values[] = {TSI, TEI, TDI, TS, TE, TD};
  int ok = 1;
  // A failed write makes the result 0, but the remaining entries are still written.
  for (int k = 0; k < 6; ++k) ok &= app->WriteProfileString(section, key(k, index), valToStr(values[k])) ? 1 : 0;
  ok &= app->WriteProfileInt(section, key(6, index), AT) ? 1 : 0;
  return ok;
}
