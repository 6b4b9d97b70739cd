// A colour swatch; Return, Space or a double click open the colour dialog on it when it is editable.
#pragma once
#include "windows/ABWindow.h"

class AColorShowEditWnd : public ABWindow {
  DECLARE_DYNCREATE(AColorShowEditWnd)
public:
  AColorShowEditWnd();

  COLORREF SetColor(COLORREF c);  // the previous colour; clears the modified mark and repaints
  COLORREF GetColor() const { return colour; }
  int IsModify() const { return modified; }
  void ClearModify() { modified = 0; }

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

  int focusable = 1;  // takes the focus and the keys; else it passes the focus on like a static
  int editable = 1;   // opens the colour dialog

protected:
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonDblClk(UINT keys, CPoint point);
  DECLARE_MESSAGE_MAP()

  COLORREF colour;
  int modified = 0;

private:
  void edit();
  void toNextTabStop(bool back);
};
