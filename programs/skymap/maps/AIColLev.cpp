/*
 * Drives the dialog that sets up two map items, one drawn as colour and the other as contours. The
 * table writes its edits straight into the shared parameter block: typed file names go through
 * setCellStr, browsed ones through changeCell. Choices from popup menus take a longer way:
 * changeCell opens the menu with the table as owner, the command comes back to OnCommand, and
 * ApplyCommand changes the item on the selected row. SetParameters has to come first, because
 * without a parameter block the cells stay empty and commands are passed on.
 */
#include "maps/AIColLev.h"

#include <colour/AColorMenu.h>
#include <colour/APalette.h>
#include <foundation/Convert.h>
#include <platgui/CFileDialog.h>
#include <platgui/CMenu.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include <algorithm>

namespace {

// The drop-down mark at the right edge of a cell.
void drawArrow(CDC& dc, const CRect& cell) {
  const int cx = cell.right - 8, cy = (cell.top + cell.bottom) / 2;
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  // Four lines shrink by a pixel at each end, and LineTo leaves out its end point, so the widths
  // are 7, 5, 3 and 1 pixels: a triangle pointing down.
  for (int k = 0; k < 4; ++k) {
    dc.MoveTo(cx - 3 + k, cy - 2 + k);
    dc.LineTo(cx + 4 - k, cy - 2 + k);
  }
  // The pen must leave the device context before its destructor deletes it.
  dc.SelectObject(old);
}

}  // namespace

AIColLevTbl::AIColLevTbl() {
  ATableColumn cols[] = {{0, 0}, {40, cfUnits | cfEdit}, {4, cfUnits}, {14, cfUnits}, {20, cfUnits}};
  setColumnPar(cols, 5);
  setRows(2);
  setOptions(4103);
  AArray<DWORD> colors;
  GetGlobalPaletteColors(226, 235, colors);
  for (int i = 0; i < colors.count(); ++i) workColors.Add(colors(i));
}

void AIColLevTbl::SetParameters(AIColLevParam* p) { par = p; }

// Table rows 1 and 2 stand for items 0 and 1. The header row, or a table without parameters, gives
// null, so callers have to test the result.
AIColLevItem* AIColLevTbl::CurrentItem() {
  const int row = selection.anchorRow;
  return par && row >= 1 && row <= 2 ? &par->items[row - 1] : nullptr;
}

CString AIColLevTbl::hdrCellAsStr(int row, int col, void*) {
  static const char* const names[] = {"", "Map file name", "...", "Graph type", "Color"};
  if (row == 0 && col >= 1 && col <= 4) return names[col];
  return CString();
}

CString AIColLevTbl::cellAsStr(int row, int col, void*) {
  if (!par || row < 1 || row > 2) return CString();
  const AIColLevItem& it = par->items[row - 1];
  switch (col) {
    case colFile: return it.file;
    case colBrowse: return "...";
    case colGraphType: return it.graphType == 0 ? "Color" : "Contour";
    case colColor:
      if (it.graphType == 0) return it.grey ? "Grey scale map" : "Color map";
      return toStr(it.contourColor, "%d:");
  }
  return CString();
}

int AIColLevTbl::setCellStr(int row, int col, const CString& text) {
  if (!par || row < 1 || row > 2 || col != colFile) return 0;
  par->items[row - 1].file = text;
  return 1;
}

// A menu command acts on the selected row through CurrentItem, not on the row given here, so the
// two must agree when a menu opens.
void AIColLevTbl::changeCell(int row, int col) {
  if (!par || row < 1 || row > 2) return;
  AIColLevItem& it = par->items[row - 1];
  const CRect cell = cellRect(row, col);
  // Popup menus take screen coordinates, hence the conversion; the menu hangs from the cell's
  // lower left corner.
  CPoint corner(cell.left, cell.bottom);
  ClientToScreen(&corner);
  if (col == colBrowse) {
    CFileDialog dlg(TRUE, "*.exm", it.file, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Qel map files (*.AMAP, *.EXM)|*.amap;*.exm|All files (*.*)|*.*||", this);
    if (dlg.DoModal() == IDOK) it.file = dlg.GetPathName();
  } else if (col == colGraphType || (col == colColor && it.graphType == 0)) {
    CMenu menu;
    if (menu.LoadMenu(col == colGraphType ? IDR_AI_GRAPH_TYPE_MENU : IDR_AI_COLOR_KIND_MENU))
      if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, this);
  } else if (col == colColor) {
    // The width follows the cell but never drops below 20: a cell of 100 gives 80, one of 30 gives
    // 20.
    AColorMenu menu(&workColors, std::max(20, (int)cell.Width() - 20));
    if (menu.Create()) menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, this);
  }
  if (m_hWnd) Invalidate(FALSE);
}

