/*
 * Converts between data values, fractions of the frame and pixels, draws lines and markers, and
 * keeps a plotted picture in a temporary file for reuse. The ranges must be settled before any
 * conversion: createMinMax fills the linear ones from the graphs when none is given, and
 * setUpLogMnMx fills the logarithmic ones. The drawing primitives write to the bitmap when there
 * is one and otherwise to the device context, so beginPlotDIB decides where later output goes. The
 * cache file name is the shared state of the store and load steps; an empty name means that
 * nothing is stored.
 */
#include "axes/ABAxis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/drawing.h>

#include "axes/AGraph.h"
#include "colour/ADIBase.h"
#include "colour/APalette.h"

namespace {

// These are divisors shared by all axes, so a larger value gives smaller text or crosses.
int gPartFontHeight = 30;
int gPartCrossHeight = 6;
int gPartPointHeight = 6;
CString gCacheFolder;

// The work colours when the axis has no palette.
const COLORREF kWorkColors[10] = {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 128, 128), RGB(192, 192, 192),
                                  RGB(255, 255, 0),   RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 0, 0),
                                  RGB(0, 255, 0),     RGB(0, 0, 255)};

constexpr double kPixelLimit = 16777216.0;  // 2^24

// trunc(v) kept within the pixel limit; NaN goes far to the negative side.
int truncPixel(double v) {
  // Converting a NaN or an out-of-range double to int is undefined in C++, so all three tests must
  // come before the cast.
  if (!(v == v)) return -(int)kPixelLimit;
  if (v > kPixelLimit) return (int)kPixelLimit;
  if (v < -kPixelLimit) return -(int)kPixelLimit;
  return (int)v;
}

double fraction(double v, double lo, double hi) {
  double d = hi - lo;
  // A range of zero or non-finite width maps every value to 0 instead of dividing by it.
  if (d == 0 || !std::isfinite(d)) return 0;
  return (v - lo) / d;
}

// Segments whose ends lie this far outside the visible box are cut down before they are walked point by point.
constexpr int kFar = 32768;

// False when the segment lies wholly on one outer side of box grown by margin (nothing of it can show). Ends far
// outside the box are moved along the segment onto a box grown by kFar / 2.
bool trimSegment(int& x1, int& y1, int& x2, int& y2, const CRect& box, int margin) {
  // Only segments with both ends beyond the same side are dropped here; one that passes a corner
  // outside the box can still return true, which costs time but draws nothing wrong.
  if ((x1 < box.left - margin && x2 < box.left - margin) || (x1 > box.right + margin && x2 > box.right + margin) ||
      (y1 < box.top - margin && y2 < box.top - margin) || (y1 > box.bottom + margin && y2 > box.bottom + margin))
    return false;
  auto far = [&](int x, int y) {
    return x < box.left - kFar || x > box.right + kFar || y < box.top - kFar || y > box.bottom + kFar;
  };
  if (!far(x1, y1) && !far(x2, y2)) return true;
  // Liang-Barsky against the grown box.
  const double l = box.left - kFar / 2, r = box.right + kFar / 2, t = box.top - kFar / 2, b = box.bottom + kFar / 2;
  // t0 and t1 bound the part of the segment that is kept, as fractions of its length. For a box
  // 0..100 and a segment from (0, 50) to (100000, 50), the right side lies at 100 + 16384 = 16484,
  // so t1 becomes 0.16484 and the end moves to x = 16484.
  double dx = (double)x2 - x1, dy = (double)y2 - y1, t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - l, r - x1, y1 - t, b - y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so it is either wholly outside it or not limited by
    // it; this also avoids a division by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double u = q[i] / p[i];
    // A negative p means the segment enters through this side and raises t0; a positive one means
    // it leaves and lowers t1. When the two cross, nothing is left inside.
    if (p[i] < 0) {
      if (u > t1) return false;
      t0 = std::max(t0, u);
    } else {
      if (u < t0) return false;
      t1 = std::min(t1, u);
    }
  }
  // The start is saved because x1 and y1 are overwritten before the second end is computed from
  // them.
  const double ox = x1, oy = y1;
  x1 = (int)std::lround(ox + t0 * dx);
  y1 = (int)std::lround(oy + t0 * dy);
  x2 = (int)std::lround(ox + t1 * dx);
  y2 = (int)std::lround(oy + t1 * dy);
  return true;
}

}  // namespace

