/*
 * Paints the status bar's background as two gradients that share their middle colour, so no seam
 * shows where they meet. All three colours are derived from the base colour at each erase, so a
 * changed base colour takes effect with the next one.
 */
#include "frames/AStatusBar.h"

#include <algorithm>
#include <cstdlib>

#include <colour/HLS.h>

IMPLEMENT_DYNAMIC(AStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(AStatusBar, CStatusBar)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

AStatusBar::AStatusBar() : m_crBkColor(::GetSysColor(COLOR_BTNFACE)) {}
AStatusBar::~AStatusBar() = default;

void FillVertGradient(CDC& dc, const CRect& r, COLORREF a, COLORREF b) {
  const int dr = (int)GetRValue(b) - (int)GetRValue(a), dg = (int)GetGValue(b) - (int)GetGValue(a),
            db = (int)GetBValue(b) - (int)GetBValue(a);
  int n = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
  if (n == 0) n = 1;
  const int h = r.Height();
  for (int i = 0; i < n; ++i) {
    // Each band ends where the next begins, so rounding leaves no gaps: height 10 in 4 bands gives
    // edges 0, 2, 5, 7 and 10. With more bands than pixels some are empty and skipped.
    const int top = r.top + (int)((long long)h * i / n), bottom = r.top + (int)((long long)h * (i + 1) / n);
    if (bottom <= top) continue;
    const COLORREF c = RGB(GetRValue(a) + dr * i / n, GetGValue(a) + dg * i / n, GetBValue(a) + db * i / n);
    dc.FillSolidRect(r.left, top, r.Width(), bottom - top, c);
  }
}

bool AStatusBar::DrawBkgnd(CDC* dc, const CRect& r) {
  if (!dc) return false;
  const COLORREF top = HLS_TRANSFORM(m_crBkColor, 60, 0), middle = HLS_TRANSFORM(m_crBkColor, 10, 0),
                 bottom = HLS_TRANSFORM(m_crBkColor, 5, 0);
  const int split = r.top + (r.bottom - r.top) / 3;
  FillVertGradient(*dc, CRect(r.left, r.top, r.right, split), top, middle);
  FillVertGradient(*dc, CRect(r.left, split, r.right, r.bottom), middle, bottom);
  return true;
}

// The default erasing runs only when DrawBkgnd, which a derived class may replace, returns false.
BOOL AStatusBar::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  if (DrawBkgnd(dc, r)) return 0;
  return (BOOL)Default();
}
