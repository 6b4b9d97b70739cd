/*
 * Edits a component list in place: the table holds pointers to the caller's list and to its
 * modified flag, and copies neither. Value maps a cell to the number behind it, and
 * isEnableAutoEdit decides by component type whether that number is in use; display and typing
 * both go through these two. Insert and Delete change the list, then the row count, then the
 * selection, in that order. Check is the test to run before the components are used.
 */
#include "page2/AMCompsTable.h"

#include <cstdlib>

#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <platgui/CComboBox.h>
#include <platgui/CDC.h>

#include "res/resource.h"

// Indexed by component type minus one. The combo box is filled in this order too, so moving a name
// changes the type it selects.
const char* const AMCompsTable::kTypeNames[7] = {"Delta function", "Gaussian",  "Disk",      "Thin ring",
                                                 "Thin sphere",    "Rectangle", "Thick ring"};

namespace {
const char* const kHeaders[9] = {"",
                                 "Type",
                                 "Flux [Jy]",
                                 "Large axis [as]",
                                 "Axis ratio",
                                 "Inclination [\xC2\xB0]",
                                 "Position angle [\xC2\xB0]",
                                 "Distance [as]",
                                 "Width ]0..1["};
// Members for columns 2 to 8, indexed by column minus 2: column 4 gives entry 2, axisRatio. The
// order must match kHeaders.
constexpr double ACompItem::*kValues[7] = {&ACompItem::flux,  &ACompItem::largeAxis, &ACompItem::axisRatio,
                                           &ACompItem::inclination, &ACompItem::angle, &ACompItem::distance,
                                           &ACompItem::width};
}  // namespace

BEGIN_MESSAGE_MAP(AMCompsTable, ATableWnd)
  ON_WM_KEYUP()
END_MESSAGE_MAP()

void AMCompsTable::SetParameters(AComponents* list, int32_t* flag) {
  comps = list;
  modified = flag;
  ATableColumn cols[9] = {{6, cfUnits},  {18, cfUnits | cfCombo}, {14, cfUnits | cfEdit}, {16, cfUnits | cfEdit},
                          {14, cfUnits | cfEdit}, {14, cfUnits | cfEdit}, {16, cfUnits | cfEdit},
                          {14, cfUnits | cfEdit}, {12, cfUnits | cfEdit}};
  setColumnPar(cols, 9);
  setRows(comps ? comps->count() : 0);
  setOptions(4103);
  selection = ASelectRect{1, 1, 1, 1};
  // The first call may come before the window exists; a later one, after a model is loaded or
  // cleared, has to rebuild the visible table.
  if (m_hWnd) {
    ReConstruct(selection);
    Invalidate(FALSE);
  }
}

// The pointer leads into the list itself, so writing through it edits the model. Null for the
// number and type columns and for rows outside the list.
double* AMCompsTable::Value(int row, int col) const {
  if (!comps || row < 1 || row > comps->count() || col < 2 || col > 8) return nullptr;
  return &((*comps)(row - 1).*kValues[col - 2]);
}

int AMCompsTable::isEnableAutoEdit(int row, int col) {
  if (!Value(row, col)) return 0;
  const int type = (*comps)(row - 1).type;
  // A point has no size or shape, which leaves flux, position angle and distance. The other types
  // take columns 2 to 7, and a thick ring its width as well.
  if (type == ACompItem::kPoint) return col == 2 || col == 6 || col == 7;
  return col != 8 || type == ACompItem::kThickRing;
}

CString AMCompsTable::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col >= 0 && col <= 8) s = kHeaders[col];
  if (row >= 1 && col == 0) s.Format("%d", row);
  return s;
}

CString AMCompsTable::cellAsStr(int row, int col, void*) {
  if (!comps || row < 1 || row > comps->count()) return CString();
  const ACompItem& c = (*comps)(row - 1);
  if (col == 1) return c.type >= 1 && c.type <= 7 ? CString(kTypeNames[c.type - 1]) : CString();
  const double* p = Value(row, col);
  if (!p) return CString();
  if (!isEnableAutoEdit(row, col)) return "------";
  return valToStr(*p);
}

