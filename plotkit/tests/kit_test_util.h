// Helpers of the drawing kit tests: temporary folders, files, a surface with a context on it.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <platgui/drawing.h>

namespace kittest {

class TempDir {
public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plotkit-test-XXXXXX").string();
    char* d = mkdtemp(tmpl.data());
    dir_ = d ? d : tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

private:
  std::string dir_;
};

inline std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeAll(const std::string& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

inline std::string fixture(const std::string& rel) { return std::string(SUITE_TESTDATA) + "/" + rel; }

// A white surface and a context drawing on it.
struct Canvas {
  explicit Canvas(int w = 64, int h = 48) : surface(w, h) { dc.Attach(surface.CreateDC()); }
  COLORREF At(int x, int y) const { return surface.GetPixel(x, y); }
  plat::Surface surface;
  CDC dc;
};

}  // namespace kittest
