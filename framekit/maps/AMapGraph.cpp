/*
 * Supplies palette ranges and level colours to the map graphs and draws the restoring beam as a
 * small ellipse in the corner of the plot. AdditionDraw of both graphs leads to DrawBeamMark,
 * which takes the beam from the access, has BeamMarkLayout choose size, reduction and place in
 * pixels, and then paints either into the axis' picture buffer or on the device context. A reduced
 * beam also gets a framed box labelled with its reduction.
 */
#include "maps/AMapGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <axes/ABAxis.h>
#include <colour/ADIBase.h>
#include <colour/APalette.h>
#include <platgui/drawing.h>

#include "maps/AMapAccess.h"

// ---- AMapGraph

int AMapGraph::getNColors() {
  // Both end entries belong to the range, hence the + 1: entries 16 to 31 make 16 colours.
  const APaletteParameters& p = glPalPar();
  return colorType == 0 ? p.colorLast - p.colorFirst + 1 : p.greyLast - p.greyFirst + 1;
}

int AMapGraph::getFirstColor() { return colorType == 0 ? glPalPar().colorFirst : glPalPar().greyFirst; }

int AMapGraph::getPlusColor() { return colorType == 0 ? glPalPar().colorZero : glPalPar().greyZero; }

void AMapGraph::AdditionDraw(CDC& dc, CRect&, TMinMax&) { DrawBeamMark(axis, access.get(), dc); }

// ---- AMapLevelGraph

void AMapLevelGraph::AdditionDraw(CDC& dc, CRect&, TMinMax&) { DrawBeamMark(axis, access.get(), dc); }

int AMapLevelGraph::GetLevColor(double value) {
  // The base classes are named outright, since an unqualified call would land in this override
  // again.
  return colors ? ALevelsColorGraph::GetLevColor(value) : ALevelsGraph::GetLevColor(value);
}

// ---- the beam marker

ABeamMarkLayout BeamMarkLayout(ABAxis& ax, const ABeamPar& beam) {
  // The scale stays 0 on every early return, which tells DrawBeamMark to draw nothing.
  ABeamMarkLayout L;
  const double a = beam.bmaj, b = beam.bmin;
  if (!(a > 0) || !std::isfinite(a)) return L;
  const CRect& plot = ax.getGraphRect();
  const int W = plot.Width(), H = plot.Height();
  if (W <= 0 || H <= 0) return L;
  const double xmin = ax.getMinMax().x.min, ymin = ax.getMinMax().y.min;
  // The conversion works on positions, so a length is the difference of two converted points; abs
  // covers an axis whose pixels run the other way.
  const int gx = std::abs(ax.RPXtoGPX(xmin + a) - ax.RPXtoGPX(xmin));
  const int gy = std::abs(ax.RPYtoGPY(ymin + a) - ax.RPYtoGPY(ymin));
  const int g = std::max(gx, gy);
  // A beam up to a tenth of the plot width keeps its true size. For W = 400 and g = 100 the limit
  // of 40 is exceeded, and 10 / 400 * 100 + 0.5 = 3 gives a marker three times smaller, about 33
  // pixels long.
  int s = W / 10 >= g ? 1 : (int)std::trunc(10.0 / W * g + 0.5);
  if (s < 1) s = 1;
  L.A = std::abs(ax.RPXtoGPX(xmin + a / s) - ax.RPXtoGPX(xmin));
  // A minor axis that is not finite counts as 0 and gives a flat ellipse.
  L.B = std::abs(ax.RPYtoGPY(ymin + (std::isfinite(b) ? b : 0) / s) - ax.RPYtoGPY(ymin));
  L.margin = std::min(W / 40, H / 40);
  // A beam that shrinks to no pixels leaves here with scale 0, so later code can rely on A being
  // at least 1.
  if (2 * L.A <= 0) return L;
  L.scale = s;
  // With A = 33 and a margin of 10 the box is 53 pixels square in the plot corner, and the centre
  // lies 26 pixels from the left and bottom edges, the middle of the box.
  L.centre = CPoint(plot.left + L.A / 2 + L.margin, plot.bottom - L.A / 2 - L.margin);
  L.box = CRect(plot.left, plot.bottom - 2 * L.margin - L.A, plot.left + 2 * L.margin + L.A, plot.bottom);
  return L;
}

