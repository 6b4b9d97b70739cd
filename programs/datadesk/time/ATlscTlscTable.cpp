/*
 * Shows baselines as a square matrix of telescopes whose cells can be selected. The presence
 * matrix has one row and column more than the selection: row 0 and column 0 hold the header marks
 * and the body tells which cells have a baseline, so body cell (r, c) belongs to selection bit (r
 * - 1, c - 1). SetBaselines sizes the map and presence, SetStokes decides which halves can be
 * filled, and ApplySelection fills them, so they must run in that order, as in SetUp. The click
 * and menu handlers then flip bits and repaint.
 */
#include "time/ATlscTlscTable.h"

#include <cstring>

#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "time/TimeEditIds.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXAntenns.h"

namespace {

constexpr COLORREF kDiagonal = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kAbsent = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kUnselected = RGB(192, 0, 0);
constexpr COLORREF kMarked = RGB(0, 0xC0, 0);

// The matrix index of an antenna number; a number missing from the map stands for itself.
int IndexOf(const AArray<char>& map, int number) {
  for (int k = 0; k < map.count(); ++k)
    if ((int8_t)map(k) == number) return k;
  // The caller must check this against the matrix size: with 3 map entries an unknown 7 gives
  // index 7, which ApplySelection skips.
  return number;
}

}  // namespace

CString TelescopeLabel(const AUVXAntenns* antennas, int number) {
  CString s;
  if (antennas)
    for (int k = 0; k < antennas->count(); ++k) {
      const AUVXTlscItem& a = (*antennas)(k);
      if (a.number != number) continue;
      // The name may fill its field without a closing zero, so the field size bounds the length.
      CString name(std::string(a.name, strnlen(a.name, sizeof a.name)).c_str());
      s += RTrimChar(name, ' ');
    }
  return s + toStr(number, " (#%d)");
}

void DrawMatrixBox(CDC& dc, const CRect& r, COLORREF c, int state) {
  dc.FillSolidRect(&r, c);
  // An edge in the fill colour leaves other cells without a visible outline; white wins when a
  // cell is both current and selected.
  COLORREF edge = (state & ATableWnd::csCurrent) ? RGB(255, 255, 255) : (state & ATableWnd::csSelected) ? RGB(0, 0, 0) : c;
  CPen pen(PS_SOLID, 1, edge);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right - 1, r.top);
  dc.LineTo(r.right - 1, r.bottom - 1);
  dc.LineTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  // The old pen goes back because a pen must not be destroyed while selected into a DC, and this
  // one ends with the function.
  dc.SelectObject(old);
}

BEGIN_MESSAGE_MAP(ATlscTlscTable, ATableWnd)
ON_COMMAND(ID_TT_MARK_SEL_BASE, OnMarkSelected)
ON_COMMAND(ID_TT_UNMARK_SEL_BASE, OnUnmarkSelected)
ON_COMMAND(ID_TT_MARK_ALL_BASE, OnMarkAll)
ON_COMMAND(ID_TT_UNMARK_ALL_BASE, OnUnmarkAll)
ON_COMMAND(ID_TT_MARK_TLSC, OnMarkTelescopes)
ON_COMMAND(ID_TT_UNMARK_TLSC, OnUnmarkTelescopes)
END_MESSAGE_MAP()

ATlscTlscTable::~ATlscTlscTable() {
  if (ownsSelection) delete selection;
}

void ATlscTlscTable::SetUp(const ABaseLine* baselines, AStokesItem first, AStokesItem second, ABitMatrix* sel) {
  SetBaselines(baselines);
  SetStokes(first, second);
  ApplySelection(sel);
}