// ---- settings

int GetPartFontHeight() { return gPartFontHeight; }
void SetPartFontHeight(int v) { gPartFontHeight = v; }
int GetPartCrossHeight() { return gPartCrossHeight; }
void SetPartCrossHeight(int v) { gPartCrossHeight = v; }
int GetPartPointHeight() { return gPartPointHeight; }
void SetPartPointHeight(int v) { gPartPointHeight = v; }
CString GetAxisCacheFolder() { return gCacheFolder; }
void SetAxisCacheFolder(const CString& folder) { gCacheFolder = folder; }

int CreateFontA(CFont& font, int height, int bold, double angle, const CString& face) {
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  // LOGFONT counts angles in tenths of a degree, so 90 degrees becomes 900.
  lf.lfEscapement = lf.lfOrientation = (LONG)(angle * 10);
  lf.lfWeight = bold ? 700 : 0;
  lf.lfCharSet = RUSSIAN_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Copying at most LF_FACESIZE - 1 characters into the zeroed structure keeps the terminating
  // zero for long face names.
  std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
  return font.CreateFontIndirect(&lf) ? 1 : 0;
}

// ---- life

ABAxis::ABAxis() { init(1, 1, nullptr, 1); }

ABAxis::ABAxis(int xDirect, int yDirect, TMinMax* range, int options) { init(xDirect, yDirect, range, options); }

void ABAxis::init(int xDirect, int yDirect, TMinMax* range, int options) {
  XDirect = (signed char)xDirect;
  YDirect = (signed char)yDirect;
  Options = options;
  MinMax.init();
  // A passed range with x.min below x.max is kept by createMinMax; otherwise the graphs supply all
  // three ranges.
  if (range) MinMax = *range;
  Color = kWorkColors[1];
}

// The axis owns its bitmap and its cache file, so the stored picture does not outlive it.
ABAxis::~ABAxis() {
  delete dib_;
  dib_ = nullptr;
  dropCacheFile();
}

// ---- graphs

CString ABAxis::getHeaderString(int phase) {
  CString s;
  for (int i = 0; i < children.count(); ++i)
    if (children(i) && children(i)->hasHeaderText(phase)) s += children(i)->getHeaderText(phase);
  return s;
}

int ABAxis::addChild(AGraph* graph) { return children.Add(graph); }

int ABAxis::addChildItem(AGraph* graph) { return children.Add(graph); }

int ABAxis::drawChilds(CDC& dc, CRect& rect, TMinMax& range) {
  for (int i = 0; i < children.count(); ++i)
    if (children(i)) children(i)->draw(dc, rect, range);
  return children.count();
}

void ABAxis::draw(CDC&, CRect&) {}

DWORD ABAxis::workColor(int i) {
  // The entries 0 to 225 belong to the colour classes of AAxisColorOP, so the work colours begin
  // at 226.
  if (hasPalette()) return PALETTEINDEX(226 + i);
  return i >= 0 && i < 10 ? kWorkColors[i] : kWorkColors[1];
}

int ABAxis::GetAxisType() { return 0; }

void ABAxis::setUpParameters() {
  // The bitmap works with palette indexes, so an axis that wants one but has no palette uses the
  // global one, loaded first if it is still empty.
  if (isFlagSet(afDIB) && !hasPalette()) {
    if (!*GetGlobalPalette()) LoadDefaultPalette();
    Palette = GetGlobalPalette();
  }
  createMinMax();
}

