// Lines, shapes, fills, pixels and regions on raster contexts (exact pixel rules) and on paint devices.
#include <QPainterPath>

#include <cmath>

#include "draw.h"

namespace plat::gdi {

// Resolves the selected pen into device pixels and colours for the drawing routines. A missing or
// PS_NULL pen returns at once with the null flag still set, so callers test that flag before they
// use anything else.
PenInfo penInfo(const DcImpl& d) {
  PenInfo pi;
  const PenObj* p = d.st.pen.get();
  if (!p || p->kind() == PS_NULL) return pi;
  pi.null = false;
  pi.width = d.penWidthDev(*p);
  // Anything up to one device pixel wide counts as cosmetic. Dash runs are filled in for such pens
  // alone, so a wider pen is drawn solid whatever its style.
  pi.cosmetic = pi.width <= 1;
  pi.color = d.color(p->color) & 0xFFFFFFu;
  pi.gap = d.color(d.st.bk) & 0xFFFFFFu;
  pi.opaqueGaps = d.st.bkMode == OPAQUE;
  pi.insideFrame = p->kind() == PS_INSIDEFRAME;
  pi.kind = p->kind();
  if (pi.cosmetic) {
    // Runs alternate pen and gap lengths in pixels, beginning with pen: PS_DASH is 18 on and 6
    // off, a period of 24.
    switch (p->kind()) {
      case PS_DASH: pi.runs = {18, 6}; break;
      case PS_DOT: pi.runs = {3, 3}; break;
      case PS_DASHDOT: pi.runs = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: pi.runs = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: pi.runs = {1, 1}; break;
      case PS_USERSTYLE:
        // Raising zero lengths to 1 keeps the period above zero when there are runs, as dashState
        // divides by it. An odd list repeats its last entry so that pen and gap stay paired: {5,
        // 2, 3} becomes {5, 2, 3, 3}, with period 13.
        for (DWORD r : p->user) pi.runs.push_back((int)std::clamp<DWORD>(r, 1, 1 << 16));
        if (pi.runs.size() % 2) pi.runs.push_back(pi.runs.back());
        break;
    }
    for (int r : pi.runs) pi.period += r;
  }
  switch (p->style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: pi.cap = Qt::SquareCap; break;
    case PS_ENDCAP_FLAT: pi.cap = Qt::FlatCap; break;
    default: pi.cap = Qt::RoundCap; break;
  }
  switch (p->style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: pi.join = Qt::BevelJoin; break;
    case PS_JOIN_MITER: pi.join = Qt::MiterJoin; break;
    default: pi.join = Qt::RoundJoin; break;
  }
  return pi;
}

// Bresenham from a towards b; every point but b.
template <class F>
static void walkLine(QPoint a, QPoint b, F&& plot) {
  int x = a.x(), y = a.y();
  int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
  int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  // From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2; the loop plots (0,0), (1,0) and
  // (2,1), then stops on the end point. Equal end points plot nothing, so callers that need that
  // pixel must set it themselves.
  while (x != b.x() || y != b.y()) {
    plot(x, y);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// 2 = pen, 3 = gap of a styled pen, 0 = nothing
static int dashState(const PenInfo& pi, int& dash) {
  if (pi.runs.empty()) return 2;
  // The counter advances for every pixel walked, clipped or not, so clipping does not shift the
  // pattern. With runs {18, 6} and a count of 20, the first run leaves 2, which falls in the
  // second run: a gap.
  int pos = dash++ % pi.period;
  for (size_t i = 0; i < pi.runs.size(); ++i) {
    if (pos < pi.runs[i]) return (i % 2 == 0) ? 2 : (pi.opaqueGaps ? 3 : 0);
    pos -= pi.runs[i];
  }
  return 2;
}

// Sends the pixels of one segment either to the mask, when there is one, or straight to the canvas
// with the raster operation. The canvas may be null if a mask is given. The dash counter belongs
// to the caller, so the pattern runs on from segment to segment.
void cosmeticLine(Canvas* c, Mask* m, const PenInfo& pi, int rop2, int& dash, QPoint a, QPoint b) {
  walkLine(a, b, [&](int x, int y) {
    int s = dashState(pi, dash);
    if (!s) return;
    if (m) {
      if (!m->inside(x, y)) return;
      uint8_t& v = m->at(x, y);
      // A gap must not erase a pen pixel that another part of the outline has already set, but it
      // does replace interior.
      if (s == 3 && v == 2) return;
      v = (uint8_t)s;
    } else {
      plotPixel(*c, x, y, s == 2 ? pi.color : pi.gap, rop2);
    }
  });
}

// Turns the collected mask into pixels in one pass: 2 takes the pen colour, 3 the gap colour, and
// other non-zero values ask the brush. As a pixel is combined once however many strokes covered
// it, XOR modes do not cancel themselves where interior and outline meet.
void applyMask(Canvas& c, Mask& m, const PenInfo& pi, const Paint& brush, int rop2) {
  QRect r = m.box & c.bound;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      uint8_t v = m.at(x, y);
      if (!v || !c.visible(x, y)) continue;
      uint32_t col;
      if (v == 2)
        col = pi.color;
      else if (v == 3)
        col = pi.gap;
      else if (!brush.colorAt(x, y, col))
        continue;
      plotPixel(c, x, y, col, rop2);
    }
}

QPen qtPen(const PenInfo& pi, QColor color) {
  if (pi.null) return QPen(Qt::NoPen);
  QPen p(color);
  // Width 0 is Qt's cosmetic pen, one device pixel under any transform. Flat caps stop dashes from
  // growing into their gaps.
  p.setWidth(pi.cosmetic ? 0 : pi.width);
  p.setCapStyle(pi.cosmetic ? Qt::FlatCap : pi.cap);
  p.setJoinStyle(pi.join);
  if (pi.cosmetic && !pi.runs.empty()) {
    QList<qreal> pat;
    for (int r : pi.runs) pat << r;
    p.setDashPattern(pat);
  }
  return p;
}

QBrush qtBrush(const DcImpl& d, const BrushObj* b) {
  if (!b || b->style == BS_NULL) return QBrush(Qt::NoBrush);
  if (b->style == BS_HATCHED) {
    // The entries follow HS_HORIZONTAL to HS_DIAGCROSS, 0 to 5, and the clamp keeps other hatch
    // values inside the table.
    static const Qt::BrushStyle styles[] = {Qt::HorPattern,  Qt::VerPattern,   Qt::FDiagPattern,
                                            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(QColor::fromRgb(d.color(b->color)), styles[std::clamp(b->hatch, 0, 5)]);
  }
  if (b->style == BS_PATTERN) {
    Paint p = makePaint(d, b);
    if (p.kind == Paint::Pattern) return QBrush(p.pat);
    return QBrush(Qt::NoBrush);
  }
  return QBrush(QColor::fromRgb(d.color(b->color)));
}

// Hands out the device painter with the context's clip applied. The state is saved first, so a
// caller that gets a non-null painter must call restore once it has finished, which also drops the
// clip.
QPainter* beginDevice(DcImpl& d) {
  QPainter* p = d.devicePainter();
  if (!p) return nullptr;
  p->save();
  if (d.st.hasClip)
    p->setClipRegion(d.st.clip);
  else
    p->setClipping(false);
  return p;
}

static QRect boundsOf(const std::vector<QPoint>& pts, int pad) {
  if (pts.empty()) return QRect();
  int x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
  for (const QPoint& p : pts) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  // Both corners are inclusive, so a single point (5,5) with pad 1 gives the 3 by 3 box from (4,4)
  // to (6,6).
  return QRect(QPoint(x0 - pad, y0 - pad), QPoint(x1 + pad, y1 + pad));
}

static QPainterPath centrePath(const std::vector<QPoint>& pts, bool closed) {
  QPainterPath path;
  if (pts.empty()) return path;
  // Whole numbers are pixel corners in Qt's coordinates; adding 0.5 runs the path through pixel
  // centres, so a stroke lies evenly around the pixels named by the points.
  path.moveTo(pts[0].x() + 0.5, pts[0].y() + 0.5);
  for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].x() + 0.5, pts[i].y() + 0.5);
  if (closed) path.closeSubpath();
  return path;
}

// A run of connected segments (cosmetic: every point but the last; wide: one stroke with joins).
void strokePolyline(DcImpl& d, const std::vector<QPoint>& pts, int* dash) {
  if (pts.size() < 2) return;
  PenInfo pi = penInfo(d);
  if (pi.null) return;
  if (d.raster()) {
    QRect box = boundsOf(pts, pi.width + 2);
    Canvas c;
    if (!openCanvas(d, c, &box)) return;
    if (pi.cosmetic) {
      int local = 0;
      // With a caller's counter the dashes carry on from call to call, as a chain of LineTo calls
      // needs; without one they start afresh for this polyline.
      int& ds = dash ? *dash : local;
      // A segment leaves out its end point and the next one begins there, so joints are painted
      // once even under XOR.
      for (size_t i = 1; i < pts.size(); ++i) cosmeticLine(&c, nullptr, pi, d.st.rop2, ds, pts[i - 1], pts[i]);
    } else {
      // The whole wide stroke is gathered in a mask first, so overlapping joins meet the
      // background a single time.
      Mask m(box & c.bound);
      QPainterPath path = centrePath(pts, false);
      QPen pen = qtPen(pi, Qt::white);
      m.render([&](QPainter& p) { p.strokePath(path, pen); }, 2);
      applyMask(c, m, pi, Paint(), d.st.rop2);
    }
    return;
  }
  if (QPainter* p = beginDevice(d)) {
    p->setPen(qtPen(pi, QColor::fromRgb(pi.color | 0xFF000000u)));
    p->setBrush(Qt::NoBrush);
    p->drawPath(centrePath(pts, false));
    p->restore();
  }
}

// A closed shape: interior with the brush, outline with the pen; each pixel painted once.
// cosOutline: outline polygons for cosmetic pens (pixel exact); else the outline path is stroked.
void drawShape(DcImpl& d, QRect box, const QPainterPath& fillPath, const QPainterPath& outlinePath,
               const std::vector<std::vector<QPoint>>* cosOutline, bool fill) {
  PenInfo pi = penInfo(d);
  Paint paint = fill ? makePaint(d, d.st.brush.get()) : Paint();
  // With neither pen nor brush there is nothing to draw, and no canvas is opened.
  if (pi.null && paint.kind == Paint::None) return;
  if (d.raster()) {
    box.adjust(-pi.width - 2, -pi.width - 2, pi.width + 2, pi.width + 2);
    Canvas c;
    if (!openCanvas(d, c, &box)) return;
    Mask m(box & c.bound);
    // The interior goes in first as 1 and the outline afterwards as 2, so the pen wins where both
    // cover a pixel.
    if (paint.kind != Paint::None) m.render([&](QPainter& p) { p.fillPath(fillPath, Qt::white); }, 1);
    if (!pi.null) {
      if (pi.cosmetic && cosOutline) {
        for (const auto& poly : *cosOutline) {
          int dash = 0;
          // The modulo closes the polygon: with four points the last edge runs from point 3 back
          // to point 0. Since an edge omits its end, a corner is entered by the edge that starts
          // there.
          for (size_t i = 0; i < poly.size(); ++i)
            cosmeticLine(nullptr, &m, pi, d.st.rop2, dash, poly[i], poly[(i + 1) % poly.size()]);
        }
      } else {
        QPen pen = qtPen(pi, Qt::white);
        m.render([&](QPainter& p) { p.strokePath(outlinePath, pen); }, 2);
      }
    }
    applyMask(c, m, pi, paint, d.st.rop2);
    return;
  }
  if (QPainter* p = beginDevice(d)) {
    if (paint.kind != Paint::None) p->fillPath(fillPath, qtBrush(d, d.st.brush.get()));
    if (!pi.null) p->strokePath(outlinePath, qtPen(pi, QColor::fromRgb(pi.color | 0xFF000000u)));
    p->restore();
  }
}

// Outline pixels of the ellipse inscribed in the inclusive box (x0, y0)-(x1, y1), four-way symmetric
// (the integer midpoint algorithm for an ellipse given by its bounding box).
template <class F>
static void ellipsePixels(int x0, int y0, int x1, int y1, F&& plot) {
  // The terms are 64-bit because they grow with the cube of the size: for a = b = 1000, dx is
  // already close to minus four billion, beyond 32 bits.
  long long a = std::abs(x1 - x0), b = std::abs(y1 - y0), b1 = b & 1;
  long long dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  long long err = dx + dy + b1 * a * a, e2;
  if (x0 > x1) {
    x0 = x1;
    x1 += (int)a;
  }
  if (y0 > y1) y0 = y1;
  // The walk starts at the left and right extremes on the middle row and moves outwards in y while
  // x closes in. With b = 4 both y values start on row 2 of the box; with b = 3 there are two
  // middle rows, so y0 starts on row 2 and y1 on row 1.
  y0 += (int)((b + 1) / 2);
  y1 = y0 - (int)b1;
  long long a8 = 8 * a * a, b8 = 8 * b * b;
  do {
    // The four mirrored points can coincide, for instance on a single middle row, so plot must
    // tolerate the same pixel twice.
    plot(x1, y0);
    plot(x0, y0);
    plot(x0, y1);
    plot(x1, y1);
    e2 = 2 * err;
    if (e2 <= dy) {
      ++y0;
      --y1;
      err += dy += a8;
    }
    if (e2 >= dx || 2 * err > dy) {
      ++x0;
      --x1;
      err += dx += b8;
    }
  } while (x0 <= x1);
  while (y0 - y1 < b) {  // flat ellipses: finish the tips
    plot(x0 - 1, y0);
    plot(x1 + 1, y0++);
    plot(x0 - 1, y1);
    plot(x1 + 1, y1--);
  }
}

// Solid thin (or no) pen ellipses and rounded rectangles on raster contexts: exact, symmetric pixels.
// corner: size of the corner ellipse; the box itself for an ellipse. Returns false when not applicable.
static bool roundFigure(DcImpl& d, const QRect& box, QSize corner) {
  PenInfo pi = penInfo(d);
  // Wide and styled pens are refused here, and the caller then takes the curveShape route. Later
  // early returns give true, because then the figure is dealt with even if no pixel was painted.
  if (!d.raster() || (!pi.null && (!pi.cosmetic || !pi.runs.empty()))) return false;
  Paint paint = makePaint(d, d.st.brush.get());
  if (pi.null && paint.kind == Paint::None) return true;
  QRect area = box.adjusted(-1, -1, 1, 1);
  Canvas c;
  if (!openCanvas(d, c, &area)) return true;
  Mask m(area & c.bound);
  // Rows start with a minimum far above the maximum, so the interior loop below runs zero times
  // for a row that received no outline pixel.
  std::vector<int> minX((size_t)box.height(), 1 << 30), maxX((size_t)box.height(), -(1 << 30));
  int cw = std::clamp(corner.width(), 1, box.width()), ch = std::clamp(corner.height(), 1, box.height());
  int shiftX = box.width() - cw, shiftY = box.height() - ch;
  auto mark = [&](int x, int y) {
    if (y < box.top() || y > box.bottom()) return;
    m.set(x, y, 2);
    // The extents are recorded for pixels outside the mask too, so a row is still filled properly
    // when its left or right edge lies beyond the canvas.
    size_t k = (size_t)(y - box.top());
    minX[k] = std::min(minX[k], x);
    maxX[k] = std::max(maxX[k], x);
  };
  // One corner-sized ellipse is traced at the top left, and pixels past its centre are shifted to
  // the far sides. For a box 20 wide from x = 0 and a corner 8 wide, shiftX is 12 and cx is 3:
  // columns 0 to 3 stay, and 4 to 7 move to 16 to 19.
  int cx = box.left() + (cw - 1) / 2, cy = box.top() + (ch - 1) / 2;
  ellipsePixels(box.left(), box.top(), box.left() + cw - 1, box.top() + ch - 1, [&](int x, int y) {
    mark(x > cx ? x + shiftX : x, y > cy ? y + shiftY : y);
  });
  // The straight edges close the space between the corner arcs; in the same example x runs from 4
  // to 15. A full ellipse has no shift and skips both loops.
  if (shiftX > 0)
    for (int x = box.left() + cw / 2; x <= box.right() - cw / 2; ++x) {
      mark(x, box.top());
      mark(x, box.bottom());
    }
  if (shiftY > 0)
    for (int y = box.top() + ch / 2; y <= box.bottom() - ch / 2; ++y) {
      mark(box.left(), y);
      mark(box.right(), y);
    }
  for (int y = box.top(); y <= box.bottom(); ++y) {
    size_t k = (size_t)(y - box.top());
    for (int x = minX[k] + 1; x < maxX[k]; ++x)
      if (m.inside(x, y) && m.at(x, y) != 2) m.at(x, y) = paint.kind != Paint::None ? 1 : 0;
  }
  // Without a pen the outline pixels become interior, so the brush reaches the edge of the figure.
  if (pi.null)
    for (uint8_t& v : m.v)
      if (v) v = paint.kind != Paint::None ? 1 : 0;
  applyMask(c, m, pi, paint, d.st.rop2);
  return true;
}

// Curved figures: on raster contexts with thin or no pens the curve is flattened to a pixel polygon, so outline
// and interior follow the same pixels as lines do; wide pens and devices stroke the path itself.
void curveShape(DcImpl& d, QRect box, const QPainterPath& path, bool closed, bool fill) {
  PenInfo pi = penInfo(d);
  // Wide pens and paint devices need the true path, so they are passed on before any flattening.
  if (!d.raster() || (!pi.null && !pi.cosmetic)) {
    drawShape(d, box, path, path, nullptr, fill);
    return;
  }
  Paint paint = fill ? makePaint(d, d.st.brush.get()) : Paint();
  if (pi.null && paint.kind == Paint::None) return;
  std::vector<std::vector<QPoint>> polys;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    std::vector<QPoint> v;
    for (const QPointF& p : poly) {
      // Floor gives the pixel that holds the point, also left of zero: -0.5 becomes -1, where a
      // plain cast would give 0. Neighbouring points that land in the same pixel are merged.
      QPoint q((int)std::floor(p.x()), (int)std::floor(p.y()));
      if (v.empty() || v.back() != q) v.push_back(q);
    }
    // A closed subpath ends on its first point again; that repeat goes, because the outline loop
    // wraps round by itself.
    if (closed && v.size() > 1 && v.front() == v.back()) v.pop_back();
    if (!v.empty()) polys.push_back(std::move(v));
  }
  box.adjust(-2, -2, 2, 2);
  Canvas c;
  if (!openCanvas(d, c, &box)) return;
  Mask m(box & c.bound);
  if (paint.kind != Paint::None && closed) {
    QPainterPath inner;
    for (const auto& v : polys) {
      QPolygonF poly;
      // The interior is built from the same rounded pixels as the outline, so the two cannot drift
      // apart as they could with the original curve.
      for (const QPoint& q : v) poly << QPointF(q.x() + 0.5, q.y() + 0.5);
      inner.addPolygon(poly);
      inner.closeSubpath();
    }
    m.render([&](QPainter& p) { p.fillPath(inner, Qt::white); }, 1);
  }
  PenInfo outline = pi;
  if (pi.null) {  // the brush covers the outline pixels too
    outline.runs.clear();
    outline.null = false;
  }
  for (const auto& v : polys) {
    int dash = 0;
    size_t n = v.size();
    // A closed polygon of 4 points has 4 segments, the last from point 3 to point 0; an open one
    // has 3.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i)
      cosmeticLine(nullptr, &m, outline, d.st.rop2, dash, v[i], v[(i + 1) % n]);
    // Segments leave out their end, so an open curve needs its last pixel set here. A closed
    // figure that shrank to one pixel has a segment of no length and would otherwise vanish.
    if (!closed || n == 1) m.set(v[n - 1].x(), v[n - 1].y(), 2);
  }
  if (pi.null)
    for (uint8_t& b : m.v)
      if (b) b = 1;
  applyMask(c, m, pi, paint, d.st.rop2);
}

