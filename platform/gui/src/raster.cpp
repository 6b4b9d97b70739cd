// The pixel engine of raster contexts: locked canvases, brushes as paints, spans, raster operations, masks.
#include <cstring>

#include "gdiimpl.h"

namespace plat::gdi {

namespace {
// 8 x 8 hatch patterns, bit x of row y set where the line is.
void hatchRows(int hatch, uint8_t rows[8]) {
  for (int y = 0; y < 8; ++y) {
    uint8_t r = 0;
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (hatch) {
        case HS_HORIZONTAL: on = y == 0; break;
        case HS_VERTICAL: on = x == 0; break;
        // y grows downwards, so x == y runs from top left to bottom right; row 2 holds 0x04. The
        // other diagonal starts at the right, with 0x80 in row 0.
        case HS_FDIAGONAL: on = x == y; break;
        case HS_BDIAGONAL: on = x + y == 7; break;
        case HS_CROSS: on = x == 0 || y == 0; break;
        case HS_DIAGCROSS: on = x == y || x + y == 7; break;
      }
      if (on) r |= (uint8_t)(1u << x);
    }
    rows[y] = r;
  }
}

// Starting from the surface's own rectangle keeps the later direct pixel writes inside the image,
// whatever the two clips contain.
QRegion effectiveClip(const DcImpl& d, const QSize& size) {
  QRegion r(QRect(QPoint(0, 0), size));
  if (d.hasSysClip) r &= d.sysClip;
  if (d.st.hasClip) r &= d.st.clip;
  return r;
}
}  // namespace

bool openCanvas(DcImpl& d, Canvas& c, const QRect* limit) {
  c.surf = d.target();
  if (!c.surf) return false;
  // The lock stays with the canvas after this function returns, also on the failures below;
  // finishCanvas, at the latest from the destructor, releases it.
  c.lock = std::unique_lock<std::mutex>(c.surf->m);
  c.img = &c.surf->img;
  if (c.img->isNull()) return false;
  QRegion reg = effectiveClip(d, c.img->size());
  if (limit) reg &= *limit;
  if (reg.isEmpty()) return false;
  // bits() detaches an image whose data is shared, so drawing does not alter other copies.
  c.bits = reinterpret_cast<uint32_t*>(c.img->bits());
  // Counted in pixels of four bytes: a line of 400 bytes gives 100.
  c.stride = (int)(c.img->bytesPerLine() / 4);
  c.w = c.img->width();
  c.h = c.img->height();
  // The rectangles of a QRegion do not overlap. A pixel is therefore drawn once per call, which
  // XOR-like operations depend on.
  c.clips.assign(reg.begin(), reg.end());
  c.bound = reg.boundingRect();
  return true;
}

// Harmless to call twice: after the first call the lock is no longer owned and the function
// returns at once.
void finishCanvas(Canvas& c) {
  if (!c.surf || !c.lock.owns_lock()) return;
  QRect r = c.dirty();
  if (!r.isEmpty() && c.surf->mono && c.bits) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        uint32_t& v = c.at(x, y);
        // A monochrome surface keeps pure black and white: grey 127 turns black and 128 turns
        // white. Only the touched area needs this.
        v = qGray(v) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
      }
  }
  // Released before notify, so that whoever is notified can lock the surface itself.
  c.lock.unlock();
  c.surf->notify(r);
}

Canvas::~Canvas() { finishCanvas(*this); }

// False means that the pixel is to be left alone, as in the gaps of a transparent hatch.
bool Paint::colorAt(int x, int y, uint32_t& c) const {
  switch (kind) {
    case Solid:
      c = fg;
      return true;
    case Hatch: {
      // The unsigned cast makes the mask wrap correctly left of and above the origin: -1 & 7 gives
      // 7.
      if (rows[(unsigned)(y - oy) & 7] >> ((unsigned)(x - ox) & 7) & 1) {
        c = fg;
        return true;
      }
      if (!opaqueGaps) return false;
      c = bg;
      return true;
    }
    case Pattern: {
      int w = pat.width(), h = pat.height();
      // The remainder of a negative number is negative in C++, so the width is added: for a width
      // of 5, -1 becomes 4.
      int px = ((x - ox) % w + w) % w, py = ((y - oy) % h + h) % h;
      c = reinterpret_cast<const QRgb*>(pat.constScanLine(py))[px] & 0xFFFFFFu;
      return true;
    }
    default:
      return false;
  }
}

Paint makePaint(const DcImpl& d, const BrushObj* b) {
  Paint p;
  if (!b || b->style == BS_NULL) return p;
  p.ox = d.st.brushOrg.x;
  p.oy = d.st.brushOrg.y;
  switch (b->style) {
    case BS_SOLID:
      p.kind = Paint::Solid;
      p.fg = d.color(b->color) & 0xFFFFFFu;
      break;
    case BS_HATCHED:
      p.kind = Paint::Hatch;
      p.fg = d.color(b->color) & 0xFFFFFFu;
      p.bg = d.color(d.st.bk) & 0xFFFFFFu;
      p.opaqueGaps = d.st.bkMode == OPAQUE;
      hatchRows(b->hatch, p.rows);
      break;
    case BS_PATTERN:
      if (b->pattern && b->pattern->surf) {
        {
          std::lock_guard<std::mutex> lock(b->pattern->surf->m);
          // A deep copy taken under the pattern's lock lets the painting go on without holding
          // that lock.
          p.pat = b->pattern->surf->img.copy();
        }
        if (p.pat.isNull()) break;
        p.kind = Paint::Pattern;
        if (b->pattern->surf->mono) {
          // monochrome patterns take the context's colours: 0 the text colour, 1 the background colour
          QRgb fg = d.color(d.st.text), bg = d.color(d.st.bk);
          for (int y = 0; y < p.pat.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(p.pat.scanLine(y));
            for (int x = 0; x < p.pat.width(); ++x) row[x] = (row[x] & 0xFFFFFFu) ? bg : fg;
          }
        }
      }
      break;
  }
  return p;
}

