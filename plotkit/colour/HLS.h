// Packed hue-lightness-saturation colours (hue, lightness and saturation bytes in bits 0-7, 8-15, 16-23; hue
// 0-255 for 0-360 degrees) and the shading of colours through them. Single-precision arithmetic, truncating.
#pragma once
#include <platcore/wintypes.h>

DWORD RGB_HLS(DWORD rgb);
DWORD HLS_RGB(DWORD hls);
// rgb with its lightness moved lightnessPercent towards white (positive) or black (negative), and its hue byte
// moved huePercent the same way; saturation kept.
DWORD HLS_TRANSFORM(DWORD rgb, int lightnessPercent, int huePercent);
