/*
 * Samples beam shapes into matrices centred on (0, 0) and gives their values on the map and UV
 * planes. The sampling methods take their size from the virtual extents and their cells from
 * GetValue, so a shape only has to override those. With the base class defaults, extent 0 and
 * value 1, the result is a single cell holding 1.
 */
#include "numerics/A3DBFunc.h"

#include <cstdint>
#include <new>

#include "numerics/Func2D.h"

namespace {

// 1 / (2 * sqrt(2 * ln 2)), the ratio of sigma to full width at half maximum for a Gaussian.
const double kFwhmToSigma = 0.42466090014400953;
// Largest half-count of samples per axis and largest matrix; beyond them the matrix is refused.
const double kMaxHalf = 1 << 20;
const uint64_t kMaxElements = uint64_t(1) << 28;

// Rows run along y and columns along x. Both sizes must be odd, so that index nx / 2 is the middle
// one: with nx = 5 and dx = 2, x runs over -4, -2, 0, 2, 4.
AMatrix<float>* sample(A3DBFunc& f, int nx, int ny, double dx, double dy) {
  if ((uint64_t)nx * (uint64_t)ny > kMaxElements) return nullptr;
  auto* m = new (std::nothrow) AMatrix<float>(ny, nx);
  if (!m) return nullptr;
  if (!m->lpMatrix()) {
    delete m;
    return nullptr;
  }
  for (int r = 0; r < ny; ++r)
    for (int c = 0; c < nx; ++c) (*m)(r, c) = (float)f.GetValue((c - nx / 2) * dx, (r - ny / 2) * dy);
  return m;
}

// trunc(extent / step + 0.5), or -1 when the step is not positive or the count unreasonable.
int halfCount(double extent, double step) {
  // The negated comparisons here and below also refuse NaN, and the upper limit keeps the
  // conversion to int in range.
  if (!(step > 0)) return -1;
  double v = extent / step + 0.5;
  if (!(v >= 0) || v > kMaxHalf) return -1;
  return (int)v;
}

}  // namespace

double A3DBFunc::ValidXWorld() { return 0; }
double A3DBFunc::ValidYWorld() { return 0; }
double A3DBFunc::GetValue(double, double) { return 1; }
double A3DBFunc::GetFValue(double, double) { return 1; }

AMatrix<float>* A3DBFunc::SampleMatrix2W(double dx, double dy) {
  int kx = halfCount(ValidXWorld(), dx), ky = halfCount(ValidYWorld(), dy);
  if (kx < 0 || ky < 0) return nullptr;
  return sample(*this, 2 * kx + 1, 2 * ky + 1, dx, dy);
}

// The half-count serves as the full count here, made odd by clearing its lowest bit and adding 1.
// An extent of 10 with step 3 gives 3 and so 3 samples; a count of 4 gives 5.
AMatrix<float>* A3DBFunc::SampleMatrixW(double dx, double dy) {
  int kx = halfCount(ValidXWorld(), dx), ky = halfCount(ValidYWorld(), dy);
  if (kx < 0 || ky < 0) return nullptr;
  return sample(*this, (kx & ~1) + 1, (ky & ~1) + 1, dx, dy);
}

A3DGaussFunc::A3DGaussFunc(double fwhmX, double fwhmY, double angle)
    : sigmaX(kFwhmToSigma * fwhmX), sigmaY(kFwhmToSigma * fwhmY), theta(-angle) {}

// Both extents are worked out anew from the public sigma and theta members, so changing these
// affects the next sampling.
double A3DGaussFunc::ValidXWorld() { return func2d::extentX(4, sigmaX, sigmaY, theta); }

double A3DGaussFunc::ValidYWorld() { return func2d::extentY(4, sigmaX, sigmaY, theta); }

double A3DGaussFunc::GetValue(double x, double y) { return func2d::gauss(sigmaX, sigmaY, theta, x, y); }

double A3DGaussFunc::GetFValue(double u, double v) { return func2d::gaussTransform(sigmaX, sigmaY, u, v); }

double A3DPillBoxFunc::GetFValue(double u, double v) { return func2d::sinc(u) * func2d::sinc(v); }
