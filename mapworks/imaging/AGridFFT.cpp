#include "imaging/AGridFFT.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "imaging/AStopFlag.h"
#include "platsig/dft.h"

typedef std::complex<float> cfloat;

namespace {

const double kPi = 3.14159265358979323846;
// Columns per band of the column pass and rows per band of the row pass: a band stays in
// the cache between the sign pass and its transforms.
const int kColumnBand = 32;
const int kRowBand = 8;
// Bands per wave of tasks at the most (each pass takes at least four waves).
const int kWave = 16;

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// 2^trunc(log2(n) + 0.1): the power of two the quadrant swap works on.
int swapSize(int n) {
  if (n < 1) return 0;
  return 1 << (int)std::trunc(std::log2((double)n) + 0.1);
}

// Hands the grid's buffer to a new map of the same rows and twice the columns in floats.
AMatrix<float>* takeOver(AMatrix<cfloat>& grid) {
  unsigned rows = grid.rows(), cols = (unsigned)std::trunc(2.0 * grid.columns() + 0.5);
  AMatrix<float>* map = new AMatrix<float>;
  map->Attach((float*)grid.Detach(), rows, cols);
  return map;
}

// Prepares map rows r and r + h (h = ny/2) from column-transformed rows a = D[r], b = D[r + h]:
// the rows trade places, element k is multiplied by (-1)^(target row + h + k) and by conj
// (-1 conjugates), and the ends get the correction of the half-length step.
void exchangeRows(cfloat* a, cfloat* b, int N, int r, int h, float conj) {
  auto correct = [N](cfloat* X) {
    float i0 = X[0].imag(), iN = X[N].imag();
    X[0].real(X[0].real() - iN);
    X[N].real(X[N].real() - i0);
  };
  correct(a);
  correct(b);
  // Row a becomes map row r + h (sign (-1)^r), row b map row r (sign (-1)^(r + h)).
  const float sa = (r & 1) ? -1.0f : 1.0f, sb = ((r + h) & 1) ? -1.0f : 1.0f;
  const float pa[4] = {sa, sa * conj, -sa, -sa * conj};
  const float pb[4] = {sb, sb * conj, -sb, -sb * conj};
  float* fa = (float*)a;
  float* fb = (float*)b;
  for (int k = 0; k < 2 * N; k += 4)
    for (int q = 0; q < 4; ++q) {
      float x = fa[k + q], y = fb[k + q];
      fa[k + q] = y * pb[q];
      fb[k + q] = x * pa[q];
    }
  // Element N: (-1)^N = 1.
  float x0 = fa[2 * N], x1 = fa[2 * N + 1];
  fa[2 * N] = fb[2 * N] * pb[0];
  fa[2 * N + 1] = fb[2 * N + 1] * pb[1];
  fb[2 * N] = x0 * pa[0];
  fb[2 * N + 1] = x1 * pa[1];
}

}  // namespace

int AFFTMonitor::Stopped() const { return IsStopRaised(cancel); }

void AFFTMonitor::Status(const char* text) const {
  if (status) status(text);
}

void AFFTMonitor::Progress(int done, int total) const {
  if (progress) progress(done, total);
}

AMatrix<float>* AGridFFT::MapFFT(AMatrix<cfloat>& grid, int sign, const AFFTMonitor* monitor, int path, int threads) {
  AFFTMonitor none;
  const AFFTMonitor& mon = monitor ? *monitor : none;
  mon.Status("Fast Fourier Transform...");
  int rows = (int)grid.rows(), cols = (int)grid.columns();
  bool banded = path == kBanded || (path == kAuto && CanBand(rows, cols));
  if (banded && CanBand(rows, cols)) {
    if (!BandedFFT(grid, sign, &mon, threads)) return nullptr;
    AMatrix<float>* map = takeOver(grid);
    mon.Status("");
    return map;
  }
  SwapMatr(grid);
  if (!HFFT3D(grid, sign, &mon)) return nullptr;
  AMatrix<float>* map = takeOver(grid);
  // The pixels are the first nx = 2 (m - 1) floats of each row; the swap never reaches the
  // two left over.
  int B = std::min(swapSize((int)map->columns()), 2 * (cols - 1));
  SwapFMatr(*map, swapSize(rows), B);
  mon.Status("");
  return map;
}

void AGridFFT::SwapMatr(AMatrix<cfloat>& grid) {
  unsigned rows = grid.rows(), cols = grid.columns();
  if (rows < 2) return;
  unsigned half = rows / 2;
  for (unsigned r = 0; r < half; ++r) std::swap_ranges(grid.row(r), grid.row(r) + cols, grid.row(r + half));
}

void AGridFFT::SwapFMatr(AMatrix<float>& map, int rows, int columns) {
  int A = rows / 2, B = columns / 2;
  if (A < 1 || B < 1 || rows > (int)map.rows() || columns > (int)map.columns()) return;
  for (int i = 0; i < A; ++i) {
    float* top = map.row(i);
    float* bottom = map.row(i + A);
    for (int j = 0; j < B; ++j) {
      std::swap(top[j], bottom[j + B]);
      std::swap(bottom[j], top[j + B]);
    }
  }
}

void AGridFFT::HalfLengthStep(cfloat* X, int N, int sign) {
  double dtheta = sign * kPi / N;
  for (int k = 0; 2 * k <= N; ++k) {
    double theta = kPi / 2 + k * dtheta;
    float A = (float)((1 - std::cos(theta)) / 2), B = (float)(-std::sin(theta) / 2);
    cfloat P = X[N - k];
    float xr = X[k].real(), xi = X[k].imag();
    float G = xr - P.real(), H = xi + P.imag();
    float E = G * A - H * B, L = G * B + H * A;
    X[k] = cfloat(2 * (xr - E), 2 * (xi - L));
    if (2 * k - N >= 0) break;
    X[N - k] = cfloat(2 * (P.real() + E), 2 * (P.imag() - L));
  }
}