// Bit 4p + 2s + d of the code is the result for one combination of pattern, source and target
// bits. 0xCC has bits 2, 3, 6 and 7 set, exactly those where s is 1, so it copies the source. The
// listed cases are shortcuts; the default builds any other code from its set bits. The callers
// mask off the top byte.
uint32_t applyRop3(int code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xAA: return d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    case 0x33: return ~s;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xBB: return ~s | d;
    case 0xC0: return p & s;
    case 0xFB: return p | ~s | d;
    default: {
      uint32_t v = 0;
      for (int i = 0; i < 8; ++i)
        if (code >> i & 1) v |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
      return v;
    }
  }
}

void plotPixel(Canvas& c, int x, int y, uint32_t color, int rop2) {
  if (!c.visible(x, y)) return;
  uint32_t& px = c.at(x, y);
  uint32_t v = rop2 == R2_COPYPEN ? color : applyRop2(rop2, px & 0xFFFFFFu, color);
  // The operation works on the 24 colour bits, and the alpha byte is set to opaque again whatever
  // it produced.
  px = (v & 0xFFFFFFu) | 0xFF000000u;
  c.touch(x, y, x, y);
}

// x1 is exclusive, whereas Qt's right() and touch are inclusive. A span from 10 to 20 against a
// clip ending at 14 gives a = 10 and b = 15, and touches 10 to 14.
void fillSpan(Canvas& c, int y, int x0, int x1, const Paint& p, int rop2) {
  if (p.kind == Paint::None || x1 <= x0 || y < c.bound.top() || y > c.bound.bottom()) return;
  for (const QRect& r : c.clips) {
    if (y < r.top() || y > r.bottom()) continue;
    int a = std::max(x0, r.left()), b = std::min(x1, r.right() + 1);
    if (a >= b) continue;
    uint32_t* row = c.bits + (size_t)y * c.stride;
    if (p.kind == Paint::Solid && rop2 == R2_COPYPEN) {
      std::fill(row + a, row + b, p.fg | 0xFF000000u);
    } else {
      for (int x = a; x < b; ++x) {
        uint32_t col;
        if (!p.colorAt(x, y, col)) continue;
        row[x] = (applyRop2(rop2, row[x] & 0xFFFFFFu, col) & 0xFFFFFFu) | 0xFF000000u;
      }
    }
    c.touch(a, y, b - 1, y);
  }
}

void fillRectRop3(Canvas& c, const QRect& rect, const Paint& p, int rop3) {
  bool usesP = ropUsesPattern(rop3);
  // Without a brush, operations that need one draw nothing, but others such as inverting the
  // target (0x55) still run.
  if (usesP && p.kind == Paint::None) return;
  for (const QRect& clip : c.clips) {
    QRect r = clip & rect;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      uint32_t* row = c.bits + (size_t)y * c.stride;
      if (rop3 == 0xF0 && p.kind == Paint::Solid) {
        std::fill(row + r.left(), row + r.right() + 1, p.fg | 0xFF000000u);
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        uint32_t col = 0;
        if (usesP && !p.colorAt(x, y, col)) continue;
        // No source takes part here, so zero is passed for it.
        row[x] = (applyRop3(rop3, col, 0, row[x] & 0xFFFFFFu) & 0xFFFFFFu) | 0xFF000000u;
      }
    }
    c.touch(r.left(), r.top(), r.right(), r.bottom());
  }
}

void Mask::render(const std::function<void(QPainter&)>& fn, uint8_t val) {
  if (box.isEmpty()) return;
  QImage tmp(box.size(), QImage::Format_ARGB32_Premultiplied);
  tmp.fill(0);
  {
    QPainter p(&tmp);
    // Each pixel must be either drawn or not, since the mask stores marks and not degrees of
    // coverage.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The callback draws in device coordinates, which are shifted so that the corner of the box
    // lands at 0, 0.
    p.translate(-box.left(), -box.top());
    fn(p);
  }
  for (int y = 0; y < box.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(tmp.constScanLine(y));
    uint8_t* m = v.data() + (size_t)y * box.width();
    for (int x = 0; x < box.width(); ++x) {
      // In the premultiplied format an untouched pixel is exactly zero.
      if (!row[x]) continue;
      // Marks have a precedence: 1 does not replace 2 or higher, and 3 does not replace 2. Other
      // combinations overwrite, so the order of render calls matters for them.
      if (val == 1 && m[x] >= 2) continue;
      if (val == 3 && m[x] == 2) continue;
      m[x] = val;
    }
  }
}

}  // namespace plat::gdi
