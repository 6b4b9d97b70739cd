/*
 * Collects visibilities per antenna pair over time from up to three files and draws them as
 * curves. For each path, Working runs an interval reader that drops unwanted groups and adds one
 * value per accepted group to a ZorFFBLTArray; MakeMeans then turns the sums into means.
 * ZorFFBLTMakeAxis matches the pairs of the arrays and creates the graphs. The graphs keep
 * pointers into the arrays, so the arrays must stay alive and unchanged while the axis is in use.
 */
#include "views/ZorFFBLTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <axes/ABAxis.h>
#include <foundation/Convert.h>
#include <platgui/CDC.h>
#include <platgui/CFont.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDTransform.h>

// ---- the points

namespace {

// Orders by ant1, then ant2, after narrowing to int8_t as the stored numbers are. Find and
// AddPoint both search by this order, so items must stay sorted by it.
bool pairLess(const ZorFFBLTItem& b, int a1, int a2) {
  return b.ant1 != (int8_t)a1 ? b.ant1 < (int8_t)a1 : b.ant2 < (int8_t)a2;
}

}  // namespace

int ZorFFBLTArray::Find(int a1, int a2) const {
  auto it = std::lower_bound(items.begin(), items.end(), 0,
                             [&](const ZorFFBLTItem& b, int) { return pairLess(b, a1, a2); });
  return it != items.end() && it->ant1 == (int8_t)a1 && it->ant2 == (int8_t)a2 ? (int)(it - items.begin()) : -1;
}

// Inserts pair and point at their sorted places, so groups may arrive in any order. Points merge
// only when their times are exactly equal: re and im then hold sums and count the number of terms.
// Values 1 and 3 at one time give re 4 and count 2, which MakeMeans turns into 2.
void ZorFFBLTArray::AddPoint(int a1, int a2, float re, float im, double time) {
  auto b = std::lower_bound(items.begin(), items.end(), 0,
                            [&](const ZorFFBLTItem& x, int) { return pairLess(x, a1, a2); });
  if (b == items.end() || b->ant1 != (int8_t)a1 || b->ant2 != (int8_t)a2) {
    ZorFFBLTItem n;
    n.ant1 = (int8_t)a1;
    n.ant2 = (int8_t)a2;
    n.points.reserve(256);
    b = items.insert(b, std::move(n));
  }
  auto& pts = b->points;
  auto p = std::lower_bound(pts.begin(), pts.end(), time,
                            [](const ZorFFVisTimeItem& x, double t) { return x.time < t; });
  if (p != pts.end() && p->time == time) {
    p->re += re;
    p->im += im;
    ++p->count;
  } else {
    pts.insert(p, ZorFFVisTimeItem{re, im, 1, time});
  }
}

// Resetting count to 1 makes a second call harmless. A point added afterwards at the same time
// would weigh as much as the whole earlier mean.
void ZorFFBLTArray::MakeMeans() {
  for (ZorFFBLTItem& b : items)
    for (ZorFFVisTimeItem& p : b.points)
      if (p.count > 0) {
        p.re /= (float)p.count;
        p.im /= (float)p.count;
        p.count = 1;
      }
}

CString ZorFFBLTTreeItem::GetInfoText() {
  CString s;
  s.Format("------ %d", running);
  return s;
}

// ---- the reader

ZorFFBLTIntervalRead::ZorFFBLTIntervalRead(AUVXRead* reader, ZorFFBLTArray& target, const ZorFFBLTTreeItem& item,
                                           int averaging)
    : AUVXTimeIntervalRead(reader, item.intervals.TS, item.intervals.TE,
                           item.intervals.AT ? -item.intervals.TD : item.intervals.TD),
      target_(target),
      item_(item),
      averaging_(averaging) {}

// Nonzero drops the group: it is flagged, there is no baseline list, its pair is not in the list,
// or the list entry is flagged. The hasBase test must come first, since it supplies the index at
// for the flag lookup.
int ZorFFBLTIntervalRead::IsDropUVVis(AUVXGroup& g, AUVXVisibility&, int) {
  if (g.flags != 0) return 1;
  if (!item_.baselines) return 1;
  int at = 0;
  return !item_.baselines->hasBase(ABaseLineItem(g.ant1, g.ant2, false), at) || (*item_.baselines)(at).flag != 0;
}

