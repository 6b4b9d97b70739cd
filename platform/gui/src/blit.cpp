// Copies between contexts (BitBlt family with three-operand raster operations) and device-independent bitmaps.
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "draw.h"
#include "wininternal.h"

using namespace plat::gdi;

namespace {

// Both the DIB parser and CreateDIBitmap multiply width by height in 64 bits and test this limit
// before narrowing to int. At 32 bits a pixel the limit is 512 MiB.
constexpr long long kMaxPixels = 1LL << 27;

// A signed rectangle: negative sizes mirror.
struct SRect {
  int x, y, w, h;
  QRect norm() const {
    // A negative size puts the far edge first: x 10 with w -4 covers the pixels 6 to 9. The sign
    // is lost here, so blitCore reads the mirroring from the SRect itself.
    return QRect(w < 0 ? x + w : x, h < 0 ? y + h : y, std::abs(w), std::abs(h));
  }
};

// Source pixels of a copy: alpha 0 marks a pixel that is not there (outside the source).
struct Src {
  QImage img;
  // The source coordinate of img's top left pixel. Readers subtract it, because img holds only the
  // part of the rectangle that lies inside the source.
  QPoint origin;
  bool mono = false;
  uint32_t bk = 0xFFFFFF;  // the source context's background colour (colour to mono)
};

// Takes a snapshot of the source pixels under the surface's lock. The copy lets source and
// destination be the same surface, as in ScrollDC, since later writes cannot change what is still
// to be read. A rectangle wholly outside the surface still returns true, with a null image for
// which blitCore draws nothing.
bool grab(DcImpl& s, const QRect& r, Src& out) {
  SurfacePtr surf = s.target();
  if (!surf || r.isEmpty()) return false;
  out.bk = s.color(s.st.bk) & 0xFFFFFFu;
  std::lock_guard<std::mutex> lock(surf->m);
  out.mono = surf->mono;
  QRect in = r & surf->img.rect();  // pixels outside the source stay absent
  out.origin = in.topLeft();
  out.img = in.isEmpty() ? QImage() : surf->img.copy(in).convertToFormat(QImage::Format_ARGB32);
  return true;
}

// Source coordinate of each destination pixel from..to-1 of a run of dstLen pixels.
std::vector<int> axisMap(int dstLen, int from, int to, int srcStart, int srcLen, bool mirror) {
  std::vector<int> m((size_t)std::max(0, to - from));
  for (int i = from; i < to; ++i) {
    // Samples at the centre of each destination pixel, so u stays in 0..srcLen-1. Stretching 2
    // pixels to 4 gives 0, 0, 1, 1; shrinking 4 to 2 gives 1, 3. dstLen must not be 0, which
    // callers ensure by returning early on an empty destination.
    int u = (int)(((long long)(2 * i + 1) * srcLen) / (2LL * dstLen));
    // Mirroring counts back from the last source pixel: with srcStart 10 and srcLen 2 the run 0,
    // 0, 1, 1 becomes 11, 11, 10, 10.
    m[(size_t)(i - from)] = mirror ? srcStart + srcLen - 1 - u : srcStart + u;
  }
  return m;
}

// The copy itself: dst and src in device pixels of their contexts; src may be null for pattern-only operations.
void blitCore(DcImpl& d, SRect dst, const Src* src, SRect srcR, int code, const Paint& pat, const uint32_t* transparent,
              const QRect* limit = nullptr) {
  QRect D = dst.norm();
  if (D.isEmpty()) return;
  QRect S = srcR.norm();
  if (src && S.isEmpty()) return;
  // Only a difference in sign mirrors. When both rectangles are negative on an axis the two flips
  // cancel.
  bool mx = (dst.w < 0) != (srcR.w < 0), my = (dst.h < 0) != (srcR.h < 0);
  bool usesP = ropUsesPattern(code);
  if (usesP && pat.kind == Paint::None) return;

  if (src && src->img.isNull()) return;
  Src scaled;
  // HALFTONE with a real change of size is scaled smoothly beforehand, after which source and
  // destination have equal size and the loops below map pixels one to one, still applying any
  // mirroring. Above 2^26 pixels on either side the intermediate images are not made and the
  // centre sampling of axisMap does the scaling.
  if (src && d.st.stretch == HALFTONE && (D.width() != S.width() || D.height() != S.height()) &&
      (long long)D.width() * D.height() <= (1LL << 26) && (long long)S.width() * S.height() <= (1LL << 26)) {
    // S is in source coordinates and is moved into the image's own. Where S reaches past the
    // image, QImage::copy fills in transparent pixels, so the absent ones stay marked by alpha 0.
    QImage part = src->img.copy(S.translated(-src->origin));
    scaled.img = part.scaled(D.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.origin = QPoint(0, 0);
    scaled.mono = src->mono;
    scaled.bk = src->bk;
    src = &scaled;
    S = QRect(QPoint(0, 0), D.size());
  }

  // On a device that is no raster a painter draws and no destination pixel is read. A source goes
  // out as an image; without one, the codes 0x00, 0xFF and 0xF0 fill with black, white and the
  // pattern's foreground colour.
  if (!d.raster()) {
    QPainter* p = beginDevice(d);
    if (!p) return;
    if (src && (long long)S.width() * S.height() <= (1LL << 26)) {
      QImage part = src->img.copy(S.translated(-src->origin)).mirrored(mx, my);
      p->drawImage(D, part);
    } else if (code == 0x00 || code == 0xFF || code == 0xF0) {
      p->fillRect(D, code == 0x00 ? QColor(Qt::black) : code == 0xFF ? QColor(Qt::white) : QColor::fromRgb(pat.fg | 0xFF000000u));
    }
    p->restore();
    return;
  }

  QRect area = limit ? (D & *limit) : D;
  Canvas c;
  if (!openCanvas(d, c, &area)) return;
  // The index maps below cover only vis, and the loops index them by x - vis.left() and y -
  // vis.top(). This relies on each clip rectangle lying within c.bound.
  QRect vis = D & c.bound;  // only the pixels that can change are mapped
  if (vis.isEmpty()) return;
  std::vector<int> cols = axisMap(D.width(), vis.left() - D.left(), vis.right() + 1 - D.left(), S.left(), S.width(), mx);
  std::vector<int> rows = axisMap(D.height(), vis.top() - D.top(), vis.bottom() + 1 - D.top(), S.top(), S.height(), my);
  bool monoDst = c.surf->mono;
  // A monochrome source takes its two colours from the destination context, not from the context
  // it was read from.
  uint32_t fgText = d.color(d.st.text) & 0xFFFFFFu, bgText = d.color(d.st.bk) & 0xFFFFFFu;
  const int srcWidth = src ? src->img.width() : 0;
  const bool plainCopy = src && code == 0xCC && !usesP;  // SRCCOPY: the source pixel as it is
  // The same without colour conversions or a transparent key: each pixel straight from the source row.
  const bool fastCopy = plainCopy && !transparent && !src->mono && !monoDst;
  for (const QRect& clip : c.clips) {
    QRect r = clip & D;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // The stride counts 32-bit pixels, not bytes, since it is added to a uint32_t pointer. The
      // product is formed in size_t so that large surfaces do not overflow int.
      uint32_t* row = c.bits + (size_t)y * c.stride;
      const QRgb* srow = nullptr;
      if (src) {
        // rows holds source coordinates; subtracting the origin gives the image row. A row outside
        // the image has no source pixels, so the destination keeps what it had.
        int sy = rows[(size_t)(y - vis.top())] - src->origin.y();
        if (sy < 0 || sy >= src->img.height()) continue;
        srow = reinterpret_cast<const QRgb*>(src->img.constScanLine(sy));
      }
      if (fastCopy) {
        const int* cx = cols.data() + (r.left() - vis.left());
        for (int x = r.left(); x <= r.right(); ++x, ++cx) {
          const int sx = *cx - src->origin.x();
          if (sx < 0 || sx >= srcWidth) continue;
          const QRgb v = srow[sx];
          // An absent pixel leaves the destination alone. A partly transparent one is not blended:
          // it is written with its colour as it is and full alpha.
          if (qAlpha(v)) row[x] = v | 0xFF000000u;
        }
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        uint32_t s = 0;
        if (src) {
          int sx = cols[(size_t)(x - vis.left())] - src->origin.x();
          if (sx < 0 || sx >= srcWidth) continue;
          QRgb v = srow[sx];
          if (!qAlpha(v)) continue;
          s = v & 0xFFFFFFu;
          // From mono to colour, 0 becomes the text colour and anything else the background
          // colour. From colour to mono, a pixel equal to the source's background colour becomes
          // white and the rest black.
          if (src->mono && !monoDst)
            s = s ? bgText : fgText;
          else if (!src->mono && monoDst)
            s = s == src->bk ? 0xFFFFFFu : 0;
          // The key is compared after the mono conversion above, so it has to match the converted
          // colour.
          if (transparent && s == *transparent) continue;
          if (plainCopy) {
            row[x] = s | 0xFF000000u;
            continue;
          }
        }
        uint32_t p = 0;
        // Where the pattern has no colour for this pixel the destination shows through unchanged.
        if (usesP && !pat.colorAt(x, y, p)) continue;
        // The operation works on 24 colour bits and the alpha byte is set afterwards, because
        // inverting codes would flip it too. DSTINVERT on 0x00FF00 gives 0xFF00FF once masked,
        // stored as 0xFFFF00FF.
        row[x] = (applyRop3(code, p, s, row[x] & 0xFFFFFFu) & 0xFFFFFFu) | 0xFF000000u;
      }
    }
    c.touch(r.left(), r.top(), r.right(), r.bottom());
  }
}

// Maps two corners rather than an origin and a size, so a mapping that turns an axis round gives a
// negative size, which means mirroring. If y 0 maps to 100 and y 10 to 90, the result has y 100
// and h -10, covering the rows 90 to 99.
SRect devSRect(const DcImpl& d, int x, int y, int w, int h) {
  QPoint a = d.toDev(x, y), b = d.toDev(x + w, y + h);
  return SRect{a.x(), a.y(), b.x() - a.x(), b.y() - a.y()};
}

// Shared path of BitBlt, StretchBlt and TransparentBlt: it maps both rectangles to device pixels,
// takes a snapshot of the source with grab and hands everything to blitCore. It returns FALSE when
// a context is unusable or there is no source area, but TRUE when clipping leaves nothing to draw.
BOOL copyBetween(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop,
                 const COLORREF* transparent) {
  auto dd = dcOf(dst);
  if (!dd) return FALSE;
  // The ternary operation code sits in bits 16 to 23 of the raster operation: SRCCOPY, 0x00CC0020,
  // gives 0xCC.
  int code = (int)((rop >> 16) & 0xFF);
  Paint pat = ropUsesPattern(code) ? makePaint(*dd, dd->st.brush.get()) : Paint();
  SRect D = devSRect(*dd, x, y, w, h);
  // A code that ignores the source does not look at the source handle at all, so it may be null
  // here. With a transparent key the source is needed in any case.
  if (!ropUsesSource(code) && !transparent) {
    blitCore(*dd, D, nullptr, SRect{0, 0, 0, 0}, code, pat, nullptr);
    return TRUE;
  }
  auto sd = dcOf(src);
  // Source pixels have to be read back, which only a raster context allows.
  if (!sd || !sd->raster()) return FALSE;
  SRect S = devSRect(*sd, xs, ys, ws, hs);
  Src img;
  if (!grab(*sd, S.norm(), img)) return FALSE;
  uint32_t key = 0;
  // The key is resolved through the source context, because it is compared with that context's
  // pixels.
  if (transparent) key = sd->color(*transparent) & 0xFFFFFFu;
  blitCore(*dd, D, &img, S, code, pat, transparent ? &key : nullptr);
  return TRUE;
}

// ---------------------------------------------------------------- device-independent bitmaps
struct DibView {
  // A parsed view of a packed DIB. It borrows the caller's bits without copying them, so they must
  // outlive it. parseDib fills it; row() finds a scan and pixel() decodes one pixel of it into
  // opaque ARGB.
  int w = 0, h = 0, bpp = 0, rowBytes = 0;
  bool topDown = false;
  const BYTE* bits = nullptr;
  QRgb table[256] = {};
  int ncolors = 0;
  // These defaults are the 5-5-5 layout of a 16-bit DIB without masks of its own. parseDib
  // replaces them for BI_BITFIELDS and for 32 bits.
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  int shift[3] = {}, width[3] = {};

