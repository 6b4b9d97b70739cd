// The pane of a paged multi-panel graph: it draws one page of its A2DAxisMulti at a time; the vertical scroll bar,
// the mouse wheel and the parent dialog's page chooser (control 1011) turn the pages. Printing prints every page.
#pragma once
#include <platcore/CString.h>

#include "windows/ASelRectAlt.h"

class A2DAxisMulti;

class AMultiAxisDlgWnd : public ASelRectAlt {
  DECLARE_DYNCREATE(AMultiAxisDlgWnd)
public:
  enum { IDC_PAGE = 1011 };
  AMultiAxisDlgWnd();
  ~AMultiAxisDlgWnd() override;

  // Takes the axis (owned; the previous one is deleted) and sets the pages up again when the window exists.
  void SetAxis(A2DAxisMulti* a);
  A2DAxisMulti* GetAxis() const { return axis; }

  void SetUpWindow() override;
  int GetPages(HDC printer) override;
  CString GetSubscript() override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;

  A2DAxisMulti* axis = nullptr;
  CString figureName;  // named in the printed figure caption

protected:
  // Shows page (1-based) of the axis: scroll position, chooser and repaint.
  void TurnTo(int page);
  // The parent's chooser selects the current page.
  void SelectInChooser();

  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  DECLARE_MESSAGE_MAP()
};
