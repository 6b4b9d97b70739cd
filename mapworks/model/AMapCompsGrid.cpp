#include "model/AMapCompsGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AGridKernel.h"
#include "maps/AMapFile.h"
#include "model/AMapComps.h"
#include "numerics/MT_FFT.h"

// Named, so that a batch of sources compiled together keeps these apart from others of the same names.
namespace degrid {

constexpr double kRadPerArcsec = 4.84813681109536e-6;
constexpr double kTwoPi = 6.283185307179586;

// A Gaussian that the kernel cuts at a given number of cells on either side.
class ACutGauss3DFunc : public AGauss3DFunc {
public:
  ACutGauss3DFunc(double fwhmX, double fwhmY, double reachX, double reachY)
      : AGauss3DFunc(fwhmX, fwhmY, 0), reachX_(reachX), reachY_(reachY) {}
  double ValidXWorld() override { return reachX_; }
  double ValidYWorld() override { return reachY_; }

private:
  double reachX_, reachY_;
};

int nextPow2(int64_t n) {
  int p = 1;
  while (p < n && p <= AMapCompsGrid::kMaxSize) p *= 2;
  return p;
}

// The 2 s + 1 factors of a point whose nearest cell is d cells from it (as the gridder takes them).
inline void factors(const float* table, int stride, int q, double d, int n, float* out) {
  const double a = (d + 0.5) * q;
  int p = (int)a;
  float f = (float)(a - p);
  if (p >= q) {
    p = q - 1;
    f = 1;
  }
  if (p < 0) {
    p = 0;
    f = 0;
  }
  const float* t0 = table + (size_t)p * stride;
  const float* t1 = t0 + stride;
  for (int j = 0; j < n; ++j) out[j] = t0[j] + f * (t1[j] - t0[j]);
}

// The nearest cell of position a (cells) taken into [0, n), and the cell's offset from it.
inline int64_t nearest(double a, int n, double& d) {
  const double c = std::floor(a + 0.5);
  d = c - a;
  const double m = c - std::floor(c / n) * n;
  int64_t k = (int64_t)m;
  if (k < 0) k = 0;
  if (k >= n) k = n - 1;
  return k;
}

// sum_k fy[k] sum_j fx[j] rows[k][j], the rows of w complex cells `stride` apart.
WIDE_CLONES
std::complex<float> weighSum(const std::complex<float>* rows, size_t stride, const float* fx2, const float* fy, int w) {
  float acc[128] = {};
  const int n = 2 * w;
  for (int k = 0; k < w; ++k) {
    const float* r = reinterpret_cast<const float*>(rows + (size_t)k * stride);
    const float y = fy[k];
    for (int t = 0; t < n; ++t) acc[t] += y * fx2[t] * r[t];
  }
  float re = 0, im = 0;
  for (int t = 0; t < n; t += 2) {
    re += acc[t];
    im += acc[t + 1];
  }
  return {re, im};
}

}  // namespace degrid


AMapCompsGrid::AMapCompsGrid() = default;

AMapCompsGrid::~AMapCompsGrid() = default;

void AMapCompsGrid::Release() {
  ready_ = 0;
  cells_.clear();
  cells_.shrink_to_fit();
  kernel_.reset();
  function_.reset();
}

