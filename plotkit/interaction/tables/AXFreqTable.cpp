/*
 * Displays the channel frequencies of one setup and lets the user switch setups through a combo
 * box in the corner cell. SetParameters loads the setups and lays out the grid, and SetUpWindow
 * adds the combo box once there is a window. A new choice goes through ASourceSetups, which
 * replaces the frequencies that the drawing code reads at the next repaint.
 */
#include "interaction/tables/AXFreqTable.h"

#include <zid/AUVXFreqs.h>

#include "interaction/tables/ABMarkFreqTable.h"
#include "interaction/tables/AFreqTable.h"
#include "interaction/tables/MarkTableDraw.h"

BEGIN_MESSAGE_MAP(AXFreqTable, ATableWnd)
  ON_CBN_SELCHANGE(IDC_FREQ_SELECTOR, OnFreqSelChange)
END_MESSAGE_MAP()

HFONT TableControlFont(ATableWnd& table, HFONT own) {
  // In a dialog the parent is asked for its font; otherwise the font passed in comes first, then
  // the table's own. A null answer is replaced by the stock GUI font.
  HFONT f = nullptr;
  if (table.IsFlagSet(ABWindow::wfInDialog) && ::GetParent(table.m_hWnd))
    f = (HFONT)::SendMessage(::GetParent(table.m_hWnd), WM_GETFONT, 0, 0);
  else
    f = own ? own : (HFONT)table.SendMessage(WM_GETFONT);
  return f ? f : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

AXFreqTable::AXFreqTable() = default;

AXFreqTable::~AXFreqTable() {
  if (m_hWnd) DestroyWindow();
}

void AXFreqTable::SetParameters(AUVXFile* file, int sourceId, int* pFreqSel, int selected, int highlight) {
  // Must come first, because the layout and the selection below are computed from the frequencies
  // it loads.
  setups.Init(file, sourceId, pFreqSel);
  freqgrid::Layout(*this, setups.freqs.get(), 10, 10);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  // The option is a negative one, so it is switched on when no highlight is wanted.
  setOpt(optNoSelColour, highlight ? 0 : 1);
  selection = freqgrid::CellOf(setups.freqs.get(), selected);
}

// The reverse of the conversion SetParameters makes from flat index to cell.
int AXFreqTable::Selection() const { return (int)freqgrid::FlatOf(setups.freqs.get(), selection); }

int AXFreqTable::GetMenuID() { return IDR_TABLE_MENU; }

BOOL AXFreqTable::PreTranslateMessage(MSG* msg) {
  // The tip control sees mouse messages only if they are relayed, and this is done before the base
  // class can consume them.
  setups.toolTip.RelayEvent(msg);
  return ATableWnd::PreTranslateMessage(msg);
}

void AXFreqTable::SetUpWindow() {
  ATableWnd::SetUpWindow();
  if (m_hWnd) setups.ShowChooser(*this, cellRect(0, 0), GetCellHeight(), TableControlFont(*this, font));
}

CString AXFreqTable::hdrCellAsStr(int row, int col, void*) {
  const AUVXFreqs* f = setups.freqs.get();
  return FreqGridHeader(row, col, f && f->IFs() > 0);
}

CString AXFreqTable::cellAsStr(int row, int col, void*) { return freqgrid::CellText(setups.freqs.get(), row, col); }

void AXFreqTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  DrawFreqGridHeader(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AXFreqTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AXFreqTable::OnFreqSelChange() {
  // Choosing the current setup again returns 0 and causes no repaint.
  if (setups.Choose(setups.ChooserItem()) && m_hWnd) Invalidate(FALSE);
}