int AIColLevTbl::ApplyCommand(UINT id) {
  AIColLevItem* it = CurrentItem();
  if (!it) return 0;
  AIColLevItem& other = par->items[it == &par->items[0] ? 1 : 0];
  if (id == ID_AI_ITEM_COLOR || id == ID_AI_ITEM_CONTOUR) {
    it->graphType = id == ID_AI_ITEM_COLOR ? 0 : 1;
    // One item is always the opposite of the other after a choice: making row 1 a contour turns
    // row 2 into colour.
    other.graphType = 1 - it->graphType;
  } else if (id == ID_AI_ITEM_COLOR_MAP || id == ID_AI_ITEM_GREY_MAP) {
    it->grey = id == ID_AI_ITEM_GREY_MAP ? 1 : 0;
  } else if (id >= ID_AI_WORK_COLOR_FIRST && id < ID_AI_WORK_COLOR_FIRST + 10) {
    // The stored value is an index into workColors, not a colour: the fourth menu entry stores 3.
    it->contourColor = (int)(id - ID_AI_WORK_COLOR_FIRST);
  } else {
    return 0;
  }
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

BOOL AIColLevTbl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Menu commands carry a zero lParam, while control notifications carry a window handle and must
  // reach the base class.
  if (lParam == 0 && ApplyCommand(LOWORD(wParam))) return TRUE;
  return ATableWnd::OnCommand(wParam, lParam);
}

void AIColLevTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void AIColLevTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  if (!par || row < 1 || row > 2) return;
  const AIColLevItem& it = par->items[row - 1];
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  const CString text = cellAsStr(row, col, nullptr);
  if (col == colFile || col == colBrowse) {
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    return;
  }
  if (col == colGraphType || (col == colColor && it.graphType == 0)) {
    r.left += 3;
    r.right -= 16;
    dc.DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  } else if (col == colColor) {
    CRect square(rect.left, rect.top, rect.left + rect.Height(), rect.bottom);
    dc.DrawText(text, &square, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // With a cell 100 wide and 20 high at the origin, the number fills 0 to 20 and the swatch 26
    // to 78, leaving 22 pixels for the arrow.
    CRect swatch(square.right + 6, rect.top + 4, rect.right - 22, rect.bottom - 4);
    if (swatch.Width() > 0 && swatch.Height() > 0) {
      // An index outside the work colours is painted black instead of reading past the array.
      const COLORREF c = it.contourColor >= 0 && it.contourColor < workColors.count()
                             ? (COLORREF)workColors(it.contourColor)
                             : RGB(0, 0, 0);
      CBrush fill(c), black(RGB(0, 0, 0));
      dc.FillRect(&swatch, &fill);
      dc.FrameRect(&swatch, &black);
    }
  }
  drawArrow(dc, rect);
}

BOOL AIColLevDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.UpDateControl("", this, IDC_TABLE, WS_GROUP | WS_TABSTOP | WS_BORDER);
  mode.SubclassDlgItem(IDC_COORD_MODE, this);
  mode.AddString("Intersect");
  mode.AddString("United");
  // The positions depend on the order of the AddString calls above; OnOK reads index 1 as United
  // too.
  mode.SetCurSel(par && par->coordMode == AIColLevParam::cmUnited ? 1 : 0);
  return TRUE;
}

void AIColLevDlg::OnOK() {
  // Unlike the table's edits, the mode reaches par only on OK. It is read before the base class
  // ends the dialog, and no selection counts as Intersect.
  if (par && mode.m_hWnd) par->coordMode = mode.GetCurSel() == 1 ? AIColLevParam::cmUnited : AIColLevParam::cmIntersect;
  CDialog::OnOK();
}
