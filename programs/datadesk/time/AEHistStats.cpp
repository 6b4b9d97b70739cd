/*
 * Turns one panel's points into a sample, the sample into a record of histogram, mean, dispersion
 * and normality verdict, and the record into a bar graph. StatisticsSample comes first because
 * FillHistStats needs both its values and their range, which sets the histogram limits. The filled
 * record then passes to AEHistGraph, which owns it and builds its header text from it.
 */
#include "AEHistStats.h"

#include <cmath>

#include "AETimePoints.h"
#include "axes/ABAxis.h"
#include "foundation/Convert.h"
#include "numerics/AAproximation.h"
#include "numerics/AStatistics.h"

CString StatPartName(int part) {
  switch (part) {
    case kPartRe: case kPartReIm: return "Re. part";
    case kPartIm: case -kPartReIm: return "Im. part";
    case kPartAmplitude: case kPartAmpPhase: return "Amplitude";
    case kPartPhase: case -kPartAmpPhase: return "Phase";
    case kPartWeight: return "Weight";
    default: return CString();
  }
}

double StatValue(const AEBFXYRec& p, int part) {
  const double re = p.re, im = p.im;
  switch (part) {
    case kPartIm: case -kPartReIm: return im;
    case kPartAmplitude: case kPartAmpPhase: return std::hypot(re, im);
    case kPartPhase: case -kPartAmpPhase: return std::atan2(im, re);
    default: return re;
  }
}

void StatisticsSample(const AEBFXYRec* points, int n, int part, ABAproximation* approx, std::vector<double>& values,
                      double& min, double& max) {
  values.clear();
  for (int k = 0; k < n; ++k) {
    const AEBFXYRec p = points[k];
    // A flagged point still counts while its unflagging is pending.
    if ((p.flags & kPointFlagged) && !(p.flags & kUnflagAllPending)) continue;
    double v = StatValue(p, part);
    if (approx) v -= approx->GetValue((float)p.time);
    values.push_back(v);
  }
  // With no usable value these limits stay inverted, min above max; the size check in
  // FillHistStats keeps such a range from reaching histogram.
  min = 1e38;
  max = -1e38;
  for (double v : values) {
    if (v < min) min = v;
    if (v > max) max = v;
  }
}

int FillHistStats(const std::vector<double>& values, double min, double max, AEHistStats& s) {
  const int n = (int)values.size();
  if (n < kMinStatValues) return 0;
  const double range[2] = {min, max};
  histogram(values.data(), n, range, s.histogram, AEHistStats::kBins);
  meanAndVariance(values.data(), n, &s.mean, &s.dispersion);
  // The test gets copies, so whatever it does through the pointers leaves the record's mean and
  // dispersion alone.
  double mean = s.mean, dispersion = s.dispersion;
  s.gaussian = IsGaussDistribution(values.data(), n, &mean, &dispersion);
  return 1;
}

AEHistGraph::AEHistGraph(ABAxis* a, AEHistStats* stats, double min, double max)
    : AStatHistGraph(a, 0), m_stats(stats), m_bars(AEHistStats::kBins) {
  for (int i = 0; i < AEHistStats::kBins; ++i) m_bars(i) = stats->histogram[i];
  TMnMx r(min, max);
  SetParameters(&m_bars, r, stats->mean, stats->dispersion, kBarColor, a ? a->workColor(7) : 0);
  gaussian = stats->gaussian;
}

// The record must come from new and have no other owner.
AEHistGraph::~AEHistGraph() { delete m_stats; }

CString AEHistGraph::getHeaderText(int line) {
  if (line != 0) return CString();
  return m_stats->partName + ", " + m_stats->curveName + "\nMean = " + nValToStr(m_stats->mean, 3) +
         ",  Disp = " + nValToStr(m_stats->dispersion, 3) + "\nDistribution is " +
         (m_stats->gaussian ? "" : " not ") + "Gaussian";
}
