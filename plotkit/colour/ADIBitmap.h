// A picture from a ".bmp" file, kept as a bitmap with the palette of its colour table (8 bits or fewer).
#pragma once
#include <platcore/CString.h>
#include <platcore/geometry.h>
#include <platgui/gditypes.h>

namespace plat {
class PackedDib;
}

class ADIBitmap {
public:
  ADIBitmap() = default;
  virtual ~ADIBitmap();
  ADIBitmap(const ADIBitmap&) = delete;
  ADIBitmap& operator=(const ADIBitmap&) = delete;

  // 1 when the picture was loaded; a missing or malformed file gives 0 and keeps the picture held before.
  int LoadBitmapA(HDC dc, const CString& path);
  // The same from a picture already read.
  int LoadBitmapA(HDC dc, plat::PackedDib& dib);
  // Copies the picture into rect: flags 1 centres it across, 4 puts it at the right; 2 centres it down, 8 puts
  // it at the bottom; otherwise at the top left.
  void Draw(HDC dc, const CRect& rect, int flags);
  int Width() const { return width; }
  int Height() const { return height; }
  HBITMAP GetBitmap() const { return bitmap; }
  HPALETTE GetPalette() const { return palette; }

private:
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  int width = 300;
  int height = 200;
};
