#include "imaging/AUVGridder.h"

#include <algorithm>
#include <cmath>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "imaging/AB3DFunc.h"
#include "imaging/AGridKernel.h"

namespace {
// Rows per band: fine enough that the bands can be shared out evenly however unevenly the
// coverage fills the rows, coarse enough that a kernel meets only two or three of them.
const int kBandRows = 8;
// Tasks per thread of the arena: the shares of the rows are cut to equal work, and the spare
// ones even out what the cut cannot foresee.
const int kTasksPerThread = 4;
}  // namespace

int AUVGridder::Init(const AGridKernel& kernel, AMatrix<cfloat>& vis, int rows, int half, double U, double V,
                     int withSums) {
  kernel_ = &kernel;
  form_ = kernel.form();
  rows_ = rows;
  half_ = half;
  cols_ = half + 1;
  sx_ = kernel.SupportU();
  sy_ = kernel.SupportV();
  du_ = kernel.CellU();
  dv_ = kernel.CellV();
  U_ = U;
  V_ = V;
  withSums_ = withSums;
  if (rows < 1 || half < 0 || form_ == AGridKernel::kNone) return 0;
  bandRows_ = std::max(kBandRows, sy_ + 1);
  bands_ = (rows + bandRows_ - 1) / bandRows_;
  if (!vis.reSize((unsigned)rows, (unsigned)cols_) || !beam_.reSize((unsigned)rows, (unsigned)cols_)) return 0;
  if (withSums && !sums_.reSize((unsigned)rows, (unsigned)cols_)) return 0;
  vis.Zero();
  beam_.Zero();
  if (withSums) sums_.Zero();
  vis_ = reinterpret_cast<float*>(vis.lpMatrix());
  if (form_ == AGridKernel::kProduct) {
    tu_ = kernel.Phases(0);
    tv_ = kernel.Phases(1);
    qu_ = kernel.Oversampling(0);
    qv_ = kernel.Oversampling(1);
    wu_ = kernel.Stride(0);
    wv_ = kernel.Stride(1);
  } else if (form_ == AGridKernel::kLorentz) {
    iu_ = (float)kernel.InverseWidth(0);
    iv_ = (float)kernel.InverseWidth(1);
  }
  return 1;
}

void AUVGridder::AddPoint(Batch& batch, double u, double v, cfloat value, float w) const {
  auto one = [&](double pu, double pv, float re, float im) {
    double xc = std::trunc((pu + U_) / du_ + 0.5) - half_, yc = std::trunc((pv + V_) / dv_ + 0.5);
    if (!(xc + sx_ >= 0 && xc - sx_ <= half_ && yc + sy_ >= 0 && yc - sy_ <= rows_ - 1)) return;
    Point p;
    p.col = (int32_t)xc;
    p.row = (int32_t)yc;
    p.dx = (float)(xc - pu / du_);
    p.dy = (float)(yc - (pv + V_) / dv_);
    p.w = w;
    p.re = re;
    p.im = im;
    batch.points.push_back(p);
  };
  one(u, v, value.real(), value.imag());
  one(-u, -v, value.real(), -value.imag());
}

void AUVGridder::Sort(Batch& batch) const {
  batch.load.assign((size_t)bands_, 0);
  for (const Point& p : batch.points) {
    const int b0 = std::max(0, p.row - sy_) / bandRows_, b1 = std::min(rows_ - 1, p.row + sy_) / bandRows_;
    for (int b = b0; b <= b1; ++b) ++batch.load[(size_t)b];
  }
}

void AUVGridder::Distribute(Batch& batch, const std::vector<int>& taskOf, int tasks) const {
  batch.start.assign((size_t)tasks + 1, 0);
  auto range = [&](const Point& p, int& t0, int& t1) {
    t0 = taskOf[(size_t)(std::max(0, p.row - sy_) / bandRows_)];
    t1 = taskOf[(size_t)(std::min(rows_ - 1, p.row + sy_) / bandRows_)];
  };
  for (const Point& p : batch.points) {
    int t0, t1;
    range(p, t0, t1);
    for (int t = t0; t <= t1; ++t) ++batch.start[(size_t)t + 1];
  }
  for (int t = 0; t < tasks; ++t) batch.start[(size_t)t + 1] += batch.start[(size_t)t];
  batch.order.resize(batch.start[(size_t)tasks]);
  std::vector<uint32_t> next(batch.start.begin(), batch.start.end() - 1);
  for (size_t i = 0; i < batch.points.size(); ++i) {
    int t0, t1;
    range(batch.points[i], t0, t1);
    for (int t = t0; t <= t1; ++t) batch.order[next[(size_t)t]++] = (uint32_t)i;
  }
}

