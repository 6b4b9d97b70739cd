/*
 * Evaluates a gridding kernel and its Fourier transform. Init must come first: it picks or creates
 * the kernel function, works out how many cells it covers, and chooses between a product of two
 * axis tables, a closed formula and direct calls, which Value then follows. The transforms bypass
 * the tables and integrate the function itself over Gauss-Legendre nodes on the positive half
 * axes, dividing by the plain integral so that the centre is 1. BoundCorrector works on such a
 * transform afterwards, keeping its outer values from becoming too small to divide by.
 */
#include "imaging/AGridKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kArcsec = ABMakeParameters::kArcsecPerRadian;

// Gauss-Legendre nodes and weights of order 8 on [-1, 1], the positive half.
const double kNode[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
const double kWeight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

// The largest error linear interpolation between table samples may make, of a peak of 1 (the
// samples themselves are floats).
const double kTableError = 5e-8;
// MakeTable starts at the lower value and doubles; at the upper one it accepts the table whatever
// error is left.
const int kMinOversampling = 256, kMaxOversampling = 65536;

// trunc(x) kept inside [lo, hi], also for values no int can hold.
int clampTrunc(double x, int lo, int hi) {
  // The negated comparison sends NaN to lo; infinity ends at hi.
  if (!(x > lo)) return lo;
  if (!(x < hi)) return hi;
  return (int)std::trunc(x);
}

// Position j of n spread over [lo, hi].
double positionOf(int j, int n, double lo, double hi) { return n > 1 ? lo + j * (hi - lo) / (n - 1) : lo; }

}  // namespace

AGridKernel::AGridKernel() = default;

AGridKernel::~AGridKernel() = default;

int AGridKernel::Init(const ABMakeParameters& p, double du, double dv, int tables, AB3DFunc* function) {
  // Everything is reset before the first check, so after a failed Init the form is kNone and Value
  // gives 0 while the table and transform methods refuse.
  owned_.reset();
  kernel_ = nullptr;
  form_ = kNone;
  separable_ = false;
  phaseU_.clear();
  phaseV_.clear();
  qu_ = qv_ = wu_ = wv_ = 0;
  if (!(du > 0) || !(dv > 0) || !std::isfinite(du) || !std::isfinite(dv)) return 0;
  if (!function) owned_.reset(AMakeWork::NewKernel(p, du, dv));
  // A function passed in stays the caller's and must outlive this object's use of it; only one
  // made here is held by owned_.
  kernel_ = function ? function : owned_.get();
  if (!kernel_) return 0;
  du_ = du;
  dv_ = dv;
  const int half = std::max(p.mapNX / 2, 0), ny = std::max(p.mapNY, 0);
  const double vx = kernel_->ValidXWorld(), vy = kernel_->ValidYWorld();
  auto* hat = dynamic_cast<AHat3DFunc*>(kernel_);
  if (hat) {
    // Nothing beyond the support: the fewest cells whose half-cell margin covers it.
    sx_ = clampTrunc(std::ceil(vx / du - 0.5), 0, half + 1);
    sy_ = clampTrunc(std::ceil(vy / dv - 0.5), 0, ny);
    // For vx = 2.3 du the support is ceil(1.8) = 2 cells, whose margin reaches 2.5 du, and the
    // extent is cut back to 2.3 du.
    ex_ = std::min((sx_ + 0.5) * du, vx);
    ey_ = std::min((sy_ + 0.5) * dv, vy);
  } else {
    // Other kernels get whole cells plus half a cell: vx = 2.2 du gives trunc(2.9) = 2 and an
    // extent of 2.5 du, while 2.4 du gives 3 and 3.5 du.
    sx_ = clampTrunc(vx / du + 0.7, 0, half + 1);
    sy_ = clampTrunc(vy / dv + 0.7, 0, ny);
    ex_ = (sx_ + 0.5) * du;
    ey_ = (sy_ + 0.5) * dv;
  }
  // The node panels and the table sizes are computed from the extent, so it must not be 0; half a
  // cell is the fallback.
  if (!(ex_ > 0) || !(ey_ > 0)) {
    ex_ = 0.5 * du;
    ey_ = 0.5 * dv;
  }

  auto* gauss = dynamic_cast<AGauss3DFunc*>(kernel_);
  auto* lorentz = dynamic_cast<ALorentz3DFunc*>(kernel_);
  // Only an unrotated kernel splits into a factor of u times a factor of v. The flag is set even
  // when no tables are wanted and the form stays general.
  separable_ = (gauss && gauss->theta == 0) || (hat && hat->theta == 0) || dynamic_cast<APillBox3DFunc*>(kernel_);
  form_ = kGeneral;
  if (!tables) return 1;
  if (separable_) {
    form_ = kProduct;
  } else if (lorentz && lorentz->theta == 0 && lorentz->gamma1 > 0 && lorentz->gamma2 > 0) {
    form_ = kLorentz;
    // Widths are kept in cells because Value takes its position in cells.
    gu_ = lorentz->gamma1 / du;
    gv_ = lorentz->gamma2 / dv;
  }
  if (form_ == kProduct) {
    MakeTable(0);
    MakeTable(1);
  }
  return 1;
}

