// Constant-alpha blending between contexts, pixel by pixel through the contexts' own pixel calls.
#include "platgui/alphablend.h"

#include <vector>

#include "platgui/gdi.h"

// Stretches the source over the target rectangle by nearest sample and mixes it in with one
// constant weight. Each target row is first read into a buffer and then written, so writes within
// a row cannot disturb its own samples.
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION blend) {
  if (!dst || !src || w <= 0 || h <= 0 || ws <= 0 || hs <= 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  const unsigned a = blend.SourceConstantAlpha;
  std::vector<COLORREF> row((size_t)w);
  for (int j = 0; j < h; ++j) {
    // Samples at pixel centres: shrinking hs 4 to h 2 reads rows 1 and 3.
    const int sy = ys + (int)(((long long)(2 * j + 1) * hs) / (2LL * h));
    for (int i = 0; i < w; ++i) {
      const int sx = xs + (int)(((long long)(2 * i + 1) * ws) / (2LL * w));
      row[(size_t)i] = ::GetPixel(src, sx, sy);
    }
    for (int i = 0; i < w; ++i) {
      const COLORREF s = row[(size_t)i];
      if (s == CLR_INVALID) continue;  // outside the source
      const COLORREF d = ::GetPixel(dst, x + i, y + j);
      if (d == CLR_INVALID) continue;
      // Adding 127 rounds: 200 over 100 at weight 128 gives 38427 / 255 = 150.
      auto mix = [&](unsigned sc, unsigned dc) { return (BYTE)((sc * a + dc * (255 - a) + 127) / 255); };
      ::SetPixelV(dst, x + i, y + j,
                  RGB(mix(GetRValue(s), GetRValue(d)), mix(GetGValue(s), GetGValue(d)), mix(GetBValue(s), GetBValue(d))));
    }
  }
  return TRUE;
}
