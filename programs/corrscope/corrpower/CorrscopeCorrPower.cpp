/*
 * Turns one visibility record into the numbers and the label of a curve. ChannelValues extracts
 * the channels of one IF with flagged ones as zero, the form CorrelationWindow expects when the
 * delay domain is wanted. VisValue reduces a complex point to the drawn number, and VisLabelOf
 * uses it too, so label and curve agree. The functions keep no state between calls.
 */
#include "corrpower/CorrscopeCorrPower.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <platsig/dft.h>
#include <zid/AUVXVisibility.h>

namespace corrscope {

namespace {

CString format(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return CString(buf);
}

}  // namespace

std::vector<std::complex<float>> ChannelValues(AUVXVisibility& vis, int IF, int stokesIndex) {
  std::vector<std::complex<float>> out((size_t)std::max(0, vis.channels()));
  for (int c = 0; c < vis.channels(); ++c) {
    const AUVXComplex& v = vis(c, IF, stokesIndex);
    if (v.weight > 0) out[(size_t)c] = {v.re, v.im};
  }
  return out;
}

std::vector<std::complex<float>> CorrelationWindow(const std::vector<std::complex<float>>& values, int scale) {
  const int channels = (int)values.size();
  if (channels < 1 || scale < 1) return {};
  const int n = channels * scale;
  std::vector<std::complex<float>> v((size_t)n);
  for (int k = 0; k < channels; ++k) v[(size_t)k] = values[(size_t)k];
  plat::sig::Dft1D<float> dft;
  if (!dft.Init(n) || !dft.Backward(v.data())) return {};
  std::vector<std::complex<float>> centred((size_t)n);
  // With 4 channels and scale 2, n is 8 and lag 0 moves from index 0 to 4. The window then starts
  // at 4 * 1 / 2 = 2 and puts lag 0 at output index 2.
  for (int k = 0; k < n; ++k) centred[(size_t)((k + n / 2) % n)] = v[(size_t)k];
  std::vector<std::complex<float>> out((size_t)channels);
  const int first = channels * (scale - 1) / 2;
  // Dividing by the channel count and not by n keeps the peak height independent of the zero
  // padding.
  for (int k = 0; k < channels; ++k) out[(size_t)k] = centred[(size_t)(k + first)] / (float)channels;
  return out;
}

double VisValue(const std::complex<float>& v, int kind) {
  switch (kind) {
    case 0: return v.real();
    case 1: return v.imag();
    case 2: return std::abs(v);
    default: return std::atan2(v.imag(), v.real()) * 180 / M_PI;
  }
}

VisLabel VisLabelOf(const std::vector<std::complex<float>>& points, double start, double step, double xMin,
                    double xMax, int kind, int funcType) {
  VisLabel l;
  const int count = (int)points.size();
  if (count < 1) return l;
  // Points at 0, 1, 2 and so on with limits 2.5 to 5.5 give first 2 and last 6.
  int first = 0, last = count - 1;
  for (int i = 0; i < count; ++i)
    if (start + i * step < xMin) first = i;
  for (int i = count - 1; i >= 0; --i)
    if (start + i * step > xMax) last = i;
  if (last < first) last = first;
  double sum = 0, sum2 = 0;
  for (int i = first; i <= last; ++i) {
    const double v = VisValue(points[(size_t)i], kind);
    ++l.n, sum += v, sum2 += v * v;
    // The strict comparison keeps the first of equal maxima, and the index test lets an
    // all-negative curve have a maximum.
    if (l.index < 0 || v > l.max) l.max = v, l.index = i;
  }
  l.x = start + l.index * step;
  l.phase = VisValue(points[(size_t)l.index], 3);
  l.text = "Max. = " + format("%.4g", l.max);
  if (kind == 2) l.text += " (" + format("%.4g", l.phase) + ")";
  const bool corr = funcType == 1;
  l.text += ", pos = " + format("%.12g", corr ? l.x * 1e6 : l.x * 1e-6) + (corr ? " [\xC2\xB5s]" : " [MHz]");
  CString idx;
  idx.Format(" (%d)", l.index);
  l.text += idx;
  if (kind != 3 && l.n >= 3) {
    // The variance of the points without the peak. Values 1, 2, 9 give (86 - 81 - 9 / 2) / 1 = 0.5
    // and an SNR of 9 / 0.707 = 12.7.
    const double spread = (sum2 - l.max * l.max - (sum - l.max) * (sum - l.max) / (l.n - 1)) / (l.n - 2);
    if (spread > 0) {
      l.hasSnr = true;
      l.snr = l.max / std::sqrt(spread);
      l.text += ", SNR = " + format("%.3g", l.snr);
    }
  }
  return l;
}

}  // namespace corrscope
