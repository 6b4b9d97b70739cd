// The interval table of phasebin: one row per time interval (mark, start, stop). Menu 130 replaces the intervals
// by intervals of a fixed length, the scans of a ".zfx" file or the rows of the input's "SL" table; only marked
// rows take part in a run.
#pragma once
#include <foundation/AArray.h>
#include <interaction/tables/AMarkTable.h>

#include "engine/PhasebinTimeItem.h"

class AUVXFile;
class AUVXTable;

class PhasebinTimeTbl : public AMarkTable {
public:
  PhasebinTimeTbl();
  ~PhasebinTimeTbl() override;

  // Binds the list and rebuilds the rows, all marked; an empty list with an input open gets the default
  // interval. Always 1.
  int SetArray(AArray<PhasebinTimeItem>* list);
  // Intervals of one length from tStart until tEnd is reached (at least one, at most phasebin::kMaxIntervals); their number.
  int FillFixedStep(AArray<PhasebinTimeItem>* list, double step);

  // The input's "SL" table as intervals; false without an input, a table or with rows of another size.
  bool ReadSLTable(AArray<PhasebinTimeItem>& list);
  bool HasSLTable();
  // The marked intervals in table order.
  AArray<PhasebinTimeItem> MarkedIntervals() const;
  bool IsMarked(int index) const { return index >= 0 && index < marks.count() && marks(index); }

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  // The picture of a mark cell: 10 marked, 11 unmarked.
  int MarkImage(int row) const { return IsMarked(row - 1) ? imMarked : imUnmarked; }
  // The text colour of a row's times.
  COLORREF TextColour(int row) const;
  using ATableWnd::cellRect;

  afx_msg void OnFixedStep();
  afx_msg void OnLoadZfx();
  afx_msg void OnLoadSLTable();
  afx_msg void OnMarkAll();
  afx_msg void OnUnmarkAll();

  AArray<PhasebinTimeItem>* intervals = nullptr;
  double tStart = 1e38;
  double tEnd = -1e38;
  AUVXFile* zidFile = nullptr;
  AArray<bool> marks{0, 0, 256};
  double obsDate = 0;   // the input's observation Julian date, 0 while none is open
  bool locked = false;  // a run reads the input, the intervals and the marks: every command waits

protected:
  void Redraw();
  DECLARE_MESSAGE_MAP()
};

#define IDR_PHASEBIN_TIME_MENU 130
#define ID_TIME_FIXED_STEP 32771
#define ID_TIME_LOAD_ZFX 32772
#define ID_TIME_LOAD_SL 32773
#define ID_TIME_MARK_ALL 32774
#define ID_TIME_UNMARK_ALL 32775