// Fills a device rectangle for the higher-level calls. Raster contexts pass the rop3 code on, with
// 0xF0 copying the brush and 0x55 inverting the destination. The brush object matters just to
// paint devices and may be null when the paint is solid, as in DrawEdge.
void fillDevRect(DcImpl& d, const QRect& r, const Paint& paint, int rop3, const BrushObj* brushForDevice) {
  if (r.isEmpty()) return;
  if (d.raster()) {
    Canvas c;
    if (!openCanvas(d, c, &r)) return;
    fillRectRop3(c, r, paint, rop3);
    return;
  }
  if (QPainter* p = beginDevice(d)) {
    // A painter gets brush copy, black and white; with other codes, 0x55 among them, nothing is
    // drawn.
    if (rop3 == 0xF0 && brushForDevice)
      p->fillRect(r, qtBrush(d, brushForDevice));
    else if (rop3 == 0x00)
      p->fillRect(r, Qt::black);
    else if (rop3 == 0xFF)
      p->fillRect(r, Qt::white);
    else if (rop3 == 0xF0 && paint.kind == Paint::Solid)
      p->fillRect(r, QColor::fromRgb(paint.fg | 0xFF000000u));
    p->restore();
  }
}

QRegion toDevRegion(const DcImpl& d, const QRegion& logical) {
  if (d.st.mapMode == MM_TEXT) return logical.translated(d.st.vOrg.x - d.st.wOrg.x, d.st.vOrg.y - d.st.wOrg.y);
  QTransform t;
  // Qt applies the step added last first: subtract the window origin, scale, then add the viewport
  // origin. With origins 10 and 5 and scale 2, logical 30 maps to (30 - 10) * 2 + 5 = 45.
  t.translate(d.st.vOrg.x, d.st.vOrg.y);
  t.scale(d.sx(), d.sy());
  t.translate(-d.st.wOrg.x, -d.st.wOrg.y);
  return t.map(logical);
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {
std::vector<QPoint> devPoints(const DcImpl& d, const POINT* pts, int n) {
  std::vector<QPoint> v;
  v.reserve((size_t)std::max(0, n));
  for (int i = 0; i < n; ++i) v.push_back(d.toDev(pts[i].x, pts[i].y));
  return v;
}
// The limit of 16,777,216 points for one polyline or polygon keeps a DWORD count within int range
// before it is converted.
constexpr int kMaxPoints = 1 << 24;

QRectF centreRect(const QRect& r) { return QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1); }

// The box a closed figure is drawn in: null pens make it one pixel smaller, inside-frame pens keep within it.
QRect figureBox(const DcImpl& d, int l, int t, int r, int b, const PenInfo& pi) {
  QRect R = d.toDevRect(l, t, r, b);
  if (pi.null) return R.adjusted(0, 0, -1, -1);
  if (pi.insideFrame && pi.width > 1) {
    // The box shrinks by about half the pen on every side, so that the stroke centred on it stays
    // inside: width 5 takes 2 and 2, width 4 takes 2 at the left and top and 1 at the right and
    // bottom.
    int a = pi.width / 2, z = (pi.width - 1) / 2;
    return R.adjusted(a, a, -z, -z);
  }
  return R;
}

// Ellipse angle for a radial point, as Qt's arcTo counts it (degrees, counter-clockwise from 3 o'clock).
double arcAngle(const QRectF& e, double px, double py) {
  double cx = e.center().x(), cy = e.center().y();
  // A box one pixel wide has a centre rectangle of zero width; the tiny radius keeps the direction
  // from being multiplied away.
  double rx = std::max(e.width() / 2, 1e-9), ry = std::max(e.height() / 2, 1e-9);
  // Device y grows downwards, so it is negated to count angles counter-clockwise.
  double theta = std::atan2(-(py - cy), px - cx);
  // Turns the direction into the ellipse's own parameter, which differs unless both radii are
  // equal. With radii 20 and 10, a point at 45 degrees gives atan2(20, 10), about 63.4 degrees.
  double t = std::atan2(rx * std::sin(theta), ry * std::cos(theta));
  return t * 180.0 / M_PI;
}

enum class ArcKind { Arc, Pie, Chord };

BOOL arcFigure(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  PenInfo pi = penInfo(*d);
  QRect box = figureBox(*d, l, t, r, b, pi);
  // An empty box counts as success with nothing drawn, as in the other box-based figures.
  if (box.width() <= 0 || box.height() <= 0) return TRUE;
  QRectF e = centreRect(box);
  QPoint ps = d->toDev(xs, ys), pe = d->toDev(xe, ye);
  double a0 = arcAngle(e, ps.x() + 0.5, ps.y() + 0.5), a1 = arcAngle(e, pe.x() + 0.5, pe.y() + 0.5);
  // If just one axis is mirrored, a turn that is counter-clockwise in logical space runs clockwise
  // on the device, so the sweep must be negative.
  bool flipped = d->sx() * d->sy() < 0;
  double sweep = a1 - a0;
  // Angles lie between -180 and 180, so the difference may have the wrong sign: from 170 to -170
  // is -340, which becomes 20. Equal angles end up as a full turn of 360.
  if (!flipped) {
    while (sweep <= 0) sweep += 360;
  } else {
    while (sweep >= 0) sweep -= 360;
  }
  QPainterPath path;
  if (kind == ArcKind::Pie) {
    path.moveTo(e.center());
    path.arcTo(e, a0, sweep);
    path.closeSubpath();
  } else {
    // Moving to the arc's start first avoids a line from the origin; the pie above begins at the
    // centre because it wants that line.
    path.arcMoveTo(e, a0);
    path.arcTo(e, a0, sweep);
    if (kind == ArcKind::Chord) path.closeSubpath();
  }
  if (kind == ArcKind::Arc) {
    // An arc has no interior, so without a pen nothing remains to draw.
    if (pi.null) return TRUE;
    curveShape(*d, box, path, false, false);
  } else {
    curveShape(*d, box, path, true, true);
  }
  return TRUE;
}
}  // namespace

