#include "imaging/AUVGridder.h"

#include <algorithm>
#include <cmath>

#include <tbb/parallel_for.h>

#include "imaging/AB3DFunc.h"
#include "imaging/AGridKernel.h"

namespace {
// Rows per band at the least: a band of a 2048-wide grid is about half a megabyte.
const int kBandRows = 32;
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
  bandRows_ = std::max(kBandRows, 2 * sy_ + 1);
  bands_ = (rows + bandRows_ - 1) / bandRows_;
  if (!vis.reSize((unsigned)rows, (unsigned)cols_) || !beam_.reSize((unsigned)rows, (unsigned)cols_)) return 0;
  if (withSums && !sums_.reSize((unsigned)rows, (unsigned)cols_)) return 0;
  vis.Zero();
  beam_.Zero();
  if (withSums) sums_.Zero();
  vis_ = reinterpret_cast<float*>(vis.lpMatrix());
  if (form_ == AGridKernel::kProduct) {
    tu_ = kernel.Table(0).data();
    tv_ = kernel.Table(1).data();
    qu_ = (float)kernel.Oversampling(0);
    qv_ = (float)kernel.Oversampling(1);
    nu_ = (int)kernel.Table(0).size() - 1;
    nv_ = (int)kernel.Table(1).size() - 1;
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
  batch.start.assign((size_t)bands_ + 1, 0);
  auto range = [this](const Point& p, int& b0, int& b1) {
    b0 = std::max(0, p.row - sy_) / bandRows_;
    b1 = std::min(rows_ - 1, p.row + sy_) / bandRows_;
  };
  for (const Point& p : batch.points) {
    int b0, b1;
    range(p, b0, b1);
    for (int b = b0; b <= b1; ++b) ++batch.start[(size_t)b + 1];
  }
  for (int b = 0; b < bands_; ++b) batch.start[(size_t)b + 1] += batch.start[(size_t)b];
  batch.order.resize(batch.start[(size_t)bands_]);
  std::vector<uint32_t> next(batch.start.begin(), batch.start.end() - 1);
  for (size_t i = 0; i < batch.points.size(); ++i) {
    int b0, b1;
    range(batch.points[i], b0, b1);
    for (int b = b0; b <= b1; ++b) batch.order[next[(size_t)b]++] = (uint32_t)i;
  }
}

void AUVGridder::Grid(const std::vector<Batch>& batches, size_t count) {
  tbb::parallel_for(0, bands_, [&](int b) { GridBand(b, batches, count); });
}

void AUVGridder::GridPlain(const std::vector<Batch>& batches, size_t count) {
  std::vector<float> scratch;
  for (size_t i = 0; i < count; ++i)
    for (const Point& p : batches[i].points) AddInto(p, 0, rows_, scratch);
}

void AUVGridder::GridBand(int band, const std::vector<Batch>& batches, size_t count) {
  const int r0 = band * bandRows_, r1 = std::min(rows_, r0 + bandRows_);
  std::vector<float> scratch;
  for (size_t i = 0; i < count; ++i) {
    const Batch& b = batches[i];
    if (b.start.size() != (size_t)bands_ + 1) continue;
    for (uint32_t j = b.start[(size_t)band]; j < b.start[(size_t)band + 1]; ++j)
      AddInto(b.points[b.order[j]], r0, r1, scratch);
  }
}

// Interpolated table value at |x| cells; 0 beyond the table.
static inline float lookup(const float* t, int last, double q, double x) {
  const double a = std::fabs(x) * q;
  if (!(a < last)) return 0.0f;
  const int i = (int)a;
  const float f = (float)(a - i);
  return t[i] + f * (t[i + 1] - t[i]);
}

void AUVGridder::AddInto(const Point& p, int r0, int r1, std::vector<float>& scratch) {
  const int k0 = std::max(0, p.col - sx_), k1 = std::min(half_, p.col + sx_);
  const int l0 = std::max(r0, p.row - sy_), l1 = std::min(r1 - 1, p.row + sy_);
  if (k0 > k1 || l0 > l1) return;
  const int n = k1 - k0 + 1;
  if (scratch.size() < (size_t)(4 * n)) scratch.resize((size_t)(4 * n));
  float* __restrict fx = scratch.data();
  float* __restrict ax = fx + n;
  float* __restrict bx = ax + n;
  const double dx = p.dx, dy = p.dy;
  const size_t cols = (size_t)cols_;

  if (form_ == AGridKernel::kProduct) {
    for (int i = 0; i < n; ++i) fx[i] = lookup(tu_, nu_, qu_, (k0 + i - p.col) + dx);
    for (int i = 0; i < n; ++i) {
      ax[i] = p.w * fx[i];
      bx[2 * i] = ax[i] * p.re;
      bx[2 * i + 1] = ax[i] * p.im;
    }
    for (int l = l0; l <= l1; ++l) {
      const float fy = lookup(tv_, nv_, qv_, (l - p.row) + dy);
      if (fy == 0) continue;
      float* __restrict b = beam_.row((unsigned)l) + k0;
      float* __restrict g = vis_ + 2 * ((size_t)l * cols + (size_t)k0);
      for (int i = 0; i < n; ++i) b[i] += fy * ax[i];
      for (int i = 0; i < 2 * n; ++i) g[i] += fy * bx[i];
      if (withSums_) {
        float* __restrict s = sums_.row((unsigned)l) + k0;
        for (int i = 0; i < n; ++i) s[i] += fy * fx[i];
      }
    }
    return;
  }

  if (form_ == AGridKernel::kLorentz) {
    for (int i = 0; i < n; ++i) {
      const float t = (float)(((k0 + i - p.col) + dx) * iu_);
      fx[i] = 2.0f + t * t;
    }
    const float wr = p.w * p.re, wi = p.w * p.im;
    for (int l = l0; l <= l1; ++l) {
      const float q = (float)(((l - p.row) + dy) * iv_), q2 = q * q;
      float* __restrict kv = ax;
      for (int i = 0; i < n; ++i) {
        const float t = fx[i] + q2;
        kv[i] = 2.828427f / (t * std::sqrt(t));
      }
      float* __restrict b = beam_.row((unsigned)l) + k0;
      float* __restrict g = vis_ + 2 * ((size_t)l * cols + (size_t)k0);
      for (int i = 0; i < n; ++i) {
        b[i] += p.w * kv[i];
        g[2 * i] += wr * kv[i];
        g[2 * i + 1] += wi * kv[i];
      }
      if (withSums_) {
        float* __restrict s = sums_.row((unsigned)l) + k0;
        for (int i = 0; i < n; ++i) s[i] += kv[i];
      }
    }
    return;
  }

  // Every cell through the kernel object.
  AB3DFunc* f = kernel_->Function();
  for (int l = l0; l <= l1; ++l) {
    const double y = ((l - p.row) + dy) * dv_;
    float* b = beam_.row((unsigned)l);
    float* g = vis_ + 2 * (size_t)l * cols;
    float* s = withSums_ ? sums_.row((unsigned)l) : nullptr;
    for (int k = k0; k <= k1; ++k) {
      const double kv = f->GetValue(((k - p.col) + dx) * du_, y);
      const float W = (float)(p.w * kv);
      b[k] += W;
      g[2 * k] += W * p.re;
      g[2 * k + 1] += W * p.im;
      if (s) s[k] += (float)kv;
    }
  }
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
