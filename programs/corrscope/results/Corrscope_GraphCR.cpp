/*
 * Draws one block of a correlation-values file against time, with a fitted trend for some kinds,
 * on an axis that adds a legend and the trend texts. The items stay in memory only for one pass:
 * getMinMax and draw each load the block, turn it into plot values through Values and free it
 * again. getMinMax also makes the fit, whose result outlives the items, so draw and TrendText show
 * a trend only once a fit has succeeded.
 */
#include "results/Corrscope_GraphCR.h"

#include <algorithm>
#include <cmath>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <numerics/APhJustify.h>
#include <platgui/CDC.h>
#include <platgui/gdi.h>

namespace corrscope {

CString CRKindYName(int kind) {
  switch (kind) {
    case crRe: return "Re. part";
    case crIm: return "Im. part";
    case crAmpl: case crAmpl1ch: case crMeanAmpl: return "Amplitude";
    case crDelay: return "Delay [%ssec]";
    case crPhasePM: return "";
    default: return "Phase [\xC2\xB0]";
  }
}

CString CRKindName(int kind) {
  switch (kind) {
    case crRe: return "Re. part";
    case crIm: return "Im. part";
    case crAmpl: return "Amplitude";
    case crPhase: return "Phase [\xC2\xB0]";
    case crDelay: return "Delay [sec]";
    default: return "";
  }
}

CString CRKindPrefix(int kind) {
  // The entries stand in the order of CRKind and are indexed by it, so a kind added to the enum
  // needs its prefix at the same place here.
  static const char* const prefixes[] = {"Re. part, ",       "Im. part, ",           "Ampl., ",
                                         "Phase (*), ",      "Delay, ",              "Phase (+), ",
                                         "Phase (+-), ",     "Phase (CS)..., ",      "Amplitude (CS)..., ",
                                         "Phase (mean)..., ", "Amplitude (mean)..., "};
  return kind >= 0 && kind < crKinds ? prefixes[kind] : "";
}

DWORD CRBlockColor(int block) {
  static const DWORD colors[] = {0xC00000, 0x0000C0, 0x00C000, 0xC0C000, 0xC000C0, 0x000000,
                                 0x800000, 0x000080, 0x008000, 0x808000, 0x800080, 0x808080};
  // The second remainder brings negative blocks into range as well: -1 gives -1 + 12 = 11, while
  // 13 gives 1.
  return colors[(block % 12 + 12) % 12];
}

// Phases get a straight line and delays a polynomial of four coefficients. Fit also takes this
// number as the least count of points it accepts.
int CRTrendOrder(int kind) { return kind == crPhase || kind == crPhase1ch ? 2 : kind == crDelay ? 4 : 0; }

}  // namespace corrscope

using namespace corrscope;

namespace {
constexpr double kDeg = 57.29577951308232;
bool isPhase(int kind) { return kind == crPhase || kind == crPhase1ch; }
}  // namespace

Corrscope_GraphCR::Corrscope_GraphCR(ABAxis* a, int k, int b, const CString& p, int i)
    : AGraph(a), kind(k), block(b), color(CRBlockColor(b)), path(p), IF(i) {
  ranges.init();
  // For kinds without a trend approx stays null, which Fit, getMinMax and draw test before they
  // use it.
  if (const int order = CRTrendOrder(kind)) approx = std::make_unique<AAproxPoly>(order);
}

CString Corrscope_GraphCR::GetName() const {
  CString s;
  s.Format("IF%d", IF + 1);
  return s;
}

int Corrscope_GraphCR::Load() {
  AFile f;
  Corrscope_CRHead head;
  // The steps run in this order and stop at the first failure; items are then freed so that a
  // half-read block is not left behind.
  if (!f.Open(path, 0x8000) || !ReadCRHead(f, head) || !ReadCRBlock(f, head, block, items)) {
    items.Free();
    return 0;
  }
  // The file's directory replaces the IF given to the constructor, so the name in the legend
  // follows the file once a load has succeeded.
  IF = head.dir[block].IF;
  return 1;
}

