// A markable channel grid over one setup of a frequency table.
#pragma once
#include <cstdint>

#include "interaction/tables/ABMarkFreqTable.h"

class AUVXFqTbl;

class AMarkFqTable : public ABMarkFreqTable {
public:
  // setup: the index of the setup within the table.
  void SetParameters(AUVXFqTbl* table, int setup, ABitArray* marks);
  double GetFreq(int channel, int IF) override;

protected:
  int32_t freqSel = 0;
  AUVXFqTbl* fqTbl = nullptr;
};