// Samples the axis factor finely enough that linear interpolation stays within kTableError,
// then lays the samples out by phase.
void AGridKernel::MakeTable(int axis) {
  const double cell = axis ? dv_ : du_;
  const int support = axis ? sy_ : sx_, width = 2 * support + 1;
  // Each factor is a cut through the other axis at 0, so the product of the two gives the kernel
  // when its centre value is 1.
  auto exact = [&](double x) { return axis ? kernel_->GetValue(0, x * cell) : kernel_->GetValue(x * cell, 0); };
  int q = kMinOversampling;
  for (;;) {
    const size_t n = (size_t)std::ceil((support + 0.5) * q) + 1;
    double worst = 0, previous = exact(0);
    // The error is measured halfway between samples, where a smooth curve lies about furthest from
    // its chord. Only the positive side is tested; with support 2 and q = 256 that is 641
    // intervals.
    for (size_t i = 0; i < n && worst <= kTableError; ++i) {
      const double next = exact((double)(i + 1) / q), lin = 0.5 * (previous + next);
      worst = std::max(worst, std::fabs(exact((i + 0.5) / q) - lin));
      previous = next;
    }
    if (worst <= kTableError || q >= kMaxOversampling) break;
    q *= 2;
  }
  // Rows are padded with zeros to a multiple of 8 floats: a width of 5 takes 8, a width of 9 takes
  // 16.
  const int stride = (width + 7) / 8 * 8;
  std::vector<float>& t = axis ? phaseV_ : phaseU_;
  // One row holds the factors of all cells for one position within a cell. The extra row q lets
  // interpolation from row q - 1 read its upper neighbour.
  t.assign((size_t)(q + 1) * stride, 0.0f);
  for (int p = 0; p <= q; ++p)
    for (int j = 0; j < width; ++j) t[(size_t)p * stride + j] = (float)exact(j - support - 0.5 + (double)p / q);
  (axis ? qv_ : qu_) = q;
  (axis ? wv_ : wu_) = stride;
}

double AGridKernel::Factor(int axis, double x) const {
  const int support = axis ? sy_ : sx_, q = Oversampling(axis), stride = Stride(axis);
  if (!(std::fabs(x) <= support + 0.5) || q == 0) return 0;
  // For x = 1.25 with support 2 and q = 256, m is 1 and a is 0.75 * 256 = 192, so row 192, column
  // 3 is read, which was sampled at 3 - 2 - 0.5 + 0.75 = 1.25.
  const double m = std::floor(x + 0.5), a = (x - m + 0.5) * q;
  int p = (int)a;
  double f = a - p;
  if (p >= q) {
    p = q - 1;
    f = 1;
  }
  const int j = (int)m + support;
  // At the upper edge x = support + 0.5 the nearest cell is already one past the row, so the
  // result is 0.
  if (j < 0 || j > 2 * support) return 0;
  const float* t = Phases(axis) + (size_t)p * stride + j;
  return t[0] + f * ((double)t[stride] - t[0]);
}