void Corrscope_GraphCR::Values(std::vector<double>& t, std::vector<double>& v) {
  const int n = items.count();
  t.resize((size_t)n);
  v.resize((size_t)n);
  // The unwrapping state lives for one call, so each call starts again at the first item. Justify
  // has to see the phases in item order, which is why the loop must not skip or reorder items.
  APhJustify unwrap;
  for (int i = 0; i < n; ++i) {
    const Corrscope_CRValPosItem& it = items(i);
    const double re = it.value.real(), im = it.value.imag(), ph = std::atan2(im, re);
    double y;
    switch (kind) {
      case crRe: y = re; break;
      case crIm: y = im; break;
      case crDelay: y = it.pos; break;
      // atan2 gives -180° to 180°; here the negative half moves up by a full turn, so -90° is
      // plotted as 270°.
      case crPhasePlus: y = ph < 0 ? (ph + 2 * M_PI) * kDeg : ph * kDeg; break;
      case crPhasePM: y = ph * kDeg; break;
      case crPhase: case crPhase1ch: case crMeanPhase: y = unwrap.Justify(ph) * kDeg; break;
      default: y = std::hypot(re, im); break;
    }
    t[(size_t)i] = it.time;
    v[(size_t)i] = y * scale;
  }
}

// Works on the loaded items, so Load must come first and Release after. The old result is cleared
// at the start, and any early return therefore leaves the curve without a trend.
int Corrscope_GraphCR::Fit(double t0, double t1) {
  fitted = 0;
  intercept = slope = 0;
  if (!approx) return 0;
  std::vector<double> t, v;
  Values(t, v);
  if (t.empty()) return 0;
  fitT0 = t[0];
  std::vector<float> x, y;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] < t0 || t[i] > t1) continue;
    // The subtraction is done in double before narrowing: near 86400 a float only resolves steps
    // of 1/128, while offsets from the first item stay small. Phases are fitted in radians and
    // turned back into degrees afterwards.
    x.push_back((float)(t[i] - fitT0));
    y.push_back((float)(isPhase(kind) ? v[i] / kDeg : v[i]));
  }
  if (x.size() < (size_t)approx->order) return 0;
  if (approx->Approximate(x.data(), y.data(), 0, (int)x.size() - 1) != 0) return 0;
  fitted = 1;
  if (isPhase(kind)) {
    // the straight line c0 + c1 (x scale + offset) as intercept and slope
    const double c0 = approx->coefficients[0], c1 = approx->coefficients[1];
    // With c0 = 0.5, c1 = 0.2, scale 0.01 and offset -1, the intercept is 0.3 rad = 17.19° and the
    // slope 0.002 rad/s = 0.1146°/s. The intercept belongs to time fitT0, not to time zero.
    intercept = (c0 + c1 * approx->offset) * kDeg;
    slope = c1 * approx->scale * kDeg;
  }
  return 1;
}

CString Corrscope_GraphCR::TrendText() const {
  if (!isPhase(kind) || !fitted) return CString();
  return "ph0 = " + nValToStr(intercept, 4) + "\xC2\xB0 , ph = " + nValToStr(slope, 5) + "\xC2\xB0/s";
}

void Corrscope_GraphCR::getMinMax(TMinMax& range) {
  if (!Load()) return;
  std::vector<double> t, v;
  Values(t, v);
  if (t.empty()) {
    Release();
    return;
  }
  double lo = v[0], hi = v[0];
  for (double y : v) lo = std::min(lo, y), hi = std::max(hi, y);
  // The margin is 5% of the largest magnitude. Values from 2 to 10 give d = 0.5, hence 0 to 10.5
  // for crAmpl, -10.5 to 10.5 for crDelay, which is kept symmetric about zero, and 1.5 to 10.5
  // otherwise.
  const double d = 0.05 * std::max(std::fabs(lo), std::fabs(hi));
  // Taking the first and last times as limits relies on the items being in time order.
  ranges.x = TMnMx(t.front(), t.back());
  if (kind == crAmpl)
    ranges.y = TMnMx(0, hi + d);
  else if (kind == crDelay) {
    const double m = std::max(std::fabs(lo - d), std::fabs(hi + d));
    ranges.y = TMnMx(-m, m);
  } else {
    ranges.y = TMnMx(lo - d, hi + d);
  }
  ranges.z = TMnMx(-1, 1);
  range = ranges;
  // The limits admit every point. This has to happen before Release, because Fit reads the items
  // again through Values.
  if (approx) Fit(-1e300, 1e300);
  Release();
}