  const BYTE* row(int topDownRow) const {
    // Callers count rows from the top. In a bottom-up bitmap of height 10, row 0 is the stored
    // scan 9.
    int r = topDown ? topDownRow : h - 1 - topDownRow;
    return bits + (size_t)r * rowBytes;
  }
  QRgb pixel(const BYTE* r, int x) const {
    switch (bpp) {
      // The leftmost pixel is in the high bit: x 10 reads bit 5 of byte 1. With 4 bits a pixel,
      // likewise, even x takes the high half of the byte.
      case 1: return table[(r[x >> 3] >> (7 - (x & 7))) & 1];
      case 4: return table[(r[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      case 8: return table[r[x]];
      case 16: {
        DWORD v = (DWORD)r[2 * x] | ((DWORD)r[2 * x + 1] << 8);
        return 0xFF000000u | (channel(v, 0) << 16) | (channel(v, 1) << 8) | channel(v, 2);
      }
      case 24: return qRgb(r[3 * x + 2], r[3 * x + 1], r[3 * x]);
      default: {
        // The usual byte order needs no shifting or scaling. Other masks go through channel(), and
        // the fourth byte is not taken as alpha in either case.
        if (masks[0] == 0x00FF0000u && masks[1] == 0x0000FF00u && masks[2] == 0x000000FFu)
          return qRgb(r[4 * x + 2], r[4 * x + 1], r[4 * x]);
        DWORD v;
        std::memcpy(&v, r + 4 * x, 4);
        return 0xFF000000u | (channel(v, 0) << 16) | (channel(v, 1) << 8) | channel(v, 2);
      }
    }
  }
  QRgb channel(DWORD v, int i) const {
    // A channel without a mask reads as 0; without this test maxv would be 0 and the division
    // below would fail.
    if (!width[i]) return 0;
    // A mask may be 32 bits wide: in 64 bits neither the shift nor the scaling overflows.
    uint64_t c = (uint64_t)((v & masks[i]) >> shift[i]);
    uint64_t maxv = ((uint64_t)1 << width[i]) - 1;
    // Scales the full range of the mask to 0..255 with rounding. For 5 bits, 31 gives 255 and 16
    // gives (4080 + 15) / 31 = 132.
    return (QRgb)((c * 255 + maxv / 2) / maxv);
  }
};

// rows > 0 replaces the header's height (a band of scans).
bool parseDib(const BITMAPINFO* bmi, const void* bits, UINT usage, const PaletteObj* pal, DibView& v, int rows = 0) {
  if (!bmi) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // The masks and the colour table are located from biSize, so a header shorter than
  // BITMAPINFOHEADER is refused before its fields are used.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return false;
  // The height 0x80000000 has no positive counterpart in a LONG, so it is refused along with 0.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == (LONG)0x80000000) return false;
  long long aw = h.biWidth, ah = rows > 0 ? rows : std::llabs((long long)h.biHeight);
  if (aw * ah > kMaxPixels) return false;
  if (h.biPlanes != 1) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  bool fields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(fields && (bpp == 16 || bpp == 32))) return false;
  v.w = (int)aw;
  v.h = (int)ah;
  v.bpp = bpp;
  v.topDown = h.biHeight < 0;
  // Scans are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
  v.rowBytes = (int)((aw * bpp + 31) / 32 * 4);
  v.bits = static_cast<const BYTE*>(bits);
  const BYTE* base = reinterpret_cast<const BYTE*>(bmi);
  const BYTE* colours = base + h.biSize;
  if (fields) {
    // The masks start right after the first 40 bytes either way. With a plain BITMAPINFOHEADER
    // they follow the header and push the colour table back by 12 bytes; in a longer header they
    // are part of it, and biSize already counts them.
    std::memcpy(v.masks, base + sizeof(BITMAPINFOHEADER), sizeof v.masks);
    if (h.biSize == sizeof(BITMAPINFOHEADER)) colours += sizeof v.masks;
  } else if (bpp == 32) {
    v.masks[0] = 0x00FF0000u;
    v.masks[1] = 0x0000FF00u;
    v.masks[2] = 0x000000FFu;
  }
  for (int i = 0; i < 3; ++i) {
    DWORD m = v.masks[i];
    // A zero mask has to be skipped, since the loop looking for its lowest set bit would not end.
    // For 0x03E0 the two loops give shift 5 and width 5.
    if (!m) continue;
    while (!(m & 1)) {
      m >>= 1;
      ++v.shift[i];
    }
    while (m & 1) {
      m >>= 1;
      ++v.width[i];
    }
  }
  if (bpp <= 8) {
    int maxc = 1 << bpp;
    // A biClrUsed of 0 means a full table. Larger counts are cut to what the depth can index,
    // which also keeps the writes within the 256 entries.
    v.ncolors = h.biClrUsed ? (int)std::min<DWORD>(h.biClrUsed, (DWORD)maxc) : maxc;
    for (int i = 0; i < v.ncolors; ++i) {
      if (usage == DIB_PAL_COLORS) {
        WORD idx;
        // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of colours. They are
        // read with memcpy because the packed data need not be aligned.
        std::memcpy(&idx, colours + 2 * i, 2);
        v.table[i] = resolve(PALETTEINDEX(idx), pal);
      } else {
        const BYTE* q = colours + 4 * i;
        v.table[i] = qRgb(q[2], q[1], q[0]);
      }
    }
    // An index beyond the given colours takes the first colour, so pixel() can look up whatever
    // value the bits contain.
    for (int i = v.ncolors; i < 256; ++i) v.table[i] = v.ncolors ? v.table[0] : 0xFF000000u;
  }
  return true;
}

// The source rectangle (top-down coordinates) of a DIB as copy source pixels.
void dibSource(const DibView& v, const QRect& r, Src& out) {
  QRect in = r & QRect(0, 0, v.w, v.h);  // pixels outside the bitmap stay absent
  // The origin stays in the DIB's coordinates, as blitCore expects. out.mono is left as it is,
  // false in a fresh Src, so a 1-bit DIB shows the colours of its own table and not the context's
  // text and background.
  out.origin = in.topLeft();
  out.img = QImage();
  if (in.isEmpty()) return;
  out.img = QImage(in.size(), QImage::Format_ARGB32);
  for (int y = in.top(); y <= in.bottom(); ++y) {
    const BYTE* row = v.row(y);
    auto* d = reinterpret_cast<QRgb*>(out.img.scanLine(y - in.top()));
    if (v.bpp == 8) {
      for (int x = in.left(); x <= in.right(); ++x) d[x - in.left()] = v.table[row[x]];
      continue;
    }
    for (int x = in.left(); x <= in.right(); ++x) d[x - in.left()] = v.pixel(row, x);
  }
}

// Palette the colour table of a low-depth DIB is written from.
std::vector<PALETTEENTRY> tableEntries(const DcImpl* d, bool monoSource, int n) {
  // The result has between 1 and n entries, so a nearest index fits the pixel depth and callers
  // may read entry 0. A monochrome source gets black and white in this order, which makes a set
  // bit white.
  std::vector<PALETTEENTRY> e;
  if (monoSource) {
    e = {PALETTEENTRY{0, 0, 0, 0}, PALETTEENTRY{255, 255, 255, 0}};
  } else {
    auto pal = d ? d->palette() : defaultPalette();
    std::lock_guard<std::mutex> lock(pal->m);
    e = pal->entries;
  }
  if ((int)e.size() > n) e.resize((size_t)n);
  if (e.empty()) e.push_back(PALETTEENTRY{0, 0, 0, 0});
  return e;
}

void writeDibRow(const QRgb* src, int w, BYTE* dst, int bpp, const std::vector<PALETTEENTRY>& e,
                 std::unordered_map<QRgb, int>& cache, int rowBytes) {
  // The 1-bit and 4-bit cases only OR bits in, so the row has to start at zero. This clears the
  // padding bytes as well.
  std::memset(dst, 0, (size_t)rowBytes);
  auto index = [&](QRgb v) {
    v |= 0xFF000000u;
    // The search for the nearest entry runs once for each distinct colour. The cache is valid only
    // for the table e, so rows sharing it must share the table.
    auto it = cache.find(v);
    if (it != cache.end()) return it->second;
    int k = nearestIndex(e, v);
    cache.emplace(v, k);
    return k;
  };
  for (int x = 0; x < w; ++x) {
    QRgb v = src[x];
    switch (bpp) {
      case 1:
        if (index(v) & 1) dst[x >> 3] |= (BYTE)(0x80 >> (x & 7));
        break;
      case 4:
        dst[x >> 1] |= (BYTE)((index(v) & 15) << ((x & 1) ? 0 : 4));
        break;
      case 8:
        dst[x] = (BYTE)index(v);
        break;
      case 16: {
        // Packs 5-5-5 by dropping the low three bits of each channel: (255, 128, 0) gives 0x7C00 |
        // 0x0200 = 0x7E00, stored low byte first.
        WORD p = (WORD)(((qRed(v) >> 3) << 10) | ((qGreen(v) >> 3) << 5) | (qBlue(v) >> 3));
        dst[2 * x] = (BYTE)(p & 0xFF);
        dst[2 * x + 1] = (BYTE)(p >> 8);
        break;
      }
      case 24:
        dst[3 * x] = (BYTE)qBlue(v);
        dst[3 * x + 1] = (BYTE)qGreen(v);
        dst[3 * x + 2] = (BYTE)qRed(v);
        break;
      default:
        dst[4 * x] = (BYTE)qBlue(v);
        dst[4 * x + 1] = (BYTE)qGreen(v);
        dst[4 * x + 2] = (BYTE)qRed(v);
        dst[4 * x + 3] = 0;
        break;
    }
  }
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  // The sizes are equal in logical units only. If the two contexts map them to different device
  // sizes, the copy still stretches.
  return copyBetween(dst, x, y, w, h, src, xs, ys, w, h, rop, nullptr);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  return copyBetween(dst, x, y, w, h, src, xs, ys, ws, hs, rop, nullptr);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent) {
  // Negative sizes are refused here, whereas StretchBlt mirrors on them.
  if (w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE;
  COLORREF key = transparent;
  return copyBetween(dst, x, y, w, h, src, xs, ys, ws, hs, SRCCOPY, &key);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
  auto d = dcOf(dc);
  Src img;
  img.img = plat::win::IconImage(icon).convertToFormat(QImage::Format_ARGB32);
  if (!d || img.img.isNull()) return FALSE;
  const int w = img.img.width(), h = img.img.height();
  // A size of 0 or less means the image's own, taken as logical units. Only fully transparent icon
  // pixels are left out; the others are written opaque.
  blitCore(*d, devSRect(*d, x, y, cx > 0 ? cx : w, cy > 0 ? cy : h), &img, SRect{0, 0, w, h}, 0xCC, Paint(), nullptr);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  int code = (int)((rop >> 16) & 0xFF);
  // There is no source context to read, so a code that needs one fails.
  if (ropUsesSource(code)) return FALSE;
  QRect R = devSRect(*d, x, y, w, h).norm();
  fillDevRect(*d, R, makePaint(*d, d->st.brush.get()), code, d->st.brush.get());
  return TRUE;
}

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect) {
  auto d = dcOf(dc);
  if (!d || !d->raster()) return FALSE;
  QRect all(QPoint(0, 0), d->deviceSize());
  QRect R = scroll ? d->toDevRect(scroll->left, scroll->top, scroll->right, scroll->bottom) : all;
  QRect C = clip ? d->toDevRect(clip->left, clip->top, clip->right, clip->bottom) : all;
  // A distance is the difference of two mapped points, so that the context's origin drops out and
  // only scale and direction remain.
  QPoint off = d->toDev(dx, dy) - d->toDev(0, 0);
  Src img;
  if (!grab(*d, R, img)) return FALSE;
  QRect moved = R.translated(off) & C;
  // The whole of R is moved and C limits what is written. grab has already copied the pixels, so
  // overlapping old and new places do no harm.
  blitCore(*d, SRect{R.left() + off.x(), R.top() + off.y(), R.width(), R.height()}, &img,
           SRect{R.left(), R.top(), R.width(), R.height()}, 0xCC, Paint(), nullptr, &C);
  // What was scrolled away from and not covered again. Scrolling a 100 by 100 area up by 10 puts
  // moved on the rows 0 to 89, leaving 90 to 99 uncovered.
  QRegion uncovered = QRegion(R & C) - QRegion(moved);
  if (auto r = region(update)) r->rgn = uncovered;
  if (updateRect) {
    QRect b = uncovered.boundingRect();
    if (uncovered.isEmpty()) {
      *updateRect = RECT{0, 0, 0, 0};
    } else {
      // QRect's right and bottom are inclusive while RECT's are not, hence the + 1. The corners
      // are then sorted, since the mapping may turn an axis round.
      POINT a = d->toLog(b.left(), b.top()), z = d->toLog(b.right() + 1, b.bottom() + 1);
      *updateRect = RECT{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)};
    }
  }
  return TRUE;
}

// An 8-bit bitmap copied as it is onto a colour raster: each pixel straight from its index's colour, without
// a converted copy of the source. The pixels are those blitCore's plain copy gives; false where it has to run.
namespace {
bool copyIndexed(DcImpl& d, SRect dst, const DibView& v, const QRect& S) {
  if (v.bpp != 8 || !d.raster()) return false;
  const QRect D = dst.norm();
  // Smooth scaling mixes colours and cannot work on indices, so it is left to blitCore.
  if (d.st.stretch == HALFTONE && (D.width() != S.width() || D.height() != S.height())) return false;
  if (D.isEmpty() || S.isEmpty()) return true;
  const QRect in = S & QRect(0, 0, v.w, v.h);  // pixels outside the bitmap stay absent
  if (in.isEmpty()) return true;
  Canvas c;
  // True here means that no other copy is needed, not that pixels were drawn. Without a canvas
  // blitCore would draw nothing either.
  if (!openCanvas(d, c, &D)) return true;
  if (c.surf->mono) return false;
  const QRect vis = D & c.bound;
  if (vis.isEmpty()) return true;
  // S is already normalised, so the sign of the destination alone decides the mirroring.
  const std::vector<int> cols = axisMap(D.width(), vis.left() - D.left(), vis.right() + 1 - D.left(), S.left(),
                                        S.width(), dst.w < 0);
  const std::vector<int> rows = axisMap(D.height(), vis.top() - D.top(), vis.bottom() + 1 - D.top(), S.top(),
                                        S.height(), dst.h < 0);
  for (const QRect& clip : c.clips) {
    const QRect r = clip & D;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const int sy = rows[(size_t)(y - vis.top())];
      // The maps give DIB coordinates directly, with no origin to subtract. Checking them against
      // in keeps the reads within the bitmap's scans.
      if (sy < in.top() || sy > in.bottom()) continue;
      const BYTE* srow = v.row(sy);
      uint32_t* row = c.bits + (size_t)y * c.stride;
      const int* cx = cols.data() + (r.left() - vis.left());
      for (int x = r.left(); x <= r.right(); ++x, ++cx) {
        const int sx = *cx;
        if (sx < in.left() || sx > in.right()) continue;
        const QRgb p = v.table[srow[sx]];
        if (qAlpha(p)) row[x] = p | 0xFF000000u;
      }
    }
    c.touch(r.left(), r.top(), r.right(), r.bottom());
  }
  return true;
}
}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  auto d = dcOf(dc);
  if (!d || !bits) return 0;
  DibView v;
  if (!parseDib(bmi, bits, usage, d->palette().get(), v)) return 0;
  // Moves a negative source size over to the destination: xSrc 10 with width -4 becomes 6 with
  // width 4 and destWidth changes sign. The source is then a plain rectangle and the mirroring is
  // kept.
  if (srcWidth < 0) {
    xSrc += srcWidth;
    srcWidth = -srcWidth;
    destWidth = -destWidth;
  }
  if (srcHeight < 0) {
    ySrc += srcHeight;
    srcHeight = -srcHeight;
    destHeight = -destHeight;
  }
  if (!srcWidth || !srcHeight) return 0;
  // In a bottom-up DIB ySrc counts from the bottom: with height 100, ySrc 10 and srcHeight 20 the
  // rectangle starts at row 70 from the top.
  int top = v.topDown ? ySrc : v.h - (ySrc + srcHeight);
  QRect S(xSrc, top, srcWidth, srcHeight);
  int code = (int)((rop >> 16) & 0xFF);
  if (code == 0xCC && copyIndexed(*d, devSRect(*d, xDest, yDest, destWidth, destHeight), v, S)) return srcHeight;
  Src img;
  dibSource(v, S, img);
  Paint pat = ropUsesPattern(code) ? makePaint(*d, d->st.brush.get()) : Paint();
  blitCore(*d, devSRect(*d, xDest, yDest, destWidth, destHeight), &img, SRect{S.x(), S.y(), S.width(), S.height()},
           code, pat, nullptr);
  return srcHeight;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  auto d = dcOf(dc);
  if (!d || !bits || !bmi || !w || !h || w > (1u << 20) || h > (1u << 20)) return 0;
  // the bits hold the scans startScan .. startScan + lines - 1 of the whole bitmap
  BITMAPINFOHEADER hdr = bmi->bmiHeader;
  long long fullH = std::llabs((long long)hdr.biHeight);
  if (startScan >= fullH || !lines) return 0;
  // The number of scans is cut to those the bitmap still has after startScan, and parseDib then
  // takes it as the height, so row() stays within the band.
  lines = (UINT)std::min<long long>(lines, fullH - startScan);
  DibView v;
  if (!parseDib(bmi, bits, usage, d->palette().get(), v, (int)lines)) return 0;
  // band rows in whole-bitmap top-down coordinates
  int bandTop = hdr.biHeight < 0 ? (int)startScan : (int)(fullH - startScan - lines);
  int srcTop = hdr.biHeight < 0 ? ySrc : (int)(fullH - ySrc - (long long)h);
  QRect S(xSrc, srcTop, (int)w, (int)h);
  Src img;
  // The bits are read in band coordinates and the origin is then moved back to those of the whole
  // bitmap. With bandTop 50, source rows 70 to 89 become 20 to 39; the band has only 20 to 29 of
  // them, so rows 80 to 89 stay absent and their destination is not touched.
  dibSource(v, S.translated(0, -bandTop), img);
  img.origin += QPoint(0, bandTop);
  // Only the position is mapped. Width and height are used as device pixels, so the bitmap is not
  // scaled.
  QPoint p = d->toDev(xDest, yDest);
  blitCore(*d, SRect{p.x(), p.y(), (int)w, (int)h}, &img, SRect{S.x(), S.y(), S.width(), S.height()}, 0xCC, Paint(),
           nullptr);
  return (int)lines;
}