int AGridFFT::HFFT3D(AMatrix<cfloat>& grid, int sign, const AFFTMonitor* monitor) {
  AFFTMonitor none;
  const AFFTMonitor& mon = monitor ? *monitor : none;
  int n = (int)grid.rows(), m = (int)grid.columns(), N = m - 1;
  mon.Progress(0, n + m);
  plat::sig::Dft1D<float> colDft, rowDft;
  if (!colDft.Init(n) || !rowDft.Init(N)) return 0;
  AMatrix<cfloat> buffer(1, (unsigned)std::max(n, m));
  cfloat* buf = buffer.lpMatrix();
  if (!buf) return 0;
  int step = 0;
  for (int c = 0; c < m; ++c) {
    mon.Progress(++step, n + m);
    if (mon.Stopped()) return 0;
    for (int r = 0; r < n; ++r) buf[r] = grid(r, c);
    colDft.Transform(sign, buf, buf);
    for (int r = 0; r < n; ++r) grid(r, c) = buf[r];
  }
  for (int r = 0; r < n; ++r) {
    mon.Progress(++step, n + m);
    if (mon.Stopped()) return 0;
    cfloat* X = grid.row(r);
    HalfLengthStep(X, N, sign);
    std::copy(X, X + N, buf);
    rowDft.Transform(sign, buf, buf);
    std::copy(buf, buf + N, X);
  }
  mon.Progress(0, n + m);
  return 1;
}

bool AGridFFT::CanBand(int rows, int columns) {
  return rows >= 2 && isPowerOfTwo(rows) && columns >= 3 && isPowerOfTwo(columns - 1);
}

// The map is M[r][c] = sum over the full plane of F(v, u) exp(sign 2 pi i (v (r - ny/2) / ny +
// u (c - nx/2) / nx)). With D the column transforms of the grid as it stands, map row r is
// (-1)^(r + ny/2) (-1)^k D[(r + ny/2) mod ny][k] transformed along the row: the half swaps
// become an exchange of rows and sign changes, done in the pass that prepares each pair of
// row bands for its transforms. A forward row transform is the backward complex-to-real one
// of the conjugate row. The ends of each row are corrected to give what the half-length step
// gives from grids whose edge columns are not Hermitian.
int AGridFFT::BandedFFT(AMatrix<cfloat>& grid, int sign, const AFFTMonitor* monitor, int threads) {
  AFFTMonitor none;
  const AFFTMonitor& mon = monitor ? *monitor : none;
  int n = (int)grid.rows(), m = (int)grid.columns(), N = m - 1, nx = 2 * N, h = n / 2;
  if (!CanBand(n, m)) return 0;
  sign = sign < 0 ? -1 : 1;
  cfloat* g = grid.lpMatrix();
  const int total = n + m;
  mon.Progress(0, total);

  // Set-ups are made here first, so that a refused one fails before the grid is touched; the
  // tasks make their own holders of the same (shared) plans.
  const int cb = std::min(kColumnBand, m), cr = m % cb;
  const int rb = std::min(kRowBand, h);
  {
    plat::sig::DftMany<float> colBand, colRest;
    plat::sig::RealDftMany<float> rowBand;
    if (!colBand.Init(n, cb, m, 1) || (cr && !colRest.Init(n, cr, m, 1)) || !rowBand.Init(nx, rb, 1, 2 * m, 1, m))
      return 0;
  }
  tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
  // Bands run in waves; between waves the calling thread polls the stop flag and reports.
  auto waves = [&](int bands, const std::function<int(int)>& band, const std::function<void(int)>& report) {
    const int wave = std::max(1, std::min(kWave, bands / 4));
    for (int b0 = 0; b0 < bands; b0 += wave) {
      if (mon.Stopped()) return 0;
      const int b1 = std::min(bands, b0 + wave);
      std::atomic<int> failed{0};
      arena.execute([&] {
        tbb::parallel_for(b0, b1, [&](int b) {
          if (!band(b)) failed = 1;
        });
      });
      if (failed) return 0;
      report(b1);
    }
    return 1;
  };

  const int columnBands = (m + cb - 1) / cb;
  int ok = waves(
      columnBands,
      [&](int b) -> int {
        const int k0 = b * cb, w = std::min(cb, m - k0);
        plat::sig::DftMany<float> t;
        return t.Init(n, w, m, 1) && t.Transform(sign, g + k0, g + k0) ? 1 : 0;
      },
      [&](int b1) { mon.Progress(std::min(m, b1 * cb), total); });
  if (!ok) return 0;

  const float conj = sign < 0 ? -1.0f : 1.0f;
  ok = waves(
      h / rb,
      [&](int b) -> int {
        const int r0 = b * rb;
        plat::sig::RealDftMany<float> t;
        if (!t.Init(nx, rb, 1, 2 * m, 1, m)) return 0;
        for (int r = r0; r < r0 + rb; ++r) exchangeRows(g + (int64_t)r * m, g + (int64_t)(r + h) * m, N, r, h, conj);
        return t.Backward(g + (int64_t)r0 * m, (float*)(g + (int64_t)r0 * m)) &&
               t.Backward(g + (int64_t)(r0 + h) * m, (float*)(g + (int64_t)(r0 + h) * m)) ? 1 : 0;
      },
      [&](int b1) { mon.Progress(m + 2 * b1 * rb, total); });
  if (!ok) return 0;
  mon.Progress(0, total);
  return 1;
}
