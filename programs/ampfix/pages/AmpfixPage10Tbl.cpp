/*
 * Offers, for each source, a use mark, the BP-table source to take the bandpass from, and an
 * averaging mode. SetParameters reduces the BP rows to a list of distinct source IDs and builds
 * one item per source; it must run again when either input changes. The drawing and combo methods
 * then work on those items, and a choice goes straight into them. Table row r is item r - 1.
 */
#include "pages/AmpfixPage10Tbl.h"

#include <platgui/CComboBox.h>
#include <platgui/CDC.h>
#include <zid/AUVXSources.h>

#include "interaction/tables/MarkTableDraw.h"

// The position in this list is the averaging value itself, so the order must match the code that
// uses it.
const char* const kBPAveragingNames[3] = {"none", "mean only", "weighting"};

void AmpfixPage10Tbl::SetParameters(AUVXSources* sources, AmpfixBPTblArray* rows) {
  m_sources = sources;
  m_rows = rows;
  m_bpSources.Free();
  for (int k = 0; rows && k < rows->count(); ++k) {
    const int s = (*rows)(k).source;
    bool seen = false;
    // Keeps each source once, in order of first appearance: rows of sources 3, 5, 3 give the list
    // 3, 5.
    for (int j = 0; j < m_bpSources.count() && !seen; ++j) seen = m_bpSources(j) == s;
    if (!seen) m_bpSources.Add(s);
  }
  m_items.Free();
  const int n = sources ? sources->count() : 0;
  for (int k = 0; k < n; ++k) {
    AmpfixPage10TblItem it{1, (*sources)(k).ID, 0, -1, 0};
    // A source with BP rows of its own is paired with itself. With the list 3, 5, source 5 gets
    // index 1, while source 7 finds no match and keeps index 0, that is source 3.
    for (int j = 0; j < m_bpSources.count(); ++j)
      if (m_bpSources(j) == it.sourceID) it.bpIndex = j;
    // An empty BP list leaves -1, which cellAsStr shows as a blank cell.
    it.bpSourceID = it.bpIndex < m_bpSources.count() ? m_bpSources(it.bpIndex) : -1;
    m_items.Add(it);
  }
  // The header of column 3 needs 17 characters; the first two give up what it takes beyond 12.
  ATableColumn cols[5] = {{0, cfUnits}, {4, cfUnits}, {11, cfUnits}, {17, cfUnits | cfCombo}, {12, cfUnits | cfCombo}};
  setColumnPar(cols, 5);
  setRows(n);
  setOptions(7);
  SetScrollMode(1);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
  if (m_hWnd) ReConstruct(first);
}

CString AmpfixPage10Tbl::SourceText(int id) const {
  CString s;
  // An ID that is not among the sources is still shown, as the bare number in brackets, so a BP
  // row of an unlisted source stays recognisable.
  const int k = m_sources ? m_sources->IndexForID(id) : -1;
  if (k >= 0) s.Format("%s (%d)", (const char*)(*m_sources)(k).Name(), id);
  else s.Format("(%d)", id);
  return s;
}

CString AmpfixPage10Tbl::hdrCellAsStr(int row, int col, void*) {
  if (row != 0) return CString();
  static const char* const names[5] = {"", "Use", "Source (ID)", "BP-table source (ID)", "Mean"};
  return col >= 0 && col < 5 ? names[col] : "";
}

CString AmpfixPage10Tbl::cellAsStr(int row, int col, void*) {
  // Also keeps the header row, 0, from reaching m_items(-1).
  if (row < 1 || row > m_items.count()) return CString();
  const AmpfixPage10TblItem& it = m_items(row - 1);
  if (col == 2) return SourceText(it.sourceID);
  if (col == 3) return it.bpSourceID >= 0 ? SourceText(it.bpSourceID) : CString();
  if (col == 4) return it.averaging >= 0 && it.averaging < 3 ? kBPAveragingNames[it.averaging] : "";
  return CString();
}

void AmpfixPage10Tbl::changeCell(int row, int col) {
  // With only one source its mark is fixed: a click must not leave the task without a source.
  if (col != 1 || row < 1 || row > m_items.count() || m_items.count() == 1) return;
  m_items(row - 1).use = !m_items(row - 1).use;
  if (m_hWnd) Invalidate(FALSE);
}

int AmpfixPage10Tbl::isEnableAutoComboBox(int row, int col) {
  // The combos open only on a used row, so a source must be marked before its choices can be
  // changed.
  return (col == 3 || col == 4) && row >= 1 && row <= m_items.count() && m_items(row - 1).use ? 1 : 0;
}

void AmpfixPage10Tbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AmpfixPage10Tbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row < 1 || row > m_items.count()) return;
  const AmpfixPage10TblItem& it = m_items(row - 1);
  if (col == 1) {
    const bool one = m_items.count() == 1;
    // The fixed images show that the mark of a single row cannot be clicked, in step with
    // changeCell.
    DrawMarkImage(dc, rect, it.use ? (one ? imFixedMarked : imMarked) : (one ? imFixedUnmarked : imUnmarked));
    return;
  }
  // Comes after the mark is drawn, so only the text of an unused row turns grey.
  if (!it.use) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  CRect text = rect;
  text.left += 8;
  dc.DrawText(cellAsStr(row, col, nullptr), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

int AmpfixPage10Tbl::FillComboBox(CComboBox* list, int row, int col) {
  if (!list || row < 1 || row > m_items.count()) return 0;
  const AmpfixPage10TblItem& it = m_items(row - 1);
  if (col == 3) {
    // Filled in the order of m_bpSources, so a combo position is also an index into that list;
    // getFromComboBox relies on it, and sorting the combo would break the link.
    for (int j = 0; j < m_bpSources.count(); ++j) list->AddString(SourceText(m_bpSources(j)));
    list->SetCurSel(it.bpIndex);
    return 1;
  }
  if (col == 4) {
    for (const char* name : kBPAveragingNames) list->AddString(name);
    list->SetCurSel(it.averaging);
    return 1;
  }
  return 0;
}

int AmpfixPage10Tbl::getFromComboBox(CComboBox* list, int row, int col) {
  if (!list || row < 1 || row > m_items.count()) return 1;
  AmpfixPage10TblItem& it = m_items(row - 1);
  // Without a selection this is -1, and the range tests below then leave the item as it was.
  const int k = list->GetCurSel();
  // Index and ID are set together: the index selects the combo entry next time, the ID gives the
  // cell its text.
  if (col == 3 && k >= 0 && k < m_bpSources.count()) it.bpIndex = k, it.bpSourceID = m_bpSources(k);
  if (col == 4 && k >= 0 && k < 3) it.averaging = k;
  return 1;
}
