/*
 * Convolves images by multiplying their spectra, and lends convolvers to several threads from a
 * pool. Images are laid out from the canvas corner, transformed, multiplied and transformed back;
 * a view's offset is left out of its transform and goes into the position of the result instead.
 * The spectra and the workspace are scratch storage reused by each call, so a convolver serves one
 * caller at a time, which Acquire and Release arrange.
 */
#include "clean/FftConvolver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

const char* const kCantConvolve = "cant convolve";

FftConvolver::FftConvolver(uint64_t rows, uint64_t cols) {
  // On failure the spectra stay null and IsValid reports false.
  if (!fft.Init(rows, cols)) return;
  spectrumSize_ = rows * fft.SpectrumCols();
  spectrum1 = matrixdetail::alignedNew<std::complex<float>>(spectrumSize_);
  spectrum2 = matrixdetail::alignedNew<std::complex<float>>(spectrumSize_);
  if (spectrum1) std::memset((void*)spectrum1, 0, spectrumSize_ * sizeof(std::complex<float>));
  if (spectrum2) std::memset((void*)spectrum2, 0, spectrumSize_ * sizeof(std::complex<float>));
  workspace.reSize((unsigned)rows, (unsigned)cols);
}

FftConvolver::~FftConvolver() {
  std::free(spectrum1);
  std::free(spectrum2);
}

bool FftConvolver::ofCanvas(const MatrixView& v) const {
  return v.IsValid() && v.image->canvasRows == fft.rows && v.image->canvasCols == fft.cols;
}

bool FftConvolver::transform(const MatrixView& v, std::complex<float>* spectrum) {
  const MatrixMemory<float>& m = *v.image;
  const uint64_t R = fft.rows, C = fft.cols;
  workspace.Zero();
  float* w = workspace.lpMatrix();
  const float f = v.scale;
  if (m.FitsCanvas()) {
    for (uint64_t i = 0; i < m.rows; ++i) {
      float* t = w + i * C;
      const float* s = m.row(i);
      for (uint64_t j = 0; j < m.cols; ++j) t[j] = f * s[j];
    }
  } else {
    // Wraps rows and columns that overhang the canvas: with R = 8, row 9 is added to row 1. Adding
    // relies on the Zero above.
    for (uint64_t i = 0; i < m.rows; ++i) {
      float* t = w + (i % R) * C;
      const float* s = m.row(i);
      for (uint64_t j = 0; j < m.cols; ++j) t[j % C] += f * s[j];
    }
  }
  return fft.Forward(w, spectrum);
}

bool FftConvolver::transformCanvas(const float* canvas, std::complex<float>* spectrum) {
  return fft.Forward(canvas, spectrum);
}

// Overwrites spectrum1 with the product and the workspace with the result, so a caller must copy
// the result out before the next transform.
bool FftConvolver::multiplyBack() {
  for (uint64_t k = 0; k < spectrumSize_; ++k) {
    const float ar = spectrum1[k].real(), ai = spectrum1[k].imag();
    const float br = spectrum2[k].real(), bi = spectrum2[k].imag();
    spectrum1[k] = std::complex<float>(ar * br - ai * bi, ai * br + ar * bi);
  }
  if (!fft.Backward(spectrum1, workspace.lpMatrix())) return false;
  const float norm = (float)(1.0 / ((double)fft.rows * (double)fft.cols));
  float* w = workspace.lpMatrix();
  for (uint64_t i = 0, n = workspace.size(); i < n; ++i) w[i] *= norm;
  return true;
}

MatrixView FftConvolver::Convolve(const MatrixView& a, const MatrixView& b) {
  if (!IsValid() || !ofCanvas(a) || !ofCanvas(b)) return MatrixView();
  // Both images go through the one workspace, so the first spectrum must be complete before the
  // second image is laid out.
  if (!transform(a, spectrum1) || !transform(b, spectrum2) || !multiplyBack()) return MatrixView();
  const uint64_t R = fft.rows, C = fft.cols;
  // On a canvas of 64 rows, images of 10 and 5 rows give 14; 40 and 30 would give 69 and are held
  // to 64.
  const uint64_t rows = std::min(R, a.image->rows + b.image->rows - 1);
  const uint64_t cols = std::min(C, a.image->cols + b.image->cols - 1);
  auto out = std::make_shared<MatrixMemory<float>>(rows, cols, R, C, (int32_t)(a.RowOffset() + b.RowOffset()),
                                                   (int32_t)(a.ColOffset() + b.ColOffset()));
  if (!out->IsValid()) return MatrixView();
  for (uint64_t i = 0; i < rows; ++i) std::memcpy(out->row(i), workspace.row((unsigned)i), cols * sizeof(float));
  return MatrixView(std::move(out));
}

ArgmaxMatrixTemplate<float> FftConvolver::ConvolveWithMap(const MatrixView& kernel,
                                                          const ArgmaxMatrixTemplate<float>& map) {
  if (!IsValid() || !ofCanvas(kernel) || !map.IsValid() || map.rows() != fft.rows || map.cols() != fft.cols)
    return ArgmaxMatrixTemplate<float>();
  if (!transform(kernel, spectrum1) || !transformCanvas(map.data(), spectrum2) || !multiplyBack())
    return ArgmaxMatrixTemplate<float>();
  // The kernel was transformed from the corner, so the result lies shifted; copying it in at the
  // kernel's offset undoes that. With offset -2, workspace row 2 lands on row 0.
  return ArgmaxMatrixTemplate<float>(workspace, fft.rows, fft.cols, (int32_t)kernel.RowOffset(),
                                     (int32_t)kernel.ColOffset());
}

FftConvolverPool::FftConvolverPool(uint64_t rows, uint64_t cols, int count) {
  for (int i = 0; i < count; ++i) {
    auto c = std::make_unique<FftConvolver>(rows, cols);
    if (!c->IsValid()) break;
    std::lock_guard<std::mutex> g(lock_);
    // free_ holds plain pointers; all_ owns the convolvers for the life of the pool.
    free_.push_back(c.get());
    all_.push_back(std::move(c));
    available_.notify_one();
  }
}

FftConvolver* FftConvolverPool::Acquire() {
  std::unique_lock<std::mutex> g(lock_);
  // Waiting on a pool that has no convolvers would never end.
  if (all_.empty()) return nullptr;
  available_.wait(g, [&] { return !free_.empty(); });
  FftConvolver* c = free_.front();
  free_.pop_front();
  return c;
}

// c must come from this pool's Acquire and be released once; a second release would let two
// threads share its workspace.
void FftConvolverPool::Release(FftConvolver* c) {
  if (!c) return;
  std::lock_guard<std::mutex> g(lock_);
  free_.push_back(c);
  available_.notify_one();
}

MatrixView FftConvolverPool::Convolve(const MatrixView& a, const MatrixView& b) {
  FftConvolver* c = Acquire();
  if (!c) return MatrixView();
  // The result has its own storage, so the convolver can go back before the caller reads it.
  MatrixView r = c->Convolve(a, b);
  Release(c);
  return r;
}

ArgmaxMatrixTemplate<float> FftConvolverPool::ConvolveWithMap(const MatrixView& kernel,
                                                              const ArgmaxMatrixTemplate<float>& map) {
  FftConvolver* c = Acquire();
  if (!c) return ArgmaxMatrixTemplate<float>();
  ArgmaxMatrixTemplate<float> r = c->ConvolveWithMap(kernel, map);
  Release(c);
  return r;
}
