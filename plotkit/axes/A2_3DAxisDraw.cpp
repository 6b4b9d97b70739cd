// The map frame's drawing: layout, scales, colour bar, level bars and the bitmap pictures with their cache.
#include <algorithm>
#include <cmath>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <platgui/drawing.h>

#include "axes/A2_3DAxis.h"
#include "axes/AxisDrawing.h"
#include "colour/ADIBase.h"

namespace {

// NaN gives 0 and large values stop at one billion either way, because converting a double outside
// the range of int is undefined.
int truncInt(double v) {
  if (!(v == v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return (int)v;
}

// Pixel offset of v within lo..hi over length pixels.
int offsetOf(double v, double lo, double hi, int length) {
  const double d = hi - lo;
  // An empty, reversed or infinite range puts every value at offset 0. Otherwise the result is
  // rounded: 3 within 0..10 over 25 pixels is 7.5, which becomes 8.
  if (!(d > 0) || !std::isfinite(d)) return 0;
  return truncInt((v - lo) * length / d + 0.5);
}

// The height the text takes when laid out in the given width; DT_CALCRECT makes DrawText measure
// without drawing.
int textHeight(CDC& dc, const CString& text, int width, UINT format) {
  if (text.IsEmpty()) return 0;
  CRect r(0, 0, std::max(1, width), 0);
  return dc.DrawText(text, &r, format | DT_CALCRECT);
}

}  // namespace

// ---- the frame

void A2_3DAxis::draw(CDC& dc, CRect& rect) {
  setDc(&dc);
  // Set-up must precede BeginPalette, since ConstructColors may load the default palette and make
  // it the axis's own.
  setUpParameters();
  setUpLogMnMx(MinMax);
  HPALETTE oldPalette = BeginPalette();
  const COLORREF oldBk = dc.SetBkColor(workColor(0));
  const int oldBkMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc.SetTextColor(workColor(1));
  {
    CBrush background(workColor(0));
    dc.FillRect(&rect, &background);
  }
  const CString header0 = getHeaderString(0);
  FHeight = calcFontHeight(dc, rect);
  const int FH = std::max(1, FHeight);

  // Scales (linear tick choice on copies of the counts and digits).
  auto linear = [&](CString& name, double lo, double hi, int n, int p, int m) {
    AxisTicks t;
    t.n = n;
    t.p = p;
    t.m = m;
    t.factor = getAxisParam(name, t.shown, t.n, t.p, t.m, lo, hi, t.first, t.step, t.power);
    return t;
  };
  AxisTicks xs = linear(NameOX, MinMax.x.min, MinMax.x.max, m_xIntervals, m_nxpDigit, m_nxmDigit);
  AxisTicks ys = linear(NameOY, MinMax.y.min, MinMax.y.max, m_yIntervals, m_nypDigit, m_nymDigit);

  CFont labelFont, boldFont;
  CreateAxisFont(labelFont, FH, 0, 0);
  CreateAxisFont(boldFont, FH, 1, 0);
  CFont* oldFont = dc.SelectObject(&labelFont);
  int Wy = 0;
  // The widest y label sets the column kept free left of the plot.
  for (int i = 0; i < ys.count(); ++i) Wy = std::max(Wy, (int)dc.GetTextExtent(ys.label(i)).cx);

  const double xspan = MinMax.x.max - MinMax.x.min, yspan = MinMax.y.max - MinMax.y.min;
  double ratio = 1;
  if (isFlagSet(afEqualScale)) {
    ratio = yspan > 0 && xspan > 0 ? xspan / yspan : 1;
    // Spans that differ more than 15 times give up equal scales: x span 100 with y span 5 is ratio
    // 20. The flag itself is cleared, so later draws have unequal scales too until it is set
    // again. The negated tests also catch a NaN ratio.
    if (!(ratio <= 15) || !(1 / ratio <= 15)) {
      ratio = 1;
      setFlag(afEqualScale, 0);
    }
  }
  const bool equal = isFlagSet(afEqualScale);

  // Height budget and allowances.
  const int H0 = rect.Height() + 1 - 2 * FH;
  int pad = FH / 3;
  // A label at the topmost tick needs room above the plot. With FH 12 and that tick 4 pixels below
  // the upper end, pad becomes 8.
  if (ys.count() > 0) {
    const int d = H0 - offsetOf(ys.value(ys.count() - 1), MinMax.y.min, MinMax.y.max, H0);
    if (d < FH) pad = FH - d;
  }
  const int yNameW = ys.shown.IsEmpty() ? 0 : 7 * FH / 4;
  const int xNameH = xs.shown.IsEmpty() ? 0 : 6 * FH / 4;
  const int T = FH / 3;
  // The left side gives up T, the y name and the label column, which is exactly the offset that
  // left gets below; a further FH stays free on the right.
  int W = rect.Width() + 1 - (FH + Wy) - (T + yNameW);
  int Hp = H0 - pad - xNameH;
  const bool levels = hasLevels() != 0;
  const bool colorBar = hasColors() != 0;
  // The level bar goes below the plot when the width is less than 1.1 times what the height calls
  // for. W 500 with Hp 400 and ratio 1 gives 1.25, so the bar stands beside the plot; ratio 1.2
  // gives 1.04 and puts it below. The choice is made once, before the later changes to W and Hp,
  // and both the measuring and the drawing rely on it.
  const bool narrow = Hp <= 0 || W / (Hp * ratio) < 1.1;

  // The label at the right end of the x scale stays inside the rectangle.
  int overhang = 0;
  // Labels are centred on their ticks, so one near the right edge sticks out: a label 40 wide with
  // its tick 5 pixels from the edge costs W 15 pixels. On a reversed axis the first tick is the
  // rightmost. A level bar beside the plot already leaves room there.
  if ((!levels || narrow) && xs.count() > 0 && W > 0) {
    const int i = XDirect >= 0 ? xs.count() - 1 : 0;
    const int w = dc.GetTextExtent(xs.label(i)).cx;
    const int pos = offsetOf(xs.value(i), MinMax.x.min, MinMax.x.max, W);
    const int r = XDirect >= 0 ? W - pos : pos;
    if (w / 2 > r) {
      overhang = w / 2 - r;
      W -= overhang;
    }
  }
  // This height must equal colorBarH below and the height that ColorBar reports in area.
  if (colorBar) Hp -= 2 * FH + FH / 2;
  auto followWidth = [&]() {
    if (equal) Hp = truncInt(W / ratio + 0.5);
  };
  auto followHeight = [&]() {
    if (equal) W = truncInt(Hp * ratio + 0.5);
  };
  if (equal) {
    // The side that is shorter for the ratio decides, so that the plot fits both ways: W 500, Hp
    // 400 and ratio 1.5 would need 600 of width, so Hp drops to 333. Each later cut to one side
    // calls followWidth or followHeight to keep the ratio.
    if (W <= Hp * ratio)
      followWidth();
    else
      followHeight();
  }
  int left = rect.left + T + yNameW + Wy;
  int top = rect.top + pad;

  CFont* f = dc.SelectObject(&boldFont);
  // Measured at the width before a level bar takes its share. The text may wrap into more lines
  // later, which the shrinking font loop further down absorbs.
  const int headerH = header0.IsEmpty() ? 0 : textHeight(dc, header0, W, DT_WORDBREAK | DT_CENTER) + 1;
  dc.SelectObject(f);

  // Level bar: beside the plot, or below it in a narrow frame.
  const int underPlot = T + xNameH + FH;  // x labels and name below the plot
  const int colorBarH = colorBar ? FH / 2 + 2 * FH : 0;
  int barWidth = 0, barHeight = 0;
  if (levels) {
    int perLine = 1;
    if (!narrow) {
      CRect area(left + W + FH / 2, top, rect.right, top + Hp);
      VertLevelsBar(dc, area, FH, bfMeasure, perLine);
      barWidth = area.Width();
      // The plot pays for the bar. With left 60, W 500, FH 12, a bar of 80 and the rectangle
      // ending at 600, the sum is 646, so W loses 46.
      const int excess = left + W + FH / 2 + barWidth - rect.right;
      if (excess > 0) {
        W -= excess;
        followWidth();
      }
    } else {
      CRect area(left, top + Hp + underPlot + colorBarH, left + W, rect.bottom);
      HorizLevelsBar(dc, area, FH, bfMeasure);
      barHeight = area.Height();
      const int excess = top + Hp + underPlot + colorBarH + barHeight - rect.bottom;
      if (excess > 0) {
        Hp -= excess;
        followHeight();
      }
    }
  }
  int colorBarW = 0;
  // The colour bar is measured after the level bar because its place and width follow from the W
  // and Hp left by then.
  if (colorBar) {
    CRect area(left, top + Hp + underPlot, left + W, top + Hp + underPlot);
    ColorBar(dc, area, rect, FH, 5, bfMeasure, nullptr);
    colorBarW = area.Width();
  }

  // The extents of the composition, clamped to the rectangle.
  auto rightExtent = [&]() {
    int r = left + W + overhang;
    if (levels && !narrow) r = std::max(r, left + W + FH / 2 + barWidth);
    if (colorBar) r = std::max(r, left + colorBarW);
    return std::min(r, (int)rect.right);
  };
  auto bottomExtent = [&]() {
    int b = top + Hp + underPlot + colorBarH;
    if (levels && narrow) b += barHeight;
    return std::min(b, (int)rect.bottom);
  };
  if (headerH > 0) {
    // Only the missing part of the header's height comes off the plot: a header of 30 with 12
    // pixels free below costs Hp 18. The plot then moves down by the full header height.
    const int below = rect.bottom - bottomExtent();
    if (below < headerH) {
      Hp -= headerH - below;
      followHeight();
    }
    top += headerH;
  }
  // Half of the space still free goes to the left and half above, so the whole composition is
  // centred and not just the plot.
  left += std::max(0, ((int)rect.right - rightExtent()) / 2);
  top += std::max(0, ((int)rect.bottom - bottomExtent()) / 2);
  // The cuts above can take the sides to zero or below in a small rectangle; the plot keeps at
  // least one pixel each way.
  if (W < 1) W = 1;
  if (Hp < 1) Hp = 1;
  const int right = left + W, bottom = top + Hp;

  // Header: the bold font shrinks until the wrapped text fits above the plot.
  CFont headerFont;
  CRect headerRect(left, top, right, top);
  if (headerH > 0) {
    int h = FH;
    for (;; --h) {
      // The previous size has to be deleted before the font object can be created again, and the
      // old font is selected back first because GDI does not delete a selected font. At height 1
      // the loop ends even if the text still does not fit.
      headerFont.DeleteObject();
      CreateAxisFont(headerFont, h, 1, 0);
      f = dc.SelectObject(&headerFont);
      const int need = textHeight(dc, header0, W, DT_WORDBREAK | DT_CENTER);
      dc.SelectObject(f);
      if (need <= top - rect.top || h <= 1) {
        // The header grows upwards from the plot's top edge.
        headerRect.top = top - need;
        break;
      }
    }
  }
  bool phase1 = false;
  for (int i = 0; i < childCount(); ++i)
    if (child(i) && child(i)->hasHeaderText(1)) phase1 = true;
  // If a graph has header text for phase 1, nothing is printed yet: the text that is final after
  // the graphs are drawn goes into the same place, and two texts there would overlap.
  if (headerH > 0 && !phase1) {
    f = dc.SelectObject(&headerFont);
    dc.DrawText(header0, &headerRect, DT_WORDBREAK | DT_CENTER);
    dc.SelectObject(f);
  }

  GraphRect = CRect(left, top, right, bottom);

  // With a cached picture the graphs are neither drawn nor stored again below. dib_ can also be
  // null, and then no picture is copied at the end.
  const bool cached = beginPlotDIB();

  CPen framePen(PS_SOLID, FH / 12, workColor(1));
  CPen dotPen(PS_DOT, 0, workColor(1));
  CPen* oldPen = dc.SelectObject(&framePen);
  axisFrame(dc, GraphRect);
  const bool grid = isFlagSet(afGrid);
  dc.SelectObject(&labelFont);

  // The label boxes belong to one draw, so those of the previous one go first. The painter gets no
  // picture when it is cached, so a restored picture is not painted on again.
  labels_.clear();
  TickPainter ticks{dc, framePen, dotPen, CRect(left, top, right, bottom), FH, grid, cached ? nullptr : dib_,
                    LabelBoxes{labels_}};

  // y scale.
  for (int i = 0; i < ys.count(); ++i) ticks.y(RPYtoGPY(ys.value(i)), ys.label(i), T);
  minorTicks(ys, MinMax.y.min, MinMax.y.max, [&](double w) {
    const int g = RPYtoGPY(w);
    axisMark(dc, left, g, left - FH / 5, g);
  });
  if (!ys.shown.IsEmpty()) {
    CFont nameFont;
    CreateAxisFont(nameFont, FH, 1, 90);
    dc.SelectObject(&nameFont);
    const int w = dc.GetTextExtent(ys.shown).cx;
    // The rotated text runs upwards from its start, so it starts half the spare height above the
    // bottom: with Hp 300 and a name of 100 it begins 100 pixels up.
    dc.TextOut(left - 7 * FH / 4 - Wy, bottom - (Hp - w) / 2, ys.shown);
    dc.SelectObject(&labelFont);
  }

  // x scale.
  for (int i = 0; i < xs.count(); ++i) ticks.x(RPXtoGPX(xs.value(i)), xs.label(i), T);
  minorTicks(xs, MinMax.x.min, MinMax.x.max, [&](double w) {
    const int g = RPXtoGPX(w);
    axisMark(dc, g, bottom, g, bottom + FH / 5);
  });
  if (!xs.shown.IsEmpty()) {
    CFont nameFont;
    CreateAxisFont(nameFont, FH + 2, 1, 0);
    dc.SelectObject(&nameFont);
    const int w = dc.GetTextExtent(xs.shown).cx;
    dc.TextOut(left + (W - w) / 2, bottom + FH / 2 + FH, xs.shown);
    dc.SelectObject(&labelFont);
  }

  if (levels) {
    int perLine = 1;
    if (!narrow) {
      CRect area(right + FH / 2, top, rect.right, bottom);
      VertLevelsBar(dc, area, FH, 0, perLine);
    } else {
      CRect area(left, bottom + underPlot + colorBarH, right, rect.bottom);
      HorizLevelsBar(dc, area, FH, 0);
    }
  }
  CRect barArea(left, bottom + underPlot, right, bottom + underPlot);
  if (colorBar) ColorBar(dc, barArea, rect, FH, 5, 0, nullptr);

  // The graphs, clipped to the plot with its right and bottom edge.
  SavedClip clip(dc);
  dc.IntersectClipRect(left, top, right + 1, bottom + 1);
  if (dib_) {
    dib_->SetLinePattern((int)0xFFFFFFFF);
    dib_->SetColor((int)(workColor(1) & 0xFFFF));
  }
  if (!cached) drawChilds(dc, GraphRect, MinMax);
  // The clip must be lifted here, or the header text above the plot would be cut away.
  clip.restore();

  const CString header1 = getHeaderString(1);
  // Where header room was reserved, the shrunken header font fits it. Without a phase 0 header no
  // room was reserved, and the text gets just the strip between the rectangle's top and the plot.
  if (!header1.IsEmpty() && headerH > 0) {
    f = dc.SelectObject(&headerFont);
    dc.DrawText(header1, &headerRect, DT_WORDBREAK | DT_CENTER);
    dc.SelectObject(f);
  } else if (!header1.IsEmpty()) {
    CRect r(left, rect.top, right, top);
    f = dc.SelectObject(&boldFont);
    dc.DrawText(header1, &r, DT_WORDBREAK | DT_CENTER);
    dc.SelectObject(f);
  }

  if (dib_) {
    // Only a freshly drawn picture is stored, with the plot before the colour bar, which is the
    // order in which LoadDIBs returns them. barStored is reset first, so a bar that could not be
    // made counts as a failure. Any failed step, closing the file included, ends in failCacheFile.
    if (!cached && allSet(Options, afDIB | afCache)) {
      AFile file;
      if (openCacheFile(file)) {
        bool ok = dib_->Store(file) != 0;
        if (ok && colorOP) {
          CRect a = barArea;
          barStored = 0;
          ColorBar(dc, a, rect, FH, 5, bfStoreOnly, &file);
          ok = barStored != 0;
        }
        ok = ok && file.Close() != 0;
        if (!ok) failCacheFile(file);
      }
    }
    if (colorOP)
      dib_->DrawPalIndex(dc, colorOP->GetPlayMap(), AAxisColorOP::kMaxColors);
    else
      dib_->Draw(dc);
    delete dib_;
    dib_ = nullptr;
  }

  {
    // The graphs and the copied picture may have covered the inner part of the frame line, so it
    // is drawn again on top. The old pen returns within this block, before the new pen is
    // destroyed.
    CPen again(PS_SOLID, FH / 12, workColor(1));
    dc.SelectObject(&again);
    axisFrame(dc, GraphRect);
    dc.SelectObject(oldPen);
  }
  dc.SelectObject(oldFont);
  dc.SetTextColor(oldText);
  dc.SetBkMode(oldBkMode);
  dc.SetBkColor(oldBk);
  EndPalette(oldPalette);
  // The flag holds for one draw and has to be set again for the next.
  setFlag(afSameFrame, 0);
}

// ---- colour bar

void A2_3DAxis::ColorBar(CDC& dc, CRect& area, CRect& frame, int fontHeight, int intervals, int flags, ABFile* file) {
  const int FH = std::max(1, fontHeight);
  const bool measure = (flags & bfMeasure) != 0, storeOnly = (flags & bfStoreOnly) != 0;
  const double zlo = MinMax.z.min, zhi = MinMax.z.max;
  CString name = GetNameOZ4Color();
  AxisTicks zs;
  zs.n = intervals;
  zs.p = 1;
  zs.m = 3;
  {
    double lo = zlo, hi = zhi;
    zs.factor = getAxisParam(name, zs.shown, zs.n, zs.p, zs.m, lo, hi, zs.first, zs.step, zs.power);
  }
  CFont font;
  CreateAxisFont(font, FH, 0, 0);
  CFont* oldFont = dc.SelectObject(&font);
  const int nameW = (zs.shown.IsEmpty() ? 0 : (int)dc.GetTextExtent(zs.shown).cx) + FH / 3;
  // B counts the bar's pixels with both ends. The z name stands to its right, and the bar gives
  // way to it: left 60, B 501, FH 12 and nameW 60 reach 625, so in a frame ending at 600 B becomes
  // 476. The minimum of 2 keeps the scale length B - 1 above zero.
  int B = area.Width() + 1;
  if (area.left + B + FH / 3 + nameW > frame.right) B = frame.right - area.left - FH / 3 - nameW;
  if (B < 2) B = 2;
  const int top = area.top, left = area.left;

  if (!measure && colorOP) {
    const int n = colorOP->colors(), first = std::max(0, colorOP->GetsColor());
    const short* play = colorOP->GetPlayMap();
    ADIBase* bar = nullptr;
    if (isFlagSet(afDIB) && hasPalette()) {
      bar = new ADIBase(CRect(left, top + 2, left + B - 1, top + FH - 1));
      // If the bitmap cannot be made, the classes are painted with brushes instead.
      if (bar->IsEmpty()) {
        delete bar;
        bar = nullptr;
      } else {
        *bar = (short)(workColor(0) & 0xFFFF);
      }
    }
    // Each class from the bound below it (the range's minimum for the first) up to its own bound.
    double prev = zlo;
    for (int i = 0; i < n && prev < zhi; ++i) {
      double b = colorOP->getfnValue(i);
      // A class whose bound is not above the previous one takes no room. For z from 0 to 10 and
      // bounds 2, 2, 5, 20 the first class covers 0..2, the second nothing, the third 2..5 and the
      // fourth 5..10, cut at the range's end.
      if (!(b > prev)) continue;
      if (b > zhi) b = zhi;
      const int x1 = left + offsetOf(prev, zlo, zhi, B - 1), x2 = left + offsetOf(b, zlo, zhi, B - 1);
      const int index = first + i;
      if (bar) {
        // The bitmap keeps the plain class index and is mapped when shown, while the brush below
        // needs the play-mapped entry at once. The brush cell is one pixel larger right and below
        // because FillRect of a device context leaves those edges out.
        bar->FillRect(CRect(x1, top + 2, x2, top + FH - 1), (short)index);
      } else {
        CBrush brush(PALETTEINDEX(play[index < AAxisColorOP::kMaxColors ? index : AAxisColorOP::kMaxColors - 1]));
        CRect cell(x1, top + 2, x2 + 1, top + FH);
        dc.FillRect(&cell, &brush);
      }
      prev = b;
    }
    if (bar) {
      if (storeOnly && file)
        barStored = bar->Store(*file);
      else if (!storeOnly)
        bar->DrawPalIndex(dc, colorOP->GetPlayMap(), AAxisColorOP::kMaxColors);
      delete bar;
    }
  }

  if (!measure && !storeOnly) {
    CPen pen(PS_SOLID, 0, workColor(1));
    CPen* oldPen = dc.SelectObject(&pen);
    axisFrame(dc, CRect(left, top + 1, left + B - 1, top + FH));
    dc.TextOut(left + 1 + FH / 3 + B, top, zs.shown);
    for (int i = 0; i < zs.count(); ++i) {
      const double v = zs.value(i);
      if (v < zlo || v > zhi) continue;
      const int x = left + offsetOf(v, zlo, zhi, B - 1);
      const CString text = zs.label(i);
      dc.TextOut(x - (int)dc.GetTextExtent(text).cx / 2, top + FH + FH / 3, text);
      axisMark(dc, x, top + FH, x, top + FH + FH / 3);
    }
    dc.SelectObject(oldPen);
  }
  dc.SelectObject(oldFont);
  // In each mode the caller gets back the space used, z name included. draw() reads the width from
  // it to centre the composition.
  area = CRect(left, top, left + B + nameW + 1, top + FH / 2 + 2 * FH);
}

// ---- level bars

void A2_3DAxis::levelText(CString& caption, CString& text, CString& shown, CString& first, int vertical,
                          int perLine) {
  if (!caption.LoadString(IDS_AXIS_LEVELS)) caption = "Levels";
  caption += vertical ? ":" : ": ";
  const int n = nLevels();
  const CString name = GetNameOZ4Level();
  double factor = 1;
  shown = name;
  if (n > 0) {
    int p = 1, m = 3;
    const double a = GetLevel(0), b = GetLevel(n - 1);
    // A name with "%s" takes the unit prefix for a power of a thousand; another name gets the
    // factor written before it, unless the power is 0. Either way the levels are divided by that
    // factor: with power 3 the level 2000 is printed as 2.
    if (name.Find("%s") >= 0) {
      const int q3 = getCorrect3MaxPower(a, b, p, m);
      shown = putInName(name, prefixText(q3 / 3 + 10));
      factor = std::pow(10.0, q3);
    } else {
      const int q = getCorrectMaxPower(a, b, p, m);
      factor = std::pow(10.0, q);
      if (q != 0) shown = CString(" ") + kBullet + valToStr(factor) + " " + name;
    }
  }
  text = "(";
  first.Empty();
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += ", ";
    // Seven levels with perLine 3 give lines of 3, 3 and 1. With perLine 0 no breaks are put in
    // and the text wraps by width alone.
    if (perLine > 0 && i > 0 && i % perLine == 0) text += "\n";
    const CString v = stoval(GetLevel(i) / factor);
    if (i == 0) first = v;
    text += v;
  }
  text += ") " + shown;
}

void A2_3DAxis::levelMarks(CDC& dc, const CRect& area, int FH, int vertical) {
  const double zlo = MinMax.z.min, zhi = MinMax.z.max;
  CPen pen(PS_SOLID, 0, workColor(1));
  CPen* oldPen = dc.SelectObject(&pen);
  const int n = nLevels();
  if (vertical) {
    axisMark(dc, area.left, area.top, area.left, area.bottom + 1);
    for (int i = 0; i < n; ++i) {
      // Device y grows downwards, so low levels are measured up from the bottom, as on the plot
      // beside it.
      const int y = area.bottom - offsetOf(GetLevel(i), zlo, zhi, area.Height());
      axisMark(dc, area.left, y, area.left + FH / 3, y);
    }
    // Zero gets a longer mark that crosses the edge, but only when it lies strictly inside the
    // range.
    if (zlo < 0 && zhi > 0) {
      const int y = area.bottom - offsetOf(0, zlo, zhi, area.Height());
      axisMark(dc, area.left - FH / 5, y, area.left + FH / 2, y);
    }
  } else {
    axisMark(dc, area.left, area.top, area.right + 1, area.top);
    for (int i = 0; i < n; ++i) {
      const int x = area.left + offsetOf(GetLevel(i), zlo, zhi, area.Width());
      axisMark(dc, x, area.top, x, area.top + FH / 3);
    }
    if (zlo < 0 && zhi > 0) {
      const int x = area.left + offsetOf(0, zlo, zhi, area.Width());
      axisMark(dc, x, area.top - FH / 5, x, area.top + FH / 2);
    }
  }
  dc.SelectObject(oldPen);
}

void A2_3DAxis::levelTextDraw(CDC& dc, const CRect& area, int FH, int vertical, const CString& caption,
                              const CString& text) {
  CFont font, bold;
  int h = FH, capW = 0;
  for (;; --h) {
    font.DeleteObject();
    bold.DeleteObject();
    CreateAxisFont(font, h, 0, 0);
    CreateAxisFont(bold, h, 1, 0);
    CFont* old = dc.SelectObject(&bold);
    // A vertical bar has the caption on a line of its own, which adds h to the needed height; a
    // horizontal one has it left of the text, which narrows the text's width instead.
    capW = vertical ? 0 : (int)dc.GetTextExtent(caption).cx;
    dc.SelectObject(&font);
    const int need = textHeight(dc, text, area.Width() - capW, DT_WORDBREAK) + (vertical ? h : 0);
    dc.SelectObject(old);
    // At height 1 the text is accepted even if it is still too tall; DT_NOCLIP then lets it run
    // past the area.
    if (need <= area.Height() || h <= 1) break;
  }
  CFont* old = dc.SelectObject(&bold);
  dc.TextOut(area.left, area.top, caption);
  dc.SelectObject(&font);
  CRect r = vertical ? CRect(area.left, area.top + h, area.right, area.bottom)
                     : CRect(area.left + capW, area.top, area.right, area.bottom);
  dc.DrawText(text, &r, DT_WORDBREAK | DT_NOCLIP);
  dc.SelectObject(old);
}

void A2_3DAxis::VertLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags, int& perLine) {
  const int FH = std::max(1, fontHeight);
  const int n = nLevels();
  // The levels spread over the text lines that fit beside the plot (a caption line and some room kept).
  const int lines = area.Height() / FH;
  // An area 240 high with FH 12 has 20 lines; 34 levels over 17 of them make 2 per line. With
  // three lines or fewer all levels go on one line.
  perLine = lines > 3 ? n / (lines - 3) : n;
  if (perLine < 1) perLine = 1;
  CString caption, text, shown, first;
  // This first text is only for measuring: the z name follows the last level, and if it is wider
  // than the first level, each line takes one level more. The text is then built again with the
  // final count.
  levelText(caption, text, shown, first, 1, 0);
  {
    CFont font;
    CreateAxisFont(font, FH, 0, 0);
    CFont* old = dc.SelectObject(&font);
    if (dc.GetTextExtent(shown).cx > dc.GetTextExtent(first).cx) ++perLine;
    dc.SelectObject(old);
  }
  levelText(caption, text, shown, first, 1, perLine);
  const CRect textArea(area.left + 2 * FH / 3, area.top, area.right, area.bottom);
  if (flags & bfMeasure) {
    CFont font, bold;
    CreateAxisFont(font, FH, 0, 0);
    CreateAxisFont(bold, FH, 1, 0);
    CFont* old = dc.SelectObject(&bold);
    int right = textArea.left + (int)dc.GetTextExtent(caption).cx;
    dc.SelectObject(&font);
    // The area may be narrower than its own indent, so the width is held at one pixel or more.
    // DrawText then widens r to the longest word, which gives the width really needed.
    CRect r(textArea.left, textArea.top, std::max(textArea.right, textArea.left + 1), textArea.top);
    dc.DrawText(text, &r, DT_CALCRECT | DT_WORDBREAK);
    dc.SelectObject(old);
    right = std::max(right, (int)r.right);
    // The result may lie beyond the right edge that was passed in; draw() takes that as excess and
    // narrows the plot.
    area.right = right + FH / 2;
    return;
  }
  levelMarks(dc, area, FH, 1);
  levelTextDraw(dc, textArea, FH, 1, caption, text);
}

void A2_3DAxis::HorizLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags) {
  const int FH = std::max(1, fontHeight);
  CString caption, text, shown, first;
  levelText(caption, text, shown, first, 0, 0);
  // The upper FH / 2 is left to the scale marks. The same offset holds for measuring and drawing,
  // so the measured height fits.
  const CRect textArea(area.left, area.top + FH / 2, area.right, area.bottom);
  if (flags & bfMeasure) {
    CFont font, bold;
    CreateAxisFont(font, FH, 0, 0);
    CreateAxisFont(bold, FH, 1, 0);
    CFont* old = dc.SelectObject(&bold);
    const int capW = dc.GetTextExtent(caption).cx;
    dc.SelectObject(&font);
    const int h = textHeight(dc, text, textArea.Width() - capW, DT_WORDBREAK);
    dc.SelectObject(old);
    // The bar is at least one text line high, so the caption has room even when the text is lower.
    area.bottom = textArea.top + std::max(h, FH);
    return;
  }
  levelMarks(dc, area, FH, 0);
  levelTextDraw(dc, textArea, FH, 0, caption, text);
}
