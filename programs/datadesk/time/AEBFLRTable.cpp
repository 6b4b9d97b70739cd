/*
 * Shows one time slot of baseline records as an antenna-by-antenna matrix in which values and
 * flags can be edited. SetUp keeps pointers to the caller's records, time rows and antenna map,
 * which must stay alive while the table is used, and loads slot 0. Drawing and editing work on the
 * matrix copy; LoadSlot(0) carries the edits back to the records, and SelectSlot calls it before
 * it moves on.
 */
#include "time/AEBFLRTable.h"

#include <algorithm>
#include <cstdlib>

#include <platcore/uihooks.h>
#include <platgui/CDC.h>

#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "time/AETimeDialogs.h"
#include "time/ATlscTlscTable.h"
#include "time/TimeEditIds.h"

namespace {

constexpr COLORREF kDiagonal = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kAbsent = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kFlagged = RGB(192, 0, 0);

}  // namespace

BEGIN_MESSAGE_MAP(AEBFLRTable, ATableWnd)
ON_COMMAND(ID_BFLR_SET_VALID, OnSetValid)
ON_COMMAND(ID_BFLR_SET_INVALID, OnSetInvalid)
END_MESSAGE_MAP()

void AEBFLRTable::SetUp(AArray<AESBFXYRec>* recs, AArray<AERangePos>* rows, const uint8_t* m, int count,
                        AUVXAntenns* ants) {
  records = recs;
  timeRows = rows;
  map = m;
  // A negative count is taken as an empty matrix.
  n = count > 0 ? count : 0;
  antennas = ants;
  AArray<ATableColumn> cols(n + 1, n + 1, 16);
  cols(0) = ATableColumn{12, cfUnits};  // room for the telescope labels
  for (int k = 1; k <= n; ++k) cols(k) = ATableColumn{15, cfUnits | cfEdit};
  setColumnPar(&cols(0), n + 1);
  setRows(n);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  presence.reSize(n, n);
  // SetUp clears the matrix without storing it, so edits not yet carried back are dropped here.
  presence = 0;
  values.reSize((unsigned)n, (unsigned)n);
  values.Zero();
  current = 0;
  LoadSlot(1);
}

// Finds the matrix index of an antenna number by binary search, so map must be in ascending order.
// With map 1, 3, 7 the number 3 gives 1, and 4 gives -1.
int AEBFLRTable::indexOf(int number) const {
  if (!map) return -1;
  const uint8_t* end = map + n;
  const uint8_t* at = std::lower_bound(map, end, (uint8_t)number);
  return at != end && *at == (uint8_t)number ? (int)(at - map) : -1;
}

// Copies the current slot from the records into the matrix, or with load 0 back again. The slot's
// range includes its last record and is clipped to the array.
void AEBFLRTable::LoadSlot(int load) {
  if (!records || !timeRows || current < 0 || current >= timeRows->count()) return;
  if (load) presence = 0;
  const AERangePos& s = (*timeRows)(current);
  for (int k = std::max(s.first, 0); k <= s.last && k < records->count(); ++k) {
    AESBFXYRec& e = (*records)(k);
    // The low byte picks the row and the high byte the column: 0x0201 goes to the row of antenna 1
    // and the column of antenna 2.
    int a[2] = {e.baseline & 0xFF, e.baseline >> 8}, at[2];
    bool missing = false;
    for (int m = 0; m < 2; ++m)
      if ((at[m] = indexOf(a[m])) < 0) {
        AfxMessageBox(toStr(a[m], "%d"), MB_OK);
        missing = true;
      }
    // Both numbers are checked before the record is skipped, so each unknown antenna gets its own
    // message.
    if (missing) continue;
    AEMasRec& c = values(at[0], at[1]);
    if (load) {
      c.value = e.value;
      c.flags = e.flags;
      presence(at[0], at[1], 1);
    } else if (presence(at[0], at[1])) {
      e.value = c.value;
      e.flags = c.flags;
    }
  }
}

// Edits are stored first, even when s is the current slot or out of range, so SelectSlot(current)
// serves as a plain save.
void AEBFLRTable::SelectSlot(int s) {
  LoadSlot(0);
  if (s == current || !timeRows || s < 0 || s >= timeRows->count()) return;
  current = s;
  LoadSlot(1);
  if (m_hWnd) Invalidate(FALSE);
}

void AEBFLRTable::SetCellsValid(int valid) {
  ASelectRect s = getSelectRect();
  // The selection may be drawn in any direction; sorting the corners and clipping to 1 ... n also
  // keeps the header row and column out.
  int r0 = std::max(std::min(s.anchorRow, s.endRow), 1), r1 = std::min(std::max(s.anchorRow, s.endRow), n);
  int c0 = std::max(std::min(s.anchorCol, s.endCol), 1), c1 = std::min(std::max(s.anchorCol, s.endCol), n);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      uint16_t& f = values(r - 1, c - 1).flags;
      bool flagged = f & kPointFlagged;
      // The change mark toggles only when the flag really flips, so flagging a cell and then
      // unflagging it clears the mark again.
      if (flagged == (valid != 0)) f ^= kCellFlagChanged;
      f = valid ? (uint16_t)(f & ~kPointFlagged) : (uint16_t)(f | kPointFlagged);
    }
  if (m_hWnd) InvalidateSelect();
}

int AEBFLRTable::GetMenuID() { return IDR_BFLR_MENU; }

int AEBFLRTable::isEnableAutoEdit(int row, int col) { return HasValue(row, col); }

CString AEBFLRTable::strCell(int row, int col) { return HasValue(row, col) ? valToStr(Cell(row, col).value) : CString(); }

int AEBFLRTable::setCellStr(int row, int col, const CString& text) {
  // An absent cell accepts any text and ignores it; in a present one, text that does not parse
  // returns 0 and leaves the value as it was.
  if (!HasValue(row, col)) return 1;
  double v;
  if (!ParseWholeNumber(text, v)) return 0;
  AEMasRec& c = values(row - 1, col - 1);
  c.value = (float)v;
  c.flags |= kCellValueEdited;
  return 1;
}

CString AEBFLRTable::hdrCellAsStr(int row, int col, void*) {
  // Row 0 names the columns and column 0 the rows; the corner gives k = 0 and stays blank.
  int k = row == 0 ? col : col == 0 ? row : 0;
  if (k < 1 || k > n || !map) return CString();
  return TelescopeLabel(antennas, map[k - 1]);
}

CString AEBFLRTable::cellAsStr(int row, int col, void*) {
  return row != col && HasValue(row, col) ? valToStr(Cell(row, col).value) : CString();
}

void AEBFLRTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AEBFLRTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  if (row == col || !HasValue(row, col)) {
    DrawMatrixBox(dc, rect, row == col ? kDiagonal : kAbsent, state);
    return;
  }
  ATableWnd::drawCell(dc, rect, row, col, state);
  // The colour has to be set before the text is drawn below.
  if (Cell(row, col).flags & kPointFlagged) dc.SetTextColor(kFlagged);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}
