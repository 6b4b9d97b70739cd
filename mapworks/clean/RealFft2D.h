// Two-dimensional real-to-complex FFT of a rows x cols map and its unnormalised inverse.
// The spectrum holds rows x (cols / 2 + 1) values, row-major (the other half is the mirror).
#pragma once
#include <complex>
#include <cstdint>

#include "platsig/dft.h"

class RealFft2D {
public:
  RealFft2D() = default;
  RealFft2D(const RealFft2D&) = delete;
  RealFft2D& operator=(const RealFft2D&) = delete;

  // Releases a previous set-up and prepares this size; false (not ready) when refused.
  bool Init(uint64_t rows, uint64_t cols);
  void Release();

  // False unless ready. Arrays of the full sizes above; Backward destroys its input.
  bool Forward(const float* in, std::complex<float>* out) const;
  bool Backward(std::complex<float>* in, float* out) const;

  uint64_t SpectrumCols() const { return cols / 2 + 1; }

  uint64_t rows = 0, cols = 0;
  bool ready = false;

private:
  // Real transforms along the rows, then complex ones down the columns of the half spectrum.
  plat::sig::RealDftMany<float> rowPass_;
  plat::sig::DftMany<float> colPass_;
};
