// The palette view: the 226 scale colours drawn through a palette of the dialog, as the map windows see them.
#pragma once
#include <platgui/gditypes.h>
#include <windows/ABWindow.h>

// Right edge of scale cell i (1..226) over area: left + width x i / 226 + 0.5, truncated.
int PaletteCellRight(const CRect& area, int i);

class APalViewWnd : public ABWindow {
public:
  APalViewWnd();
  ~APalViewWnd() override;

  // Takes the palette (owned from now on) in place of the one held, and repaints.
  void SetPalette(HPALETTE palette);
  HPALETTE GetPalette() const { return palette_; }

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

protected:
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* old);
  DECLARE_MESSAGE_MAP()

private:
  HPALETTE palette_ = nullptr;
};
