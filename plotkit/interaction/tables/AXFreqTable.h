// The channel frequencies of one of the setups a source uses, with a chooser of those setups over the corner
// cell; one selected cell. The table owns the frequencies and the setup list it reads from the file.
#pragma once
#include "interaction/tables/ASourceSetups.h"
#include "tables/ATableWnd.h"

class AXFreqTable : public ATableWnd {
public:
  AXFreqTable();
  ~AXFreqTable() override;

  // pFreqSel: the caller's index of the chosen setup within the source's setups, written when the user
  // chooses another; selected: the flat index of the cell to select.
  void SetParameters(AUVXFile* file, int sourceId, int* pFreqSel, int selected, int highlight);
  int Selection() const;
  AUVXFreqs* GetSelFreqs() const { return setups.freqs.get(); }
  int GetFreqSel() const { return setups.Number(setups.curFreqSel); }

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

  ASourceSetups setups;
};

// The font of a table's own controls: its parent's when it takes its parent's font, else its own.
HFONT TableControlFont(ATableWnd& table, HFONT own);
