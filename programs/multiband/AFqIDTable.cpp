/*
 * Shows the setups of several files as one flat list of markable rows, on top of two arrays that
 * belong to the main dialog. Table row 1 is the first body row, so the methods here pass row - 1
 * to RowToItem, which finds the file and the bit behind it. Clicks and the mark commands write
 * straight into the dialog's bits and then call Changed, which has the dialog recompute its
 * ranges. SetData has to be called again whenever a file is added or removed, because the row
 * count is taken there.
 */
#include "AFqIDTable.h"

#include <algorithm>

#include <interaction/tables/MarkTableDraw.h>

#include "CMultibandDlg.h"

void AFqIDTable::SetData(AObjArray<AUVXFqTbl>* t, AObjArray<ABitArray>* s) {
  tables = t;
  selections = s;
  ATableColumn cols[2] = {{0, cfUnits}, {10, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(BodyRows());
  setOpt(optVertLines | optHorzLines | optMultiSelect, 1);
  ASelectRect sel;
  sel.anchorRow = sel.endRow = 1;
  sel.anchorCol = sel.endCol = 1;
  SetSelectRect(sel);
  // The main dialog calls this once before the control has a window; there is nothing to rebuild
  // until then.
  if (m_hWnd) ReConstruct(sel);
}

int AFqIDTable::BodyRows() const {
  int n = 0;
  if (selections)
    for (int f = 0; f < selections->count(); ++f) n += std::max((*selections)(f).count(), 0);
  return n;
}

// Walks the files and takes each one's bit count off index until it falls inside a file. With
// files of 2 and 3 setups, index 3 becomes 3 - 2 = 1, which is setup 1 of file 1. When it returns
// 0, file and setup are left as they were.
int AFqIDTable::RowToItem(int index, int& file, int& setup) const {
  if (!selections || index < 0) return 0;
  for (int f = 0; f < selections->count(); ++f) {
    const int bits = std::max((*selections)(f).count(), 0);
    if (index < bits) {
      file = f;
      setup = index;
      return 1;
    }
    index -= bits;
  }
  return 0;
}

CString AFqIDTable::hdrCellAsStr(int, int, void*) { return ""; }

CString AFqIDTable::cellAsStr(int row, int, void* spare) {
  int f = 0, s = 0;
  if (!RowToItem(row - 1, f, s)) return "";
  CString text;
  text.Format("File %d,  ", f + 1);
  const int id = tables && f < tables->count() ? (*tables)(f).GetFreqSelID(s) : 0;
  text.AppendFormat("Fq. ID %d", id);
  // A caller that passes spare gets the row's mark through it, as an int of 1 or 0.
  if (spare) *static_cast<int*>(spare) = (*selections)(f)(s) ? 1 : 0;
  return text;
}

void AFqIDTable::changeCell(int row, int) {
  if (rowCount == 1) return;
  int f = 0, s = 0;
  if (!RowToItem(row - 1, f, s)) return;
  ABitArray& bits = (*selections)(f);
  bits(s, bits(s) ? 0 : 1);
  RepaintToggled();
  Changed();
}

void AFqIDTable::Changed() {
  // Under a parent of another class the marks still change, but nothing is recomputed.
  if (auto* dlg = dynamic_cast<CMultibandDlg*>(GetParent())) dlg->UpdateRanges();
}

void AFqIDTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AFqIDTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row < 1 || row > rowCount) return;
  DrawMarkedCell(dc, rect, row, col, rowCount == 1, 4, 1, 24);
}

int AFqIDTable::cmMark(int mark) {
  if (rowCount < 2) return 0;
  ASelectRect s = NormalSelection();
  // The selection may reach into the header or past the end, so it is clipped to the body rows 1
  // to rowCount.
  for (int r = std::max(s.anchorRow, 1); r <= std::min(s.endRow, rowCount); ++r) {
    int f = 0, k = 0;
    if (RowToItem(r - 1, f, k)) (*selections)(f)(k, mark ? 1 : 0);
  }
  InvalidateSelect();
  Changed();
  return 1;
}

int AFqIDTable::cmMarkAll(int mark) {
  if (rowCount < 2 || !selections) return 0;
  for (int f = 0; f < selections->count(); ++f)
    for (int k = 0; k < (*selections)(f).count(); ++k) (*selections)(f)(k, mark ? 1 : 0);
  if (m_hWnd) Invalidate(FALSE);
  Changed();
  return 1;
}
