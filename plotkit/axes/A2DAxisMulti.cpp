/*
 * Draws panels stacked in rows above one common x scale, a page at a time. draw gathers the
 * ranges, builds a y scale per panel or a shared one, measures the labels, and only then fixes
 * commonRect and rowHeight, from which the rows follow. MinMax, logRange[1] and GraphRect are
 * working state: usePanelRange and the row loops set them for one panel, and useCommonRange puts
 * back the values draw saved. items counts from 0, while pages and the arguments of getRect,
 * isItemVisible and setGraphItem count from 1.
 */
#include "axes/A2DAxisMulti.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <foundation/Convert.h>
#include <platgui/drawing.h>

#include "axes/AxisDrawing.h"

namespace {

// False for an empty range and also for a flat one, so a single value does not count as a finished
// range.
bool ordered(const TMnMx& r) { return r.min < r.max; }

void widen(TMnMx& dst, const TMnMx& src) {
  if (src.isEmpty()) return;  // nothing to add
  const double a = src.min, b = src.max;
  dst.check(a);
  dst.check(b);
}

// The labelled ticks of a logarithmic scale: all when they are few, else the mantissas 1, 2 and 5, and with fewer
// than 7 ticks also the odd mantissas.
bool logLabelled(const ALogItem& t, int count, bool all) {
  // index is the mantissa less one, so even indices are the odd mantissas. With 6 ticks the 3
  // (index 2) is labelled and the 4 (index 3) is not, unless all are.
  return all || t.index == 0 || t.index == 1 || t.index == 4 || (count < 7 && t.index % 2 == 0);
}

// Logarithmic ticks in the order their labels claim room: powers of ten, then 2 and 5, then the others.
std::vector<int> logPriority(const AArray<ALogItem>& ticks) {
  std::vector<int> order;
  // One sweep per rank keeps the ticks of a rank in their own order: 1, 2, 3, 5, 10 are visited as
  // 1, 10, 2, 5, 3.
  for (int rank = 0; rank < 3; ++rank)
    for (int i = 0; i < ticks.count(); ++i) {
      const int index = ticks(i).index, r = index == 0 ? 0 : (index == 1 || index == 4) ? 1 : 2;
      if (r == rank) order.push_back(i);
    }
  return order;
}

// One y scale as drawn: linear ticks, or logarithmic ones with a factor.
struct YScale {
  // Selects the fields in use: a linear scale keeps ticks and factor in lin, a logarithmic one
  // uses ticks, few and the factor below. shown serves both.
  bool log = false;
  AxisTicks lin;
  AArray<ALogItem> ticks;
  int few = 0;
  double factor = 1;
  CString shown;
};

}  // namespace

// ---- AAxisItem

void AAxisItem::drawChilds(CDC& dc, CRect& rect, TMinMax& r) {
  for (int i = 0; i < graphs.count(); ++i)
    if (graphs(i)) graphs(i)->draw(dc, rect, r);
}

// The range is gathered on demand and kept once x has some width; from then on it is returned as
// it is. While x is empty or flat, it is gathered again at each call. The result is a reference to
// the stored range, so callers who want to change it take a copy.
TMinMax& AAxisItem::getMinMax() {
  if (!ordered(range.x)) {
    range.init();
    createMinMax(range);
  }
  return range;
}

void AAxisItem::createMinMax(TMinMax& r) {
  for (int i = 0; i < graphs.count(); ++i) {
    if (!graphs(i)) continue;
    // Each graph fills a fresh range, so it cannot overwrite what the graphs before it gave; an
    // empty pair then adds nothing in widen.
    TMinMax c;
    c.init();
    graphs(i)->getMinMax(c);
    widen(r.x, c.x);
    widen(r.y, c.y);
    widen(r.z, c.z);
  }
}

// ---- A2DAxisMulti

