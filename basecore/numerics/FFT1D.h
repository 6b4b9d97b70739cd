// The radix-2 transform of the multi-frequency imaging, the maximum-entropy map tool and the gap filling:
// an in-place complex FFT with a direction and a scale, and the step that turns a half spectrum of n + 1
// values into the input of an n-point transform whose n complex results are 2n real samples. Data are
// complex values as interleaved real and imaginary parts.
#pragma once
#include <complex>

// X[q] = c sum_p x[p] exp(i direction 2 pi p q / n), c = scale for direction <= 0 and 1 / (n scale) for
// direction > 0. 1 when done; 0 when n is below 2 or not a power of two, or a direction above 0 comes with
// a scale of 0 (the data are then untouched).
int FFT1D(std::complex<double>* data, int n, int direction, double scale);
// The same on single-precision values (transformed in double precision).
int FFT1D(std::complex<float>* data, int n, int direction, double scale);

// Prepares the n + 1 values of a half spectrum (x[n] pairs with x[0]) so that FFT1D of the first n gives
// the 2n real samples of the full Hermitian spectrum, real and imaginary parts alternating. No result.
void RealFFTStep(std::complex<double>* data, int n, int direction);
void RealFFTStep(std::complex<float>* data, int n, int direction);

// FFT1D, direction and scale as above, of `count` neighbouring columns from column `first` of a row-major
// matrix of `rows` rows of `stride` values: every column gets the arithmetic FFT1D gives it alone.
int FFT1DColumns(std::complex<double>* data, int rows, int stride, int first, int count, int direction, double scale);
