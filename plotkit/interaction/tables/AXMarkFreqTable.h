// A markable channel grid of one of the setups a source uses, with a chooser of those setups over the corner
// cell; one bit of the caller's bit array per channel of every IF (set = marked), kept when the setup
// changes. The table owns the frequencies and the setup list it reads from the file.
#pragma once
#include "interaction/tables/AMarkTable.h"
#include "interaction/tables/ASourceSetups.h"

class ABitArray;

class AXMarkFreqTable : public AMarkTable {
public:
  AXMarkFreqTable();
  ~AXMarkFreqTable() override;

  // A bit array of another size than the number of frequencies is resized to it with every bit set.
  void SetParameters(AUVXFile* file, int sourceId, int* pFreqSel, ABitArray* marks);
  AUVXFreqs* GetSelFreqs() const { return setups.freqs.get(); }
  // The number of the chosen setup.
  int GetFreqSel() const { return setups.Number(setups.curFreqSel); }
  int nSelected() const;

  BOOL PreTranslateMessage(MSG* msg) override;
  void SetUpWindow() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  int BitOf(int row, int col) const;
  void MarkCells(int r0, int r1, int c0, int c1, int mark);

  afx_msg void OnFreqSelChange();
  DECLARE_MESSAGE_MAP()

  ABitArray* marks = nullptr;
  ASourceSetups setups;
};
