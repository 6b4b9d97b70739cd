// A one-line information pane: a leading info text and a main text, on a highlight-tinted background while
// there is a main text and on the face colour otherwise, inside a one-pixel frame.
#pragma once
#include "windows/ABWindow.h"

class AInfoTextWnd : public ABWindow {
  DECLARE_DYNCREATE(AInfoTextWnd)
public:
  AInfoTextWnd();

  // A non-zero redraw repaints at once when the window exists.
  void SetInfoStr(const CString& text, int redraw);
  void SetTextStr(const CString& text, int redraw);  // trailing blanks are dropped
  void SetTextFlag(int format, int redraw);
  CString GetInfoStr() const { return infoText; }
  CString GetTextStr() const { return mainText; }

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

protected:
  afx_msg LRESULT OnSetText(WPARAM, LPARAM);
  afx_msg LRESULT OnSetFont(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  COLORREF textBack;     // behind a main text
  COLORREF spareColour;
  COLORREF textColour;
  COLORREF emptyBack;    // without a main text
  COLORREF frameColour;
  CString infoText;
  CString mainText;
  int textFormat = 1;    // DT_CENTER
  HFONT font = nullptr;

private:
  void redrawNow(int redraw);
};