A2DAxisMulti::A2DAxisMulti(int xDirect, int yDirect, TMinMax* range, int options)
    : AB2DAxis(xDirect, yDirect, range, options) {
  m_nxpDigit = m_nypDigit = 1;
  m_nxmDigit = m_nymDigit = 2;
  m_xIntervals = 5;
  m_yIntervals = 3;
  commonMnMx.init();
}

A2DAxisMulti::~A2DAxisMulti() = default;

// Opens a new panel for the graph, whereas addChildItem puts it into the last panel and opens one
// only when there is none.
int A2DAxisMulti::addChild(AGraph* graph) {
  auto* panel = new AAxisItem;
  panel->add(graph);
  return items.Add(panel);
}

int A2DAxisMulti::addChildItem(AGraph* graph) {
  if (items.count() == 0) return addChild(graph);
  items(items.count() - 1)->add(graph);
  return items.count() - 1;
}

// Rounds up: 7 panels at 3 per page give (6 + 3) / 3 = 3 pages, and no panel gives 0. pageItems
// must not be 0.
int A2DAxisMulti::getnPage() const { return (items.count() - 1 + pageItems) / pageItems; }

// Returns the page that was set before, so that a caller can put it back.
int A2DAxisMulti::setCurrentPage(int page) {
  int old = currentPage;
  currentPage = page;
  return old;
}

int A2DAxisMulti::isItemVisible(int i) const {
  // Number of panels on the pages before this one. On page 2 with 3 per page it is 3, and the
  // panels 4 to 6 are visible.
  int s = (currentPage - 1) * pageItems;
  return s < i && i <= s + pageItems;
}

CRect A2DAxisMulti::getRect(int i) const {
  // Both edges are rounded from the same product, so the bottom of a row is exactly the top of the
  // next. With the top at 20 and a row height of 100, row 2 runs from 120 to 220.
  return CRect(commonRect.left, commonRect.top + (int)((i - 1) * rowHeight + 0.5), commonRect.right,
               commonRect.top + (int)(i * rowHeight + 0.5));
}

CRect A2DAxisMulti::rowRect(int r) const { return getRect(r + 1); }

// Makes MinMax and the logarithmic y range those of one panel, counted from 0. The x range stays
// the common one in either case. It relies on commonMnMx and commonLogY, which draw has to save
// first.
void A2DAxisMulti::usePanelRange(int panel) {
  logRange[1] = commonLogY;
  if (isFlagSet(afCommonY)) {
    MinMax = commonMnMx;
    return;
  }
  // A copy, so that neither the common x range nor the widening of a flat y range gets into the
  // range the panel keeps.
  TMinMax r = items(panel)->getMinMax();
  r.x = commonMnMx.x;
  fixDegenerate(r.y);  // a flat panel still gets a y scale
  MinMax = r;
  // Logarithms need a positive minimum; otherwise the common logarithmic range set above stays in
  // force.
  if (YDirect == 0 && r.y.min > 0) logRange[1] = TMnMx(std::log10(r.y.min), std::log10(r.y.max));
}

void A2DAxisMulti::useCommonRange() {
  MinMax = commonMnMx;
  logRange[1] = commonLogY;
  GraphRect = commonRect;
}

// Points the conversion state at panel i, counted from 1, using the layout of the last draw. Panel
// 5 on page 2 with 3 per page is row 5 - 1 - 3 = 1, the second one. A panel on another page leaves
// the state unchanged, and the result is 0 in both cases.
int A2DAxisMulti::setGraphItem(int i) {
  if (isItemVisible(i)) {
    GraphRect = rowRect(i - 1 - (currentPage - 1) * pageItems);
    usePanelRange(i - 1);
  }
  return 0;
}

// Passes the y name of a panel to its graphs. draw calls this first, because the scales are built
// later from getOYName.
void A2DAxisMulti::setUpParameters() {
  for (int k = 0; k < items.count(); ++k)
    for (int i = 0; i < items(k)->count(); ++i)
      if (items(k)->graph(i)) items(k)->graph(i)->getOY(items(k)->getOYName());
}