// Direction 0 means a logarithmic axis. A range reaching zero or below has no logarithm, so that
// axis is switched to linear and stays so. The log range is filled only while its min is above its
// max, the mark of an unset range, so an existing one is kept; 10..1000 gives 1..3.
void ABAxis::setUpLogMnMx(TMinMax& range) {
  if (XDirect == 0 && range.x.max > range.x.min) {
    if (range.x.min <= 0)
      XDirect = 1;
    else if (logRange[0].min > logRange[0].max)
      logRange[0] = TMnMx(std::log10(range.x.min), std::log10(range.x.max));
  }
  if (YDirect == 0 && range.y.max > range.y.min) {
    if (range.y.min <= 0)
      YDirect = 1;
    else if (logRange[1].min > logRange[1].max)
      logRange[1] = TMnMx(std::log10(range.y.min), std::log10(range.y.max));
  }
}

// Widens a single value to a range and puts the limits in order. 4 becomes 2..6, while -4 first
// becomes -2..-6, which is why the swap must follow the widening.
void ABAxis::fixDegenerate(TMnMx& r) {
  if (r.min == r.max) {
    if (r.min == 0) {
      r.min = -1;
      r.max = 1;
    } else {
      r.min -= r.min * 0.5;
      r.max += r.max * 0.5;
    }
  }
  if (r.min > r.max) {  // the pairs are packed: no references into them
    const double t = r.min;
    r.min = r.max;
    r.max = t;
  }
}

TMinMax& ABAxis::createMinMax() {
  // The x range alone decides: if it is unset, y and z are also reset and gathered again from the
  // graphs.
  if (!(MinMax.x.min < MinMax.x.max)) {
    MinMax.init();
    for (int i = 0; i < children.count(); ++i) {
      if (!children(i)) continue;
      TMinMax c;
      c.init();
      children(i)->getMinMax(c);
      TMnMx* dst[3] = {&MinMax.x, &MinMax.y, &MinMax.z};
      const TMnMx* src[3] = {&c.x, &c.y, &c.z};
      for (int k = 0; k < 3; ++k) {
        if (src[k]->isEmpty()) continue;  // a graph without values adds none
        const double a = src[k]->min, b = src[k]->max;
        dst[k]->check(a);
        dst[k]->check(b);
      }
    }
  }
  fixDegenerate(MinMax.x);
  fixDegenerate(MinMax.y);
  fixDegenerate(MinMax.z);
  return MinMax;
}

// ---- pen and colour

void ABAxis::setLineWidth(int w) {
  LineWidth = w;
  if (dib_) dib_->SetLineWidth(w);
}

void ABAxis::setColor(DWORD c) {
  Color = c;
  // The low 16 bits of a PALETTEINDEX value are the palette index, which is what the bitmap draws
  // with.
  if (dib_) dib_->SetColor((int)(c & 0xFFFF));
}

// ---- conversions

double ABAxis::RPXtoWPX(const double& x) {
  // A value of zero or below gives minus infinity or NaN here; truncPixel later turns these into a
  // limited pixel offset.
  if (XDirect == 0) return fraction(std::log10(x), logRange[0].min, logRange[0].max);
  return fraction(x, MinMax.x.min, MinMax.x.max);
}

double ABAxis::RPYtoWPY(const double& y) {
  if (YDirect == 0) return fraction(std::log10(y), logRange[1].min, logRange[1].max);
  return fraction(y, MinMax.y.min, MinMax.y.max);
}

double ABAxis::RPZtoWPZ(const double& z) { return fraction(z, MinMax.z.min, MinMax.z.max); }

int ABAxis::RPXtoGPX(const double& x) {
  // The 0.5 rounds to the nearest pixel. With a range 0..10 and a frame 100..300, x = 2.5 gives
  // 50.5, cut to 50, hence pixel 150, or 250 when the axis runs leftwards.
  double w = RPXtoWPX(x) * (GraphRect.right - GraphRect.left) + 0.5;
  return XDirect >= 0 ? GraphRect.left + truncPixel(w) : GraphRect.right - truncPixel(w);
}

