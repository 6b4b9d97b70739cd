// An 8-bit bitmap of palette indices in memory, drawn to a device context in one call through a table of
// palette indices. Rows are stored bottom-up with 4-byte padding, as device-independent bitmaps are; the
// rectangle is inclusive at both ends.
#pragma once
#include <cstdint>

#include <platcore/geometry.h>
#include <platgui/gditypes.h>

class ABFile;
class CDC;

class ADIBase {
public:
  ADIBase() = default;
  explicit ADIBase(const CRect& rect);  // covers rect, both ends inclusive; pixels uninitialised
  ADIBase(const ADIBase& o);
  // Reads the stored form (Store). A form that is short or whose size exceeds the rest of the file gives an
  // empty bitmap and one message.
  explicit ADIBase(ABFile& file);
  ADIBase& operator=(const ADIBase& o);
  ~ADIBase();

  ADIBase& operator=(short index);  // every byte, padding included
  short GetPixel(int x, int y) const;  // -1 outside
  void SetPixel(int x, int y, short index);
  uint8_t& operator()(int x, int y) { return pixels[index(x, y)]; }
  int index(int x, int y) const { return (bottom - y) * scanLineWidth - left + x; }
  static int ScanLineWidth(int w) { return (w + 3) & ~3; }
  int XYInDIB(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  // Row ySrc (255 where outside) copied to row yDst for x from x1 to x2, where the target is inside.
  void CopyLine(int x1, int x2, int ySrc, int yDst);

  int GetColor() const { return color; }
  void SetColor(int c) { color = (int16_t)c; }
  int GetLineWidth() const { return lineWidth; }
  void SetLineWidth(int w) { lineWidth = (int16_t)w; }
  int GetLinePattern() const { return linePattern; }
  void SetLinePattern(int p) { linePattern = p; }
  uint8_t* lpArray() const { return pixels; }
  int IsEmpty() const { return pixels == nullptr; }
  CRect GetRect() const { return CRect(left, top, right, bottom); }  // inclusive
  int Width() const { return width; }
  int Height() const { return height; }
  int GetScanLineWidth() const { return scanLineWidth; }

  // Lines in the current colour, width and dash pattern; both end points included.
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(const CRect& r);
  void FillRect(const CRect& r, short index);  // inclusive, clipped
  // Fills with index, then outlines in the current colour; fewer than two points draw nothing.
  void Polygon(CPoint* points, int n, short index);

  void Draw(CDC& dc);
  // Draws with the first n entries (at most 256) of the index table replaced by table.
  void DrawPalIndex(CDC& dc, short* table, int n);
  // The picture under the rectangle in dc, as palette indices of palette.
  void LoadFromDC(CDC& dc, HPALETTE palette);
  // A ".bmp" file with entries 0-235 of palette (the process palette when null) as colour table; 1 on success.
  int SaveAsBitmap(CDC& dc, HPALETTE palette, ABFile& file);
  // Header and 256 palette indices 0-255; release with free().
  BITMAPINFO* CreateHeader(int bitsPerPixel);
  int Store(ABFile& file);  // 1 when all was written

private:
  friend class ADIBLine;
  void allocate(int l, int t, int r, int b);
  void release();
  void copyFrom(const ADIBase& o);
  void drawIndexed(CDC& dc, const short* table, int n);

  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t color = 0;
  int16_t lineWidth = 1;
  int32_t width = 0;
  int32_t height = 0;
  int32_t scanLineWidth = 0;
  int32_t linePattern = -1;
  uint8_t* pixels = nullptr;
};
