/*
 * Works out which frequency setups a source has, keeps the frequencies of the chosen one loaded
 * and runs the drop-down list that offers them. Init has to run first, since it builds the list,
 * settles the index and reads the frequencies that the other methods rely on. Choose later swaps
 * those frequencies and copies the new index to the caller's integer, if there is one.
 */
#include "interaction/tables/ASourceSetups.h"

#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXTable.h>


ASourceSetups::ASourceSetups() = default;

ASourceSetups::~ASourceSetups() = default;

void ASourceSetups::Init(AUVXFile* f, int source, int* pSel) {
  file = f;
  sourceId = source;
  pFreqSel = pSel;
  freqSels = std::make_unique<AArray<int>>(0, 0, 256);
  if (file) {
    std::unique_ptr<AUVXTable> nx(file->GetTable("NX"));
    if (nx) AUVXPosition(*nx).GetFreqSels(sourceId, *freqSels);
    if (freqSels->count() == 0) {
      AUVXFqTbl all(*file);
      for (int k = 0; k < all.GetFreqSels(); ++k) freqSels->Add(all.GetFreqSelID(k));
    }
  }
  // From here on the list has at least one entry, so index 0 is valid even without a file.
  if (freqSels->count() == 0) freqSels->Add(1);
  curFreqSel = pFreqSel ? *pFreqSel : 0;
  // With 3 setups, a stored index of 5 falls back to 0.
  if (curFreqSel < 0 || curFreqSel >= Count()) curFreqSel = 0;
  if (pFreqSel) *pFreqSel = curFreqSel;
  freqs = file ? std::make_unique<AUVXFreqs>(*file, Number(curFreqSel)) : std::make_unique<AUVXFreqs>(0, 0);
  if (combo.m_hWnd) fillChooser();
}

int ASourceSetups::Choose(int k) {
  // An index of -1, which ChooserItem gives without a chooser or a selection, is turned away here.
  if (k == curFreqSel || k < 0 || k >= Count() || !file) return 0;
  freqs = std::make_unique<AUVXFreqs>(*file, Number(k));
  curFreqSel = k;
  if (pFreqSel) *pFreqSel = k;
  return 1;
}

void ASourceSetups::fillChooser() {
  combo.ResetContent();
  for (int k = 0; k < Count(); ++k) {
    CString s;
    s.Format("Fq.sel. %d", Number(k));
    combo.AddString(s);
  }
  combo.SetCurSel(curFreqSel);
  combo.EnableWindow(Count() >= 2);
}

void ASourceSetups::ShowChooser(CWnd& table, const CRect& corner, int rowHeight, HFONT font) {
  if (combo.m_hWnd) return;
  // The extra 200 pixels are room for the dropped list, not for the closed field.
  CRect r(corner.left, corner.top - 1, corner.right - 1, corner.bottom + 200);
  if (!combo.Create(WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, r, &table, IDC_FREQ_SELECTOR)) return;
  if (font) combo.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  // Item -1 is the closed field; a row height of 20 gives it 15, and the test keeps the result
  // positive.
  if (rowHeight > 5) combo.SetItemHeight(-1, (UINT)(rowHeight - 5));
  fillChooser();
  if (toolTip.Create(&table)) {
    toolTip.AddTool(&combo, "Frequency selector");
    toolTip.Activate(TRUE);
  }
}

int ASourceSetups::ChooserItem() const { return combo.m_hWnd ? combo.GetCurSel() : -1; }
