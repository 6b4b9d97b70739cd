// The channel frequencies of one setup of a UV-FITS file, with the chooser of the source's setups over the
// corner cell; the table owns the frequencies it reads.
#pragma once
#include <vector>

#include "interaction/tables/ASourceSetups.h"
#include "tables/ATableWnd.h"

class AFITS;

class AFXFreqTable : public ATableWnd {
public:
  AFXFreqTable();
  ~AFXFreqTable() override;
  // setups: the source's setup numbers; current: the index of the one shown first.
  void SetParameters(AFITS* fits, const std::vector<int>& setups, int current);
  // Shows setup index k; 0 when it is the current one or outside the list.
  int Choose(int k);
  int CurrentSetup() const { return setups.Number(setups.curFreqSel); }
  const AUVXFreqs* Freqs() const { return setups.freqs.get(); }

  int GetMenuID() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void SetUpWindow() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  afx_msg void OnFreqSelChange();
  DECLARE_MESSAGE_MAP()

  AFITS* fits = nullptr;
  ASourceSetups setups;
};
