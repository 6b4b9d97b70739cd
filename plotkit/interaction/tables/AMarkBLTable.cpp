/*
 * Shows baselines with a tick each and changes their flags in the caller's set, where 0 means
 * marked. With editable off, clicks and commands leave the flags alone, and the drawing switches
 * to other images. cmMark works on the selected rows, while the commands for all, auto and cross
 * baselines share markWhere and differ only in the test they pass. The set is kept by pointer and
 * must outlive its use here.
 */
#include "interaction/tables/AMarkBLTable.h"

#include <zid/ABaseLine.h>

#include "interaction/tables/ABLTable.h"
#include "interaction/tables/MarkTableDraw.h"

BEGIN_MESSAGE_MAP(AMarkBLTable, AMarkTable)
  ON_COMMAND(ID_MARK_CROSS, OnMarkCross)
  ON_COMMAND(ID_UNMARK_CROSS, OnUnMarkCross)
  ON_COMMAND(ID_MARK_AUTO, OnMarkAuto)
  ON_COMMAND(ID_UNMARK_AUTO, OnUnMarkAuto)
END_MESSAGE_MAP()

void AMarkBLTable::SetParameters(ABaseLine* set, int edit) {
  baselines = set;
  editable = edit;
  ATableColumn cols[2] = {{4, cfUnits}, {9, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(set ? set->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  // A table that cannot be edited has no use for a selection, so it gets neither multiple
  // selection nor a selection colour.
  setOpt(optMultiSelect, edit ? 1 : 0);
  setOpt(optNoSelColour, edit ? 0 : 1);
}

int AMarkBLTable::nSelected() const { return baselines ? baselines->GetMarkItem() : 0; }

int AMarkBLTable::GetMenuID() { return IDR_MARK_BL_MENU; }

void AMarkBLTable::changeCell(int row, int) {
  if (!editable || !baselines || row < 1 || row > baselines->count()) return;
  ABaseLineItem& b = (*baselines)(row - 1);
  // Any nonzero flag is unmarked and turns into 0; 0 turns into 1.
  b.flag = b.flag == 0 ? 1 : 0;
  RepaintToggled();
}

void AMarkBLTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  DrawBaselineHeader(dc, rect, row, col);
}

void AMarkBLTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!baselines || row < 1 || row > baselines->count()) return;
  const ABaseLineItem& b = (*baselines)(row - 1);
  int image = b.flag == 0 ? imMarked : imUnmarked;
  if (!editable && b.flag != 0) dc.SetTextColor(RGB(192, 0, 0));
  // The images for a table that cannot be edited lie two places after the editable ones.
  DrawMarked(dc, rect, editable ? image : image + 2, b.asString());
}

int AMarkBLTable::cmMark(int mark) {
  // The result tells whether the command was accepted: 0 means that no flag was touched.
  if (!editable) return 0;
  ASelectRect s = NormalSelection();
  marktables::MarkRows(baselines, s.anchorRow, s.endRow, mark);
  InvalidateSelect();
  return 1;
}

template <class Pick>
int AMarkBLTable::markWhere(int mark, Pick pick) {
  if (!editable) return 0;
  if (baselines)
    for (int k = 0; k < baselines->count(); ++k) {
      ABaseLineItem& b = (*baselines)(k);
      // The flag is the reverse of the mark, so mark 1 stores 0. Items that pick rejects keep
      // their flags, so marking the cross baselines leaves the auto ones as they were.
      if (pick(b)) b.flag = mark ? 0 : 1;
    }
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int AMarkBLTable::cmMarkAll(int mark) {
  return markWhere(mark, [](const ABaseLineItem&) { return true; });
}

int AMarkBLTable::cmMarkAuto(int mark) {
  // A baseline 3-3 is taken and 3-5 is not; cmMarkCross takes exactly the others.
  return markWhere(mark, [](const ABaseLineItem& b) { return b.ant1 == b.ant2; });
}

int AMarkBLTable::cmMarkCross(int mark) {
  return markWhere(mark, [](const ABaseLineItem& b) { return b.ant1 != b.ant2; });
}

void AMarkBLTable::OnMarkCross() { cmMarkCross(1); }
void AMarkBLTable::OnUnMarkCross() { cmMarkCross(0); }
void AMarkBLTable::OnMarkAuto() { cmMarkAuto(1); }
void AMarkBLTable::OnUnMarkAuto() { cmMarkAuto(0); }
