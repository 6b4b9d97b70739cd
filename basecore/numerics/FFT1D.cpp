/*
 * Transforms power-of-two lines in place by passing them to the kernel in fft1d, then applies the
 * part of the requested scale that the kernel leaves over. Double data go to the kernel directly,
 * float data through a double copy, and matrix columns through a buffer holding up to 16 of them.
 * Checks and buffer allocation come before the first write, so a return of 0 leaves the data as
 * they were. RealFFTStep does not use the kernel; it rewrites a half spectrum and has to run
 * before FFT1D.
 */
#include "numerics/FFT1D.h"

#include <cmath>
#include <memory>
#include <new>

#include "numerics/FFTComplex1D.h"

namespace {

const double kPi = 3.14159265358979323846;
// Columns gathered into one block of lines of the radix-2 kernel.
const int kColumnBlock = 16;

// The kernel's plan for a length (null: its plain path), or -1 in order for lengths it refuses.
int orderOf(int n) { return fft1d::Log2OfLength(n); }

const fft1d::Radix2Plan* planOf(int order, int direction) {
  return (direction == 1 || direction == -1) ? fft1d::PlanOfOrder(order) : nullptr;
}

// The kernel scales by 1/n for direction >= 1 and not at all below; what is left of c for the scale pass.
double residualScale(int direction, double scale) { return direction > 0 ? 1.0 / scale : scale; }

template <class T>
void scaleAll(T* x, size_t values, double s) {
  if (s == 1.0) return;
  for (size_t i = 0; i < values; ++i) x[i] = (T)(x[i] * s);
}

// Handles x[i] and x[n - i] as a pair, reading both before writing either. With real end values 5
// and 3, the first turn gives a = 0.5, b = -0.5, tr = 1 and ti = -1, so x[0] becomes (8, 2), their
// sum and difference. x[n] is overwritten too.
template <class T>
void realStep(std::complex<T>* x, int n, int direction) {
  if (!x || n < 1) return;
  double theta = kPi / 2;
  const double step = direction * kPi / n;
  for (int i = 0; i <= n / 2; ++i) {
    const T a = (T)((1 - std::cos(theta)) / 2), b = (T)(-std::sin(theta) / 2);
    const std::complex<T> lo = x[i], hi = x[n - i];
    const T D = lo.real() - hi.real(), S = lo.imag() + hi.imag();
    const T tr = D * a - S * b, ti = D * b + S * a;
    x[i] = std::complex<T>(2 * (lo.real() - tr), 2 * (lo.imag() - ti));
    // In the middle of an even n both indices name the same value, which is already final here.
    if (2 * i >= n) break;
    x[n - i] = std::complex<T>(2 * (hi.real() + tr), 2 * (hi.imag() - ti));
    theta += step;
  }
}

}  // namespace

int FFT1D(std::complex<double>* data, int n, int direction, double scale) {
  const int m = orderOf(n);
  // A zero scale matters only for direction > 0, where residualScale divides by it.
  if (m < 1 || !data || (direction > 0 && scale == 0)) return 0;
  fft1d::TransformLines(reinterpret_cast<double*>(data), n, 1, direction, planOf(m, direction));
  // With direction 1, n = 8 and scale 2 the kernel applies 1/8 and 0.5 is left, 1/16 in all.
  scaleAll(reinterpret_cast<double*>(data), 2 * (size_t)n, residualScale(direction, scale));
  return 1;
}

int FFT1D(std::complex<float>* data, int n, int direction, double scale) {
  const int m = orderOf(n);
  if (m < 1 || !data || (direction > 0 && scale == 0)) return 0;
  std::unique_ptr<std::complex<double>[]> line(new (std::nothrow) std::complex<double>[(size_t)n]);
  if (!line) return 0;
  for (int i = 0; i < n; ++i) line[(size_t)i] = std::complex<double>(data[i].real(), data[i].imag());
  // The checks above are the same as in the double version, so this call cannot refuse.
  FFT1D(line.get(), n, direction, scale);
  for (int i = 0; i < n; ++i)
    data[i] = std::complex<float>((float)line[(size_t)i].real(), (float)line[(size_t)i].imag());
  return 1;
}

void RealFFTStep(std::complex<double>* data, int n, int direction) { realStep(data, n, direction); }

void RealFFTStep(std::complex<float>* data, int n, int direction) { realStep(data, n, direction); }

int FFT1DColumns(std::complex<double>* data, int rows, int stride, int first, int count, int direction,
                 double scale) {
  const int m = orderOf(rows);
  if (m < 1 || !data || count < 1 || first < 0 || first + count > stride || (direction > 0 && scale == 0)) return 0;
  const fft1d::Radix2Plan* plan = planOf(m, direction);
  const int block = count < kColumnBlock ? count : kColumnBlock;
  std::unique_ptr<double[]> buffer(new (std::nothrow) double[2 * (size_t)rows * (size_t)block]);
  if (!buffer) return 0;
  double* x = buffer.get();
  const double s = residualScale(direction, scale);
  for (int c0 = first; c0 < first + count; c0 += block) {
    // For count = 20 the blocks are 16 and then 4 columns wide; the narrower one is packed with
    // its own w at the front of the buffer.
    const int w = first + count - c0 < block ? first + count - c0 : block;
    const size_t rw = 2 * (size_t)w;
    // Point r of column c0 + b to x[2 w r + b] (real) and x[2 w r + w + b] (imaginary).
    for (int r = 0; r < rows; ++r) {
      const std::complex<double>* src = data + (size_t)r * stride + c0;
      double* d = x + (size_t)r * rw;
      for (int b = 0; b < w; ++b) {
        d[b] = src[b].real();
        d[w + b] = src[b].imag();
      }
    }
    fft1d::TransformLines(x, rows, w, direction, plan);
    for (int r = 0; r < rows; ++r) {
      std::complex<double>* dst = data + (size_t)r * stride + c0;
      const double* d = x + (size_t)r * rw;
      for (int b = 0; b < w; ++b) dst[b] = s == 1.0 ? std::complex<double>(d[b], d[w + b])
                                                    : std::complex<double>(d[b] * s, d[w + b] * s);
    }
  }
  return 1;
}