// ---------------------------------------------------------------- lines
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  if (old) *old = d->st.cur;
  d->st.cur = POINT{x, y};
  // A move begins a new line, so the next LineTo starts its dash pattern from the beginning.
  d->dashPos = 0;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  if (pt) *pt = d->st.cur;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  // The position is stored in logical units and converted when drawing, so a change of mapping
  // between two calls also moves the start of the next line.
  POINT from = d->st.cur;
  d->st.cur = POINT{x, y};
  strokePolyline(*d, {d->toDev(from.x, from.y), d->toDev(x, y)}, &d->dashPos);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int n) {
  auto d = dcOf(dc);
  if (!d || !pts || n < 2 || n > kMaxPoints) return FALSE;
  // Passing no counter restarts the dashes and leaves the context's own count alone; the current
  // position is not moved either.
  strokePolyline(*d, devPoints(*d, pts, n), nullptr);
  return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* pts, DWORD n) {
  auto d = dcOf(dc);
  if (!d || !pts || n < 1 || n > (DWORD)kMaxPoints) return FALSE;
  // The current position becomes the first point, so one new point is enough for a line. The last
  // point given becomes the new position.
  std::vector<QPoint> v{d->toDev(d->st.cur.x, d->st.cur.y)};
  for (DWORD i = 0; i < n; ++i) v.push_back(d->toDev(pts[i].x, pts[i].y));
  strokePolyline(*d, v, &d->dashPos);
  d->st.cur = pts[n - 1];
  return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polys) {
  auto d = dcOf(dc);
  if (!d || !pts || !counts) return FALSE;
  const POINT* p = pts;
  for (DWORD i = 0; i < polys; ++i) {
    // Counts are checked as the loop goes, so polylines before a bad count have already been drawn
    // when this returns FALSE.
    if (counts[i] < 2 || counts[i] > (DWORD)kMaxPoints) return FALSE;
    strokePolyline(*d, devPoints(*d, p, (int)counts[i]), nullptr);
    p += counts[i];
  }
  return TRUE;
}

