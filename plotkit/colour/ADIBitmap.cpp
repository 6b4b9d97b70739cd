/*
 * Turns a packed bitmap, read from a file or handed in, into a device bitmap with its own palette,
 * and draws it aligned within a rectangle. Loading builds both objects first and replaces the held
 * ones only on success, so a failed load keeps the former picture. The object owns the two
 * handles, and Draw() selects the palette only while it copies.
 */
#include "colour/ADIBitmap.h"

#include <algorithm>
#include <vector>

#include <platgui/gdi.h>
#include <platgui/pictures.h>

ADIBitmap::~ADIBitmap() {
  if (bitmap) DeleteObject(bitmap);
  if (palette) DeleteObject(palette);
}

int ADIBitmap::LoadBitmapA(HDC dc, const CString& path) {
  plat::PackedDib dib;  // headers and sizes are checked against the file
  if (!plat::LoadDibFile(path, dib)) return 0;
  return LoadBitmapA(dc, dib);
}

int ADIBitmap::LoadBitmapA(HDC dc, plat::PackedDib& dib) {
  if (dib.IsNull()) return 0;
  HDC own = nullptr;
  // Without a caller's context a temporary one serves for the conversion and is deleted before the
  // result is examined.
  if (!dc) {
    own = CreateCompatibleDC(nullptr);
    if (!own) return 0;
    dc = own;
  }
  BITMAPINFO* bmi = dib.Info();
  HPALETTE pal = nullptr;
  HPALETTE oldPal = nullptr;
  UINT usage = DIB_RGB_COLORS;
  // Above 8 bits the pixels hold colours themselves, so no palette is made and the original header
  // is used.
  int colors = dib.BitCount() <= 8 ? dib.ColorCount() : 0;
  std::vector<unsigned char> info;
  if (colors > 0) {
    std::vector<unsigned char> lp(sizeof(LOGPALETTE) + (size_t)colors * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(lp.data());
    log->palVersion = 0x300;
    log->palNumEntries = (WORD)colors;
    const RGBQUAD* table = dib.Colors();
    for (int i = 0; i < colors; ++i) log->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    pal = CreatePalette(log);
    // The same header with palette indices 0, 1, ... in place of the colours.
    info.assign(sizeof(BITMAPINFOHEADER) + (size_t)colors * 2, 0);
    std::copy_n(reinterpret_cast<const unsigned char*>(bmi), sizeof(BITMAPINFOHEADER), info.begin());
    auto* idx = reinterpret_cast<WORD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colors; ++i) idx[i] = (WORD)i;
    bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    usage = DIB_PAL_COLORS;
    if (pal) {
      oldPal = SelectPalette(dc, pal, TRUE);
      RealizePalette(dc);
    }
  }
  // Indexed pixels need the palette, so if it could not be created the load fails here.
  HBITMAP bmp = pal || colors == 0 ? CreateDIBitmap(dc, &bmi->bmiHeader, CBM_INIT, dib.Bits(), bmi, usage) : nullptr;
  // The palette must leave the context before it can be deleted below.
  if (pal) SelectPalette(dc, oldPal, TRUE);
  if (own) DeleteDC(own);
  if (!bmp) {
    if (pal) DeleteObject(pal);
    return 0;
  }
  if (bitmap) DeleteObject(bitmap);
  if (palette) DeleteObject(palette);
  bitmap = bmp;
  palette = pal;
  width = dib.Width();
  height = dib.Height();
  return 1;
}

void ADIBitmap::Draw(HDC dc, const CRect& rect, int flags) {
  if (!bitmap || !dc) return;
  int x = rect.left, y = rect.top;
  // Centring (1) goes before right alignment (4): a picture 40 wide in a rectangle from 0 to 100
  // starts at 30 when centred and at 60 when right-aligned.
  if (flags & 1) x = rect.left + (rect.right - width - rect.left) / 2;
  else if (flags & 4) x = rect.right - width;
  if (flags & 2) y = rect.top + (rect.bottom - height - rect.top) / 2;
  else if (flags & 8) y = rect.bottom - height;
  HPALETTE oldPal = nullptr;
  if (palette) {
    oldPal = SelectPalette(dc, palette, TRUE);
    RealizePalette(dc);
  }
  HDC mem = CreateCompatibleDC(dc);
  if (mem) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(dc, x, y, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  if (palette) SelectPalette(dc, oldPal, TRUE);
}
