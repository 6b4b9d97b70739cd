/*
 * Prints the plot by drawing it into a memory bitmap on white and copying that to the device in
 * one piece. A raster display, an empty area or a failed bitmap goes to the base class directly.
 */
#include "AUVPLaneWnd.h"

#include <axes/ABAxis.h>
#include <colour/APalette.h>
#include <platgui/CBitmap.h>
#include <platgui/CDC.h>
#include <platgui/gdi.h>
#include <print/APrinter.h>

void AUVPLaneWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  if (axis) axis->setStopFlag(GetAPrinterAbort());
  CBitmap bmp;
  const int width = area.Width(), height = area.Height();
  if (dc.GetDeviceCaps(TECHNOLOGY) == DT_RASDISPLAY || width <= 0 || height <= 0 ||
      !bmp.CreateCompatibleBitmap(&dc, width, height)) {
    AAxisWnd::PrintWindow(dc, area, page);
    return;
  }
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(&bmp);
  CRect local(0, 0, width, height);
  mem.FillSolidRect(&local, RGB(255, 255, 255));
  AAxisWnd::PrintWindow(mem, local, page);
  // The global palette is selected just for the copy, and the device's own is put back afterwards.
  HPALETTE* palette = GetGlobalPalette();
  HPALETTE oldPalette = nullptr;
  if (palette && *palette) {
    oldPalette = ::SelectPalette(dc.m_hDC, *palette, FALSE);
    ::RealizePalette(dc.m_hDC);
  }
  dc.BitBlt(area.left, area.top, width, height, &mem, 0, 0, SRCCOPY);
  if (oldPalette) ::SelectPalette(dc.m_hDC, oldPalette, FALSE);
  // The bitmap must be out of the memory DC before both are destroyed at the end of the method.
  mem.SelectObject(old);
}
