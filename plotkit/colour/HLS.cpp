/*
 * Converts colours between packed RGB and packed hue, lightness and saturation, and shades them by
 * going there and back with the hue and lightness bytes shifted in between. Packing a byte cuts
 * off its fraction, so a round trip can darken a colour slightly even with both percentages 0:
 * pure red has lightness 127.5, kept as 127, and comes back below 255.
 */
#include "colour/HLS.h"

namespace {

// One channel as a function of hue: it climbs from m1 to m2 over 0-60 degrees, holds until 180,
// falls back by 240 and then rests at m1. Callers pass a hue at most 120 degrees outside 0-360, so
// a single wrap is enough.
float hlsValue(float m1, float m2, float h) {
  if (h > 360.0f) h -= 360.0f;
  else if (h < 0.0f) h += 360.0f;
  if (h < 60.0f) return m1 + (m2 - m1) * h / 60.0f;
  if (h < 180.0f) return m2;
  if (h < 240.0f) return m1 + (m2 - m1) * (240.0f - h) / 60.0f;
  return m1;
}

DWORD toByte(float v) { return (DWORD)(int)v & 0xFF; }

// Moves value by a share of its distance to 255, or to 0 when percent is negative: 100 with 50
// gives 100 + 155 * 50 / 100 = 177, with -50 it gives 50.
int shift(int value, int percent) {
  if (percent >= 1) return (value + (255 - value) * percent / 100) & 0xFF;
  if (percent < 0) return (value * (100 + percent) / 100) & 0xFF;
  return value;
}

}  // namespace

DWORD RGB_HLS(DWORD rgb) {
  int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  float sum = (float)(mx + mn);
  float l = sum / 510.0f;
  float h = 0.0f, s = 0.0f;
  if (mx != mn) {
    float d = (float)(mx - mn);
    s = l <= 0.5f ? d / sum : d / (510.0f - sum);
    float rc = (float)(mx - r) / d, gc = (float)(mx - g) / d, bc = (float)(mx - b) / d;
    // The largest channel picks the sector. Red uses 6 rather than 0 to keep the hue from going
    // negative. On a tie the later test wins: yellow gets 420 from red, then 60 from green, which
    // is the same angle.
    if (r == mx) h = (bc + 6.0f - gc) * 60.0f;
    if (g == mx) h = (rc + 2.0f - bc) * 60.0f;
    if (b == mx) h = (gc + 4.0f - rc) * 60.0f;
    if (h > 360.0f) h -= 360.0f;
  }
  return toByte(h * 255.0f / 360.0f) | toByte(l * 255.0f) << 8 | toByte(s * 255.0f) << 16;
}

DWORD HLS_RGB(DWORD hls) {
  DWORD hue = hls & 0xFF, light = (hls >> 8) & 0xFF, sat = (hls >> 16) & 0xFF;
  if (sat == 0) return light | light << 8 | light << 16;
  float h = (float)hue * 360.0f / 255.0f;
  float l = (float)light / 255.0f;
  float s = (float)sat / 255.0f;
  float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  float m1 = 2.0f * l - m2;
  DWORD red = toByte(hlsValue(m1, m2, h + 120.0f) * 255.0f);
  DWORD green = toByte(hlsValue(m1, m2, h) * 255.0f);
  DWORD blue = toByte(hlsValue(m1, m2, h - 120.0f) * 255.0f);
  return red | green << 8 | blue << 16;
}

DWORD HLS_TRANSFORM(DWORD rgb, int lightnessPercent, int huePercent) {
  DWORD hls = RGB_HLS(rgb);
  int h = shift((int)(hls & 0xFF), huePercent);
  int l = shift((int)((hls >> 8) & 0xFF), lightnessPercent);
  return HLS_RGB((DWORD)h | (DWORD)l << 8 | (hls & 0xFF0000));
}
