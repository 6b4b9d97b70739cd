// Creating, describing and deleting pens, brushes, fonts, bitmaps, palettes and regions.
#include <QPainterPath>

#include <algorithm>
#include <cstring>

#include "gdiimpl.h"

using namespace plat::gdi;

namespace {
// Keeps drawing objects behind handles. A create call fills a shared object and passes it to
// insert, which yields the handle; later calls turn the handle back into the object through lookup
// or a typed helper such as bitmap or region, and fail if that gives null. Rounded and polygon
// regions are rendered into a mask and read back as rectangles, while bitmap bits pass through
// readDdb and writeDdb. Surfaces and palettes carry their own mutex, held while the pixels or
// entries of an existing object are accessed.
constexpr UINT kMaxPalette = 4096;

// Accepts the corners in either order: (10, 5, 0, 0) gives a 10 x 5 rectangle at the origin. Right
// and bottom are exclusive, so equal edges give an empty one.
QRect normRect(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}

HRGN newRegion(const QRegion& r) {
  auto o = std::make_shared<RegionObj>();
  o->rgn = r;
  return (HRGN)insert(o);
}

int regionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Pixels covered by a filled path over a box, as a region of one-pixel rows.
QRegion regionFromPath(const QRect& box, const QPainterPath& path) {
  if (box.isEmpty()) return QRegion();
  Mask m(box);
  m.render([&](QPainter& p) { p.fillPath(path, Qt::white); }, 1);
  std::vector<QRect> rects;
  // QRect::bottom() and right() are the last row and column inside the box, hence <= here and
  // below.
  for (int y = box.top(); y <= box.bottom(); ++y) {
    int x = box.left();
    while (x <= box.right()) {
      if (!m.at(x, y)) {
        ++x;
        continue;
      }
      // Gathers a run of set pixels into one rectangle: pixels 3 to 6 give x0 = 3, stop at x = 7
      // and have width 4.
      int x0 = x;
      while (x <= box.right() && m.at(x, y)) ++x;
      rects.push_back(QRect(x0, y, x - x0, 1));
    }
  }
  QRegion r;
  // setRects needs rectangles sorted by row and then by column, without overlaps or horizontal
  // neighbours that touch. The scan yields just that, since an unset pixel separates two runs in a
  // row.
  if (!rects.empty()) r.setRects(rects.data(), (int)rects.size());
  return r;
}
}  // namespace

// ---------------------------------------------------------------- generic
BOOL DeleteObject(HGDIOBJ h) {
  ObjPtr o = lookup(h);
  if (!o) return FALSE;
  // Stock objects are shared, so deleting one reports success and leaves it in place.
  if (o->stock) return TRUE;
  // Device contexts are in the same handle table but are refused here.
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC) return FALSE;
  return remove(h) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ h) {
  ObjPtr o = lookup(h);
  return o ? (DWORD)o->type : 0;
}

