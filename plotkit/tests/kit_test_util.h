// Helpers of the drawing kit tests: temporary folders, files, a surface with a context on it.
#pragma once
#include <gtest/gtest.h>

#include <strings.h>

#include <string>

#include <platcore/window.h>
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

// The last visible top-level window of a class (a combo box's dropped list), else null.
inline HWND VisibleTopWindow(const char* className) {
  struct Find {
    const char* cls;
    HWND found;
  } f{className, nullptr};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* f = (Find*)lp;
        char cls[64] = {0};
        GetClassName(h, cls, sizeof cls);
        if (strcasecmp(cls, f->cls) == 0 && IsWindowVisible(h)) f->found = h;
        return TRUE;
      },
      (LPARAM)&f);
  return f.found;
}

}  // namespace kittest
