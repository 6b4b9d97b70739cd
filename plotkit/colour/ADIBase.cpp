/*
 * Keeps an 8-bit picture in one heap buffer, draws figures into it and moves it to and from device
 * contexts and files. The buffer and its rectangle are set and cleared together, so null pixels
 * mean an empty bitmap of zero size, on which the figures draw nothing. Line() uses a walker that
 * takes colour, width and dash pattern from the bitmap; Polygon() collects row spans with a second
 * walker, fills them and then draws the edges through Line(). Transfers to and from devices and
 * the bitmap file start from the header made by CreateHeader().
 */
#include "colour/ADIBase.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <foundation/AFile.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/gdi.h>

#include "colour/ADIBLine.h"

namespace {
constexpr int64_t kMaxBytes = INT32_MAX;  // buffer limit of one bitmap
constexpr int kHeaderBytes = (int)sizeof(BITMAPINFOHEADER) + 256 * 2;
}  // namespace

// ---- line walkers

ADIBLine::ADIBLine(ADIBase& dib)
    : dib_(dib), mask_((uint32_t)dib.linePattern), before_((dib.lineWidth - 1) / 2), after_(dib.lineWidth / 2) {}

void ADIBLine::Point(int x, int y) {
  if (mask_ & 1u) {
    // The square is inclusive like every rectangle here: width 4 gives before_ 1 and after_ 2, so
    // it covers x - 1 to x + 2.
    if (dib_.lineWidth > 1)
      dib_.FillRect(CRect(x - before_, y - before_, x + after_, y + after_), dib_.color);
    else if (dib_.XYInDIB(x, y))
      dib_(x, y) = (uint8_t)dib_.color;
  }
  // Bit 0 decides the current point and the mask then rotates right by one, also after a gap, so
  // the pattern repeats every 32 points. The default of -1 gives a solid line.
  mask_ = (mask_ >> 1) | (mask_ << 31);
}

ADIBLineBuff::ADIBLineBuff(int firstRow, int rows) : first_(firstRow), spans_((size_t)(rows > 0 ? rows : 0)) {
  // A row without points keeps lo above hi, which Polygon() tests before it fills the row.
  for (Span& s : spans_) s = {INT_MAX, INT_MIN};
}

void ADIBLineBuff::Point(int x, int y) {
  if (y < first_ || y - first_ >= (int)spans_.size()) return;
  Span& s = spans_[(size_t)(y - first_)];
  if (x > s.hi) s.hi = x;
  if (x < s.lo) s.lo = x;
}

// ---- life

void ADIBase::allocate(int l, int t, int r, int b) {
  release();
  // Both ends count, so 0 to 9 is 10 pixels wide and its rows take 12 bytes. The sums are done in
  // 64 bits because the difference of two 32-bit ends can overflow.
  int64_t w = (int64_t)r - l + 1, h = (int64_t)b - t + 1;
  if (w < 1 || h < 1 || w > INT32_MAX - 3) return;
  int64_t scan = (w + 3) & ~(int64_t)3;
  if (scan * h > kMaxBytes) return;
  pixels = new (std::nothrow) uint8_t[(size_t)(scan * h)];
  if (!pixels) return;
  // The fields are set only once the buffer exists; any earlier return leaves the empty state made
  // by release().
  left = l;
  top = t;
  right = r;
  bottom = b;
  width = (int32_t)w;
  height = (int32_t)h;
  scanLineWidth = (int32_t)scan;
}

void ADIBase::release() {
  delete[] pixels;
  pixels = nullptr;
  left = top = right = bottom = 0;
  width = height = scanLineWidth = 0;
}

void ADIBase::copyFrom(const ADIBase& o) {
  release();
  color = o.color;
  lineWidth = o.lineWidth;
  linePattern = o.linePattern;
  // The drawing attributes are taken over even when the source is empty.
  if (!o.pixels) return;
  allocate(o.left, o.top, o.right, o.bottom);
  if (pixels) std::memcpy(pixels, o.pixels, (size_t)scanLineWidth * (size_t)height);
}

ADIBase::ADIBase(const CRect& rect) { allocate(rect.left, rect.top, rect.right, rect.bottom); }

ADIBase::ADIBase(const ADIBase& o) { copyFrom(o); }

ADIBase& ADIBase::operator=(const ADIBase& o) {
  // copyFrom() frees the buffer first, so a self-assignment would lose the pixels without this
  // test.
  if (this != &o) copyFrom(o);
  return *this;
}

ADIBase::~ADIBase() { release(); }