void Corrscope_GraphCR::draw(CDC&, CRect&, TMinMax& shown) {
  if (!axis || !Load()) return;
  std::vector<double> t, v;
  Values(t, v);
  const int n = (int)t.size();
  const int old = axis->getLineWidth();
  axis->setColor(color);
  axis->setLineWidth(axis->getFHeight() / 6);
  int px = 0, py = 0;
  for (int i = 0; i < n; ++i) {
    const int gx = axis->RPXtoGPX(t[(size_t)i]), gy = axis->RPYtoGPY(v[(size_t)i]);
    if (i > 0) axis->line(px, py, gx, gy);
    px = gx, py = gy;
    // The test follows the line, so the segment that crosses the right edge is still drawn before
    // the loop ends.
    if (t[(size_t)i] > shown.x.max) break;
  }
  if (approx && fitted) {
    axis->setLineWidth(1);
    const double f = isPhase(kind) ? kDeg : 1.0;
    for (int i = 0; i < n; ++i) {
      const int gx = axis->RPXtoGPX(t[(size_t)i]);
      const int gy = axis->RPYtoGPY(approx->GetValue((float)(t[(size_t)i] - fitT0)) * f * scale);
      // At i = 0 px and py still hold the last point of the curve above; the test keeps the trend
      // from being joined to it.
      if (i > 0) axis->line(px, py, gx, gy);
      px = gx, py = gy;
      if (t[(size_t)i] > shown.x.max) break;
    }
  }
  axis->setLineWidth(old);
  Release();
}

// ---- Corrscope_CRAxis

CString Corrscope_CRAxis::getHeaderString(int phase) { return phase == 0 ? header : A2DAxis::getHeaderString(phase); }

void Corrscope_CRAxis::draw(CDC& dc, CRect& rect) {
  const int FH = calcFontHeight(dc, rect);
  const int legendH = (int)(1.1 * FH);
  CFont bold;
  ABAxis::CreateAxisFont(bold, legendH, 1, 0);
  CFont* oldFont = dc.SelectObject(&bold);
  // The names are measured in the bold font they are later drawn with, and before the base class
  // draws, since the right border must already have room for the legend.
  int widest = 0;
  std::vector<Corrscope_GraphCR*> curves;
  for (int i = 0; i < childCount(); ++i)
    if (auto* g = dynamic_cast<Corrscope_GraphCR*>(child(i))) {
      curves.push_back(g);
      widest = std::max(widest, (int)dc.GetTextExtent(g->GetName()).cx);
    }
  dc.SelectObject(oldFont);
  // With FH = 12 and a widest name of 30 pixels the border is 12 + 30 + 6 = 48. The legend starts
  // FH / 2 right of the plot, which leaves FH free behind the widest name.
  BorderRect.right = curves.empty() ? -1 : FH + widest + FH / 2;
  A2DAxis::draw(dc, rect);
  if (curves.empty()) return;
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  // the trend texts above every curve: one line per curve below the top of the plot, right-aligned
  CFont plain;
  ABAxis::CreateAxisFont(plain, FHeight, 0, 0);
  oldFont = dc.SelectObject(&plain);
  for (size_t i = 0; i < curves.size(); ++i) {
    const CString text = curves[i]->TrendText();
    // The row is computed from i, so a curve without a trend text leaves its line empty and the
    // others keep their places.
    if (text.IsEmpty()) continue;
    const CSize size = dc.GetTextExtent(text);
    const COLORREF old = dc.SetTextColor(curves[i]->color);
    // on the plot's background, so that the curves below do not cross the letters
    const COLORREF oldBk = dc.SetBkColor(workColor(0));
    dc.SetBkMode(OPAQUE);
    dc.TextOut(GraphRect.right - size.cx - FHeight / 2, GraphRect.top + FHeight / 4 + (int)i * size.cy, text);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(oldBk);
    dc.SetTextColor(old);
  }
  dc.SelectObject(&bold);
  const int x = GraphRect.right + FH / 2;
  for (size_t i = 0; i < curves.size(); ++i) {
    const COLORREF old = dc.SetTextColor(curves[i]->color);
    dc.TextOut(x, GraphRect.top + (int)i * legendH, curves[i]->GetName());
    dc.SetTextColor(old);
  }
  dc.SetBkMode(oldMode);
  // Both local fonts must be out of the device context before they are destroyed at the end of the
  // function.
  dc.SelectObject(oldFont);
}
