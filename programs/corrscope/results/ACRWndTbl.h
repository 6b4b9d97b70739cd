// The table of a correlation-result rectangle: per IF with points, its times and values side by side.
#pragma once
#include <vector>

#include "results/ACRBaseTable.h"

class ACRWndTbl : public ACRBaseTable {
public:
  enum { tfHMS = 0, tfSeconds = 1, tfDays = 2 };
  // times[i] and values[i] are IF IFs[i]'s points; kindName heads the value columns.
  void SetParameters(const std::vector<std::vector<float>>& times, const std::vector<std::vector<float>>& values,
                     const std::vector<int>& IFs, const CString& kindName);
  void SetTimeFormat(int format) { timeFormat = format; }
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;

  int timeFormat = tfHMS;

private:
  struct Column {
    std::vector<float> t, v;
    int IF;
  };
  std::vector<Column> cols_;  // the IFs with points
  CString kind_;
};
