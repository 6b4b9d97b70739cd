#include <gtest/gtest.h>

#include "colour/HLS.h"

namespace colour_hls_test {

namespace {

DWORD hls(int h, int l, int s) { return (DWORD)h | (DWORD)l << 8 | (DWORD)s << 16; }

TEST(HLS, ConversionExamplesAreByteExact) {
  EXPECT_EQ(RGB_HLS(0), 0u);
  EXPECT_EQ(RGB_HLS(0xFFFFFF), hls(0, 255, 0));
  EXPECT_EQ(RGB_HLS(RGB(255, 0, 0)), hls(255, 127, 255));  // red folds to 360 degrees, not 0
  EXPECT_EQ(HLS_RGB(hls(255, 127, 255)), RGB(254, 0, 0));
  EXPECT_EQ(HLS_RGB(hls(77, 200, 0)), RGB(200, 200, 200));
  struct {
    COLORREF rgb;
    DWORD hls;
  } cases[] = {
      {RGB(0, 255, 0), hls(85, 127, 255)},    // (2 + 0) x 60 = 120 degrees
      {RGB(0, 0, 255), hls(170, 127, 255)},   // 240 degrees
      {RGB(255, 255, 0), hls(42, 127, 255)},  // red and green at max: green's rule wins, 60 degrees
      {RGB(255, 0, 255), hls(212, 127, 255)}, // blue's rule wins: 300 degrees
      {RGB(128, 128, 128), hls(0, 128, 0)},
      {RGB(192, 64, 64), hls(255, 128, 128)},  // L = 256/510 > 0.5: S = 128 / 254
  };
  for (auto c : cases) EXPECT_EQ(RGB_HLS(c.rgb), c.hls) << std::hex << c.rgb;
}

TEST(HLS, TransformShadesTowardsWhiteAndBlack) {
  EXPECT_EQ(HLS_TRANSFORM(RGB(128, 128, 128), 50, 0), RGB(191, 191, 191));
  EXPECT_EQ(HLS_TRANSFORM(RGB(240, 240, 240), 50, 0), RGB(247, 247, 247));
  EXPECT_EQ(HLS_TRANSFORM(RGB(240, 240, 240), 70, 0), RGB(250, 250, 250));
  const COLORREF colours[] = {RGB(212, 208, 200), RGB(255, 0, 0), RGB(10, 200, 90), RGB(1, 2, 3), RGB(0, 0, 0)};
  for (COLORREF c : colours) {
    EXPECT_EQ(HLS_TRANSFORM(c, 100, 0), RGB(255, 255, 255)) << std::hex << c;
    EXPECT_EQ(HLS_TRANSFORM(c, -100, 0), RGB(0, 0, 0)) << std::hex << c;
    EXPECT_EQ(HLS_TRANSFORM(c, 0, 0), HLS_RGB(RGB_HLS(c))) << std::hex << c;
  }
  EXPECT_EQ(HLS_TRANSFORM(RGB(255, 0, 0), 0, 0), RGB(254, 0, 0));  // the round trip truncates
  // the hue byte moves by the same rule: 170 (blue) halfway to 255 is 212 (magenta's hue)
  EXPECT_EQ(HLS_TRANSFORM(RGB(0, 0, 255), 0, 50), HLS_RGB(hls(212, 127, 255)));
  EXPECT_EQ(HLS_TRANSFORM(RGB(0, 0, 255), 0, -50), HLS_RGB(hls(85, 127, 255)));
}

}  // namespace

}  // namespace colour_hls_test
