#include "axes/AStatHistGraph.h"

#include <cmath>

#include <foundation/Convert.h>
#include <numerics/AStatistics.h>
#include <platgui/drawing.h>

#include "axes/ABAxis.h"
#include "colour/ADIBase.h"

namespace {

// The bitmap index of a colour: a palette-index colour's own index, else the nearest entry of the axis palette.
short indexIn(ABAxis& axis, DWORD c) {
  if ((c >> 24) == 1) return (short)(c & 0xFFFF);
  HPALETTE* p = axis.getPalette();
  return p && *p ? (short)GetNearestPaletteIndex(*p, c) : (short)0;
}

// The normality test on values grouped into n equal bins over r, bar i counting the values at its centre: the
// moments about mean with Sheppard's corrections for the grouping. 0 when the bars are no counts of at least 4.
int groupedTest(const AArray<double>& bars, const TMnMx& r, double mean) {
  const int n = bars.count();
  if (n < 1 || !(r.max > r.min) || !std::isfinite(r.max - r.min)) return 0;
  double total = 0;
  for (int i = 0; i < n; ++i) {
    const double h = bars(i);
    if (!(h >= 0) || h != std::floor(h) || !std::isfinite(h)) return 0;
    total += h;
  }
  if (total < 4) return 0;
  const double w = (r.max - r.min) / n;
  double m2 = 0, m3 = 0, m4 = 0;
  for (int i = 0; i < n; ++i) {
    const double d = r.min + (i + 0.5) * w - mean, d2 = d * d;
    m2 += bars(i) * d2;
    m3 += bars(i) * d2 * d;
    m4 += bars(i) * d2 * d2;
  }
  m2 /= total;
  m3 /= total;
  m4 /= total;
  const double c2 = m2 - w * w / 12, c4 = m4 - m2 * w * w / 2 + 7 * w * w * w * w / 240;
  const int count = total > 2e9 ? 2000000000 : (int)total;
  return NormalityTest((1 - 1.0 / count) * c2, m3, c4, count);
}

}  // namespace

AStatHistGraph::AStatHistGraph(ABAxis* a, int childFlag) : AGraph(a, childFlag) {}

void AStatHistGraph::SetParameters(AArray<double>* d, TMnMx& r, double m, double v, DWORD bars, DWORD curve,
                                   const double* sample, int count) {
  data = d;
  range = r;
  mean = m;
  variance = v;
  barColor = bars;
  curveColor = curve;
  // the bar heights are no sample: the test needs the sample's moments
  if (sample) gaussian = IsGaussDistribution(sample, count, &m, &v);
  else gaussian = d ? groupedTest(*d, r, m) : 0;
}

CString AStatHistGraph::getHeaderText(int line) {
  if (line != 0) return CString();
  return "Mean = " + nValToStr(mean, 3) + ", RMS = " + nValToStr(std::sqrt(variance > 0 ? variance : 0), 3) +
         ", Distribution is " + (gaussian ? "" : " not ") + "Gaussian";
}

void AStatHistGraph::getMinMax(TMinMax& r) {
  r.x = range;
  r.y.init();
  if (data)
    for (int i = 0; i < data->count(); ++i)
      if (std::isfinite((*data)(i))) r.y.check((*data)(i));
  r.z.init();
}

void AStatHistGraph::draw(CDC& dc, CRect&, TMinMax& view) {
  if (!axis) return;
  ADIBase* dib = axis->dib();
  const int n = data ? data->count() : 0;
  if (n > 0 && range.max > range.min && std::isfinite(range.max - range.min)) {
    const double w = (range.max - range.min) / n;
    const int baseline = axis->RPYtoGPY(axis->getMinMax().y.min);
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CBrush brush(barColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    const short fill = dib ? indexIn(*axis, barColor) : 0, outline = dib ? indexIn(*axis, RGB(0, 0, 0)) : 0;
    const int dibColor = dib ? dib->GetColor() : 0;
    int left = axis->RPXtoGPX(range.min);
    for (int i = 0; i < n; ++i) {
      const int right = axis->RPXtoGPX(range.min + (i + 1) * w);
      const double h = (*data)(i);
      if (std::isfinite(h)) {
        CRect r(left, axis->RPYtoGPY(h), right, baseline);
        r.NormalizeRect();
        if (dib) {
          // In the bitmap as the context would draw it: right and bottom edges left out.
          CRect in(r.left, r.top, r.right - 1, r.bottom - 1);
          if (in.right >= in.left && in.bottom >= in.top) {
            dib->FillRect(in, fill);
            dib->SetColor(outline);
            dib->Rectangle(in);
          }
        } else {
          dc.Rectangle(&r);
        }
      }
      left = right;
    }
    if (dib) dib->SetColor(dibColor);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }

  // The Gaussian, its peak at the top of the shown range; nothing to draw without a spread.
  if (!(variance > 0) || !std::isfinite(variance) || !std::isfinite(range.max - range.min)) return;
  axis->setColor(dib && (curveColor >> 24) != 1 ? PALETTEINDEX(indexIn(*axis, curveColor)) : curveColor);
  const int oldWidth = axis->getLineWidth();
  axis->setLineWidth((int)std::lround(axis->getFHeight() / 8.0));
  int px = 0, py = 0;
  for (int k = 0; k <= 64; ++k) {
    const double x = range.min + (range.max - range.min) * k / 64;
    double e = -0.5 * (x - mean) * (x - mean) / variance;
    if (e < -600) e = -600;
    const int gx = axis->RPXtoGPX(x), gy = axis->RPYtoGPY(view.y.max * std::exp(e));
    if (k > 0) axis->line(px, py, gx, gy);
    px = gx;
    py = gy;
  }
  axis->setLineWidth(oldWidth);
}
