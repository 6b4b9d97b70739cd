// The cross-spectrum table: the row number, the x values under the x name, and one column per panel.
#pragma once
#include <vector>

#include "results/ACRBaseTable.h"

class ACRFQTable : public ACRBaseTable {
public:
  // x name "Delay [µsec]" or "Frequency [KHz]"; values[p] holds panel p's value at each x.
  void SetParameters(const std::vector<float>& x, const CString& xName, const std::vector<CString>& panels,
                     const std::vector<std::vector<float>>& values);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;

private:
  std::vector<float> x_;
  CString xName_;
  std::vector<CString> panels_;
  std::vector<std::vector<float>> values_;
};
