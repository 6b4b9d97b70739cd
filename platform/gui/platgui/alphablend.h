// Blending one context's pixels over another's with a constant opacity, and optionally the source's own alpha.
// The layer's bitmaps and surfaces are opaque, so a source's own alpha is 255 wherever it has pixels.
//
//   BLENDFUNCTION b{AC_SRC_OVER, 0, 96, 0};
//   AlphaBlend(dst, 0, 0, cx, cy, src, 0, 0, cx, cy, b);
#pragma once
#include "platgui/winapi.h"

#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

// dst = src * a + dst * (1 - a) per channel, a = SourceConstantAlpha / 255 (times the source's alpha with
// AC_SRC_ALPHA); the source rectangle is stretched over the destination's.
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION blend);
