#include "model/AMapComps.h"

#include <cmath>
#include <memory>

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "foundation/ABitArray.h"
#include "maps/AMapFile.h"

namespace {

constexpr double kRadPerArcsec = 4.84813681109536e-6;
constexpr double kTwoPi = 6.283185307179586;

std::complex<float> sumRange(const AMapCompsItem* it, size_t b, size_t e, double u, double v) {
  float re = 0.f, im = 0.f;
  for (size_t k = b; k < e; ++k) {
    double th = (double)it[k].x * u + (double)it[k].y * v;
    re += it[k].flux * (float)std::cos(th);
    im += it[k].flux * (float)std::sin(th);
  }
  return {re, im};
}

}  // namespace

int AMapComps::SetMap(AMatrix<float>* map, TMinMax* range, ABitMatrix* mask, int* undefined) {
  Free();
  if (undefined) *undefined = 0;
  if (!map || !range || map->rows() == 0 || map->columns() == 0) return 0;
  const unsigned rows = map->rows(), cols = map->columns();
  auto inside = [&](unsigned r, unsigned c) {
    if (!mask) return true;
    if ((int)r >= mask->Rows() || (int)c >= mask->Columns()) return false;
    return (*mask)((int)r, (int)c) != 0;
  };
  int n = 0, bad = 0;
  for (unsigned r = 0; r < rows; ++r) {
    const float* row = map->row(r);
    for (unsigned c = 0; c < cols; ++c) {
      if (row[c] == 0.f || !inside(r, c)) continue;
      if (!std::isfinite(row[c])) ++bad;
      else ++n;
    }
  }
  if (undefined) *undefined = bad;
  if (n == 0) return 0;
  GrowBy(n);
  if (count() != n) {
    Free();
    return 0;
  }
  const double sx = cols > 1 ? (range->x.max - range->x.min) / (cols - 1) : 0.0;
  const double sy = rows > 1 ? (range->y.max - range->y.min) / (rows - 1) : 0.0;
  const double k = kRadPerArcsec * kTwoPi;
  AMapCompsItem* out = lpArray();
  int i = 0;
  for (unsigned r = 0; r < rows; ++r) {
    const float* row = map->row(r);
    for (unsigned c = 0; c < cols; ++c) {
      float p = row[c];
      if (p == 0.f || !std::isfinite(p) || !inside(r, c)) continue;
      out[i].flux = p;
      out[i].x = (float)(c * sx * k + range->x.min * k);
      out[i].y = (float)(r * sy * k + range->y.min * k);
      ++i;
    }
  }
  return n;
}

int AMapComps::LoadMap(const char* path, int* undefined) {
  Free();
  if (undefined) *undefined = 0;
  AMapFile f;
  if (!path || !f.AFile::Open(path, 0x8000)) return -1;
  TMinMax range = f.GetMinMax();
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  if (!m) return -1;
  return SetMap(m.get(), &range, nullptr, undefined);
}

std::complex<float> AMapComps::GetVis(double u, double v) const {
  const int n = count();
  if (n <= 0) return {0.f, 0.f};
  const AMapCompsItem* it = lpArray();
  if (n < kParallelFrom) return sumRange(it, 0, (size_t)n, u, v);
  // One partitioner per calling thread: record loops call this from many threads at once.
  static thread_local tbb::affinity_partitioner partitioner;
  const int threads = tbb::this_task_arena::max_concurrency();
  size_t grain = (size_t)((n + threads - 1) / (threads > 0 ? threads : 1));
  if (grain < (size_t)kParallelFrom) grain = kParallelFrom;
  return tbb::parallel_reduce(
      tbb::blocked_range<size_t>(0, (size_t)n, grain), std::complex<float>(0.f, 0.f),
      [&](const tbb::blocked_range<size_t>& r, std::complex<float> acc) {
        return acc + sumRange(it, r.begin(), r.end(), u, v);
      },
      [](std::complex<float> a, std::complex<float> b) { return a + b; }, partitioner);
}
