/*
 * Lists the groups of the shared array one per row and passes delete requests from the menu or the
 * Delete key on to the editor's group table. That table changes the array and then sets this
 * list's row count and selection, so nothing here edits the groups itself. Rows count from 1 while
 * groups count from 0, hence the row - 1 in drawing and the - 1 in deleting.
 */
#include "interaction/tables/AFreqGroupInfoTbl.h"

#include <algorithm>

#include <platgui/CMenu.h>

#include "interaction/tables/AFreqGroupArray.h"
#include "interaction/tables/AFreqGroupTbl.h"
#include "interaction/tables/AFreqGroupsWnd.h"

BEGIN_MESSAGE_MAP(AFreqGroupInfoTbl, ATableWnd)
  ON_COMMAND(ID_FREQ_GROUP_DELETE, OnDeleteGroup)
  ON_COMMAND(ID_FREQ_GROUP_DELETE_ALL, OnDeleteAllGroup)
  ON_WM_KEYUP()
END_MESSAGE_MAP()

void AFreqGroupInfoTbl::SetParameters(AFreqGroupArray* g) {
  groups = g;
  ATableColumn cols[2] = {{0, cfUnits}, {40, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(g ? g->count() : 0);
  selection = ASelectRect{1, 1, 1, 1};
}

AFreqGroupTbl* AFreqGroupInfoTbl::GroupTable() const {
  auto* editor = AFreqGroupsWnd::Of(*this);
  return editor ? &editor->GroupTable() : nullptr;
}

// Asks for at least two IFs as well as a group; the menu and both delete handlers share this test.
int AFreqGroupInfoTbl::CanDelete() const {
  return groups && groups->FqTbl().GetIFs() >= 2 && groups->count() >= 1 ? 1 : 0;
}

int AFreqGroupInfoTbl::GetMenuID() { return IDR_FREQ_GROUP_INFO_MENU; }

void AFreqGroupInfoTbl::amMenuParse(CMenu* popup) {
  if (!popup || !CanDelete()) return;
  popup->EnableMenuItem(ID_FREQ_GROUP_DELETE, MF_BYCOMMAND | MF_ENABLED);
  popup->EnableMenuItem(ID_FREQ_GROUP_DELETE_ALL, MF_BYCOMMAND | MF_ENABLED);
}

CString AFreqGroupInfoTbl::hdrCellAsStr(int row, int col, void* spare) {
  return ATableWnd::hdrCellAsStr(row, col, spare);
}

CString AFreqGroupInfoTbl::cellAsStr(int row, int col, void* spare) { return ATableWnd::cellAsStr(row, col, spare); }

void AFreqGroupInfoTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
}

void AFreqGroupInfoTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  if (!groups || row < 1 || row > groups->count()) return;
  AFreqGroupTbl* table = GroupTable();
  CRect swatch(rect.left + 4, rect.top + 4, rect.left + 2 * GetCellHeight(), rect.bottom - 4);
  CBrush fill(table ? table->GetGroupBkColor(row - 1) : GetSysColor(COLOR_HIGHLIGHT));
  CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
  dc.FillRect(&swatch, &fill);
  dc.FrameRect(&swatch, &frame);

  CString name;
  name.Format("  Frequency group #%d", row);
  CRect t(swatch.right + 8, rect.top, rect.right, rect.bottom);
  dc.DrawText(name, &t, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  int lo = 32768, hi = -32768;
  const ABitArray& g = (*groups)(row - 1);
  for (int i = 0; i < g.count(); ++i)
    if (g(i)) {
      // Bits count from 0 but IFs are shown from 1: bits 2 and 3 print as IF3..IF4.
      lo = std::min(lo, i + 1);
      hi = std::max(hi, i + 1);
    }
  CString range;
  range.Format("  IF%d..IF%d", lo, hi);
  int width = dc.GetTextExtent(name).cx;
  // Rounds the name's width up to a multiple of 30 so that the ranges of names of similar width
  // line up: 100 pixels give 120, plus 8.
  t.left += (width + 29) / 30 * 30 + 8;
  dc.DrawText(range, &t, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void AFreqGroupInfoTbl::sendSelectionChange(ASelectRect&, ASelectRect&) {}

void AFreqGroupInfoTbl::OnDeleteGroup() {
  AFreqGroupTbl* table = GroupTable();
  // The upper end of the selection decides, whichever way it was dragged; a header row gives -1,
  // which DeleteFreqGroup turns down.
  if (table && CanDelete()) table->DeleteFreqGroup(std::min(selection.anchorRow, selection.endRow) - 1);
}

void AFreqGroupInfoTbl::OnDeleteAllGroup() {
  AFreqGroupTbl* table = GroupTable();
  if (table && CanDelete()) table->DeleteAllFreqGroup();
}

void AFreqGroupInfoTbl::OnKeyUp(UINT ch, UINT repeat, UINT keyFlags) {
  ATableWnd::OnKeyUp(ch, repeat, keyFlags);
  if (ch == VK_DELETE) OnDeleteGroup();
}