// Returns 1 for a refused entry too; the old value then simply stays. Text that does not start
// with a number reads as 0.
int AMCompsTable::setCellStr(int row, int col, const CString& text) {
  double* p = Value(row, col);
  if (!p || !isEnableAutoEdit(row, col)) return 1;
  const double v = std::atof(text.GetString());
  // Both ends are excluded, and the negated form also refuses a NaN.
  if (col == 8 && !(v > 0 && v < 1)) return 1;
  // Typing the same value again does not mark the model as modified.
  if (v != *p) Changed();
  *p = v;
  return 1;
}

// Returns the list position of the component's present type, or 0, the first name, when the row or
// the type is out of range.
int AMCompsTable::FillComboBox(CComboBox* list, int row, int) {
  for (const char* name : kTypeNames) list->AddString(name);
  if (!comps || row < 1 || row > comps->count()) return 0;
  const int t = (*comps)(row - 1).type - 1;
  return t >= 0 && t < 7 ? t : 0;
}

int AMCompsTable::getFromComboBox(CComboBox* list, int row, int) {
  if (!comps || row < 1 || row > comps->count()) return 1;
  const int k = list->GetCurSel();
  if (k < 0 || k > 6) return 1;
  ACompItem& c = (*comps)(row - 1);
  const int old = c.type;
  c.type = k + 1;
  if (old != c.type) Changed();
  if ((old == 1 || c.type == 1) && m_hWnd) Invalidate(FALSE);
  return 1;
}

// Callers that add or remove components must call setRows first, since the rebuild comes before
// the cell is selected. Without a window the selection is only noted.
void AMCompsTable::Select(int row, int col) {
  if (m_hWnd) {
    ReConstruct(selection);
    SetSelectOneCell(row, col);
    Invalidate(FALSE);
  } else {
    selection = ASelectRect{row, col, row, col};
  }
}

void AMCompsTable::Insert() {
  if (!comps) return;
  // The selected row counts from 1 and the list from 0, so the same number means "behind the
  // selected row": with row 2 selected, the new component becomes row 3. An empty list starts at
  // 0.
  const int at = comps->count() ? selection.anchorRow : 0;
  comps->InsertAt(at, ACompItem());
  setRows(comps->count());
  Changed();
  Select(at + 1, 1);
}

void AMCompsTable::Delete() {
  if (!comps || comps->count() == 0) return;
  int r = selection.anchorRow;
  if (r < 1 || r > comps->count()) return;
  comps->DeleteItems(r - 1, 1);
  setRows(comps->count());
  Changed();
  // Deleting the last row moves the selection up: row 3 of 3 leaves row 2 selected. When nothing
  // remains, row 1 is used.
  if (r > comps->count()) r = comps->count();
  Select(r < 1 ? 1 : r, selection.anchorCol < 1 ? 1 : selection.anchorCol);
}

int AMCompsTable::Check() {
  if (!comps || comps->count() == 0) return AfxMessageBox(IDS_NO_COMPONENTS, MB_OK), 0;
  for (int i = 0; i < comps->count(); ++i) {
    const ACompItem& c = (*comps)(i);
    int msg = 0, col = 0;
    // Stops at the first fault found. A delta function is excused from the size test because its
    // large axis cannot be typed; col is the table column to select.
    if (c.type > 1 && c.largeAxis < 1e-15)
      msg = IDS_BAD_LARGE_AXIS, col = 3;
    else if (!(c.axisRatio > 0) || c.axisRatio > 1)
      msg = IDS_BAD_AXIS_RATIO, col = 4;
    else if (c.distance < 0)
      msg = IDS_BAD_DISTANCE, col = 7;
    if (msg) {
      AfxMessageBox((UINT)msg, MB_OK);
      Select(i + 1, col);
      return 0;
    }
  }
  return 1;
}

void AMCompsTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void AMCompsTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

int AMCompsTable::GetMenuID() { return IDR_MENU_COMPS; }

void AMCompsTable::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  ATableWnd::OnKeyUp(ch, repeat, flags);
  if (ch == VK_INSERT)
    Insert();
  else if (ch == VK_DELETE)
    Delete();
}
