/*
 * Builds a frame with a Stokes combo in its toolbar and, below it, a splitter holding the IF table
 * above the baseline table. OnCreate makes the bar, the combo and the panes in that order, since
 * each is the parent of the next or sets its size; OnSize then stretches the combo to the frame's
 * width. The Stokes list may be set before or after the window exists, because both SetStokes and
 * OnCreate fill the combo. Both tables turn a row into an index by subtracting 1, as row 0 is the
 * header.
 */
#include "workspace/CorrscopeViewWorkFrame.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <interaction/tables/MarkTableDraw.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <zid/ABaseLine.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>

#include "res/resource.h"

IMPLEMENT_DYNCREATE(CorrscopeViewWorkFrame, CFrameWnd)

namespace {
HFONT guiFont() { return (HFONT)::GetStockObject(DEFAULT_GUI_FONT); }
const int kDroppedList = 200;  // what the Stokes combo's list adds below it
}  // namespace

// ---------------------------------------------------------------- the IF table
void CorrscopeVIFsTbl::SetFqTable(const AUVXFqTbl* table, int edit) {
  // Only the pointer is kept, so the table must outlive its use here. A null table leaves no rows,
  // but the old marks stay in place.
  fq = table;
  editable = edit ? 1 : 0;
  const int IFs = table ? std::max(0, table->GetIFs()) : 0;
  if (table) {
    marks.reSize(IFs);
    marktables::SetAllBits(marks, 1);
  }
  ATableColumn cols[2] = {{0, cfUnits}, {9, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(IFs);
  options &= ~(optMultiSelect | optNoSelColour);
  setOptions(editable ? 15 : 263);
  selection = ASelectRect{1, 1, 1, 1};
}

// Marks may remain from a former table, so without a table the count is 0 rather than theirs.
int CorrscopeVIFsTbl::MarkedCount() const { return fq ? marks.GetMarks() : 0; }

CString CorrscopeVIFsTbl::IFText(int IF) const {
  if (!fq || IF < 0 || IF >= fq->GetIFs()) return CString();
  const double hz = fq->GetFreq(0, IF, 0);
  // Rounds to whole kHz before turning to MHz: 1400123456 Hz becomes 1400123 kHz and shows as
  // 1400.123.
  return valToStr(std::round(hz / 1000.0) / 1000.0) + " [MHz]";
}

int CorrscopeVIFsTbl::MarkImage(int row) const {
  const int IF = row - 1;
  const int marked = IF >= 0 && IF < marks.count() ? marks(IF) : 0;
  // The read-only images lie 2 after their editable counterparts, so a marked row that cannot be
  // edited uses imMarked + 2.
  return (marked ? imMarked : imUnmarked) + (editable ? 0 : 2);
}

void CorrscopeVIFsTbl::changeCell(int row, int) {
  const int IF = row - 1;
  // Header clicks arrive as IF -1 and are dropped here along with those on a read-only table.
  if (!editable || !fq || IF < 0 || IF >= marks.count()) return;
  marks(IF, !marks(IF));
  RepaintToggled();
}

void CorrscopeVIFsTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row == 0 && col == 1) marktables::DrawCentred(dc, rect, "IFs");
}

void CorrscopeVIFsTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!fq || row < 1 || col < 1) return;
  DrawMarkImage(dc, rect, MarkImage(row), 4, 0);
  // The text starts 24 from the left to clear the mark drawn at 4.
  marktables::DrawAfterMark(dc, rect, IFText(row - 1), 24);
}

// ---------------------------------------------------------------- the baseline table
CString ZorWVBLTbl::RowText(int row) const {
  if (!baselines || row < 1 || row > baselines->count()) return CString();
  const ABaseLineItem& b = (*baselines)(row - 1);
  CString n1, n2;
  if (antennas_) {
    auto* a = const_cast<AUVXAntenns*>(antennas_);
    // The index is checked before the lookup; an antenna that is not in the list leaves its name
    // empty, so the text can end in "(-)".
    if (a->IndexForID(b.tlsc1()) >= 0) n1 = a->ForID(b.tlsc1()).Name();
    if (a->IndexForID(b.tlsc2()) >= 0) n2 = a->ForID(b.tlsc2()).Name();
  }
  return b.asString() + " (" + n1 + "-" + n2 + ")";
}

void ZorWVBLTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  if (row < 1 || col < 1) return;
  marktables::DrawCentred(dc, rect, RowText(row));
}