void ZorFFBLTIntervalRead::AddToArray(AUVXGroup& g, AUVXVisibility& vis, int, double start, double end) {
  const double t = (start + end) / 2;
  const int n = vis.freqs();
  if (!averaging_) {
    // One channel only: firstChannel 4 with channelOffset 2 reads channel 6, and a group with 6
    // channels or fewer adds nothing.
    const int c = item_.firstChannel + item_.channelOffset;
    if (c < 0 || c >= n) return;
    const AUVXComplex v = item_.mix.GetVisible(vis(c), 0);
    target_.AddPoint(g.ant1, g.ant2, v.re, v.im, t);
    return;
  }
  double re = 0, im = 0;
  int used = 0;
  // lastChannel is included, and the range is cut to the channels present. The weight only decides
  // whether a channel counts; the mean itself is unweighted. Channels 2 to 5 with weight 0 in
  // channel 3 are summed over three channels and divided by 3.
  for (int c = std::max(0, item_.firstChannel); c <= item_.lastChannel && c < n; ++c) {
    const AUVXComplex v = item_.mix.GetVisible(vis(c), 0);
    if (!(v.weight > 0)) continue;
    re += v.re;
    im += v.im;
    ++used;
  }
  if (used) target_.AddPoint(g.ant1, g.ant2, (float)(re / used), (float)(im / used), t);
}

// ---- the work dialog

ZorFFBLTWorkDlg::ZorFFBLTWorkDlg(const ZorFFBLTTreeItem& item, const CString (&paths)[3], int averaging,
                                 CWnd* parent)
    : AThreadPrcDlg(parent), item_(item), averaging_(averaging) {
  for (int k = 0; k < 3; ++k) paths_[k] = paths[k];
}

int ZorFFBLTWorkDlg::Working() {
  static const char* const kTexts[3] = {"Get data from Input ZID-file...", "Get data from Corrected ZID-file...",
                                        "Get data from Model ZID-file..."};
  for (int k = 0; k < 3; ++k) {
    // Cleared before the path is checked, so a file without a path leaves null instead of the data
    // of an earlier run.
    arrays[k].reset();
    if (paths_[k].IsEmpty()) continue;
    auto array = std::make_unique<ZorFFBLTArray>();
    AUVXFile file;
    if (!zid::OpenForReading(file, paths_[k])) return 0;
    AUVXRead_FqS reader(&file, item_.sourceId, item_.fqId, bar ? bar : progress.m_hWnd ? &progress : nullptr);
    SetText(kTexts[k]);
    ZorFFBLTIntervalRead read(&reader, *array, item_, averaging_);
    while (read.GetTimeInterval())
      if (stopFlag) return 0;
    // Checked again because the loop may also end with the stop flag set. An array is stored only
    // once its file is read to the end, so a stopped file leaves null, while files finished before
    // it keep their arrays.
    if (stopFlag) return 0;
    array->MakeMeans();
    arrays[k] = std::move(array);
  }
  return 1;
}

// ---- the graph

ABLTGraph::ABLTGraph(ABAxis* a, const ZorFFBLTItem* b, int t, COLORREF c, int l, int item)
    : AGraph(a, item), baseline(b), type(t), color(c), line(l) {}

ABLTGraph::~ABLTGraph() = default;

double ABLTGraph::Value(const ZorFFVisTimeItem& p, int type) {
  switch (type) {
    case 0: return p.re;
    case 1: return p.im;
    case 2: return std::sqrt((double)p.re * p.re + (double)p.im * p.im);
    case 3: return std::atan2((double)p.im, (double)p.re);
    default: return 0;
  }
}

CString& ABLTGraph::getOY(CString& name) {
  static const char* const kNames[] = {"Re. ", "Im. ", "Ampl. ", "Ph. ~[Rad]"};
  name = type >= 0 && type < 4 ? kNames[type] : "";
  return name;
}

