// An own-drawn progress bar: gradients along and across the bar in bands, a round-cornered frame for smooth bars,
// and a percent text drawn in one colour over the bar and another over the empty part.
#pragma once
#include <platcore/CProgressCtrl.h>
#include <platcore/CString.h>
#include <platgui/gditypes.h>

class CDC;

class AProgressCtrl : public CProgressCtrl {
public:
  AProgressCtrl();
  ~AProgressCtrl() override;

  virtual void DrawWindow(CDC& dc, const CRect& client, const CRect& update);
  void PreSubclassWindow() override;

  void SetMSOldStyleBar();
  void Set_G_G_StyleBar(COLORREF base);
  void Set_G_NG_StyleBar(COLORREF base);
  void Set_NG_G_StyleBar(COLORREF base);
  void Set_NG_NG_StyleBar(COLORREF base);
  void Set_XP_StyleBar();
  void SetBorderAround(int redrawParent);
  void DeleteBorderAround(int redrawParent);

  // The label of a position: "%d" becomes the position and "%%" one "%"; every other character, "%" sequences
  // included, stands as it is; at most 127 characters.
  static CString PercentText(const CString& text, int pos);
  // A gradient from a to b in n solid strips, n the largest difference of a red, green or blue component (at
  // least 1): strip i, from the bottom (horizontal bars) or the right (vertical bars), has a + (b - a) x i / n per
  // component, truncated; b itself is never painted.
  static void DrawGradient(CDC& dc, const CRect& r, COLORREF a, COLORREF b, bool vertical);

  COLORREF bkColour;      // the empty part
  COLORREF barStart;      // along the bar: from barStart to barEnd
  COLORREF barEnd;
  COLORREF crossStart;    // across the bar: from the edge colour crossStart to the centre colour
  COLORREF crossEnd;
  COLORREF textOffColour; // percent text over the empty part
  COLORREF textOnColour;  // and over the bar
  int inset = 0;          // the bar lies this many pixels inside the client area
  int posChanging = 0;

protected:
  void SetColours(COLORREF bk, COLORREF start, COLORREF end, COLORREF cStart, COLORREF cEnd, int barInset);
  void Redraw();
  void DrawBar(CDC& dc, const CRect& area, const CRect& filled, bool vertical);
  void DrawCenterGradient(CDC& dc, const CRect& r, COLORREF edge, COLORREF centre, bool vertical);
  void DrawPercentText(CDC& dc, const CRect& area, const CRect& filled, int pos, bool vertical);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