ADIBase::ADIBase(ABFile& file) {
  int32_t r[4];
  bool ok = file.ReadL(r, sizeof r) != 0;
  if (ok) {
    int64_t w = (int64_t)r[2] - r[0] + 1, h = (int64_t)r[3] - r[1] + 1;
    // Store() writes 0, 0, -1, -1 for an empty bitmap, which gives -1 - 0 + 1 = 0 for both sizes.
    if (w == 0 && h == 0) return;  // the stored form of an empty bitmap
    ok = w >= 1 && h >= 1 && w <= INT32_MAX - 3 && h <= INT32_MAX;
    int64_t bytes = ok ? ((w + 3) & ~(int64_t)3) * h : 0;
    // The size is held against the rest of the file before anything is allocated, so a damaged
    // rectangle cannot ask for a huge buffer. Both factors stay below 2^31, so their product fits
    // in 64 bits.
    ok = ok && bytes <= kMaxBytes && bytes <= file.Remaining();
    if (ok) {
      allocate(r[0], r[1], r[2], r[3]);
      ok = pixels && file.ReadL(pixels, bytes);
    }
  }
  if (!ok) {
    release();
    AfxMessageBox("ADIBase::ADIBase(AFile& s)");
  }
}

int ADIBase::Store(ABFile& file) {
  // An empty bitmap is stored with a zero-size rectangle so that it reads back empty.
  int32_t r[4] = {left, top, right, bottom};
  if (!pixels) r[0] = r[1] = 0, r[2] = r[3] = -1;
  if (!file.Write(r, sizeof r)) return 0;
  return !pixels || file.WriteL(pixels, (int64_t)scanLineWidth * height) ? 1 : 0;
}

// ---- pixels

ADIBase& ADIBase::operator=(short index) {
  if (pixels) std::memset(pixels, (uint8_t)index, (size_t)scanLineWidth * (size_t)height);
  return *this;
}

short ADIBase::GetPixel(int x, int y) const {
  return pixels && XYInDIB(x, y) ? pixels[index(x, y)] : (short)-1;
}

void ADIBase::SetPixel(int x, int y, short idx) {
  if (pixels && XYInDIB(x, y)) pixels[index(x, y)] = (uint8_t)idx;
}

void ADIBase::CopyLine(int x1, int x2, int ySrc, int yDst) {
  if (!pixels) return;
  if (ySrc >= top && ySrc <= bottom && yDst >= top && yDst <= bottom) {
    // With both rows inside, clipping the x range once allows a single copy.
    const int a = std::max(x1, left), b = std::min(x2, right);
    if (a <= b) std::memcpy(pixels + index(a, yDst), pixels + index(a, ySrc), (size_t)(b - a + 1));
    return;
  }
  // At least one row is outside here: a target outside is left alone, a source outside gives 255.
  for (int x = x1; x <= x2; ++x) {
    if (!XYInDIB(x, yDst)) continue;
    pixels[index(x, yDst)] = XYInDIB(x, ySrc) ? pixels[index(x, ySrc)] : (uint8_t)255;
  }
}

// ---- figures

void ADIBase::Line(int x1, int y1, int x2, int y2) {
  if (!pixels) return;
  ADIBLine line(*this);
  line.Draw(x1, y1, x2, y2);
}

void ADIBase::Rectangle(const CRect& r) {
  Line(r.left, r.top, r.right, r.top);
  Line(r.left, r.bottom, r.right, r.bottom);
  Line(r.left, r.top, r.left, r.bottom);
  Line(r.right, r.top, r.right, r.bottom);
}

void ADIBase::FillRect(const CRect& r, short idx) {
  if (!pixels) return;
  int l = r.left > left ? r.left : left;
  int rt = r.right < right ? r.right : right;
  int t = r.top > top ? r.top : top;
  int b = r.bottom < bottom ? r.bottom : bottom;
  if (l > rt || t > b) return;
  for (int y = t; y <= b; ++y) std::memset(pixels + index(l, y), (uint8_t)idx, (size_t)(rt - l + 1));
}

void ADIBase::Polygon(CPoint* points, int n, short idx) {
  if (!pixels || !points || n < 2) return;
  int lo = INT_MAX, hi = INT_MIN;
  for (int i = 0; i < n; ++i) {
    if (points[i].y < lo) lo = points[i].y;
    if (points[i].y > hi) hi = points[i].y;
  }
  // Only the rows of the bitmap are kept.
  if (lo < top) lo = top;
  // Clipping the rows before the spans are made bounds their memory by the bitmap's height,
  // however far the points lie outside.
  if (hi > bottom) hi = bottom;
  if (lo <= hi) {
    ADIBLineBuff spans(lo, hi - lo + 1);
    for (int i = 0; i < n; ++i) {
      const CPoint& a = points[i];
      // The modulo joins the last point to the first and closes the figure.
      const CPoint& b = points[(i + 1) % n];
      spans.Draw(a.x, a.y, b.x, b.y);
    }
    for (int y = lo; y <= hi; ++y)
      if (spans.minX(y) <= spans.maxX(y)) FillRect(CRect(spans.minX(y), y, spans.maxX(y), y), idx);
  }
  // The outline comes after the fill, which covers the edge pixels too and would otherwise hide
  // it.
  for (int i = 0; i < n; ++i) {
    const CPoint& a = points[i];
    const CPoint& b = points[(i + 1) % n];
    Line(a.x, a.y, b.x, b.y);
  }
}

