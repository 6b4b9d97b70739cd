// A static text with its own background colour (0xFFFFFFFF: the parent shows through) that shows its whole text
// in a tip while the mouse rests on it and the text does not fit.
#pragma once
#include <platcore/CStatic.h>
#include <platgui/CBrush.h>

#include "windows/AToolTip.h"

class CDC;

class AStatic : public CStatic {
public:
  AStatic();
  ~AStatic() override;

  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff);
  void PreSubclassWindow() override;

  void SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const { return bkColour; }
  // Whether the text, measured in the control's font, is wider or taller than the client area.
  int CalculateTipVisible();
  int IsTipNeeded() const { return tipNeeded; }
  int IsTipShown() const { return tipShown; }
  const AToolTip& GetToolTip() const { return tip; }

protected:
  void SetUp();
  void ShowTip();
  void HideTip();
  HFONT MeasureFont();
  CRect MeasureText();

  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  int tipNeeded = 0;
  int tipShown = 0;
  HFONT font = nullptr;
  CBrush brush;
  COLORREF bkColour;
  AToolTip tip;
  int measureFormat = 36;  // DT_SINGLELINE | DT_VCENTER
  int creating = 0;
};