double AGridKernel::Value(double x, double y) const {
  switch (form_) {
    case kProduct: return Factor(0, x) * Factor(1, y);
    case kLorentz: {
      double p = x / gu_, q = y / gv_, t = 2 + p * p + q * q;
      // The constant is 2 to the power 1.5, which makes the centre 1: there t = 2.
      return 2.828427 / (t * std::sqrt(t));
    }
    case kGeneral: return kernel_->GetValue(x * du_, y * dv_);
    default: return 0;
  }
}

int AGridKernel::Table2D(int perCell, AMatrix<float>& out) const {
  if (form_ == kNone || perCell < 1) return 0;
  // Rounding up keeps the edge inside the table, and the odd sizes put the centre on a sample. An
  // extent of 2.5 cells at 4 per cell gives m = 10 and 21 columns; samples past the extent are set
  // to 0.
  const int m = (int)std::ceil(ex_ / du_ * perCell), n = (int)std::ceil(ey_ / dv_ * perCell);
  if (!out.reSize((unsigned)(2 * n + 1), (unsigned)(2 * m + 1))) return 0;
  for (int j = 0; j <= 2 * n; ++j)
    for (int i = 0; i <= 2 * m; ++i) {
      double x = (double)(i - m) / perCell, y = (double)(j - n) / perCell;
      bool inside = std::fabs(x) * du_ <= ex_ && std::fabs(y) * dv_ <= ey_;
      out((unsigned)j, (unsigned)i) = inside ? (float)Value(x, y) : 0.0f;
    }
  return 1;
}

// Panels of at most half a cell (and at least 16 over the extent), eight nodes each.
AGridKernel::Nodes AGridKernel::NodesOf(int axis) const {
  const double cell = axis ? dv_ : du_, extent = axis ? ey_ : ex_;
  // An extent of 10 cells gives 20 panels and 160 nodes; one of 2.5 cells would need 5 panels and
  // gets the minimum.
  const int panels = std::max(16, (int)std::ceil(extent / (0.5 * cell)));
  const double h = extent / panels;
  Nodes n;
  n.t.reserve((size_t)panels * 8);
  n.w.reserve((size_t)panels * 8);
  for (int p = 0; p < panels; ++p) {
    const double mid = (p + 0.5) * h;
    for (int k = 0; k < 4; ++k)
      for (int sgn : {-1, 1}) {
        n.t.push_back(mid + sgn * kNode[k] * 0.5 * h);
        n.w.push_back(kWeight[k] * 0.5 * h);
      }
  }
  return n;
}

int AGridKernel::AxisTransform(int axis, int n, double lo, double hi, AArray<double>& out,
                               const std::function<int(int)>& step) const {
  if (form_ == kNone || n < 1) return 0;
  const Nodes nodes = NodesOf(axis);
  const size_t q = nodes.t.size();
  std::vector<double> g(q);
  double sum = 0;
  for (size_t i = 0; i < q; ++i) {
    g[i] = nodes.w[i] * (axis ? kernel_->GetValue(0, nodes.t[i]) : kernel_->GetValue(nodes.t[i], 0));
    sum += g[i];
  }
  // The sum is the divisor of every output value, and it is checked before out is touched.
  if (!(sum != 0) || !std::isfinite(sum)) return 0;
  out.Free();
  out.GrowBy(n);
  if (out.count() != n) return 0;
  for (int j = 0; j < n; ++j) {
    // A stop here leaves out at full length but only partly filled.
    if (step && !step(j)) return 0;
    const double a = 2 * kPi * positionOf(j, n, lo, hi) / kArcsec;
    double s = 0;
    for (size_t i = 0; i < q; ++i) s += g[i] * std::cos(a * nodes.t[i]);
    out(j) = s / sum;
  }
  return 1;
}