// ---------------------------------------------------------------- closed figures
BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  PenInfo pi = penInfo(*d);
  QRect R = figureBox(*d, l, t, r, b, pi);
  if (R.width() <= 0 || R.height() <= 0) return TRUE;
  Paint paint = makePaint(*d, d->st.brush.get());
  if (d->raster() && (pi.null || (pi.cosmetic && pi.runs.empty()))) {
    // fast exact path: spans for the ring and the interior
    Canvas c;
    if (!openCanvas(*d, c, &R)) return TRUE;
    int rop = d->st.rop2;
    if (pi.null) {
      // The right end of a span is exclusive, while QRect's right() is the last pixel inside,
      // hence the + 1.
      for (int y = R.top(); y <= R.bottom(); ++y) fillSpan(c, y, R.left(), R.right() + 1, paint, rop);
      return TRUE;
    }
    Paint pen;
    pen.kind = Paint::Solid;
    pen.fg = pi.color;
    int x0 = R.left(), x1 = R.right() + 1, y0 = R.top(), y1 = R.bottom();
    fillSpan(c, y0, x0, x1, pen, rop);
    // In a box one row high, top and bottom are the same row; drawing it twice would undo an XOR
    // pen. The right column below is guarded in the same way.
    if (y1 > y0) fillSpan(c, y1, x0, x1, pen, rop);
    for (int y = y0 + 1; y < y1; ++y) {
      fillSpan(c, y, x0, x0 + 1, pen, rop);
      if (x1 - 1 > x0) fillSpan(c, y, x1 - 1, x1, pen, rop);
      // For columns 0 to 3, x1 is 4: the pen takes 0 and 3, and the brush gets the span from 1 up
      // to but not including 3.
      fillSpan(c, y, x0 + 1, x1 - 1, paint, rop);
    }
    return TRUE;
  }
  QPainterPath fillPath, outline;
  // Without a pen the brush covers the whole box; with one, the fill stops at the centre line of
  // the outline.
  if (pi.null)
    fillPath.addRect(QRectF(R));
  else
    fillPath.addRect(centreRect(R));
  outline.addRect(centreRect(R));
  // Corners go clockwise from the top left, which is where a dashed outline begins its pattern.
  std::vector<std::vector<QPoint>> cos{{R.topLeft(), QPoint(R.right(), R.top()), R.bottomRight(), QPoint(R.left(), R.bottom())}};
  drawShape(*d, R, fillPath, outline, &cos, true);
  return TRUE;
}

BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  PenInfo pi = penInfo(*d);
  QRect R = figureBox(*d, l, t, r, b, pi);
  if (R.width() <= 0 || R.height() <= 0) return TRUE;
  // Corner sizes are scaled to device pixels, taken without sign and capped at the box, so
  // oversized corners end in an ellipse.
  double ew = std::min<double>(std::fabs(w * d->sx()), R.width()), eh = std::min<double>(std::fabs(h * d->sy()), R.height());
  if (roundFigure(*d, R, QSize((int)std::lround(ew), (int)std::lround(eh)))) return TRUE;
  QPainterPath path;
  path.addRoundedRect(centreRect(R), ew / 2, eh / 2);
  curveShape(*d, R, path, true, true);
  return TRUE;
}

BOOL Ellipse(HDC dc, int l, int t, int r, int b) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  PenInfo pi = penInfo(*d);
  QRect R = figureBox(*d, l, t, r, b, pi);
  if (R.width() <= 0 || R.height() <= 0) return TRUE;
  // With a corner as large as the box, the rounded-rectangle code leaves no straight sides and
  // gives a plain ellipse.
  if (roundFigure(*d, R, R.size())) return TRUE;
  QPainterPath path;
  path.addEllipse(centreRect(R));
  curveShape(*d, R, path, true, true);
  return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcFigure(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcFigure(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcFigure(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polys) {
  auto d = dcOf(dc);
  if (!d || !pts || !counts || polys <= 0) return FALSE;
  QPainterPath fillPath, outline;
  fillPath.setFillRule(d->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  std::vector<std::vector<QPoint>> cos;
  std::vector<QPoint> all;
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    // Drawing waits until all polygons are collected, so a bad count here returns FALSE with
    // nothing painted.
    if (counts[i] < 2 || counts[i] > kMaxPoints) return FALSE;
    std::vector<QPoint> v = devPoints(*d, p, counts[i]);
    QPolygonF poly;
    for (const QPoint& q : v) poly << QPointF(q);
    fillPath.addPolygon(poly);
    fillPath.closeSubpath();
    outline.addPath(centrePath(v, true));
    all.insert(all.end(), v.begin(), v.end());
    // This must stay the last use of v, as the move empties it.
    cos.push_back(std::move(v));
    p += counts[i];
  }
  // All polygons go out as one shape, so the fill rule decides how overlaps and holes between them
  // are filled.
  drawShape(*d, boundsOf(all, 1), fillPath, outline, &cos, true);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* pts, int n) {
  INT c = n;
  return PolyPolygon(dc, pts, &c, 1);
}

// ---------------------------------------------------------------- fills
int FillRect(HDC dc, const RECT* rc, HBRUSH br) {
  auto d = dcOf(dc);
  auto b = brush(br);
  if (!d || !rc || !b) return 0;
  // Code 0xF0 copies the brush whatever rop2 the context has selected. An empty rectangle still
  // returns 1.
  fillDevRect(*d, d->toDevRect(rc->left, rc->top, rc->right, rc->bottom), makePaint(*d, b.get()), 0xF0, b.get());
  return 1;
}

int FrameRect(HDC dc, const RECT* rc, HBRUSH br) {
  auto d = dcOf(dc);
  auto b = brush(br);
  if (!d || !rc || !b) return 0;
  QRect R = d->toDevRect(rc->left, rc->top, rc->right, rc->bottom);
  if (R.isEmpty()) return 1;
  // The border is one logical unit thick but at least one pixel: scale 3 gives 3 pixels, scale
  // 0.25 gives 1.
  int tx = std::max(1, (int)std::lround(std::fabs(d->sx()))), ty = std::max(1, (int)std::lround(std::fabs(d->sy())));
  Paint p = makePaint(*d, b.get());
  // If the rectangle is too thin for an inside, the subtracted region is empty and the ring
  // becomes the full rectangle.
  QRegion ring = QRegion(R) - QRegion(R.adjusted(tx, ty, -tx, -ty));
  for (const QRect& q : ring) fillDevRect(*d, q, p, 0xF0, b.get());
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rc) {
  auto d = dcOf(dc);
  if (!d || !rc) return FALSE;
  // Code 0x55 inverts the destination and uses no brush, so a default Paint will do.
  fillDevRect(*d, d->toDevRect(rc->left, rc->top, rc->right, rc->bottom), Paint(), 0x55, nullptr);
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rc) {
  auto d = dcOf(dc);
  if (!d || !rc) return FALSE;
  QRect R = d->toDevRect(rc->left, rc->top, rc->right, rc->bottom);
  if (R.isEmpty() || !d->raster()) return TRUE;
  Canvas c;
  if (!openCanvas(*d, c, &R)) return TRUE;
  auto dot = [&](int x, int y) {
    // XOR with white makes a second call with the same rectangle erase the first. The dots depend
    // on device position, so both calls hit the same pixels.
    if (((x + y) & 1) == 0) plotPixel(c, x, y, 0xFFFFFFu, R2_XORPEN);
  };
  for (int x = R.left(); x <= R.right(); ++x) {
    dot(x, R.top());
    // A one-row rectangle must not have its dots toggled twice, or they would disappear. The side
    // loops skip the corner rows for the same reason.
    if (R.bottom() > R.top()) dot(x, R.bottom());
  }
  for (int y = R.top() + 1; y < R.bottom(); ++y) {
    dot(R.left(), y);
    if (R.right() > R.left()) dot(R.right(), y);
  }
  return TRUE;
}

BOOL DrawEdge(HDC dc, LPRECT rc, UINT edge, UINT flags) {
  auto d = dcOf(dc);
  if (!d || !rc) return FALSE;
  RECT r = *rc;
  // Draws one ring, one device pixel thick, then shrinks r by one logical unit on the sides drawn.
  // A second call therefore lands inside the first, which is how outer and inner edges nest.
  auto line = [&](COLORREF tl, COLORREF br) {
    Paint a, b;
    a.kind = b.kind = Paint::Solid;
    a.fg = d->color(tl) & 0xFFFFFFu;
    b.fg = d->color(br) & 0xFFFFFFu;
    QRect R = d->toDevRect(r.left, r.top, r.right, r.bottom);
    if (R.isEmpty()) return;
    if (flags & BF_TOP) fillDevRect(*d, QRect(R.left(), R.top(), R.width(), 1), a, 0xF0, nullptr);
    if (flags & BF_LEFT) fillDevRect(*d, QRect(R.left(), R.top(), 1, R.height()), a, 0xF0, nullptr);
    // Bottom and right are painted after top and left, so they own the corners they share with
    // them.
    if (flags & BF_BOTTOM) fillDevRect(*d, QRect(R.left(), R.bottom(), R.width(), 1), b, 0xF0, nullptr);
    if (flags & BF_RIGHT) fillDevRect(*d, QRect(R.right(), R.top(), 1, R.height()), b, 0xF0, nullptr);
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  };
  if (flags & (BF_FLAT | BF_MONO)) {
    COLORREF c = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_3DSHADOW);
    if (edge & BDR_OUTER) line(c, c);
    if (edge & BDR_INNER) {
      COLORREF f = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_3DFACE);
      line(f, f);
    }
  } else {
    // Raised is tested before sunken and wins if both bits are set. When neither is set no ring is
    // drawn, and r keeps its size for the inner edge.
    if (edge & BDR_RAISEDOUTER)
      line(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
      line(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    if (edge & BDR_RAISEDINNER)
      line(GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
    else if (edge & BDR_SUNKENINNER)
      line(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  }
  // The middle is whatever r has left after the rings, so this has to follow them.
  if (flags & BF_MIDDLE) {
    Paint f;
    f.kind = Paint::Solid;
    f.fg = d->color(GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE)) & 0xFFFFFFu;
    fillDevRect(*d, d->toDevRect(r.left, r.top, r.right, r.bottom), f, 0xF0, nullptr);
  }
  // The caller's rectangle changes just on request, and then holds the area inside the edges.
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}

// ---------------------------------------------------------------- regions
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH br) {
  auto d = dcOf(dc);
  auto r = region(rgn);
  auto b = brush(br);
  if (!d || !r || !b) return FALSE;
  Paint p = makePaint(*d, b.get());
  for (const QRect& q : toDevRegion(*d, r->rgn)) fillDevRect(*d, q, p, 0xF0, b.get());
  return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
  auto d = dcOf(dc);
  auto r = region(rgn);
  if (!d || !r) return FALSE;
  QRegion dev = toDevRegion(*d, r->rgn);
  if (!d->raster()) {
    if (QPainter* p = beginDevice(*d)) {
      QBrush b = qtBrush(*d, d->st.brush.get());
      for (const QRect& q : dev) p->fillRect(q, b);
      p->restore();
    }
    return TRUE;
  }
  QRect box = dev.boundingRect();
  Canvas c;
  if (!openCanvas(*d, c, &box)) return TRUE;
  Paint p = makePaint(*d, d->st.brush.get());
  // Unlike FillRgn, which copies the brush, this combines it with the destination through the
  // context's rop2.
  for (const QRect& q : dev)
    for (int y = q.top(); y <= q.bottom(); ++y) fillSpan(c, y, q.left(), q.right() + 1, p, d->st.rop2);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH br, int w, int h) {
  auto d = dcOf(dc);
  auto r = region(rgn);
  auto b = brush(br);
  if (!d || !r || !b || w < 0 || h < 0) return FALSE;
  QRegion dev = toDevRegion(*d, r->rgn);
  int tw = std::max(1, (int)std::lround(w * std::fabs(d->sx()))), th = std::max(1, (int)std::lround(h * std::fabs(d->sy())));
  // A pixel is inside if its neighbours tw to the left and right and th above and below also
  // belong to the region. For columns 0 to 9 and tw = 2, the shifted copies leave 2 to 7, so the
  // frame takes 0, 1, 8 and 9.
  QRegion inner = dev & dev.translated(tw, 0) & dev.translated(-tw, 0) & dev.translated(0, th) & dev.translated(0, -th);
  Paint p = makePaint(*d, b.get());
  for (const QRect& q : dev - inner) fillDevRect(*d, q, p, 0xF0, b.get());
  return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  auto d = dcOf(dc);
  auto r = region(rgn);
  if (!d || !r) return FALSE;
  // The rectangles of a QRegion do not overlap, so no pixel is inverted twice.
  for (const QRect& q : toDevRegion(*d, r->rgn)) fillDevRect(*d, q, Paint(), 0x55, nullptr);
  return TRUE;
}

// ---------------------------------------------------------------- pixels
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto d = dcOf(dc);
  if (!d) return CLR_INVALID;
  QPoint p = d->toDev(x, y);
  QRgb v = d->color(color);
  if (d->raster()) {
    QRect one(p, QSize(1, 1));
    Canvas c;
    // A pixel outside the clip or the surface reports CLR_INVALID, and SetPixelV turns that into
    // FALSE.
    if (!openCanvas(*d, c, &one) || !c.visible(p.x(), p.y())) return CLR_INVALID;
    plotPixel(c, p.x(), p.y(), v & 0xFFFFFFu, R2_COPYPEN);
    // On a monochrome surface the result is black or white, split at grey 128: pure red has a
    // qGray of 87 and returns black.
    return fromQRgb(c.surf->mono ? (qGray(v) >= 128 ? 0xFFFFFFFFu : 0xFF000000u) : v);
  }
  if (QPainter* pt = beginDevice(*d)) {
    pt->fillRect(QRect(p, QSize(1, 1)), QColor::fromRgb(v));
    pt->restore();
    return fromQRgb(v);
  }
  return CLR_INVALID;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y) {
  auto d = dcOf(dc);
  // Pixels are read back from raster contexts; a paint device gives CLR_INVALID.
  if (!d || !d->raster()) return CLR_INVALID;
  QPoint p = d->toDev(x, y);
  QRect one(p, QSize(1, 1));
  Canvas c;
  if (!openCanvas(*d, c, &one) || !c.visible(p.x(), p.y())) return CLR_INVALID;
  return fromQRgb(c.at(p.x(), p.y()));
}
