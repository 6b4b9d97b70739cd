/*
 * Computes moments, tests them for normality, fills histograms and intersects lines.
 * IsGaussDistribution takes the caller's mean and variance as inputs, derives the central moments
 * about that mean and passes them to NormalityTest. The functions keep no state between calls.
 */
#include "numerics/AStatistics.h"

#include <cmath>
#include <cstdint>

void meanAndVariance(const double* x, int n, double* mean, double* variance) {
  double m = 0, v = 0;
  if (n >= 1 && x) {
    double s = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
      s += x[i];
      s2 += x[i] * x[i];
    }
    m = s / n;
    // For 1, 2, 3 the sums are 6 and 14, giving (14 - 36 / 3) / 3 = 0.667.
    v = (s2 - s * s / n) / n;
  }
  if (mean) *mean = m;
  if (variance) *variance = v;
}

double CentralMoment3(const double* x, int n, const double& mean) {
  if (!x || n < 1) return 0;
  double m3 = 0;
  for (int i = 0; i < n; ++i) {
    double d = x[i] - mean;
    m3 += d * d * d;
  }
  return m3 / n;
}

double CentralMoment4(const double* x, int n, const double& mean) {
  if (!x || n < 1) return 0;
  double m4 = 0;
  for (int i = 0; i < n; ++i) {
    double d = x[i] - mean, d2 = d * d;
    m4 += d2 * d2;
  }
  return m4 / n;
}

// Skewness and excess kurtosis are each accepted within two standard errors: at one, as the
// classic form had it, about half of all truly normal samples were called non-normal.
static const double kNormalityErrors = 2.0;

int NormalityTest(const double& m2, const double& m3, const double& m4, int n) {
  // The formulas below divide by N - 2 and N - 3, so smaller samples must stop here.
  if (n < 4 || !(m2 > 0)) return 0;
  double N = n;
  // Goes back from the divisor n to n - 1, the reverse of the scaling in IsGaussDistribution.
  double s2 = m2 / (1 - 1 / N);
  double s = std::sqrt(s2);
  double G1 = std::fabs(m3 / ((1 - 2 / N) * (1 - 1 / N)) / (s2 * s));
  if (!(G1 <= kNormalityErrors * std::sqrt(6 * N * (N - 1) / ((N + 1) * (N - 2) * (N + 3))))) return 0;
  double G2 = (m4 / ((1 - 2 / (N + 1)) * (1 - 2 / N) * (1 - 3 / N)) - 3 * m2 * m2 / ((1 - 3 / N) * (1 - 2 / N))) /
              (s2 * s2);
  return std::fabs(G2) <= kNormalityErrors * std::sqrt(24 * N * (N - 1) * (N - 1) / ((N - 3) * (N - 2) * (N + 3) * (N + 5))) ? 1 : 0;
}

int IsGaussDistribution(const double* x, int n, double* mean, double* variance) {
  if (!x || !mean || !variance || n < 4 || !(*variance > 0)) return 0;
  // Rescales a variance with divisor n - 1 to divisor n: for n = 5, 2.5 becomes 2.
  double m2 = (1 - 1.0 / n) * *variance;
  return NormalityTest(m2, CentralMoment3(x, n, *mean), CentralMoment4(x, n, *mean), n);
}

void histogram(const double* x, int n, const double range[2], double* bins, int nbins) {
  if (!bins || nbins < 1) return;
  for (int k = 0; k < nbins; ++k) bins[k] = 0;
  if (!x || !range || n < 1) return;
  double low = range[0], high = range[1];
  if (!(high != low) || !std::isfinite(high - low)) return;
  // Skipped NaN values still count in n, so the bins then sum to less than 1.
  double step = 1.0 / n;
  for (int i = 0; i < n; ++i) {
    double t = (x[i] - low) * nbins / (high - low);
    if (std::isnan(t)) continue;
    // Clamping comes before the cast, because converting a double outside the int range is
    // undefined; infinite values land in the end bins this way.
    int k = t >= nbins ? nbins - 1 : t < 0 ? 0 : (int)t;
    bins[k] += step;
  }
}

int linesIntersection(const POINT& a1, const POINT& a2, const POINT& b1, const POINT& b2, POINT* result) {
  // Widening before the subtraction matters, as the difference of two 32-bit coordinates may need
  // 33 bits.
  int64_t d1x = (int64_t)a2.x - a1.x, d1y = (int64_t)a2.y - a1.y;
  int64_t d2x = (int64_t)b2.x - b1.x, d2y = (int64_t)b2.y - b1.y;
  int64_t det = d1x * d2y - d2x * d1y;
  if (det == 0) return 0;
  double c1 = (double)a1.y * d1x - (double)a1.x * d1y;
  double c2 = (double)b1.y * d2x - (double)b1.x * d2y;
  // Cramer's rule: the lines (0,0)-(4,4) and (0,4)-(4,0) give det = -32, c1 = 0 and c2 = 16, so x
  // = -64 / -32 = 2. Fractions are cut toward zero.
  double x = std::trunc((c1 * d2x - d1x * c2) / det);
  double y = std::trunc((d2y * c1 - d1y * c2) / det);
  // Checked before the casts to LONG; on failure *result is left as it was.
  if (!(std::fabs(x) <= 2147483647.0) || !(std::fabs(y) <= 2147483647.0)) return 0;
  if (result) {
    result->x = (LONG)x;
    result->y = (LONG)y;
  }
  return 1;
}
