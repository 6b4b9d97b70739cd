/*
 * Curves register with an axis when they are built with one, report their coordinate range through
 * getMinMax, and in draw turn samples into pixels with the axis's RPXtoGPX and RPYtoGPY before
 * joining or marking them. A range found by scanning the samples is kept in the cache, so later
 * changes to the arrays do not show in it. Samples that are not finite are gaps: they are left out
 * of the range and not drawn. The pen width and the cross divisor are kept outside the curve, so a
 * draw that changes one puts it back at the end.
 */
#include "axes/AGraph.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "axes/ABAxis.h"

namespace {

// The caller must release the result with delete[]. Null comes back when there is nothing to copy,
// and the range and draw methods treat a null array as an empty curve.
double* copyOf(const double* v, int n) {
  if (!v || n < 1) return nullptr;
  double* c = new double[(size_t)n];
  std::memcpy(c, v, (size_t)n * sizeof(double));
  return c;
}

// x and y start empty for check() to widen; z gets a fixed span because these curves have no z
// values.
void noValues(TMinMax& r) {
  r.x.init();
  r.y.init();
  r.z = TMnMx(-1, 1);
}

// Pen width of a curve: size itself, or the label font height divided by |size| for a negative size.
int widthFor(int size, const ABAxis* axis) {
  if (size >= 0) return size;
  // Negated in 64 bits because the most negative int has no positive counterpart. A font height of
  // 24 with size -8 gives a pen 3 wide.
  long long d = -(long long)size;
  return (int)(axis->getFHeight() / d);
}

// The pen width and colour of a curve for the length of one draw.
class CurvePen {
public:
  // The old width is read before the new one is set. Only the width is put back later; the colour
  // stays set on the axis.
  CurvePen(ABAxis* axis, int size, DWORD color) : axis_(axis), old_(axis->getLineWidth()) {
    axis->setColor(color);
    axis->setLineWidth(widthFor(size, axis));
  }
  ~CurvePen() { axis_->setLineWidth(old_); }
  CurvePen(const CurvePen&) = delete;
  CurvePen& operator=(const CurvePen&) = delete;

private:
  ABAxis* axis_;
  int old_;
};

}  // namespace

// ---- AGraph

AGraph::AGraph(ABAxis* a, int item) : axis(a) {
  if (item)
    initAsItem();
  else
    init();
}

void AGraph::init() {
  if (axis) axis->addChild(this);
}

void AGraph::initAsItem() {
  if (axis) axis->addChildItem(this);
}

// ---- AGraphXYLine

AGraphXYLine::AGraphXYLine(ABAxis* a, double* xv, double* yv, int count, TMinMax* range, int st, int sz, DWORD c,
                           int item)
    : AGraph(a, item), x(xv), y(yv), n(count), size(sz), style(st), color(c) {
  // The freshly initialised cache marks the range as unknown, so getMinMax scans the samples. A
  // range passed in is reported whole, z included.
  cache.init();
  if (range) cache = *range;
}

AGraphXYLine::AGraphXYLine(const AGraphXYLine& o)
    : AGraph(o), x(copyOf(o.x, o.n)), y(copyOf(o.y, o.n)), n(o.n), size(o.size), style(o.style), color(o.color),
      cache(o.cache) {}

AGraphXYLine& AGraphXYLine::operator=(const AGraphXYLine& o) {
  // Without this test a self-assignment would free the arrays and then copy from them.
  if (this == &o) return *this;
  AGraph::operator=(o);
  delete[] x;
  delete[] y;
  x = copyOf(o.x, o.n);
  y = copyOf(o.y, o.n);
  n = o.n;
  size = o.size;
  style = o.style;
  color = o.color;
  cache = o.cache;
  return *this;
}

AGraphXYLine::~AGraphXYLine() {
  delete[] x;
  delete[] y;
}

CString& AGraphXYLine::getOY(CString& name) {
  name = "";
  return name;
}

int AGraphXYLine::penWidth() const { return widthFor(size, axis); }

void AGraphXYLine::getMinMax(TMinMax& range) {
  // 1e38 in x.min stands for a range not known yet.
  if (cache.x.min != 1e38) {
    range = cache;
    return;
  }
  noValues(cache);
  if (n >= 1 && x && y) {
    for (int i = 0; i < n; ++i) {
      if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;  // gaps
      cache.x.check(x[i]);
      cache.y.check(y[i]);
    }
  }
  range = cache;
}

