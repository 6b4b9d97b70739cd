#include "model/AMapComps.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kHalfPiHi = 1.5707963267948966;
constexpr double kHalfPiLo = 6.123233995736766e-17;
constexpr double kRound = 6755399441055744.0;  // 1.5 x 2^52: adding and taking it away rounds to an integer
constexpr double kFastBelow = 1e9;              // larger phases go to the library
constexpr size_t kBlock = 256;

constexpr uint64_t kFastBits = std::bit_cast<uint64_t>(kFastBelow);
constexpr uint64_t kAbsMask = 0x7fffffffffffffffull;

// The sum over a block: phases in double; each less its nearest multiple of pi / 2 (in double), the series of
// the rest (within pi / 4) in float to 3e-8, turned to the quadrant. Every step is a loop without a branch, so
// that each is vectorised; the test of a phase is on its bits, as a compare of doubles could trap and keeps the
// compiler from taking it into the vector loop.
// Built for the wider vectors too, taken where the processor has them (inside this file: some compilers
// export a clone under its own name only).
WIDE_CLONES
std::complex<float> sumBlocks(const AMapCompsItem* it, size_t begin, size_t end, double u, double v) {
  // Four running sums of each part, so that the additions need not wait for each other.
  float re[4] = {0.f, 0.f, 0.f, 0.f}, im[4] = {0.f, 0.f, 0.f, 0.f};
  double t[kBlock];
  float r[kBlock], c[kBlock], s[kBlock];
  int quadrant[kBlock];
  for (size_t k0 = begin; k0 < end; k0 += kBlock) {
    const size_t m = std::min(kBlock, end - k0);
    const AMapCompsItem* p = it + k0;
    for (size_t j = 0; j < m; ++j) t[j] = (double)p[j].x * u + (double)p[j].y * v;
    // Phases the fast path does not take (huge, infinite, NaN) enter it as 0, so that the quadrant stays in
    // range; the library gives their values below.
    uint64_t slow = 0;
    for (size_t j = 0; j < m; ++j) {
      const uint64_t bits = std::bit_cast<uint64_t>(t[j]);
      const uint64_t keep = (bits & kAbsMask) < kFastBits ? ~0ull : 0ull;
      slow |= ~keep;
      const double x = std::bit_cast<double>(bits & keep);
      const double n = (x * kTwoOverPi + kRound) - kRound;
      r[j] = (float)((x - n * kHalfPiHi) - n * kHalfPiLo);
      quadrant[j] = (int)n;  // the quadrant is its low two bits (also when negative)
    }
    for (size_t j = 0; j < m; ++j) {
      const float x = r[j], q = x * x;
      const int k = quadrant[j];
      const float sr = x * (1 + q * (-1.0f / 6 + q * (1.0f / 120 + q * (-1.0f / 5040 + q * (1.0f / 362880)))));
      const float cr = 1 + q * (-0.5f + q * (1.0f / 24 + q * (-1.0f / 720 + q * (1.0f / 40320 + q * (-1.0f / 3628800)))));
      const float sv = (k & 1) ? cr : sr, cv = (k & 1) ? sr : cr;
      s[j] = (k & 2) ? -sv : sv;
      c[j] = ((k + 1) & 2) ? -cv : cv;
    }
    if (slow)
      for (size_t j = 0; j < m; ++j)
        if (!(std::fabs(t[j]) < kFastBelow)) {
          c[j] = (float)std::cos(t[j]);
          s[j] = (float)std::sin(t[j]);
        }
    size_t j = 0;
    for (; j + 4 <= m; j += 4)
      for (size_t l = 0; l < 4; ++l) {
        re[l] += p[j + l].flux * c[j + l];
        im[l] += p[j + l].flux * s[j + l];
      }
    for (; j < m; ++j) {
      re[0] += p[j].flux * c[j];
      im[0] += p[j].flux * s[j];
    }
  }
  return {(re[0] + re[1]) + (re[2] + re[3]), (im[0] + im[1]) + (im[2] + im[3])};
}

}  // namespace

std::complex<float> SumMapComps(const AMapCompsItem* it, size_t begin, size_t end, double u, double v) {
  return sumBlocks(it, begin, end, u, v);
}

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
  if (n < kParallelFrom) return SumMapComps(it, 0, (size_t)n, u, v);
  // One partitioner per calling thread: record loops call this from many threads at once.
  static thread_local tbb::affinity_partitioner partitioner;
  const int threads = tbb::this_task_arena::max_concurrency();
  size_t grain = (size_t)((n + threads - 1) / (threads > 0 ? threads : 1));
  if (grain < (size_t)kParallelFrom / 2) grain = (size_t)kParallelFrom / 2;
  return tbb::parallel_reduce(
      tbb::blocked_range<size_t>(0, (size_t)n, grain), std::complex<float>(0.f, 0.f),
      [&](const tbb::blocked_range<size_t>& r, std::complex<float> acc) {
        return acc + SumMapComps(it, r.begin(), r.end(), u, v);
      },
      [](std::complex<float> a, std::complex<float> b) { return a + b; }, partitioner);
}
