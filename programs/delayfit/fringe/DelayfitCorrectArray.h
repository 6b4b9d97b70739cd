// Solution records of the fringe search: one per interval (global) or per baseline and interval.
#pragma once
#include <foundation/AArray.h>

#include "DelayfitCorrectItem.h"

// Items (mix, IF, antenna) at antenna + (mix + IF x B) x C; every value NaN at construction.
class DelayfitCorrectItemArray : public AArray<DelayfitCorrectItem> {
public:
  DelayfitCorrectItemArray(int A, int B, int C);
  DelayfitCorrectItemArray(const DelayfitCorrectItemArray& o);
  // The fields of o with B combinations (or hand slots), every item NaN.
  DelayfitCorrectItemArray(const DelayfitCorrectItemArray& o, int B);
  DelayfitCorrectItemArray& operator=(const DelayfitCorrectItemArray&) = delete;

  int Index(int mix, int IF, int antenna) const { return antenna + (mix + IF * B) * C; }
  DelayfitCorrectItem& Item(int mix, int IF, int antenna) { return (*this)(Index(mix, IF, antenna)); }
  const DelayfitCorrectItem& Item(int mix, int IF, int antenna) const { return (*this)(Index(mix, IF, antenna)); }
  // Whether the dimensions hold the values (false when the storage could not be had).
  bool IsValid() const { return count() == A * B * C && refFreq.count() == A && freqStep.count() == A; }

  int source = 0;
  int setup = 0;
  int reference = 0;
  double start = 1e38;
  double end = -1e38;
  int baseline = 0;
  int B;
  int A;
  int C;
  AArray<double> refFreq;
  AArray<double> freqStep;
};

class DelayfitCorrectArray : public APtrArray<DelayfitCorrectItemArray*> {
public:
  DelayfitCorrectArray() : APtrArray<DelayfitCorrectItemArray*>(0, 0, 64) {}
  // The first record of the source and setup whose start <= time < end; null when none.
  DelayfitCorrectItemArray* Find(int source, int setup, double time) const;
};