// Consecutive bands are shared out in runs of about equal numbers of points; each task adds the
// points of its rows one after the other, so that the grids do not depend on the cut. A point
// whose kernel reaches the rows of two tasks is prepared by both; on one thread there is one task.
void AUVGridder::Grid(std::vector<Batch>& batches, size_t count) {
  std::vector<uint64_t> upTo((size_t)bands_ + 1, 0);
  for (size_t i = 0; i < count; ++i) {
    const Batch& b = batches[i];
    if (b.load.size() != (size_t)bands_) continue;
    for (int band = 0; band < bands_; ++band) upTo[(size_t)band + 1] += b.load[(size_t)band];
  }
  for (int band = 0; band < bands_; ++band) upTo[(size_t)band + 1] += upTo[(size_t)band] + 1;  // empty bands cost a little
  const int threads = tbb::this_task_arena::max_concurrency();
  const int tasks = std::max(1, std::min(bands_, threads > 1 ? kTasksPerThread * threads : 1));
  std::vector<int> cut((size_t)tasks + 1, bands_);
  cut[0] = 0;
  for (int t = 1; t < tasks; ++t) {
    const uint64_t want = upTo[(size_t)bands_] * (uint64_t)t / (uint64_t)tasks;
    cut[(size_t)t] = (int)(std::lower_bound(upTo.begin(), upTo.end(), want) - upTo.begin());
    cut[(size_t)t] = std::clamp(cut[(size_t)t], cut[(size_t)t - 1], bands_);
  }
  std::vector<int> taskOf((size_t)bands_, 0);
  for (int t = 0; t < tasks; ++t)
    for (int band = cut[(size_t)t]; band < cut[(size_t)t + 1]; ++band) taskOf[(size_t)band] = t;
  tbb::parallel_for(tbb::blocked_range<size_t>(0, count, 1), [&](const tbb::blocked_range<size_t>& r) {
    for (size_t i = r.begin(); i < r.end(); ++i)
      if (batches[i].load.size() == (size_t)bands_) Distribute(batches[i], taskOf, tasks);
  });
  tbb::parallel_for(
      tbb::blocked_range<int>(0, tasks, 1),
      [&](const tbb::blocked_range<int>& r) {
        std::vector<float> scratch;
        for (int t = r.begin(); t < r.end(); ++t) {
          const int r0 = cut[(size_t)t] * bandRows_, r1 = std::min(rows_, cut[(size_t)t + 1] * bandRows_);
          if (r0 >= r1) continue;
          for (size_t i = 0; i < count; ++i) {
            const Batch& b = batches[i];
            if (b.load.size() != (size_t)bands_) continue;
            const uint32_t from = b.start[(size_t)t], to = b.start[(size_t)t + 1];
            AddInto(b.points.data(), b.order.data() + from, to - from, r0, r1, scratch);
          }
        }
      },
      tbb::simple_partitioner());
}

void AUVGridder::GridPlain(const std::vector<Batch>& batches, size_t count) {
  std::vector<float> scratch;
  std::vector<uint32_t> all;
  for (size_t i = 0; i < count; ++i) {
    const Batch& b = batches[i];
    all.resize(b.points.size());
    for (size_t j = 0; j < all.size(); ++j) all[j] = (uint32_t)j;
    AddInto(b.points.data(), all.data(), all.size(), 0, rows_, scratch);
  }
}

