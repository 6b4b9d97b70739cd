// A status bar whose background is a two-part vertical gradient derived from one base colour: light at the top,
// darkest a third of the way down, a little lighter again at the bottom.
#pragma once
#include <platgui/CControlBar.h>
#include <platgui/CDC.h>

class AStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(AStatusBar)
public:
  AStatusBar();
  ~AStatusBar() override;

  virtual bool DrawBkgnd(CDC* dc, const CRect& r);

  COLORREF m_crBkColor;

protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

// Fills r with bands from colour a at the top to b at the bottom: one band per step of the largest component
// difference (one band when the colours are equal).
void FillVertGradient(CDC& dc, const CRect& r, COLORREF a, COLORREF b);