int ABAxis::RPYtoGPY(const double& y) {
  double w = RPYtoWPY(y) * (GraphRect.bottom - GraphRect.top) + 0.5;
  // Pixel rows grow downwards, so an upward axis is measured from the bottom edge.
  return YDirect >= 0 ? GraphRect.bottom - truncPixel(w) : GraphRect.top + truncPixel(w);
}

double ABAxis::GPXtoWPX(const int& gx) {
  int d = GraphRect.right - GraphRect.left;
  if (d == 0) return 0;
  return (double)(XDirect < 0 ? GraphRect.right - gx : gx - GraphRect.left) / d;
}

double ABAxis::GPYtoWPY(const int& gy) {
  int d = GraphRect.bottom - GraphRect.top;
  if (d == 0) return 0;
  return (double)(YDirect < 0 ? gy - GraphRect.top : GraphRect.bottom - gy) / d;
}

double ABAxis::GPXtoRPX(const int& gx) {
  double w = GPXtoWPX(gx);
  // Undoes the logarithm: with a log range 1..3, the middle of the frame gives 10 to the power 2,
  // which is 100.
  if (XDirect == 0) return std::pow(10.0, w * (logRange[0].max - logRange[0].min) + logRange[0].min);
  return w * (MinMax.x.max - MinMax.x.min) + MinMax.x.min;
}

double ABAxis::GPYtoRPY(const int& gy) {
  double w = GPYtoWPY(gy);
  if (YDirect == 0) return std::pow(10.0, w * (logRange[1].max - logRange[1].min) + logRange[1].min);
  return w * (MinMax.y.max - MinMax.y.min) + MinMax.y.min;
}

// ---- primitives

void ABAxis::drawLine(int x1, int y1, int x2, int y2) {
  // A wide pen marks pixels beside its centre line, so segments just outside the box must still be
  // drawn.
  int margin = 2 * std::max(1, LineWidth) + 2;
  if (dib_) {
    if (!trimSegment(x1, y1, x2, y2, dib_->GetRect(), margin)) return;
    dib_->Line(x1, y1, x2, y2);
    return;
  }
  if (!dc_) return;
  CRect box;
  // GetClipBox returns 0 on failure; the line is then drawn untrimmed rather than lost.
  if (dc_->GetClipBox(&box) != 0 && !trimSegment(x1, y1, x2, y2, box, margin)) return;
  CPen pen(LineStyle, LineWidth, Color);
  CPen* old = dc_->SelectObject(&pen);
  dc_->MoveTo(x1, y1);
  dc_->LineTo(x2, y2);
  // The old pen must be selected back before the local pen is destroyed at the end of the scope.
  dc_->SelectObject(old);
}

void ABAxis::line(const int& x1, const int& y1, const int& x2, const int& y2) { drawLine(x1, y1, x2, y2); }

void ABAxis::lineV(const int& x1, const int& y1, const int& x2, const int& y2) {
  // LineTo leaves out its end pixel, so the last point is set separately below.
  drawLine(x1, y1, x2, y2);
  if (dib_)
    dib_->SetPixel(x2, y2, (short)(Color & 0xFFFF));
  else if (dc_)
    dc_->SetPixelV(x2, y2, Color);
}

void ABAxis::point(const int&, const int&, const DWORD&) {}

namespace {
int crossArm(int fontHeight) {
  int part = GetPartCrossHeight();
  if (part <= 0) return 1;
  // A font height of 20 with a part of 6 gives 3.83, cut to an arm of 3 pixels.
  return std::max(1, truncPixel((double)fontHeight / part + 0.5));
}
}  // namespace

