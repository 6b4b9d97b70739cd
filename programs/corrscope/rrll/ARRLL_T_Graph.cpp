/*
 * Turns the reader's arrays into panels of crosses and into text. MakeRRLLAxis builds one panel
 * per baseline, or two for phase with amplitude, and gives each IF its own curve in it; the curves
 * then report their limits and draw themselves from the same array items. RRLLTextBlock goes the
 * other way and writes a panel's curves as columns. The graphs only point to the arrays, so the
 * results must outlive the axis.
 */
#include "rrll/ARRLL_T_Graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <foundation/Convert.h>
#include <platgui/CDC.h>

COLORREF RRLLColour(int IF) {
  static const COLORREF kColours[] = {0x000000, 0xC00000, 0x0000C0, 0xC000C0, 0xC0C000, 0x00C0C0, 0xC0C0C0, 0xFF0000};
  // The second remainder also covers negative numbers: 9 gives colour 1 and -1 gives colour 7.
  return kColours[((IF % 8) + 8) % 8];
}

CString RRLLLabel(int code) {
  switch (code) {
    case -1: return "RR";
    case -2: return "LL";
    case -3: return "RL";
    case -4: return "LR";
    default: return "1";
  }
}

void ARRLL_T_Graph::getMinMax(TMinMax& r) {
  if (!array || array->count() == 0) return;
  // The start values lie outside any expected data so that the first item replaces them. NaN items
  // still widen x but not y; if all values are NaN, CheckPanelY receives ylo above yhi.
  double xlo = 1e300, xhi = -1e300, ylo = 1e300, yhi = -1e300;
  for (int i = 0; i < array->count(); ++i) {
    const double x = RRLLAxisX((*array)(i), xAxis), v = RRLLValue((*array)(i), kind);
    xlo = std::min(xlo, x), xhi = std::max(xhi, x);
    if (std::isnan(v)) continue;
    ylo = std::min(ylo, v), yhi = std::max(yhi, v);
  }
  // The margin is 2% of the width: 100 to 200 becomes 98 to 202. For R the left end is 0 instead,
  // as a distance cannot be negative.
  const double dx = 0.02 * (xhi - xlo);
  r.x.check(xAxis == 3 ? 0.0 : xlo - dx);
  r.x.check(xhi + dx);
  CheckPanelY(r, ylo, yhi, kind == 0, kind == 1);
}

void ARRLL_T_Graph::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis || !array) return;
  CFont font;
  ABAxis::CreateAxisFont(font, axis->getFHeight() + 1, 1, 0);
  CFont* oldFont = dc.SelectObject(&font);
  const int mode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc.SetTextColor(axis->workColor(3));
  CString text;
  text.Format("%d-%d  ", array->ant1, array->ant2);
  CRect top(rect.left + 2, rect.top + 1, rect.right - 2, rect.top + 1 + axis->getFHeight() + 6);
  dc.DrawText(text, &top, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(oldColour);
  dc.SetBkMode(mode);
  dc.SelectObject(oldFont);
  const COLORREF colour = RRLLColour(array->IF);
  for (int i = 0; i < array->count(); ++i) {
    const double v = RRLLValue((*array)(i), kind);
    if (!std::isfinite(v)) continue;  // a gap
    axis->pointCross(axis->RPXtoGPX(RRLLAxisX((*array)(i), xAxis)), axis->RPYtoGPY(v), colour);
  }
}

