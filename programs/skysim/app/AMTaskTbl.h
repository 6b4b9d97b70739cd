// The task table at the left of the frame: four rows with a picture and the task's name; a new selection
// switches the task.
#pragma once
#include <functional>

#include <platgui/CImageList.h>
#include <tables/ATableWnd.h>

class AMTaskTbl : public ATableWnd {
public:
  AMTaskTbl();
  void SetUp();
  std::function<void(int row)> onSelect;

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  COLORREF GetWindowBkColor() override;

protected:
  CImageList pictures;
};
