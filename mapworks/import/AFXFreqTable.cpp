#include "import/AFXFreqTable.h"

#include "fits/AFITS.h"
#include "interaction/tables/ABMarkFreqTable.h"
#include "interaction/tables/AFreqTable.h"
#include "interaction/tables/AXFreqTable.h"
#include "interaction/tables/MarkTableDraw.h"
#include "zid/AUVXFreqs.h"

BEGIN_MESSAGE_MAP(AFXFreqTable, ATableWnd)
ON_CBN_SELCHANGE(IDC_FREQ_SELECTOR, OnFreqSelChange)
END_MESSAGE_MAP()

AFXFreqTable::AFXFreqTable() = default;

AFXFreqTable::~AFXFreqTable() {
  if (m_hWnd) DestroyWindow();
}

void AFXFreqTable::SetParameters(AFITS* f, const std::vector<int>& list, int current) {
  fits = f;
  setups.freqSels.reset(new AArray<int>);
  for (int s : list) setups.freqSels->Add(s);
  if (list.empty()) setups.freqSels->Add(1);
  setups.curFreqSel = current >= 0 && current < setups.Count() ? current : 0;
  setups.freqs.reset(new AUVXFreqs(*fits, setups.Number(setups.curFreqSel)));
  freqgrid::Layout(*this, setups.freqs.get(), 10, 10);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

int AFXFreqTable::Choose(int k) {
  if (k < 0 || k >= setups.Count() || k == setups.curFreqSel || !fits) return 0;
  setups.curFreqSel = k;
  setups.freqs.reset(new AUVXFreqs(*fits, setups.Number(k)));
  freqgrid::Layout(*this, setups.freqs.get(), 10, 10);
  if (m_hWnd) {
    ASelectRect first{1, 1, 1, 1};
    ReConstruct(first);
    Invalidate(FALSE);
  }
  return 1;
}

int AFXFreqTable::GetMenuID() { return IDR_TABLE_MENU; }

BOOL AFXFreqTable::PreTranslateMessage(MSG* msg) {
  setups.toolTip.RelayEvent(msg);
  return ATableWnd::PreTranslateMessage(msg);
}

void AFXFreqTable::SetUpWindow() {
  ATableWnd::SetUpWindow();
  if (m_hWnd) setups.ShowChooser(*this, cellRect(0, 0), GetCellHeight(), TableControlFont(*this, font));
}

CString AFXFreqTable::hdrCellAsStr(int row, int col, void*) {
  const AUVXFreqs* f = setups.freqs.get();
  return FreqGridHeader(row, col, f && f->IFs() > 0);
}

CString AFXFreqTable::cellAsStr(int row, int col, void*) { return freqgrid::CellText(setups.freqs.get(), row, col); }

void AFXFreqTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  DrawFreqGridHeader(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AFXFreqTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AFXFreqTable::OnFreqSelChange() { Choose(setups.ChooserItem()); }
