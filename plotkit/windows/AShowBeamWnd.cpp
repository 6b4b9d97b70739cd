/*
 * Turns two axes and an angle into a polygon scaled to the pane, so only the ratio of the axes
 * shows.
 */
#include "windows/AShowBeamWnd.h"

#include <algorithm>

#include <platgui/drawing.h>

IMPLEMENT_DYNCREATE(AShowBeamWnd, ABWindow)

void AShowBeamWnd::SetParameters(double large, double small, double angle) {
  largeAxis = large;
  smallAxis = small;
  angleDeg = angle;
  if (m_hWnd) Invalidate(FALSE);
}

void AShowBeamWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  int w = client.Width(), h = client.Height();
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  int n = 2 * std::min(w, h);
  // No beam to draw without a large axis.
  if (n >= 3 && largeAxis > 0) {
    std::vector<POINT> pts((size_t)n);
    AEllipseBeam outline(pts.data(), h);
    // In a pane of 200 by 100, n is 200 and a is 40; axes 4 and 2 then give b = 20.
    int a = n / 5;
    int b = (int)(a * smallAxis / largeAxis + 0.5);
    outline.Draw(POINT{w / 2, h / 2}, a, b, (int)((angleDeg + 90) * 10), n);
    CGdiObject* old = dc.SelectStockObject(LTGRAY_BRUSH);
    dc.Polygon(pts.data(), n);
    dc.SelectObject(old);
  }
  dc.MoveTo(0, h / 2);
  dc.LineTo(w, h / 2);
  dc.MoveTo(w / 2, 0);
  dc.LineTo(w / 2, h);
}