int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  auto b = bitmap(bmp);
  auto d = dc ? dcOf(dc) : nullptr;
  if (!b || !bits || !bmi) return 0;
  DibView v;
  auto pal = d ? d->palette() : defaultPalette();
  if (!parseDib(bmi, bits, usage, pal.get(), v)) return 0;
  std::lock_guard<std::mutex> lock(b->surf->m);
  QImage& img = b->surf->img;
  int n = 0;
  for (UINT i = 0; i < lines && (int)(start + i) < v.h; ++i) {
    int scan = (int)(start + i);  // scan 0 is the bottom row of a bottom-up bitmap
    int tdRow = v.topDown ? scan : img.height() - 1 - scan;
    // Scans that fall outside the bitmap are skipped and do not count in the result.
    if (tdRow < 0 || tdRow >= img.height()) continue;
    // The bits begin at scan start, so the source row is found by i and not by the scan number.
    // That is why v.row() is not used here.
    const BYTE* src = bits ? static_cast<const BYTE*>(bits) + (size_t)i * v.rowBytes : nullptr;
    auto* dst = reinterpret_cast<QRgb*>(img.scanLine(tdRow));
    for (int x = 0; x < v.w && x < img.width(); ++x) {
      QRgb c = v.pixel(src, x);
      // A monochrome bitmap stores only black and white; a grey value of 128 or more becomes
      // white.
      dst[x] = b->surf->mono ? (qGray(c) >= 128 ? 0xFFFFFFFFu : 0xFF000000u) : c;
    }
    ++n;
  }
  return n;
}