TMinMax& A2DAxisMulti::createMinMax() {
  // An x and y range that is already usable is kept, whether it was set beforehand or left by an
  // earlier pass. If only one of the two is usable, just the other is gathered.
  if (ordered(MinMax.x) && ordered(MinMax.y)) return MinMax;
  // Which pairs to gather is decided once, so that every panel adds to them.
  const bool doX = !ordered(MinMax.x), doY = !ordered(MinMax.y);
  if (doX) MinMax.x.init();
  if (doY) MinMax.y.init();
  MinMax.z.init();
  for (int k = 0; k < items.count(); ++k) {
    TMinMax& p = items(k)->getMinMax();
    if (doX) widen(MinMax.x, p.x);
    if (doY) widen(MinMax.y, p.y);
    widen(MinMax.z, p.x);
  }
  return MinMax;
}

CString A2DAxisMulti::getHeaderString() {
  CString s;
  for (int k = 0; k < items.count(); ++k)
    for (int i = 0; i < items(k)->count(); ++i) {
      AGraph* g = items(k)->graph(i);
      if (g && g->hasHeaderText(0)) s += g->getHeaderText(k);
    }
  return s;
}

// Draws the graphs of the current page, and works from its own rows and ranges instead of the
// arguments. Returns the number of rows drawn, 0 for a page past the last.
int A2DAxisMulti::drawChilds(CDC& dc, CRect&, TMinMax&) {
  const int first = (currentPage - 1) * pageItems;
  // The last page may be short: with 7 panels at 3 per page, page 3 starts at panel 6 and has one
  // row.
  const int rows = std::min(pageItems, items.count() - first);
  for (int r = 0; r < rows; ++r) {
    CRect row = rowRect(r);
    GraphRect = row;
    // Has to come before the graphs are drawn, as MinMax is handed to them and differs from panel
    // to panel.
    usePanelRange(first + r);
    SavedClip clip(dc);
    // Windows leaves the right and bottom edge out of a clip rectangle; the added pixel lets
    // graphs reach the frame lines.
    dc.IntersectClipRect(row.left, row.top, row.right + 1, row.bottom + 1);
    items(first + r)->drawChilds(dc, row, MinMax);
    clip.restore();
  }
  // Leaves the common state behind, so that the next pass starts from the common range and not
  // from the last panel.
  useCommonRange();
  return rows > 0 ? rows : 0;
}

