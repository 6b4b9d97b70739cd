/*
 * Draws the averaged spectra as panels and builds the paged axis that holds them. MakeFreqViewAxis
 * creates the graphs, getMinMax reports each one's range, and draw plots the values against the
 * axis and bounds that the spectra share. A spectrum whose axis is not set yet draws nothing. The
 * graphs keep plain pointers to the results, which therefore have to stay alive as long as the
 * window is open.
 */
#include "freqview/AFV_Graph.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <platgui/CDC.h>

CString& AFV_Graph::getOY(CString& name) {
  switch (kind) {
    case 0: name = "Ampl. "; break;
    case 1: name = "Phase  ~[\xC2\xB0]"; break;
    case 3: name = "Re. "; break;
    default: name = "Im"; break;
  }
  return name;
}

void AFV_Graph::getMinMax(TMinMax& r) {
  if (!data || !data->axis || data->axis->count() == 0) return;
  const int n = std::min(data->n, data->axis->count());
  double xlo = 1e300, xhi = -1e300, ylo = 1e300, yhi = -1e300;
  for (int i = 0; i < n; ++i) {
    xlo = std::min(xlo, (*data->axis)(i));
    xhi = std::max(xhi, (*data->axis)(i));
    const double v = FVValue(data->values(i), kind);
    // A NaN is kept out of the y range, but its frequency still counts in x.
    if (std::isnan(v)) continue;
    ylo = std::min(ylo, v);
    yhi = std::max(yhi, v);
  }
  // A margin of 2 percent on either side: 0 to 100 MHz is shown as -2 to 102 MHz.
  const double dx = 0.02 * (xhi - xlo);
  r.x.check(xlo - dx);
  r.x.check(xhi + dx);
  CheckPanelY(r, ylo, yhi, kind == 0, kind == 1 && data->phaseRange);
}

void AFV_Graph::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis || !data || !data->axis) return;
  CFont font;
  ABAxis::CreateAxisFont(font, axis->getFHeight() + 1, 1, 0);
  CFont* oldFont = dc.SelectObject(&font);
  const int mode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc.SetTextColor(axis->workColor(3));
  const CString text = data->baseline.asString() + ", " + data->stokes.asString() + ", " + timeToStr(data->start, -1) +
                       " - " + timeToStr(data->end, -1) + "  ";
  CRect top(rect.left + 2, rect.top + 1, rect.right - 2, rect.top + 1 + axis->getFHeight() + 6);
  dc.DrawText(text, &top, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(oldColour);
  dc.SetBkMode(mode);
  // The font is a local object and has to leave the device context before it is destroyed; the
  // same holds for the pen below.
  dc.SelectObject(oldFont);

  CPen pen(PS_SOLID, 1, axis->workColor(1));
  CPen* oldPen = dc.SelectObject(&pen);
  const AArray<double>& x = *data->axis;
  const int points = std::min(data->n, x.count());
  for (int b = 0; b + 1 < data->boundCount; b += 2) {
    const int first = (*data->bounds)(b), end = std::min((*data->bounds)(b + 1), points);
    // A vertical line marks the middle between this IF's last channel and the next one's first: 7
    // and 8 MHz put it at 7.5 MHz. The last IF ends at points and gets none.
    if (end < points && end >= 1) {
      const int gx = axis->RPXtoGPX(0.5 * (x(end - 1) + x(end)));
      axis->line(gx, rect.top, gx, rect.bottom);
    }
    int px = 0, py = 0;
    // This starts anew for each IF and is cleared by a NaN, so the amplitude line bridges neither;
    // the other kinds show crosses alone.
    bool joined = false;
    for (int i = first; i < end; ++i) {
      const double v = FVValue(data->values(i), kind);
      if (std::isnan(v)) {
        joined = false;
        continue;
      }
      const int gx = axis->RPXtoGPX(x(i)), gy = axis->RPYtoGPY(v);
      axis->pointCross(gx, gy, axis->workColor(1));
      if (kind == 0 && joined) axis->line(px, py, gx, gy);
      px = gx, py = gy, joined = true;
    }
  }
  dc.SelectObject(oldPen);
}

A2DAxisMultiCorrscope* MakeFreqViewAxis(const APtrArray<AFV_Data*>& results, int visType, const CString& source,
                                        double refFreq) {
  const int style = visType == 1 ? 3 : (visType == 2 ? 1 : 5);
  auto* axis = new A2DAxisMultiCorrscope(1, 1, nullptr, style);
  axis->header = "Source: " + source + ",  Start frequency: " + valToStr(refFreq * 1e-6) + " [MHz]";
  axis->setNameOX("Frequency [%sHz]");
  static const char* const kY[] = {"Amplitude ", "Phase [%s\xC2\xB0]", "", "Re. part ", "Im. part "};
  // Type 2 mixes phase and amplitude panels, so the axis gets no common name; getOY supplies one
  // per graph.
  axis->setNameOY(visType >= 0 && visType <= 4 ? kY[visType] : "");
  for (int i = 0; i < results.count(); ++i) {
    if (visType == 2) {
      new AFV_Graph(axis, 1, results(i));
      new AFV_Graph(axis, 0, results(i));
    } else {
      new AFV_Graph(axis, visType, results(i));
    }
  }
  return axis;
}

CString CorrscopeFreqViewWnd::PanelText(AAxisItem& panel) {
  auto* g = panel.count() > 0 ? dynamic_cast<AFV_Graph*>(panel.graph(0)) : nullptr;
  return g ? g->TextBlock() : CString();
}

int ShowFreqViewGraph(const APtrArray<AFV_Data*>& results, int visType, const CString& source, double refFreq,
                      CWnd* parent) {
  return ShowPagesGraph(new CorrscopeFreqViewWnd, MakeFreqViewAxis(results, visType, source, refFreq), "Spectrum",
                        parent);
}