int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage) {
  auto b = bitmap(bmp);
  auto d = dc ? dcOf(dc) : nullptr;
  if (!b || !bmi) return 0;
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  QImage img;
  bool mono;
  {
    std::lock_guard<std::mutex> lock(b->surf->m);
    // Works on a copy, so the surface is locked only while copying and not during the conversion.
    img = b->surf->img.copy();
    mono = b->surf->mono;
  }
  int w = img.width(), ht = img.height();
  // Without bits and with a bit count of 0 the caller asks for the format: only the header is
  // filled in, with no colour table.
  if (!bits && h.biBitCount == 0) {
    h.biWidth = w;
    h.biHeight = ht;
    h.biPlanes = 1;
    h.biBitCount = (WORD)(mono ? 1 : 32);
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)((w * h.biBitCount + 31) / 32 * 4 * ht);
    h.biClrUsed = 0;
    return ht;
  }
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  // The caller's sign of biHeight chooses the scan order and is kept, while the sizes are replaced
  // by the bitmap's own.
  bool topDown = h.biHeight < 0;
  h.biWidth = w;
  h.biHeight = topDown ? -ht : ht;
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  int rowBytes = (w * bpp + 31) / 32 * 4;
  h.biSizeImage = (DWORD)rowBytes * (DWORD)ht;
  std::vector<PALETTEENTRY> e;
  if (bpp <= 8) {
    int n = 1 << bpp;
    e = tableEntries(d.get(), mono, n);
    // The caller must have room for all 2^bpp entries after the header, 2 bytes each for
    // DIB_PAL_COLORS and otherwise 4, even when bits is null.
    BYTE* table = reinterpret_cast<BYTE*>(bmi) + h.biSize;
    for (int i = 0; i < n; ++i) {
      if (usage == DIB_PAL_COLORS) {
        WORD idx = (WORD)i;
        std::memcpy(table + 2 * i, &idx, 2);
      } else {
        // Entries beyond the palette repeat the first colour, so the table is filled completely.
        const PALETTEENTRY& p = i < (int)e.size() ? e[(size_t)i] : e[0];
        BYTE q[4] = {p.peBlue, p.peGreen, p.peRed, 0};
        std::memcpy(table + 4 * i, q, 4);
      }
    }
  }
  if (!bits) return ht;
  std::unordered_map<QRgb, int> cache;
  int n = 0;
  for (UINT i = 0; i < lines && (int)(start + i) < ht; ++i) {
    int scan = (int)(start + i);
    int tdRow = topDown ? scan : ht - 1 - scan;
    writeDibRow(reinterpret_cast<const QRgb*>(img.constScanLine(tdRow)), w,
                static_cast<BYTE*>(bits) + (size_t)i * rowBytes, bpp, e, cache, rowBytes);
    ++n;
  }
  return n;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* hdr, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  if (!hdr || hdr->biWidth <= 0 || hdr->biHeight == 0) return nullptr;
  long long aw = hdr->biWidth, ah = std::llabs((long long)hdr->biHeight);
  if (aw * ah > kMaxPixels) return nullptr;
  auto b = newBitmap((int)aw, (int)ah, false, 0xFF000000u);
  if (!b) return nullptr;
  // The handle is made before the pixels are set because SetDIBits finds the bitmap by its handle.
  HBITMAP h = (HBITMAP)insert(b);
  if ((init & CBM_INIT) && bits && bmi) {
    // A result of 0 scans counts as failure, and the new bitmap is deleted because the caller gets
    // no handle to do it.
    if (!SetDIBits(dc, h, 0, (UINT)ah, bits, bmi, usage)) {
      DeleteObject(h);
      return nullptr;
    }
  }
  return h;
}