// ---------------------------------------------------------------- the frame
BEGIN_MESSAGE_MAP(CorrscopeViewWorkFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CorrscopeViewWorkFrame::SetStokes(const AUVXStokes& s) {
  stokes = s;
  // The count is held to 0..8 before the combo is filled, as it bounds the loops and index checks
  // that follow.
  if (stokes.nStokes < 0) stokes.nStokes = 0;
  if (stokes.nStokes > 8) stokes.nStokes = 8;
  if (m_hWnd) FillStokesCombo();
}

void CorrscopeViewWorkFrame::FillStokesCombo() {
  if (!stokesCombo.m_hWnd) return;
  stokesCombo.ResetContent();
  for (int i = 0; i < stokes.count(); ++i) stokesCombo.AddString(AStokesItem(i, stokes(i)).asString());
  // On an empty list this selects nothing, and StokesIndex then gives -1.
  stokesCombo.SetCurSel(0);
}

int CorrscopeViewWorkFrame::StokesIndex() const {
  // Before the combo exists the first product counts as chosen, which matches the selection
  // FillStokesCombo makes.
  if (!stokesCombo.m_hWnd) return stokes.count() > 0 ? 0 : -1;
  const int sel = stokesCombo.GetCurSel();
  return sel >= 0 && sel < stokes.count() ? sel : -1;
}

int CorrscopeViewWorkFrame::StokesCode() const {
  const int i = StokesIndex();
  // 0 stands for no choice.
  return i >= 0 ? stokes(i) : 0;
}

int CorrscopeViewWorkFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
  if (!toolbar.CreateEx(this, TBSTYLE_FLAT, barStyle, CRect(0, 1, 0, 1), IDR_STOKES_BAR) ||
      !toolbar.LoadToolBar(IDR_STOKES_BAR))
    return -1;
  toolbar.SetBorders(0, 1, 0, 1);
  // Button 0 becomes a separator, whose width reserves the room the combo is laid over.
  toolbar.SetButtonInfo(0, IDC_STOKES_COMBO, TBBS_SEPARATOR, 0);
  CRect place;
  toolbar.GetItemRect(0, &place);
  place.right = place.left + std::max(20, (int)place.Width());
  // A drop-down combo's creation height includes its open list, so kDroppedList is added to the
  // visible part.
  place.bottom = place.top + std::max(20, (int)place.Height()) + kDroppedList;
  if (!stokesCombo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, place, &toolbar, IDC_STOKES_COMBO))
    return -1;
  stokesCombo.SetFont(CFont::FromHandle(guiFont()));
  // Products set before the window was created enter the combo here.
  FillStokesCombo();
  CRect box;
  stokesCombo.GetWindowRect(&box);
  // Needs the combo with its font already set, since its real height is measured for the buttons.
  toolbar.SetSizes(CSize(19 + 7, std::max(1, (int)box.Height())), CSize(19, 18));  // the buttons as high as the combo
  toolbar.EnableDocking(CBRS_ALIGN_TOP);
  EnableDocking(CBRS_ALIGN_TOP);
  DockControlBar(&toolbar, AFX_IDW_DOCKBAR_TOP);
  toolbar.GetToolBarCtrl().EnableButton(ID_STOKES_NEXT, FALSE);  // no command behind it

  // sizes from the ideal ones on every layout: the bar may pass through an empty size on the way
  splitter.SetFlags(ASplitterWnd::sfFlatBorders);
  if (!splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return -1;
  ifTable.SetFqTable(nullptr);
  struct {
    ATableWnd* table;
    int row;
    CSize ideal;
  } panes[] = {{&ifTable, 0, CSize(10, 120)}, {&blTable, 1, CSize(10, 200)}};
  for (auto& p : panes) {
    // The splitter finds its panes by child id, so each table is created with the id of its row.
    if (!p.table->CreateEx(0, nullptr, "BL", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, p.ideal.cx, p.ideal.cy),
                           &splitter, (UINT)splitter.IdFromRowCol(p.row, 0)))
      return -1;
    p.table->SendMessage(WM_SETFONT, (WPARAM)guiFont(), TRUE);
    splitter.SetExistsWnd(p.row, 0, p.table, p.ideal);
  }
  return 0;
}

void CorrscopeViewWorkFrame::OnSize(UINT type, int cx, int cy) {
  // The bar takes the new width first; its first button and the combo then span it.
  CFrameWnd::OnSize(type, cx, cy);
  // A size message can arrive before OnCreate has made the toolbar.
  if (!toolbar.m_hWnd) return;
  // the bar itself hugs its buttons: the frame's width is the room it has
  CRect inside;
  GetClientRect(&inside);
  // A client width of 104 gives 100; a very narrow or empty frame still gives 20, so the width
  // never turns negative.
  const int width = std::max(20, (int)inside.Width() - 4);
  toolbar.SetButtonInfo(0, IDC_STOKES_COMBO, TBBS_SEPARATOR, width);
  if (stokesCombo.m_hWnd) {
    CRect place, box;
    toolbar.GetItemRect(0, &place);
    stokesCombo.GetWindowRect(&box);
    // GetWindowRect measures the closed combo, so the list's height is added again; without it the
    // list would have no room to open. The position needs no conversion, because the item
    // rectangle is already in the coordinates of the toolbar, the combo's parent.
    stokesCombo.MoveWindow(place.left, place.top, width, box.Height() + kDroppedList);
  }
  // The separator's width changed after the base class had laid out the frame, so the layout is
  // done once more.
  RecalcLayout();
}