int AMapCompsGrid::SetMap(const AMatrix<float>& map, const TMinMax& range, const ABitMatrix* mask, const Kernel& k) {
  Release();
  const int rows = (int)map.rows(), cols = (int)map.columns();
  if (rows < 2 || cols < 2 || k.support < 1 || k.support > 30 || !(k.width > 0) || k.oversampling < 1) return 0;
  auto inside = [&](int r, int c) {
    if (!mask) return true;
    if (r >= mask->Rows() || c >= mask->Columns()) return false;
    return (*mask)(r, c) != 0;
  };
  // The box of the components.
  int r0 = rows, r1 = -1, c0 = cols, c1 = -1;
  for (int r = 0; r < rows; ++r) {
    const float* row = map.row((unsigned)r);
    for (int c = 0; c < cols; ++c) {
      if (row[c] == 0.f || !std::isfinite(row[c]) || !inside(r, c)) continue;
      r0 = std::min(r0, r);
      r1 = std::max(r1, r);
      c0 = std::min(c0, c);
      c1 = std::max(c1, c);
    }
  }
  if (r1 < 0) return 0;
  const double sx = (range.x.max - range.x.min) / (cols - 1), sy = (range.y.max - range.y.min) / (rows - 1);
  if (!(std::fabs(sx) > 0) || !(std::fabs(sy) > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return 0;
  // Offsets from the box centre reach half the grid over the oversampling at the most.
  const int cc = (c0 + c1) / 2, rc = (r0 + r1) / 2;
  const int reachX = std::max(cc - c0, c1 - cc), reachY = std::max(rc - r0, r1 - rc);
  const int nx = std::max(16, degrid::nextPow2((int64_t)2 * k.oversampling * (reachX + 1)));
  const int ny = std::max(16, degrid::nextPow2((int64_t)2 * k.oversampling * (reachY + 1)));
  if (nx > kMaxSize || ny > kMaxSize || 2 * k.support + 1 > std::min(nx, ny)) return 0;

  // The kernel over cells of the grid, and its transform at the pixel offsets -n/2 .. n/2.
  const double lx = sx * degrid::kRadPerArcsec, ly = sy * degrid::kRadPerArcsec;  // radians (signed)
  const double du = 1 / (nx * std::fabs(lx)), dv = 1 / (ny * std::fabs(ly));
  ABMakeParameters p;
  p.mapNX = nx;
  p.mapNY = ny;
  p.kernel.type = AGridPar::kGaussian;
  p.kernel.widthU = p.kernel.widthV = k.width;
  function_ = std::make_unique<degrid::ACutGauss3DFunc>(k.width * du, k.width * dv, k.support * du, k.support * dv);
  kernel_ = std::make_unique<AGridKernel>();
  if (!kernel_->Init(p, du, dv, 1, function_.get()) || kernel_->form() != AGridKernel::kProduct ||
      kernel_->SupportU() != k.support || kernel_->SupportV() != k.support) {
    Release();
    return 0;
  }
  AArray<double> CX, CY;
  const double ax = std::fabs(sx), ay = std::fabs(sy);
  if (!kernel_->AxisTransform(0, nx + 1, -nx / 2 * ax, nx / 2 * ax, CX) ||
      !kernel_->AxisTransform(1, ny + 1, -ny / 2 * ay, ny / 2 * ay, CY)) {
    Release();
    return 0;
  }

  // The components over the transform, at their offsets from the centre (taken round the grid).
  AMatrix<std::complex<float>> g;
  if (!g.reSize((unsigned)ny, (unsigned)nx)) {
    Release();
    return 0;
  }
  g.Zero();
  const double scale = (double)nx * ny;  // the inverse transform divides by it
  for (int r = r0; r <= r1; ++r) {
    const float* row = map.row((unsigned)r);
    const int j = r - rc;
    for (int c = c0; c <= c1; ++c) {
      if (row[c] == 0.f || !std::isfinite(row[c]) || !inside(r, c)) continue;
      const int i = c - cc;
      const double corr = CX(i + nx / 2) * CY(j + ny / 2);
      g((unsigned)((j + ny) % ny), (unsigned)((i + nx) % nx)) += (float)(row[c] * scale / corr);
    }
  }
  if (!MT_FFT_Matr_F(g, +1, 0)) {
    Release();
    return 0;
  }
  // The grid with its edges repeated: row b + s holds grid row b mod ny.
  s_ = k.support;
  width_ = nx + 2 * s_ + 1;
  const int height = ny + 2 * s_ + 1;
  try {
    cells_.assign((size_t)width_ * height, std::complex<float>());
  } catch (const std::bad_alloc&) {
    Release();
    return 0;
  }
  for (int b = 0; b < height; ++b) {
    const std::complex<float>* src = g.row((unsigned)(((b - s_) % ny + ny) % ny));
    std::complex<float>* dst = &cells_[(size_t)b * width_];
    for (int a = 0; a < width_; ++a) dst[a] = src[((a - s_) % nx + nx) % nx];
  }
  nx_ = nx;
  ny_ = ny;
  cellX_ = lx * nx;
  cellY_ = ly * ny;
  centreX_ = degrid::kTwoPi * (range.x.min + cc * sx) * degrid::kRadPerArcsec;
  centreY_ = degrid::kTwoPi * (range.y.min + rc * sy) * degrid::kRadPerArcsec;
  ready_ = 1;
  return 1;
}

int AMapCompsGrid::SetMap(const AMatrix<float>& map, const TMinMax& range, const ABitMatrix* mask) {
  return SetMap(map, range, mask, Kernel());
}

int AMapCompsGrid::LoadMap(const char* path, AMapComps& comps, int* undefined) {
  Release();
  comps.Free();
  if (undefined) *undefined = 0;
  AMapFile f;
  if (!path || !f.AFile::Open(path, 0x8000)) return -1;
  TMinMax range = f.GetMinMax();
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  if (!m) return -1;
  const int n = comps.SetMap(m.get(), &range, nullptr, undefined);
  if (n >= kFrom) SetMap(*m, range);
  return n;
}

std::complex<float> AMapCompsGrid::GetVis(double u, double v) const {
  if (!ready_) return {0.f, 0.f};
  // Positions in grid cells: u times the pixel size times the grid size.
  const double au = u * cellX_, av = v * cellY_;
  if (!std::isfinite(au) || !std::isfinite(av)) return {NAN, NAN};
  double dx, dy;
  const int64_t kx = degrid::nearest(au, nx_, dx), ky = degrid::nearest(av, ny_, dy);
  const int w = 2 * s_ + 1;
  float fx[64], fy[64], fx2[128];
  degrid::factors(kernel_->Phases(0), kernel_->Stride(0), kernel_->Oversampling(0), dx, w, fx);
  degrid::factors(kernel_->Phases(1), kernel_->Stride(1), kernel_->Oversampling(1), dy, w, fy);
  float sumX = 0, sumY = 0;
  for (int j = 0; j < w; ++j) {
    sumX += fx[j];
    sumY += fy[j];
    fx2[2 * j] = fx2[2 * j + 1] = fx[j];
  }
  // Cells kx - s .. kx + s of the grid are columns kx .. kx + 2 s of the stored rows.
  const std::complex<float>* corner = &cells_[(size_t)ky * width_ + (size_t)kx];
  const std::complex<float> sum = degrid::weighSum(corner, (size_t)width_, fx2, fy, w);
  const double phase = centreX_ * u + centreY_ * v;
  const std::complex<double> shift(std::cos(phase), std::sin(phase));
  const std::complex<double> value = std::complex<double>(sum) * shift / ((double)sumX * sumY);
  return {(float)value.real(), (float)value.imag()};
}