void ATlscTlscTable::SetBaselines(const ABaseLine* baselines) {
  baselines_ = baselines;
  AArray<char> flags;
  map.DeleteItems(0, map.count());
  if (baselines) baselines->getScopeMap(map, flags);
  ownsMap = 1;
  int n = map.count();
  AArray<ATableColumn> cols(n + 1, n + 1, 16);
  // Column 0 holds the row headers, so 5 telescopes need 6 columns.
  cols(0) = ATableColumn{12, cfUnits};
  for (int k = 1; k <= n; ++k) cols(k) = ATableColumn{10, cfUnits};
  setColumnPar(&cols(0), n + 1);
  setRows(n);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  presence.reSize(n + 1, n + 1);
  // Header marks go too, since they refer to the old map; the body stays empty until
  // ApplySelection runs.
  presence = 0;
  telescopesMarked = 0;
}

// An item whose pos is 0 counts as absent: its label is empty, and the next ApplySelection leaves
// its half of the matrix without baselines.
void ATlscTlscTable::SetStokes(AStokesItem first, AStokesItem second) {
  stokes[0] = first;
  stokes[1] = second;
  for (int k = 0; k < 2; ++k) labels[k] = stokes[k].pos ? stokes[k].asShortString() : CString();
}

void ATlscTlscTable::ApplySelection(ABitMatrix* sel) {
  int n = map.count();
  // Passing the current selection back, as Rebuild does, skips this block; otherwise an owned
  // matrix would be deleted and then used.
  if (sel != selection || !selection) {
    if (ownsSelection) delete selection;
    selection = sel;
    ownsSelection = 0;
    if (!selection) {
      selection = new ABitMatrix(n, n);
      *selection = 1;
      ownsSelection = 1;
    }
  }
  // Bits of another matrix size do not fit this map, so the matrix is resized in place, even one
  // the caller owns, and all of it is selected.
  if (selection->Rows() != n || selection->Columns() != n) {
    selection->reSize(n, n);
    *selection = 1;
  }
  // Header marks survive; the body is built from the baselines.
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) presence(r, c, 0);
  if (baselines_)
    for (int k = 0; k < baselines_->count(); ++k) {
      const ABaseLineItem& b = (*baselines_)(k);
      int i = IndexOf(map, b.tlsc1()), j = IndexOf(map, b.tlsc2());
      if (i < 0 || j < 0 || i >= n || j >= n) continue;
      // A baseline with a nonzero flag clears its cells, so of two entries for the same pair the
      // later one decides.
      int v = b.flag == 0 ? 1 : 0;
      // Indices i = 0 and j = 2 put the second product in cell (1, 3), above the diagonal, and the
      // first in (3, 1), below it.
      if (stokes[1].pos) presence(i + 1, j + 1, v);
      if (stokes[0].pos) presence(j + 1, i + 1, v);
    }
  // Removes pairs of a telescope with itself; k = 0 clears the header corner.
  for (int k = 0; k <= n; ++k) presence(k, k, 0);
  Repaint();
}

uint8_t* ATlscTlscTable::HandOutMap() {
  int n = map.count();
  auto* out = new uint8_t[n > 0 ? n : 1];
  for (int k = 0; k < n; ++k) out[k] = (uint8_t)map(k);
  ownsMap = 0;
  return out;
}

ABitMatrix* ATlscTlscTable::HandOutSelection() {
  if (!selection) ApplySelection(nullptr);
  int n = map.count();
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (!presence(r + 1, c + 1)) (*selection)(r, c, 0);
  // The table goes on using this matrix, so the new owner must keep it alive while the table can
  // still draw or change it.
  ownsSelection = 0;
  return selection;
}

int ATlscTlscTable::IsSelected(int row, int col) const {
  if (!selection || row < 1 || col < 1 || row > selection->Rows() || col > selection->Columns()) return 0;
  return (*selection)(row - 1, col - 1);
}

// Counts cells, so a baseline selected in both halves counts twice.
int ATlscTlscTable::CountSelected() const {
  int n = map.count(), count = 0;
  if (!selection) return 0;
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) count += presence(r, c) && (*selection)(r - 1, c - 1);
  return count;
}

int ATlscTlscTable::GetMenuID() { return IDR_TLSC_TLSC_MENU; }

