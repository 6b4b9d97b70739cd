// A combo box whose dropped list is as wide as its widest item and whose field shows the whole choice in a tip
// while the mouse rests on it and the choice does not fit.
#pragma once
#include <platgui/CComboBox.h>

#include "windows/AToolTip.h"

class AComboBox : public CComboBox {
public:
  AComboBox();
  ~AComboBox() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Width of s in the box's font plus an average character, the two edges and a scroll bar.
  int GetTextExtent(const CString& s);
  int GetDroppedWidthField() const { return droppedWidth; }
  int IsTipNeeded() const { return tipNeeded; }
  int IsTipShown() const { return tipShown; }
  const CRect& GetFieldRect() const { return fieldRect; }
  const AToolTip& GetToolTip() const { return tip; }

protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void SetUpTip();
  void ComputeFieldRect();
  void ComputeTipNeeded();
  int WidestExtent();
  void ApplyDroppedWidth(int width);
  void HideTip();
  HFONT BoxFont();
  int AverageCharWidth(HFONT f);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  afx_msg BOOL OnSelChange();
  DECLARE_MESSAGE_MAP()

  int droppedWidth = 0;
  AToolTip tip;
  int tipNeeded = 0;
  int tipShown = 0;
  CRect fieldRect;
};
