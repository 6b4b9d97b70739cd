/*
 * Shows a list of observation times as table text made on demand: the table keeps a pointer to the
 * dialog's list and formats a cell when it is drawn. The caller fills the list first, because the
 * row count is taken once, when the dialog opens.
 */
#include "views/ZorFFTimesDlg.h"

#include <bit>

#include <foundation/Convert.h>
#include <interaction/tables/MarkTableDraw.h>

#include "res/resource.h"

ZorFFTimesTbl::ZorFFTimesTbl() {
  ATableColumn cols[6] = {{24, cfQuarterUnits}, {56, cfQuarterUnits}, {40, cfQuarterUnits},
                          {36, cfQuarterUnits}, {52, cfQuarterUnits}, {44, cfQuarterUnits | cfStretch}};
  setColumnPar(cols, 6);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

void ZorFFTimesTbl::SetTimes(const ZorFFUVXTimes* times) {
  times_ = times;
  // The count is not followed later: after the list changes, SetTimes must be called again.
  setRows(times ? times->count() : 0);
}

CString ZorFFTimesTbl::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) {
    static const char* const kTitles[] = {"", "Time [s]", "Source ID", "Freq. ID", "Positions", "Telescopes"};
    return col >= 0 && col <= 5 ? kTitles[col] : "";
  }
  return col == 0 ? toStr(row, "%d ") : CString();
}

CString ZorFFTimesTbl::cellAsStr(int row, int col, void*) {
  if (!times_ || row < 1 || row > times_->count()) return CString();
  // Table row 0 is the header, so row 1 shows entry 0.
  const ZorFFUVXTimesItem& t = (*times_)(row - 1);
  switch (col) {
    case 1: return valToStr(t.time);
    case 2: return toStr((int)t.source, "%d");
    case 3: return toStr((int)t.fqId, "%d");
    // First 12 and last 40 show as "12-40".
    case 4: return toStr((int)t.first, "%d") + "-" + toStr((int)t.last, "%d");
    // Each set bit of the mask counts as one telescope: 0b1011 shows 3.
    case 5: return toStr(std::popcount(t.mask), "%d");
    default: return CString();
  }
}

void ZorFFTimesTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void ZorFFTimesTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

ZorFFTimesDlg::ZorFFTimesDlg(CWnd* parent) : CDialog(IDD_TIMES, parent) {}

BOOL ZorFFTimesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetTimes(&times);
  table.UpDateControl("", this, IDC_TIMES_TABLE, WS_CHILD | WS_BORDER | WS_VISIBLE);
  return TRUE;
}