namespace {

// What adding a point needs to know of the grids and the kernel.
struct Target {
  float* beam;
  float* vis;    // interleaved re, im
  float* sums;   // or null
  size_t cols;   // cells per row
  int half, sx, sy;
  int form;
  const float* pu;  // phase tables, their strides and oversampling
  const float* pv;
  int wu, wv;
  double qu, qv;
  float iu, iv;  // Lorentz
  AB3DFunc* kernel;
  double du, dv;
};

// The 2 s + 1 factors (stride values, zeros beyond) of a point whose nearest cell is d cells from
// it, interpolated between two phase rows.
inline __attribute__((always_inline)) void factors(const float* table, int stride, double q, double d, float* out) {
  const double a = (d + 0.5) * q;
  int p = (int)a;
  float f = (float)(a - p);
  if (p >= (int)q) {
    p = (int)q - 1;
    f = 1;
  }
  const float* t0 = table + (size_t)p * stride;
  const float* t1 = t0 + stride;
  for (int j = 0; j < stride; ++j) out[j] = t0[j] + f * (t1[j] - t0[j]);
}

// The same for factors j0 .. j1 only.
inline __attribute__((always_inline)) void factorsOf(const float* table, int stride, double q, double d, int j0,
                                                     int j1, float* out) {
  const double a = (d + 0.5) * q;
  int p = (int)a;
  float f = (float)(a - p);
  if (p >= (int)q) {
    p = (int)q - 1;
    f = 1;
  }
  const float* t0 = table + (size_t)p * stride;
  const float* t1 = t0 + stride;
  for (int j = j0; j <= j1; ++j) out[j] = t0[j] + f * (t1[j] - t0[j]);
}

// Rows l0 .. l1 of the point's columns k0 .. k0 + n - 1 (n of them, or a whole padded stretch of
// zeros beyond the support when the row has room for it), kernel values per row from row(l, kv).
template <class Row>
inline __attribute__((always_inline)) void addRows(const Target& t, int k0, int n, int l0, int l1, float w, float re,
                                                   float im, Row row, float* kv) {
  const float wr = w * re, wi = w * im;
  for (int l = l0; l <= l1; ++l) {
    if (!row(l, kv)) continue;
    float* __restrict b = t.beam + (size_t)l * t.cols + k0;
    float* __restrict g = t.vis + 2 * ((size_t)l * t.cols + k0);
    for (int i = 0; i < n; ++i) {
      b[i] += w * kv[i];
      g[2 * i] += wr * kv[i];
      g[2 * i + 1] += wi * kv[i];
    }
    if (t.sums) {
      float* __restrict s = t.sums + (size_t)l * t.cols + k0;
      for (int i = 0; i < n; ++i) s[i] += kv[i];
    }
  }
}

inline __attribute__((always_inline)) void addPointBody(const Target& t, const AUVGridder::Point& p, int r0, int r1,
                                                        float* scratch) {
  const int k0 = std::max(0, p.col - t.sx), k1 = std::min(t.half, p.col + t.sx);
  const int l0 = std::max(r0, p.row - t.sy), l1 = std::min(r1 - 1, p.row + t.sy);
  if (k0 > k1 || l0 > l1) return;
  const int first = k0 - (p.col - t.sx);  // the point's first cell in the grid
  const int n = k1 - k0 + 1;
  if (t.form == AGridKernel::kProduct) {
    float* fx = scratch;
    float* fy = fx + t.wu;
    float* ax = fy + t.wv;
    float* bx = ax + t.wu;
    const int base = p.row - t.sy;
    factors(t.pu, t.wu, t.qu, p.dx, fx);
    factorsOf(t.pv, t.wv, t.qv, p.dy, l0 - base, l1 - base, fy);
    // A whole padded stretch where the row has room for it: the zeros beyond the support add
    // nothing, and a fixed length runs without a tail.
    const bool whole = first == 0 && (size_t)k0 + (size_t)t.wu <= t.cols;
    const int m = whole ? t.wu : n;
    const float* f = fx + first;
    const float wr = p.w * p.re, wi = p.w * p.im;
    for (int i = 0; i < n; ++i) {
      ax[i] = p.w * f[i];
      bx[2 * i] = wr * f[i];
      bx[2 * i + 1] = wi * f[i];
    }
    // Exact zeros beyond the support, also for weights or values that overflow.
    for (int i = n; i < m; ++i) ax[i] = bx[2 * i] = bx[2 * i + 1] = 0;
    for (int l = l0; l <= l1; ++l) {
      const float y = fy[l - base];
      if (y == 0) continue;
      float* __restrict b = t.beam + (size_t)l * t.cols + k0;
      float* __restrict g = t.vis + 2 * ((size_t)l * t.cols + k0);
      for (int i = 0; i < m; ++i) b[i] += y * ax[i];
      for (int i = 0; i < 2 * m; ++i) g[i] += y * bx[i];
      if (t.sums) {
        float* __restrict s = t.sums + (size_t)l * t.cols + k0;
        for (int i = 0; i < m; ++i) s[i] += y * f[i];
      }
    }
    return;
  }
  if (t.form == AGridKernel::kLorentz) {
    float* a = scratch;
    float* kv = a + n;
    for (int i = 0; i < n; ++i) {
      const float x = (float)(((k0 + i - p.col) + (double)p.dx) * t.iu);
      a[i] = 2.0f + x * x;
    }
    addRows(t, k0, n, l0, l1, p.w, p.re, p.im,
            [&](int l, float* out) {
              const float y = (float)(((l - p.row) + (double)p.dy) * t.iv), y2 = y * y;
              for (int i = 0; i < n; ++i) {
                const float q = a[i] + y2;
                out[i] = 2.828427f / (q * std::sqrt(q));
              }
              return true;
            },
            kv);
    return;
  }
  // Every cell through the kernel object.
  for (int l = l0; l <= l1; ++l) {
    const double y = ((l - p.row) + (double)p.dy) * t.dv;
    float* b = t.beam + (size_t)l * t.cols;
    float* g = t.vis + 2 * (size_t)l * t.cols;
    float* s = t.sums ? t.sums + (size_t)l * t.cols : nullptr;
    for (int k = k0; k <= k1; ++k) {
      const double v = t.kernel->GetValue(((k - p.col) + (double)p.dx) * t.du, y);
      const float W = (float)(p.w * v);
      b[k] += W;
      g[2 * k] += W * p.re;
      g[2 * k + 1] += W * p.im;
      if (s) s[k] += (float)v;
    }
  }
}

// Points ahead of the one being added whose grid rows are asked for, so that they arrive meanwhile.
const size_t kAhead = 8;

// Asks for the cache lines of the rows a point will add to.
inline __attribute__((always_inline)) void prefetchRows(const Target& t, const AUVGridder::Point& p, int r0, int r1) {
  const int k0 = std::max(0, p.col - t.sx), k1 = std::min(t.half, p.col + t.sx);
  const int l0 = std::max(r0, p.row - t.sy), l1 = std::min(r1 - 1, p.row + t.sy);
  if (k0 > k1) return;
  for (int l = l0; l <= l1; ++l) {
    const float* b = t.beam + (size_t)l * t.cols;
    const float* g = t.vis + 2 * (size_t)l * t.cols;
    __builtin_prefetch(b + k0, 1);
    __builtin_prefetch(b + k1, 1);
    __builtin_prefetch(g + 2 * k0, 1);
    __builtin_prefetch(g + k0 + k1 + 1, 1);
    __builtin_prefetch(g + 2 * k1 + 1, 1);
  }
}

// The points order[0 .. n - 1], one after the other.
inline __attribute__((always_inline)) void addPointsBody(const Target& t, const AUVGridder::Point* points,
                                                         const uint32_t* order, size_t n, int r0, int r1,
                                                         float* scratch) {
  for (size_t j = 0; j < n; ++j) {
    if (t.form == AGridKernel::kProduct && j + kAhead < n) prefetchRows(t, points[order[j + kAhead]], r0, r1);
    addPointBody(t, points[order[j]], r0, r1, scratch);
  }
}

void addPointsPlain(const Target& t, const AUVGridder::Point* points, const uint32_t* order, size_t n, int r0, int r1,
                    float* scratch) {
  addPointsBody(t, points, order, n, r0, r1, scratch);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"))) void addPointsAvx2(const Target& t, const AUVGridder::Point* points,
                                                       const uint32_t* order, size_t n, int r0, int r1,
                                                       float* scratch) {
  addPointsBody(t, points, order, n, r0, r1, scratch);
}
#endif

typedef void (*AddFn)(const Target&, const AUVGridder::Point*, const uint32_t*, size_t, int, int, float*);

// The widest form the processor runs.
AddFn addPoints() {
#if defined(__x86_64__) || defined(__i386__)
  static const AddFn fn =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? addPointsAvx2 : addPointsPlain;
  return fn;
#else
  return addPointsPlain;
#endif
}

}  // namespace