void ABAxis::pointCross(const int& x, const int& y, const DWORD& color) {
  int a = crossArm(FHeight);
  if (dib_) {
    // The bitmap keeps one current colour, so it is put back for the lines drawn after the marker.
    int old = dib_->GetColor();
    dib_->SetColor((int)(color & 0xFFFF));
    dib_->Line(x - a, y, x + a, y);
    dib_->Line(x, y - a, x, y + a);
    dib_->SetColor(old);
    return;
  }
  if (!dc_) return;
  CPen pen(PS_SOLID, LineWidth, color);
  CPen* old = dc_->SelectObject(&pen);
  dc_->MoveTo(x - a, y);
  // The extra pixel makes up for the end point LineTo omits, so both arms are equally long.
  dc_->LineTo(x + a + 1, y);
  dc_->MoveTo(x, y + a);
  dc_->LineTo(x, y - a - 1);
  dc_->SelectObject(old);
}

void ABAxis::pointCrossInv(const int& x, const int& y, const DWORD& color) {
  int a = crossArm(FHeight);
  if (dib_) {
    int old = dib_->GetColor();
    dib_->SetColor((int)(color & 0xFFFF));
    dib_->Line(x - a, y - a, x + a, y + a);
    dib_->Line(x - a, y + a, x + a, y - a);
    dib_->SetColor(old);
    return;
  }
  if (!dc_) return;
  CPen pen(PS_SOLID, LineWidth, color);
  CPen* old = dc_->SelectObject(&pen);
  dc_->MoveTo(x - a, y - a);
  dc_->LineTo(x + a + 1, y + a + 1);
  dc_->MoveTo(x - a, y + a);
  dc_->LineTo(x + a + 1, y - a - 1);
  dc_->SelectObject(old);
}

void ABAxis::pointBar(const int& x, const int& y, const DWORD& color) {
  // Half the side of the square grows with font and pen: height 30 and width 1 give 4.25, cut to
  // 4.
  int h = std::max(1, truncPixel(FHeight * std::max(1, LineWidth) * 0.125 + 0.5));
  CRect r(x - h, y - h, x + h, y + h);
  if (dib_) {
    dib_->FillRect(r, (short)(color & 0xFFFF));
    return;
  }
  if (!dc_) return;
  CBrush brush(color);
  dc_->FillRect(&r, &brush);
}

// ---- fonts and palette

int ABAxis::calcFontHeight(CDC& dc, CRect& rect) {
  int part = gPartFontHeight > 0 ? gPartFontHeight : 1;
  // A frame of 600 by 400 with a part of 30 gives min(600, 480) / 30 = 16.
  int s = std::min(rect.Width(), (int)(1.2 * rect.Height())) / part;
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), GetStockObject(DEVICE_DEFAULT_FONT));
  TEXTMETRIC tm;
  std::memset(&tm, 0, sizeof tm);
  dc.GetTextMetrics(&tm);
  if (old) ::SelectObject(dc.GetSafeHdc(), old);
  // The height is capped at 1.25 times that of the default device font, so large frames do not get
  // oversized text.
  int t = (int)(1.25 * std::abs((int)tm.tmHeight) + 0.5);
  return std::max(0, std::min(s, t));
}

int ABAxis::CreateAxisFont(CFont& font, int height, int bold, double angle) {
  return CreateFontA(font, height, bold, angle, bold ? "Arial Bold" : "Arial");
}

// Returns the palette to hand back to EndPalette, which does nothing when given null, so the two
// can be paired without a test.
HPALETTE ABAxis::BeginPalette() {
  if (!dc_ || !hasPalette()) return nullptr;
  HPALETTE old = ::SelectPalette(dc_->GetSafeHdc(), *Palette, FALSE);
  ::RealizePalette(dc_->GetSafeHdc());
  return old;
}

void ABAxis::EndPalette(HPALETTE old) {
  if (!dc_ || !old) return;
  ::SelectPalette(dc_->GetSafeHdc(), old, FALSE);
  ::RealizePalette(dc_->GetSafeHdc());
}

// ---- picture cache

