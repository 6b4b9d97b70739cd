// The pane of the statistics window: the histogram axes of the time graph's panels, four to a page, one page
// shown at a time; the vertical scroll bar turns the pages.
#pragma once
#include "foundation/AArray.h"
#include "windows/ASelRectAlt.h"

class A2DAxis;

class AEStatWnd : public ASelRectAlt {
  DECLARE_DYNCREATE(AEStatWnd)
public:
  AEStatWnd();
  ~AEStatWnd() override;

  // Takes the axis.
  void AddAxis(A2DAxis* axis);
  int Axes() const { return axes.count(); }
  // Axes on a page: min(n, 4).
  int PerPage() const;

  int GetPages(HDC printer) override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;
  void SetUpWindow() override;

  int page = 1;
  APtrArray<A2DAxis*> axes;

protected:
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  DECLARE_MESSAGE_MAP()
};
