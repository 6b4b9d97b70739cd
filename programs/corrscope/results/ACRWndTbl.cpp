/*
 * Turns parallel lists of times and values per IF into pairs of table columns. SetParameters drops
 * the IFs without points and sizes the grid to the longest column. The cell methods look their
 * texts up by row and column and format times by timeFormat at each call, so a change of format
 * needs only a repaint.
 */
#include "results/ACRWndTbl.h"

#include <algorithm>

#include <foundation/Convert.h>

void ACRWndTbl::SetParameters(const std::vector<std::vector<float>>& times,
                              const std::vector<std::vector<float>>& values, const std::vector<int>& IFs,
                              const CString& kindName) {
  cols_.clear();
  kind_ = kindName;
  size_t longest = 0;
  for (size_t i = 0; i < times.size() && i < values.size() && i < IFs.size(); ++i) {
    // The shorter list sets the length, so t and v of a Column are equally long and cellAsStr
    // needs to check only t.
    const size_t n = std::min(times[i].size(), values[i].size());
    if (n == 0) continue;
    cols_.push_back({std::vector<float>(times[i].begin(), times[i].begin() + (long)n),
                     std::vector<float>(values[i].begin(), values[i].begin() + (long)n), IFs[i]});
    longest = std::max(longest, n);
  }
  std::vector<ATableColumn> c{{25, cfQuarterUnits}};
  for (size_t i = 0; i < 2 * cols_.size(); ++i) c.push_back({60, cfQuarterUnits});
  layout(c.data(), (int)c.size(), (int)longest, 4111);
}

CString ACRWndTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row > 0) {
    s.Format("%d", row);
    return s;
  }
  const size_t k = (size_t)(col - 1) / 2;
  if (col < 1 || k >= cols_.size()) return s;
  if (col % 2 == 1)
    s.Format(" Time (IF%d)", cols_[k].IF + 1);
  else
    s.Format("%s (IF%d)", kind_.GetString(), cols_[k].IF + 1);
  return s;
}

CString ACRWndTbl::cellAsStr(int row, int col, void*) {
  // Columns 1 and 2 give k = 0, columns 3 and 4 give k = 1; odd columns are times, even ones
  // values.
  const size_t k = (size_t)(col - 1) / 2, r = (size_t)(row - 1);
  if (row < 1 || col < 1 || k >= cols_.size() || r >= cols_[k].t.size()) return CString();
  if (col % 2 == 0) return nValToStr(cols_[k].v[r], 4);
  const double t = cols_[k].t[r];
  switch (timeFormat) {
    case tfSeconds: return nValToStr(t, 4);
    case tfDays: return nValToStr(t / 86400, 8);
    default: return timeToStr(t, 1);
  }
}
