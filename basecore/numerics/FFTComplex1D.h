// One-dimensional radix-2 complex FFT in double precision, in place.
// The exponent has the sign of direction, its magnitude multiplied by it (only -1 and +1 are meaningful);
// direction >= 1 scales by 1/n, direction < 1 does not scale.
#pragma once
#include <complex>
#include <cstdint>
#include <memory>

// 1 when done; 0 when n is not a power of two of at least 2 (the data are then untouched).
int FFTComplex1D(std::complex<double>* data, int n, int direction);

namespace fft1d {

// Tables of one length, made once per length and kept for the life of the process.
struct Radix2Plan {
  int n = 0;
  int log2n = 0;
  std::unique_ptr<int32_t[]> rev;   // bit-reversed index of every position
  std::unique_ptr<double[]> tw;     // (cos, sin) of pi k / L, k = 0 .. L-1, for L = 1, 2, 4 .. n/2, end to end
};

// log2 n for a power of two n >= 2 below 2^31, else -1.
int Log2OfLength(int64_t n);

// The kept plan of length 2^log2n, made on first use; null when the tables cannot be had.
const Radix2Plan* PlanOfOrder(int log2n);

// Transforms W lines of n points at once. Point r of line b has its real part at x[2 * W * r + b] and its
// imaginary part at x[2 * W * r + W + b] (for W = 1 an array of complex values), so that the inner loops run
// over W neighbouring lines. With direction -1 or +1 and a plan the fast path runs; otherwise the plain path.
// Every line gets the same arithmetic whatever W is. n must be a power of two of at least 2.
void TransformLines(double* x, int n, int W, int direction, const Radix2Plan* plan);

// The plain path: bit-reversed counter, twiddles by repeated addition of the angle step.
void TransformLinesPlain(double* x, int n, int W, int direction);

}  // namespace fft1d
