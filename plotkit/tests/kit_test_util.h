// Helpers of the drawing kit tests: temporary folders, files, a surface with a context on it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include <platgui/drawing.h>

#include "../../basecore/tests/test_util.h"

namespace kittest {

using ::TempDir;
using ::readAll;
using ::writeAll;

inline std::string fixture(const std::string& rel) { return std::string(SUITE_TESTDATA) + "/" + rel; }

// A white surface and a context drawing on it.
struct Canvas {
  explicit Canvas(int w = 64, int h = 48) : surface(w, h) { dc.Attach(surface.CreateDC()); }
  COLORREF At(int x, int y) const { return surface.GetPixel(x, y); }
  plat::Surface surface;
  CDC dc;
};

}  // namespace kittest
