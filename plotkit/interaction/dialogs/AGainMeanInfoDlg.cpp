/*
 * Shows the averaging plan as a table and writes edits of the last column straight into the
 * caller's list. The dialog hands its list pointer to the table in SetParameters, and the table
 * reads each cell from that list on demand, so the list must outlive both. Row 0 is the header,
 * hence table row r stands for list element r - 1.
 */
#include "interaction/dialogs/AGainMeanInfoDlg.h"

#include <cstdlib>

#include <foundation/Convert.h>
#include <gains/AGainArray.h>
#include <platgui/winapi.h>

#include "interaction/tables/MarkTableDraw.h"

// ---- AGainMeanInfoTbl

void AGainMeanInfoTbl::SetInfo(AArray<AGainMeanInfo>* list) {
  info = list;
  // Column 0 has width 0 and no title; cfEdit is set on the last column alone, which is what lets
  // setCellStr ignore its column argument.
  ATableColumn cols[5] = {{0, cfUnits}, {9, cfUnits}, {9, cfUnits}, {18, cfUnits}, {18, cfUnits | cfEdit}};
  setColumnPar(cols, 5);
  // The row count is taken once here, so call SetInfo again after the list grows or shrinks.
  setRows(list ? list->count() : 0);
  setOptions(optHeaderRow | optVertLines | optHorzLines);
}

CString AGainMeanInfoTbl::hdrCellAsStr(int row, int col, void*) {
  static const char* const kTitles[] = {"", "Src. ID", "Freq. ID", "Min. dT [s]", "Averrage dT [s]"};
  if (row == 0 && col >= 0 && col < 5) return kTitles[col];
  return CString();
}

CString AGainMeanInfoTbl::cellAsStr(int row, int col, void*) {
  if (!info || row < 1 || row > info->count()) return CString();
  const AGainMeanInfo& m = (*info)(row - 1);
  CString s;
  switch (col) {
    case 1: s.Format("%d", (int)m.source); return s;
    case 2: s.Format("%d", (int)m.freqSel); return s;
    case 3: return valToStr(m.minInterval);
    case 4: return valToStr(m.interval);
    default: return s;
  }
}

void AGainMeanInfoTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ABMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row == 0) marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AGainMeanInfoTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ABMarkTable::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

int AGainMeanInfoTbl::setCellStr(int row, int, const CString& text) {
  // atof reads the leading number and gives 0 when there is none: "30 s" stores 30, "abc" stores
  // 0.
  if (info && row >= 1 && row <= info->count()) (*info)(row - 1).interval = std::atof(text);
  return 1;
}

CString AGainMeanInfoTbl::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

void AGainMeanInfoTbl::changeCell(int, int) {}

int AGainMeanInfoTbl::GetMenuID() { return IDR_TABLE_MENU; }

// ---- AGainMeanInfoDlg

void AGainMeanInfoDlg::SetParameters(AArray<AGainMeanInfo>* list, AGainArray* g) {
  info = list;
  gains = g;
  table.SetInfo(list);
}

BOOL AGainMeanInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* kind = GetDlgItem(IDC_KIND)) {
    kind->SendMessage(CB_ADDSTRING, 0, (LPARAM) "Scalar (Ampl & Phase)");
    kind->SendMessage(CB_ADDSTRING, 0, (LPARAM) "Vector (Re. & Im.)");
    kind->SendMessage(CB_SETCURSEL, 0, 0);
  }
  table.UpDateControl("", this, IDC_TABLE, WS_BORDER);
  return TRUE;
}

void AGainMeanInfoDlg::OnOK() { CDialog::OnOK(); }