void AGraphXYLine::draw(CDC&, CRect&, TMinMax&) {
  if (!axis || n < 1 || !x || !y) return;
  CurvePen pen(axis, size, color);
  bool have = false;
  int px = 0, py = 0;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      have = false;  // a missing value breaks the line
      continue;
    }
    int gx = axis->RPXtoGPX(x[i]), gy = axis->RPYtoGPY(y[i]);
    // A segment needs finite samples at both ends, so a lone point between two gaps leaves no
    // mark.
    if (have) axis->line(px, py, gx, gy);
    px = gx;
    py = gy;
    have = true;
  }
}

// ---- AGraphXYPoint

AGraphXYPoint::AGraphXYPoint(ABAxis* a, double* xv, double* yv, int count, TMinMax* range, int st, int sz, DWORD c,
                             int item)
    : AGraphXYLine(a, xv, yv, count, range, st, sz, c, item) {}

void AGraphXYPoint::draw(CDC&, CRect&, TMinMax&) {
  if (!axis || n < 1 || !x || !y) return;
  axis->setColor(color);
  // The divisor belongs to the kit, not to this curve, so other crosses would change size if it
  // were not put back after the loop. Here size is that divisor and not a pen width.
  const int saved = GetPartCrossHeight();
  SetPartCrossHeight(size);
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    axis->pointCross(axis->RPXtoGPX(x[i]), axis->RPYtoGPY(y[i]), color);
  }
  SetPartCrossHeight(saved);
}

// ---- AGraphYLine

AGraphYLine::AGraphYLine(ABAxis* a, double* yv, int count, TMinMax* range, int st, double first, double step, int sz,
                         DWORD c, int item)
    : AGraph(a, item), y(yv), x0(first), dx(step), n(count), size(sz), style(st), color(c) {
  cache.init();
  if (range) cache = *range;
}

AGraphYLine::AGraphYLine(const AGraphYLine& o)
    : AGraph(o), header(o.header), y(copyOf(o.y, o.n)), x0(o.x0), dx(o.dx), n(o.n), size(o.size), style(o.style),
      color(o.color), cache(o.cache) {}

AGraphYLine& AGraphYLine::operator=(const AGraphYLine& o) {
  if (this == &o) return *this;
  AGraph::operator=(o);
  delete[] y;
  header = o.header;
  y = copyOf(o.y, o.n);
  x0 = o.x0;
  dx = o.dx;
  n = o.n;
  size = o.size;
  style = o.style;
  color = o.color;
  cache = o.cache;
  return *this;
}

AGraphYLine::~AGraphYLine() { delete[] y; }

CString& AGraphYLine::getOY(CString& name) {
  name = "";
  return name;
}

int AGraphYLine::hasHeaderText(int) { return header.IsEmpty() ? 0 : 1; }

CString AGraphYLine::getHeaderText(int) { return header; }

void AGraphYLine::getMinMax(TMinMax& range) {
  if (cache.x.min != 1e38) {
    range = cache;
    return;
  }
  noValues(cache);
  if (n >= 1 && y) {
    for (int i = 0; i < n; ++i) {
      if (!std::isfinite(y[i])) continue;
      // x is computed from the index each time, so rounding errors in dx do not add up along the
      // curve.
      cache.x.check(x0 + i * dx);
      cache.y.check(y[i]);
    }
  }
  range = cache;
}

void AGraphYLine::draw(CDC&, CRect&, TMinMax&) {
  if (!axis || n < 1 || !y) return;
  const TMnMx view = axis->getMinMax().x;
  // Finds the first sample whose x lies in the view. With x0 = 0, dx = 1 and a view from 2.5 to
  // 5.5 this is i = 3; drawing starts at j = 2 and ends after j = 6.
  int i = 0;
  while (i < n && !(view.min <= x0 + i * dx && x0 + i * dx <= view.max)) ++i;
  if (i == n) return;
  CurvePen pen(axis, size, color);
  // One sample beyond each end of the view is joined, so the line runs to the frame.
  int j = i > 0 ? i - 1 : 0;
  bool have = false;
  int px = 0, py = 0;
  for (; j < n; ++j) {
    double xj = x0 + j * dx;
    if (std::isfinite(y[j])) {
      int gx = axis->RPXtoGPX(xj), gy = axis->RPYtoGPY(y[j]);
      if (have) axis->line(px, py, gx, gy);
      px = gx;
      py = gy;
      have = true;
    } else {
      have = false;
    }
    // Tested after the segment is drawn, so the sample beyond the far end is still joined. With a
    // negative dx, x falls along the array and the far end is view.min.
    if (j > i && (dx >= 0 ? xj > view.max : xj < view.min)) break;
  }
}