int GetObject(HGDIOBJ h, int cb, LPVOID out) {
  ObjPtr o = lookup(h);
  if (!o) return 0;
  // Without a buffer the required size is returned. Otherwise at most cb bytes are copied, so a
  // short buffer gets the start of the structure, and a cb of zero or less gives 0.
  auto give = [&](const void* src, int size) {
    if (!out) return size;
    int n = std::min(cb, size);
    if (n <= 0) return 0;
    std::memcpy(out, src, (size_t)n);
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: {
      auto p = std::static_pointer_cast<PenObj>(o);
      LOGPEN lp{p->style, {p->width, 0}, p->color};
      return give(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto b = std::static_pointer_cast<BrushObj>(o);
      LOGBRUSH lb{b->style, b->color, (ULONG_PTR)b->hatch};
      return give(&lb, sizeof lb);
    }
    case OBJ_FONT: {
      auto f = std::static_pointer_cast<FontObj>(o);
      return give(&f->lf, sizeof f->lf);
    }
    case OBJ_BITMAP: {
      auto b = std::static_pointer_cast<BitmapObj>(o);
      // Zero-initialised, so bmBits stays null; the pixels are obtained through GetBitmapBits.
      BITMAP bm{};
      std::lock_guard<std::mutex> lock(b->surf->m);
      bm.bmWidth = b->surf->img.width();
      bm.bmHeight = b->surf->img.height();
      // Rows are padded to whole 16-bit words: 3 pixels at 24 bits are 72 bits, (72 + 15) / 16 = 5
      // words, so 10 bytes.
      bm.bmWidthBytes = ((bm.bmWidth * b->bpp + 15) / 16) * 2;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = (WORD)b->bpp;
      return give(&bm, sizeof bm);
    }
    case OBJ_PAL: {
      auto p = std::static_pointer_cast<PaletteObj>(o);
      std::lock_guard<std::mutex> lock(p->m);
      // A palette reports just its entry count, which fits a WORD because sizes are capped at
      // kMaxPalette.
      WORD n = (WORD)p->entries.size();
      return give(&n, sizeof n);
    }
    default:
      return 0;
  }
}

BOOL UnrealizeObject(HGDIOBJ h) { return lookup(h) ? TRUE : FALSE; }

// ---------------------------------------------------------------- pens and brushes
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles) {
  auto p = std::make_shared<PenObj>();
  p->style = style;
  // Capped while still unsigned, so a huge width cannot turn negative in the cast to int.
  p->width = (int)std::min<DWORD>(width, 1u << 20);
  p->color = lb ? lb->lbColor : 0;
  // A null brush makes the pen invisible, while the bits outside PS_STYLE_MASK are kept.
  if (lb && lb->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  // Tests the style passed in, not p->style, so a user-styled pen needs 1 to 16 lengths even when
  // the brush made it null.
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
    if (!styles || styleCount == 0 || styleCount > 16) return nullptr;
    p->user.assign(styles, styles + styleCount);
  }
  if ((style & PS_STYLE_MASK) > PS_ALTERNATE) return nullptr;
  return (HPEN)insert(p);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // An unknown style falls back to a solid pen here, whereas ExtCreatePen refuses it.
  if (style < 0 || (style & PS_STYLE_MASK) > PS_INSIDEFRAME) style = PS_SOLID;
  auto p = std::make_shared<PenObj>();
  p->style = (DWORD)(style & PS_STYLE_MASK);
  p->width = std::clamp(width, 0, 1 << 20);
  p->color = color;
  return (HPEN)insert(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  // The width is a POINT of which only x counts.
  return CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObj>();
  b->color = color;
  return (HBRUSH)insert(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<BrushObj>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return (HBRUSH)insert(b);
}

HBRUSH CreatePatternBrush(HBITMAP bmp) {
  auto src = bitmap(bmp);
  if (!src) return nullptr;
  auto copy = std::make_shared<BitmapObj>();
  copy->surf = std::make_shared<SurfaceImpl>();
  {
    std::lock_guard<std::mutex> lock(src->surf->m);
    // A deep copy, made under the source's lock, so the caller may later change or delete the
    // bitmap without affecting the brush.
    copy->surf->img = src->surf->img.copy();
    copy->surf->mono = src->surf->mono;
  }
  copy->bpp = src->bpp;
  auto b = std::make_shared<BrushObj>();
  b->style = BS_PATTERN;
  b->pattern = copy;
  return (HBRUSH)insert(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_PATTERN:
    // For the pattern styles lbHatch carries a bitmap handle instead of a hatch number.
    case BS_PATTERN8X8: return CreatePatternBrush((HBITMAP)lb->lbHatch);
    case BS_NULL: {
      auto b = std::make_shared<BrushObj>();
      b->style = BS_NULL;
      return (HBRUSH)insert(b);
    }
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- fonts
HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<FontObj>();
  f->lf = *lf;
  // The caller's array may be filled to its last character, so the terminator is forced.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)insert(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = (BYTE)italic;
  lf.lfUnderline = (BYTE)underline;
  lf.lfStrikeOut = (BYTE)strikeOut;
  lf.lfCharSet = (BYTE)charSet;
  lf.lfOutPrecision = (BYTE)outPrecision;
  lf.lfClipPrecision = (BYTE)clipPrecision;
  lf.lfQuality = (BYTE)quality;
  lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
  // lf starts zeroed, so copying at most LF_FACESIZE - 1 characters leaves a terminator; a null
  // face leaves the name empty.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// ---------------------------------------------------------------- bitmaps
namespace {
// Device-dependent bitmap bits: rows aligned to 16 bits, 1-bit (1 = white), 24-bit BGR or 32-bit BGRA.
int ddbRowBytes(int w, int bpp) { return ((w * bpp + 15) / 16) * 2; }

// The caller must hold the surface's lock unless the bitmap has no handle yet. Reading stops at
// the first row that avail does not cover completely, and the rows from there on keep their
// pixels. The image must use 32-bit pixels, as each scan line is written as QRgb.
void readDdb(QImage& img, int bpp, const BYTE* src, size_t avail) {
  int w = img.width(), h = img.height();
  int row = ddbRowBytes(w, bpp);
  for (int y = 0; y < h; ++y) {
    if ((size_t)(y + 1) * row > avail) break;
    const BYTE* s = src + (size_t)y * row;
    auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // The highest bit is the leftmost pixel: x = 10 reads byte 1 with mask 0x80 >> 2 = 0x20. In
      // the colour formats qRgb makes every pixel opaque, so a fourth source byte is ignored.
      if (bpp == 1)
        d[x] = (s[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
      else if (bpp == 24)
        d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
      else if (bpp == 32)
        d[x] = qRgb(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
    }
  }
}

void writeDdb(const QImage& img, int bpp, BYTE* dst, size_t avail) {
  int w = img.width(), h = img.height();
  int row = ddbRowBytes(w, bpp);
  for (int y = 0; y < h; ++y) {
    if ((size_t)(y + 1) * row > avail) break;
    BYTE* d = dst + (size_t)y * row;
    // Clears the padding too, and the 1-bit branch below relies on it because it only sets bits.
    std::memset(d, 0, (size_t)row);
    auto* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb v = s[x];
      if (bpp == 1) {
        // Colours are reduced by brightness: a grey value of 128 or more becomes 1, which is
        // white.
        if (qGray(v) >= 128) d[x >> 3] |= (BYTE)(0x80 >> (x & 7));
      } else if (bpp == 24) {
        d[3 * x] = (BYTE)qBlue(v);
        d[3 * x + 1] = (BYTE)qGreen(v);
        d[3 * x + 2] = (BYTE)qRed(v);
      } else {
        d[4 * x] = (BYTE)qBlue(v);
        d[4 * x + 1] = (BYTE)qGreen(v);
        d[4 * x + 2] = (BYTE)qRed(v);
        d[4 * x + 3] = 0;
      }
    }
  }
}
}  // namespace

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  bool mono = bitsPerPixel == 1;
  auto b = newBitmap(w, h, mono, 0xFF000000u);
  if (!b) return nullptr;
  b->bpp = (int)std::clamp<UINT>(bitsPerPixel, 1, 32);
  // Bits are read for these three depths only. Their length is computed from the size, so the
  // caller must supply h complete padded rows.
  if (bits && (bitsPerPixel == 1 || bitsPerPixel == 24 || bitsPerPixel == 32))
    readDdb(b->surf->img, (int)bitsPerPixel, static_cast<const BYTE*>(bits), (size_t)ddbRowBytes(w, bitsPerPixel) * h);
  return (HBITMAP)insert(b);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h) {
  (void)dc;  // always a colour bitmap: the screen's format
  // A zero dimension gives a 1 x 1 monochrome bitmap instead of a failure.
  if (w == 0 || h == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  auto b = newBitmap(std::abs(w), std::abs(h), false, 0xFF000000u);
  return b ? (HBITMAP)insert(b) : nullptr;
}

LONG GetBitmapBits(HBITMAP bmp, LONG cb, LPVOID bits) {
  auto b = bitmap(bmp);
  if (!b || cb <= 0 || !bits) return 0;
  // Any depth other than 1 or 24 is delivered as 32-bit pixels.
  int bpp = b->bpp == 1 ? 1 : (b->bpp == 24 ? 24 : 32);
  std::lock_guard<std::mutex> lock(b->surf->m);
  const QImage& img = b->surf->img;
  LONG total = (LONG)ddbRowBytes(img.width(), bpp) * img.height();
  LONG n = std::min(cb, total);
  // writeDdb writes whole rows only, so the image is converted in full here and then cut at cb
  // bytes, which may fall inside a row.
  std::vector<BYTE> tmp((size_t)total);
  writeDdb(img, bpp, tmp.data(), tmp.size());
  std::memcpy(bits, tmp.data(), (size_t)n);
  return n;
}

LONG SetBitmapBits(HBITMAP bmp, DWORD cb, const void* bits) {
  auto b = bitmap(bmp);
  if (!b || !cb || !bits) return 0;
  int bpp = b->bpp == 1 ? 1 : (b->bpp == 24 ? 24 : 32);
  std::lock_guard<std::mutex> lock(b->surf->m);
  QImage& img = b->surf->img;
  size_t total = (size_t)ddbRowBytes(img.width(), bpp) * img.height();
  size_t n = std::min<size_t>(cb, total);
  // Only complete rows take effect: with 10-byte rows, n = 25 changes the first two.
  readDdb(img, bpp, static_cast<const BYTE*>(bits), n);
  return (LONG)n;
}

// ---------------------------------------------------------------- palettes
HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > kMaxPalette) return nullptr;
  auto p = std::make_shared<PaletteObj>();
  // The structure declares a single entry, but the caller must supply palNumEntries of them in a
  // row.
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return (HPALETTE)insert(p);
}

HPALETTE CreateHalftonePalette(HDC) {
  // 6 x 6 x 6 colour cube and a grey ramp
  std::vector<BYTE> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  // LOGPALETTE ends in an array of variable length, so it is laid over a byte buffer with room for
  // 256 entries.
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  int n = 0;
  // Steps of 51 take each channel from 0 to 255 in six levels, which fills the first 216 entries.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) lp->palPalEntry[n++] = {(BYTE)(r * 51), (BYTE)(g * 51), (BYTE)(b * 51), 0};
  // The other 40 entries are greys: i runs from 1 to 40, giving 6 up to 240.
  for (int i = 1; n < 256; ++i, ++n) {
    BYTE v = (BYTE)std::min(255, i * 6);
    lp->palPalEntry[n] = {v, v, v, 0};
  }
  lp->palNumEntries = (WORD)n;
  return CreatePalette(lp);
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT n, LPPALETTEENTRY out) {
  auto p = palette(pal);
  if (!p) return 0;
  std::lock_guard<std::mutex> lock(p->m);
  UINT size = (UINT)p->entries.size();
  // A null buffer asks for the number of entries, whatever start and n are.
  if (!out) return size;
  if (start >= size) return 0;
  // start is below size here, so the subtraction cannot wrap: of 256 entries, start 250 and n = 10
  // give 6.
  UINT k = std::min(n, size - start);
  std::copy(p->entries.begin() + start, p->entries.begin() + start + k, out);
  return k;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT n, const PALETTEENTRY* in) {
  auto p = palette(pal);
  if (!p || !in) return 0;
  std::lock_guard<std::mutex> lock(p->m);
  UINT size = (UINT)p->entries.size();
  if (start >= size) return 0;
  UINT k = std::min(n, size - start);
  std::copy(in, in + k, p->entries.begin() + start);
  return k;
}

BOOL AnimatePalette(HPALETTE pal, UINT start, UINT n, const PALETTEENTRY* in) {
  // TRUE means that at least one entry was written.
  return SetPaletteEntries(pal, start, n, in) ? TRUE : FALSE;
}

BOOL ResizePalette(HPALETTE pal, UINT n) {
  auto p = palette(pal);
  // Stock palettes are shared and must keep their size.
  if (!p || p->stock || n == 0 || n > kMaxPalette) return FALSE;
  std::lock_guard<std::mutex> lock(p->m);
  // Growing appends black entries, and shrinking drops those at the end.
  p->entries.resize(n, PALETTEENTRY{0, 0, 0, 0});
  return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  auto p = palette(pal);
  if (!p) return CLR_INVALID;
  std::lock_guard<std::mutex> lock(p->m);
  // Also keeps size() - 1 below from wrapping around.
  if (p->entries.empty()) return CLR_INVALID;
  // A high byte of 1 marks a palette index instead of a colour: 0x01000005 gives 5, or the last
  // entry if the palette is shorter.
  if ((color >> 24) == 1) return std::min<UINT>(color & 0xFFFF, (UINT)p->entries.size() - 1);
  return (UINT)nearestIndex(p->entries, toQRgb(color & 0xFFFFFF));
}

// ---------------------------------------------------------------- regions
HRGN CreateRectRgn(int l, int t, int r, int b) { return newRegion(QRegion(normRect(l, t, r, b))); }
HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  QRect box = normRect(l, t, r, b);
  QPainterPath path;
  path.addEllipse(QRectF(box));
  return newRegion(regionFromPath(box, path));
}
HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  QRect box = normRect(l, t, r, b);
  QPainterPath path;
  // w and h are the full width and height of the corner ellipse, while Qt takes radii: w = 20
  // gives 10.
  path.addRoundedRect(QRectF(box), std::abs(w) / 2.0, std::abs(h) / 2.0);
  return newRegion(regionFromPath(box, path));
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int mode) {
  if (!pts || !counts || polys <= 0) return nullptr;
  QPainterPath path;
  // Decides whether overlapping parts stay filled or cancel out, so all polygons go into one path.
  path.setFillRule(mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    // A negative count would move p backwards through the points.
    if (counts[i] < 0 || counts[i] > (1 << 20)) return nullptr;
    // A polygon with fewer than two points draws nothing, but its points are still skipped below
    // so that the next one starts in the right place.
    if (counts[i] >= 2) {
      QPolygonF poly;
      for (int k = 0; k < counts[i]; ++k) poly << QPointF(p[k].x, p[k].y);
      path.addPolygon(poly);
      path.closeSubpath();
    }
    p += counts[i];
  }
  // Rounds outwards to whole pixels, so the mask covers the whole path.
  QRect box = path.boundingRect().toAlignedRect();
  return newRegion(regionFromPath(box, path));
}

HRGN CreatePolygonRgn(const POINT* pts, int n, int mode) {
  INT c = n;
  return CreatePolyPolygonRgn(pts, &c, 1, mode);
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = region(dst);
  auto ra = region(a);
  if (!d || !ra) return RGN_ERROR;
  // The result is built apart from the target, so dst may be the same region as a or b, and an
  // error leaves dst unchanged.
  QRegion r;
  // Copying does not look at b, so that handle may be null.
  if (mode == RGN_COPY) {
    r = ra->rgn;
  } else {
    auto rb = region(b);
    if (!rb) return RGN_ERROR;
    switch (mode) {
      case RGN_AND: r = ra->rgn & rb->rgn; break;
      case RGN_OR: r = ra->rgn | rb->rgn; break;
      case RGN_XOR: r = ra->rgn ^ rb->rgn; break;
      case RGN_DIFF: r = ra->rgn - rb->rgn; break;
      default: return RGN_ERROR;
    }
  }
  d->rgn = r;
  return regionType(r);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = region(a), rb = region(b);
  // An invalid handle compares unequal, even to itself.
  return ra && rb && ra->rgn == rb->rgn;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto r = region(rgn);
  if (!r) return RGN_ERROR;
  r->rgn.translate(dx, dy);
  return regionType(r->rgn);
}

int GetRgnBox(HRGN rgn, LPRECT rc) {
  auto r = region(rgn);
  if (!r || !rc) return RGN_ERROR;
  QRect b = r->rgn.boundingRect();
  // An empty region reports an all-zero box and still returns NULLREGION, not an error.
  if (r->rgn.isEmpty())
    *rc = RECT{0, 0, 0, 0};
  else
    *rc = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return regionType(r->rgn);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  auto r = region(rgn);
  return r && r->rgn.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  auto r = region(rgn);
  if (!r || !rc) return FALSE;
  QRect q = normRect(rc->left, rc->top, rc->right, rc->bottom);
  // An empty rectangle touches nothing; otherwise one shared pixel is enough.
  return !q.isEmpty() && r->rgn.intersects(q);
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  auto o = region(rgn);
  if (!o) return FALSE;
  // Replaces the shape inside the existing object, so the handle stays valid.
  o->rgn = QRegion(normRect(l, t, r, b));
  return TRUE;
}