void AUVGridder::AddInto(const Point* points, const uint32_t* order, size_t n, int r0, int r1,
                         std::vector<float>& scratch) {
  if (n == 0) return;
  Target t;
  t.beam = beam_.lpMatrix();
  t.vis = vis_;
  t.sums = withSums_ ? sums_.lpMatrix() : nullptr;
  t.cols = (size_t)cols_;
  t.half = half_;
  t.sx = sx_;
  t.sy = sy_;
  t.form = form_;
  t.pu = tu_;
  t.pv = tv_;
  t.wu = wu_;
  t.wv = wv_;
  t.qu = qu_;
  t.qv = qv_;
  t.iu = iu_;
  t.iv = iv_;
  t.kernel = kernel_->Function();
  t.du = du_;
  t.dv = dv_;
  const size_t need = (size_t)(4 * std::max(wu_, 2 * sx_ + 1) + wv_ + 8);
  if (scratch.size() < need) scratch.resize(need);
  addPoints()(t, points, order, n, r0, r1, scratch.data());
}

int AUVGridder::Finish(AMatrix<cfloat>& beam, AMatrix<float>* sums) {
  if (!beam.reSize((unsigned)rows_, (unsigned)cols_)) return 0;
  tbb::parallel_for(0, rows_, [&](int l) {
    const float* src = beam_.row((unsigned)l);
    cfloat* dst = beam.row((unsigned)l);
    for (int k = 0; k < cols_; ++k) dst[k] = cfloat(src[k], 0.0f);
  });
  beam_.reSize(0, 0);
  if (sums) {
    if (withSums_) {
      sums->Attach(sums_.Detach(), (unsigned)rows_, (unsigned)cols_);
    } else if (sums->reSize((unsigned)rows_, (unsigned)cols_)) {
      sums->Zero();
    }
  }
  return 1;
}
