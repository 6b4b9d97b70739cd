// Convolution of canvas images by FFT, and a pool of convolvers that several threads share.
#pragma once
#include <complex>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "clean/ArgmaxMatrixTemplate.h"
#include "clean/MatrixView.h"
#include "clean/RealFft2D.h"
#include "foundation/AMatrix.h"

// The error of a convolution of images that do not share the convolver's canvas.
extern const char* const kCantConvolve;

class FftConvolver {
public:
  FftConvolver(uint64_t rows, uint64_t cols);
  ~FftConvolver();
  FftConvolver(const FftConvolver&) = delete;
  FftConvolver& operator=(const FftConvolver&) = delete;

  bool IsValid() const { return fft.ready && spectrum1 && spectrum2 && workspace.lpMatrix(); }

  // The two images convolved on the canvas: min(canvas, a + b - 1) rows and columns, at the
  // sum of both offsets and shifts, scale 1. Images that fit into the canvas together give
  // their linear convolution; larger ones wrap around. Empty (invalid) when either view is
  // empty or not of this canvas.
  MatrixView Convolve(const MatrixView& a, const MatrixView& b);
  // The map smoothed by the kernel, aligned with the map (whole canvas, circular). Empty when
  // the kernel or the map is not of this canvas.
  ArgmaxMatrixTemplate<float> ConvolveWithMap(const MatrixView& kernel, const ArgmaxMatrixTemplate<float>& map);

  RealFft2D fft;
  std::complex<float>* spectrum1 = nullptr;
  std::complex<float>* spectrum2 = nullptr;
  AMatrix<float> workspace;

private:
  bool ofCanvas(const MatrixView& v) const;
  // The view's scaled values at the workspace's top-left corner (folded when larger), then
  // its spectrum.
  bool transform(const MatrixView& v, std::complex<float>* spectrum);
  bool transformCanvas(const float* canvas, std::complex<float>* spectrum);
  // spectrum1 x spectrum2 back into the workspace, divided by the canvas size.
  bool multiplyBack();
  uint64_t spectrumSize_ = 0;
};

class FftConvolverPool {
public:
  // count convolvers of the canvas size (fewer when storage runs out; see Size).
  FftConvolverPool(uint64_t rows, uint64_t cols, int count = 10);
  FftConvolverPool(const FftConvolverPool&) = delete;
  FftConvolverPool& operator=(const FftConvolverPool&) = delete;

  int Size() const { return (int)all_.size(); }
  // Waits until a convolver is free and takes it; null only when the pool has none at all.
  FftConvolver* Acquire();
  void Release(FftConvolver* c);

  // Convolutions on a convolver of the pool, with the results of FftConvolver's.
  MatrixView Convolve(const MatrixView& a, const MatrixView& b);
  ArgmaxMatrixTemplate<float> ConvolveWithMap(const MatrixView& kernel, const ArgmaxMatrixTemplate<float>& map);

private:
  std::mutex lock_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<FftConvolver>> all_;
  std::deque<FftConvolver*> free_;
};
