/*
 * Turns one work item's gain records into one list of points per antenna and draws each list
 * against time. ZorFFYTNReadPoints fills the lists from the file, ZorFFYTNMakeAxis hangs an
 * AYTNGraph on the axis for each list that has points, and getMinMax and draw then work from those
 * points. The graphs keep pointers into the lists, so the lists must not be resized or freed while
 * the axis lives.
 */
#include "views/ZorFFYTNViewDlg.h"

#include <cmath>
#include <complex>
#include <numbers>

#include <axes/ABAxis.h>
#include <platgui/CDC.h>
#include <platgui/CFont.h>

// ---- AYTNGraph

AYTNGraph::AYTNGraph(ABAxis* a, const ZorFFYTNPoints* p, int v, const CString& t, int l)
    : AGraph(a, 0), points(p), value(v), title(t), line(l), xRange(1e38, -1e38), yRange(1e38, -1e38) {}

AYTNGraph::~AYTNGraph() = default;

// Kind 0 gives the modulus and other kinds the phase: for 3 + 4i that is 5, or about 0.927 rad.
// The casts come before the squares, so large floats do not overflow.
double AYTNGraph::Value(const ZorFFYTNGItem& p, int value) {
  return value == 0 ? std::sqrt((double)p.re * p.re + (double)p.im * p.im) : std::atan2((double)p.im, (double)p.re);
}

void AYTNGraph::getMinMax(TMinMax& range) {
  // The inverted limits stand for an empty range, which the first accepted point replaces.
  xRange = TMnMx(1e38, -1e38);
  yRange = TMnMx(1e38, -1e38);
  double largest = 0;
  if (points)
    for (const ZorFFYTNGItem& p : *points) {
      if (std::isnan(p.re) || std::isnan(p.im)) continue;
      xRange.check(p.time);
      if (value == 0) largest = std::max(largest, Value(p, 0));
    }
  // Amplitudes start at zero with 5% headroom, so a largest value of 2 gives 0 to 2.1. Phases get
  // the fixed span of atan2, which makes panels comparable.
  if (value == 0)
    yRange = TMnMx(0, 1.05 * largest);
  else
    yRange = TMnMx(-std::numbers::pi, std::numbers::pi);
  range.x = xRange;
  range.y = yRange;
  range.z = TMnMx(1e38, -1e38);
}

void AYTNGraph::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis) return;
  const int base = axis->getFHeight();
  {
    CFont font;
    ABAxis::CreateAxisFont(font, base + 1, 1, 0);
    CFont* old = dc.SelectObject(&font);
    const COLORREF oldColor = dc.SetTextColor(axis->workColor(7));
    CRect r = rect;
    dc.DrawText(title, &r, DT_SINGLELINE);
    dc.SetTextColor(oldColor);
    // The old font goes back before the block ends, because a font must not be destroyed while it
    // is selected.
    dc.SelectObject(old);
  }
  if (!points || points->empty()) return;
  const int oldWidth = axis->getLineWidth();
  if (line) {
    axis->setLineWidth((int)(base / 15.0 + 0.5));
    axis->setColor(RGB(0, 0, 128));
    int px = 0, py = 0;
    bool first = true;
    for (const ZorFFYTNGItem& p : *points) {
      // Skipping a NaN point leaves px and py alone, so the line bridges the gap.
      if (std::isnan(p.re) || std::isnan(p.im)) continue;
      const int gx = axis->RPXtoGPX(p.time), gy = axis->RPYtoGPY(Value(p, value));
      if (!first) axis->line(px, py, gx, gy);
      px = gx;
      py = gy;
      first = false;
    }
  } else {
    for (const ZorFFYTNGItem& p : *points)
      if (!std::isnan(p.re) && !std::isnan(p.im))
        axis->pointCross(axis->RPXtoGPX(p.time), axis->RPYtoGPY(Value(p, value)), RGB(0, 0, 0));
  }
  axis->setLineWidth(oldWidth);
}

// ---- reading the table

int ZorFFYTNReadPoints(ZorFFYTNFile& file, int item, int kind, std::vector<ZorFFYTNPoints>& lists) {
  // A bad header or kind returns before lists is touched; a later failure can leave it partly
  // filled.
  ZorFFYTNHeader h;
  if (!file.ReadHeader(h) || kind < 0 || kind >= ZorFFYTNFile::kArrays) return 0;
  const int N = h.count;
  lists.assign((size_t)N, {});
  std::vector<std::complex<float>> v((size_t)N), g((size_t)N);
  for (int r = 0; r < h.records; ++r) {
    ZorFFYTNRecordHead head;
    if (!file.SeekRecord(r) || !file.ReadL(&head, sizeof(head))) return 0;
    if ((int)head.item != item) continue;
    const int64_t at = file.Tell();
    // The arrays follow one another with 8 bytes per antenna: kind 3 with N = 10 starts 240 bytes
    // after the record head.
    if (!file.Seek(at + (int64_t)kind * 8 * N) || (N && !file.ReadL(v.data(), 8 * (int64_t)N))) return 0;
    if (kind > 1 && (!file.Seek(at) || (N && !file.ReadL(g.data(), 8 * (int64_t)N)))) return 0;
    for (int j = 0; j < N; ++j) {
      std::complex<float> x = v[(size_t)j];
      if (std::isnan(x.real()) || std::isnan(x.imag())) continue;
      if (kind > 1) {
        // The phase becomes Im(v / g) of the full gain g, the modulus stays.
        const std::complex<double> ref = g[(size_t)j], d = x;
        // With g = 2 and v = 2 + 0.1i the new phase is 0.1 / 2 = 0.05. A zero g yields NaN, which
        // the test below drops.
        const double phi = std::atan2(ref.imag(), ref.real());
        const double a = (std::cos(phi) * d.imag() - std::sin(phi) * d.real()) / std::abs(ref);
        const double m = std::abs(d);
        x = {(float)(m * std::cos(a)), (float)(m * std::sin(a))};
        if (std::isnan(x.real()) || std::isnan(x.imag())) continue;
      }
      // The point sits at the middle of the record's time span.
      lists[(size_t)j].push_back({x.real(), x.imag(), (head.start + head.end) / 2});
    }
  }
  return 1;
}

A2DAxisMulti* ZorFFYTNMakeAxis(const ZorFFYTNHeader& h, const std::vector<ZorFFYTNPoints>& lists, int value) {
  auto* axis = new A2DAxisMulti(1, 1, nullptr, 5);
  axis->setNameOX("Time ~[s]");
  axis->setNameOY(value == 1 ? "Phases ~[Rad]" : "Amplitude");
  for (int j = 0; j < h.count && j < (int)lists.size(); ++j) {
    if (lists[(size_t)j].empty()) continue;
    CString name = h.names[j], title;
    name.TrimRight();
    title.Format("  %s  (#%d)", name.GetString(), (int)h.numbers[j]);
    new AYTNGraph(axis, &lists[(size_t)j], value, title, 1);
  }
  return axis;
}
