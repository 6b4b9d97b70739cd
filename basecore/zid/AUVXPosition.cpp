/*
 * Keeps the list of record runs, each with one source and one setup, and converts it to and from
 * the "NX" table. While records are written, CheckUVGroup grows the list; for existing files Init
 * reads it. The table holds the middle of a run in days, the entries its start in seconds, so Init
 * and ToZIDTable must stay exact opposites.
 */
#include "zid/AUVXPosition.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "zid/AUVXGroup.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"
#include "zid/ZIDLayout.h"

static_assert(offsetof(AUVXPositionItem, source) == 16);
static_assert(offsetof(AUVXPositionItem, freqSel) == 32);
// Init clears entries with memset, which needs a trivially copyable type.
static_assert(std::is_trivially_copyable_v<AUVXPositionItem>);

AUVXPosition::AUVXPosition() : AArray<AUVXPositionItem>(0, 0, 256) {}

AUVXPosition::AUVXPosition(const AUVXTable& table) : AArray<AUVXPositionItem>(0, 0, 256) { Init(table); }

int AUVXPosition::Init(const AUVXTable& table) {
  zid::TableColumns cols(table);
  return zid::ReadRows(*this, cols, [&](int r) {
    AUVXPositionItem e;
    std::memset((void*)&e, 0, sizeof(e));
    double time = 0, interval = 0;
    for (int c = 0; c < cols.columns(); ++c) {
      double v = cols.number(r, c);
      // Tested before "TIME", because the longer title begins with the same word.
      if (cols.has(c, "TIME INTERVAL")) interval = v;
      else if (cols.has(c, "TIME")) time = v;
      else if (cols.has(c, "SOURCE ID")) e.source = zid::RoundID(v);
      else if (cols.has(c, "START")) e.first = zid::RoundID(v);
      else if (cols.has(c, "END")) e.last = zid::RoundID(v);
      else if (cols.has(c, "FREQ")) e.freqSel = zid::RoundID(v);
      else if (cols.has(c, "SUBARRAY")) e.subarray = zid::RoundID(v);
    }
    // A middle of 0.5 days and an interval of 0.25 give a start of 0.375 days, or 32400 s, and a
    // duration of 21600 s.
    e.start = (time - interval / 2) * 86400.0;
    e.duration = interval * 86400.0;
    return e;
  });
}

// Compares with the last entry only, so records must come in file order. Sources A, A, B, A give
// three runs: 1 to 2, 3 to 3 and 4 to 4.
int AUVXPosition::CheckUVGroup(const AUVXGroup& g, int n) {
  int source = g.sourceNo(), setup = g.freqSel();
  double time = g.uvTime();
  if (count() > 0) {
    AUVXPositionItem& e = (*this)(count() - 1);
    if (e.source == source && e.freqSel == setup) {
      e.last = n + 1;
      double d = time - e.start;
      if (d < 0) e.duration += -d;
      else if (d > e.duration) e.duration = d;
      return count();
    }
  }
  AUVXPositionItem e;
  e.start = time;
  e.duration = 0;
  e.source = source;
  e.subarray = 1;
  e.first = e.last = n + 1;
  e.freqSel = setup;
  Add(e);
  return count();
}

// Julian days begin at noon, so a fraction of 0.5 is midnight: 0.75 adds 21600 s and 0.25 adds
// 64800 s. Each call adds again, so call it once per index.
void AUVXPosition::AddStartTime(double jd) {
  double f = jd - std::floor(jd);
  double tod = f >= 0.5 ? (f - 0.5) * 86400.0 : (f + 0.5) * 86400.0;
  for (int k = 0; k < count(); ++k) (*this)(k).start += tod;
}

int AUVXPosition::FreqSelForSrc(int source) const {
  for (int k = 0; k < count(); ++k)
    if ((*this)(k).source == source) return (*this)(k).freqSel;
  return 1;
}

int AUVXPosition::CountForSrc(int source) const {
  long long n = 0;
  for (int k = 0; k < count(); ++k)
    if ((*this)(k).source == source) n += (long long)(*this)(k).last - (*this)(k).first + 1;
  // The sum is kept in 64 bits and limited to the int range; runs with reversed bounds cannot push
  // the result below 0.
  return n > 0x7fffffffLL ? 0x7fffffff : (n < 0 ? 0 : (int)n);
}

AArray<int>& AUVXPosition::GetFreqSels(int source, AArray<int>& list) const {
  list.Free();
  for (int k = 0; k < count(); ++k) {
    if ((*this)(k).source != source) continue;
    int id = (*this)(k).freqSel;
    // Finds the sorted place of the setup: 3, 1, 3 gives first 3, then 1, 3, and the last 3 is
    // skipped as present.
    int at = 0;
    while (at < list.count() && list(at) < id) ++at;
    if (at < list.count() && list(at) == id) continue;
    list.InsertAt(at, id);
  }
  return list;
}

AArray<int>* AUVXPosition::GetFreqSels(int source) const {
  AArray<int>* list = new AArray<int>(0, 0, 256);
  GetFreqSels(source, *list);
  return list;
}

AUVXTable* AUVXPosition::ToZIDTable() const {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("NX", count() < 2) | zid::kBinTable);
  t = zid::LayOutTable(t,
                       {{"TIME", "DAYS", "1E"},
                        {"TIME INTERVAL", "DAYS", "1E"},
                        {"SOURCE ID", "        ", "1J"},
                        {"SUBARRAY", "        ", "1J"},
                        {"START VIS", "        ", "1J"},
                        {"END VIS", "        ", "1J"},
                        {"FREQ ID", "        ", "1J"}},
                       count());
  if (!t) return nullptr;
  for (int k = 0; k < count(); ++k) {
    const AUVXPositionItem& e = (*this)(k);
    // Half the duration is added to reach the middle: 172800 is two days in seconds. The casts
    // round the times to single precision, as the 1E format holds them.
    t->SetNumber(k, 0, 0, (float)(e.start / 86400.0 + e.duration / 172800.0));
    t->SetNumber(k, 1, 0, (float)(e.duration / 86400.0));
    // The column numbers follow the order of the list given to LayOutTable.
    t->SetNumber(k, 2, 0, e.source);
    t->SetNumber(k, 3, 0, e.subarray);
    t->SetNumber(k, 4, 0, e.first);
    t->SetNumber(k, 5, 0, e.last);
    t->SetNumber(k, 6, 0, e.freqSel);
  }
  return t;
}