void A2DAxisMulti::draw(CDC& dc, CRect& rect) {
  setDc(&dc);
  setUpParameters();
  createMinMax();
  // Conversions need a range of some width.
  fixDegenerate(MinMax.x);
  fixDegenerate(MinMax.y);
  setUpLogMnMx(MinMax);
  FHeight = calcFontHeight(dc, rect);
  const int FH = FHeight;
  {
    CBrush background(workColor(0));
    dc.FillRect(&rect, &background);
  }
  const int oldBkMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldBk = dc.SetBkColor(workColor(0));
  const COLORREF oldText = dc.SetTextColor(workColor(1));
  CFont labelFont, boldFont;
  CreateAxisFont(labelFont, FH, 0, 0);
  CreateAxisFont(boldFont, FH, 1, 0);
  CFont* oldFont = dc.SelectObject(&labelFont);
  // Puts the device context back; both ways out of draw call it while the fonts still exist.
  auto finish = [&] {
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBk);
    dc.SetBkMode(oldBkMode);
    setFlag(afSameFrame, 0);
  };
  if (items.count() == 0) {  // no panel: an empty frame area
    commonRect = GraphRect = rect;
    rowHeight = 0;
    finish();
    return;
  }
  // Fewer panels than a page holds share its whole height: 2 panels with 4 per page are each drawn
  // half as high as the frame.
  if (pageItems > items.count()) pageItems = items.count();
  auto width = [&](const CString& s) { return (int)dc.GetTextExtent(s).cx; };

  // Common x scale.
  const bool logX = XDirect == 0, timeX = XDirect == 2;
  AxisTicks xs;
  AArray<ALogItem> xLog;
  double xFactor = 1;
  int lastLabelWidth = 0;
  if (logX) {
    double a = MinMax.x.min, b = MinMax.x.max;
    xFactor = getAxisPower(NameOX, xs.shown, a, b);
    GetLogArray(xLog, MinMax.x, nullptr, nullptr);
    if (xLog.count()) lastLabelWidth = width(valToStr(xLog(xLog.count() - 1).value / xFactor));
  } else {
    if (timeX) {
      xs.time = true;
      xs.shown = NameOX;
      getAxisTimePar(MinMax.x, m_xIntervals, xs.times, xs.timeLabels, &xs.shown);
    } else {
      double lo = MinMax.x.min, hi = MinMax.x.max;
      xs.n = m_xIntervals;
      xs.p = m_nxpDigit;
      xs.m = m_nxmDigit;
      xs.factor = getAxisParam(NameOX, xs.shown, xs.n, xs.p, xs.m, lo, hi, xs.first, xs.step, xs.power);
    }
    // With a negative XDirect the first tick lies at the right, so its label decides the right
    // margin.
    if (xs.count()) lastLabelWidth = width(xs.label(XDirect < 0 ? 0 : xs.count() - 1));
  }

  const int bottom = rect.bottom - (int)(1.5 * FH) - (xs.shown.IsEmpty() ? 0 : (int)(1.5 * FH));
  // The last label is centred on its tick, so about half of it can stick out. A label 40 wide with
  // a font height of 12 keeps 26 pixels free.
  const int right = rect.right - (lastLabelWidth + FH) / 2;
  int top = rect.top + FH / 2;

  // y scales and the widest y label.
  const bool common = isFlagSet(afCommonY), commonName = isFlagSet(afCommonName), logY = YDirect == 0;
  // Scales are built for the panels of all pages, not just the current one. The widest label, and
  // with it the left edge of the frame, therefore stays the same when the page changes.
  std::vector<YScale> scales((size_t)items.count());
  YScale frameScale;
  bool haveFrameName = false;
  int widest = 0;
  // Uses the same number formats as the drawing code below; otherwise the margin would not fit the
  // labels.
  auto measure = [&](YScale& s) {
    if (s.log) {
      for (int i = 0; i < s.ticks.count(); ++i) widest = std::max(widest, width(valToStr(s.ticks(i).value / s.factor)));
    } else {
      for (int i = 0; i < s.lin.count(); ++i)
        widest = std::max(widest, width(toStr(s.lin.value(i) / s.lin.factor, "%g")));
    }
  };
  auto logScale = [&](YScale& s, CString& name, TMnMx y) {
    s.log = true;
    double a = y.min, b = y.max;  // the pairs are packed: no references into them
    s.factor = getAxisPower(name, s.shown, a, b);
    s.few = GetLogArray(s.ticks, y, nullptr, nullptr);
  };
  auto linearScale = [&](YScale& s, CString& name, TMnMx y, int n, int p, int m) {
    s.lin.n = n;
    s.lin.p = p;
    s.lin.m = m;
    double a = y.min, b = y.max;
    s.lin.factor = getAxisParam(name, s.shown, s.lin.n, s.lin.p, s.lin.m, a, b, s.lin.first, s.lin.step, s.lin.power);
  };
  auto panelY = [&](int k) {
    TMnMx y = items(k)->getMinMax().y;
    fixDegenerate(y);
    return y;
  };
  // Without a common y scale each panel gets its own ticks. A common name on linear scales
  // additionally ties them to one power of ten.
  if (!common) {
    if (logY) {
      for (int k = 0; k < items.count(); ++k) {
        logScale(scales[(size_t)k], commonName ? NameOY : items(k)->getOYName(), panelY(k));
        measure(scales[(size_t)k]);
      }
      if (commonName) {
        double a = MinMax.y.min, b = MinMax.y.max;
        getAxisPower(NameOY, frameScale.shown, a, b);
        haveFrameName = true;
      }
    } else {
      int commonPower = 0;
      if (commonName) {
        // Built over the range of all panels to get the name and its power of ten. The panels then
        // compute their ticks for this given power, so that the one name holds for the labels of
        // every row.
        linearScale(frameScale, NameOY, MinMax.y, 6, 2, 2);
        commonPower = frameScale.lin.power;
        haveFrameName = true;
      }
      for (int k = 0; k < items.count(); ++k) {
        YScale& s = scales[(size_t)k];
        if (!commonName) {
          linearScale(s, items(k)->getOYName(), panelY(k), 3, 2, 2);
        } else {
          TMnMx y = panelY(k);
          double a = y.min, b = y.max;
          s.lin.n = 3;
          s.lin.p = 2;
          s.lin.m = 2;
          s.lin.power = commonPower;
          s.lin.factor = getAxisPar_Power(a, b, s.lin.n, s.lin.p, s.lin.m, s.lin.first, s.lin.step, commonPower);
        }
        measure(s);
      }
    }
  } else {
    if (logY)
      logScale(frameScale, NameOY, MinMax.y);
    else
      linearScale(frameScale, NameOY, MinMax.y, 3, 2, 1);
    haveFrameName = true;
    measure(frameScale);
  }
  // Room for a name is kept as soon as one scale has one, so that all rows start at the same left
  // edge.
  bool yName = haveFrameName && !frameScale.shown.IsEmpty();
  if (!common)
    for (const YScale& s : scales) yName = yName || !s.shown.IsEmpty();
  const int left = rect.left + widest + FH / 2 + (yName ? (int)(1.5 * FH) : 0);

  // Header.
  const CString header = getHeaderString();
  if (!header.IsEmpty()) {
    dc.SelectObject(&boldFont);
    CRect hr(left, rect.top, right, rect.top);
    const int h = dc.DrawText(header, &hr, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    const int q = FH / 4;
    // The header pushes the frame down only if it needs more than the half font height already
    // left free. The gap of q pixels ends up between its text and the frame.
    top = std::max(top, rect.top + h + q);
    CRect at(left, top - h - q, right, top);
    dc.DrawText(header, &at, DT_WORDBREAK | DT_CENTER);
    dc.SelectObject(&labelFont);
  }

  commonRect = CRect(left, top, right, bottom);
  // The integer division gives rows of whole pixels and equal height: 305 pixels for 3 rows make
  // 101 each. The 2 left over stay below the last row, which is why the x labels follow lastBottom
  // instead of bottom.
  rowHeight = (double)((bottom - top) / pageItems);
  CPen framePen(PS_SOLID, 2, workColor(1)), thinPen(PS_SOLID, 0, workColor(1)), dotPen(PS_DOT, 0, workColor(1));
  CPen* oldPen = dc.SelectObject(&framePen);
  // Saved before the rows are drawn, because usePanelRange takes the x range and the fallback for
  // y from here.
  commonMnMx = MinMax;
  commonLogY = logRange[1];
  const bool grid = isFlagSet(afGrid);

  // Labels never overprint: one that would touch a label drawn before it is left out.
  labels_.clear();
  LabelBoxes labels{labels_};
  // A y label right-aligned at the left of the frame, centred on gy but inside the row.
  auto yLabel = [&](const CString& text, int gy, const CRect& row) {
    CSize sz = dc.GetTextExtent(text);
    int ty = gy - sz.cy / 2;
    // The bottom is corrected before the top, so in a row lower than the text the label starts at
    // the top of the row.
    if (ty + sz.cy > row.bottom) ty = row.bottom - sz.cy;
    if (ty < row.top) ty = row.top;
    labels.place(dc, left - FH / 4 - sz.cx, ty, text);
  };
  // A name read upwards, centred along span above bottomY, cut to the span.
  auto rotated = [&](const CString& text, int x, int bottomY, int span) {
    CFont f;
    CreateAxisFont(f, FH, 1, 90);
    dc.SelectObject(&f);
    const CString name = elided(dc, text, span);
    const int w = width(name), y = bottomY - (span - w) / 2;
    dc.TextOut(x, y, name);
    labels.keep(CRect(x, y - w, x + FH, y), name);
    dc.SelectObject(&labelFont);
  };
  // Draws a mark inwards from both sides of the frame and leaves framePen selected, which the code
  // after it counts on.
  auto marksBothSides = [&](int gy, int len, CPen& pen) {
    dc.SelectObject(&pen);
    axisMark(dc, left, gy, left + len, gy);
    axisMark(dc, right, gy, right - len, gy);
    dc.SelectObject(&framePen);
  };

  // Panels of the page.
  const int first = (currentPage - 1) * pageItems;
  const int rows = std::max(0, std::min(pageItems, items.count() - first));
  for (int r = 0; r < rows; ++r) {
    const int k = first + r;
    const CRect row = rowRect(r);
    axisFrame(dc, row);
    // The rectangle and range of the row must be set before RPYtoGPY is called below, or the marks
    // would be placed on the scale of another panel.
    GraphRect = row;
    usePanelRange(k);
    YScale& s = common ? frameScale : scales[(size_t)k];
    // Only names that differ from row to row are drawn here; a shared one is drawn once after the
    // loop, along the full height.
    if (!common && !commonName && !s.shown.IsEmpty())
      rotated(s.shown, left - (int)(1.5 * FH) - widest, row.bottom, row.Height());
    if (!s.log) {
      for (int i = 0; i < s.lin.count(); ++i) {
        const double v = s.lin.value(i);
        // Marks sit on the printed values, so that they agree with the labels.
        const double placed = std::strtod(stoval(v / s.lin.factor, 0, s.lin.m), nullptr) * s.lin.factor;
        const int gy = RPYtoGPY(placed);
        marksBothSides(gy, FH / 2, framePen);
        if (grid) {
          dc.SelectObject(&dotPen);
          axisMark(dc, left, gy, right, gy);
          dc.SelectObject(&framePen);
        }
        yLabel(toStr(v / s.lin.factor, "%g"), gy, row);
      }
    } else {
      const int n = s.ticks.count();
      for (int i = 0; i < n; ++i) {
        const ALogItem& t = s.ticks(i);
        const int gy = RPYtoGPY(t.value);
        if (t.index == 0)
          marksBothSides(gy, FH / 2, framePen);
        else
          marksBothSides(gy, FH / 3, thinPen);
        // With few ticks the gap to the previous tick is divided into tenths: between 2 and 3 the
        // marks lie at 2.1 to 2.9.
        if (s.few && i > 0) {
          const double prev = s.ticks(i - 1).value;
          for (int j = 1; j <= 9; ++j) marksBothSides(RPYtoGPY(prev + j * (t.value - prev) / 10), FH / 5, thinPen);
        }
      }
      // powers of ten too close for their labels are labelled every step-th, from the lowest one
      const int step = s.few ? 1 : decadeStep(row.Height() / std::log10(MinMax.y.max / MinMax.y.min),
                                               dc.GetTextExtent("0").cy);
      // The downward loop leaves the decade of the first power of ten here. With lowest 1 and a
      // step of 2, the decades 1, 3 and 5 keep their labels and the 2 and 4 are skipped.
      int lowest = 0;
      for (int i = n - 1; i >= 0; --i)
        if (s.ticks(i).index == 0) lowest = s.ticks(i).decade;
      for (int i : logPriority(s.ticks)) {
        const ALogItem& t = s.ticks(i);
        if (t.index == 0 && step > 1 && (t.decade - lowest) % step) continue;
        if (logLabelled(t, n, s.few != 0)) yLabel(valToStr(t.value / s.factor), RPYtoGPY(t.value), row);
      }
    }
    // Linear and time marks are drawn with their row. Logarithmic ones follow after the loop,
    // since they change pens and add marks in between.
    if (!logX)
      for (int i = 0; i < xs.count(); ++i) {
        const double v = xs.value(i);
        if (v < commonMnMx.x.min || v > commonMnMx.x.max) continue;
        const int gx = RPXtoGPX(v);
        axisMark(dc, gx, row.top, gx, row.top + FH / 2);
        axisMark(dc, gx, row.bottom, gx, row.bottom - FH / 2);
      }
  }

  // x labels below the last row of the page.
  const int lastBottom = rows > 0 ? rowRect(rows - 1).bottom : top;
  auto xLabel = [&](const CString& text, int gx) { labels.place(dc, gx - width(text) / 2, lastBottom, text); };
  if (logX) {
    const int n = xLog.count();
    for (int i = 0; i < n; ++i) {
      const ALogItem& t = xLog(i);
      // GraphRect and MinMax still belong to the last row here. That is enough for x, since the
      // rows share their left and right edges and the x range.
      const int gx = RPXtoGPX(t.value);
      for (int r = 0; r < rows; ++r) {
        const CRect row = rowRect(r);
        const int len = t.index == 0 ? FH / 2 : FH / 3;
        dc.SelectObject(t.index == 0 ? &framePen : &thinPen);
        axisMark(dc, gx, row.top, gx, row.top + len);
        axisMark(dc, gx, row.bottom, gx, row.bottom - len);
        if (n < 5 && i > 0) {
          dc.SelectObject(&thinPen);
          const double prev = xLog(i - 1).value;
          for (int j = 1; j <= 9; ++j) {
            const int g = RPXtoGPX(prev + j * (t.value - prev) / 10);
            axisMark(dc, g, row.top, g, row.top + FH / 4);
            axisMark(dc, g, row.bottom, g, row.bottom - FH / 4);
          }
        }
        dc.SelectObject(&framePen);
      }
    }
    // Powers of ten are placed first, so that where labels would touch, it is the less important
    // one that is dropped.
    for (int i : logPriority(xLog))
      if (logLabelled(xLog(i), n, n < 4)) xLabel(valToStr(xLog(i).value / xFactor), RPXtoGPX(xLog(i).value));
  } else {
    for (int i = 0; i < xs.count(); ++i) {
      const double v = xs.value(i);
      if (v < commonMnMx.x.min || v > commonMnMx.x.max) continue;
      const int gx = RPXtoGPX(v);
      xLabel(xs.label(i), gx);
      if (grid) {
        dc.SelectObject(&dotPen);
        // A single line runs from the top of the frame through all rows.
        axisMark(dc, gx, top, gx, lastBottom);
        dc.SelectObject(&framePen);
      }
    }
  }

  if ((common || commonName) && !frameScale.shown.IsEmpty())
    rotated(frameScale.shown, left - (int)(1.5 * FH) - widest, commonRect.bottom, commonRect.Height());
  if (!xs.shown.IsEmpty()) {
    CFont f;
    CreateAxisFont(f, FH + 1, 1, 0);
    dc.SelectObject(&f);
    const CString name = elided(dc, xs.shown, right - left);
    labels.place(dc, left + ((right - left) - width(name)) / 2, lastBottom + (int)(1.5 * FH), name);
    dc.SelectObject(&labelFont);
  }

  // The pens and fonts of this pass are taken out of the device context before the graphs draw,
  // and the state goes back to the common range; drawChilds then switches it row by row.
  useCommonRange();
  dc.SelectObject(oldPen);
  dc.SelectObject(oldFont);
  drawChilds(dc, commonRect, MinMax);
  finish();
}