bool ABAxis::beginPlotDIB() {
  // A cache that cannot be read is reported once and drawn again, so that it is rebuilt.
  delete dib_;
  dib_ = nullptr;
  bool cached = false;
  const bool bitmap = isFlagSet(afDIB) && hasPalette();
  // The stored picture is used only when both flags are set. A true result tells the caller that
  // the bitmap already holds that picture.
  if (bitmap && (Options & (afSameFrame | afCache)) == (afSameFrame | afCache)) {
    dib_ = loadCachedDIB(GraphRect);
    cached = dib_ != nullptr;
  }
  if (bitmap && !dib_) {
    dib_ = new ADIBase(GraphRect);
    if (dib_->IsEmpty()) {
      delete dib_;
      dib_ = nullptr;
    } else {
      *dib_ = (short)(workColor(0) & 0xFFFF);
    }
  }
  if (dib_) {
    // Pen colour, frame and line pattern are set for a loaded bitmap as well as for a new one.
    dib_->SetColor((int)(workColor(1) & 0xFFFF));
    dib_->Rectangle(GraphRect);
    dib_->SetLinePattern(0x0F0F0F0F);
  }
  return cached;
}

ADIBase* ABAxis::loadCachedDIB(const CRect& rect) {
  if (cacheFile.IsEmpty()) return nullptr;  // nothing stored yet
  ADIBase* dib = nullptr;
  AFile f;
  int32_t r[4];
  // Only a whole stored bitmap over the frame is taken, so that a damaged file is reported here once and not
  // again by the bitmap's own reader.
  if (f.Open(cacheFile, 0x8000) && f.ReadL(r, sizeof r) && r[0] == rect.left && r[1] == rect.top &&
      r[2] == rect.right && r[3] == rect.bottom) {
    // Both edges belong to the picture, hence the + 1. Rows are padded to a multiple of 4 bytes,
    // so a width of 101 takes 104. The 64-bit arithmetic keeps damaged sizes from overflowing, and
    // the file is rewound because the bitmap reads the rectangle again.
    int64_t w = (int64_t)r[2] - r[0] + 1, h = (int64_t)r[3] - r[1] + 1;
    if (w >= 1 && h >= 1 && ((w + 3) & ~(int64_t)3) * h <= f.Remaining() && f.Seek(0)) {
      dib = new ADIBase(f);
      if (dib->IsEmpty()) {
        delete dib;
        dib = nullptr;
      }
    }
  }
  if (!dib && !cacheReported) {
    cacheReported = 1;
    AfxMessageBox("Error load DIB", MB_OK);
  }
  return dib;
}

// The name is chosen once and reused by later stores. If opening fails it is cleared, so
// loadCachedDIB returns quietly instead of reporting an error.
int ABAxis::openCacheFile(AFile& f) {
  if (cacheFile.IsEmpty()) {
    CString folder = gCacheFolder.IsEmpty() ? getExePath() : gCacheFolder;
    CString path = folder + GetTempFileNameA();
    if (IsFileExists(path)) {
      AfxMessageBox(CString("->> overwrite ") + path, MB_OK);
      path += "$";
    }
    cacheFile = path;
  }
  if (f.Open(cacheFile, 0x8101)) return 1;
  cacheFile.Empty();
  return 0;
}

void ABAxis::failCacheFile(AFile& f) {
  // A partial picture would be read back as damaged: no cache for this pass.
  f.Close();
  // The file is closed before this because Windows normally refuses to delete an open one.
  plat::removeFile(cacheFile);
  cacheFile.Empty();
}

void ABAxis::storeCachedDIB(ADIBase& dib) {
  AFile f;
  if (!openCacheFile(f)) return;
  if (!dib.Store(f)) failCacheFile(f);
}

void ABAxis::dropCacheFile() {
  if (cacheFile.IsEmpty()) return;
  plat::removeFile(cacheFile);
  cacheFile.Empty();
}