void ATlscTlscTable::amMenuParse(CMenu* popup) {
  if (!popup || telescopesMarked) return;
  popup->EnableMenuItem(ID_TT_MARK_TLSC, MF_BYCOMMAND | MF_GRAYED);
  popup->EnableMenuItem(ID_TT_UNMARK_TLSC, MF_BYCOMMAND | MF_GRAYED);
}

void ATlscTlscTable::changeCell(int row, int col) {
  int n = map.count();
  if (!selection || row < 1 || col < 1 || row > n || col > n) return;
  (*selection)(row - 1, col - 1, !(*selection)(row - 1, col - 1));
  Repaint();
}

void ATlscTlscTable::changeHeader(int row, int col) {
  int n = map.count();
  // Exactly one of row and col must be 0, which rejects the corner as well as body cells.
  if ((row == 0) == (col == 0) || row > n || col > n) return;
  presence(row, col, !presence(row, col));
  bool rows = false, cols = false;
  for (int k = 1; k <= n; ++k) {
    rows = rows || presence(k, 0);
    cols = cols || presence(0, k);
  }
  // Marks in one header alone select nothing, because SetMarkedTelescopes works where a marked row
  // crosses a marked column.
  telescopesMarked = rows && cols ? 1 : 0;
  Repaint();
}

CString ATlscTlscTable::hdrCellAsStr(int row, int col, void*) {
  int k = row == 0 ? col : col == 0 ? row : 0;
  if (k < 1 || k > map.count()) return CString();
  return TelescopeLabel(antennas, (int8_t)map(k - 1));
}

CString ATlscTlscTable::cellAsStr(int row, int col, void*) {
  if (row == col || !presence(row, col)) return CString();
  return labels[col > row ? 1 : 0];
}

void ATlscTlscTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  if (row == 0 && col == 0) return;
  if (presence(row, col)) dc.SetTextColor(kMarked);
  marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void ATlscTlscTable::SetSelectedCells(int on) {
  if (!selection) return;
  ASelectRect s = getSelectRect();
  int r0 = std::min(s.anchorRow, s.endRow), r1 = std::max(s.anchorRow, s.endRow);
  int c0 = std::min(s.anchorCol, s.endCol), c1 = std::max(s.anchorCol, s.endCol);
  int n = map.count();
  // The limits drop header cells from the range, as they have no selection bit.
  for (int r = std::max(r0, 1); r <= std::min(r1, n); ++r)
    for (int c = std::max(c0, 1); c <= std::min(c1, n); ++c) (*selection)(r - 1, c - 1, on);
  Repaint();
}

// Also sets bits of cells without a baseline; CountSelected ignores them and HandOutSelection
// clears them.
void ATlscTlscTable::SetAllCells(int on) {
  if (!selection) return;
  *selection = on ? 1 : 0;
  Repaint();
}

void ATlscTlscTable::SetMarkedTelescopes(int on) {
  int n = map.count();
  if (!telescopesMarked || !selection) return;
  // Marks on row 2 and column 4 change cells (2, 4) and (4, 2), so both halves of the pair follow.
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c)
      if (presence(r, 0) && presence(0, c)) {
        (*selection)(r - 1, c - 1, on);
        (*selection)(c - 1, r - 1, on);
      }
  // The marks are used up by the command, which greys the two telescope commands until new ones
  // are set.
  for (int k = 1; k <= n; ++k) {
    presence(k, 0, 0);
    presence(0, k, 0);
  }
  telescopesMarked = 0;
  Repaint();
}

void ATlscTlscTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  if (row == col) {
    DrawMatrixBox(dc, rect, kDiagonal, state);
    return;
  }
  if (!presence(row, col)) {
    DrawMatrixBox(dc, rect, kAbsent, state);
    return;
  }
  ATableWnd::drawCell(dc, rect, row, col, state);
  if (!IsSelected(row, col)) dc.SetTextColor(kUnselected);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}
