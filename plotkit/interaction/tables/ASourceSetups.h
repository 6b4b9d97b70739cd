// The frequency setups a source uses, the one chosen and its frequencies, and the chooser over the corner
// cell of a table: what the frequency tables with a setup chooser share.
#pragma once
#include <cstdint>
#include <memory>

#include <foundation/AArray.h>
#include <platgui/CComboBox.h>
#include <platgui/CToolTipCtrl.h>

class AUVXFile;
class AUVXFreqs;

class ASourceSetups {
public:
  ASourceSetups();
  ~ASourceSetups();

  // The setups of the source by the file's index "NX" (its distinct setup numbers, ascending); a file
  // without index entries for the source offers the setups of its "FQ" table, or setup 1. The chosen index
  // is read from *pFreqSel (kept within the list and written back) and its frequencies are read.
  void Init(AUVXFile* file, int sourceId, int* pFreqSel);
  // Reads the frequencies of setup index k; 0 when k is the current one or outside the list.
  int Choose(int k);

  int Count() const { return freqSels ? freqSels->count() : 0; }
  int Number(int k) const { return k >= 0 && k < Count() ? (*freqSels)(k) : 0; }

  // Creates the chooser (control 1003, a drop-down list) over the corner cell of the table, once, with the
  // tip "Frequency selector".
  void ShowChooser(CWnd& table, const CRect& corner, int rowHeight, HFONT font);
  // The chooser's current item, -1 when none.
  int ChooserItem() const;

  int* pFreqSel = nullptr;
  AUVXFile* file = nullptr;
  int32_t sourceId = 0;
  std::unique_ptr<AUVXFreqs> freqs;
  std::unique_ptr<AArray<int>> freqSels;
  int32_t curFreqSel = 0;
  CComboBox combo;
  CToolTipCtrl toolTip;

private:
  void fillChooser();
};

#define IDC_FREQ_SELECTOR 1003
