// Small helpers for drawing tests: a white surface with a context on it, pixel counting, a noisy background.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platgui/drawing.h"

namespace gditest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white surface of w x h pixels and a context drawing on it.
class DrawTest : public ::testing::Test {
protected:
  explicit DrawTest(int w = 64, int h = 48) : surface(w, h) { dc.Attach(surface.CreateDC()); }
  COLORREF At(int x, int y) const { return surface.GetPixel(x, y); }
  // Pixels of colour c inside r (whole surface when r is null).
  int Count(COLORREF c, const RECT* r = nullptr) const {
    CSize sz = surface.GetSize();
    RECT all{0, 0, sz.cx, sz.cy};
    const RECT& q = r ? *r : all;
    int n = 0;
    for (int y = q.top; y < q.bottom; ++y)
      for (int x = q.left; x < q.right; ++x) n += At(x, y) == c;
    return n;
  }
  int CountNot(COLORREF c) const {
    CSize sz = surface.GetSize();
    return sz.cx * sz.cy - Count(c);
  }
  // Every pixel outside r is still c.
  bool OnlyInside(const RECT& r, COLORREF c = kWhite) const {
    CSize sz = surface.GetSize();
    for (int y = 0; y < sz.cy; ++y)
      for (int x = 0; x < sz.cx; ++x)
        if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && At(x, y) != c) return false;
    return true;
  }
  void Noise(unsigned seed = 7) {
    std::mt19937 rng(seed);
    CSize sz = surface.GetSize();
    for (int y = 0; y < sz.cy; ++y)
      for (int x = 0; x < sz.cx; ++x) dc.SetPixelV(x, y, RGB(rng() & 255, rng() & 255, rng() & 255));
  }

  plat::Surface surface;
  CDC dc;
};

// A fresh folder under the temporary folder, removed with its contents.
class TempFolder {
public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "platgui-test-XXXXXX").string();
    char* d = mkdtemp(tmpl.data());
    dir_ = d ? d : tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
  std::string dir_;
};

inline std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::string& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

}  // namespace gditest
