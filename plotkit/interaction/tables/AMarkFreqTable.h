// A markable channel grid over the frequencies of one setup (AUVXFreqs, borrowed; a reader's list stays the
// reader's).
#pragma once
#include "interaction/tables/ABMarkFreqTable.h"

class AUVXFreqs;

class AMarkFreqTable : public ABMarkFreqTable {
public:
  void SetParameters(AUVXFreqs* freqs, ABitArray* marks);
  double GetFreq(int channel, int IF) override;

protected:
  AUVXFreqs* freqs = nullptr;
};