A2DAxisMultiCorrscope* MakeRRLLAxis(const APtrArray<ARRLL_T_Array*>& results, int IFsPerBaseline, int visType,
                                    int xAxis, const CString& source, int xCode, int yCode) {
  const int style = visType == 1 ? 3 : (visType == 2 ? 1 : 5);
  auto* axis = new A2DAxisMultiCorrscope(xAxis == 0 ? 2 : 1, 1, nullptr, style);
  const int x = xAxis >= 0 && xAxis <= 3 ? xAxis : 0;
  axis->header = "Source: " + source + ", " + RRLLLabel(xCode);
  // Products RR and LL give "RR\LL". A divisor whose label is "1" is left out, so RR over the
  // constant reads just "RR".
  if (yCode != 0 && RRLLLabel(yCode) != "1") axis->header += "\\" + RRLLLabel(yCode);
  static const char* const kXNames[] = {"Time %s", "U ", "V ", "R "};
  axis->setNameOX(kXNames[x]);
  static const char* const kY[] = {"Amplitude ", "Phase [%s\xC2\xB0]", "", "Re. part ", "Im. part ", "Weight "};
  axis->setNameOY(visType >= 0 && visType <= 5 ? kY[visType] : "");
  const int m = std::max(1, IFsPerBaseline);
  // IFsPerBaseline must equal the number of arrays the reader made per baseline, or curves of
  // different baselines would share a panel. Six results in groups of 2 give three groups; a
  // seventh would be left out, as only full groups are taken.
  for (int g = 0; g + m <= results.count(); g += m) {
    auto panel = [&](int kind) {
      // The constructor attaches the graph to the axis, so the pointer is not kept. The first
      // curve opens a new panel and the rest join the last one, which makes the order of creation
      // matter.
      for (int k = 0; k < m; ++k) new ARRLL_T_Graph(axis, k > 0 ? 1 : 0, results(g + k), kind, x);
    };
    // Type 2 is not a kind of value, so each baseline gets a phase panel followed by an amplitude
    // panel.
    if (visType == 2) {
      panel(1);
      panel(0);
    } else {
      panel(visType);
    }
  }
  return axis;
}

CString RRLLTextBlock(const AAxisItem& panel) {
  if (panel.count() < 1) return CString();
  auto* first = dynamic_cast<ARRLL_T_Graph*>(panel.graph(0));
  if (!first || !first->array) return CString();
  static const char* const kY[] = {"Amplitude", "Phase", "", "Re. part", "Im. part", "Weight"};
  static const char* const kX[] = {"Time", "U", "V", "R"};
  // The kind is limited to the table of names, and the mask keeps the x axis within 0 to 3.
  const int kind = first->kind >= 0 && first->kind <= 5 ? first->kind : 0, xa = first->xAxis & 3;
  CString s = "#\n# ";
  s += CString(kY[kind]) + " vs " + kX[xa] + ",  base: ";
  CString ants;
  ants.Format("%d-%d", first->array->ant1, first->array->ant2);
  s += ants;
  for (int c = 0; c < panel.count(); ++c)
    if (auto* g = dynamic_cast<ARRLL_T_Graph*>(panel.graph(c)); g && g->array) {
      CString IF;
      IF.Format(", IF%d", g->array->IF + 1);
      s += IF;
    }
  s += "\n";
  char buf[64];
  // The rows follow the first curve: its item gives the number and x, and the other curves are
  // matched by index, not by time. A curve with fewer items is filled up with NaN so that the
  // columns stay aligned. Only the time axis gets the extra date column.
  for (int j = 0; j < first->array->count(); ++j) {
    const double x = RRLLAxisX((*first->array)(j), xa);
    std::snprintf(buf, sizeof buf, "%d\t%.7e", j, x);
    s += buf;
    if (xa == 0) s += "\t" + dateTimeToStr(x, -1);
    for (int c = 0; c < panel.count(); ++c) {
      auto* g = dynamic_cast<ARRLL_T_Graph*>(panel.graph(c));
      const double v = g && g->array && j < g->array->count() ? RRLLValue((*g->array)(j), g->kind) : std::nan("");
      std::snprintf(buf, sizeof buf, "\t%.7e", v);
      s += buf;
    }
    s += "\n";
  }
  return s;
}

int ShowRRLLGraph(A2DAxisMultiCorrscope* axis, CWnd* parent) {
  return ShowPagesGraph(new CorrscopeRRLL_T_Wnd, axis, "RR/LL", parent);
}
