// The import's source list: per source of a UV-FITS file its records, sampling, selection and time-table use.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"

class AFITS;
class AUVXPosition;
class AUVXSources;

struct AFSourceItem {
  int32_t number;        // the SOURCE value of the groups
  char name[20];         // trailing blanks removed, terminated
  int32_t records;       // random groups of the source
  int32_t firstSample;   // 1-based
  int32_t lastSample;
  int32_t step;
  double RA;             // seconds of time
  double DEC;            // seconds of arc
  int32_t freqSel;       // setup of the first index entry (1 when unknown)
  int32_t selected;
  int32_t counter;       // records met during a conversion
  int32_t timeEntries;   // entries in the time table; -1 while there is none
  int32_t timeSampling;  // 1: filtered by the time table instead of by sampling

  void SetName(const char* text);
  // The record k (1-based, counted among the source's records) is kept by the sampling.
  int Samples(int k) const { return k >= firstSample && k <= lastSample && step > 0 && (k - firstSample) % step == 0; }
};

class AFSrcSelect : public AArray<AFSourceItem> {
public:
  AFSrcSelect() : AArray<AFSourceItem>(0, 0, 256) {}
  // One source numbered 1 from the primary header (a file without "SU" table).
  explicit AFSrcSelect(AFITS& fits);
  // The same, counted through the index (groups that name their source).
  AFSrcSelect(AFITS& fits, const AUVXPosition& index);
  // One entry per source of the table, counted through the index.
  AFSrcSelect(const AUVXSources& sources, const AUVXPosition& index);

  // Index of the source by binary search over the list's order, or -1.
  int Find(int number) const;
  // The entry of a selected source, or null.
  AFSourceItem* Selected(int number);
  int SelectedCount() const;
  void ResetCounters();
  void SelectAll(int on);
};