namespace {

// The label's glyphs drawn black on white into a memory context of the box's size, then set into the picture
// buffer in the label colour.
void labelIntoDib(ABAxis& ax, ADIBase& dib, CDC& dc, const CRect& box, const CString& text, CFont* font,
                  short index) {
  // One pixel more each way, so that the right and bottom edges of the box are covered too.
  const int w = box.Width() + 1, h = box.Height() + 1;
  CDC mem;
  CBitmap bmp;
  if (!mem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, w, h)) return;
  CBitmap* oldBmp = mem.SelectObject(&bmp);
  HPALETTE oldPal = ax.hasPalette() ? ::SelectPalette(mem.GetSafeHdc(), *ax.getPalette(), TRUE) : nullptr;
  CRect all(0, 0, w, h);
  CBrush white(RGB(255, 255, 255));
  mem.FillRect(&all, &white);
  CFont* oldFont = font ? mem.SelectObject(font) : nullptr;
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(RGB(0, 0, 0));
  CRect r(0, 0, w - 1, h - 1);
  mem.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = mem.GetPixel(x, y);
      // Smoothed glyph edges come out grey; pixels darker than half in all three channels count as
      // text. The bounds test keeps a box that sticks out of the buffer from writing beyond it.
      if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128 && dib.XYInDIB(box.left + x, box.top + y))
        dib(box.left + x, box.top + y) = (uint8_t)index;
    }
  // The old objects go back before the bitmap and the memory context are destroyed at the end of
  // the scope.
  if (oldFont) mem.SelectObject(oldFont);
  if (oldPal) ::SelectPalette(mem.GetSafeHdc(), oldPal, TRUE);
  mem.SelectObject(oldBmp);
}

}  // namespace

void DrawBeamMark(ABAxis* ax, AMatrixAccess* access, CDC& dc) {
  // The beam comes from the map access alone; a null or different kind of access draws nothing.
  auto* map = dynamic_cast<AMapAccess*>(access);
  if (!ax || !map) return;
  const ABeamPar beam = map->GetBeam();
  const ABeamMarkLayout L = BeamMarkLayout(*ax, beam);
  if (L.scale < 1) return;
  const int n = 2 * L.A;
  // AEllipseDraw stores points without a bounds check, so the buffer must hold the same n that is
  // passed to Draw.
  std::vector<CPoint> pts((size_t)n);
  AEllipseDraw ellipse(pts.data());
  POINT c{L.centre.x, L.centre.y};
  const double p = std::isfinite(beam.bpa) ? beam.bpa : 0;
  // The half axes are passed, and the angle is turned from the Y axis to the X axis and multiplied
  // by 10: a beam angle of 30 becomes 600. An angle that is not finite counts as 0.
  ellipse.Draw(c, (int)std::trunc(L.A * 0.5), (int)std::trunc(L.B * 0.5), (int)std::trunc((90 - p) * 10), n);

  const DWORD c0 = ax->workColor(0), c1 = ax->workColor(1), c3 = ax->workColor(3);
  ax->setColor(c1);
  ADIBase* dib = ax->isFlagSet(ABAxis::afDIB) ? ax->dib() : nullptr;
  CFont font;
  CFont* labelFont = nullptr;
  CString label;
  if (L.scale > 1) {
    label.Format("1:%d", L.scale);
    int fh = ax->getFHeight() - 2;
    if (fh < 1) fh = 1;
    if (ABAxis::CreateAxisFont(font, fh, 0, 0)) labelFont = &font;
  }

  if (dib) {
    // The buffer holds palette indices rather than colours, so the low 16 bits of each work colour
    // are used as the index.
    dib->SetColor((int)(c1 & 0xFFFF));
    // Box, ellipse and label are painted in this order, because the filled box would otherwise
    // cover the other two.
    if (L.scale > 1) {
      CRect box(L.box.left, L.box.top, L.box.right, L.box.bottom);
      dib->FillRect(box, (short)(c0 & 0xFFFF));
      dib->Rectangle(box);
    }
    dib->Polygon(pts.data(), n, (short)(c3 & 0xFFFF));
    if (L.scale > 1) labelIntoDib(*ax, *dib, dc, L.box, label, labelFont, (short)(c1 & 0xFFFF));
    return;
  }

  CPen pen(PS_SOLID, 0, c1);
  CBrush fill(c3);
  CPen* oldPen = dc.SelectObject(&pen);
  if (L.scale > 1) {
    CBrush back(c0);
    CBrush* oldBrush = dc.SelectObject(&back);
    dc.Rectangle(L.box.left, L.box.top, L.box.right, L.box.bottom);
    dc.SelectObject(&fill);
    dc.Polygon(pts.data(), n);
    dc.SelectObject(oldBrush);
    CFont* oldFont = labelFont ? dc.SelectObject(labelFont) : nullptr;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(c1);
    CRect r = L.box;
    dc.DrawText(label, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    if (oldFont) dc.SelectObject(oldFont);
  } else {
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Polygon(pts.data(), n);
    dc.SelectObject(oldBrush);
  }
  // The pen must leave the context before it is destroyed on return.
  dc.SelectObject(oldPen);
}
