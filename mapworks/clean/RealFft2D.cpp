/*
 * Transforms the rows first, from real values to a half spectrum, then the columns of that half
 * spectrum in place; the inverse runs the two passes in the opposite order.
 */
#include "clean/RealFft2D.h"

#include <climits>

bool RealFft2D::Init(uint64_t r, uint64_t c) {
  Release();
  if (r == 0 || c == 0 || r > INT_MAX || c > INT_MAX) return false;
  // Only C / 2 + 1 columns are kept: 6 columns give H = 4.
  const int R = (int)r, C = (int)c, H = C / 2 + 1;
  if (!rowPass_.Init(C, R, 1, C, 1, H) || !colPass_.Init(R, H, H, 1)) {
    Release();
    return false;
  }
  rows = r;
  cols = c;
  ready = true;
  return true;
}

void RealFft2D::Release() {
  rowPass_.Free();
  colPass_.Free();
  rows = cols = 0;
  ready = false;
}

bool RealFft2D::Forward(const float* in, std::complex<float>* out) const {
  if (!ready || !in || !out) return false;
  return rowPass_.Forward(in, out) && colPass_.Transform(plat::sig::kForward, out, out);
}

bool RealFft2D::Backward(std::complex<float>* in, float* out) const {
  if (!ready || !in || !out) return false;
  return colPass_.Transform(plat::sig::kBackward, in, in) && rowPass_.Backward(in, out);
}
