// The time-table entries of one source with their "Use" marks (menu 11003); the marks are the entries'.
#pragma once
#include <vector>

#include "interaction/tables/AMarkTable.h"

struct AFTBLItem;

class AFTimeTbl : public AMarkTable {
public:
  void SetParameters(std::vector<AFTBLItem*>* entries);
  // Marks rows start, start + step, ... up to end (1-based).
  void MarkStepped(int start, int end, int step, int mark);

  int GetMenuID() override;
  void changeCell(int row, int col) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

  // The values of "Set stepping", kept between uses.
  int stepStart = 1, stepEnd = 0, stepStep = 2;

protected:
  afx_msg void OnMarkStep();
  afx_msg void OnUnmarkStep();
  void markWithDialog(int mark);
  DECLARE_MESSAGE_MAP()

  std::vector<AFTBLItem*>* entries = nullptr;
};
