/*
 * Displays the channel frequencies of one setup with a mark in each cell, where rows are channels
 * and columns are IFs. The marks live in the caller's bit array, while the frequencies and the
 * setup list come from ASourceSetups. Clicks and mark commands turn cells into bits through BitOf
 * and MarkCells, and then repaint. Choosing another setup replaces the frequencies but leaves the
 * bits untouched.
 */
#include "interaction/tables/AXMarkFreqTable.h"

#include <algorithm>

#include <foundation/ABitArray.h>
#include <zid/AUVXFreqs.h>

#include "interaction/tables/ABMarkFreqTable.h"
#include "interaction/tables/AFreqTable.h"
#include "interaction/tables/AXFreqTable.h"
#include "interaction/tables/MarkTableDraw.h"

BEGIN_MESSAGE_MAP(AXMarkFreqTable, AMarkTable)
  ON_CBN_SELCHANGE(IDC_FREQ_SELECTOR, OnFreqSelChange)
END_MESSAGE_MAP()

AXMarkFreqTable::AXMarkFreqTable() = default;

AXMarkFreqTable::~AXMarkFreqTable() {
  if (m_hWnd) DestroyWindow();
}

void AXMarkFreqTable::SetParameters(AUVXFile* file, int sourceId, int* pFreqSel, ABitArray* bits) {
  // The array is neither copied nor owned, so it must outlive the table; null is accepted and
  // counts as nothing selected.
  marks = bits;
  setups.Init(file, sourceId, pFreqSel);
  // Init creates a frequency object with or without a file, so the pointer can be used below
  // without a test.
  const AUVXFreqs* f = setups.freqs.get();
  freqgrid::Layout(*this, f, 12, 10);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  selection = ASelectRect{1, 1, 1, 1};
  // A setup with 0 IFs still has one column: 16 channels need 16 bits, and with 2 IFs they need
  // 32.
  int wanted = std::max(f->IFs(), 1) * f->channels();
  // An array that already has the right size keeps its bits, so earlier marks show again.
  if (marks && marks->count() != wanted) {
    marks->reSize(wanted);
    marktables::SetAllBits(*marks, 1);
  }
}

int AXMarkFreqTable::nSelected() const { return marks ? marks->GetMarks() : 0; }

int AXMarkFreqTable::BitOf(int row, int col) const {
  const AUVXFreqs* f = setups.freqs.get();
  // The result -1 means that there is no bit for the cell, and callers must test for it before
  // they index the array.
  return f ? GridBit(marks, f->channels(), std::max(f->IFs(), 1), row, col) : -1;
}

void AXMarkFreqTable::MarkCells(int r0, int r1, int c0, int c1, int mark) {
  const AUVXFreqs* f = setups.freqs.get();
  if (f) MarkGrid(marks, f->channels(), std::max(f->IFs(), 1), r0, r1, c0, c1, mark);
}

BOOL AXMarkFreqTable::PreTranslateMessage(MSG* msg) {
  // Relayed before the base class handles the message, or the tip might miss mouse moves.
  setups.toolTip.RelayEvent(msg);
  return AMarkTable::PreTranslateMessage(msg);
}

void AXMarkFreqTable::SetUpWindow() {
  AMarkTable::SetUpWindow();
  if (!m_hWnd) return;
  // Read before ShowChooser creates the combo box; afterwards it would be false and the border
  // would not be added.
  bool first = !setups.combo.m_hWnd;
  setups.ShowChooser(*this, cellRect(0, 0), GetCellHeight(), TableControlFont(*this, font));
  // Windows recomputes the frame of an existing window only when told to, hence SWP_FRAMECHANGED
  // with the new style.
  if (first && !(GetStyle() & WS_BORDER)) ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
}

CString AXMarkFreqTable::hdrCellAsStr(int row, int col, void*) {
  const AUVXFreqs* f = setups.freqs.get();
  return FreqGridHeader(row, col, f && f->IFs() > 0);
}

CString AXMarkFreqTable::cellAsStr(int row, int col, void* spare) {
  if (spare) {
    // A cell without a bit reports 0, which also covers a missing bit array.
    int bit = BitOf(row, col);
    *(int*)spare = bit >= 0 ? (*marks)(bit) : 0;
  }
  return freqgrid::CellText(setups.freqs.get(), row, col);
}

void AXMarkFreqTable::changeCell(int row, int col) {
  int bit = BitOf(row, col);
  // A click outside the grid changes nothing and needs no repaint.
  if (bit < 0) return;
  (*marks)(bit, (*marks)(bit) ? 0 : 1);
  RepaintToggled();
}

void AXMarkFreqTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  DrawFreqGridHeader(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AXMarkFreqTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  DrawMarkedCell(dc, rect, row, col, 0, 5, 0, 26);
}

int AXMarkFreqTable::cmMark(int mark) {
  // The selection may have been dragged in any direction, so it is put in order before its corners
  // serve as ranges.
  ASelectRect s = NormalSelection();
  MarkCells(s.anchorRow, s.endRow, s.anchorCol, s.endCol, mark);
  InvalidateSelect();
  return 1;
}

int AXMarkFreqTable::cmMarkAll(int mark) {
  const AUVXFreqs* f = setups.freqs.get();
  // Covers the whole grid, from cell (1, 1) to the last channel of the last IF, with one column
  // when there are no IFs.
  if (f) MarkCells(1, f->channels(), 1, std::max(f->IFs(), 1), mark);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

void AXMarkFreqTable::OnFreqSelChange() {
  // Only the frequencies shown differ after a change, so a repaint is enough and no bit is
  // touched.
  if (setups.Choose(setups.ChooserItem()) && m_hWnd) Invalidate(FALSE);
}
