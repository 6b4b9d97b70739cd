/*
 * Shows a cross-section file as a graph, with a header line, axis ranges and the drawing itself.
 * Each of these passes loads the items through Assign and drops them with Close, so the file must
 * stay readable for as long as the graph or a copy of it is used. The passes share no samples;
 * what stays between them is the file name, the fit order, the title and the peak found by the
 * header pass.
 */
#include "maps/ACrossSecGraph.h"

#include <cmath>
#include <vector>

#include <axes/ABAxis.h>
#include <colour/ADIBase.h>
#include <foundation/Convert.h>
#include <platcore/files.h>
#include <platgui/drawing.h>

#include "maps/ADPolyApr_X0.h"

namespace {

constexpr double kDeg = 57.29577951308232;
constexpr int kDotted = 0x33333333;  // the picture buffer's dash pattern of a dotted pen

// Colour, width and style of the axis' primitives for one stroke.
void usePen(ABAxis& ax, DWORD color, int width, int style) {
  ax.setColor(color);
  ax.setLineWidth(width);
  ax.setLineStyle(style);
  // Set on every call, so that a solid stroke after a dotted one gets all its bits back.
  if (ax.dib()) ax.dib()->SetLinePattern(style == PS_DOT ? kDotted : -1);
}

}  // namespace

ACrossSecGraph::ACrossSecGraph(ABAxis* axis, int flag) : AGraph(axis, flag) {}

ACrossSecGraph::ACrossSecGraph(const ACrossSecGraph& o)
    : AGraph(o), title(o.title), peak(o.peak), order(o.order), fileName(o.fileName), ownsFile(false) {}

ACrossSecGraph& ACrossSecGraph::operator=(const ACrossSecGraph& o) {
  if (this == &o) return *this;
  Close();
  AGraph::operator=(o);
  title = o.title;
  peak = o.peak;
  order = o.order;
  fileName = o.fileName;
  ownsFile = false;
  return *this;
}

ACrossSecGraph::~ACrossSecGraph() {
  Close();
  if (ownsFile && !fileName.IsEmpty()) plat::removeFile(fileName);
}

void ACrossSecGraph::SetParameters(const CString& file, int ord) {
  // Without this, Assign would go on returning the items of the former file.
  Close();
  fileName = file;
  order = ord;
}

ACrossItems* ACrossSecGraph::Assign() {
  if (items) return items;
  if (fileName.IsEmpty()) return nullptr;
  AFile f;
  if (!f.Open(fileName, 0x8000)) return nullptr;
  auto* list = new ACrossItems(0, 0, 256);
  if (!list->Load(f)) {
    delete list;
    return nullptr;
  }
  items = list;
  return items;
}

void ACrossSecGraph::Close() {
  delete items;
  items = nullptr;
}

CString ACrossSecGraph::getHeaderText(int) {
  ACrossItems* it = Assign();
  if (!it) return CString("Error");
  double mx = -1e38, mn = 1e38, mxAt = 0, mnAt = 0;
  CString angles;
  for (int i = 0; i < it->count(); ++i) {
    ACrossMapItem& item = (*it)(i);
    for (int k = 0; k < item.ys.count(); ++k) {
      const double v = item.ys(k), a = k < item.xs.count() ? item.xs(k) : 0;
      // Both assignments after the comma belong to the condition. The first of several equal
      // extremes keeps its place, and a NaN fails both comparisons.
      if (v > mx) mx = v, mxAt = a;
      if (v < mn) mn = v, mnAt = a;
    }
    // Turns the angle from the x axis into one measured from the y axis towards x: a segment along
    // +y gives 0, one along +x gives 90.
    const double ang = std::trunc((90 - std::atan2(item.y2 - item.y1, item.x2 - item.x1) * kDeg) * 100 + 0.5) * 0.01;
    angles += CString(", ") + valToStr(ang) + "\xC2\xB0";
  }
  // GetPeak depends on this pass; a graph without samples leaves -1e38 here.
  peak = mx;
  const double sx = it->count() > 0 ? (*it)(0).x1 : 0, sy = it->count() > 0 ? (*it)(0).y1 : 0;
  CString s;
  // The temporary strings live until the end of this statement, which is as long as their
  // GetString pointers are needed.
  s.Format("Start position at X: %s, Y: %s, Angles: 0\xC2\xB0%s\nmin:(X=%s, Y=%s), max:(X=%s, Y=%s)",
           nValToStr(sx, 10).GetString(), nValToStr(sy, 4).GetString(), angles.GetString(),
           nValToStr(mnAt, 10).GetString(), nValToStr(mn, 5).GetString(), nValToStr(mxAt, 10).GetString(),
           nValToStr(mx, 5).GetString());
  Close();
  return title + s;
}