// ---- devices

BITMAPINFO* ADIBase::CreateHeader(int bitsPerPixel) {
  auto* bmi = static_cast<BITMAPINFO*>(std::calloc(1, kHeaderBytes));
  if (!bmi) return nullptr;
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  // A positive height declares the rows bottom-up, matching index(), where row bottom has offset
  // 0.
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)bitsPerPixel;
  h.biCompression = BI_RGB;
  h.biClrUsed = 256;
  // The table holds 16-bit palette indices instead of RGBQUAD entries, as DIB_PAL_COLORS expects;
  // kHeaderBytes reserves two bytes for each of the 256.
  auto* table = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(bmi) + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) table[i] = (uint16_t)i;
  return bmi;
}

void ADIBase::drawIndexed(CDC& dc, const short* table, int n) {
  if (!pixels) return;
  BITMAPINFO* bmi = CreateHeader(8);
  if (!bmi) return;
  auto* t = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(bmi) + sizeof(BITMAPINFOHEADER));
  if (n > 256) n = 256;
  // Entries from n on keep the identity values of CreateHeader(), so n = 0 draws the pixels as
  // they are.
  for (int i = 0; i < n; ++i) t[i] = (uint16_t)table[i];
  StretchDIBits(dc.GetSafeHdc(), left, top, width, height, 0, 0, width, height, pixels, bmi, DIB_PAL_COLORS, SRCCOPY);
  std::free(bmi);
}

void ADIBase::Draw(CDC& dc) { drawIndexed(dc, nullptr, 0); }

void ADIBase::DrawPalIndex(CDC& dc, short* table, int n) { drawIndexed(dc, table, table ? n : 0); }

void ADIBase::LoadFromDC(CDC& dc, HPALETTE palette) {
  if (!pixels) return;
  HDC mem = CreateCompatibleDC(dc.GetSafeHdc());
  if (!mem) return;
  HPALETTE oldPal = palette ? SelectPalette(mem, palette, TRUE) : nullptr;
  if (palette) RealizePalette(mem);
  BITMAPINFO* bmi = CreateHeader(8);
  HBITMAP bmp = bmi ? CreateDIBitmap(dc.GetSafeHdc(), &bmi->bmiHeader, 0, nullptr, nullptr, 0) : nullptr;
  if (bmp) {
    HGDIOBJ old = SelectObject(mem, bmp);
    // The whole rectangle, both ends included.
    BitBlt(mem, 0, 0, width, height, dc.GetSafeHdc(), left, top, SRCCOPY);
    // GetDIBits() requires that the bitmap is not selected into a context, so it is taken out
    // first.
    SelectObject(mem, old);
    if (GetDIBits(mem, bmp, 0, (UINT)height, pixels, bmi, DIB_PAL_COLORS) == height) {
      const auto* t = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(bmi) + sizeof(BITMAPINFOHEADER));
      size_t total = (size_t)scanLineWidth * (size_t)height;
      // GetDIBits() also fills the header's table with palette indices; mapping each byte through
      // it turns table positions into indices of the palette.
      for (size_t i = 0; i < total; ++i) pixels[i] = (uint8_t)t[pixels[i]];
    }
    DeleteObject(bmp);
  }
  std::free(bmi);
  if (palette) SelectPalette(mem, oldPal, TRUE);
  DeleteDC(mem);
}

int ADIBase::SaveAsBitmap(CDC&, HPALETTE palette, ABFile& file) {
  if (!pixels) return 0;
  if (!palette) palette = plat::GetProcessPalette();
  const int colors = 236;
  const DWORD offset = 14 + 40 + colors * 4;  // 998
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfSize = (DWORD)scanLineWidth * (DWORD)height + offset;
  fh.bfOffBits = offset;
  BITMAPINFO* bmi = CreateHeader(8);
  if (!bmi) return 0;
  // The file carries 236 colours, so the header must say so, or a reader would expect 256 and take
  // pixel bytes for colours.
  bmi->bmiHeader.biClrUsed = colors;
  PALETTEENTRY e[colors] = {};
  if (palette) GetPaletteEntries(palette, 0, colors, e);
  RGBQUAD q[colors];
  // Palette entries start with red, the file's colour entries with blue.
  for (int i = 0; i < colors; ++i) q[i] = {e[i].peBlue, e[i].peGreen, e[i].peRed, 0};
  // The rows are already bottom-up and padded to 4 bytes, so the buffer is written unchanged.
  bool ok = file.Write(&fh, sizeof fh) && file.Write(&bmi->bmiHeader, sizeof(BITMAPINFOHEADER)) &&
            file.Write(q, sizeof q) && file.WriteL(pixels, (int64_t)scanLineWidth * height);
  std::free(bmi);
  return ok ? 1 : 0;
}
