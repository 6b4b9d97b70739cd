/*
 * Shows the channel frequencies of one setup in a grid and rebuilds them when the chooser picks
 * another. SetParameters has to come first, since Choose does nothing without a file.
 */
#include "import/AFXFreqTable.h"

#include "fits/AFITS.h"
#include "interaction/tables/AFreqTable.h"
#include "zid/AUVXFreqs.h"

BEGIN_MESSAGE_MAP(AFXFreqTable, AXFreqTable)
ON_CBN_SELCHANGE(IDC_FREQ_SELECTOR, OnFreqSelChange)
END_MESSAGE_MAP()

void AFXFreqTable::SetParameters(AFITS* f, const std::vector<int>& list, int current) {
  fits = f;
  setups.freqSels.reset(new AArray<int>);
  for (int s : list) setups.freqSels->Add(s);
  // An empty list becomes setup 1, so index 0, the fallback for a bad current, exists.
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
  // Without a window only the data and layout change.
  if (m_hWnd) {
    ASelectRect first{1, 1, 1, 1};
    ReConstruct(first);
    Invalidate(FALSE);
  }
  return 1;
}

void AFXFreqTable::OnFreqSelChange() { Choose(setups.ChooserItem()); }
