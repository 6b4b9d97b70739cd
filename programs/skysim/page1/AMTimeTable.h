// The schedule's time intervals: start and stop typed as times, the frequency setup chosen from a list; Insert
// and Delete (menu or keys) add and remove intervals.
#pragma once
#include <interaction/tables/AMarkTable.h>

#include "model/AMFreqSetup.h"
#include "model/AMTimeArray.h"

class AMTimeTable : public ATableWnd {
public:
  void SetParameters(AMTimeArray* times, AMFreqSetup* freq);
  void Insert();
  void Delete();
  // Row count from the list, row selected in column 1.
  void Refresh(int row);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  int setCellStr(int row, int col, const CString& text) override;
  CString strCell(int row, int col) override;
  int FillComboBox(CComboBox* list, int row, int col) override;
  int getFromComboBox(CComboBox* list, int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int GetMenuID() override;

  AMTimeArray* times = nullptr;
  AMFreqSetup* freq = nullptr;

protected:
  afx_msg void OnInsert();
  afx_msg void OnDelete();
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};
