// The position index of a visibility file, its "NX" table: runs of records of one source and setup.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"

class AUVXGroup;
class AUVXTable;

struct AUVXPositionItem {
  double start;       // start of the run, seconds
  double duration;    // seconds
  int32_t source;
  int32_t subarray;   // 1 in runs made by the suite
  int32_t first;      // first record, counted from 1
  int32_t last;       // last record, counted from 1
  int32_t freqSel;    // frequency setup
};

static_assert(sizeof(AUVXPositionItem) == 40, "position item size");

class AUVXPosition : public AArray<AUVXPositionItem> {
public:
  AUVXPosition();
  explicit AUVXPosition(const AUVXTable& table);
  AUVXPosition(const AUVXPosition& o) = default;
  AUVXPosition& operator=(const AUVXPosition& o) = default;

  // Reads an "NX" table; 0 and an empty index when its columns do not fit its rows.
  int Init(const AUVXTable& table);

  // Extends the index with record n (from 0) just written; the entry count.
  int CheckUVGroup(const AUVXGroup& group, int n);
  // Adds the time of day of the Julian date to every start.
  void AddStartTime(double jd);
  // The setup of the source's first entry, 1 when it has none.
  int FreqSelForSrc(int source) const;
  // The records of the source.
  int CountForSrc(int source) const;
  // The distinct setups of the source, ascending (a new list the caller deletes, or the
  // given list emptied and filled).
  AArray<int>* GetFreqSels(int source) const;
  AArray<int>& GetFreqSels(int source, AArray<int>& list) const;

  // The "NX" table (the caller deletes it).
  AUVXTable* ToZIDTable() const;

  // The first entry from k on whose run lies within records 1 to records and that keep
  // accepts, or -1; runs outside the records would read the tables as records.
  template <class Keep>
  int NextRun(int k, int records, Keep keep);
  // The records of the entries next visits (next(k): the first entry from k on, or -1), at
  // most INT_MAX.
  template <class Next>
  int CountRuns(Next next) const;
};

template <class Keep>
int AUVXPosition::NextRun(int k, int records, Keep keep) {
  for (; k < count(); ++k) {
    AUVXPositionItem& e = (*this)(k);
    if (e.first < 1 || e.last < e.first || e.last > records) continue;
    if (keep(e)) return k;
  }
  return -1;
}

template <class Next>
int AUVXPosition::CountRuns(Next next) const {
  long long n = 0;
  for (int k = next(0); k >= 0; k = next(k + 1))
    n += (long long)(*this)(k).last - (*this)(k).first + 1;
  return n > 0x7fffffffLL ? 0x7fffffff : (int)n;
}
