// A window's pixels: an ARGB32 image of the client size behind a lock. Device contexts made on it draw from any
// thread; the window copies it to the screen in its paint event and tests capture it.
#pragma once
#include <functional>
#include <memory>

#include "platcore/geometry.h"
#include "platgui/gditypes.h"

namespace plat {
namespace gdi {
struct SurfaceImpl;
}

class Surface {
public:
  explicit Surface(int cx = 0, int cy = 0, COLORREF fill = RGB(255, 255, 255));
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // New size; the pixels at the top left are kept and new ones take the fill colour.
  void Resize(int cx, int cy, COLORREF fill = RGB(255, 255, 255));
  CSize GetSize() const;
  void Fill(COLORREF c);
  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside
  // FNV-1a over the red, green and blue bytes of the whole surface or of a rectangle (clipped to it).
  unsigned long long Hash() const;
  unsigned long long Hash(const RECT& r) const;

  // A device context on the surface, origin at the top left; clip (device pixels) limits it as a paint
  // context's update rectangle does. The context keeps the pixels alive after the surface object is gone.
  // Delete it with DeleteDC.
  HDC CreateDC(const RECT* clip = nullptr) const;

  // Called after each drawing call with the rectangle it changed, on the drawing thread, outside the lock.
  void SetChangeHandler(std::function<void(const RECT&)> fn);

  const std::shared_ptr<gdi::SurfaceImpl>& impl() const { return p_; }

private:
  std::shared_ptr<gdi::SurfaceImpl> p_;
};
}  // namespace plat
