/*
 * Shows a scratch file as text without holding its records in memory. SetParameters opens the file
 * and fixes the row count, and the file then stays open in the member. Drawing a cell asks
 * cellAsStr for its text, which reads that row's record from disk through Record.
 */
#include "page1/AMUVWTable.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <platgui/CDC.h>

int AMUVWTable::SetParameters(const CString& path) {
  records = 0;
  AMUVScratchHeader h{};
  if (file.Open(path, 0x8000) && file.ReadL(&h, sizeof h) && h.h.count > 0) {
    // The count cannot claim more records than the file holds.
    const int64_t fit = (file.GetFileSize() - (int64_t)sizeof h) / (int64_t)sizeof(AMUVScratchRecord);
    // Division drops an incomplete last record, and the smaller count wins: 1000 claimed with 600
    // stored gives 600 rows.
    records = (int)std::min<int64_t>(h.h.count, fit < 0 ? 0 : fit);
  }
  ATableColumn cols[7] = {{0, cfUnits},  {14, cfUnits}, {10, cfUnits}, {21, cfUnits},
                          {21, cfUnits}, {21, cfUnits}, {21, cfUnits}};
  setColumnPar(cols, 7);
  setRows(records);
  setOptions(4111);
  selection = ASelectRect{1, 1, 1, 1};
  return records > 0 || h.h.count == 0 ? 1 : 0;
}

// Rows count from 1 because row 0 is the header, so row 1 lies directly behind the file header.
// Each call seeks first, so rows may be asked for in any order.
bool AMUVWTable::Record(int r, AMUVScratchRecord& rec) {
  if (r < 1 || r > records) return false;
  return file.Seek((int64_t)sizeof(AMUVScratchHeader) + (int64_t)(r - 1) * (int64_t)sizeof rec) &&
         file.ReadL(&rec, sizeof rec);
}

CString AMUVWTable::hdrCellAsStr(int row, int col, void*) {
  static const char* const names[] = {"", "Time", "Baseline", "Projection [ED]", "U [km]", "V [km]", "W [km]"};
  return row == 0 && col >= 0 && col <= 6 ? CString(names[col]) : CString();
}

CString AMUVWTable::cellAsStr(int row, int col, void*) {
  AMUVScratchRecord r{};
  if (!Record(row, r)) return CString();
  CString s;
  const float u = r.u, v = r.v, w = r.w;
  switch (col) {
    case 1: return dateTimeToStr(r.t, 0);
    case 2: s.Format("%d-%d", (int)r.ant1, (int)r.ant2); return s;
    case 3: s.Format("%.5f", (double)std::sqrt(u * u + v * v) * 23.502077453747255); return s;
    // U, V and W share one factor to kilometres: a stored 0.01 shows as about 2997.9.
    case 4: return valToStr((float)(u * 299792.5f));
    case 5: return valToStr((float)(v * 299792.5f));
    case 6: return valToStr((float)(w * 299792.5f));
    default: return CString();
  }
}

void AMUVWTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMUVWTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
