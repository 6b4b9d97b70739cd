/*
 * Keeps copies of one x vector and its values per panel and hands them out as cell texts;
 * SetParameters must run first, since it also sizes the grid.
 */
#include "results/ACRFQTable.h"

#include <foundation/Convert.h>

void ACRFQTable::SetParameters(const std::vector<float>& x, const CString& xName, const std::vector<CString>& panels,
                               const std::vector<std::vector<float>>& values) {
  x_ = x;
  xName_ = xName;
  panels_ = panels;
  values_ = values;
  std::vector<ATableColumn> cols{{40, cfQuarterUnits}, {70, cfQuarterUnits}};
  for (size_t p = 0; p < panels_.size(); ++p) cols.push_back({70, cfQuarterUnits});
  layout(cols.data(), (int)cols.size(), (int)x_.size(), 15);
}

CString ACRFQTable::hdrCellAsStr(int row, int col, void*) {
  if (row > 0) {
    CString s;
    s.Format("%d", row);
    return s;
  }
  if (col == 1) return xName_;
  return col >= 2 && (size_t)(col - 2) < panels_.size() ? panels_[(size_t)(col - 2)] : CString();
}

// Row 1 shows x_[0] and column 2 shows panel 0, so row 3, column 4 reads values_[2][2]. A panel
// with fewer values than x_ leaves its lower cells blank.
CString ACRFQTable::cellAsStr(int row, int col, void*) {
  const size_t r = (size_t)(row - 1);
  if (row < 1 || r >= x_.size()) return CString();
  if (col == 1) return valToStr(x_[r]);
  const size_t p = (size_t)(col - 2);
  if (col < 2 || p >= values_.size() || r >= values_[p].size()) return CString();
  return valToStr(values_[p][r]);
}
