// The table of the task list at the bottom of the main dialog: the tasks in the order they run, with their
// statuses; tasks that ran are greyed.
#pragma once
#include <foundation/AArray.h>
#include <tables/ATableWnd.h>

#include "ATaskItem.h"

class AmpfixSelectTaskTbl : public ATableWnd {
public:
  // Shows the list (not owned); the first cell selected, the window rebuilt when it exists.
  void SetParameters(APtrArray<ATaskItem*>* tasks);
  // The status text: "Waiting", "In progress", "Success", "Error/Abort"; empty for other values.
  static CString StatusText(int status);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  COLORREF GetWindowBkColor() override;

  APtrArray<ATaskItem*>* m_tasks = nullptr;
};