void ACrossSecGraph::getMinMax(TMinMax& range) {
  ACrossItems* it = Assign();
  if (!it) return;
  for (int i = 0; i < it->count(); ++i) {
    ACrossMapItem& item = (*it)(i);
    for (int k = 0; k < item.xs.count(); ++k) range.x.check(item.xs(k));
    for (int k = 0; k < item.ys.count(); ++k) range.y.check(item.ys(k));
  }
  Close();
  if (range.y.isEmpty()) return;
  const double p = (range.y.max - range.y.min) * 0.1;
  const double hi = range.y.max + p, lo = range.y.min - p;
  // The margin of a tenth may not carry the range across zero. Values 2 to 10 become 1.2 to 10.8,
  // but for 0.5 to 10 the lower limit would be -0.45 and is set to 0.
  range.y.max = range.y.max <= 0 && hi >= 0 ? 0 : hi;
  range.y.min = range.y.min >= 0 && lo <= 0 ? 0 : lo;
}

int FitCrossItems(ACrossItems& items, ADPolyApr_X0& fit) {
  std::vector<double> xs, ys;
  for (int i = 0; i < items.count(); ++i) {
    ACrossMapItem& item = items(i);
    // Pairs only as many samples as both arrays hold.
    const int n = item.xs.count() < item.ys.count() ? item.xs.count() : item.ys.count();
    for (int k = 0; k < n; ++k) {
      xs.push_back(item.xs(k));
      ys.push_back(item.ys(k));
    }
  }
  // Nonzero counts as a failed fit, so draw shows no curve; the index of the last sample below
  // would otherwise be -1.
  if (xs.empty()) return 1;
  return fit.Fit(xs.data(), ys.data(), 0, (int)xs.size() - 1);
}

void ACrossSecGraph::draw(CDC& dc, CRect&, TMinMax& range) {
  if (!axis) return;
  ACrossItems* it = Assign();
  if (!it) return;
  ABAxis& ax = *axis;
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const int oldWidth = ax.getLineWidth();

  ADPolyApr_X0* fit = nullptr;
  if (order >= 0) {
    fit = new ADPolyApr_X0(order + 1);
    if (FitCrossItems(*it, *fit) != 0) {
      delete fit;  // no curve for a fit that failed
      fit = nullptr;
    }
  }

  // Curves, one polyline per segment.
  usePen(ax, ax.workColor(9), ax.getFHeight() / 6, PS_SOLID);
  for (int i = 0; i < it->count(); ++i) {
    ACrossMapItem& item = (*it)(i);
    const int n = item.xs.count() < item.ys.count() ? item.xs.count() : item.ys.count();
    for (int k = 1; k < n; ++k)
      ax.line(ax.RPXtoGPX(item.xs(k - 1)), ax.RPYtoGPY(item.ys(k - 1)), ax.RPXtoGPX(item.xs(k)),
              ax.RPYtoGPY(item.ys(k)));
  }

  // The vertices: the first sample of every segment and the last sample of the last one.
  const DWORD mark = ax.workColor(7);
  usePen(ax, mark, 1, PS_DOT);
  const int bottom = ax.getGraphRect().bottom;
  auto vertex = [&](double x, double y) {
    const int gx = ax.RPXtoGPX(x), gy = ax.RPYtoGPY(y);
    ax.line(gx, gy, gx, bottom);
    ax.pointBar(gx, gy, mark);
  };
  // Every other segment ends in the cell where the next one starts, so only the very last sample
  // needs a mark of its own.
  if (it->count() > 0) {
    ACrossMapItem& last = (*it)(it->count() - 1);
    const int n = last.xs.count() < last.ys.count() ? last.xs.count() : last.ys.count();
    if (n > 0) vertex(last.xs(n - 1), last.ys(n - 1));
  }
  for (int i = 0; i < it->count(); ++i) {
    ACrossMapItem& item = (*it)(i);
    if (item.xs.count() > 0 && item.ys.count() > 0) vertex(item.xs(0), item.ys(0));
  }

  // No pen is chosen here: the curve takes the dotted one of the vertices. The shown range is cut
  // into 256 equal steps, so 0 to 512 is sampled every 2, and j = 0 only sets the starting point.
  if (fit) {
    int px = 0, py = 0;
    for (int j = 0; j <= 256; ++j) {
      const double x = range.x.min + (range.x.max - range.x.min) * j / 256;
      const int gx = ax.RPXtoGPX(x), gy = ax.RPYtoGPY(fit->Value(x));
      if (j > 0) ax.line(px, py, gx, gy);
      px = gx;
      py = gy;
    }
    delete fit;
  }
  // Width and background mode return to their former values, while colour and style are left at
  // workColor(1) and solid.
  usePen(ax, ax.workColor(1), oldWidth, PS_SOLID);
  dc.SetBkMode(oldMode);
  Close();
}