void ABLTGraph::getMinMax(TMinMax& range) {
  if (baseline)
    for (const ZorFFVisTimeItem& p : baseline->points) {
      range.x.check(p.time);
      range.y.check(Value(p, type));
    }
  // Amplitudes from 0, phases over the whole circle.
  if (type == 2) range.y.check(0);
  // Replaces the range outright, so phase panels share one scale whatever their points.
  if (type == 3) range.y = TMnMx(-std::numbers::pi, std::numbers::pi);
}

void ABLTGraph::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis || !baseline) return;
  const int base = axis->getFHeight();
  {
    // The font lives only in this block; the old one is selected back before it is destroyed.
    CFont font;
    ABAxis::CreateAxisFont(font, base + 1, 1, 0);
    CFont* old = dc.SelectObject(&font);
    CString label;
    label.Format("%d-%d", (int)baseline->ant1, (int)baseline->ant2);
    CRect r = rect;
    dc.DrawText(label, &r, DT_RIGHT | DT_SINGLELINE);
    dc.SelectObject(old);
  }
  dc.SetTextColor(RGB(192, 0, 192));
  const auto& pts = baseline->points;
  if (line == 0) {
    for (const ZorFFVisTimeItem& p : pts)
      axis->pointCross(axis->RPXtoGPX(p.time), axis->RPYtoGPY(Value(p, type)), color);
    return;
  }
  const int oldWidth = axis->getLineWidth();
  const int divisor = line / 100 ? line / 100 : 1;
  axis->setColor(color);
  axis->setLineWidth(base / divisor);
  // Starts at the second point, so a pair with a single point draws no line.
  for (size_t k = 1; k < pts.size(); ++k)
    axis->line(axis->RPXtoGPX(pts[k - 1].time), axis->RPYtoGPY(Value(pts[k - 1], type)), axis->RPXtoGPX(pts[k].time),
               axis->RPYtoGPY(Value(pts[k], type)));
  axis->setLineWidth(oldWidth);
}

// ---- the view

A2DAxisMulti* ZorFFBLTMakeAxis(ZorFFBLTArray* const (&arrays)[3], int type) {
  static const char* const kNames[] = {"Real part", "Image part", "Amplitude", "Phase [Rad]"};
  static const COLORREF kColors[3] = {RGB(0, 0, 0), RGB(0, 0, 192), RGB(192, 0, 0)};
  static const int kLines[3] = {0, 0, 601};
  auto* axis = new A2DAxisMulti(1, 1, nullptr, 5);
  axis->setNameOX("Time ~[s]");
  axis->setNameOY(type >= 0 && type < 4 ? kNames[type] : "");
  const ZorFFBLTArray* first = nullptr;
  for (ZorFFBLTArray* a : arrays)
    if (a && !first) first = a;
  if (!first) return axis;
  // Only pairs of the first array present get curves; a pair found only in a later array is not
  // shown.
  for (const ZorFFBLTItem& b : first->items) {
    // Stays 0 until the pair has a curve, so the first curve is created with item 0 and the later
    // ones with 1.
    int opened = 0;
    for (int k = 0; k < 3; ++k) {
      if (!arrays[k]) continue;
      // Paired by antenna pair: a file without the baseline adds no curve.
      const int at = arrays[k]->Find(b.ant1, b.ant2);
      if (at < 0) continue;
      new ABLTGraph(axis, &(*arrays[k])(at), type, kColors[k], kLines[k], opened);
      opened = 1;
    }
  }
  return axis;
}

ZorFFBLTViewDlg::ZorFFBLTViewDlg(A2DAxisMulti* axis, CWnd* parent) : AResizeMultiAxisDlg(parent) {
  caption = "Graph";
  pages.SetAxis(axis);
}

ZorFFBLTViewDlg::~ZorFFBLTViewDlg() {
  // window points at the member pages, which is destroyed before the base class destructor runs,
  // so the base must not find it there or count it as owned.
  window = nullptr;
  ownsWindow = 0;
}

void ZorFFBLTViewDlg::PreInitWindow() { window = &pages; }

// Cuts to whole 10 kHz steps and gives MHz, without rounding: 1234567890 Hz becomes 123456 steps,
// then 1234.56.
CString ZorFFBLTFreqText(double hz) { return valToStr(std::floor(hz / 10000) / 100); }
