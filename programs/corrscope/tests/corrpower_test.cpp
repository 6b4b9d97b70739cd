// The correlation view's computing side: the central window of the padded inverse transform, a flagged
// channel as a zero, the peak at the injected delay within one lag, and the label's SNR against its formula.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include <zid/AUVXVisibility.h>

#include "corrpower/CorrscopeCorrPower.h"

namespace corrpower_test {

using namespace corrscope;
using cf = std::complex<float>;

namespace {

constexpr int kChannels = 64;
constexpr double kWidth = 1e6, kF0 = 5e9;

// V_c = exp(-2 pi i tau f_c) with a little structure off the peak.
std::vector<cf> delayed(double tau) {
  std::vector<cf> v(kChannels);
  for (int c = 0; c < kChannels; ++c) {
    const double f = kF0 + c * kWidth;
    v[(size_t)c] = cf(std::polar(1.0, -2 * M_PI * tau * f) + std::complex<double>(0.05 * std::sin(1.7 * c), 0.03 * c / kChannels));
  }
  return v;
}

}  // namespace

// Scale 16 on 64 channels: a transform of 1024 points of which the window holds points 480..543, lag 0 at
// index 32; compared with the sum itself.
TEST(CorrSpec, WindowOfThePaddedTransform) {
  const std::vector<cf> v = delayed(13e-9);
  const int s = 16, n = kChannels * s;
  const std::vector<cf> w = CorrelationWindow(v, s);
  ASSERT_EQ(w.size(), (size_t)kChannels);
  for (int j = 0; j < kChannels; ++j) {
    // centred point 480 + j is lag 480 + j - 512
    const int lag = 480 + j - n / 2;
    std::complex<double> sum = 0;
    for (int c = 0; c < kChannels; ++c) sum += std::complex<double>(v[(size_t)c]) * std::polar(1.0, 2 * M_PI * c * lag / n);
    sum /= kChannels;
    EXPECT_NEAR(w[(size_t)j].real(), sum.real(), 1e-5) << j;
    EXPECT_NEAR(w[(size_t)j].imag(), sum.imag(), 1e-5) << j;
  }
  // scale 1: the plain transform, centred
  EXPECT_EQ(CorrelationWindow(v, 1).size(), (size_t)kChannels);
  EXPECT_TRUE(CorrelationWindow({}, 4).empty());
}

// A channel of weight 0 or less reads 0 + 0i.
TEST(CorrSpec, FlaggedChannelIsZero) {
  AUVXVisibility vis(2, 4, 2);
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 2; ++k) vis(c, i, k) = AUVXComplex(1 + c, 2, c == 2 ? 0.f : c == 3 ? -1.f : 1.f);
  const std::vector<cf> v = ChannelValues(vis, 1, 1);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], cf(1, 2));
  EXPECT_EQ(v[1], cf(2, 2));
  EXPECT_EQ(v[2], cf(0, 0));
  EXPECT_EQ(v[3], cf(0, 0));
}

// The amplitude's peak sits at the injected delay within one lag 1 / (s x 64 x width); "pos = " gives it in
// microseconds; the SNR printed is the formula over the plotted points; kind 2 shows the phase of the
// maximum, kind 3 no SNR, and fewer than three points no SNR either.
TEST(CorrSpec, PeakPositionAndLabel) {
  const double tau = 20e-9;
  for (int s : {4, 16}) {
    SCOPED_TRACE(s);
    const std::vector<cf> w = CorrelationWindow(delayed(tau), s);
    const double step = 1 / (s * kWidth * kChannels), start = -kChannels / 2 * step;
    const VisLabel l = VisLabelOf(w, start, step, -1, 1, 2, 1);
    const std::string text = (const char*)l.text;
    double pos = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + text.find(", pos = ") + 8, "%lf", &pos), 1) << text;
    EXPECT_NEAR(pos, tau * 1e6, step * 1e6) << text;
    EXPECT_NE(text.find(" [\xC2\xB5s] ("), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Max. = ", 0), 0u);
    // the phase of the maximum after the maximum
    char phase[32];
    std::snprintf(phase, sizeof phase, " (%.4g)", VisValue(w[(size_t)l.index], 3));
    EXPECT_NE(text.find(phase), std::string::npos) << text;
    // SNR recomputed from the plotted amplitudes
    double sum = 0, sum2 = 0, mx = -1;
    for (const cf& v : w) {
      const double a = std::abs(v);
      sum += a, sum2 += a * a, mx = std::max(mx, a);
    }
    const double n = kChannels;
    const double snr = mx / std::sqrt((sum2 - mx * mx - (sum - mx) * (sum - mx) / (n - 1)) / (n - 2));
    ASSERT_TRUE(l.hasSnr);
    EXPECT_NEAR(l.snr, snr, 1e-9 * snr);
    char printed[32];
    std::snprintf(printed, sizeof printed, ", SNR = %.3g", snr);
    EXPECT_NE(text.find(printed), std::string::npos) << text;
  }
  const std::vector<cf> w = CorrelationWindow(delayed(tau), 4);
  EXPECT_EQ(std::string((const char*)VisLabelOf(w, 0, 1, 0, 63, 3, 1).text).find("SNR"), std::string::npos);
  EXPECT_FALSE(VisLabelOf(w, 0, 1, 0, 63, 3, 1).hasSnr);
  // a view of two points: no SNR
  const VisLabel two = VisLabelOf({cf(1, 0), cf(3, 0)}, 0, 1e6, -1, 1e7, 0, 0);
  EXPECT_EQ(two.n, 2);
  EXPECT_FALSE(two.hasSnr);
  EXPECT_EQ(std::string((const char*)two.text), "Max. = 3, pos = 1 [MHz] (1)");
}

// The drawn points run from the last one before the visible range to the first one beyond it.
TEST(CorrSpec, DrawnPointsAroundTheVisibleRange) {
  std::vector<cf> p;
  for (int i = 0; i < 10; ++i) p.push_back(cf((float)(i == 8 ? 50 : i), 0));
  const VisLabel l = VisLabelOf(p, 0, 1, 2.5, 5.5, 0, 0);  // points 2..6 drawn
  EXPECT_EQ(l.n, 5);
  EXPECT_EQ(l.index, 6);
  EXPECT_EQ(l.max, 6);
}

}  // namespace corrpower_test