void AGridKernel::BoundCorrector(AArray<double>& t, int centre, double bound) {
  const int n = t.count();
  if (centre < 0 || centre >= n) return;
  for (int dir : {1, -1}) {
    int stop = -1;
    for (int k = centre; k >= 0 && k < n && stop < 0; k += dir) {
      const int next = k + dir;
      // The walk outwards ends at the first value below the bound or NaN, or just before a
      // negative one.
      if (!(t(k) >= bound) || (next >= 0 && next < n && t(next) < 0)) stop = k;
    }
    if (stop < 0) continue;
    double held = bound;
    // Going inwards from the far end, each value becomes the largest magnitude met so far, at
    // least bound. With bound 0.1, the values 1, 0.5, 0.05, -0.2, 0.08 from the centre out become
    // 1, 0.5, 0.2, 0.2, 0.1.
    for (int k = dir > 0 ? n - 1 : 0;; k -= dir) {
      if (std::isfinite(t(k))) held = std::max(held, std::fabs(t(k)));
      t(k) = held;
      if (k == stop) break;
    }
  }
}

// C(x, y) = sum_j w_j cos(2 pi s_j y) sum_i w_i K(t_i, s_j) cos(2 pi t_i x), the kernel being even
// along both axes: the inner sums for every column first, then one row of the map per task.
int AGridKernel::Transform(int nx, int ny, const TMinMax& range, AMatrix<float>& out,
                           const std::function<int(int, int)>& step, int threads) const {
  if (form_ == kNone || nx < 1 || ny < 1) return 0;
  const Nodes U = NodesOf(0), V = NodesOf(1);
  const int nu = (int)U.t.size(), nv = (int)V.t.size();
  // The kernel is called only in this loop, on the calling thread, so the parallel parts below
  // need nothing from it but numbers.
  std::vector<double> K((size_t)nu * nv);
  double sum = 0;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      double k = U.w[i] * V.w[j] * kernel_->GetValue(U.t[i], V.t[j]);
      K[(size_t)j * nu + i] = k;
      sum += k;
    }
  if (!(sum != 0) || !std::isfinite(sum)) return 0;
  if (!out.reSize((unsigned)ny, (unsigned)nx)) return 0;

  std::vector<double> cu((size_t)nu * nx), A((size_t)nv * nx);
  for (int i = 0; i < nu; ++i)
    for (int k = 0; k < nx; ++k)
      cu[(size_t)i * nx + k] = std::cos(2 * kPi * U.t[i] * positionOf(k, nx, range.x.min, range.x.max) / kArcsec);
  tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
  arena.execute([&] {
    tbb::parallel_for(0, nv, [&](int j) {
      // Each task fills its own row of A, so no locking is needed.
      double* a = &A[(size_t)j * nx];
      std::fill(a, a + nx, 0.0);
      for (int i = 0; i < nu; ++i) {
        const double k = K[(size_t)j * nu + i];
        const double* c = &cu[(size_t)i * nx];
        for (int x = 0; x < nx; ++x) a[x] += k * c[x];
      }
    });
  });
  // Rows go in blocks of 64 so that step is called between parallel runs, on the calling thread; a
  // stop leaves the later rows of out unset.
  const int block = 64;
  for (int l0 = 0; l0 < ny; l0 += block) {
    if (step && !step(l0, ny)) return 0;
    const int l1 = std::min(ny, l0 + block);
    arena.execute([&] {
      tbb::parallel_for(l0, l1, [&](int l) {
        const double y = 2 * kPi * positionOf(l, ny, range.y.min, range.y.max) / kArcsec;
        std::vector<double> row((size_t)nx, 0.0);
        for (int j = 0; j < nv; ++j) {
          const double c = std::cos(y * V.t[j]);
          const double* a = &A[(size_t)j * nx];
          for (int x = 0; x < nx; ++x) row[(size_t)x] += c * a[x];
        }
        float* o = out.row((unsigned)l);
        for (int x = 0; x < nx; ++x) o[x] = (float)(row[(size_t)x] / sum);
      });
    });
  }
  return 1;
}
